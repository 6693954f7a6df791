#include "engine/physics/contact_solver.h"

namespace eng::physics_detail {

btScalar ContactSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                     btPersistentManifold** manifolds, int numManifolds,
                                                     btTypedConstraint** constraints, int numConstraints,
                                                     const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    const btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    kept_ = m_tmpSolverContactFrictionConstraintPool.size();
    dropped_ = 0;
    // These modes find a contact's friction rows by position (two a contact,
    // solved beside it) or shuffle the order: they keep every row.
    constexpr int positional =
        SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS | SOLVER_RANDMIZE_ORDER;
    if (!(info.m_solverMode & positional)) dropIdleFrictionRows();
    return r;
}

void ContactSolver::dropIdleFrictionRows() {
    btConstraintArray& rows = m_tmpSolverContactFrictionConstraintPool;
    const int n = rows.size();
    remap_.resizeNoInitialize(n);
    int kept = 0, shared = -1;
    for (int i = 0; i < n; ++i) {
        // Its limits are ±(0 × the normal impulse) in every iteration, and it
        // starts from zero: its impulse stays zero.
        const bool idle = rows[i].m_friction == 0 && rows[i].m_appliedImpulse == 0;
        if (idle && shared >= 0) {
            remap_[i] = shared;
            continue;
        }
        if (idle) shared = kept;
        if (kept != i) rows[kept] = rows[i];
        remap_[i] = kept++;
    }
    if (kept == n) return;
    // The kept rows keep their order; each contact finds its row's new place.
    rows.resize(kept);
    btConstraintArray& contacts = m_tmpSolverContactConstraintPool;
    for (int c = 0; c < contacts.size(); ++c) {
        int& f = contacts[c].m_frictionIndex;
        if (f >= 0 && f < n) f = remap_[f];
    }
    m_orderFrictionConstraintPool.resizeNoInitialize(kept);
    for (int i = 0; i < kept; ++i) m_orderFrictionConstraintPool[i] = i;
    kept_ = kept;
    dropped_ = n - kept;
}

}  // namespace eng::physics_detail
