// The heads-up display: the fighter's bar, the enemies' shared bar with its
// tiers, colours and pending hide, the FPS reading and the health video.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/game_settings.h"
#include "game/core/health_system.h"
#include "game/options/game_options.h"
#include "game/publisher/ad_manager.h"
#include "game/ui/hud_fps_counter.h"
#include "game/ui/hud_health_bar.h"
#include "support/test_world.h"

namespace {

using namespace game;

// Five distinct colours, none of them white, so an expected White can only come from the bar's own
// fallback and a wrong slot shows up as the wrong colour.
const eng::Color C0{1, 0, 0, 1}, C1{0, 1, 0, 1}, C2{0, 0, 1, 1}, C3{1, 1, 0, 1}, C4{0, 1, 1, 1};
const eng::Color White = eng::Color::white();

// A bar as the HUD lays it out, built in code: main bar and top bar with two
// fills each, the counter and the name.
class Bars : public ::testing::Test {
protected:
    test::TestWorld w;
    HealthBar* bar = nullptr;
    eng::SceneObject* enemy = nullptr;
    eng::SceneObject* fighter = nullptr;

    // Builds the bar inactive and activates it last, so it wakes with its flags, colours and
    // references already set. The fighter's bar depends on this: its test reads the health value
    // straight after this call, with no frame stepped. With withTop false, the SuperHp fields are
    // left unset.
    HealthBar* make(bool isPlayer, std::vector<eng::Color> colors, bool withTop = true) {
        eng::SceneObject* o = eng::SceneObject::create(isPlayer ? "PlayerBar" : "EnemyBar");
        o->setActive(false);
        auto* b = o->addComponent<HealthBar>();
        b->isPlayer = isPlayer;
        b->colors = std::move(colors);
        // Puts the image and its animation on one object and returns both: the bar colours the
        // image, while the tests read the fill level from the animation.
        auto fill = [&](const char* name, eng::SceneObject* parent) {
            eng::SceneObject* f = eng::SceneObject::create(name, parent);
            auto* img = f->addComponent<eng::Image>();
            img->setType(eng::ImageType::Filled);
            return std::make_pair(img, f->addComponent<ImageDecreasingAnimation>());
        };
        eng::SceneObject* mainGroup = eng::SceneObject::create("Main", o);
        // This image sits on the parent of both fills, so switching its object off hides the whole
        // main bar. The tests use it to tell whether the bar is visible.
        b->HpSlider2 = mainGroup->addComponent<eng::Image>();
        auto [m1, a1] = fill("Fill", mainGroup);
        auto [m2, a2] = fill("Trail", mainGroup);
        b->HpSlider = m1;
        b->HpSliderAnim = a1;
        b->HpSliderAnim2 = a2;
        if (withTop) {
            eng::SceneObject* topGroup = eng::SceneObject::create("Top", o);
            b->SuperHp2 = topGroup->addComponent<eng::Image>();
            auto [t1, s1] = fill("Fill", topGroup);
            auto [t2, s2] = fill("Trail", topGroup);
            b->SuperHp = t1;
            b->SuperHpAnim = s1;
            b->SuperHpAnim2 = s2;
        }
        // The counter and the name hang from the bar's own object rather than from the top group,
        // so they exist without a top bar and are hidden separately from it.
        b->text = eng::SceneObject::create("Counter", o)->addComponent<eng::Text>();
        b->nameField = eng::SceneObject::create("Name", o)->addComponent<eng::Text>();
        o->setActive(true);
        return b;
    }
    void SetUp() override {
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
            {"name": "Thug", "tag": "Enemy", "components": [{"type": "HealthSystem", "MaxHp": 10, "HpNumber": 6}]},
            {"name": "Hero", "tag": "Player", "components": [{"type": "HealthSystem", "MaxHp": 10, "CurrentHp": 10},
                                                             {"type": "PlayerName", "_name": "阿龙"}]}]})"));
        enemy = w.find("Thug");
        fighter = w.find("Hero");
    }
    // Reads the object's own switch only; an inactive parent would not make this false.
    bool shown(eng::Component* c) { return c->gameObject()->activeSelf(); }
};

