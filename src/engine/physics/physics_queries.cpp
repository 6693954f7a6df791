#include "engine/physics/physics_world_impl.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/box_distance.h"
#include "engine/physics/bullet_convert.h"

namespace eng {

// ---- queries --------------------------------------------------------------------
bool PhysicsWorld::acceptQuery(const Collider* c, LayerMask mask, bool triggers) const {
    if (!c || c->world_ != this) return false;
    if (!((mask >> layerOf(c->gameObject())) & 1u)) return false;
    return triggers || !c->isTrigger_;
}

namespace {
bool hitsTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}
}  // namespace

namespace {
// Checks a ray's arguments (logging bad ones) and gives its unit direction and
// its length, cut to the longest ray: a huge finite length would overflow the ends.
bool prepareRay(const Vec3& origin, const Vec3& direction, float maxDistance, Vec3& dir, float& dist) {
    if (!bt::finite(origin) || !bt::finite(direction) || std::isnan(maxDistance)) {
        Log::error("Physics.raycast: origin, direction or distance is not a number");
        return false;
    }
    float len = glm::length(direction);
    if (len < 1e-12f) {
        Log::error("Physics.raycast: the direction is zero");
        return false;
    }
    if (maxDistance <= 0) return false;
    dist = std::min(maxDistance, LongRay);
    dir = direction / len;
    return true;
}

// The broad-phase filter both ray queries share: colliders the mask and trigger rule accept.
struct RayFilter : btCollisionWorld::RayResultCallback {
    const PhysicsWorld* w = nullptr;
    LayerMask mask = ~0u;
    bool triggers = true;
    bool needsCollision(btBroadphaseProxy* p) const override {
        const BodyLink* l = linkOf(static_cast<const btCollisionObject*>(p->m_clientObject));
        if (!l || l->empty) return false;
        return !l->collider || w->acceptQuery(l->collider, mask, triggers);
    }
};

// Boxes are most of what queries meet (floors, walls, props), and Bullet
// answers a ray or an overlap against one by iterating (GJK). These answer
// them exactly instead: a box is the set |x| <= h in its own frame.

// A ray from a to b (world) against a box; true when answered (hit or clear
// miss). A ray starting inside the box is left to Bullet, as are hits no
// nearer than what the callback already holds. A hit exactly as near as the
// callback's sets *tie (when given): which of the two counts depends on the
// order they were met in.
bool rayBox(const btVector3& a, const btVector3& b, const btCollisionObject* o, const btBoxShape& box,
            btCollisionWorld::RayResultCallback& cb, bool* tie = nullptr) {
    const btTransform& t = o->getWorldTransform();
    const btVector3 h = box.getHalfExtentsWithMargin();
    const btVector3 o0 = t.invXform(a);
    const btVector3 d = (b - a) * t.getBasis();  // the transposed basis: into the box frame
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (o0[i] < -h[i] || o0[i] > h[i]) return true;
            continue;
        }
        btScalar t0 = (-h[i] - o0[i]) / d[i], t1 = (h[i] - o0[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
    }
    if (axis < 0 || enter > leave || enter > 1 || leave < 0) return axis >= 0 || leave < 0;
    if (enter < 0) return false;  // starts inside
    if (enter >= cb.m_closestHitFraction) {
        if (tie && enter == cb.m_closestHitFraction) *tie = true;
        return true;
    }
    btVector3 n(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1 : 1;
    btCollisionWorld::LocalRayResult r(o, nullptr, t.getBasis() * n, enter);
    cb.addSingleResult(r, true);
    return true;
}

// The broadphase walk of a ray, as Bullet's own, with boxes answered above.
struct RayWalk : btBroadphaseRayCallback {
    btTransform from, to;
    btCollisionWorld::RayResultCallback& cb;
    RayWalk(const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& c) : cb(c) {
        from.setIdentity();
        from.setOrigin(a);
        to.setIdentity();
        to.setOrigin(b);
        btVector3 dir = (b - a).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(b - a);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (cb.m_closestHitFraction == 0) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb.needsCollision(o->getBroadphaseHandle())) return true;
        const btCollisionShape* s = o->getCollisionShape();
        if (s->getShapeType() == BOX_SHAPE_PROXYTYPE &&
            rayBox(from.getOrigin(), to.getOrigin(), o, *static_cast<const btBoxShape*>(s), cb))
            return true;
        btCollisionWorld::rayTestSingle(from, to, o, s, o->getWorldTransform(), cb);
        return true;
    }
};

// The ray of `walk` against a mask's short list of objects, meeting the same
// objects the broadphase's walk would (those whose bounds in the tree the ray
// crosses). True when that gave the walk's answer: every object met is a box
// and no two hits are equally near. False sends the caller to the walk (with
// the callback to be cleared first).
bool rayDirect(RayWalk& walk, const std::vector<btDbvtProxy*>& proxies) {
    const btVector3& a = walk.from.getOrigin();
    const btVector3& b = walk.to.getOrigin();
    for (btDbvtProxy* p : proxies) {
        btVector3 bounds[2] = {p->leaf->volume.Mins(), p->leaf->volume.Maxs()};
        btScalar tmin = 1, lambdaMin = 0;
        if (!btRayAabb2(a, walk.m_rayDirectionInverse, walk.m_signs, bounds, tmin, lambdaMin, walk.m_lambda_max))
            continue;
        if (!walk.cb.needsCollision(p)) continue;
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        const btCollisionShape* s = o->getCollisionShape();
        if (s->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
        bool tie = false;
        if (!rayBox(a, b, o, *static_cast<const btBoxShape*>(s), walk.cb, &tie) || tie) return false;
    }
    return true;
}

// Whether two boxes (half sizes ha and hb, placed by ta and tb) overlap or
// touch: none of the fifteen axes that can part two boxes (the faces' normals
// of each and the cross products of an edge of one with an edge of the
// other) parts them. The cross products of near-parallel edges are near zero:
// the small term added to the turned sizes keeps those from parting boxes
// that a face axis finds touching.
bool boxesOverlap(const btTransform& ta, const btVector3& ha, const btTransform& tb, const btVector3& hb) {
    const btMatrix3x3& a = ta.getBasis();
    const btMatrix3x3& b = tb.getBasis();
    const btVector3 d = tb.getOrigin() - ta.getOrigin();
    btScalar r[3][3], ar[3][3], t[3];  // b's axes and centre in a's frame
    for (int i = 0; i < 3; ++i) {
        const btVector3 ai = a.getColumn(i);
        t[i] = ai.dot(d);
        for (int j = 0; j < 3; ++j) {
            r[i][j] = ai.dot(b.getColumn(j));
            ar[i][j] = btFabs(r[i][j]) + btScalar(1e-6);
        }
    }
    for (int i = 0; i < 3; ++i)
        if (btFabs(t[i]) > ha[i] + hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2]) return false;
    for (int j = 0; j < 3; ++j)
        if (btFabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >
            ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j] + hb[j])
            return false;
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar ra = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j];
            const btScalar rb = hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
            if (btFabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// Whether a sphere, capsule or box probe overlaps a box (touching counts);
// false in `answered` for any other pair, which Bullet answers.
bool probeOverlapsBox(const btCollisionObject& probe, const btCollisionObject& o, bool& answered) {
    answered = false;
    const btCollisionShape* ps = probe.getCollisionShape();
    const btCollisionShape* os = o.getCollisionShape();
    if (os->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btVector3 h = static_cast<const btBoxShape*>(os)->getHalfExtentsWithMargin();
    const btTransform& bt_ = o.getWorldTransform();
    const btTransform& pt = probe.getWorldTransform();
    if (ps->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const btScalar r = static_cast<const btSphereShape*>(ps)->getRadius();
        answered = true;
        return pointBoxDist2(bt_.invXform(pt.getOrigin()), h) <= r * r;
    }
    if (ps->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto* c = static_cast<const btCapsuleShape*>(ps);
        btVector3 axis(0, 0, 0);
        axis[c->getUpAxis()] = c->getHalfHeight();
        const btScalar r = c->getRadius();
        const btVector3 a = bt_.invXform(pt(-axis)), b = bt_.invXform(pt(axis));
        answered = true;
        return segmentBoxDist2(a, b - a, h) <= r * r;
    }
    if (ps->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        answered = true;
        return boxesOverlap(pt, static_cast<const btBoxShape*>(ps)->getHalfExtentsWithMargin(), bt_, h);
    }
    return false;
}

// The objects whose bounds a probe's bounds meet, in the broadphase's order.
struct AabbCollect : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};
}  // namespace

void PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                              QueryTriggerInteraction q, std::vector<RaycastHit>& out) {
    out.clear();
    Vec3 dir;
    float dist;
    if (!prepareRay(origin, direction, maxDistance, dir, dist)) return;
    auto& I = *impl_;
    syncForQuery();

    struct Cb : RayFilter {
        std::vector<RaycastHit>* out;
        Vec3 origin, dir;
        float dist;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const BodyLink* l = linkOf(r.m_collisionObject);
            Collider* c = colliderAt(l, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
            if (!w->acceptQuery(c, mask, triggers)) return m_closestHitFraction;
            Vec3 nrm = bt::vec(normalInWorldSpace ? r.m_hitNormalLocal
                                                  : r.m_collisionObject->getWorldTransform().getBasis() *
                                                        r.m_hitNormalLocal);
            RaycastHit h;
            h.collider = c;
            h.distance = r.m_hitFraction * dist;
            h.point = origin + dir * h.distance;
            h.normal = glm::length(nrm) > 0 ? glm::normalize(nrm) : nrm;
            for (auto& e : *out)
                if (e.collider == c) {
                    if (h.distance < e.distance) e = h;
                    return m_closestHitFraction;
                }
            out->push_back(h);
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;
        }
    } cb;
    cb.w = this;
    cb.mask = mask;
    cb.triggers = hitsTriggers(q, queriesHitTriggers);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    cb.out = &out;
    cb.origin = origin;
    cb.dir = dir;
    cb.dist = dist;
    RayWalk walk(bt::vec(origin), bt::vec(origin + dir * dist), cb);
    I.broadphase.rayTest(walk.from.getOrigin(), walk.to.getOrigin(), walk);
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction q, RaycastHit* hit) {
    Vec3 dir;
    float dist;
    if (!prepareRay(origin, direction, maxDistance, dir, dist)) return false;
    auto& I = *impl_;
    syncForQuery();

    struct Cb : RayFilter {
        RaycastHit best;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            const BodyLink* l = linkOf(r.m_collisionObject);
            Collider* c = colliderAt(l, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
            if (!w->acceptQuery(c, mask, triggers)) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best.collider = c;
            best.normal = bt::vec(normalInWorldSpace ? r.m_hitNormalLocal
                                                     : r.m_collisionObject->getWorldTransform().getBasis() *
                                                           r.m_hitNormalLocal);
            return r.m_hitFraction;
        }
    } cb;
    cb.w = this;
    cb.mask = mask;
    cb.triggers = hitsTriggers(q, queriesHitTriggers);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    RayWalk walk(bt::vec(origin), bt::vec(origin + dir * dist), cb);
    const Impl::MaskObjects* direct = I.directObjects(mask);
    if (direct && rayDirect(walk, direct->proxies)) {
        ++I.directQueries;
    } else {
        cb.best = RaycastHit{};
        cb.m_closestHitFraction = 1;
        cb.m_collisionObject = nullptr;
        I.broadphase.rayTest(walk.from.getOrigin(), walk.to.getOrigin(), walk);
    }
    if (!cb.best.collider) return false;
    if (hit) {
        *hit = cb.best;
        hit->distance = cb.m_closestHitFraction * dist;
        hit->point = origin + dir * hit->distance;
        float nl = glm::length(hit->normal);
        if (nl > 0) hit->normal /= nl;
    }
    return true;
}

