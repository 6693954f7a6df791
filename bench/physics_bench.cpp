// One physics step of 200 standing characters (capsule bodies) on a ground
// box: through the engine's physics world, and the same world built on bare
// Bullet, so the cost of the engine's layer shows as the difference.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

constexpr int Bodies = 200;
// Height is the whole capsule, round ends included; the bare world has to subtract the ends.
constexpr float Radius = 0.3f, Height = 1.8f;
constexpr int Settle = 100;  // steps before measuring: everyone stands on the ground

// Where a unit's feet go: rows of 20, one apart, so i = 45 stands at x 5, z 2. With a radius of
// 0.3, neighbours keep a gap of 0.4 and do not touch. The feet start 0.01 above the ground's top.
eng::Vec3 spot(int i) { return eng::Vec3(static_cast<float>(i % 20), 0.01f, static_cast<float>(i / 20)); }

// The engine world of the step benchmark.
void buildEngineWorld() {
    auto* ground = eng::SceneObject::create("Ground");
    ground->setLayer(eng::Layers::nameToLayer("Environment"));
    // A box 1 high centred at y -0.5 has its top at 0, the level that spot() counts from.
    ground->transform().setPosition(eng::Vec3(10, -0.5f, 5));
    ground->addComponent<eng::BoxCollider>()->setSize(eng::Vec3(100, 1, 100));
    for (int i = 0; i < Bodies; ++i) {
        auto* o = eng::SceneObject::create("Unit" + std::to_string(i));
        // The row length is even, so the two layers alternate by column: even x is Player, odd x
        // is Enemy.
        o->setLayer(eng::Layers::nameToLayer(i % 2 ? "Enemy" : "Player"));
        o->transform().setPosition(spot(i));
        auto* c = o->addComponent<eng::CapsuleCollider>();
        c->setRadius(Radius);
        c->setHeight(Height);
        // Lifts the capsule by half its height, so the object's own position is at the feet.
        c->setCenter(eng::Vec3(0, Height / 2, 0));
        o->addComponent<eng::Rigidbody>()->setFreezeRotation(true);
    }
    // The world is looked up, not passed in, so callers construct their Runtime before calling
    // this.
    eng::PhysicsWorld& world = eng::PhysicsWorld::current();
    for (int i = 0; i < Settle; ++i) world.step();
}

void BM_PhysicsStepEngine(benchmark::State& state) {
    eng::Log::setConsole(false);
    eng::Runtime rt;
    buildEngineWorld();
    eng::PhysicsWorld& world = eng::PhysicsWorld::current();
    // Steps the world directly instead of running rt.frame, so the rest of the runtime's frame
    // stays out of the figure.
    for (auto _ : state) world.step();
    state.SetItemsProcessed(state.iterations() * Bodies);
    eng::Log::setConsole(true);
}

void BM_PhysicsStepBare(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world keeps raw pointers to the four objects above. Being declared after them, it is
    // destroyed before them.
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));

    // Bullet takes half extents: this is the same 100 by 1 by 100 box as the engine's ground.
    btBoxShape groundShape(btVector3(50, 0.5f, 50));
    btCollisionObject ground;
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(10, -0.5f, 5)));
    ground.setFriction(0.6f);
    world.addCollisionObject(&ground);

    // Bullet's capsule height is the distance between the cap centres: 1.8 - 2 * 0.3 = 1.2. The
    // shape and its inertia are shared by the 200 bodies.
    btCapsuleShape capsule(Radius, Height - 2 * Radius);
    btVector3 inertia;
    capsule.calculateLocalInertia(1, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < Bodies; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &capsule, inertia);
        auto b = std::make_unique<btRigidBody>(info);
        // Bullet centres the capsule on the body's origin, so the feet position is raised by 0.9,
        // to y 0.91.
        eng::Vec3 p = spot(i) + eng::Vec3(0, Height / 2, 0);
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        // No turning on any axis, to match the frozen rotation of the engine's units.
        b->setAngularFactor(btVector3(0, 0, 0));
        b->setFriction(0.6f);
        // Without this Bullet would put the resting bodies to sleep, and the timed steps would
        // have almost nothing to do.
        b->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(b.get());
        bodies.push_back(std::move(b));
    }
    // With 0 as the maximum of substeps, Bullet advances exactly once by the time given, with no
    // accumulator or interpolation.
    for (int i = 0; i < Settle; ++i) world.stepSimulation(0.02f, 0, 0.02f);
    for (auto _ : state) world.stepSimulation(0.02f, 0, 0.02f);
    state.SetItemsProcessed(state.iterations() * Bodies);
    // The bodies and the ground are declared after the world and so die before it; they must leave
    // it first, or its destructor would reach freed objects.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
}

// What the units' per-step checks cost: each of the 200 asks a capsule
// ground test and a downward ray against the ground layer.
void BM_PhysicsGroundTests(benchmark::State& state) {
    eng::Log::setConsole(false);
    eng::Runtime rt;
    buildEngineWorld();
    const eng::LayerMask ground = eng::Layers::mask("Environment");
    std::vector<eng::Collider*> found;
    int grounded = 0;
    for (auto _ : state) {
        for (int i = 0; i < Bodies; ++i) {
            eng::Vec3 p = spot(i);
            // The lower cap centre is at 0.2 with radius 0.3, so the capsule reaches 0.1 below the
            // feet and overlaps the ground.
            grounded += eng::Physics::overlapCapsule(p + eng::Vec3(0, Height / 2, 0), p + eng::Vec3(0, Radius - 0.1f, 0), Radius,
                                                     found, ground);
            // From mid-body the ray is 1.0 long, 0.9 to the feet and 0.1 beyond, the same reach as
            // the capsule.
            grounded += eng::Physics::raycast(p + eng::Vec3(0, Height / 2, 0), eng::Vec3(0, -1, 0), Height / 2 + 0.1f,
                                              ground);
        }
    }
    benchmark::DoNotOptimize(grounded);
    // Two queries a unit, so one iteration counts 400 items.
    state.SetItemsProcessed(state.iterations() * Bodies * 2);
    eng::Log::setConsole(true);
}

}  // namespace

BENCHMARK(BM_PhysicsGroundTests)->Name("PhysicsQuery/groundTests")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepEngine)->Name("PhysicsStep/engine")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepBare)->Name("PhysicsStep/bare")->Unit(benchmark::kMicrosecond);
