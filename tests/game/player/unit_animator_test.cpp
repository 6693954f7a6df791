// The unit animator: relaying animation events to the unit's logic, the push,
// the death flicker, effects, projectiles, and the state behaviour that
// announces the end of an action.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/camera.h"
#include "game/fx/cam_shake.h"
#include "game/player/state_machine_functions.h"
#include "player_fixture.h"

using namespace game;

namespace playertest {
namespace {

// Records the body's velocity at the start of each physics step (what the
// step before left) and then sets a marker velocity: a push that runs in a
// step overwrites the marker.
class VelocityProbe : public eng::Component {
    COMPONENT(VelocityProbe)
public:
    std::vector<eng::Vec3> seen;
    void FixedUpdate() override {
        auto* rb = getComponent<eng::Rigidbody>();
        seen.push_back(rb->velocity());
        rb->setVelocity(Marker);
    }
    static constexpr eng::Vec3 Marker{0, 0, 7};
};
void VelocityProbe::describe(eng::ClassInfo<VelocityProbe>&) {}
REGISTER_COMPONENT(VelocityProbe)

// A unit built in code: root (optionally tagged), its body, and a graphics
// child with the unit animator.
struct Unit {
    eng::SceneObject* root;
    eng::SceneObject* graphics;
    UnitAnimator* ua;
};

Unit makeUnit(const std::string& tag, bool withCombat, bool withBody = false) {
    Unit u;
    u.root = eng::SceneObject::create("Unit");
    u.root->setTag(tag);
    if (withBody) {
        auto* rb = u.root->addComponent<eng::Rigidbody>();
        rb->setUseGravity(false);
        u.root->addComponent<eng::SphereCollider>();
    }
    if (withCombat) u.root->addComponent<PlayerCombat>();
    u.graphics = eng::SceneObject::create("Graphics", u.root);
    u.ua = u.graphics->addComponent<UnitAnimator>();
    return u;
}

class UnitAnimatorTest : public Arena {};

TEST_F(UnitAnimatorTest, CheckForHitOfAPlayerGoesToItsCombat) {
    load("", "", target("Dummy", -0.9f));
    EXPECT_TRUE(ua->isplayer);
    press(INPUTACTION::PUNCH);
    ua->Check4Hit();
    EXPECT_EQ(probe("Dummy")->hits, 1);
}

struct RelayCase {
    const char* name;
    const char* tag;
    bool combat;
    const char* line;
    friend void PrintTo(const RelayCase& c, std::ostream* os) { *os << c.name; }
};

class Relay : public UnitAnimatorTest, public ::testing::WithParamInterface<RelayCase> {};

// The kind of unit is decided by the root's tag alone: an untagged fighter is
// taken for an enemy.
TEST_P(Relay, WithoutTheReceiverTheHitFrameOnlyLogs) {
    Unit u = makeUnit(GetParam().tag, GetParam().combat);
    w.step();
    w.log().clear();
    u.ua->Check4Hit();
    ASSERT_EQ(w.log().lines().size(), 1u);
    EXPECT_EQ(w.log().lines()[0].text, GetParam().line);
    EXPECT_EQ(w.log().lines()[0].level, eng::LogLevel::Plain);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Relay,
    ::testing::Values(RelayCase{"PlayerWithoutTag", "Untagged", true, "no enemy AI component found on gameObject 'Unit'."},
                      RelayCase{"EnemyWithoutAI", "Enemy", false, "no enemy AI component found on gameObject 'Unit'."},
                      RelayCase{"PlayerWithoutCombat", "Player", false,
                                "no player combat component found on gameObject 'Unit'."}),
    CaseName());

TEST_F(UnitAnimatorTest, AGraphicsObjectWithoutAParentReportsAndDoesNothing) {
    eng::SceneObject* loose = eng::SceneObject::create("Loose");
    auto* u = loose->addComponent<UnitAnimator>();
    u->Check4Hit();
    u->Ready();
    EXPECT_EQ(w.errors().size(), 2u);
}

// A shake event with the game camera away: with another camera showing the
// scene in its place (the level-up view) nothing shakes and nothing is
// wrong; with no camera at all the scene is broken, said once.
struct ShakeCase {
    const char* name;
    bool mainCamera, otherCamera;
    size_t errors;
    friend void PrintTo(const ShakeCase& c, std::ostream* os) { *os << c.name; }
};
class ShakeWithoutTheGameCamera : public UnitAnimatorTest, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(ShakeWithoutTheGameCamera, IsAnErrorOnlyWithNoCameraAtAll) {
    const ShakeCase& c = GetParam();
    eng::SceneObject* main = eng::SceneObject::create("Main Camera");
    main->setTag("MainCamera");
    main->addComponent<eng::Camera>();
    main->addComponent<CamShake>();
    if (!c.mainCamera) main->setActive(false);
    if (c.otherCamera) eng::SceneObject::create("Camera")->addComponent<eng::Camera>();
    Unit u = makeUnit("Enemy", false);
    w.step();
    u.ua->CamShake(0.5f);
    u.ua->CamShake(0.5f);
    EXPECT_EQ(w.errors().size(), c.errors);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShakeWithoutTheGameCamera,
                         ::testing::Values(ShakeCase{"TheGameCamera", true, false, 0},
                                           ShakeCase{"AnotherCameraInItsPlace", false, true, 0},
                                           ShakeCase{"NoCameraAtAll", false, false, 1}),
                         CaseName());

// ---- the push --------------------------------------------------------------------------------

struct PushCase {
    const char* name;
    DIRECTION facing;
    float force;
    float firstX;
    friend void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }
};

class Push : public UnitAnimatorTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(Push, SetsTheVelocitySevenTimesAtTheFixedStep) {
    Unit u = makeUnit("Enemy", false, true);
    auto* probeV = u.root->addComponent<VelocityProbe>();
    w.step(3);  // past the first physics step, so every record follows a marker
    u.ua->currentDirection = GetParam().facing;
    probeV->seen.clear();
    u.ua->AddForce(GetParam().force);
    w.stepSeconds(1.0f);
    std::vector<eng::Vec3> pushed;
    for (const auto& v : probeV->seen)
        if (v != VelocityProbe::Marker) pushed.push_back(v);
    ASSERT_EQ(pushed.size(), 7u);
    for (const auto& v : pushed) {
        EXPECT_FLOAT_EQ(v.y, 0);
        EXPECT_FLOAT_EQ(v.z, 0);
    }
    EXPECT_NEAR(pushed.front().x, GetParam().firstX, 1e-4f);
    // Eased toward the vertical speed (0 here): each set is smaller.
    for (size_t i = 1; i < pushed.size(); ++i) EXPECT_LE(std::abs(pushed[i].x), std::abs(pushed[i - 1].x) + 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Push,
                         ::testing::Values(PushCase{"RightForward", DIRECTION::Right, 2, -2},
                                           PushCase{"LeftForward", DIRECTION::Left, 2, 2},
                                           PushCase{"RightBack", DIRECTION::Right, -1.5f, 1.5f},
                                           PushCase{"Zero", DIRECTION::Right, 0, 0}),
                         CaseName());

TEST_F(Push, StoppingTheUnitAnimatorsRoutinesCancelsIt) {
    Unit u = makeUnit("Enemy", false, true);
    auto* probeV = u.root->addComponent<VelocityProbe>();
    w.step();
    u.ua->AddForce(3);
    w.step(3);
    u.ua->stopAllRoutines();
    w.step(2);  // the first record shows the step before the stop
    probeV->seen.clear();
    w.stepSeconds(0.5f);
    for (const auto& v : probeV->seen) EXPECT_EQ(v, VelocityProbe::Marker);
}

// ---- the death flicker --------------------------------------------------------------------------

TEST_F(UnitAnimatorTest, AFlickerOnAUnitWithoutRenderersDestroysItRightAfterTheDelay) {
    Unit u = makeUnit("Enemy", false);
    auto* host = u.root->addComponent<RoutineHost>();
    eng::Ref<eng::SceneObject> root(u.root);
    host->startRoutine(u.ua->FlickerCoroutine(0.5f));
    w.stepSeconds(0.45f);
    EXPECT_TRUE(root);
    w.stepSeconds(0.1f);
    EXPECT_FALSE(root);
}

TEST_F(UnitAnimatorTest, AFlickerBlinksFasterForTwoSecondsThenDestroysTheUnit) {
    Unit u = makeUnit("Enemy", false);
    eng::SceneObject* part = eng::SceneObject::create("Body", u.graphics);
    auto* mesh = part->addComponent<eng::MeshRenderer>();
    auto* host = u.root->addComponent<RoutineHost>();
    eng::Ref<eng::SceneObject> root(u.root);
    host->startRoutine(u.ua->FlickerCoroutine(0.5f));
    w.stepSeconds(0.5f);
    // Count the changes of visibility in each second of blinking.
    int changes[2] = {0, 0};
    bool shown = mesh->enabled();
    for (int i = 0; i < 119; ++i) {
        w.step();
        ASSERT_TRUE(root) << "destroyed early at frame " << i;
        if (mesh->enabled() != shown) ++changes[i / 60], shown = mesh->enabled();
    }
    EXPECT_GT(changes[0], 4);
    EXPECT_GT(changes[1], changes[0]) << "the blinking speeds up";
    w.step(3);
    EXPECT_FALSE(root);
}

// ---- effects and projectiles ------------------------------------------------------------------

struct EffectCase {
    const char* name;
    void (*show)(UnitAnimator&);
    const char* object;
    float height;
    friend void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }
};

class Effect : public UnitAnimatorTest, public ::testing::WithParamInterface<EffectCase> {};

// Shown, an effect stands above the unit; once its particles have ended it
// is gone from view (at rest, kept for the next time), and shown again it is
// that same one, above the unit where it is then, playing from the start:
// however often it is shown, one effect is made.
TEST_P(Effect, AppearsAboveTheUnitAndRemovesItself) {
    load();
    auto effects = [&] {
        std::vector<eng::SceneObject*> out;
        for (auto* r : w.rt().roots())
            if (r->name() == GetParam().object && !r->markedForDestroy()) out.push_back(r);
        return out;
    };
    eng::Ref<eng::SceneObject> first;
    for (int shown = 0; shown < 3; ++shown) {
        GetParam().show(*ua);
        auto found = effects();
        ASSERT_EQ(found.size(), 1u) << "showing " << shown + 1;
        eng::SceneObject* fx = found[0];
        EXPECT_TRUE(fx->activeInHierarchy());
        eng::Vec3 expected = ua->transform().position() + eng::Vec3(0, GetParam().height, 0);
        EXPECT_NEAR(glm::distance(fx->transform().position(), expected), 0, 1e-4f);
        EXPECT_EQ(fx->parent(), nullptr);
        auto* ps = fx->getComponent<eng::ParticleSystem>();
        ASSERT_NE(ps, nullptr);
        EXPECT_TRUE(ps->isPlaying());
        if (shown == 0) first = fx;
        EXPECT_EQ(first.get(), fx) << "a new effect was made for showing " << shown + 1;
        eng::Ref<eng::SceneObject> ref(fx);
        w.stepSeconds(3.0f);
        EXPECT_FALSE(ref && ref->activeInHierarchy()) << "the effect outlived its particles";
        ua->transform().setPosition(ua->transform().position() + eng::Vec3(0.5f, 0, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Effect,
                         ::testing::Values(
                             EffectCase{"Hit", [](UnitAnimator& u) { u.ShowHitEffect(); }, "HitEffect", 1.6f},
                             EffectCase{"Defend", [](UnitAnimator& u) { u.ShowDefendEffect(); }, "DefendEffect", 1.3f},
                             EffectCase{"Land", [](UnitAnimator& u) { u.ShowDustEffectLand(); }, "DustLand", 0.13f},
                             EffectCase{"Jump", [](UnitAnimator& u) { u.ShowDustEffectJump(); }, "DustJump", 0.13f}),
                         CaseName());

TEST_F(UnitAnimatorTest, AProjectileStartsAtTheFightersWeaponBone) {
    load();
    ua->SpawnProjectile("Projectiles/Shuriken");
    eng::SceneObject* p = w.find("Shuriken");
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(glm::distance(p->transform().position(), combat->weaponBone->transform().position()), 0, 1e-4f);
}

TEST_F(UnitAnimatorTest, AnEnemysProjectileIsCreatedButNotPlaced) {
    Unit u = makeUnit("Enemy", false);
    u.root->transform().setPosition({5, 0, 0});
    w.step();
    u.ua->SpawnProjectile("Projectiles/Shuriken");
    eng::SceneObject* p = w.find("Shuriken");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->transform().position(), eng::Vec3(0));
}

TEST_F(UnitAnimatorTest, AnUnknownProjectileIsReportedAndNothingSpawns) {
    load();
    size_t before = w.rt().objectCount();
    ua->SpawnProjectile("Projectiles/NoSuchThing");
    EXPECT_EQ(w.rt().objectCount(), before);
    ASSERT_EQ(w.errors().size(), 1u);
    EXPECT_NE(w.errors()[0].find("NoSuchThing"), std::string::npos);
}

// ---- end of an action from the state machine ----------------------------------------------------

class NotifyOnExit : public UnitAnimatorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NotifyOnExit, LeavingTheStateSendsReadyOnlyWhenAsked) {
    std::string err;
    auto ctl = eng::AnimatorController::fromJsonText(
        std::string(R"({"parameters": [{"name": "Go", "type": "Trigger"}],
           "states": [{"name": "Block", "behaviours": [{"type": "StateMachineFunctions", "NotifyAnimatorOnFinish": )") +
            (GetParam() ? "true" : "false") + R"(}],
                       "transitions": [{"to": "Idle", "conditions": [{"param": "Go"}]}]},
                      {"name": "Idle"}]})",
        "Inline", err);
    ASSERT_NE(ctl, nullptr) << err;
    eng::SceneObject* o = eng::SceneObject::create("Graphics");
    auto* anim = o->addComponent<eng::Animator>();
    anim->setController(ctl);
    auto* ready = o->addComponent<ReadyProbe>();
    w.step(3);
    EXPECT_EQ(ready->readies, 0);
    anim->setTrigger("Go");
    w.step(2);
    EXPECT_EQ(ready->readies, GetParam() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Flags, NotifyOnExit, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Notify" : "Silent"); });

}  // namespace
}  // namespace playertest
