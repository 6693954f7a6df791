// The step's solver against Bullet's own: two bare worlds with the same
// bodies, one solved by each, step by step. Dropping the friction rows that
// cannot act must leave every position and velocity exactly as Bullet's own
// solver has them, with or without friction on the bodies, in either order,
// sliding, spinning and falling onto one another.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/contact_solver.h"

namespace {

using eng::physics_detail::ContactSolver;

struct BodySpec {
    btVector3 at;
    btVector3 velocity;
    btVector3 spin;
    btScalar friction;
    bool capsule;      // an upright capsule (its turning frozen, as a unit's) or else a box
};

struct SolverCase {
    const char* name;
    std::vector<BodySpec> bodies;
    bool drops;  // some rows cannot act
};

std::ostream& operator<<(std::ostream& os, const SolverCase& c) { return os << c.name; }

// A floor and the case's bodies in a bare world solved by `solver`.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BareWorld(std::unique_ptr<btConstraintSolver> s, const SolverCase& c) : solver(std::move(s)) {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, solver.get(), &config);
        world->setGravity(btVector3(0, -9.81f, 0));
        add(std::make_unique<btBoxShape>(btVector3(50, 0.5f, 50)), btVector3(0, -0.5f, 0), 0, 0.6f);
        for (const BodySpec& b : c.bodies) {
            btRigidBody* rb = b.capsule ? add(std::make_unique<btCapsuleShape>(0.3f, 1.2f), b.at, 70, b.friction)
                                        : add(std::make_unique<btBoxShape>(btVector3(0.4f, 0.3f, 0.5f)), b.at, 20,
                                              b.friction);
            if (b.capsule) rb->setAngularFactor(btVector3(0, 0, 0));
            rb->setLinearVelocity(b.velocity);
            rb->setAngularVelocity(b.spin);
            rb->setActivationState(DISABLE_DEACTIVATION);
        }
    }
    btRigidBody* add(std::unique_ptr<btCollisionShape> shape, const btVector3& at, btScalar mass, btScalar friction) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform.setOrigin(at);
        auto rb = std::make_unique<btRigidBody>(info);
        rb->setFriction(friction);
        world->addRigidBody(rb.get());
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(rb));
        return bodies.back().get();
    }
    ~BareWorld() {
        for (auto& b : bodies) world->removeRigidBody(b.get());
    }
};

class Solver : public ::testing::TestWithParam<SolverCase> {};

TEST_P(Solver, GivesExactlyBulletsOwnStep) {
    const SolverCase& c = GetParam();
    BareWorld own(std::make_unique<btSequentialImpulseConstraintSolver>(), c);
    auto mine = std::make_unique<ContactSolver>();
    ContactSolver* solver = mine.get();
    BareWorld ours(std::move(mine), c);
    int dropped = 0;
    for (int step = 0; step < 240; ++step) {
        own.world->stepSimulation(1.f / 60, 0, 1.f / 60);
        ours.world->stepSimulation(1.f / 60, 0, 1.f / 60);
        dropped += solver->droppedFrictionRows();
        for (size_t i = 1; i < own.bodies.size(); ++i) {
            const btRigidBody& a = *own.bodies[i];
            const btRigidBody& b = *ours.bodies[i];
            // == on purpose: the same numbers, not nearly the same.
            ASSERT_TRUE(a.getWorldTransform().getOrigin() == b.getWorldTransform().getOrigin() &&
                        a.getWorldTransform().getBasis() == b.getWorldTransform().getBasis() &&
                        a.getLinearVelocity() == b.getLinearVelocity() &&
                        a.getAngularVelocity() == b.getAngularVelocity())
                << "body " << i << " differs after step " << step;
        }
        // And the impulses written back to the contact points (a contact
        // whose friction row was dropped reads the shared one's zero).
        const int manifolds = own.dispatcher.getNumManifolds();
        ASSERT_EQ(ours.dispatcher.getNumManifolds(), manifolds);
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold* a = own.dispatcher.getManifoldByIndexInternal(m);
            const btPersistentManifold* b = ours.dispatcher.getManifoldByIndexInternal(m);
            ASSERT_EQ(a->getNumContacts(), b->getNumContacts());
            for (int p = 0; p < a->getNumContacts(); ++p) {
                const btManifoldPoint& pa = a->getContactPoint(p);
                const btManifoldPoint& pb = b->getContactPoint(p);
                ASSERT_TRUE(pa.m_appliedImpulse == pb.m_appliedImpulse &&
                            pa.m_appliedImpulseLateral1 == pb.m_appliedImpulseLateral1)
                    << "manifold " << m << " point " << p << " after step " << step << ": lateral "
                    << pa.m_appliedImpulseLateral1 << " against " << pb.m_appliedImpulseLateral1;
            }
        }
    }
    EXPECT_EQ(dropped > 0, c.drops) << dropped << " rows dropped in all";
}