namespace {
struct OverlapCb : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    const PhysicsWorld* w = nullptr;
    LayerMask mask = ~0u;
    bool triggers = true;
    bool firstOnly = false;
    std::vector<Collider*>* out = nullptr;

    bool needsCollision(btBroadphaseProxy* p) const override {
        if (firstOnly && !out->empty()) return false;
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (o == self) return false;
        const BodyLink* l = linkOf(o);
        if (!l || l->empty) return false;
        return !l->collider || w->acceptQuery(l->collider, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == self ? w1 : w0;
        auto* c = static_cast<Collider*>(other->getCollisionShape()->getUserPointer());
        if (!c) c = colliderAt(linkOf(other->getCollisionObject()), other->m_index);
        if (!w->acceptQuery(c, mask, triggers)) return 0;
        if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
        return 0;
    }
};
}  // namespace

void PhysicsWorld::syncForQuery() {
    auto& I = *impl_;
    if (I.counterIsGlobal && !I.structureDirty && !I.orderDirty) {
        uint64_t count = I.bumpCounter();
        if (count == I.lastCount + 1) {  // no transform changed since the last sync
            I.lastCount = count;
            return;
        }
    }
    syncTransforms();
}

void PhysicsWorld::runOverlap(btCollisionShape& shape, const btTransform& pose, LayerMask mask,
                              QueryTriggerInteraction q, bool firstOnly, std::vector<Collider*>& out) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCb cb;
    cb.self = &probe;
    cb.w = this;
    cb.mask = mask;
    cb.triggers = hitsTriggers(q, queriesHitTriggers);
    cb.firstOnly = firstOnly;
    cb.out = &out;
    // When every candidate is a box met by a sphere, capsule or box, the
    // exact tests answer in the broadphase's order; anything else goes to Bullet.
    auto& near = impl_->queryCandidates;
    near.clear();
    btVector3 lo, hi;
    shape.getAabb(pose, lo, hi);
    auto walk = [&] {
        AabbCollect collect;
        collect.out = &near;
        impl_->broadphase.aabbTest(lo, hi, collect);
    };
    // A mask's short list gives the objects the walk would (their bounds in
    // the tree meet the probe's), in another order.
    const Impl::MaskObjects* direct = impl_->directObjects(mask);
    if (direct) {
        ATTRIBUTE_ALIGNED16(const btDbvtVolume) bounds = btDbvtVolume::FromMM(lo, hi);
        for (btDbvtProxy* p : direct->proxies)
            if (Intersect(p->leaf->volume, bounds)) near.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
    } else {
        walk();
    }
    // Drops the candidates the query does not accept; false when one of the
    // others is not answered exactly.
    auto sift = [&] {
        for (size_t i = 0; i < near.size(); ++i) {
            if (!cb.needsCollision(const_cast<btCollisionObject*>(near[i])->getBroadphaseHandle())) {
                near[i] = nullptr;
                continue;
            }
            bool answered = false;
            probeOverlapsBox(probe, *near[i], answered);
            if (!answered) return false;
        }
        return true;
    };
    if (!sift()) {
        impl_->world.contactTest(&probe, cb);
        return;
    }
    auto report = [&] {
        for (const btCollisionObject* o : near) {
            if (!o || (firstOnly && !out.empty())) continue;
            bool answered = false;
            if (!probeOverlapsBox(probe, *o, answered)) continue;
            Collider* c = static_cast<Collider*>(o->getCollisionShape()->getUserPointer());
            if (!c) c = colliderAt(linkOf(o), -1);
            if (!acceptQuery(c, mask, cb.triggers)) continue;
            if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        }
    };
    report();
    if (direct && !firstOnly && out.size() > 1) {  // the order is the broadphase's: walk it for that
        out.clear();
        near.clear();
        walk();
        sift();  // the same objects: all answered exactly
        report();
    } else if (direct) {
        ++impl_->directQueries;
    }
}

