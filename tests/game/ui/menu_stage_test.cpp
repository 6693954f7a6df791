// The menu's 3D fighters on their stage, the character page's account of the
// shown fighter, the start of the first level through the ad placements, and
// the attribute panel as a page of the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/settings_store.h"
#include "engine/data/template.h"
#include "engine/physics/rigidbody.h"
#include "engine/input/input_feed.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/global_player_data.h"
#include "game/core/player_name.h"
#include "game/player/player_combat.h"
#include "game/player/player_movement.h"
#include "game/progression/attributes.h"
#include "game/progression/attributes_manager.h"
#include "game/publisher/ad_manager.h"
#include "game/publisher/check_touch.h"
#include "game/publisher/game_ad_manager.h"
#include "game/publisher/z_toast.h"
#include "game/ui/character_page.h"
#include "game/ui/fade_in.h"
#include "game/ui/focus_nav.h"
#include "game/ui/level_progress.h"
#include "game/ui/menu_attribute_page.h"
#include "game/ui/menu_figure.h"
#include "menu_fixture.h"
#include "support/test_world.h"

using game::CharacterPage;
using game::FadeIn;
using game::FighterStats;
using game::GlobalPlayerData;
using game::MenuFigure;

namespace {

// Helpers for tests that look at the figures and the character page. They read the loaded scene,
// so loadMenu has to come first.
struct StageTest : gametest::MenuFixture {
    MenuFigure* figure(size_t i) { return menu->_characters[i]->getComponent<MenuFigure>(); }
    // Works only while the character page is open: find gives null for a hidden page, and the
    // result is dereferenced at once. Call GotoScene and step before using it.
    CharacterPage* page() { return w.find("/MenuUI/CharPage")->getComponent<CharacterPage>(); }
    // One frame down and one frame up, so that each call is a separate press.
    void tap(eng::KeyCode k) {
        eng::InputFeed::keyDown(k);
        w.step();
        eng::InputFeed::keyUp(k);
        w.step();
    }
};

// The shortest signed angle from a to b, in degrees.
float angleBetween(float a, float b) {
    // Adding 540 before the remainder and taking 180 off after it puts the result in -180 up to,
    // but not including, 180. From 350 to 10: -340 + 540 = 200, less 180 gives 20. From 10 to 350:
    // 880 leaves 160, which gives -20. The difference b - a must not be below -540, as fmod keeps
    // the sign of its first argument.
    float d = std::fmod(b - a + 540.f, 360.f) - 180.f;
    return d;
}

// ---- the figures ----------------------------------------------------------------------

TEST_F(StageTest, EachFigureIsTheRigOfItsFighterWithoutBodyControlsOrCombat) {
    loadMenu();
    for (size_t i = 0; i < 3; ++i) {
        // Adds the figure's index to any failure inside the loop.
        SCOPED_TRACE(i);
        MenuFigure* f = figure(i);
        ASSERT_NE(f, nullptr);
        // Both sides are the same template, so the menu cannot show one fighter and start the
        // level with another.
        EXPECT_EQ(f->fighter, menu->PlayerPrefabs[i]) << "the figure shows the fighter a level spawns";
        eng::SceneObject* rig = f->rig();
        ASSERT_NE(rig, nullptr);
        EXPECT_NE(rig->getComponent<eng::Animator>(), nullptr);
        EXPECT_NE(rig->findChild("Hips/Spine/Chest/Head"), nullptr);
        std::vector<eng::MeshRenderer*> meshes = f->gameObject()->getComponentsInChildren<eng::MeshRenderer>(true);
        EXPECT_GT(meshes.size(), 15u);
        // With no movement, combat or rigid body on it, the figure cannot walk, strike or fall
        // while it stands on the menu.
        EXPECT_TRUE(f->gameObject()->getComponentsInChildren<game::PlayerMovement>(true).empty());
        EXPECT_TRUE(f->gameObject()->getComponentsInChildren<game::PlayerCombat>(true).empty());
        EXPECT_TRUE(f->gameObject()->getComponentsInChildren<eng::Rigidbody>(true).empty());
    }
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

// A stand with faulty data. The fields text is pasted straight after the component's type, so it
// must be empty or begin with a comma; line is a piece of the error expected first.
struct BadFigureCase {
    const char* name;
    const char* fields;
    const char* line;
};
// Builds its own world instead of using the menu fixture, since one object described in JSON is
// all it needs.
class BadFigureTest : public ::testing::TestWithParam<BadFigureCase> {};

TEST_P(BadFigureTest, AFigureWithoutARigSaysWhyAndStillStands) {
    test::TestWorld w;
    const BadFigureCase& c = GetParam();
    ASSERT_TRUE(w.loadSceneJson(std::string(R"({"objects": [{"name": "Stand", "components": [{"type": "MenuFigure")") +
                                c.fields + "}]}]}"));
    // The figure gets half a second of frames, which shows that it lives on without a rig as well
    // as reporting the fault.
    w.stepSeconds(0.5f);
    MenuFigure* f = w.find("/Stand")->getComponent<MenuFigure>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rig(), nullptr);
    // Asserted rather than expected, because the next lines read the first error and there must be
    // one to read.
    ASSERT_FALSE(w.errors().empty());
    EXPECT_NE(w.errors().front().find(c.line), std::string::npos) << w.errors().front();
    EXPECT_NE(w.errors().front().find("Stand"), std::string::npos) << "names the object";
}

// The second case names a real fighter but a rig it does not have, so the message must quote the
// missing name. The lambda turns the case name into the test's suffix, which GoogleTest requires
// to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Data, BadFigureTest,
                         ::testing::Values(BadFigureCase{"NoFighter", "", "no fighter template"},
                                           BadFigureCase{"NoSuchRig", R"(, "fighter": "Characters/Brawler", "rigName": "Wings")",
                                                         "has no 'Wings'"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(StageTest, TheShownFigureTurnsSlowlyAndStaysOnItsStand) {
    loadMenu();
    MenuFigure* f = figure(0);
    ASSERT_TRUE(f->gameObject()->activeInHierarchy());
    const float before = f->yaw();
    const eng::Vec3 where = f->rig()->transform().position();
    w.stepSeconds(1.0f);
    const float turned = angleBetween(before, f->yaw());
    // turnSpeed is in degrees per second, so one second of frames should turn the figure by that
    // amount, within a tenth. angleBetween keeps the result right when the yaw passes the end of
    // its range.
    EXPECT_NEAR(turned, f->turnSpeed, f->turnSpeed * 0.1f);
    // It idles: the animator plays the idle and the chest moves with it.
    eng::Animator* anim = f->rig()->getComponent<eng::Animator>();
    EXPECT_TRUE(anim->getCurrentAnimatorStateInfo().isName("Idle")) << anim->getCurrentAnimatorStateInfo().name();
    eng::SceneObject* chest = f->rig()->findChild("Hips/Spine/Chest");
    // The rotation is taken in the chest's local space, so the slow turn of the whole figure does
    // not enter into it.
    const eng::Quat a = chest->transform().localRotation();
    const eng::Vec3 pa = chest->transform().position() - f->transform().position();
    bool moved = false;
    // Watches for up to sixty frames and stops at the first change, as a single frame may fall
    // where the idle hardly moves.
    for (int i = 0; i < 60 && !moved; ++i) {
        w.step();
        const eng::Quat b = chest->transform().localRotation();
        const eng::Vec3 pb = chest->transform().position() - f->transform().position();
        // The absolute value is needed because a quaternion and its negative are the same
        // rotation. A dot product under 0.99999 means a turn of more than about half a degree.
        moved = std::abs(glm::dot(a, b)) < 0.99999f || glm::length(pa - pb) > 1e-3f;
    }
    EXPECT_TRUE(moved) << "the idle moves the rig";
    // By now more than five seconds have passed since the position was stored, so a small drift in
    // each idle cycle would have added up.
    w.stepSeconds(4.0f);
    EXPECT_LT(glm::length(f->rig()->transform().position() - where), 0.05f) << "the idle does not walk it off";
}

TEST_F(StageTest, TheFigureKeepsTurningWhileTheClockIsStopped) {
    loadMenu();
    eng::Time::setTimeScale(0);
    MenuFigure* f = figure(0);
    const float before = f->yaw();
    // stepSeconds counts real time, so the frames still pass while the scaled clock stands at
    // zero. Half a second should give half of turnSpeed, and the fixture puts the scale back
    // afterwards.
    w.stepSeconds(0.5f);
    EXPECT_NEAR(angleBetween(before, f->yaw()), f->turnSpeed * 0.5f, f->turnSpeed * 0.1f);
}

// The camera comes up to the stage for the character page, pulling back a
// little first and at the end, and goes back to the main page overshooting
// before it settles.
TEST_F(StageTest, TheCameraMovesUpToTheStageAndBack) {
    loadMenu();
    eng::SceneObject* cam = menu->camera.get();
    ASSERT_NE(cam, nullptr);
    // A copy of the resting place, used as the reference for both moves.
    const eng::Vec3 from = menu->from;
    // The checks below take the stage to lie at a greater z than the main page. The other way
    // round, the tests for pull-back and overshoot would swap sides.
    ASSERT_LT(from.z, menu->to) << "the stage is in front of the main page's camera";
    // Steps frame by frame and keeps the lowest and highest z the camera reaches. Both are reset
    // on each call, so the way up and the way back are judged apart. The extremes are needed
    // because the end position alone says nothing about the path.
    auto sample = [&](float seconds, float& lo, float& hi) {
        lo = 1e9f;
        hi = -1e9f;
        for (float t = 0; t < seconds; t += test::TestWorld::FrameTime) {
            w.step();
            lo = std::min(lo, cam->transform().localPosition().z);
            hi = std::max(hi, cam->transform().localPosition().z);
        }
    };
    float lo = 0, hi = 0;
    menu->GotoScene("Level1");
    sample(1.2f, lo, hi);
    // On the way up the camera must leave its range at both ends: below from.z at the start and
    // above the stage at the finish.
    EXPECT_LT(lo, from.z - 0.05f) << "a pull-back before it sets off";
    EXPECT_GT(hi, menu->to + 0.05f) << "and past the stage before it settles";
    EXPECT_NEAR(cam->transform().localPosition().z, menu->to, 1e-3f);
    // Only z may change; x and y must end where they began.
    EXPECT_NEAR(cam->transform().localPosition().x, from.x, 1e-3f);
    EXPECT_NEAR(cam->transform().localPosition().y, from.y, 1e-3f);
    menu->BackToMenu();
    sample(1.2f, lo, hi);
    EXPECT_LT(lo, from.z - 0.05f) << "back past the main page's place";
    // The way back is not the way up reversed. It may overshoot at the main page, but it must not
    // rise above the stage's z before it leaves.
    EXPECT_LE(hi, menu->to + 1e-3f) << "no pull-back toward the stage first";
    EXPECT_NEAR(cam->transform().localPosition().z, from.z, 1e-3f);
}

// One drag: by finger or by mouse, and how many pixels it travels sideways, with positive values
// to the right.
struct DragCase {
    const char* name;
    bool touch;
    float dx;
};
class DragTest : public StageTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, ADragTurnsTheFigureByHandThenTheSlowTurnTakesUp) {
    loadMenu();
    MenuFigure* f = figure(0);
    const DragCase c = GetParam();
    const eng::Vec2 start(640, 360);
    if (c.touch) {
        eng::InputFeed::touchBegin(1, start);
    } else {
        eng::InputFeed::mouseMove(start);
        eng::InputFeed::mouseButtonDown(0);
    }
    // The press gets a frame of its own before the yaw is read, so the measured turn starts with
    // the pointer already down.
    w.step();
    const float before = f->yaw();
    // The drag is spread over ten frames in equal parts. A dx of 100 moves the pointer 10 pixels a
    // frame, from 640 to 740.
    for (int i = 1; i <= 10; ++i) {
        const eng::Vec2 at(start.x + c.dx * i / 10, start.y);
        if (c.touch)
            eng::InputFeed::touchMove(1, at);
        else
            eng::InputFeed::mouseMove(at);
        w.step();
    }
    // A drag to the right lowers the yaw, hence the minus sign. The slow turn must stay out of the
    // way during the drag, or its degrees would add to the result.
    EXPECT_NEAR(angleBetween(before, f->yaw()), -c.dx * f->dragDegreesPerPixel, 1.0f);
    if (c.touch)
        eng::InputFeed::touchEnd(1, eng::Vec2(start.x + c.dx, start.y));
    else
        eng::InputFeed::mouseButtonUp(0);
    w.step();
    const float released = f->yaw();
    // Half of resumeAfter is still inside the rest, so the yaw must not move. The second wait
    // brings the total to one and a half times resumeAfter, which leaves half of it for turning
    // again, in the positive direction.
    w.stepSeconds(f->resumeAfter * 0.5f);
    EXPECT_NEAR(angleBetween(released, f->yaw()), 0, 0.01f) << "it rests a moment after the drag";
    w.stepSeconds(f->resumeAfter);
    EXPECT_GT(angleBetween(released, f->yaw()), 1.f) << "then turns on its own again";
}

// Both mouse directions are covered, so the sign of the turn is checked as well as its size, and
// one touch case shows that a finger gives the same scale.
INSTANTIATE_TEST_SUITE_P(Pointers, DragTest,
                         ::testing::Values(DragCase{"MouseRight", false, 100}, DragCase{"MouseLeft", false, -80},
                                           DragCase{"TouchRight", true, 60}),
                         [](const auto& i) { return std::string(i.param.name); });

// A key or shoulder button and the direction in which it should turn the figure.
struct TurnKeyCase {
    const char* name;
    eng::KeyCode key;
    float sign;  // of the turn, as a drag to the right is negative
};
class TurnKeyTest : public StageTest, public ::testing::WithParamInterface<TurnKeyCase> {};

TEST_P(TurnKeyTest, AHeldKeyTurnsTheFigureThenTheSlowTurnTakesUp) {
    loadMenu();
    MenuFigure* f = figure(0);
    const TurnKeyCase c = GetParam();
    const float before = f->yaw();
    eng::InputFeed::keyDown(c.key);
    // The key is held for half a second, so the turn should be half of keyTurnSpeed in the
    // direction of sign. The tolerance is a tenth of that turn, which covers a frame more or less
    // at either end.
    w.stepSeconds(0.5f);
    eng::InputFeed::keyUp(c.key);
    w.step();
    const float turned = angleBetween(before, f->yaw());
    EXPECT_NEAR(turned, c.sign * f->keyTurnSpeed * 0.5f, f->keyTurnSpeed * 0.05f);
    const float released = f->yaw();
    // The same rest as after a drag: nothing moves for the first half of resumeAfter, and the slow
    // turn is back by one and a half times it.
    w.stepSeconds(f->resumeAfter * 0.5f);
    EXPECT_NEAR(angleBetween(released, f->yaw()), 0, 0.01f);
    w.stepSeconds(f->resumeAfter);
    EXPECT_GT(angleBetween(released, f->yaw()), 1.f);
}

INSTANTIATE_TEST_SUITE_P(Keys, TurnKeyTest,
                         ::testing::Values(TurnKeyCase{"Q", eng::KeyCode::Q, 1}, TurnKeyCase{"E", eng::KeyCode::E, -1},
                                           TurnKeyCase{"LeftShoulder", eng::KeyCode::JoystickButton4, 1},
                                           TurnKeyCase{"RightShoulder", eng::KeyCode::JoystickButton5, -1}),
                         [](const auto& i) { return std::string(i.param.name); });

// The fighter to start from, the step taken, and the index that should then be shown.
struct CarouselStageCase {
    int start, step, expected;
};
class CarouselStageTest : public StageTest, public ::testing::WithParamInterface<CarouselStageCase> {};

TEST_P(CarouselStageTest, TheCarouselShowsOneFigureAndThePageDescribesIt) {
    loadMenu();
    // The page has to be open before page() is used below, and the step gives it a frame to come
    // up.
    menu->GotoScene("Level1");
    w.step();
    const auto c = GetParam();
    menu->ind = c.start;
    menu->ChangeCharacter();
    menu->SelectChar(c.step);
    w.step();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(menu->_characters[i]->activeSelf(), i == c.expected) << i;
    // The choice is compared with the template held by the visible figure, so the stage and the
    // stored choice cannot drift apart.
    EXPECT_EQ(GlobalPlayerData::Player1Prefab, figure(c.expected)->fighter);
    CharacterPage* p = page();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->shown(), c.expected);
    // The description, the portrait and the bars are checked one after the other, because each
    // could lag behind on the previous fighter.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p->infos[i]->activeSelf(), i == c.expected) << i;
    EXPECT_EQ(p->portrait->sprite(), menu->HUDPortraits[c.expected]);
    std::string why;
    // Reads the template afresh and works out the expected bars from it, so the test holds no
    // numbers that a change of balance would break.
    FighterStats s = FighterStats::Read(*menu->PlayerPrefabs[c.expected], why);
    ASSERT_NE(p->bars.get(), nullptr);
    const auto rows = game::FighterStatRows::Shown();
    // Asserted before the loop, which indexes fills by row; a missing bar would otherwise be read
    // out of range.
    ASSERT_EQ(p->bars->fills.size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        EXPECT_FLOAT_EQ(p->bars->fills[r]->fillAmount(), FighterStats::Fill(s.value(rows[r].stat), rows[r].range))
            << r;
}

INSTANTIATE_TEST_SUITE_P(Steps, CarouselStageTest,
                         ::testing::Values(CarouselStageCase{0, -1, 2}, CarouselStageCase{2, 1, 0},
                                           CarouselStageCase{0, 1, 1}, CarouselStageCase{1, 1, 2}));

// ---- the fighters' stats ------------------------------------------------------------------

// What the balance measures of the fighters (the Bruiser takes the most and
// hits hardest, the Striker is the quickest with the least health, the
// Brawler reaches furthest) is what the bars say.
TEST_F(StageTest, TheBarsTellTheFightersApart) {
    loadMenu();
    std::vector<FighterStats> s;
    for (auto& t : menu->PlayerPrefabs) {
        std::string why;
        s.push_back(FighterStats::Read(*t, why));
        // A fighter whose data lacks something would still give numbers, so completeness is
        // checked first and the reason printed.
        EXPECT_TRUE(s.back().complete) << why;
    }
    // The names below are tied to positions 0, 1 and 2 of PlayerPrefabs, so the count must be
    // right before they are bound.
    ASSERT_EQ(s.size(), 3u);
    const FighterStats &brawler = s[0], &bruiser = s[1], &striker = s[2];
    // Only the order of the fighters is fixed here, not their values. Balance can change freely as
    // long as each fighter keeps its character.
    EXPECT_GT(bruiser.health, brawler.health);
    EXPECT_GT(brawler.health, striker.health);
    EXPECT_GT(bruiser.power, brawler.power);
    EXPECT_GT(brawler.power, striker.power);
    EXPECT_GT(striker.rate, brawler.rate);
    EXPECT_GT(brawler.rate, bruiser.rate);
    EXPECT_GT(striker.speed, brawler.speed);
    EXPECT_GT(brawler.speed, bruiser.speed);
    EXPECT_GT(brawler.reach, bruiser.reach);
    EXPECT_GT(bruiser.reach, striker.reach);
    const auto rows = game::FighterStatRows::Shown();
    ASSERT_EQ(rows.size(), 5u);
    for (const FighterStats& f : s) {
        for (const auto& r : rows) {
            const float v = FighterStats::Fill(f.value(r.stat), r.range);
            // The limits tie the row ranges to the data: a fighter tuned to nearly the end of a
            // range fails here, and the range has to be widened along with it.
            EXPECT_GT(v, 0.15f) << r.en << ": no bar of the data's fighters is empty";
            EXPECT_LT(v, 0.98f) << r.en << ": nor full, so the differences show";
        }
    }
}

// A fighter template as JSON text and the stats it should give, in the order health, power, rate,
// speed, reach, and whether the data was complete.
struct StatsCase {
    const char* name;
    const char* json;
    FighterStats expected;
};
class StatsTest : public ::testing::TestWithParam<StatsCase> {};

TEST_P(StatsTest, ReadsTheFightersOwnData) {
    test::TestWorld w;
    const StatsCase& c = GetParam();
    // The template is made directly from the parsed text, so no scene or spawned fighter is
    // involved.
    eng::Template t(c.name, eng::Json::parse(c.json));
    std::string why;
    FighterStats s = FighterStats::Read(t, why);
    EXPECT_FLOAT_EQ(s.health, c.expected.health);
    EXPECT_FLOAT_EQ(s.power, c.expected.power);
    EXPECT_FLOAT_EQ(s.rate, c.expected.rate);
    EXPECT_FLOAT_EQ(s.speed, c.expected.speed);
    EXPECT_FLOAT_EQ(s.reach, c.expected.reach);
    EXPECT_EQ(s.complete, c.expected.complete);
    // The reason must be filled in exactly when the stats are incomplete, so callers may rely on
    // either one.
    EXPECT_EQ(why.empty(), c.expected.complete) << why;
}

// In Whole, health is 20 x 2 bars = 40 and power the mean of 2 and 4, which is 3. The rate is one
// over the mean duration: 0.3 and 0.5 give 0.4, so 2.5 attacks a second. Reach adds half of
// CollSize to collDistance: 1 + 0.5 for the punch and 1.5 + 0 for the kick, both 1.5. The
// components may sit on a child or on the root. Missing or wrongly typed values leave the stat at
// 0 and complete false, without the read failing.
INSTANTIATE_TEST_SUITE_P(
    Templates, StatsTest,
    ::testing::Values(
        StatsCase{"Whole", R"({"name": "F", "children": [{"name": "Player", "components": [
            {"type": "HealthSystem", "MaxHp": 20, "HpNumber": 2},
            {"type": "PlayerMovement", "walkSpeed": 3.5},
            {"type": "PlayerCombat", "PunchCombo": [{"damage": 2, "collDistance": 1, "CollSize": 1, "duration": 0.3}],
             "KickCombo": [{"damage": 4, "collDistance": 1.5, "CollSize": 0, "duration": 0.5}]}]}]})",
                  {40, 3, 2.5f, 3.5f, 1.5f, true}},
        StatsCase{"OneBarWhenHpNumberIsMissingOrBelowOne", R"({"name": "F", "components": [
            {"type": "HealthSystem", "MaxHp": 30, "HpNumber": 0},
            {"type": "PlayerMovement", "walkSpeed": 2},
            {"type": "PlayerCombat", "PunchCombo": [{"damage": 5, "collDistance": 1, "CollSize": 0.5, "duration": 0.4}]}]})",
                  {30, 5, 2.5f, 2, 1.25f, true}},
        // An attack of no time (or none given) does not count towards the rate:
        // it would make the fighter infinitely quick.
        StatsCase{"AttacksWithoutATimeLeaveTheRateToTheOthers", R"({"name": "F", "components": [
            {"type": "HealthSystem", "MaxHp": 30}, {"type": "PlayerMovement", "walkSpeed": 2},
            {"type": "PlayerCombat", "PunchCombo": [{"damage": 2, "collDistance": 1, "CollSize": 0, "duration": 0},
                                                    {"damage": 2, "collDistance": 1, "CollSize": 0, "duration": 0.25},
                                                    {"damage": 2, "collDistance": 1, "CollSize": 0, "duration": -1},
                                                    {"damage": 2, "collDistance": 1, "CollSize": 0}]}]})",
                  {30, 2, 4, 2, 1, true}},
        StatsCase{"NoDurationsAtAll", R"({"name": "F", "components": [
            {"type": "HealthSystem", "MaxHp": 30}, {"type": "PlayerMovement", "walkSpeed": 2},
            {"type": "PlayerCombat", "PunchCombo": [{"damage": 2, "collDistance": 1, "CollSize": 0}]}]})",
                  {30, 2, 0, 2, 1, false}},
        StatsCase{"NoCombat", R"({"name": "F", "components": [
            {"type": "HealthSystem", "MaxHp": 30}, {"type": "PlayerMovement", "walkSpeed": 2}]})",
                  {30, 0, 0, 2, 0, false}},
        StatsCase{"GarbageValues", R"({"name": "F", "components": [
            {"type": "HealthSystem", "MaxHp": "lots"}, {"type": "PlayerMovement", "walkSpeed": null},
            {"type": "PlayerCombat", "PunchCombo": [3, {"damage": "x", "duration": "slow"}], "KickCombo": {"damage": 1}}]})",
                  {0, 0, 0, 0, 0, false}},
        StatsCase{"NotAnObject", R"([1, 2, 3])", {0, 0, 0, 0, 0, false}}),
    [](const auto& i) { return std::string(i.param.name); });

