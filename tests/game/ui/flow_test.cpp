// The screens between the levels: the portrait selection, the game-over
// restart, the level-complete way on, the ending's credits, the scene links
// and the keyboard focus on the level's screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/resources.h"
#include "engine/data/settings_store.h"
#include "engine/input/input_feed.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/core/global_player_data.h"
#include "game/core/input_manager.h"
#include "engine/platform/simulated_sdk.h"
#include "game/core/scene_search.h"
#include "game/publisher/game_ad_manager.h"
#include "game/ui/char_selection.h"
#include "game/ui/ending_credits.h"
#include "game/ui/focus_nav.h"
#include "game/ui/game_over_scrn.h"
#include "game/ui/level_complete_scrn.h"
#include "game/ui/scene_link.h"
#include "game/ui/ui_manager.h"
#include "support/temp_data_folder.h"
#include "support/test_world.h"

using namespace game;
using eng::KeyCode;

namespace {

// Drives the screens around the levels with simulated keys, pointer calls and button presses, then
// reads back the active scene, the global player data and the state of the screens. The base
// fixture holds one test world and resets the global values around a case, because they outlive
// that world. Screens come from the real scenes and the UI template, or from small JSON scenes
// where a case has to vary a setting. Key presses take effect as the world steps, so the helpers
// step between press, release and check. Many tests take their inputs and expected results from
// tables of cases.
bool logged(test::TestWorld& w, const std::string& line) {
    for (const auto& l : w.log().lines())
        if (l.text.find(line) != std::string::npos) return true;
    return false;
}

// Steps until the named scene is active and gives up after 3 s, so a scene that never comes gives
// false instead of an endless loop.
bool inSceneSoon(test::TestWorld& w, const std::string& name) {
    return w.stepUntil([&] { return w.rt().activeSceneName() == name; }, 3.f);
}

// The key stays down for the given number of steps. The step after the release lets the game see
// the key up, so a second tap of the same key counts as a new press.
void tap(test::TestWorld& w, KeyCode k, int held = 1) {
    eng::InputFeed::keyDown(k);
    w.step(held);
    eng::InputFeed::keyUp(k);
    w.step();
}

// The world is a member, so it is still alive while TearDown runs and goes away with the fixture
// afterwards. Derived fixtures that override SetUp must call this one first, as GameOverTest does,
// or they start with the fighter chosen by an earlier test.
struct FlowTest : ::testing::Test {
    test::TestWorld w;
    void SetUp() override {
        GlobalPlayerData::Player1Prefab.reset();
        GlobalPlayerData::PlayerHUDPortrait.clear();
    }
    void TearDown() override {
        // Some tests switch advertisements to debug or stop time. Putting both back here works
        // even when a failed assertion has left the test body early.
        GameAdManager::isDebug = false;
        eng::Time::setTimeScale(1);
        GlobalPlayerData::Player1Prefab.reset();
        GlobalPlayerData::PlayerHUDPortrait.clear();
    }
};

// ---- the portrait selection screen ----

struct CharSelectTest : FlowTest {
    // Set by load() and good only while the CharSelect scene lives. Once a test has left the scene
    // it must look up what it needs again.
    CharSelection* cs = nullptr;
    void load() {
        ASSERT_TRUE(w.loadScene("CharSelect"));
        w.step();
        cs = findActiveComponent<CharSelection>();
        ASSERT_NE(cs, nullptr);
        ASSERT_EQ(cs->portraits.size(), 3u);
    }
    // Counts the marked portraits instead of trusting the index, so two portraits marked at once,
    // or none, are noticed.
    int selectedCount() const {
        int n = 0;
        for (auto& p : cs->portraits) n += p->Selected ? 1 : 0;
        return n;
    }
};

TEST_F(CharSelectTest, KeyboardInputStartsWithTheFirstPortraitChosenAndTheContinueButtonShown) {
    load();
    EXPECT_EQ(cs->SelectedIndex(), 0);
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_TRUE(cs->ContinueButton->activeSelf());
    EXPECT_EQ(GlobalPlayerData::Player1Prefab, cs->portraits[0]->PlayerPrefab);
    // Without this check, two null prefabs would pass the comparison above.
    ASSERT_NE(GlobalPlayerData::Player1Prefab, nullptr);
    EXPECT_EQ(GlobalPlayerData::PlayerHUDPortrait, cs->portraits[0]->HUDPortrait);
    EXPECT_EQ(cs->portraits[0]->Border->color(), cs->portraits[0]->BorderColorHighlight);
    EXPECT_EQ(cs->portraits[1]->Border->color(), cs->portraits[1]->BorderColorDefault);
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

// Key presses as the player makes them: a key held for some frames, then let go.
struct Press {
    // Presses run in list order, with the key released between two of them; frames is the number
    // of steps the key is held.
    KeyCode key;
    int frames;
};
// The expected value is the index of the chosen portrait after the last press, counted from 0.
struct SelectCase {
    const char* name;
    std::vector<Press> presses;
    int expected;
};
class PortraitKeys : public CharSelectTest, public ::testing::WithParamInterface<SelectCase> {};

// The selection starts at portrait 0. Besides the index, the test checks that one portrait is
// marked and that the global fighter and HUD portrait have followed it, since those two are what
// the level reads later. The scene must not change, because direction keys do not confirm.
TEST_P(PortraitKeys, MoveOneStepPerHeldDirectionWithoutWrapping) {
    load();
    for (const Press& p : GetParam().presses) tap(w, p.key, p.frames);
    EXPECT_EQ(cs->SelectedIndex(), GetParam().expected);
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_EQ(GlobalPlayerData::Player1Prefab, cs->portraits[GetParam().expected]->PlayerPrefab);
    EXPECT_EQ(GlobalPlayerData::PlayerHUDPortrait, cs->portraits[GetParam().expected]->HUDPortrait);
    EXPECT_EQ(w.rt().activeSceneName(), "CharSelect");
}

// RightHeld keeps the key down for 30 frames and still moves from 0 to 1. RightPastTheLast goes 0,
// 1, 2 and stays at 2. LeftHeldFromTheLast goes 0, 1, 2, and then 40 frames of Left bring it back
// by one step to 1.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PortraitKeys,
    ::testing::Values(SelectCase{"LeftAtTheFirst", {{KeyCode::LeftArrow, 1}}, 0},
                      SelectCase{"RightHeld", {{KeyCode::RightArrow, 30}}, 1},
                      SelectCase{"RightTwice", {{KeyCode::RightArrow, 2}, {KeyCode::RightArrow, 2}}, 2},
                      SelectCase{"RightPastTheLast",
                                 {{KeyCode::RightArrow, 1}, {KeyCode::RightArrow, 1}, {KeyCode::RightArrow, 1}}, 2},
                      SelectCase{"RightThenLeft", {{KeyCode::RightArrow, 1}, {KeyCode::LeftArrow, 1}}, 0},
                      SelectCase{"LeftHeldFromTheLast",
                                 {{KeyCode::RightArrow, 1}, {KeyCode::RightArrow, 1}, {KeyCode::LeftArrow, 40}}, 1}),
    [](const auto& i) { return std::string(i.param.name); });

// A selected value of -1 means that no portrait is chosen at the start.
struct InputKind {
    const char* name;
    bool keyboard, joypad;
    int selected;
};
class PortraitStart : public FlowTest, public ::testing::WithParamInterface<InputKind> {};

TEST_P(PortraitStart, AFighterIsChosenAtOnceOnlyWithKeysOrJoypad) {
    const InputKind k = GetParam();
    // A scene of its own lets the two input flags change from case to case. Touch input on a phone
    // is switched off so that it cannot take part in the result.
    const std::string json = std::string(R"({"objects": [
        {"name": "Input", "components": [{"type": "InputManager", "UseTouchScreenInputOnPhone": false,
          "UseKeyboardInput": )") + (k.keyboard ? "true" : "false") + R"(, "UseJoypadInput": )" +
                             (k.joypad ? "true" : "false") + R"(}]},
        {"name": "Select", "components": [{"type": "CharSelection", "ContinueButton": "@/Select/Go"}], "children": [
          {"name": "A", "components": [{"type": "UICharSelectionPortrait", "HUDPortrait": "A"}]},
          {"name": "B", "components": [{"type": "UICharSelectionPortrait", "HUDPortrait": "B"}]},
          {"name": "Go"}]}]})";
    ASSERT_TRUE(w.loadSceneJson(json, "Pick"));
    w.step();
    auto* cs = findActiveComponent<CharSelection>();
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->SelectedIndex(), k.selected);
    EXPECT_EQ(cs->ContinueButton->activeSelf(), k.selected >= 0);
    // The fixture cleared this text, so it stays empty when nothing is chosen.
    EXPECT_EQ(GlobalPlayerData::PlayerHUDPortrait, k.selected >= 0 ? "A" : "");
    // Continue with nothing chosen goes nowhere (and never schedules a load).
    tap(w, KeyCode::Return);
    // A confirmed choice loads its level 0.5 s after the press, so a load that was scheduled by
    // mistake would have happened within 0.7 s.
    w.stepSeconds(0.7f);
    EXPECT_EQ(w.rt().activeSceneName(), "Pick");
}

