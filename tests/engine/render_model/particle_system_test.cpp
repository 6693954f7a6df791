/*
 * Checks how a particle system emits, ages, moves and ends, and how it loads from scene data. Most
 * tests take a system from the fixture that emits a known burst at time 0, change some settings
 * before the first frame and then count what lives after some stepped time. Time reaches a system
 * in two ways: through the world's frames once it plays, or through simulate, which advances it
 * directly and leaves it paused. Settings are best changed on a cleared system, because a new one
 * plays by default. The global random generator is shared, so tests that compare runs fix their
 * seeds.
 */
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "support/test_world.h"

using namespace eng;

namespace {

class ParticleTest : public ::testing::Test {
protected:
    test::TestWorld w;

    // A system that makes `burst` particles at once and nothing over time.
    ParticleSystem* burstSystem(const char* name, int burst, float lifetime, float duration = 1) {
        auto* o = SceneObject::create(name);
        auto* ps = o->addComponent<ParticleSystem>();
        configureBurst(*ps, burst, lifetime, duration);
        ps->play();
        return ps;
    }
    // Sets the system up without starting it, so that the test of child systems can leave the
    // start to the parent.
    static void configureBurst(ParticleSystem& ps, int burst, float lifetime, float duration) {
        // A new system may already be playing with its default settings. Clearing it makes the
        // next play start from time 0 with the values below. The first argument leaves child
        // systems alone.
        ps.stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
        ps.looping = false;
        ps.duration = duration;
        ps.startLifetime = lifetime;
        ps.emission.rateOverTime = 0;
        // In order: time, smallest and largest count, number of repeats, the interval between them
        // and the probability. Equal counts, one repeat and probability 1 make the number of
        // particles exact.
        ps.emission.bursts = {ParticleBurst{0, burst, burst, 1, 0.01f, 1}};
        ps.shape.shapeType = ParticleSystemShapeType::None;  // all from the object's origin
    }
};

}  // namespace

TEST_F(ParticleTest, DiesWhenDurationAndLifetimeHavePassed) {
    auto* o = SceneObject::create("Smoke");
    auto* ps = o->addComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 1;
    ps->startLifetime = 0.5f;
    ps->emission.rateOverTime = 20;
    // Drops whatever began under the default settings, so that the times below count from the play
    // call.
    ps->stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->play();
    w.stepSeconds(0.9f);
    EXPECT_TRUE(ps->isEmitting());
    // At 1.1 s the duration of 1 s is over, but particles emitted after 0.6 s still have life
    // left. The last ones go at about 1.5 s, which is when the system stops being alive.
    w.stepSeconds(0.2f);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isAlive()) << "emission over, particles still live";
    EXPECT_GT(ps->particleCount(), 0);
    w.stepSeconds(0.3f);  // 1.4 s
    EXPECT_TRUE(ps->isAlive());
    w.stepSeconds(0.15f);  // past 1.5 s and one frame
    EXPECT_FALSE(ps->isAlive());
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, LoopingSystemRestartsItsBursts) {
    // The lifetime of 10 s outlasts the test, so the number alive equals the number emitted: four
    // cycles of 4 give 16.
    auto* ps = burstSystem("Fountain", 4, 10, 0.5f);
    ps->looping = true;
    w.stepSeconds(1.6f);  // cycles starting at 0, 0.5, 1.0 and 1.5
    EXPECT_EQ(ps->particleCount(), 16);
    EXPECT_TRUE(ps->isEmitting());
}