// A value, the two ends of its range, and the share of the bar it should fill.
struct FillCase {
    float value, lo, hi, expected;
};
class FillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillTest, AValueFillsItsShareOfTheRangeAndNeverSpills) {
    const FillCase& c = GetParam();
    EXPECT_FLOAT_EQ(FighterStats::Fill(c.value, eng::Vec2(c.lo, c.hi)), c.expected);
}

// Inside the range the share is linear: (1.2 - 0.6) / (1.8 - 0.6) = 0.5. Values outside it are
// held at 0 or 1. A range with no width or with its ends reversed gives 0, which avoids a division
// by zero. NaN and infinity also give 0, so infinity does not count as a full bar.
INSTANTIATE_TEST_SUITE_P(Ranges, FillTest,
                         ::testing::Values(FillCase{25, 0, 50, 0.5f}, FillCase{1.2f, 0.6f, 1.8f, 0.5f},
                                           FillCase{-3, 0, 50, 0}, FillCase{70, 0, 50, 1},
                                           FillCase{5, 5, 5, 0}, FillCase{5, 6, 2, 0},
                                           FillCase{NAN, 0, 1, 0}, FillCase{INFINITY, 0, 1, 0}));

// ---- the start of play ------------------------------------------------------------------

struct StartCase {
    // The level to start, whether ads may be shown, and whether an interlude should open before
    // the level loads.
    const char* name;
    std::string level;
    bool adsAllowed;
    bool interlude;
};
class StartTest : public StageTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTest, OnlyTheFirstLevelGoesThroughTheStartOfPlayPlacement) {
    const StartCase& c = GetParam();
    game::LevelProgress::MarkCompleted("Level1");
    loadMenu();
    // ShieldAddress suppresses the ads when true, hence the negation.
    game::AdManager::Instance()->ShieldAddress = !c.adsAllowed;
    menu->GotoScene(c.level);
    w.stepSeconds(1.2f);
    menu->StartGame();
    // Asks for the instance anew on each call and accepts null, as the interlude may not exist at
    // all.
    auto open = [] {
        game::CheckTouch* ct = game::CheckTouch::Instance();
        return ct && ct->gameObject()->activeInHierarchy();
    };
    // No frame is stepped after StartGame, so the interlude has to open within the call itself.
    EXPECT_EQ(open(), c.interlude);
    EXPECT_EQ(game::GameAdManager::isRuning, c.interlude);
    if (c.interlude) {
        // Three seconds is far beyond the usual half-second delay, so only the open interlude can
        // be holding the level back.
        w.stepSeconds(3.0f);
        EXPECT_EQ(w.rt().activeSceneName(), "Menu") << "the level waits for the interlude";
        menu->StartGame();  // pressed again while the interlude is open: ignored
        // Seven touches are enough to finish the interlude. It may take some frames to close, so
        // the wait ends as soon as it is gone.
        for (int i = 0; i < 7; ++i) game::CheckTouch::Instance()->TouchCheck();
        ASSERT_TRUE(w.stepUntil([&] { return !open(); }, 3.f)) << "the interlude closes";
        EXPECT_FALSE(game::GameAdManager::isRuning);
    }
    // The half second runs from the close of the interlude, or from StartGame when there was none.
    // The checks at 0.4 s and 0.6 s therefore serve both kinds of case.
    w.stepSeconds(0.4f);
    EXPECT_EQ(w.rt().activeSceneName(), "Menu") << "half a second after the start";
    w.stepSeconds(0.2f);
    EXPECT_EQ(w.rt().activeSceneName(), c.level);
}