INSTANTIATE_TEST_SUITE_P(Kinds, PortraitStart,
                         ::testing::Values(InputKind{"Keyboard", true, false, 0}, InputKind{"Joypad", false, true, 0},
                                           InputKind{"Both", true, true, 0}, InputKind{"Neither", false, false, -1}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CharSelectTest, ThePointerLightsABorderOnlyWhileOverAnUnchosenPortrait) {
    load();
    UICharSelectionPortrait* chosen = cs->portraits[0].get();
    UICharSelectionPortrait* other = cs->portraits[2].get();
    // The handlers are called directly with an empty event, so no pointer position or hit test
    // plays a part.
    eng::PointerEventData e;
    other->OnPointerEnter(e);
    EXPECT_EQ(other->Border->color(), other->BorderColorOver);
    other->OnPointerExit(e);
    EXPECT_EQ(other->Border->color(), other->BorderColorDefault);
    // Entering and leaving the chosen portrait must not take away its highlight; falling back to
    // the default colour on exit would hide which fighter is chosen.
    chosen->OnPointerEnter(e);
    chosen->OnPointerExit(e);
    EXPECT_EQ(chosen->Border->color(), chosen->BorderColorHighlight);
    // A click moves the choice at once, without a step: the border of the old portrait drops to
    // its default and the global prefab becomes the new one.
    other->OnPointerClick(e);
    EXPECT_EQ(cs->SelectedIndex(), 2);
    EXPECT_EQ(chosen->Border->color(), chosen->BorderColorDefault);
    EXPECT_EQ(GlobalPlayerData::Player1Prefab, other->PlayerPrefab);
}

// With leaves false, the screen is expected to stay and to log the empty-scene line.
struct ExitCase {
    const char* name;
    std::string loadLevelOnExit;
    bool leaves;
};
class PortraitExit : public CharSelectTest, public ::testing::WithParamInterface<ExitCase> {};

// An empty name and one the build does not have ("Game") log the line and
// stay, with the fade lifted; a level of the build is loaded, and the
// screen's own manager goes away so the level builds its user interface.
TEST_P(PortraitExit, ContinueLeavesOnlyForASceneOfTheBuild) {
    load();
    cs->loadLevelOnExit = GetParam().loadLevelOnExit;
    // One step to the right chooses the Bruiser. The prefab name checked at the end therefore
    // proves that the player's choice reached the level, and not the portrait chosen at the start.
    tap(w, KeyCode::RightArrow);
    tap(w, KeyCode::Return);
    w.stepSeconds(0.3f);
    EXPECT_EQ(w.rt().activeSceneName(), "CharSelect") << "the level loads 0.5 s after the press";
    // Together with the 0.3 s before, this is 1.8 s after the press, well past the 0.5 s delay, so
    // both the load and the lifting of the fade have had time to finish.
    w.stepSeconds(1.5f);
    if (!GetParam().leaves) {
        EXPECT_EQ(w.rt().activeSceneName(), "CharSelect");
        EXPECT_TRUE(logged(w, CharSelection::EmptySceneLine));
        // The fade counts as lifted when its image is switched off or when it is practically
        // transparent; either leaves the screen visible.
        eng::Image* fade = findActiveComponent<UIManager>()->UI_fader->img.get();
        EXPECT_TRUE(!fade->enabled() || fade->color().a < 0.01f) << "alpha " << fade->color().a;
        return;
    }
    EXPECT_EQ(w.rt().activeSceneName(), GetParam().loadLevelOnExit);
    EXPECT_FALSE(logged(w, CharSelection::EmptySceneLine));
    EXPECT_EQ(w.find("/Screens"), nullptr);
    // Looked up again after the load, because the manager of the selection screen has gone with
    // its scene.
    UIManager* ui = findActiveComponent<UIManager>();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->IsShowing(UIManager::HUD)) << "the level's own user interface";
    ASSERT_NE(GlobalPlayerData::Player1Prefab, nullptr);
    EXPECT_EQ(GlobalPlayerData::Player1Prefab->name(), "Characters/Bruiser");
}

