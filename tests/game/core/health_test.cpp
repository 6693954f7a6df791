/*
 * Checks how a unit's health is set up, changed and announced, and the easing curves of
 * MathUtilities. The fixture subscribes to the static onHealthChange before a unit exists, so the
 * event raised during set-up is recorded too; unit() then loads a scene with one object and
 * returns its HealthSystem. The tests change health and compare CurrentHp, the Death count and the
 * recorded events. An event's percentage is CurrentHp divided by the MaxHp of one bar, so a full
 * unit with two bars reads 2, not 1.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/data/settings_store.h"
#include "game/common/probes.h"
#include "game/core/health_system.h"
#include "game/core/math_utilities.h"
#include "game/progression/attributes.h"
#include "support/test_world.h"

using game::HealthSystem;
using gametest::DeathProbe;

namespace {

// The tests compare go by address and do not read through it.
struct Event {
    float percentage;
    eng::SceneObject* go;
};

class HealthTest : public ::testing::Test {
protected:
    test::TestWorld w;
    std::vector<Event> events;

    void SetUp() override {
        HealthSystem::onHealthChange += [this](float p, eng::SceneObject* go) { events.push_back({p, go}); };
    }

    // A unit built from data, so its fields are set before its set-up runs.
    HealthSystem* unit(const std::string& name, const std::string& fields, const std::string& tag = "Untagged") {
        // DeathProbe shares the object with HealthSystem, so a Death sent to that object is
        // counted. The fields text is pasted in as raw JSON: names need their own quotes, and the
        // comma is added here.
        std::string json = R"({"objects": [{"name": ")" + name + R"(", "tag": ")" + tag +
                           R"(", "components": [{"type": "DeathProbe"}, {"type": "HealthSystem")" +
                           (fields.empty() ? "" : ", " + fields) + "}]}]}";
        EXPECT_TRUE(w.loadSceneJson(json));
        auto* o = w.find(name);
        return o ? o->getComponent<HealthSystem>() : nullptr;
    }
    int deaths(HealthSystem* h) { return h->gameObject()->getComponent<DeathProbe>()->deaths; }
};

// MaxHp belongs to one bar, so CurrentHp shows that the count was clamped before the total was
// filled: 100 bars become 6, giving 6 × 10 = 60.
TEST_F(HealthTest, BarCountIsClampedToOneToSixAtSetUp) {
    struct Case {
        int given, expected;
    } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {3, 3}, {6, 6}, {7, 6}, {100, 6}};
    for (auto c : cases) {
        auto* h = unit("Crate", "\"MaxHp\": 10, \"HpNumber\": " + std::to_string(c.given));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->HpNumber, c.expected) << c.given;
        EXPECT_EQ(h->CurrentHp, c.expected * 10) << c.given;
    }
}

// InitData has to follow setInt and precede the unit, because set-up reads the Life level from
// Attributes. A level adds 2 to MaxHp: 20 + 3 × 2 = 26 a bar, 52 over two bars. The CurrentHp of 5
// in the data is overwritten.
TEST_F(HealthTest, PlayerGetsTheLifeBonusAndTheFirstEventCountsBars) {
    eng::SettingsStore::setInt("att_Life", 3);
    game::Attributes::InitData();
    auto* h = unit("Hero", "\"MaxHp\": 20, \"HpNumber\": 2, \"CurrentHp\": 5", "Player");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->MaxHp, 26);
    EXPECT_EQ(h->CurrentHp, 52);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FLOAT_EQ(events[0].percentage, 2.0f);
    EXPECT_EQ(events[0].go, h->gameObject());
}

// With the same stored level, a Player would start at 26.
TEST_F(HealthTest, OnlyThePlayerTagGetsTheLifeBonus) {
    eng::SettingsStore::setInt("att_Life", 3);
    game::Attributes::InitData();
    auto* h = unit("Thug", "\"MaxHp\": 20", "Enemy");
    EXPECT_EQ(h->MaxHp, 20);
    EXPECT_EQ(h->CurrentHp, 20);
}

// A hit that ends at zero sends Death even if the unit was already dead, so receivers must
// tolerate repeats. Here 10 - 4 = 6 reads 0.6, and the hits of 50 and 1 both end at 0.
TEST_F(HealthTest, DamagePastZeroLeavesZeroAndEveryFurtherHitSendsDeathAgain) {
    auto* h = unit("Thug", "\"MaxHp\": 10");
    events.clear();
    h->SubstractHealth(4);
    EXPECT_EQ(h->CurrentHp, 6);
    EXPECT_EQ(deaths(h), 0);
    h->SubstractHealth(50);
    EXPECT_EQ(h->CurrentHp, 0);
    EXPECT_TRUE(h->isDead());
    EXPECT_EQ(deaths(h), 1);
    h->SubstractHealth(1);
    EXPECT_EQ(h->CurrentHp, 0);
    EXPECT_EQ(deaths(h), 2);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_FLOAT_EQ(events[0].percentage, 0.6f);
    EXPECT_FLOAT_EQ(events[1].percentage, 0.0f);
    EXPECT_FLOAT_EQ(events[2].percentage, 0.0f);
}

TEST_F(HealthTest, DeathIsSentBeforeTheEventIsRaised) {
    auto* h = unit("Thug", "\"MaxHp\": 10");
    // Starting at -1 tells an event that never came from one raised before Death, which would
    // store 0.
    int deathsSeenByEvent = -1;
    HealthSystem::onHealthChange += [&](float, eng::SceneObject*) { deathsSeenByEvent = deaths(h); };
    h->SubstractHealth(10);
    EXPECT_EQ(deathsSeenByEvent, 1);
}

TEST_F(HealthTest, InvulnerableKeepsHealthButStillRaisesTheEvent) {
    auto* h = unit("Statue", "\"MaxHp\": 10, \"invulnerable\": true");
    events.clear();
    h->SubstractHealth(100);
    EXPECT_EQ(h->CurrentHp, 10);
    EXPECT_EQ(deaths(h), 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FLOAT_EQ(events[0].percentage, 1.0f);
}

// Draining through a negative AddHealth does not kill as SubstractHealth does: 20 - 15 = 5, adding
// 100 stops at 20, and adding -25 stops at 0 with no Death.
TEST_F(HealthTest, AddHealthClampsAndNeverSendsDeath) {
    auto* h = unit("Thug", "\"MaxHp\": 10, \"HpNumber\": 2");
    h->SubstractHealth(15);
    h->AddHealth(100);
    EXPECT_EQ(h->CurrentHp, 20);
    h->AddHealth(-25);
    EXPECT_EQ(h->CurrentHp, 0);
    EXPECT_EQ(deaths(h), 0);
    EXPECT_FLOAT_EQ(events.back().percentage, 0.0f);
}

// 10 plus the largest int overflows, and the smallest int has no positive counterpart to negate
// to. Subtracting that smallest value counts as healing, so health stays at its full 10.
TEST_F(HealthTest, ExtremeDamageDoesNotOverflow) {
    auto* h = unit("Thug", "\"MaxHp\": 10");
    h->AddHealth(std::numeric_limits<int>::max());
    EXPECT_EQ(h->CurrentHp, 10);
    h->SubstractHealth(std::numeric_limits<int>::min());
    EXPECT_EQ(h->CurrentHp, 10);
    h->SubstractHealth(std::numeric_limits<int>::max());
    EXPECT_EQ(h->CurrentHp, 0);
    EXPECT_EQ(deaths(h), 1);
}

// The percentage divides by MaxHp, so a zero there must give 0 and not NaN or infinity.
TEST_F(HealthTest, BrokenMaxHpIsReportedAndReadsEmpty) {
    auto* h = unit("Ghost", "\"MaxHp\": 0");
    EXPECT_EQ(w.errors().size(), 1u);
    EXPECT_EQ(h->CurrentHp, 0);
    EXPECT_FLOAT_EQ(events.back().percentage, 0.0f);
    h->SubstractHealth(5);
    EXPECT_EQ(h->CurrentHp, 0);
}

TEST_F(HealthTest, HealthTooLargeForItsBarsIsCutToFitAndReported) {
    // Full health is HpNumber × (MaxHp + the player's Life bonus); data that
    // would overflow it must not leave the unit dead (or wrapped) at start.
    struct Case {
        // The cut value is the largest int divided by the bars, rounded down: 2147483647 / 3 =
        // 715827882, / 2 = 1073741823, / 6 = 357913941. In the third row the bonus, 2 ×
        // 2000000000, is already too large before the bars multiply it.
        const char* tag;
        int maxHp, bars, life;
        int expectedMaxHp;
        int expectedErrors;
    } cases[] = {
        {"Enemy", 1000000000, 3, 0, 715827882, 1},
        {"Player", 20, 2, 1000000000, 1073741823, 1},
        {"Player", 20, 6, 2000000000, 357913941, 1},
        {"Player", 1000000, 6, 3, 1000006, 0},  // large but fitting: untouched
    };
    for (auto c : cases) {
        // Set on the mirror itself: the store clamps what it hands out, the health guard must hold for any level.
        game::Attributes::Life = c.life;
        // Errors add up across the rows, so each row is judged by the difference.
        size_t errorsBefore = w.errors().size();
        auto* h = unit("Big", "\"MaxHp\": " + std::to_string(c.maxHp) + ", \"HpNumber\": " + std::to_string(c.bars),
                       c.tag);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->MaxHp, c.expectedMaxHp) << c.tag << " " << c.maxHp;
        EXPECT_EQ(h->CurrentHp, c.bars * c.expectedMaxHp) << c.tag << " " << c.maxHp;
        EXPECT_FALSE(h->isDead());
        EXPECT_NEAR(events.back().percentage, static_cast<float>(c.bars), 1e-3f);
        EXPECT_EQ(w.errors().size() - errorsBefore, static_cast<size_t>(c.expectedErrors)) << c.tag << " " << c.maxHp;
        h->SubstractHealth(1);
        EXPECT_EQ(h->CurrentHp, c.bars * c.expectedMaxHp - 1);
    }
}

// 20 + 2 × -50 = -80 leaves no health to fill. The message must name both the field and the
// object, so the faulty data can be found.
TEST_F(HealthTest, ANegativeStoredLifeLevelThatEmptiesThePlayerIsReported) {
    game::Attributes::Life = -50;  // past the store's clamp: the health guard holds on its own
    auto* h = unit("Hero", "\"MaxHp\": 20", "Player");
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(w.errors().size(), 1u);
    EXPECT_NE(w.errors()[0].find("MaxHp"), std::string::npos) << w.errors()[0];
    EXPECT_NE(w.errors()[0].find("\"Hero\""), std::string::npos) << w.errors()[0];
}

// playerHpToMax is static: it is empty until a Player is set up, and stays callable after that
// Player's scene is gone. While the Player lives, a refill raises one event, like other health
// changes.
TEST_F(HealthTest, PlayerRefillFollowsTheNewestPlayerAndOutlivesIt) {
    EXPECT_FALSE(HealthSystem::playerHpToMax);
    auto* h = unit("Hero", "\"MaxHp\": 10", "Player");
    ASSERT_TRUE(HealthSystem::playerHpToMax);
    h->SubstractHealth(7);
    events.clear();
    HealthSystem::playerHpToMax();
    EXPECT_EQ(h->CurrentHp, 10);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].go, h->gameObject());

    // A new level replaces the scene: the old fighter is gone, the refill must not touch it.
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Empty"}]})"));
    events.clear();
    HealthSystem::playerHpToMax();
    EXPECT_TRUE(events.empty());
}

TEST_F(HealthTest, EveryUnitIsHeardAndSubscribersFilterByObject) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
        {"name": "A", "components": [{"type": "HealthSystem", "MaxHp": 10}]},
        {"name": "B", "components": [{"type": "HealthSystem", "MaxHp": 4}]}]})"));
    auto* b = w.find("B")->getComponent<HealthSystem>();
    events.clear();
    // 3 of 4 left reads 0.75. Unit A shares the event but must add no entry of its own.
    b->SubstractHealth(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].go, b->gameObject());
    EXPECT_FLOAT_EQ(events[0].percentage, 0.75f);
}

TEST(MathUtilities, EasingsClampTheirFactor) {
    using game::MathUtilities;
    // The expected values follow from the factor f that blends start into end: Sinerp uses
    // sin(value × pi/2), Coserp 1 - cos(value × pi/2), CoSinLerp value² × (3 - 2 × value). For
    // Coserp at 0.5, f = 0.292893, so 10 + 10 × f = 12.92893; for CoSinLerp at 0.25, f = 0.0625 ×
    // 2.5 = 0.15625.
    struct Case {
        float (*fn)(float, float, float);
        const char* name;
        float start, end, value, expected;
    } cases[] = {
        {MathUtilities::Sinerp, "Sinerp", 0, 1, 1, 1},
        {MathUtilities::Sinerp, "Sinerp", 0, 10, 0.5f, 7.0710678f},
        {MathUtilities::Sinerp, "Sinerp", 2, 4, 3, 2},  // sin(1.5 pi) = -1, clamped to 0
        {MathUtilities::Coserp, "Coserp", 0, 1, 0, 0},
        {MathUtilities::Coserp, "Coserp", 0, 1, 1, 1},
        {MathUtilities::Coserp, "Coserp", 10, 20, 0.5f, 12.928932f},
        {MathUtilities::CoSinLerp, "CoSinLerp", 0, 1, 0.5f, 0.5f},
        {MathUtilities::CoSinLerp, "CoSinLerp", 0, 1, 0.25f, 0.15625f},
        // Clamped after the polynomial: 2 gives -4 (so 0), -1 gives 5 (so 1).
        {MathUtilities::CoSinLerp, "CoSinLerp", 0, 1, 2, 0},
        {MathUtilities::CoSinLerp, "CoSinLerp", 0, 1, -1, 1},
    };
    for (auto& c : cases)
        EXPECT_NEAR(c.fn(c.start, c.end, c.value), c.expected, 1e-5f) << c.name << "(" << c.start << ", " << c.end
                                                                       << ", " << c.value << ")";
}

}  // namespace