// One health reading and the look it must produce. The percentage counts full bars: 2.5 is two
// bars and a half, so the counter rounds up to "X 3" and the top bar holds the remaining 0.5. A
// whole number fills the top bar instead of emptying it: 2.0 gives "X 2" with 1.0.
struct Tier {
    float percentage;
    float topValue;
    eng::Color top, main;
    const char* counter;
};
class EnemyTiers : public Bars, public ::testing::WithParamInterface<Tier> {};

TEST_P(EnemyTiers, TopBarColoursAndCounter) {
    const Tier t = GetParam();
    bar = make(false, {C0, C1, C2, C3, C4});
    // The event is raised by hand with the percentage under test, so the enemy's own health plays
    // no part. The checks follow without a step, because the bar must have its new values by the
    // time invoke returns.
    HealthSystem::onHealthChange.invoke(t.percentage, enemy);
    EXPECT_TRUE(shown(bar->SuperHp2.get()));
    EXPECT_TRUE(shown(bar->text.get()));
    EXPECT_FLOAT_EQ(bar->SuperHpAnim->value(), t.topValue);
    EXPECT_FLOAT_EQ(bar->SuperHpAnim2->value(), t.topValue);
    EXPECT_FLOAT_EQ(bar->HpSliderAnim->value(), 1.f) << "the main bar clamps to one bar";
    EXPECT_EQ(bar->SuperHp->color(), t.top);
    EXPECT_EQ(bar->HpSlider->color(), t.main);
    EXPECT_EQ(bar->text->text(), t.counter);
}
// For a counter of "X n" the top bar takes colour n-2 and the main bar the one below it, n-3. At
// "X 5" these are C3 and C2; at "X 2" there is none below, so the main bar is white.
INSTANTIATE_TEST_SUITE_P(Percentages, EnemyTiers,
                         ::testing::Values(Tier{2.0f, 1.0f, C0, White, "X 2"}, Tier{1.25f, 0.25f, C0, White, "X 2"},
                                           Tier{2.5f, 0.5f, C1, C0, "X 3"}, Tier{3.5f, 0.5f, C2, C1, "X 4"},
                                           Tier{5.0f, 1.0f, C3, C2, "X 5"}, Tier{6.0f, 1.0f, C4, C3, "X 6"}));

