// The options screen as a player uses it: opened from the start screen and
// the pause screen, driven by keys and clicks; the sound reaching the mixer at
// once; the language; the picture switches; resetting progress behind its
// confirmation; damaged stored options falling back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/headless_audio.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/settings_store.h"
#include "engine/input/input_feed.h"
#include "engine/render/render_quality.h"
#include "engine/ui/text.h"
#include "game/core/input_manager.h"
#include "game/fx/audio_player.h"
#include "game/fx/global_audio_player.h"
#include "game/options/game_options.h"
#include "game/options/options_screen.h"
#include "game/progression/attributes.h"
#include "game/progression/exp_manager.h"
#include "game/ui/focus_nav.h"
#include "game/ui/language.h"
#include "game/ui/ui_manager.h"
#include "support/test_world.h"

namespace {

using namespace game;
using eng::InputFeed;
using eng::KeyCode;
using eng::SettingsStore;

// Press and release fall in separate frames, so the press is seen before the key goes up again.
// Each call therefore advances the world by two frames.
void tapKey(test::TestWorld& w, KeyCode k) {
    InputFeed::keyDown(k);
    w.step();
    InputFeed::keyUp(k);
    w.step();
}

// A missing object is recorded as a failure but doesn't stop the test: the function returns a
// string, and GoogleTest's ASSERT macros work only in functions returning void. The result is then
// empty, as it is for an object without a Text.
std::string textAt(eng::SceneObject* root, const std::string& path) {
    eng::SceneObject* o = root ? root->findChild(path) : nullptr;
    EXPECT_NE(o, nullptr) << path;
    eng::Text* t = o ? o->getComponent<eng::Text>() : nullptr;
    return t ? t->text() : "";
}

// The start screen with the options opened by its button.
class StartOptions : public ::testing::Test {
protected:
    test::TestWorld w;
    OptionsScreen* screen = nullptr;
    // screen and root point into the loaded scene and are valid only while the options are open.
    // After closing them, look the object up again by path, as the first test does.
    eng::SceneObject* root = nullptr;
    // This is a void method called by each test, not part of SetUp, so that a test can set
    // something first, such as the language, and have the screen open with it.
    void open() {
        ASSERT_TRUE(w.loadScene("Start"));
        w.step();
        eng::SceneObject* b = w.find("/StartUI/OptionsButton");
        ASSERT_NE(b, nullptr);
        // press() triggers the button directly, without a pointer, and the frame after it lets the
        // options appear before they are looked up.
        b->getComponent<eng::Button>()->press();
        w.step();
        root = w.find("/StartUI/Options");
        ASSERT_NE(root, nullptr);
        screen = root->getComponent<OptionsScreen>();
        ASSERT_NE(screen, nullptr);
    }
};

TEST_F(StartOptions, OpenOverTheStartScreenWhoseKeysRestUntilTheyClose) {
    open();
    // The start screen stays loaded beneath the options, so this pointer can be used again after
    // they have closed.
    FocusNav* startNav = w.find("/StartUI")->getComponent<FocusNav>();
    EXPECT_FALSE(startNav->enabled()) << "Return would start the game under the options";
    EXPECT_TRUE(OptionsScreen::IsOpen());
    EXPECT_EQ(screen->CurrentPage(), "Main");
    tapKey(w, KeyCode::Escape);  // back from the main page closes
    w.step();
    EXPECT_EQ(w.find("/StartUI/Options"), nullptr);
    EXPECT_FALSE(OptionsScreen::IsOpen());
    EXPECT_TRUE(startNav->enabled());
    EXPECT_EQ(w.rt().activeSceneName(), "Start") << "nothing started meanwhile";
}

TEST_F(StartOptions, KeysWalkThePagesLikeEveryOtherScreen) {
    open();
    tapKey(w, KeyCode::Return);  // the first button: sound
    EXPECT_EQ(screen->CurrentPage(), "Sound");
    tapKey(w, KeyCode::Escape);
    EXPECT_EQ(screen->CurrentPage(), "Main");
    // One step down has to reach the keys page, so the focus must be on the sound button again
    // after coming back from its page.
    tapKey(w, KeyCode::DownArrow);
    tapKey(w, KeyCode::Return);
    EXPECT_EQ(screen->CurrentPage(), "Keys");
}

TEST_F(StartOptions, OutsideALevelTheTouchLayoutSaysWhereToEditIt) {
    open();
    eng::SceneObject* b = root->findChild("Panel/Main/TouchButton");
    ASSERT_NE(b, nullptr);
    // The button stays in the list but can't be pressed, and the note beside it has to be switched
    // on. Checking only one of the two would let a dead button pass without its explanation.
    EXPECT_FALSE(b->getComponent<eng::Button>()->isInteractable());
    EXPECT_TRUE(root->findChild("Panel/Main/TouchNote")->getComponent<eng::Text>()->enabled());
}

// Rebinding through the screen: the prompt, then what happened, as it says.
struct CaptureCase {
    const char* name;
    const char* page;
    // The index serves twice: cast to BindAction it names the binding to check, and as a number it
    // picks the row on the page. Action 1 on the keys page is read from Panel/Keys/Row1/Value.
    int action;
    KeyCode pressed;
    bool english;
    BindDevice device;
    KeyCode boundAfter;          // the action's binding afterwards
    // Only fragments are compared, so the sentence around them may be reworded without breaking
    // the test.
    std::vector<std::string> says;  // the status line contains each
};
// WithParamInterface adds the parameter to a fixture that already is a Test. TestWithParam would
// bring in Test a second time.
class Rebinding : public StartOptions, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(Rebinding, BindsThePressedKeyAndSaysWhatHappened) {
    const CaptureCase c = GetParam();
    // Set before open(), so the screen is in English from its first frame.
    if (c.english) Language::set(Language::English);
    open();
    screen->ShowPage(c.page);
    // The page name decides which kind of wait is started, so page and device in a row have to
    // agree: Keys with Keyboard, Pad with Gamepad.
    if (std::string(c.page) == "Keys") screen->RebindKey(c.action);
    else screen->RebindPad(c.action);
    ASSERT_TRUE(screen->Capturing());
    // A frame passes between the start of the wait and the key press, so the two never share a
    // frame.
    w.step();
    tapKey(w, c.pressed);
    EXPECT_FALSE(screen->Capturing());
    EXPECT_EQ(GameOptions::Binding(c.device, static_cast<BindAction>(c.action)), c.boundAfter);
    const std::string status = textAt(root, std::string("Panel/") + c.page + "/Status");
    for (const auto& s : c.says) EXPECT_NE(status.find(s), std::string::npos) << status << " lacks " << s;
    const std::string row = textAt(root, std::string("Panel/") + c.page + "/Row" + std::to_string(c.action) + "/Value");
    EXPECT_EQ(row, OptionsScreen::KeyLabel(c.boundAfter)) << "the list shows the binding";
}
// In the swap rows the pressed key is the default of another action: Z belongs to Punch, and pad
// button 0 to Jump. The status line therefore has to name that other action. The PadButton row
// expects the label LB and not the code's own name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rebinding,
    ::testing::Values(
        CaptureCase{"FreeKey", "Keys", 0, KeyCode::Q, false, BindDevice::Keyboard, KeyCode::Q, {"出拳", "Q"}},
        CaptureCase{"TakenKeySwaps", "Keys", 1, KeyCode::Z, false, BindDevice::Keyboard, KeyCode::Z, {"出拳", "互换"}},
        CaptureCase{"TakenKeySwapsInEnglish", "Keys", 1, KeyCode::Z, true, BindDevice::Keyboard, KeyCode::Z,
                    {"Punch", "swapped"}},
        CaptureCase{"PadButton", "Pad", 0, KeyCode::JoystickButton4, false, BindDevice::Gamepad,
                    KeyCode::JoystickButton4, {"LB"}},
        CaptureCase{"TakenPadButtonSwaps", "Pad", 0, KeyCode::JoystickButton0, true, BindDevice::Gamepad,
                    KeyCode::JoystickButton0, {"Jump", "swapped"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartOptions, AWaitForAPadButtonIgnoresKeysAndAMouseClickCancelsIt) {
    open();
    screen->ShowPage("Pad");
    screen->RebindPad(0);
    w.step();
    // Q could be bound on the keyboard, so ignoring it shows that the wait looks at the device and
    // not merely at whether a code is known.
    tapKey(w, KeyCode::Q);
    EXPECT_TRUE(screen->Capturing()) << "a key is not a pad button";
    InputFeed::mouseButtonDown(0);
    w.step();
    InputFeed::mouseButtonUp(0);
    w.step();
    EXPECT_FALSE(screen->Capturing());
    // Still the default, so neither the ignored key nor the click that ended the wait was stored.
    EXPECT_EQ(GameOptions::Binding(BindDevice::Gamepad, BindAction::Punch), KeyCode::JoystickButton2);
}

TEST_F(StartOptions, AWaitWithoutAKeyEndsUnchangedAfterItsTimeEvenWithTimeStopped) {
    open();
    // With the scale at 0 no scaled time passes, as on the pause screen, so a wait counted in
    // scaled time would never run out.
    eng::Time::setTimeScale(0);
    screen->ShowPage("Keys");
    screen->RebindKey(2);
    // The half second on top carries the clock safely past the limit, and reading captureTime from
    // the screen keeps the test right if that limit is changed.
    w.stepSeconds(screen->captureTime + 0.5f);
    EXPECT_FALSE(screen->Capturing());
    EXPECT_EQ(GameOptions::Binding(BindDevice::Keyboard, BindAction::Jump), KeyCode::Space);
    // If the page's navigation stayed off after the wait, the player could no longer move through
    // the page with keys.
    EXPECT_TRUE(root->findChild("Panel/Keys")->getComponent<FocusNav>()->enabled()) << "the page's keys are back";
    // The scale is shared by the whole program, so it is put back for the tests that follow. The
    // checks above are EXPECTs, which don't return early, so this line is reached even when one of
    // them fails.
    eng::Time::setTimeScale(1);
}

// The volumes reach the mixer's buses at once, for sounds already playing too.
struct VolumeCase {
    int musicSteps, sfxSteps;  // presses of + (positive) or - (negative) from 100 %
    float music, sfx;          // the buses afterwards
};
class Volumes : public ::testing::TestWithParam<VolumeCase> {};
TEST_P(Volumes, ReachTheMixerAtOnceAndAreKept) {
    const VolumeCase c = GetParam();
    test::TestWorld w;
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Audio", "template": "AudioPlayer"},
        {"name": "Listener", "components": [{"type": "AudioListener"}]}]})"));
    w.step();
    AudioPlayer* player = GlobalAudioPlayer::audioPlayer.get();
    ASSERT_NE(player, nullptr);
    // The music starts before any volume changes, so the later check concerns a voice that is
    // already playing and not one started with the new volume.
    eng::SceneObject* music = player->playMusic("Music");
    w.step();
    auto* device = eng::HeadlessAudio::current();
    ASSERT_NE(device, nullptr);
    // The newest live voice of a clip.
    auto gainOf = [&](const std::string& clip) {
        // The value -1 means that no live voice plays the clip. A silent voice has gain 0, so a
        // missing one can't pass for it in the row that turns everything down to nothing.
        float g = -1.f;
        for (const auto& v : device->live())
            if (v.clip == clip) g = v.mix.gain;
        return g;
    };
    // Voices are told apart by clip name, and the test looks for the first clip of each item.
    const std::string musicClip = player->findItem("Music")->clip.front()->name;
    const std::string clickClip = player->findItem("ButtonClick")->clip.front()->name;
    ASSERT_NE(music, nullptr);
    // Measured at full volume, this already contains the item's own level. Later gains are
    // compared as a share of it: with the music at 50 % the voice must have half this gain.
    const float musicBefore = gainOf(musicClip);
    ASSERT_GT(musicBefore, 0);
    // The component sits on a bare object here, without a start or pause screen around it, because
    // only its step methods are under test.
    OptionsScreen& s = *eng::SceneObject::create("Options")->addComponent<OptionsScreen>();
    // The size of the number gives how many presses are made and its sign the direction, so -5
    // calls MusicStep(-1) five times.
    for (int i = 0; i < std::abs(c.musicSteps); ++i) s.MusicStep(c.musicSteps > 0 ? 1 : -1);
    for (int i = 0; i < std::abs(c.sfxSteps); ++i) s.SfxStep(c.sfxSteps > 0 ? 1 : -1);
    w.step();
    auto* mixer = eng::AudioMixer::current();
    EXPECT_FLOAT_EQ(mixer->busVolume(GameOptions::MusicBus), c.music);
    EXPECT_FLOAT_EQ(mixer->busVolume(GameOptions::SfxBus), c.sfx);
    EXPECT_NEAR(gainOf(musicClip), musicBefore * c.music, 1e-4f) << "the playing music follows";
    player->playSFX("ButtonClick");
    w.step();
    const AudioItem* click = player->findItem("ButtonClick");
    // An effect's gain is the product of the item's volume, the player's sfxVolume and the bus.
    // Three presses down leave the bus at 0.7, so the new click must be at 70 % of its usual gain.
    EXPECT_NEAR(gainOf(clickClip), click->volume * player->sfxVolume * c.sfx, 1e-4f);
    // The store keeps whole percents while the buses use 0 to 1. Adding 0.5 before the cast rounds
    // to the nearest percent, so a product slightly below a whole number is not cut to the one
    // beneath: 0.5 becomes 50.
    EXPECT_EQ(GameOptions::MusicVolume(), static_cast<int>(c.music * 100 + 0.5f)) << "kept in the store";
}
// One press is worth 10 %, so five down give 0.5 and three down 0.7. Twelve down would pass zero
// and must stop at 0, and three up from 100 % must stay at 1.
INSTANTIATE_TEST_SUITE_P(Cases, Volumes,
                         ::testing::Values(VolumeCase{-5, 0, 0.5f, 1.f}, VolumeCase{0, -3, 1.f, 0.7f},
                                           VolumeCase{-12, -12, 0.f, 0.f}, VolumeCase{3, -1, 1.f, 0.9f}));

