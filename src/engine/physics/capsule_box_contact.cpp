#include "engine/physics/capsule_box_contact.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <cmath>

#include "engine/physics/box_distance.h"

namespace eng::physics_detail {

namespace {

// Cores nearer than this (squared) are left to Bullet's iteration: the
// direction between them is not well defined, and at zero they overlap.
constexpr btScalar MinCoreGap2 = btScalar(1e-8);
// A face counts as looking up when its normal is within about 45° of straight up.
constexpr btScalar UpFace = btScalar(0.7);

class CapsuleBoxAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                        const btCollisionObjectWrapper* w1, btConvexPenetrationDepthSolver* depthSolver,
                        bool capsuleFirst)
        : btActivatingCollisionAlgorithm(ci, w0, w1),
          manifold_(ci.m_manifold),
          depthSolver_(depthSolver),
          capsuleFirst_(capsuleFirst) {}

    ~CapsuleBoxAlgorithm() override {
        if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        // The manifold is made on first use in the pair's own order, as
        // Bullet's convex algorithm does, so the solver sees the same order.
        if (!manifold_) {
            manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
            ownManifold_ = true;
        }
        out->setPersistentManifold(manifold_);
        if (!exact(w0, w1, out)) iterate(w0, w1, info, out);
        if (ownManifold_) out->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;  // no continuous collision in these worlds
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
    }

private:
    btPersistentManifold* manifold_;
    btConvexPenetrationDepthSolver* depthSolver_;
    bool ownManifold_ = false;
    bool capsuleFirst_;

    // The contact from the cores' closest points; false when the cores are
    // too near for that (nothing added then).
    bool exact(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, btManifoldResult* out) {
        const btCollisionObjectWrapper* cw = capsuleFirst_ ? w0 : w1;
        const btCollisionObjectWrapper* bw = capsuleFirst_ ? w1 : w0;
        const auto* cap = static_cast<const btCapsuleShape*>(cw->getCollisionShape());
        const auto* box = static_cast<const btBoxShape*>(bw->getCollisionShape());
        const btTransform& ct = cw->getWorldTransform();
        const btTransform& bt = bw->getWorldTransform();
        btVector3 half(0, 0, 0);
        half[cap->getUpAxis()] = cap->getHalfHeight();
        // The capsule's core segment in the box's frame, against the box's core.
        const btVector3 a = bt.invXform(ct(-half));
        const btVector3 d = bt.invXform(ct(half)) - a;
        const btVector3 h = box->getHalfExtentsWithoutMargin();
        btScalar t = 0;
        const btScalar d2 = segmentBoxDist2(a, d, h, &t);
        if (!(d2 > MinCoreGap2)) return false;
        const btVector3 onSegment = a + d * t;
        const btVector3 onBox = nearestOnBox(onSegment, h);
        if (!onUpperFace(onSegment, h, bt)) return false;
        const btScalar gap = std::sqrt(d2);
        const btScalar capMargin = cap->getMargin(), boxMargin = box->getMargin();
        const btScalar distance = gap - capMargin - boxMargin;
        if (distance > manifold_->getContactBreakingThreshold() + out->m_closestPointDistanceThreshold) return true;
        const btVector3 n = bt.getBasis() * ((onSegment - onBox) / gap);  // world, from the box to the capsule
        if (capsuleFirst_)
            out->addContactPoint(n, bt(onBox) + n * boxMargin, distance);
        else
            out->addContactPoint(-n, bt(onSegment) - n * capMargin, distance);
        return true;
    }

    // Whether the capsule's nearest point lies straight over a face of the box
    // that looks up in the world (the capsule stands or lies on it), away from
    // its edges. Contacts with walls and props, and over edges, stay Bullet's:
    // units slide along and around those as they always have.
    static bool onUpperFace(const btVector3& p, const btVector3& h, const btTransform& box) {
        int outside = -1;
        for (int i = 0; i < 3; ++i) {
            if (p[i] >= -h[i] && p[i] <= h[i]) continue;
            if (outside >= 0) return false;  // over an edge or a corner
            outside = i;
        }
        if (outside < 0) return false;
        const btScalar up = box.getBasis()[1][outside] * (p[outside] > 0 ? 1 : -1);  // world y of the face's normal
        return up > UpFace;
    }

    // Bullet's own answer for the pair: the same inputs its convex algorithm gives GJK.
    void iterate(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo& info,
                 btManifoldResult* out) {
        const auto* s0 = static_cast<const btConvexShape*>(w0->getCollisionShape());
        const auto* s1 = static_cast<const btConvexShape*>(w1->getCollisionShape());
        btVoronoiSimplexSolver simplex;
        btGjkPairDetector gjk(s0, s1, &simplex, depthSolver_);
        btGjkPairDetector::ClosestPointInput input;
        btScalar reach = s0->getMargin() + s1->getMargin() + manifold_->getContactBreakingThreshold() +
                         out->m_closestPointDistanceThreshold;
        input.m_maximumDistanceSquared = reach * reach;
        input.m_transformA = w0->getWorldTransform();
        input.m_transformB = w1->getWorldTransform();
        gjk.getClosestPoints(input, *out, info.m_debugDraw);
    }
};

// The pool the dispatcher keeps algorithms in is sized for Bullet's own
// convex algorithm at least; a larger object would not fit in it.
static_assert(sizeof(CapsuleBoxAlgorithm) <= sizeof(btConvexConvexAlgorithm));

}  // namespace

btCollisionAlgorithm* CapsuleBoxContacts::Create::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                           const btCollisionObjectWrapper* w0,
                                                                           const btCollisionObjectWrapper* w1) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
    return new (mem) CapsuleBoxAlgorithm(ci, w0, w1, depthSolver, capsuleFirst);
}

void CapsuleBoxContacts::install(btCollisionDispatcher& dispatcher) {
    capsuleBox_.depthSolver = boxCapsule_.depthSolver = &depthSolver_;
    capsuleBox_.capsuleFirst = true;
    boxCapsule_.capsuleFirst = false;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox_);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule_);
}

}  // namespace eng::physics_detail