// A colour list shorter than the tier asks for, and the colours that must be shown instead.
struct SlotCase {
    const char* name;
    std::vector<eng::Color> colors;
    float percentage;
    eng::Color top, main;
};
class ColourSlots : public Bars, public ::testing::WithParamInterface<SlotCase> {};
TEST_P(ColourSlots, FallBackToTheLastEntryOrWhite) {
    const SlotCase c = GetParam();
    bar = make(false, c.colors);
    HealthSystem::onHealthChange.invoke(c.percentage, enemy);
    EXPECT_EQ(bar->SuperHp->color(), c.top);
    EXPECT_EQ(bar->HpSlider->color(), c.main);
}
// With two colours, 3.5 is "X 4" and asks for slots 2 and 1: slot 2 is missing, so the last entry
// C1 serves for both. At 2.5 slots 1 and 0 both exist. An empty list has no last entry, which
// leaves white.
INSTANTIATE_TEST_SUITE_P(Cases, ColourSlots,
                         ::testing::Values(SlotCase{"TwoColoursX4", {C0, C1}, 3.5f, C1, C1},
                                           SlotCase{"TwoColoursX3", {C0, C1}, 2.5f, C1, C0},
                                           SlotCase{"NoColoursX6", {}, 5.5f, White, White},
                                           SlotCase{"NoColoursX2", {}, 1.5f, White, White}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bars, OneBarOrLessHidesTheCounterAndTopBarAndKeepsTheMainColour) {
    bar = make(false, {C0, C1, C2});
    // The first reading shows the top bar and gives the main bar C0; without it, the checks below
    // could pass on a bar that never had tiers. Exactly 1.0 already counts as a single bar.
    HealthSystem::onHealthChange.invoke(2.5f, enemy);
    HealthSystem::onHealthChange.invoke(1.0f, enemy);
    EXPECT_FALSE(shown(bar->SuperHp2.get()));
    EXPECT_FALSE(shown(bar->text.get()));
    EXPECT_EQ(bar->HpSlider->color(), C0) << "the colour it last received";
    EXPECT_TRUE(shown(bar->HpSlider2.get()));
}

TEST_F(Bars, WithoutATopBarOnlyTheCounterIsHidden) {
    bar = make(false, {C0}, false);
    // 3.0 would read "X 3" on a full layout. Here the change must get through with the SuperHp
    // fields unset, and the main bar must still appear.
    HealthSystem::onHealthChange.invoke(3.0f, enemy);
    EXPECT_FALSE(shown(bar->text.get()));
    EXPECT_TRUE(shown(bar->HpSlider2.get()));
}

TEST_F(Bars, TheEnemiesBarWaitsForAnEnemyAndIgnoresTheFighter) {
    bar = make(false, {C0});
    EXPECT_FALSE(shown(bar->HpSlider2.get())) << "hidden until the first enemy is hit";
    HealthSystem::onHealthChange.invoke(0.5f, fighter);
    EXPECT_FALSE(shown(bar->HpSlider2.get()));
    HealthSystem::onHealthChange.invoke(0.5f, enemy);
    EXPECT_TRUE(shown(bar->HpSlider2.get()));
}

TEST_F(Bars, APendingHideAfterZeroHidesTheBarEvenWhenAnotherEnemyWasHit) {
    bar = make(false, {C0});
    enemy->getComponent<HealthSystem>();
    // Zero starts the two-second wait. The hit at 1.0 s leaves the bar visible but does not
    // restart the wait, so at 1.0 + 1.1 = 2.1 s the bar is gone and its name is emptied.
    HealthSystem::onHealthChange.invoke(0.0f, enemy);
    w.stepSeconds(1.0f);
    HealthSystem::onHealthChange.invoke(0.7f, enemy);  // another hit within the 2 s
    EXPECT_TRUE(shown(bar->HpSlider2.get()));
    w.stepSeconds(1.1f);
    EXPECT_FALSE(shown(bar->HpSlider2.get())) << "the pending hide is not cancelled";
    EXPECT_EQ(bar->nameField->text(), "");
    HealthSystem::onHealthChange.invoke(0.6f, enemy);
    EXPECT_TRUE(shown(bar->HpSlider2.get())) << "the next change shows it again";
}

TEST_F(Bars, TheFightersBarStartsFromCurrentHealthAndNeverShowsTiers) {
    auto* h = fighter->getComponent<HealthSystem>();
    // Written straight to the field, so no change is announced: the bar has to work out 4 / 10 =
    // 0.4 itself when it is activated.
    h->CurrentHp = 4;  // hurt before the HUD exists
    bar = make(true, {C0, C1});
    EXPECT_TRUE(shown(bar->HpSlider2.get()));
    EXPECT_FLOAT_EQ(bar->HpSliderAnim->value(), 0.4f) << "no event needed";
    EXPECT_EQ(bar->nameField->text(), "阿龙");
    // 3.0 is held at one full bar and raises no counter. The enemy's 0.1 must then be ignored, or
    // the value below would read 0.1.
    HealthSystem::onHealthChange.invoke(3.0f, fighter);
    HealthSystem::onHealthChange.invoke(0.1f, enemy);
    EXPECT_FLOAT_EQ(bar->HpSliderAnim->value(), 1.f);
    EXPECT_EQ(bar->text->text(), "");
    EXPECT_EQ(bar->SuperHpAnim->value(), 1.f) << "the top bar is never given a value";
}

TEST_F(Bars, TheVideoRewardRefillsTheFightersHealth) {
    // Static, so it outlasts this test and is switched back at the end.
    AdManager::TestMode = true;
    bar = make(true, {});
    auto* h = fighter->getComponent<HealthSystem>();
    w.step();
    h->SubstractHealth(7);
    ASSERT_EQ(h->CurrentHp, 3);
    bar->VideoHp();
    // Gives the reward time to arrive. The bar must follow the refill from 3 as well, not just the
    // health number.
    w.stepSeconds(0.5f);
    EXPECT_EQ(h->CurrentHp, h->FullHp());
    EXPECT_FLOAT_EQ(bar->HpSliderAnim->value(), 1.f);
    AdManager::TestMode = false;
}

// A frame count over a span of seconds, and the whole number shown for it.
struct FpsCase {
    double frames, seconds;
    int reading;
};
class FpsReading : public ::testing::TestWithParam<FpsCase> {};
TEST_P(FpsReading, RoundsHalvesToTheEvenInteger) {
    EXPECT_EQ(FPSCounter::Reading(GetParam().frames, GetParam().seconds), GetParam().reading);
}
// 59.5 and 58.5 both go to the even neighbour, 60 and 58, where rounding halves up would give 59
// for the second. 29.75 frames in 0.5 s are again 59.5, and 30.4 are 60.8, so 61. A span of zero
// reads 0 instead of dividing.
INSTANTIATE_TEST_SUITE_P(Cases, FpsReading,
                         ::testing::Values(FpsCase{59.5, 1, 60}, FpsCase{58.5, 1, 58}, FpsCase{29.75, 0.5, 60},
                                           FpsCase{30.4, 0.5, 61}, FpsCase{10, 0, 0}));

// Whether the counter exists is the stored settings' choice: either way the
// counter follows it.
TEST(FpsCounter, FollowsTheStoredSettings) {
    test::TestWorld w;
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "FPS", "components": [
        {"type": "RectTransform"}, {"type": "Text"}, {"type": "FPSCounter"}]}]})"));
    w.stepSeconds(1.2f);
    eng::SceneObject* o = w.find("FPS");
    auto settings = GameSettings::Load();
    ASSERT_TRUE(settings);
    if (!settings->showFPSCounter) {
        EXPECT_EQ(o, nullptr) << "a hidden counter removes its object";
        return;
    }
    ASSERT_NE(o, nullptr);
    const std::string t = o->getComponent<eng::Text>()->text();
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // check.
    ASSERT_EQ(t.rfind("FPS:", 0), 0u) << t;
    // Compared with the counter's own figure, since the rate depends on how the world steps.
    EXPECT_EQ(t, "FPS:" + std::to_string(o->getComponent<FPSCounter>()->FramesPerSec()));
}