// The language: the game's own texts follow it, a fixed Chinese text stays.
TEST(LanguageSwitch, ChangesTheHelpTextAndLeavesTheExperienceCaptionInChinese) {
    test::TestWorld w;
    ASSERT_TRUE(w.loadScene("Level1"));
    w.step(5);
    eng::SceneObject* ui = UIManager::Instance->gameObject();
    const std::string helpZh = textAt(ui, "HelpText/Keys");
    // This is read before the pause menu is ever shown, so there is a Chinese title to compare
    // with after switching back.
    const std::string pauseZh = textAt(ui, "Pause/Panel/Title");
    const std::string expZh = textAt(ui, "HUD/ExpBar/Caption");
    // rfind with position 0 only tries the very start, so this asks whether the caption begins
    // with these words. The digits after them are left open.
    ASSERT_EQ(expZh.rfind("经验值：", 0), 0u) << expZh;
    OptionsScreen& s = *eng::SceneObject::create("Options")->addComponent<OptionsScreen>();
    // One toggle is expected to lead to English, so the test depends on the game starting in
    // Chinese.
    s.ToggleLanguage();
    w.step();
    EXPECT_TRUE(Language::isEnglish());
    const std::string helpEn = textAt(ui, "HelpText/Keys");
    EXPECT_NE(helpEn, helpZh);
    EXPECT_NE(helpEn.find("punch"), std::string::npos) << helpEn;
    // The pause menu was hidden during the switch, so its title shows whether texts out of sight
    // are brought up to date as well.
    UIManager::Instance->ShowMenu2(UIManager::Pause);
    w.step();
    EXPECT_EQ(textAt(ui, "Pause/Panel/Title"), "PAUSED") << "a menu shown later is in English too";
    EXPECT_NE(pauseZh, "PAUSED");
    EXPECT_EQ(textAt(ui, "HUD/ExpBar/Caption"), expZh) << "the caption's words are fixed in Chinese";
    // No frame passes between this call and the checks below, so the texts have to change within
    // the call itself.
    s.ToggleLanguage();
    EXPECT_EQ(textAt(ui, "HelpText/Keys"), helpZh);
    EXPECT_EQ(textAt(ui, "Pause/Panel/Title"), pauseZh);
}

