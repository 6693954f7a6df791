#pragma once
// The dynamics world's constraint solver (inside this module only): Bullet's
// sequential impulse solver, less the friction rows that cannot act. Every
// contact gets a friction row, but a contact whose surfaces have no friction
// (every unit: its capsule's friction is 0, and Bullet multiplies the two
// sides) and that carries no friction impulse from the last step is clamped
// to zero impulse in every iteration: such rows change nothing but cost a
// row solve each iteration. They are dropped after the set-up, all but one
// that the dropped contacts share for the impulse written back to their
// points (zero, as their own rows would have written), so the step gives
// the same velocities as Bullet's own solver.
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace eng::physics_detail {

class ContactSolver : public btSequentialImpulseConstraintSolver {
public:
    // Friction rows kept and dropped by the last set-up (tests, profiles).
    int keptFrictionRows() const { return kept_; }
    int droppedFrictionRows() const { return dropped_; }

protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                          int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

private:
    void dropIdleFrictionRows();
    btAlignedObjectArray<int> remap_;
    int kept_ = 0, dropped_ = 0;
};

}  // namespace eng::physics_detail