INSTANTIATE_TEST_SUITE_P(Names, PortraitExit,
                         ::testing::Values(ExitCase{"Empty", "", false}, ExitCase{"NotInTheBuild", "Game", false},
                                           ExitCase{"Level1", "Level1", true}),
                         [](const auto& i) { return std::string(i.param.name); });

class PortraitBack : public CharSelectTest, public ::testing::WithParamInterface<KeyCode> {};

// A gamepad's B is also a combat button; going back wins over going on.
TEST_P(PortraitBack, ABackKeyReturnsToTheMenu) {
    load();
    // A fighter is already chosen when the screen opens, so going on would be possible here.
    // Arriving in the menu shows that the back key took precedence.
    tap(w, GetParam());
    w.stepSeconds(1.5f);
    EXPECT_EQ(w.rt().activeSceneName(), "Menu");
}

INSTANTIATE_TEST_SUITE_P(Keys, PortraitBack, ::testing::Values(KeyCode::Escape, KeyCode::JoystickButton1));

// ---- the game-over screen ----

// Counts the loads of the scene it stands in.
int g_loads = 0;

// Writes a tiny build of two scenes to a temporary data folder. The game-over scene is a file
// there and not just JSON text, so a restart can load it again by name. It holds a load counter, a
// black fader that starts transparent, and the screen with its restart button.
struct GameOverTest : FlowTest {
    test::TempDataFolder data{"gameover"};
    GameOverScrn* over = nullptr;
    void SetUp() override {
        FlowTest::SetUp();
        // Must come before the scene loads: the probe's Awake raises the counter to 1 during that
        // load, and the tests count restarts from there.
        g_loads = 0;
        data.write("build.json", R"({"scenes": ["Over", "Menu"]})");
        data.write("scenes/Menu.json", R"({"objects": []})");
        data.write("scenes/Over.json", R"({"objects": [
            {"name": "Count", "components": [{"type": "LoadCountProbe"}]},
            {"name": "UI", "children": [
              {"name": "Fader", "components": [{"type": "Image", "color": [0, 0, 0, 0]}, {"type": "UIFader"}]},
              {"name": "GameOver", "components": [{"type": "GameOverScrn", "fader": "@/UI/Fader:UIFader"}],
               "children": [{"name": "Restart", "components": [{"type": "Button", "onClick": [
                 {"target": "@/UI/GameOver:GameOverScrn", "operation": "RestartLevel"}]}]}]}]}]})");
        data.use();
        w.rt().setBuildScenes({"Over", "Menu"});
        ASSERT_TRUE(w.loadScene("Over"));
        w.step();
        find();
    }
    // A restart replaces the scene and its components, so the pointer has to be fetched again
    // before it is used after one.
    void find() { over = findActiveComponent<GameOverScrn>(); }
    // Punch, kick, jump and defend are sent as combat events, which need no pointer to the screen;
    // the button is pressed through its component. A word other than these five does nothing.
    void act(const std::string& what) {
        if (what == "button") {
            // The first act of a case may already have reloaded the scene, which would leave the
            // old pointer dangling.
            find();
            ASSERT_NE(over, nullptr);
            w.find("/UI/GameOver/Restart")->getComponent<eng::Button>()->press();
        } else if (what == "punch") {
            InputManager::CombatInputEvent(INPUTACTION::PUNCH);
        } else if (what == "kick") {
            InputManager::CombatInputEvent(INPUTACTION::KICK);
        } else if (what == "jump") {
            InputManager::CombatInputEvent(INPUTACTION::JUMP);
        } else if (what == "defend") {
            InputManager::CombatInputEvent(INPUTACTION::DEFEND);
        }
    }
};