// Reset progress: behind its confirmation, exactly the progress keys go.
struct KeptCase {
    const char* key;
    bool cleared;
};
TEST(ResetProgress, ClearsExactlyTheProgressKeysOnlyOnceConfirmed) {
    // The table is checked in both directions: a progress key left behind fails, and so does a
    // setting that was wiped. The last key lacks the dot after menu, so it catches a reset that
    // matches completed levels by too short a prefix.
    const std::vector<KeptCase> keys{
        {"playerLevel", true},
        {"playerExp", true},
        {"att_num", true},
        {"att_Life", true},
        {"att_Power", true},
        {"att_Speed", true},
        {"att_Durability", true},
        {"att_AttackSpeed", true},
        {"att_Realm", true},
        {"brawler.menu.completed.Level1", true},
        {"brawler.menu.completed.Level2", true},
        {"YinSi", false},
        {GameOptions::MusicKey, false},
        {"brawler.options.key.punch", false},
        {Language::Key, false},
        {eng::RenderQuality::ShadowsKey, false},
        {"brawler.menucompleted", false},
    };
    test::TestWorld w;
    ASSERT_TRUE(w.loadScene("Start"));
    w.step();
    for (const auto& k : keys) SettingsStore::setInt(k.key, 1);
    // The loop above has put the number 1 under this key too. It is replaced by a real language so
    // that the final check can tell that the setting survived the reset.
    SettingsStore::setString(Language::Key, Language::English);
    // Loads the stored levels into the static fields. Without it Life might be 0 from the
    // beginning, and the check after the reset would prove nothing.
    Attributes::InitData();
    ASSERT_EQ(Attributes::Life, 1);
    w.find("/StartUI/OptionsButton")->getComponent<eng::Button>()->press();
    w.step();
    eng::SceneObject* root = w.find("/StartUI/Options");
    ASSERT_NE(root, nullptr);
    // The button is looked up on each call and a frame passes after each press, so the next lookup
    // sees the page as that press left it.
    auto press = [&](const std::string& path) {
        eng::SceneObject* b = root->findChild(path);
        ASSERT_NE(b, nullptr) << path;
        b->getComponent<eng::Button>()->press();
        w.step();
    };
    press("Panel/Main/ResetButton");
    EXPECT_EQ(root->getComponent<OptionsScreen>()->CurrentPage(), "Confirm");
    press("Panel/Confirm/CancelButton");
    // Each key was written above, so one missing here was removed by opening or cancelling the
    // confirmation.
    for (const auto& k : keys) EXPECT_TRUE(SettingsStore::hasKey(k.key)) << k.key << ": nothing goes without the confirmation";
    press("Panel/Main/ResetButton");
    press("Panel/Confirm/ConfirmButton");
    for (const auto& k : keys) EXPECT_EQ(SettingsStore::hasKey(k.key), !k.cleared) << k.key;
    EXPECT_EQ(Attributes::Life, 0) << "the class-wide levels follow";
    EXPECT_TRUE(Language::isEnglish());
}