const btVector3 still(0, 0, 0);

INSTANTIATE_TEST_SUITE_P(
    Cases, Solver,
    ::testing::Values(
        SolverCase{"FrictionlessUnitsStanding", {{{0, 0.9f, 0}, still, still, 0, true}, {{2, 0.9f, 0}, still, still, 0, true}},
                   true},
        SolverCase{"FrictionlessUnitsWalking",
                   {{{0, 0.9f, 0}, {3, 0, 1}, still, 0, true}, {{0, 0.9f, 2}, {-2, 0, 0}, still, 0, true}}, true},
        // A body with friction after and before frictionless ones: its rows move.
        SolverCase{"SlidingBoxAfterUnits",
                   {{{0, 0.9f, 0}, {1, 0, 0}, still, 0, true},
                    {{0, 0.9f, 3}, still, still, 0, true},
                    {{4, 0.3f, 0}, {5, 0, 0}, still, 0.5f, false}},
                   true},
        SolverCase{"SlidingBoxBeforeUnits",
                   {{{4, 0.3f, 0}, {5, 0, 2}, {0, 3, 0}, 0.5f, false},
                    {{0, 0.9f, 0}, {1, 0, 0}, still, 0, true},
                    {{0, 0.9f, 3}, still, still, 0, true}},
                   true},
        SolverCase{"SlidingBoxesAmongUnits",
                   {{{0, 0.9f, 0}, {1, 0, 0}, still, 0, true},
                    {{0, 0.9f, 2}, {0, 0, 1}, still, 0, true},
                    {{0, 0.9f, 4}, still, still, 0, true},
                    {{6, 0.3f, 0}, {4, 0, 1}, still, 0.3f, false},
                    {{2, 0.9f, 0}, {-1, 0, 0}, still, 0, true},
                    {{2, 0.9f, 2}, still, still, 0, true},
                    {{6, 0.3f, 4}, {3, 0, -1}, {0, 2, 0}, 0.2f, false},
                    {{2, 0.9f, 4}, {0, 0, -1}, still, 0, true}},
                   true},
        // A unit walking into a box with friction, and a box dropped onto a unit.
        SolverCase{"UnitPushesABox",
                   {{{0, 0.9f, 0}, {3, 0, 0}, still, 0, true}, {{1.5f, 0.3f, 0}, still, still, 0.8f, false}}, true},
        SolverCase{"BoxFallsOnAUnit",
                   {{{0, 0.9f, 0}, still, still, 0, true}, {{0.1f, 2.5f, 0}, still, {1, 2, 0.5f}, 0.4f, false}}, true},
        // Friction everywhere: nothing to drop.
        SolverCase{"AllWithFriction",
                   {{{0, 0.3f, 0}, {4, 0, 0}, still, 0.5f, false}, {{0, 0.9f, 3}, {0, 0, 2}, still, 0.3f, true}}, false}),
    [](const ::testing::TestParamInfo<SolverCase>& i) { return std::string(i.param.name); });

}  // namespace