// Stands once in the game-over scene, so one load of that scene adds one to the counter, even
// though the scene name stays the same across a restart.
class LoadCountProbe : public eng::Component {
    COMPONENT(LoadCountProbe)
public:
    void Awake() override { ++g_loads; }
};
// The probe has no fields to read from the scene data, so there is nothing to describe.
void LoadCountProbe::describe(eng::ClassInfo<LoadCountProbe>&) {}
// The scene file names this type as text; registration is what lets the loader create it.
REGISTER_COMPONENT(LoadCountProbe)

struct RestartCase {
    const char* name;
    std::string first, second;
    // The gap is in seconds between the two acts. The restarts are the loads beyond the first one
    // made by the fixture.
    float gap;
    int restarts;
};
class Restarts : public GameOverTest, public ::testing::WithParamInterface<RestartCase> {};

// Both acts of a case go to the same kind of screen, but after a long gap the second meets a
// freshly loaded one. The final wait of 2.5 s gives a restart begun by the second act time to
// finish before the loads are counted.
TEST_P(Restarts, PunchKickOrTheButtonRestartOnceWithinASecond) {
    const RestartCase c = GetParam();
    ASSERT_EQ(g_loads, 1);
    act(c.first);
    w.stepSeconds(c.gap);
    act(c.second);
    w.stepSeconds(2.5f);
    EXPECT_EQ(g_loads - 1, c.restarts);
    EXPECT_EQ(w.rt().activeSceneName(), "Over");
}

// With a gap of 0.95 s the first restart is still running, so the second press is swallowed and
// one restart is counted. With 1.6 s the scene has come back, the second press starts another
// restart, the counter stands at 3 and 3 - 1 gives 2.
INSTANTIATE_TEST_SUITE_P(
    Presses, Restarts,
    ::testing::Values(RestartCase{"PunchPunch", "punch", "punch", 0.5f, 1},
                      RestartCase{"KickPunchJustInside", "kick", "punch", 0.95f, 1},
                      RestartCase{"ButtonKick", "button", "kick", 0.2f, 1},
                      RestartCase{"PunchButton", "punch", "button", 0.1f, 1},
                      RestartCase{"TwoRestartsWellApart", "punch", "button", 1.6f, 2},
                      RestartCase{"JumpAndDefendDoNothing", "jump", "defend", 0.3f, 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(GameOverTest, TheRestartFadesOutAndTheMenuButtonWaitsForIt) {
    ASSERT_NE(over, nullptr);
    over->RestartLevel();
    EXPECT_TRUE(over->restartInProgress);
    over->ToMenu();  // ignored while the restart runs
    // After 0.9 s the old scene is still there and its fader must be nearly black. The image is
    // read before the next wait, as the reload replaces it.
    w.stepSeconds(0.9f);
    eng::Image* fade = w.find("/UI/Fader")->getComponent<eng::Image>();
    EXPECT_GT(fade->color().a, 0.7f);
    w.stepSeconds(1.0f);
    // The name alone would also fit a restart that never happened. The counter at 2 shows the
    // reload, and the name shows that the menu request was dropped.
    EXPECT_EQ(w.rt().activeSceneName(), "Over");
    EXPECT_EQ(g_loads, 2);
}

TEST_F(GameOverTest, TheLabelBlinksThroughTheGradientAndBack) {
    // The gradient runs from black at 0 to white at 1, so the red value of the label is the
    // position on the gradient and can be compared directly.
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "GameOver", "components": [
        {"type": "GameOverScrn", "text": "@/GameOver/Label:Text", "speed": 2,
         "ColorTransition": {"colorKeys": [[0, [0, 0, 0]], [1, [1, 1, 1]]]}}],
        "children": [{"name": "Label", "components": [{"type": "Text", "text": "x"}]}]}]})"));
    auto* label = w.find("/GameOver/Label")->getComponent<eng::Text>();
    // Reads of the label against the triangle wave over game time.
    for (int i = 0; i < 40; ++i) {
        w.step();
        const float v = eng::Time::time() * 2.f;
        // Takes the remainder of v divided by 2; time is not negative, so the cast rounds down. At
        // 0.3 s v is 0.6 and the expected value is 0.6. At 0.75 s v is 1.5, past the turn at 1,
        // and the value is 2 - 1.5 = 0.5.
        const float f = v - 2.f * static_cast<float>(static_cast<int>(v / 2.f));
        const float expected = f <= 1.f ? f : 2.f - f;
        EXPECT_NEAR(label->color().r, expected, 0.02f) << "at " << eng::Time::time();
    }
}