// Reset in a level: the experience the level holds unsaved is not written back at its end.
TEST(ResetProgress, InALevelTheHeldExperienceIsNotWrittenBackAtItsEnd) {
    test::TestWorld w;
    // The store is filled before the scene loads, so the manager starts with progress that the
    // reset has to clear.
    SettingsStore::setInt("playerLevel", 3);
    SettingsStore::setInt("playerExp", 40);
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Exp", "components": [{"type": "ExpManager"}]}]})"));
    w.step();
    ExpManager::AddExp(5);  // held below the next requirement
    // This confirms that the points are held in the manager, which is the state the test needs. If
    // AddExp had already saved them, the end of the level would have nothing to write back.
    ASSERT_EQ(ExpManager::Instance->exExp, 5);
    // Called directly, without the screen, so the result depends only on what the reset does to
    // the store and to the running manager.
    GameOptions::ResetProgress();
    EXPECT_EQ(ExpManager::Instance->exp, 0);
    EXPECT_EQ(ExpManager::Instance->level, 0);
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": []})", "Next"));  // the level ends
    w.step();
    // The store held 40 and the manager another 5, so a manager that wrote back either of them on
    // leaving would show here as a value above 0.
    EXPECT_EQ(SettingsStore::getInt("playerExp"), 0);
    EXPECT_EQ(SettingsStore::getInt("playerLevel"), 0);
}

