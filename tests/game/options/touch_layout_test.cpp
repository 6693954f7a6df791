// The touch layout editor over a paused level: a control dragged and made
// larger is stored for this device, and after a restart it is hit where it
// now is, over its new size, and no longer where it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/data/settings_store.h"
#include "engine/input/input_feed.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/core/input_manager.h"
#include "game/options/game_options.h"
#include "game/options/options_screen.h"
#include "game/options/touch_layout.h"
#include "game/ui/touch_controls_toggle.h"
#include "game/ui/ui_manager.h"
#include "support/test_world.h"

namespace {

using namespace game;
using eng::InputFeed;
using eng::SettingsStore;
using eng::Vec2;
namespace fs = std::filesystem;

// The path is relative to the object that carries the UIManager.
constexpr const char* Punch = "TouchScreenControls/Controls/PunchButton";

class TouchLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name are part of the directory, so tests running at the
        // same time never share a settings file.
        dir = fs::temp_directory_path() / ("brawler-touch-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        file = (dir / "settings.json").string();
        // Set before a level loads, so that the controls are shown on a machine without a touch
        // screen.
        TouchControlsToggle::forceTouchScreen = true;
    }
    // The store lets go of the file before its directory is deleted. The touch flag and the time
    // scale are shared by the whole program, and a test may end with the level still paused, so
    // both are put back as well.
    void TearDown() override {
        TouchControlsToggle::forceTouchScreen = false;
        eng::Time::setTimeScale(1);
        SettingsStore::useMemoryOnly();
        fs::remove_all(dir);
    }
    // A start of the game: the level with its controls, the store read from the file.
    void startLevel(test::TestWorld& w) {
        // The file is chosen before the scene loads, so the stored placements are there when the
        // controls start up.
        SettingsStore::setFile(file);
        ASSERT_TRUE(w.loadScene("Level1"));
        w.step(100);
        // ui belongs to the world passed in, so every new world needs its own call before
        // control() or box() is used.
        ui = UIManager::Instance->gameObject();
    }
    eng::SceneObject* control() { return ui->findChild(Punch); }
    // The control's rectangle on the screen: lower-left and upper-right corners.
    std::array<Vec2, 2> box() {
        std::array<eng::Vec3, 4> c{};
        eng::RectTransform::on(control())->getWorldCorners(c);
        return {Vec2(c[0].x, c[0].y), Vec2(c[2].x, c[2].y)};
    }
    static Vec2 centre(const std::array<Vec2, 2>& b) { return (b[0] + b[1]) * 0.5f; }
    // What a finger put down at `p` and lifted raises.
    std::vector<INPUTACTION> tap(test::TestWorld& w, Vec2 p) {
        // The handler writes into this local list, so it has to be unsubscribed before the method
        // returns. Subscribing for each tap also keeps the events of other steps out of the
        // result.
        std::vector<INPUTACTION> got;
        const int sub = InputManager::onCombatInputEvent.subscribe([&](INPUTACTION a) { got.push_back(a); });
        InputFeed::touchBegin(4, p);
        w.step();
        InputFeed::touchEnd(4, p);
        w.step();
        InputManager::onCombatInputEvent.unsubscribe(sub);
        return got;
    }
    fs::path dir;
    std::string file;
    eng::SceneObject* ui = nullptr;
};