uint64_t PhysicsWorld::directQueries() const { return impl_->directQueries; }

const PhysicsWorld::Impl::MaskObjects* PhysicsWorld::Impl::directObjects(LayerMask mask) {
    const int created = broadphase.m_gid;
    const int count = world.getNumCollisionObjects();
    const uint64_t layers = SceneObject::layerChanges();
    MaskObjects* m = nullptr;
    for (MaskObjects& e : maskObjects)
        if (e.objects >= 0 && e.mask == mask) {
            m = &e;
            break;
        }
    if (!m) {
        m = &maskObjects[nextMaskSlot];
        nextMaskSlot = (nextMaskSlot + 1) % maskObjects.size();
        m->mask = mask;
        m->objects = -1;
    }
    if (m->createdProxies != created || m->objects != count || m->layerChanges != layers) {
        m->createdProxies = created;
        m->objects = count;
        m->layerChanges = layers;
        m->proxies.clear();
        m->direct = true;
        const btCollisionObjectArray& all = world.getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) {
            const btCollisionObject* o = all[i];
            const BodyLink* l = linkOf(o);
            if (!l || !o->getBroadphaseHandle()) continue;
            // A body's compound (no one collider) holds colliders of several objects: kept whatever the mask.
            if (l->collider && !((mask >> layerOf(l->collider->gameObject())) & 1u)) continue;
            if (m->proxies.size() == MaskObjects::MaxDirect) {
                m->direct = false;
                m->proxies.clear();
                break;
            }
            m->proxies.push_back(static_cast<btDbvtProxy*>(const_cast<btCollisionObject*>(o)->getBroadphaseHandle()));
        }
    }
    return m->direct ? m : nullptr;
}