// A stored option that is out of range or of another kind reads as its default, with an error line.
struct DamagedCase {
    const char* name;
    const char* key;
    std::function<void()> store;
    // The result is turned into text so that numbers, fractions and switches fit one table.
    // Expected floats go through the same to_string and so match digit for digit.
    std::function<std::string()> read;
    std::string expected;
};
class DamagedOption : public ::testing::TestWithParam<DamagedCase> {};
TEST_P(DamagedOption, FallsBackToItsDefault) {
    const DamagedCase& c = GetParam();
    test::TestWorld w;
    c.store();
    // The option is read twice on purpose: the second read has to give the same default without
    // adding a second error line.
    EXPECT_EQ(c.read(), c.expected);
    EXPECT_EQ(c.read(), c.expected);
    int lines = 0;
    for (const auto& e : w.errors()) lines += e.find(c.key) != std::string::npos;
    EXPECT_EQ(lines, 1) << "one line, naming the key";
}
// The key contains the screen size, so the rows using it only work while the screen is 1280 by
// 720. At namespace scope the name can be used in the table's lambdas without a capture.
const char* kTouchScale = "brawler.options.touch.1280x720.PunchButton.scale";
// A bad value is replaced by the default and not cut to the nearest limit: a stored scale of 9
// reads as 1, although scales above 1 are allowed. The fps row reports unset when FpsCounter()
// tests false, as it must after a stored 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedOption,
    ::testing::Values(
        DamagedCase{"MusicAbove100", GameOptions::MusicKey, [] { SettingsStore::setInt(GameOptions::MusicKey, 150); },
                    [] { return std::to_string(GameOptions::MusicVolume()); }, "100"},
        DamagedCase{"EffectsAsText", GameOptions::SfxKey, [] { SettingsStore::setString(GameOptions::SfxKey, "loud"); },
                    [] { return std::to_string(GameOptions::SfxVolume()); }, "100"},
        DamagedCase{"ShadowsPastFull", eng::RenderQuality::ShadowsKey,
                    [] { SettingsStore::setInt(eng::RenderQuality::ShadowsKey, 7); },
                    [] { return std::to_string(static_cast<int>(GameOptions::Shadows())); }, "2"},
        DamagedCase{"AntiAliasingNegative", eng::RenderQuality::AntiAliasingKey,
                    [] { SettingsStore::setInt(eng::RenderQuality::AntiAliasingKey, -1); },
                    [] { return std::to_string(GameOptions::AntiAliasing()); }, "1"},
        DamagedCase{"AntiAliasingAsFraction", eng::RenderQuality::AntiAliasingKey,
                    [] { SettingsStore::setFloat(eng::RenderQuality::AntiAliasingKey, 0.5f); },
                    [] { return std::to_string(GameOptions::AntiAliasing()); }, "1"},
        DamagedCase{"FpsSwitchNeitherOnNorOff", GameOptions::FpsKey, [] { SettingsStore::setInt(GameOptions::FpsKey, 3); },
                    [] { return std::string(GameOptions::FpsCounter() ? "stored" : "unset"); }, "unset"},
        DamagedCase{"TouchScaleHuge", kTouchScale, [] { SettingsStore::setFloat(kTouchScale, 9.f); },
                    [] { return std::to_string(GameOptions::Placement("PunchButton", {}).scale); }, std::to_string(1.f)},
        DamagedCase{"TouchAlphaAsText", "brawler.options.touch.1280x720.PunchButton.alpha",
                    [] { SettingsStore::setString("brawler.options.touch.1280x720.PunchButton.alpha", "x"); },
                    [] { return std::to_string(GameOptions::Placement("PunchButton", {}).alpha); }, std::to_string(1.f)}),
    [](const auto& info) { return std::string(info.param.name); });