// ---- the level-complete screen ----

struct NextCase {
    // A case names the scene being played, the scenes in the build, the scene expected next and
    // whether the button should carry the words for the ending.
    const char* name;
    std::string current;
    std::vector<std::string> build;
    std::string next;
    bool endingLabel;
};
class NextLevel : public FlowTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextLevel, GoesOnToTheNextLevelTheEndingOrTheMenu) {
    const NextCase c = GetParam();
    w.rt().setBuildScenes(c.build);
    // The screen starts inactive and is shown further down, when the build list and the current
    // scene name are in place, because the label depends on both.
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "UI", "children": [{"name": "Won", "active": false,
        "components": [{"type": "LevelCompleteScrn", "nextLabel": "@/UI/Won/Label:LocalizedText",
          "lastLevelZh": "查看结局", "lastLevelEn": "SEE THE ENDING"}],
        "children": [{"name": "Label", "components": [{"type": "Text"},
          {"type": "LocalizedText", "zh": "下一关", "en": "NEXT LEVEL"}]}]}]}]})",
                                c.current));
    eng::SceneObject* won = w.find("/UI")->findChild("Won");
    won->setActive(true);
    auto* screen = won->getComponent<LevelCompleteScrn>();
    EXPECT_EQ(screen->NextScene(), c.next);
    auto* label = won->findChild("Label")->getComponent<LocalizedText>();
    EXPECT_EQ(label->zh, c.endingLabel ? "查看结局" : "下一关");
    EXPECT_EQ(label->en, c.endingLabel ? "SEE THE ENDING" : "NEXT LEVEL");
    // Shown again where the next one is a level, the label is the plain one again.
    won->setActive(false);
    // The second showing uses a level list in which Level2 follows the current scene. For Level3
    // the first showing has put the ending's words on the button, so the plain words must have
    // been kept somewhere to come back.
    w.rt().setBuildScenes({"Menu", "Level1", "Level2", "Level3", "Ending"});
    screen->levels = {c.current, "Level2"};
    won->setActive(true);
    EXPECT_EQ(label->zh, "下一关");
}

// The order here is that of the build, not of play: CharSelect stands between Level3 and the
// ending and must not be taken for the next level.
const std::vector<std::string> Full{"Consent", "Start", "Menu", "Level1", "Level2", "Level3", "CharSelect", "Ending"};
// With Level3 missing from the build, Level2 leads to the ending and not to the menu. With no
// ending either, the last level leads to the menu and keeps the plain label. Arena is not in the
// list of levels, so it leads to the menu too.
INSTANTIATE_TEST_SUITE_P(
    Scenes, NextLevel,
    ::testing::Values(NextCase{"First", "Level1", Full, "Level2", false},
                      NextCase{"Second", "Level2", Full, "Level3", false},
                      NextCase{"Last", "Level3", Full, "Ending", true},
                      NextCase{"NextMissingFromTheBuild", "Level2", {"Menu", "Level1", "Level2", "Ending"}, "Ending", true},
                      NextCase{"NoEnding", "Level3", {"Menu", "Level1", "Level2", "Level3"}, "Menu", false},
                      NextCase{"NotALevel", "Arena", Full, "Menu", false}),
    [](const auto& i) { return std::string(i.param.name); });

// ---- the ending's credits ----

struct CreditCase {
    // Elapsed is the time in seconds since the credits began, card the index of the visible card
    // and alpha its opacity.
    float elapsed;
    int card;
    float alpha;
};
class Credits : public FlowTest, public ::testing::WithParamInterface<CreditCase> {};

TEST_P(Credits, ShowOneCardAtATimeFadingAtBothEndsAndStartOver) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "UI", "children": [{"name": "Roll", "active": false,
        "components": [{"type": "EndingCredits", "cardTime": 3, "fadeTime": 0.5,
         "cards": ["@/UI/Roll/A:CanvasGroup", "@/UI/Roll/B:CanvasGroup", "@/UI/Roll/C:CanvasGroup"]}], "children": [
        {"name": "A", "components": [{"type": "CanvasGroup"}]}, {"name": "B", "components": [{"type": "CanvasGroup"}]},
        {"name": "C", "components": [{"type": "CanvasGroup"}]}]}]}]})"));
    eng::SceneObject* roll = w.find("/UI")->findChild("Roll");
    auto* credits = roll->getComponent<EndingCredits>();
    // The time is set before the screen is shown and no step follows, so the alphas come from
    // exactly this time, without a frame added to it.
    credits->elapsed = GetParam().elapsed;
    roll->setActive(true);
    EXPECT_EQ(credits->CurrentCard(), GetParam().card);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(credits->cards[i]->alpha(), i == GetParam().card ? GetParam().alpha : 0.f, 1e-4f) << i;
}