void PhysicsWorld::overlapSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggerInteraction q,
                                 std::vector<Collider*>& out, bool firstOnly) {
    out.clear();
    if (!bt::finite(center) || !std::isfinite(radius) || radius < 0) {
        Log::error("Physics.overlapSphere: centre or radius is not valid");
        return;
    }
    syncForQuery();
    btSphereShape shape(std::max(radius, MinQuerySize));
    runOverlap(shape, bt::pose(center, Quat(1, 0, 0, 0)), mask, q, firstOnly, out);
}

void PhysicsWorld::overlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, LayerMask mask,
                              QueryTriggerInteraction q, std::vector<Collider*>& out, bool firstOnly) {
    out.clear();
    if (!bt::finite(center) || !bt::finite(halfExtents) || !bt::finite(rotation) || halfExtents.x < 0 ||
        halfExtents.y < 0 || halfExtents.z < 0) {
        Log::error("Physics.overlapBox: centre, half size or rotation is not valid");
        return;
    }
    syncForQuery();
    Vec3 h = glm::max(halfExtents, Vec3(MinQuerySize));
    btBoxShape shape(bt::vec(h));
    shape.setMargin(std::min(0.01f, std::min({h.x, h.y, h.z}) * 0.25f));
    float ql = glm::length(rotation);
    Quat rot = ql > 1e-6f ? rotation / ql : Quat(1, 0, 0, 0);
    runOverlap(shape, bt::pose(center, rot), mask, q, firstOnly, out);
}

void PhysicsWorld::overlapCapsule(const Vec3& p0, const Vec3& p1, float radius, LayerMask mask,
                                  QueryTriggerInteraction q, std::vector<Collider*>& out, bool firstOnly) {
    out.clear();
    if (!bt::finite(p0) || !bt::finite(p1) || !std::isfinite(radius) || radius < 0) {
        Log::error("Physics.overlapCapsule: end points or radius are not valid");
        return;
    }
    syncForQuery();
    float r = std::max(radius, MinQuerySize);
    Vec3 d = p1 - p0;
    float len = glm::length(d);
    if (len < MinQuerySize) {
        btSphereShape shape(r);
        runOverlap(shape, bt::pose((p0 + p1) * 0.5f, Quat(1, 0, 0, 0)), mask, q, firstOnly, out);
        return;
    }
    btCapsuleShape shape(r, len);
    Quat rot = glm::rotation(Vec3(0, 1, 0), d / len);
    runOverlap(shape, bt::pose((p0 + p1) * 0.5f, rot), mask, q, firstOnly, out);
}

}  // namespace eng