TEST_F(ParticleTest, BurstCounts) {
    struct Case {
        const char* what;
        ParticleBurst burst;
        float seconds;
        int minExpected, maxExpected;
    };
    // The repeats fall at 0, 0.1 and 0.2 s, so 30 particles exist by 0.35 s. A burst at 2 s lies
    // beyond the duration of 1 s, and as the system does not loop its time never comes.
    const Case cases[] = {
        {"once at the start", {0, 25, 25, 1, 0.01f, 1}, 0.1f, 25, 25},
        {"three repeats", {0, 10, 10, 3, 0.1f, 1}, 0.35f, 30, 30},
        {"not yet due", {0.5f, 10, 10, 1, 0.01f, 1}, 0.3f, 0, 0},
        {"later in the cycle", {0.5f, 10, 10, 1, 0.01f, 1}, 0.6f, 10, 10},
        {"random count", {0, 5, 9, 1, 0.01f, 1}, 0.1f, 5, 9},
        {"never", {0, 10, 10, 1, 0.01f, 0}, 0.1f, 0, 0},
        {"after the duration", {2, 10, 10, 1, 0.01f, 1}, 1.5f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* ps = burstSystem(c.what, 0, 10);
        ps->emission.bursts = {c.burst};
        // Restarts the system at time 0 without advancing it, so the new burst is seen from the
        // beginning. As simulate leaves the system paused, play has to follow.
        ps->simulate(0, false, true, false);
        ps->play();
        w.stepSeconds(c.seconds);
        EXPECT_GE(ps->particleCount(), c.minExpected);
        EXPECT_LE(ps->particleCount(), c.maxExpected);
        // Removed before the next row, so that only one system runs at a time.
        SceneObject::destroy(ps->gameObject());
        w.step();
    }
}

TEST_F(ParticleTest, LimitIsHonoured) {
    auto* ps = burstSystem("Dense", 50, 10);
    // The burst of 50 and the rate both go far past the limit. Emitting by hand and writing back
    // 30 particles must respect it as well.
    ps->maxParticles = 10;
    ps->emission.rateOverTime = 1000;
    ps->looping = true;
    w.stepSeconds(1);
    EXPECT_EQ(ps->particleCount(), 10);
    ps->emit(5);
    EXPECT_EQ(ps->particleCount(), 10);
    std::vector<Particle> many(30);
    ps->setParticles(many);
    EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleTest, RateOverTimeEmitsItsRate) {
    auto* ps = burstSystem("Steady", 0, 10, 5);
    ps->emission.bursts.clear();
    ps->emission.rateOverTime = 30;
    w.stepSeconds(2);
    // Neither the 5 s duration nor the 10 s lifetime is reached, so 2 s at 30 per second gives 60.
    // The tolerance of one covers a particle due right at the last frame.
    EXPECT_NEAR(ps->particleCount(), 60, 1);
}

TEST_F(ParticleTest, SimulateMatchesSteppingFrameByFrame) {
    // The fixed seed gives the three systems the same random numbers, so any difference between
    // them comes from how time was fed in.
    auto configure = [](ParticleSystem& ps) {
        ps.useAutoRandomSeed = false;
        ps.randomSeed = 77;
        ps.looping = false;
        ps.duration = 1;
        ps.startLifetime = FloatRange(0.3f, 0.8f);
        ps.startSpeed = FloatRange(1, 4);
        ps.gravityModifier = 0.5f;
        ps.emission.rateOverTime = 40;
        ps.emission.bursts = {ParticleBurst{0.2f, 5, 12, 2, 0.1f, 1}};
        ps.shape.shapeType = ParticleSystemShapeType::Sphere;
        ps.simulationSpace = ParticleSystemSimulationSpace::World;
    };
    auto* a = SceneObject::create("Stepped")->addComponent<ParticleSystem>();
    configure(*a);
    a->stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    a->play();
    // Frames as long as the fixed step, so each frame is one simulation step, just as in the
    // single call below.
    w.step(45, Time::fixedDeltaTime);

    auto* b = SceneObject::create("Simulated")->addComponent<ParticleSystem>();
    configure(*b);
    b->simulate(45 * Time::fixedDeltaTime);
    EXPECT_TRUE(b->isPaused());

    auto* c = SceneObject::create("InPieces")->addComponent<ParticleSystem>();
    configure(*c);
    c->simulate(0.3f);
    // 0.3 s plus 36/60 s makes 0.9 s, the same as 45 steps of 0.02 s. A piece of 1/60 s is shorter
    // than a step, so the remainder has to be carried from call to call. The last argument keeps
    // each call from starting over.
    for (int i = 0; i < 36; ++i) c->simulate(1.f / 60, true, false);  // 0.6 s more, in pieces off the step

    std::vector<Particle> pa, pb, pc;
    a->getParticles(pa);
    b->getParticles(pb);
    c->getParticles(pc);
    // Makes sure there is something to compare; the equal sizes checked next make the shared index
    // valid.
    ASSERT_GT(pa.size(), 10u);
    ASSERT_EQ(pa.size(), pb.size());
    ASSERT_EQ(pa.size(), pc.size());
    for (size_t i = 0; i < pa.size(); ++i) {
        EXPECT_NEAR(glm::length(pa[i].position - pb[i].position), 0, 1e-4f) << i;
        EXPECT_NEAR(pa[i].remainingLifetime, pb[i].remainingLifetime, 1e-4f) << i;
        // The tolerance is wider than for the single call, because adding up 36 pieces rounds more
        // often.
        EXPECT_NEAR(glm::length(pa[i].position - pc[i].position), 0, 1e-3f) << i;
    }
    // A paused, simulated system does not move with the frames.
    Vec3 before = b->particles()[0].position;
    w.step(5);
    EXPECT_EQ(b->particles()[0].position, before);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    auto run = [&](uint64_t seed) {
        // Seeded before the system is created, since its own automatic seed comes from this
        // generator. Seeding in each run also makes the runs independent of one another.
        Random::seed(seed);
        auto* ps = SceneObject::create("Sparks")->addComponent<ParticleSystem>();
        ps->shape.shapeType = ParticleSystemShapeType::Cone;
        ps->startSpeed = FloatRange(1, 5);
        ps->simulate(0.5f);
        // The position is copied out before the object is destroyed. The checked access fails
        // loudly if fewer than four particles exist.
        Vec3 p = ps->particles().at(3).position;
        SceneObject::destroy(ps->gameObject());
        return p;
    };
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
}

TEST_F(ParticleTest, StopActionDestroyRemovesTheObject) {
    auto* ps = burstSystem("HitEffect", 10, 0.3f, 0.2f);
    ps->stopAction = ParticleSystemStopAction::Destroy;
    // At 0.25 s the duration of 0.2 s is over but the particles live until 0.3 s, so the object
    // has to stay. The end of emission alone must not trigger the stop action.
    w.stepSeconds(0.25f);
    EXPECT_NE(w.find("HitEffect"), nullptr);
    w.stepSeconds(0.1f);  // the last particle died at 0.3 s
    EXPECT_EQ(w.find("HitEffect"), nullptr);
}

TEST_F(ParticleTest, StopActionDisableAndNoneOnDisable) {
    auto* ps = burstSystem("Pooled", 10, 0.3f, 0.2f);
    // A Ref turns empty when its object is destroyed, so it can be tested at the end where a plain
    // pointer could not.
    Ref<SceneObject> obj = ps->gameObject();
    ps->stopAction = ParticleSystemStopAction::Disable;
    w.stepSeconds(0.7f);
    EXPECT_FALSE(ps->gameObject()->activeSelf());
    // Deactivating by hand clears the system without the stop action.
    ps->stopAction = ParticleSystemStopAction::Destroy;
    ps->gameObject()->setActive(true);
    EXPECT_TRUE(ps->isPlaying()) << "playOnAwake plays again on activation";
    // Lets the burst happen again, so that there are live particles for the deactivation to clear.
    w.step(2);
    EXPECT_GT(ps->particleCount(), 0);
    ps->gameObject()->setActive(false);
    EXPECT_FALSE(ps->isAlive());
    w.step(2);
    EXPECT_TRUE(obj) << "not destroyed";
}

TEST_F(ParticleTest, StopKeepsParticlesUnlessCleared) {
    auto* ps = burstSystem("Trail", 10, 1, 5);
    ps->looping = true;
    w.step(2);
    // Without arguments, stop only ends the emission. The particles live for 1 s, so all 10 are
    // still there after two frames.
    ps->stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isAlive());
    EXPECT_EQ(ps->particleCount(), 10);
    ps->play();
    EXPECT_TRUE(ps->isEmitting()) << "playing a stopping system restarts its emission";
    ps->stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(ps->isAlive());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleTest, ChildrenCountForAliveAndPlay) {
    // The parent emits nothing and ends after 0.1 s, while the child's particles live for 2 s. At
    // 0.5 s the answer therefore depends only on whether children are counted; at 2.5 s both are
    // done.
    auto* parent = burstSystem("Effect", 0, 0.1f, 0.1f);
    auto* childObj = SceneObject::create("Sparks", parent->gameObject());
    auto* child = childObj->addComponent<ParticleSystem>();
    // Configured but not played: the parent's call has to start it.
    configureBurst(*child, 3, 2, 0.1f);
    parent->play(true);
    w.stepSeconds(0.5f);
    EXPECT_FALSE(parent->isAlive(false));
    EXPECT_TRUE(parent->isAlive(true));
    w.stepSeconds(2);
    EXPECT_FALSE(parent->isAlive(true));
    parent->play(true);
    EXPECT_TRUE(child->isPlaying());
}