// Three cards of 3 s make a round of 9 s. At 0.25 s the first card is halfway through its 0.5 s
// fade: 0.25 / 0.5 = 0.5. At 3.0 s the second card has begun with alpha 0. At 8.9 s the third has
// 0.1 s left, so 0.1 / 0.5 = 0.2. At 9.0 s the round starts over, and 10.5 s equals 1.5 s into the
// first card.
INSTANTIATE_TEST_SUITE_P(Times, Credits,
                         ::testing::Values(CreditCase{0, 0, 0}, CreditCase{0.25f, 0, 0.5f}, CreditCase{1.5f, 0, 1},
                                           CreditCase{2.75f, 0, 0.5f}, CreditCase{3.0f, 1, 0},
                                           CreditCase{4.5f, 1, 1}, CreditCase{8.9f, 2, 0.2f},
                                           CreditCase{9.0f, 0, 0}, CreditCase{10.5f, 0, 1}));

TEST_F(FlowTest, CreditsRunOnRealTimeAndANoLengthCardNeverDividesByZero) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Roll", "components": [
        {"type": "EndingCredits", "cardTime": 0, "cards": ["@/Roll/A:CanvasGroup"]}], "children": [
        {"name": "A", "components": [{"type": "CanvasGroup"}]}]}]})"));
    auto* credits = w.find("/Roll")->getComponent<EndingCredits>();
    // Game time stands still from here, so the 0.5 s that elapsed gains can come only from real
    // time.
    eng::Time::setTimeScale(0);
    w.stepSeconds(0.5f);
    EXPECT_NEAR(credits->elapsed, 0.5f, 0.05f);
    EXPECT_EQ(credits->CurrentCard(), 0);
    // A card without a length has no fade to compute and must be fully visible; a division by zero
    // would show here as a wrong or undefined alpha.
    EXPECT_FLOAT_EQ(credits->cards[0]->alpha(), 1.f);
}

// ---- scene links ----

struct LinkCase {
    // For a scene outside the build, leaves is false and a line naming that scene is expected in
    // the log.
    const char* name;
    std::string scene;
    float timeScale;
    bool leaves;
};
class Links : public FlowTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(Links, LoadOnlyScenesOfTheBuildAfterTheirDelayInRealTime) {
    const LinkCase c = GetParam();
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Go", "components": [
        {"type": "SceneLink", "scene": ")" + c.scene + R"(", "delay": 0.4}]}]})",
                                "Here"));
    eng::Time::setTimeScale(c.timeScale);
    auto* link = w.find("/Go")->getComponent<SceneLink>();
    link->Load();
    // The delay is 0.4 s: after 0.3 s the old scene must still be active, and after 0.6 s in total
    // the link has acted. With a time scale of 0 the same times hold, as the delay runs in real
    // time.
    w.stepSeconds(0.3f);
    EXPECT_EQ(w.rt().activeSceneName(), "Here");
    w.stepSeconds(0.3f);
    EXPECT_EQ(w.rt().activeSceneName(), c.leaves ? c.scene : "Here");
    // The line must appear when the link stays and must be absent when it leaves. For the empty
    // name it is searched for with nothing between the quotes.
    EXPECT_EQ(logged(w, "no scene \"" + c.scene + "\" in the build"), !c.leaves);
}

INSTANTIATE_TEST_SUITE_P(Scenes, Links,
                         ::testing::Values(LinkCase{"Menu", "Menu", 1, true}, LinkCase{"WhilePaused", "Menu", 0, true},
                                           LinkCase{"Unknown", "Game", 1, false}, LinkCase{"Empty", "", 1, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- keyboard focus ----

struct AxisCase {
    // The index is the one expected after a single press, starting from 0; it stays 0 when the
    // axis of the key is switched off.
    const char* name;
    bool vertical, horizontal;
    KeyCode key;
    int index;
};
class FocusAxes : public FlowTest, public ::testing::WithParamInterface<AxisCase> {};

// The buttons are collected from below the screen, one added later included.
TEST_P(FocusAxes, OnlyTheAllowedDirectionsMoveTheFocus) {
    const AxisCase c = GetParam();
    ASSERT_TRUE(w.loadSceneJson(std::string(R"({"objects": [{"name": "UI", "children": [{"name": "Screen", "active": false, "components": [
        {"type": "FocusNav", "collectButtons": true, "wrap": false, "vertical": )") +
                                (c.vertical ? "true" : "false") + R"(, "horizontal": )" +
                                (c.horizontal ? "true" : "false") + R"(}], "children": [
        {"name": "A", "components": [{"type": "Button"}]}, {"name": "B", "components": [{"type": "Button"}]},
        {"name": "Later", "active": false, "components": [{"type": "Button"}]}]}]}]})"));
    eng::SceneObject* screen = w.find("/UI")->findChild("Screen");
    // The button is switched on while the screen is still hidden, so a list collected when the
    // screen shows has three entries, in the order of the children.
    screen->findChild("Later")->setActive(true);
    screen->setActive(true);
    auto* nav = screen->getComponent<FocusNav>();
    ASSERT_EQ(nav->buttons.size(), 3u);
    EXPECT_EQ(nav->buttons[2]->gameObject()->name(), "Later");
    tap(w, c.key);
    EXPECT_EQ(nav->index, c.index);
}

