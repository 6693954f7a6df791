#pragma once
// Contacts between a capsule and a box for the dynamics world's step (inside
// this module only). Every unit stands on a floor box as a capsule, and
// Bullet answers that pair by iterating (GJK) each step. Where the capsule
// stands or lies on a face of the box that looks up, this answers it
// exactly: the closest points of the capsule's core segment and the box
// shrunk by its margin, with both margins added back, which is the contact
// Bullet's iteration converges to (without the slight tilt of its normal
// that made units resting on a floor creep slowly the way they face).
// Walls, props, edges and corners, and cores that meet (a capsule sunk
// deeper than its radius), keep Bullet's iteration with the same inputs as
// Bullet's own algorithm: units slide along and around those as before.
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

namespace eng::physics_detail {

class CapsuleBoxContacts {
public:
    // Makes the dispatcher use these contacts for capsule–box pairs in both
    // orders. This object must outlive the dispatcher's algorithms.
    void install(btCollisionDispatcher& dispatcher);

private:
    struct Create : btCollisionAlgorithmCreateFunc {
        btConvexPenetrationDepthSolver* depthSolver = nullptr;
        bool capsuleFirst = true;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1) override;
    };
    btGjkEpaPenetrationDepthSolver depthSolver_;
    Create capsuleBox_, boxCapsule_;
};

}  // namespace eng::physics_detail