TEST_F(ParticleTest, ReadAndWriteLiveParticles) {
    auto* ps = burstSystem("Exp", 5, 3);
    // Set after play but before the first frame, which is when the burst is emitted, so the
    // particles start at rest.
    ps->startSpeed = 0;
    w.step();
    std::vector<Particle> parts;
    ASSERT_EQ(ps->getParticles(parts), 5);
    for (auto& p : parts) p.velocity = {0, 1, 0};
    // A particle written back with no life left is dropped in the next update, which leaves 4 of
    // the 5.
    parts[4].remainingLifetime = 0;
    ps->setParticles(parts);
    w.stepSeconds(0.5f);
    ASSERT_EQ(ps->particleCount(), 4);
    // 1 unit per second for 0.5 s. The tolerance allows for about one frame.
    for (auto& p : ps->particles()) EXPECT_NEAR(p.position.y, 0.5f, 0.02f);
    Particle few[2];
    // The second argument is the room in the array, so no more than two are written. A null array
    // yields 0 even when a size is given.
    EXPECT_EQ(ps->getParticles(few, 2), 2);
    EXPECT_EQ(ps->getParticles(nullptr, 5), 0);
}

TEST_F(ParticleTest, GravityTimeScaleAndSimulationSpeed) {
    auto* falling = burstSystem("Rain", 1, 10, 5);
    falling->startSpeed = 0;
    falling->gravityModifier = 1;
    w.stepSeconds(1);
    // 1 s of gravity at 9.81; the tolerance is about what one step adds, 9.81 * 0.02.
    EXPECT_NEAR(falling->particles().at(0).velocity.y, -9.81f, 0.2f);

    auto* fast = burstSystem("Fast", 1, 1, 0.1f);
    fast->simulationSpeed = 2;
    auto* real = burstSystem("Real", 1, 1, 0.1f);
    real->useUnscaledTime = true;
    auto* frozen = burstSystem("Frozen", 1, 1, 0.1f);
    // One frame at normal speed lets the three systems emit their particle. Without it the frozen
    // one would have nothing to keep alive once the scale is 0.
    w.step();
    w.rt().setTimeScale(0);
    w.stepSeconds(2);
    EXPECT_TRUE(frozen->isAlive()) << "game time stands still";
    EXPECT_FALSE(real->isAlive()) << "unscaled time goes on";
    w.rt().setTimeScale(1);
    w.stepSeconds(0.6f);
    // Its clock stood still while the scale was 0, so only the 0.6 s since then count. At double
    // speed that is 1.2 s, past the life of 1 s, while the frozen system has used little more than
    // 0.6 s.
    EXPECT_FALSE(fast->isAlive()) << "twice the speed: a 1 s life in 0.5 s";
    EXPECT_TRUE(frozen->isAlive());
}