// The player's switch, stored before the level or flipped in it: the
// counter's text shows exactly while it is on (switched off from the start,
// it used to show the template's "FPS:0").
TEST(FpsCounter, TheStoredSwitchShowsOrHidesTheTextFromTheStart) {
    struct Case {
        bool storedOn;
        std::vector<bool> flips;
    };
    // Each stored state is tried alone and then flipped away and back, so both directions of the
    // switch are covered from both starts.
    const Case cases[] = {{false, {}}, {true, {}}, {false, {true, false}}, {true, {false, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedOn ? "stored on" : "stored off");
        test::TestWorld w;
        // Stored before the scene loads, so the counter meets the choice when it starts rather
        // than as a later change.
        GameOptions::SetFpsCounter(c.storedOn);
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "FPS", "components": [
            {"type": "RectTransform"}, {"type": "Text", "text": "FPS:0"}, {"type": "FPSCounter"}]}]})"));
        w.stepSeconds(0.6f);
        eng::SceneObject* o = w.find("FPS");
        // Once the player has chosen, off disables only the text. The object has to survive, or a
        // later flip would have nothing to switch on.
        ASSERT_NE(o, nullptr) << "a chosen switch keeps the counter";
        eng::Text* t = o->getComponent<eng::Text>();
        EXPECT_EQ(t->enabled(), c.storedOn);
        for (bool on : c.flips) {
            GameOptions::SetFpsCounter(on);
            w.stepSeconds(0.6f);
            EXPECT_EQ(t->enabled(), on);
        }
        // Cases that end switched on must also have replaced the template's text with the current
        // figure.
        if (t->enabled()) {
            EXPECT_EQ(t->text(), "FPS:" + std::to_string(o->getComponent<FPSCounter>()->FramesPerSec())) << "a live reading";
        }
    }
}

}  // namespace
