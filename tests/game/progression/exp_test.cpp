// Experience drops: the pick-up radius, the ball pool, the pause, the pick-up
// from a beaten enemy to the stored total, and the store's guards.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/data/settings_store.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/core/health_system.h"
#include "game/enemies/enemy_ai.h"
#include "game/player/player_movement.h"
#include "game/progression/attributes.h"
#include "game/progression/exp_add_particle_manager.h"
#include "game/progression/exp_ball.h"
#include "game/progression/exp_manager.h"
#include "game/progression/update_particle.h"
#include "support/test_world.h"

namespace {

using namespace game;

// Loads a small level, drops balls or beats an enemy in it, and steps the world while the pieces
// scatter, settle, fly to the fighter and raise the stored total. ExpBall::Init hands out balls
// from a shared pool whose size is checked against the drops made in the same test. A piece at
// rest is kinematic, and it turns dynamic again when the fighter comes within the pick-up radius.
// The store's own rules need no level, so they are checked by calling ExpManager::AddExp on a bare
// world.
class ExpDrops : public ::testing::Test {
protected:
    test::TestWorld w;
    eng::SceneObject* fighter = nullptr;

    // The realm and the time scale are static and outlive the test. Resetting them here also
    // covers a test that stops at a failed ASSERT while the game is paused.
    void TearDown() override {
        Attributes::Realm = 0;
        eng::Time::setTimeScale(1);
    }