// DownKeptForScrolling switches the vertical axis off and the focus stays at 0, which leaves the
// key free for other uses, while RightStillMoves shows that the horizontal axis works on its own
// with the same settings.
INSTANTIATE_TEST_SUITE_P(Keys, FocusAxes,
                         ::testing::Values(AxisCase{"DownMoves", true, true, KeyCode::DownArrow, 1},
                                           AxisCase{"DownKeptForScrolling", false, true, KeyCode::DownArrow, 0},
                                           AxisCase{"RightStillMoves", false, true, KeyCode::RightArrow, 1},
                                           AxisCase{"RightKept", true, false, KeyCode::RightArrow, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

struct AdKeyCase {
    const char* name;
    KeyCode key;
};
class AdKeys : public FlowTest, public ::testing::WithParamInterface<AdKeyCase> {};

// An interstitial over a screen closes by the key, and that key press does
// not also press the focused button underneath; the next press does.
TEST_P(AdKeys, CloseTheInterstitialWithoutPressingTheButtonUnderIt) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Screen", "components": [
        {"type": "FocusNav", "buttons": ["@/Screen/A:Button"]}], "children": [
        {"name": "A", "components": [{"type": "Button"}]}]}]})"));
    int presses = 0;
    // Counts real button presses, so the test sees whether a key reached the button and not just
    // where the focus stands.
    w.find("/Screen/A")->getComponent<eng::Button>()->onClick += [&] { ++presses; };
    eng::SimulatedSdkScreen& ads = eng::SimulatedSdkScreen::get();
    ads.showInterstitial();
    w.step();
    EXPECT_TRUE(eng::SimulatedSdkScreen::coversGame());
    tap(w, GetParam().key);
    EXPECT_FALSE(ads.interstitialShown());
    EXPECT_FALSE(eng::SimulatedSdkScreen::coversGame());
    EXPECT_EQ(presses, 0);
    // The interstitial is gone now, and this press must get through. It also proves that the
    // button had the focus, so the zero above was not due to a button that could not be pressed.
    tap(w, KeyCode::Return);
    EXPECT_EQ(presses, 1);
}

// Confirm and back keys of both keyboard and gamepad close the interstitial. Return matters most
// here, as the same key would press the button underneath.
INSTANTIATE_TEST_SUITE_P(Keys, AdKeys,
                         ::testing::Values(AdKeyCase{"Return", KeyCode::Return}, AdKeyCase{"Escape", KeyCode::Escape},
                                           AdKeyCase{"PadA", KeyCode::JoystickButton0},
                                           AdKeyCase{"PadB", KeyCode::JoystickButton1}),
                         [](const auto& i) { return std::string(i.param.name); });

// A notice is small and goes by itself: it leaves the keys to the game.
TEST_F(FlowTest, ANoticeLeavesTheKeysToTheScreen) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Screen", "components": [
        {"type": "FocusNav", "buttons": ["@/Screen/A:Button"]}], "children": [
        {"name": "A", "components": [{"type": "Button"}]}]}]})"));
    int presses = 0;
    w.find("/Screen/A")->getComponent<eng::Button>()->onClick += [&] { ++presses; };
    eng::SimulatedSdkScreen& ads = eng::SimulatedSdkScreen::get();
    ads.showNotice("x");
    w.step();
    EXPECT_FALSE(eng::SimulatedSdkScreen::coversGame());
    tap(w, KeyCode::Return);
    EXPECT_EQ(presses, 1);
    // The notice is still up after the press, so the key went to the button and did not close the
    // notice first.
    EXPECT_TRUE(ads.noticeShown());
}

struct ScreenCase {
    const char* screen;
    std::vector<std::string> buttons;  // in focus order, the first focused
};
class LevelScreens : public FlowTest, public ::testing::WithParamInterface<ScreenCase> {};