TEST_F(TouchLayoutTest, ADraggedAndResizedButtonIsHitAtItsNewPlaceAndSizeAfterARestart) {
    const Vec2 drag{-260, 140};
    std::array<Vec2, 2> before{};
    {
        // This world lives only inside the block. The second start therefore builds everything
        // anew, and the changed layout has to come from the settings file.
        test::TestWorld w;
        startLevel(w);
        ASSERT_TRUE(control()->activeInHierarchy()) << "touch input shows the controls";
        before = box();
        ASSERT_EQ(tap(w, centre(before)), std::vector<INPUTACTION>{INPUTACTION::PUNCH}) << "the control works first";
        UIManager::Instance->ShowMenu2(UIManager::Pause);
        w.step();
        ui->findChild("Pause/Panel/OptionsButton")->getComponent<eng::Button>()->press();
        w.step();
        eng::SceneObject* options = ui->findChild("Options");
        ASSERT_NE(options, nullptr);
        options->findChild("Panel/Main/TouchButton")->getComponent<eng::Button>()->press();
        w.step();
        TouchLayoutEditor* ed = TouchLayoutEditor::Active();
        ASSERT_NE(ed, nullptr);
        ASSERT_TRUE(control()->activeInHierarchy()) << "the controls show over the paused level";
        EXPECT_FALSE(ui->findChild("Pause")->activeSelf()) << "the pause screen makes way";
        // A press on the control while editing does not punch: it picks the control up.
        std::vector<INPUTACTION> raised;
        const int sub = InputManager::onCombatInputEvent.subscribe([&](INPUTACTION a) { raised.push_back(a); });
        Vec2 at = centre(before);
        InputFeed::touchBegin(2, at);
        w.step();
        // The finger travels in ten equal moves of (-26, 14), one per frame, like a real drag and
        // not a single jump.
        for (int i = 1; i <= 10; ++i) {
            InputFeed::touchMove(2, at + drag * (static_cast<float>(i) / 10.f));
            w.step();
        }
        InputFeed::touchEnd(2, at + drag);
        w.step();
        InputManager::onCombatInputEvent.unsubscribe(sub);
        EXPECT_TRUE(raised.empty()) << "editing never punches";
        // The drag alone has to select the control, because the buttons pressed next act on the
        // selected one.
        EXPECT_EQ(ed->Selected(), control());
        // Each press adds 0.1 to the scale, so five take it from 1 to the 1.5 checked after the
        // restart. The single LessOpaque takes the opacity from 1 to 0.9.
        for (int i = 0; i < 5; ++i) ed->Bigger();
        ed->LessOpaque();
        ed->Done();
        w.step();
        EXPECT_EQ(options->getComponent<OptionsScreen>()->CurrentPage(), "Main");
        EXPECT_TRUE(UIManager::Instance->IsShowing(UIManager::Pause)) << "and comes back";
    }
    // The next start.
    test::TestWorld w;
    startLevel(w);
    const std::array<Vec2, 2> after = box();
    const Vec2 size0 = before[1] - before[0], size1 = after[1] - after[0];
    EXPECT_NEAR(size1.x, size0.x * 1.5f, 0.5f);
    EXPECT_NEAR(size1.y, size0.y * 1.5f, 0.5f);
    // The centre must have moved by exactly the drag, so making the control larger may not shift
    // it: it has to grow evenly around its centre.
    EXPECT_NEAR(centre(after).x, centre(before).x + drag.x, 1.f);
    EXPECT_NEAR(centre(after).y, centre(before).y + drag.y, 1.f);
    auto* group = control()->getComponent<eng::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_NEAR(group->alpha(), 0.9f, 1e-4f);
    EXPECT_EQ(tap(w, centre(after)), std::vector<INPUTACTION>{INPUTACTION::PUNCH}) << "its new centre";
    // Inside the grown rectangle but outside the size it had.
    const Vec2 rim = centre(after) + Vec2(size0.x * 0.6f, size0.y * 0.6f);
    // The point lies 0.6 of the old size from the centre. The old rectangle reached 0.5 and the
    // one grown by half reaches 0.75, so only the new size contains it.
    EXPECT_EQ(tap(w, rim), std::vector<INPUTACTION>{INPUTACTION::PUNCH}) << "its new size";
    // This needs a drag longer than half the grown button, or the old centre would still lie
    // inside it.
    EXPECT_TRUE(tap(w, centre(before)).empty()) << "where it was";
}

TEST_F(TouchLayoutTest, ResetPutsEveryControlBackAndForgetsTheStoredPlaces) {
    test::TestWorld w;
    startLevel(w);
    const std::array<Vec2, 2> before = box();
    TouchLayout* layout = TouchLayout::Ensure(control()->parent());
    // p is a copy, so nothing changes until it is handed to Set().
    TouchPlacement p = layout->Current("PunchButton");
    p.x += 100;
    p.scale = 2;
    layout->Set("PunchButton", p);
    // Makes sure that something was stored, since otherwise the check after the reset would pass
    // without the reset doing anything.
    ASSERT_TRUE(GameOptions::HasPlacement("PunchButton"));
    layout->ResetAll();
    EXPECT_FALSE(GameOptions::HasPlacement("PunchButton"));
    const std::array<Vec2, 2> after = box();
    // One coordinate from each of two opposite corners is enough: a shift left over would move the
    // left edge, and a scale left over would move both edges.
    EXPECT_NEAR(after[0].x, before[0].x, 0.01f);
    EXPECT_NEAR(after[1].y, before[1].y, 0.01f);
}

TEST_F(TouchLayoutTest, EachDeviceKeepsItsOwnLayout) {
    test::TestWorld w;
    startLevel(w);
    TouchLayout* layout = TouchLayout::Ensure(control()->parent());
    TouchPlacement p = layout->Own("PunchButton");
    p.scale = 1.7f;
    layout->Set("PunchButton", p);
    // The key carries the screen size, so the same control has a different key on a different
    // screen.
    const std::string here = GameOptions::TouchKey("PunchButton", "scale");
    eng::Screen::setSize(2400, 1080);
    EXPECT_NE(GameOptions::TouchKey("PunchButton", "scale"), here);
    EXPECT_FALSE(GameOptions::HasPlacement("PunchButton")) << "another screen starts from the own layout";
    // Going back to the first size must find the stored 1.7 again, so changing the screen only
    // selects another set of keys and deletes nothing.
    eng::Screen::setSize(1280, 720);
    EXPECT_NEAR(GameOptions::Placement("PunchButton", {}).scale, 1.7f, 1e-5f);
}

}  // namespace