    // Floor, sound, the level's burst template, the Brawler at (fighterX, 0, -1) and `extra`.
    void load(float fighterX, const std::string& extra = "") {
        // `extra` is spliced in behind the fighter with a comma put before it, so it has to be one
        // or more complete objects without a leading or trailing comma.
        const std::string json = R"({"objects": [
            {"name": "Floor", "layer": "Environment", "position": [0, -0.5, -2], "scale": [80, 1, 8],
             "components": [{"type": "BoxCollider"}]},
            {"name": "Sound", "template": "AudioPlayer"},
            {"name": "LevelInit", "components": [{"type": "LevelInit", "playMusic": false, "createUI": false,
              "createInputManager": false, "createAudioPlayer": false, "createGameCamera": false,
              "showMenuAtStart": "", "expAddForce": "Effects/ExpBurst"}]},
            {"name": "Fighter", "template": "Characters/Brawler", "position": [)" +
                                 std::to_string(fighterX) + ", 0, -1]}" + (extra.empty() ? "" : ", " + extra) +
                                 "]}";
        ASSERT_TRUE(w.loadSceneJson(json));
        fighter = w.find("/Fighter/Player");
        ASSERT_NE(fighter, nullptr);
        w.stepSeconds(0.3f);
    }
    // Distances to the fighter are taken from the middle of the capsule, which need not coincide
    // with the transform's position.
    eng::Vec3 fighterCentre() { return fighter->getComponent<eng::CapsuleCollider>()->bounds().center; }
    static eng::Rigidbody* body(ExpBall* b, size_t i) {
        return b->particleSystems[i]->getComponent<eng::Rigidbody>();
    }
    // Steps until every piece of `b` hovers (kinematic).
    bool settle(ExpBall* b) {
        // Gives false if some piece is still dynamic after 6 s. A ball without pieces would count
        // as settled at once, so callers check the number of pieces as well.
        return w.stepUntil(
            [&] {
                for (size_t i = 0; i < b->particleSystems.size(); ++i)
                    if (!body(b, i)->isKinematic()) return false;
                return true;
            },
            6.f);
    }
};

struct RadiusCase {
    const char* name;
    int realm;
    float radius;
};

class PickupRadius : public ExpDrops, public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(PickupRadius, PiecesHomeInJustInsideTheRadiusAndHoverJustOutside) {
    const RadiusCase c = GetParam();
    // The fighter starts 30 units from the drop, far beyond even the largest radius of 7, so no
    // piece is drawn in while the ball settles.
    load(30);
    Attributes::Realm = c.realm;
    EXPECT_FLOAT_EQ(Attributes::PickupRadius(), c.radius);
    ExpBall* b = ExpBall::Init({0, 0, -1}, 5);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(settle(b)) << "the pieces never came to rest";
    ASSERT_GE(b->particleSystems.size(), 2u);
    // The fighter's capsule centre put `d` from piece 0 (along x, on the side away from the ball).
    auto placeAt = [&](float d) {
        const eng::Vec3 p = b->particleSystems[0]->transform().position();
        const eng::Vec3 c0 = fighterCentre();
        const float dy = c0.y - p.y, dz = c0.z - p.z;
        // Solves d² = dx² + dy² + dz² for dx, since the height and depth offsets already use up
        // part of the distance. With d 2.15, dy 0.8 and dz 0, dx is sqrt(4.6225 - 0.64), about
        // 2.0. It needs d to be larger than the two offsets together, or the root is not a number.
        const float dx = std::sqrt(d * d - dy * dy - dz * dz);
        const eng::Vec3 f = fighter->transform().position();
        // Adding f.x - c0.x turns the wanted place of the capsule's centre into a place for the
        // transform. Height and depth stay as they were.
        fighter->transform().setPosition({p.x + dx + (f.x - c0.x), f.y, f.z});
        // The other pieces are kept out of the way.
        for (size_t i = 1; i < b->particleSystems.size(); ++i) b->particleSystems[i]->gameObject()->setActive(false);
    };
    placeAt(c.radius + 0.15f);
    w.stepSeconds(0.05f);
    EXPECT_TRUE(body(b, 0)->isKinematic()) << "a piece outside the radius keeps hovering";
    EXPECT_LT(glm::length(body(b, 0)->velocity()), 0.2f) << "no faster than its bobbing";
    placeAt(c.radius - 0.15f);
    // Stops at the first step in which the piece is dynamic, so the velocity read next belongs to
    // the start of its flight.
    EXPECT_TRUE(w.stepUntil([&] { return !body(b, 0)->isKinematic(); }, 0.1f)) << "a piece inside the radius flies";
    const eng::Vec3 v = body(b, 0)->velocity();
    const eng::Vec3 to = fighterCentre() - b->particleSystems[0]->transform().position();
    EXPECT_NEAR(glm::length(v), ExpBall::HomingSpeed, 0.3f);
    EXPECT_GT(glm::dot(glm::normalize(v), glm::normalize(to)), 0.95f) << "towards the fighter";
}

// The expected radii follow 2 + 0.5 per realm: realm 4 gives 2 + 2 = 4 and realm 10 gives 2 + 5 =
// 7.
INSTANTIATE_TEST_SUITE_P(Cases, PickupRadius,
                         ::testing::Values(RadiusCase{"Realm0", 0, 2.0f}, RadiusCase{"Realm1", 1, 2.5f},
                                           RadiusCase{"Realm4", 4, 4.0f}, RadiusCase{"Realm10", 10, 7.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExpDrops, ABallIsReusedOnlyOnceAllItsPiecesAreTaken) {
    load(30);
    ExpBall* a = ExpBall::Init({0, 0, -1}, 5);
    ASSERT_NE(a, nullptr);
    w.stepSeconds(0.1f);
    // All pieces but one taken: the ball is still in use, a second drop makes a new ball.
    for (size_t i = 1; i < a->particleSystems.size(); ++i) a->particleSystems[i]->gameObject()->setActive(false);
    w.stepSeconds(0.05f);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    ExpBall* b = ExpBall::Init({-4, 0, -1}, 10);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(ExpBall::expBallPool.size(), 2u);
    // The last piece taken: the ball switches off in the next physics step and the next drop takes it.
    a->particleSystems[0]->gameObject()->setActive(false);
    w.stepSeconds(0.03f);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    // The second ball still has its pieces out, so the first is the only free one. A new place and
    // multiplier show that reuse overwrites what the earlier drop left behind.
    ExpBall* c = ExpBall::Init({4, 0, -2}, 15);
    EXPECT_EQ(c, a);
    EXPECT_EQ(ExpBall::expBallPool.size(), 2u);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->multiplyExp, 15);
    EXPECT_EQ(a->transform().position(), eng::Vec3(4, 0, -2));
    // Its pieces are thrown out again from the new place.
    for (const auto& ps : a->particleSystems) {
        // No step runs between Init and these checks, so Init itself has to switch the pieces on,
        // restart them near the ball and make their bodies dynamic.
        EXPECT_TRUE(ps->gameObject()->activeSelf());
        EXPECT_TRUE(ps->isAlive());
        EXPECT_NEAR(ps->transform().position().x, 4.f, 0.5f);
        EXPECT_FALSE(ps->getComponent<eng::Rigidbody>()->isKinematic());
    }
}

TEST_F(ExpDrops, AtTimeScaleZeroBallsAndBurstsStandStillWhileUpdateParticleGoesOn) {
    load(30, R"({"name": "PanelFx", "position": [0, 2, -1], "components": [
        {"type": "ParticleSystem", "duration": 5, "looping": true, "emission": {"rateOverTime": 20},
         "startLifetime": [1, 1], "startSpeed": [1, 1]},
        {"type": "UpdateParticle"}]})");
    ExpBall* b = ExpBall::Init({0, 0, -1}, 5);
    ASSERT_NE(b, nullptr);
    ExpAddParticleManager* burst = ExpAddParticleManager::Init(fighter, fighterCentre());
    ASSERT_NE(burst, nullptr);
    w.stepSeconds(0.1f);  // pieces in flight, burst growing
    eng::ParticleSystem* panel = w.find("PanelFx")->getComponent<eng::ParticleSystem>();
    eng::Time::setTimeScale(0);
    // One step at scale 0 comes before the snapshot, so that nothing still finishing from the
    // running game is counted as movement.
    w.step();
    std::vector<eng::Vec3> at;
    for (const auto& ps : b->particleSystems) at.push_back(ps->transform().position());
    const eng::Vec3 scale = burst->transform().localScale();
    const float panelTime = panel->time();
    const float pieceTime = b->particleSystems[0]->time();
    w.stepSeconds(1.0f);
    for (size_t i = 0; i < at.size(); ++i) EXPECT_EQ(b->particleSystems[i]->transform().position(), at[i]) << i;
    EXPECT_EQ(b->particleSystems[0]->time(), pieceTime);
    EXPECT_EQ(burst->transform().localScale(), scale);
    EXPECT_TRUE(burst->gameObject()->activeSelf()) << "the 0.4 s burst is not over while the game stands";
    // The panel has run for well under its 5 s duration by now, so its loop cannot restart in the
    // middle of the measurement.
    EXPECT_NEAR(panel->time(), panelTime + 1.0f, 0.05f) << "UpdateParticle runs on unscaled time";
    // Back at time scale 1 everything moves on, and the burst ends.
    eng::Time::setTimeScale(1);
    // The burst had used about 0.1 s of its 0.4 s before the pause, so 0.6 s more is enough to end
    // it.
    w.stepSeconds(0.6f);
    EXPECT_FALSE(burst->gameObject()->activeSelf());
    EXPECT_NE(b->particleSystems[0]->time(), pieceTime);
}

TEST_F(ExpDrops, ABeatenEnemysExperienceFliesToTheFighterAndIsStored) {
    load(0, R"({"name": "E", "template": "Enemies/Thug", "position": [-1.2, 0, -1],
                "overrides": {":EnemyAI": {"randomizeValues": false, "sightDistance": 0}}})");
    eng::SettingsStore::setInt(ExpManager::ExpKey, 40);
    EnemyAI* e = w.find("E")->getComponent<EnemyAI>();
    ASSERT_EQ(e->getComponent<HealthSystem>()->HpNumber, 1);
    DamageObject d(1000, fighter);
    e->Hit(d);
    ASSERT_TRUE(e->isDead);
    // Together with the 0.2 s step below this brackets the delay: no ball at 1.9 s, one ball at
    // 2.1 s.
    w.stepSeconds(1.9f);
    EXPECT_TRUE(ExpBall::expBallPool.empty()) << "nothing drops before 2 s";
    EXPECT_EQ(ExpManager::StoredExp(), 40);
    w.stepSeconds(0.2f);
    ASSERT_EQ(ExpBall::expBallPool.size(), 1u);
    ExpBall* b = ExpBall::expBallPool[0].get();
    EXPECT_EQ(b->multiplyExp, 5);
    const int pieces = static_cast<int>(b->particleSystems.size());
    ASSERT_GT(pieces, 0);
    // Within 2.0 of the fighter: every piece flies in and is collected.
    ASSERT_TRUE(w.stepUntil([&] { return !b->gameObject()->activeSelf(); }, 5.f)) << "pieces were left uncollected";
    // Each piece adds the ball's multiplier of 5 to the 40 stored before. The plain sum holds only
    // below level 0's requirement of 100, so up to 11 pieces, because reaching 100 would take the
    // requirement off the total.
    EXPECT_EQ(ExpManager::StoredExp(), 40 + 5 * pieces);
    EXPECT_FALSE(ExpAddParticleManager::expPool.empty()) << "a pick-up shows the burst on the fighter";
    EXPECT_EQ(ExpAddParticleManager::expPool[0]->transform().parent(), &fighter->transform());
    for (const std::string& line : w.errors())
        EXPECT_EQ(line.find("PlayerMovement"), std::string::npos) << line;  // (the strip has no camera to shake)
}