TEST_F(ParticleTest, ShapesPlaceAndAimParticles) {
    struct Case {
        const char* what;
        ParticleSystemShapeType type;
        float radius, angle;
        Vec3 box;
    };
    const Case cases[] = {
        {"sphere", ParticleSystemShapeType::Sphere, 2, 0, {}},
        {"hemisphere", ParticleSystemShapeType::Hemisphere, 2, 0, {}},
        {"narrow cone", ParticleSystemShapeType::Cone, 1, 0, {}},
        {"wide cone", ParticleSystemShapeType::Cone, 1, 45, {}},
        {"box", ParticleSystemShapeType::Box, 0, 0, {2, 4, 6}},
        {"circle", ParticleSystemShapeType::Circle, 3, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* ps = burstSystem(c.what, 200, 10);
        ps->startSpeed = 1;
        // Replaces the shape None that the fixture sets, which would put each particle at the
        // origin.
        ps->shape.shapeType = c.type;
        ps->shape.radius = c.radius;
        ps->shape.angle = c.angle;
        ps->shape.boxSize = c.box;
        // Starts over and runs a single step, so the burst is emitted with the shape set above and
        // not with the state from the play call.
        ps->simulate(Time::fixedDeltaTime);
        ASSERT_EQ(ps->particleCount(), 200);
        for (const Particle& p : ps->particles()) {
            Vec3 start = p.position;  // emitted in the last step: not moved yet
            Vec3 dir = p.velocity;
            // With a start speed of 1 the velocity is the direction itself, which the checks below
            // use as such.
            EXPECT_NEAR(glm::length(dir), 1, 1e-4f);
            switch (c.type) {
                case ParticleSystemShapeType::Sphere:
                    EXPECT_LE(glm::length(start), c.radius + 1e-4f);
                    break;
                case ParticleSystemShapeType::Hemisphere:
                    EXPECT_LE(glm::length(start), c.radius + 1e-4f);
                    // A hemisphere opens towards +Z, so no particle may head backwards.
                    EXPECT_GE(dir.z, 0);
                    break;
                case ParticleSystemShapeType::Cone:
                    // A cone emits from the disc at its base, z 0, and its angle is measured from
                    // +Z. At 0 degrees the directions are parallel to the axis.
                    EXPECT_NEAR(start.z, 0, 1e-5f);
                    EXPECT_LE(math::angle(dir, {0, 0, 1}), c.angle + 1e-2f);
                    break;
                case ParticleSystemShapeType::Box:
                    // Box sizes are full edge lengths: 2, 4 and 6 reach 1, 2 and 3 to each side of
                    // the centre.
                    EXPECT_LE(std::fabs(start.x), 1.f + 1e-5f);
                    EXPECT_LE(std::fabs(start.y), 2.f + 1e-5f);
                    EXPECT_LE(std::fabs(start.z), 3.f + 1e-5f);
                    break;
                case ParticleSystemShapeType::Circle:
                    EXPECT_NEAR(start.z, 0, 1e-5f);
                    EXPECT_LE(glm::length(start), c.radius + 1e-4f);
                    break;
                default:
                    break;
            }
        }
        SceneObject::destroy(ps->gameObject());
    }
}

TEST_F(ParticleTest, LocalSpaceFollowsTheObjectWorldSpaceStaysBehind) {
    auto* local = burstSystem("Local", 1, 10, 5);
    local->startSpeed = 0;
    auto* world = burstSystem("World", 1, 10, 5);
    world->startSpeed = 0;
    world->simulationSpace = ParticleSystemSimulationSpace::World;
    // Emits both particles while the objects are still at the origin; the move comes afterwards.
    w.step();
    local->transform().setPosition({5, 0, 0});
    world->transform().setPosition({5, 0, 0});
    w.step();
    // In local space the stored position is relative to the object, so worldPosition adds the
    // move. In world space the particle stays where it was born.
    EXPECT_EQ(local->worldPosition(local->particles()[0]), Vec3(5, 0, 0));
    EXPECT_EQ(world->worldPosition(world->particles()[0]), Vec3(0, 0, 0));
}

TEST_F(ParticleTest, ColourAndSizeOverLifetime) {
    auto* ps = burstSystem("Glow", 1, 1);
    ps->startColor = ColorRange(Color(1, 0.5f, 0, 1));
    ps->startSize = 2;
    ps->colorOverLifetime = {true, Color(1, 1, 1, 1), Color(1, 1, 1, 0)};
    ps->sizeOverLifetime = {true, 1, 0};
    ps->simulate(Time::fixedDeltaTime);
    Particle p = ps->particles()[0];
    // This is a copy, so the live particle is unchanged. With 0.25 of 1 s left, both fades have a
    // quarter remaining: alpha is 0.25 and the size is 2 * 0.25 = 0.5. The colour is multiplied by
    // the start colour, which keeps green at 0.5.
    p.remainingLifetime = 0.25f;
    EXPECT_NEAR(ps->currentColor(p).a, 0.25f, 1e-5f) << "three quarters through its life";
    EXPECT_NEAR(ps->currentColor(p).g, 0.5f, 1e-5f);
    EXPECT_NEAR(ps->currentSize(p), 0.5f, 1e-5f);
}

TEST_F(ParticleTest, TriggerCollidersReportEnteringParticles) {
    auto* wall = SceneObject::create("Wall");
    wall->transform().setPosition({0, 0, 3});
    auto* box = wall->addComponent<BoxCollider>();
    box->setIsTrigger(true);
    auto* ps = burstSystem("Stream", 5, 5, 1);
    ps->startSpeed = 5;
    ps->trigger.setCollider(0, box);
    std::vector<int> entered;
    // Called with the particle's index and the collider it entered. The lambda refers to locals of
    // this test, so it must not be called after the test ends.
    ps->trigger.onEnter = [&](int i, Collider* c) {
        EXPECT_EQ(c, box);
        entered.push_back(i);
    };
    // At 5 units per second the particles are at z 2 after 0.4 s, still short of the wall.
    w.stepSeconds(0.4f);
    EXPECT_TRUE(entered.empty());
    w.stepSeconds(0.2f);  // reaches z 2.5 (the box's near face) at 0.5 s
    EXPECT_EQ(entered.size(), 5u);
    w.stepSeconds(0.1f);
    // The particles were already inside or passing through, and staying in the box is not a new
    // entry.
    EXPECT_EQ(entered.size(), 5u) << "entering is reported once";
    SceneObject::destroy(wall);
    w.step();
    EXPECT_EQ(ps->trigger.getCollider(0), nullptr) << "a destroyed collider reads as empty";
    w.step();
    LogCapture log;
    // There is no slot with this number, so the call logs an error.
    ps->trigger.setCollider(40, box);
    EXPECT_TRUE(log.hasErrors());
}

TEST_F(ParticleTest, LoadsFromData) {
    // Ranges may be written as a pair, as an object with min and max, or as a single number, and
    // colours as lists or hex text. The test uses each form once or more.
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Hit", "components": [{"type": "ParticleSystem",
        "duration": 0.5, "looping": false, "startLifetime": [0.2, 0.4], "startSpeed": {"min": 1, "max": 3},
        "startColor": {"min": [1, 0, 0], "max": "#ffff00"}, "maxParticles": 40, "stopAction": "Destroy",
        "simulationSpace": "World", "gravityModifier": 0.2,
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": [10, 20]}]},
        "shape": {"shapeType": "Sphere", "radius": 0.3},
        "colorOverLifetime": {"enabled": true, "end": [1, 1, 1, 0]}, "blend": "AlphaBlended"}]}]})"));
    auto* ps = w.find("Hit")->getComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->startLifetime.min, 0.2f);
    EXPECT_EQ(ps->startSpeed.max, 3.f);
    EXPECT_EQ(ps->startColor.max, Color(1, 1, 0, 1));
    ASSERT_EQ(ps->emission.bursts.size(), 1u);
    EXPECT_EQ(ps->emission.bursts[0].maxCount, 20);
    EXPECT_EQ(ps->shape.shapeType, ParticleSystemShapeType::Sphere);
    EXPECT_TRUE(ps->isPlaying());
    w.step();
    EXPECT_GE(ps->particleCount(), 10);
    EXPECT_LE(ps->particleCount(), 20);
    // The burst comes at time 0 and no life is longer than 0.4 s, so after the duration of 0.5 s
    // the system is finished and its stop action removes the object.
    w.stepSeconds(1);
    EXPECT_EQ(w.find("Hit"), nullptr);

    // One fault per entry: a range with three values, a count whose minimum is above its maximum,
    // an unknown shape, and a colour range without its max.
    const char* bad[] = {
        R"({"type": "ParticleSystem", "startSpeed": [1, 2, 3]})",
        R"({"type": "ParticleSystem", "emission": {"bursts": [{"count": [5, 2]}]}})",
        R"({"type": "ParticleSystem", "shape": {"shapeType": "Donut"}})",
        R"({"type": "ParticleSystem", "startColor": {"min": [1, 0, 0]}})",
    };
    for (const char* comp : bad)
        EXPECT_NE(w.loadSceneError(std::string(R"({"objects": [{"name": "Bad", "components": [)") + comp + "]}]}"), "")
            << comp;
}