// Level1 appears with and without ads, which shows that suppression skips the interlude but still
// starts the level. Level2 has ads allowed and still opens none.
INSTANTIATE_TEST_SUITE_P(Levels, StartTest,
                         ::testing::Values(StartCase{"Level1WithAds", "Level1", true, true},
                                           StartCase{"Level1Suppressed", "Level1", false, false},
                                           StartCase{"Level2WithAds", "Level2", true, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// By keys alone: the first level, two fighters on, and the level spawns the
// fighter that was shown.
TEST_F(StageTest, TheFighterChosenByKeysIsTheOneTheLevelSpawns) {
    loadMenu();
    tap(eng::KeyCode::Return);  // Level1
    ASSERT_NE(w.find("/MenuUI/CharPage"), nullptr);
    auto* nav = w.find("/MenuUI/CharPage")->getComponent<game::FocusNav>();
    // The page opens with the focus on Play, and the key presses that follow count on that
    // starting point.
    ASSERT_EQ(nav->Focused()->gameObject()->name(), "Play");
    tap(eng::KeyCode::LeftArrow);
    ASSERT_EQ(nav->Focused()->gameObject()->name(), "Next");
    // Return on Next keeps the focus there, so two presses step the fighter from 0 to 1 to 2.
    tap(eng::KeyCode::Return);
    tap(eng::KeyCode::Return);
    EXPECT_EQ(menu->ind, 2);
    // Goes back from Next to Play, so that the last Return starts the level.
    tap(eng::KeyCode::RightArrow);
    tap(eng::KeyCode::Return);
    ASSERT_TRUE(w.stepUntil([&] { return w.rt().activeSceneName() == "Level1"; }, 2.f));
    // A few frames for the level to spawn its player after the scene has become active.
    w.step(3);
    std::string spawned;
    // Looks for the name among all objects tagged Player, since not each of them need carry a
    // PlayerName.
    for (eng::SceneObject* o : eng::SceneObject::findObjectsWithTag("Player"))
        if (auto* n = o->getComponent<game::PlayerName>()) spawned = n->_name;
    EXPECT_EQ(spawned, "Striker");
}

// The pause screen's menu button leaves a level with the clock stopped; the
// menu's camera, fades and start must not stay frozen with it.
TEST_F(StageTest, TheMenuReachedFromAPausedLevelRunsItsClock) {
    game::LevelProgress::MarkCompleted("Level1");
    // Stopped before the scene loads, as the pause screen would leave it. Nothing in the test
    // starts it again, so the camera move and the delayed load have to get going without help.
    eng::Time::setTimeScale(0);
    loadMenu();
    menu->GotoScene("Level2");
    w.stepSeconds(1.2f);
    EXPECT_NEAR(menu->camera->transform().localPosition().z, menu->to, 1e-3f);
    menu->StartGame();
    w.stepSeconds(0.7f);
    EXPECT_EQ(w.rt().activeSceneName(), "Level2");
}

// ---- the attribute page --------------------------------------------------------------------

TEST_F(StageTest, TheAttributePanelOpensFromTheMainPageAndSpendsPointsByKeys) {
    // Two points are stored before the menu loads, enough for two of the three purchases tried
    // below.
    eng::SettingsStore::setInt(game::AttributesManager::PointsKey, 2);
    loadMenu();
    auto* nav = w.find("/MenuUI/MainPage")->getComponent<game::FocusNav>();
    // Level2 and Level3 are locked: Down from Level1 goes to the attributes button.
    tap(eng::KeyCode::DownArrow);
    // Asserted because the next line dereferences it, and a page may have nothing in focus.
    ASSERT_NE(nav->Focused(), nullptr);
    EXPECT_EQ(nav->Focused()->gameObject()->name(), "Attributes");
    tap(eng::KeyCode::Return);
    eng::SceneObject* pageObj = w.find("/MenuUI/AttributePage");
    ASSERT_NE(pageObj, nullptr);
    EXPECT_EQ(w.find("/MenuUI/MainPage"), nullptr);
    w.stepSeconds(1.2f);  // the body slides in
    auto* panelNav = pageObj->getComponent<game::FocusNav>();
    ASSERT_NE(panelNav->Focused(), nullptr);
    // The focus sits on a button inside a row, so the row is known by the button's parent.
    EXPECT_EQ(panelNav->Focused()->gameObject()->parent()->name(), "RowLife");
    tap(eng::KeyCode::DownArrow);
    EXPECT_EQ(panelNav->Focused()->gameObject()->parent()->name(), "RowPower");
    tap(eng::KeyCode::Return);
    // One purchase moves both numbers together: points go from 2 to 1 and Power from 0 to 1.
    EXPECT_EQ(eng::SettingsStore::getInt(game::AttributesManager::PointsKey), 1);
    EXPECT_EQ(game::Attributes::GetAtt(game::Attributes::AttributeType::Power), 1);
    tap(eng::KeyCode::Return);
    tap(eng::KeyCode::Return);  // no point left: refused
    // The second purchase takes the last point. The third must change nothing: points stay at 0,
    // not -1, and Power stays at 2.
    EXPECT_EQ(eng::SettingsStore::getInt(game::AttributesManager::PointsKey), 0);
    EXPECT_EQ(game::Attributes::GetAtt(game::Attributes::AttributeType::Power), 2);
    // The refusal has to be visible to the player, as a toast saying that there are not enough
    // points.
    ASSERT_TRUE(game::ZToast::textObject);
    EXPECT_EQ(game::ZToast::textObject->text(), "点数不足！");
    tap(eng::KeyCode::Escape);
    EXPECT_EQ(w.find("/MenuUI/AttributePage"), nullptr);
    EXPECT_NE(w.find("/MenuUI/MainPage"), nullptr);
    EXPECT_EQ(game::Attributes::Power, 2) << "the spent levels take effect once the panel is hidden";
}

// The levels completed beforehand and the level the panel's start button should lead to.
struct PanelStartCase {
    std::vector<std::string> completed;
    std::string level;
};
class PanelStartTest : public StageTest, public ::testing::WithParamInterface<PanelStartCase> {};

TEST_P(PanelStartTest, ThePanelsStartButtonGoesOnToTheFurthestOpenLevel) {
    for (const auto& l : GetParam().completed) game::LevelProgress::MarkCompleted(l);
    loadMenu();
    w.find("/MenuUI/MainPage/Attributes")->getComponent<eng::Button>()->press();
    w.step();
    eng::SceneObject* start = w.find("/MenuUI/AttributePage/Panel/Body/Start");
    // Only the slide-in separates this lookup from the later one. The button must not be reachable
    // by a press while the body is still moving.
    EXPECT_EQ(start, nullptr) << "the start button waits for the body to arrive";
    w.stepSeconds(1.2f);
    // Looked up again because the first search returned null for the hidden button.
    start = w.find("/MenuUI/AttributePage/Panel/Body/Start");
    ASSERT_NE(start, nullptr);
    start->getComponent<eng::Button>()->press();
    w.step();
    EXPECT_EQ(menu->loadSceneName, GetParam().level);
    EXPECT_EQ(w.find("/MenuUI/AttributePage"), nullptr);
    EXPECT_NE(w.find("/MenuUI/CharPage"), nullptr);
}

// The button leads to the first level not yet completed. With only Level2 done that is Level1,
// even though Level3's own button would be open in that state.
INSTANTIATE_TEST_SUITE_P(Progress, PanelStartTest,
                         ::testing::Values(PanelStartCase{{}, "Level1"}, PanelStartCase{{"Level1"}, "Level2"},
                                           PanelStartCase{{"Level2"}, "Level1"},
                                           PanelStartCase{{"Level1", "Level2"}, "Level3"}));

}  // namespace