struct AddCase {
    const char* name;
    int stored, add, expected;
    bool logged;
};

class AddExp : public ::testing::TestWithParam<AddCase> {
protected:
    test::TestWorld w;
};

TEST_P(AddExp, AddsSaturatesAndRefusesNegativeAmounts) {
    const AddCase c = GetParam();
    eng::SettingsStore::setInt(ExpManager::ExpKey, c.stored);
    w.log().clear();
    ExpManager::AddExp(c.add);
    // The fallback of -1 keeps a missing key from passing as a stored zero.
    EXPECT_EQ(eng::SettingsStore::getInt(ExpManager::ExpKey, -1), c.expected);
    EXPECT_EQ(w.log().contains("negative amount"), c.logged);
    // A refused negative amount is logged, but not as an error. Only the row that starts from a
    // negative total may produce one error line.
    EXPECT_LE(w.errors().size(), c.stored < 0 ? 1u : 0u) << "only a damaged store is an error";
}

// The requirement comes off before the result is limited to an int. INT_MAX - 5 + 50 - 100 gives
// INT_MAX - 55, although the sum in between does not fit an int, while twice INT_MAX less 100 is
// still too large and stays at INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddExp,
    ::testing::Values(AddCase{"FromZero", 0, 15, 15, false}, AddCase{"Zero", 7, 0, 7, false},
                      // At level 0 the requirement is 100: what is left over is kept for level 1.
                      AddCase{"UpToTheRequirement", 95, 5, 0, false},
                      AddCase{"NearTheLargestIntKeepsTheRemainder", INT_MAX - 5, 50, INT_MAX - 55, false},
                      AddCase{"PastTheLargestIntSaturates", INT_MAX, INT_MAX, INT_MAX, false},
                      AddCase{"NegativeIsRefused", 100, -5, 100, true},
                      AddCase{"MostNegativeIsRefused", 100, INT_MIN, 100, true},
                      AddCase{"ACorruptNegativeTotalCountsAsZero", -30, 10, 10, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