TEST_F(ParticleTest, SimulateRejectsBadTime) {
    auto* ps = burstSystem("Any", 3, 1);
    LogCapture log;
    ps->simulate(-1);
    // NaN needs a check of its own kind, since comparing it with 0 is false and a plain test for
    // negative values would let it through.
    ps->simulate(std::nanf(""));
    EXPECT_EQ(log.errors().size(), 2u);
}

// A rate too large for an int, or a step spanning millions of cycles, fills
// the system to its limit and returns; it neither overflows nor spins.
TEST_F(ParticleTest, HugeRatesAndTimesEndAtTheLimit) {
    struct Case {
        const char* what;
        float rate, duration, simulate;
        bool fixedStep;
    };
    // The first row asks for 1e12 * 0.1 = 1e11 particles, far more than a 32-bit int holds. The
    // last spans 1e6 / 0.0001 = 1e10 cycles, too many to walk one by one.
    const Case cases[] = {
        {"rate beyond int range", 1e12f, 1, 0.1f, false},
        {"long variable step", 10, 1, 1e9f, false},
        {"long fixed steps", 10, 1, 1e7f, true},
        {"short cycle, long step", 10, 0.0001f, 1e6f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* o = SceneObject::create(c.what);
        auto* ps = o->addComponent<ParticleSystem>();
        ps->stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
        ps->looping = true;
        ps->duration = c.duration;
        // Longer than the longest simulated time of 1e9 s, so no particle dies of age and the
        // count shows the limit alone.
        ps->startLifetime = 1e12f;
        ps->maxParticles = 50;
        ps->emission.rateOverTime = c.rate;
        ps->simulate(c.simulate, false, true, c.fixedStep);
        EXPECT_EQ(ps->particleCount(), 50);
        // Continues from the state after the huge step without a restart, to show that the system
        // still takes an ordinary step from there.
        ps->simulate(0.02f, false, false, c.fixedStep);
        EXPECT_EQ(ps->particleCount(), 50);
    }
}