// The pause screen's options: its Escape goes back inside the options, never resumes the game.
TEST(PauseOptions, OpenFromThePauseScreenAndEscapeStaysInThem) {
    test::TestWorld w;
    ASSERT_TRUE(w.loadScene("Level1"));
    w.step(5);
    UIManager* m = UIManager::Instance.get();
    // Showing the pause menu stops time, which the check on timeScale below relies on. The options
    // opened from it must therefore respond to keys while time stands still.
    m->ShowMenu2(UIManager::Pause);
    w.step();
    eng::SceneObject* ui = m->gameObject();
    eng::SceneObject* b = ui->findChild("Pause/Panel/OptionsButton");
    ASSERT_NE(b, nullptr);
    b->getComponent<eng::Button>()->press();
    w.step();
    eng::SceneObject* root = ui->findChild("Options");
    ASSERT_NE(root, nullptr);
    // Starting on a page below the main one gives Escape three different jobs in turn: from Sound
    // to Main, from Main out of the options, and only then from the pause screen back to the game.
    root->getComponent<OptionsScreen>()->ShowPage("Sound");
    tapKey(w, KeyCode::Escape);
    EXPECT_TRUE(m->IsShowing(UIManager::Pause)) << "still paused";
    EXPECT_EQ(eng::Time::timeScale(), 0.f);
    EXPECT_EQ(root->getComponent<OptionsScreen>()->CurrentPage(), "Main");
    tapKey(w, KeyCode::Escape);
    // The options must be gone while the pause menu is still showing; one key press may not close
    // both.
    EXPECT_EQ(ui->findChild("Options"), nullptr);
    EXPECT_TRUE(m->IsShowing(UIManager::Pause));
    tapKey(w, KeyCode::Escape);
    EXPECT_TRUE(m->IsShowing(UIManager::HUD)) << "with the options closed, Escape resumes again";
}

}  // namespace