// The level's screens as the UI template has them: the focus arrow stands on
// the first button when the screen shows, and Down moves it to the next.
TEST_P(LevelScreens, ShowAFocusedButtonThatTheArrowsMove) {
    const ScreenCase c = GetParam();
    GameAdManager::isDebug = true;  // no advertisement over the end screens here
    // An empty scene with a level's name: the UI template is placed into it by hand, so no enemies
    // or fighters disturb the screens.
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": []})", "Level1"));
    auto tpl = eng::Resources::loadTemplate("UI");
    ASSERT_NE(tpl, nullptr);
    ASSERT_NE(tpl->instantiate(), nullptr);
    w.step();
    UIManager* ui = UIManager::Instance.get();
    ASSERT_NE(ui, nullptr);
    ui->ShowMenu(c.screen, true);
    w.step();
    auto* nav = ui->gameObject()->findChild(c.screen)->getComponent<FocusNav>();
    ASSERT_NE(nav, nullptr);
    std::vector<std::string> names;
    for (auto& b : nav->buttons)
        if (b->gameObject()->activeInHierarchy()) names.push_back(b->gameObject()->name());
    // More buttons than the case names are allowed, as long as the named ones come first and in
    // this order.
    ASSERT_GE(names.size(), c.buttons.size());
    for (size_t i = 0; i < c.buttons.size(); ++i) EXPECT_EQ(names[i], c.buttons[i]) << i;
    eng::SceneObject* marker = nav->marker.get();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->activeInHierarchy());
    // The arrow is a child of the button it stands on, so the name of its parent tells which
    // button has the focus.
    EXPECT_EQ(marker->parent()->name(), c.buttons[0]);
    tap(w, KeyCode::DownArrow);
    EXPECT_EQ(marker->parent()->name(), c.buttons[1]);
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Screens, LevelScreens,
                         ::testing::Values(ScreenCase{"Pause", {"ResumeButton", "MenuButton"}},
                                           ScreenCase{"GameOver", {"RestartButton", "MenuButton"}},
                                           ScreenCase{"LevelComplete", {"NextButton", "MenuButton"}}),
                         [](const auto& i) { return std::string(i.param.screen); });

}  // namespace

namespace {

// A case opens one end screen in one level, presses one key and names the scene that must follow.
struct LeaveCase {
    const char* name;
    std::string level;
    const char* screen;
    KeyCode key;
    std::string next;
    bool levelUi;  // the next scene is a level with a user interface of its own
};
class LeaveEndScreens : public FlowTest, public ::testing::WithParamInterface<LeaveCase> {};

// Walks the roots of the scene and skips those that are destroyed or marked for it, since an
// outgoing root can still be in the list for a while and its manager would be counted as a second
// one.
int liveManagers(test::TestWorld& w) {
    int n = 0;
    for (eng::SceneObject* root : w.rt().roots())
        if (!root->markedForDestroy() && !root->isDestroyed())
            n += static_cast<int>(root->getComponentsInChildren<UIManager>(false).size());
    return n;
}

// The end screens of real levels left by keys: the next level, the ending
// after the last (and from it the menu), a restart by punch, the menu by
// Escape. A level reached this way has exactly one screen manager, its own.
TEST_P(LeaveEndScreens, ByKeysToWhereTheyLead) {
    const LeaveCase c = GetParam();
    GameAdManager::isDebug = true;
    ASSERT_TRUE(w.loadScene(c.level));
    w.step(3);
    UIManager* ui = findActiveComponent<UIManager>();
    ASSERT_NE(ui, nullptr);
    // This reference turns null when the fighter is destroyed, which is how the test notices that
    // the old scene has really gone.
    eng::Ref<eng::SceneObject> fighter(eng::SceneObject::findWithTag("Player"));
    ASSERT_NE(fighter.get(), nullptr);
    ui->ShowMenu(c.screen, true);
    w.step(2);
    tap(w, c.key);
    // The scene name is not enough: a restart of Level1 ends in Level1, so the name would fit
    // before anything had happened. The old fighter must be gone as well.
    ASSERT_TRUE(w.stepUntil([&] { return !fighter.get() && w.rt().activeSceneName() == c.next; }, 4.f))
        << "in " << w.rt().activeSceneName();
    w.step(3);
    if (c.levelUi) {
        // A manager carried over from the old level would make this 2, and its end screen could
        // stay open over the new level.
        EXPECT_EQ(liveManagers(w), 1);
        UIManager* now = findActiveComponent<UIManager>();
        ASSERT_NE(now, nullptr);
        EXPECT_TRUE(now->IsShowing(UIManager::HUD));
        EXPECT_FALSE(now->IsShowing(c.screen));
        EXPECT_NE(eng::SceneObject::findWithTag("Player"), nullptr) << "a fighter of the new scene";
    } else {
        EXPECT_EQ(liveManagers(w), 0) << "the level's user interface went with it";
    }
    // The ending is left by a key too, so this case follows the way on to the menu.
    if (c.next == "Ending") {
        tap(w, KeyCode::Return);
        EXPECT_TRUE(inSceneSoon(w, "Menu"));
    }
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

// The way from Level1 leads to Level2 and from Level3 to the ending. Z is the punch key and
// restarts Level1, which gets a new fighter and its own interface. Escape on the game-over screen
// leads to the menu, where no manager of the level may be left.
INSTANTIATE_TEST_SUITE_P(
    Screens, LeaveEndScreens,
    ::testing::Values(LeaveCase{"NextLevel", "Level1", "LevelComplete", KeyCode::Return, "Level2", true},
                      LeaveCase{"EndingAfterTheLast", "Level3", "LevelComplete", KeyCode::Return, "Ending", false},
                      LeaveCase{"RestartByPunch", "Level1", "GameOver", KeyCode::Z, "Level1", true},
                      LeaveCase{"GameOverToTheMenu", "Level1", "GameOver", KeyCode::Escape, "Menu", false}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
