// The screens under the simulated SDK's bottom banner, in real frames: while
// the banner shows, no button, bar, on-screen control or line of text of a
// menu page or of the level's HUD and screens lies under it, and each goes
// back to its place when the banner goes. Pictures with the banner are kept
// in BRAWLER_SCREENSHOT_DIR when it is set.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/settings_store.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/simulated_sdk.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/ui_joystick.h"
#include "game/progression/attributes.h"
#include "game/progression/exp_manager.h"
#include "game/publisher/game_ad_manager.h"
#include "game/ui/fade_in.h"
#include "game/ui/touch_controls_toggle.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_manager.h"
#include "gfx/gfx_fixture.h"
#include "gfx/ui_pixels.h"

namespace gfx {
namespace {

struct Part {
    std::string path;
    Box box;
};

std::string pathOf(eng::SceneObject* o) {
    std::string p = o->name();
    for (eng::Transform* t = o->transform().parent(); t; t = t->parent()) p = t->gameObject()->name() + "/" + p;
    return p;
}

// What a player reads or presses: buttons and other selectables, the
// on-screen controls, filled bars, and text that shows.
bool isPart(eng::SceneObject* o) {
    if (auto* s = o->getComponent<eng::Selectable>(); s && s->enabled()) return true;
    if (o->getComponent<game::UIButton>() || o->getComponent<game::UIJoystick>()) return true;
    if (auto* img = o->getComponent<eng::Image>();
        img && img->enabled() && img->type() == eng::ImageType::Filled && img->color().a > 0.05f)
        return true;
    if (auto* t = o->getComponent<eng::Text>(); t && t->enabled() && !t->text().empty() && t->color().a > 0.05f)
        return true;
    return false;
}

class BannerGfx : public GfxTest {
protected:
    void TearDown() override {
        eng::NativeBridge::setCoveredBottom(0);
        game::GameAdManager::isDebug = false;
        game::TouchControlsToggle::forceTouchScreen = false;
        eng::Time::setTimeScale(1);
        eng::SettingsStore::deleteAll();
        game::Attributes::InitData();
        GfxTest::TearDown();
    }

    // Every part on an overlay canvas of the game (not the SDK's own).
    std::vector<Part> parts() {
        std::vector<Part> out;
        std::function<void(eng::SceneObject*)> walk = [&](eng::SceneObject* o) {
            if (!o->activeInHierarchy()) return;
            if (eng::RectTransform::on(o) && isPart(o)) {
                eng::Canvas* c = o->getComponentInParent<eng::Canvas>();
                if (c && c->rootCanvas()->renderMode() == eng::RenderMode::ScreenSpaceOverlay) {
                    Box b = screenBox(o, W, H);
                    if (b.area() > 0) out.push_back({pathOf(o), b});
                }
            }
            for (eng::Transform* t : o->transform().children()) walk(t->gameObject());
        };
        for (eng::SceneObject* root : w.rt().roots())
            if (root->name() != "SimulatedSdk") walk(root);
        return out;
    }

    // Shows the banner, checks the screen around it, takes it away again.
    void checkUnderBanner(const std::string& name) {
        w.step(2);
        const std::vector<Part> before = parts();
        // Long enough for a slow riser (a third of a pixel a frame) to show it moves.
        w.step(12);
        const std::vector<Part> rest = parts();
        ASSERT_FALSE(rest.empty()) << name;
        // What moves by itself (a rising caption) is not checked for going back.
        auto still = [&](size_t i) {
            return i < before.size() && before[i].path == rest[i].path && before[i].box.x0 == rest[i].box.x0 &&
                   before[i].box.y0 == rest[i].box.y0;
        };
        auto& sdk = eng::SimulatedSdkScreen::get();
        sdk.showBanner();
        w.step(2);
        frame();
        save("banner_" + name);
        eng::SceneObject* banner = sdk.gameObject()->findChild("Banner");
        ASSERT_NE(banner, nullptr);
        const Box strip = screenBox(banner, W, H);
        ASSERT_EQ(strip.y0, 0);
        ASSERT_EQ(strip.y1, eng::SimulatedSdkScreen::BannerHeight) << "the banner keeps its own place";
        const std::vector<Part> shown = parts();
        EXPECT_EQ(shown.size(), rest.size()) << name << ": the same parts show";
        int movedUp = 0;
        for (const Part& p : shown) {
            EXPECT_GE(p.box.y0, strip.y1) << name << ": " << p.path << " is under the banner (" << p.box.x0 << ","
                                          << p.box.y0 << " .. " << p.box.x1 << "," << p.box.y1 << ")";
            for (const Part& r : rest)
                if (r.path == p.path && p.box.y0 > r.box.y0) ++movedUp;
        }
        // The banner's own picture shows where it lies (the game did not draw over it).
        const Rgb mid = at(W / 2, strip.y1 / 2);
        EXPECT_GT(mid.b, mid.r + 40) << name << ": the blue banner";

        sdk.closeBanner();
        w.step(2);
        const std::vector<Part> back = parts();
        ASSERT_EQ(back.size(), rest.size()) << name;
        for (size_t i = 0; i < back.size(); ++i) {
            EXPECT_EQ(back[i].path, rest[i].path);
            if (!still(i)) continue;
            EXPECT_NEAR(back[i].box.y0, rest[i].box.y0, 1) << name << ": " << back[i].path << " goes back";
            EXPECT_NEAR(back[i].box.x0, rest[i].box.x0, 1) << name << ": " << back[i].path << " goes back";
        }
        RecordProperty(name + "_moved_up", movedUp);
    }

    game::UIManager* level() {
        EXPECT_TRUE(w.loadScene("Level1"));
        for (int i = 0; i < 100; ++i) w.step();
        game::UIManager* m = game::UIManager::Instance.get();
        EXPECT_NE(m, nullptr);
        if (m)
            if (eng::SceneObject* help = m->gameObject()->findChild("HelpText")) help->setActive(false);
        return m;
    }
};

TEST_P(BannerGfx, StartScreen) {
    ASSERT_TRUE(w.loadScene("Start"));
    w.step(30);
    checkUnderBanner("start");
}

TEST_P(BannerGfx, StartScreenOptions) {
    ASSERT_TRUE(w.loadScene("Start"));
    w.step(10);
    w.find("/StartUI/OptionsButton")->getComponent<eng::Button>()->press();
    w.step(20);
    checkUnderBanner("options");
}

TEST_P(BannerGfx, MenuPages) {
    ASSERT_TRUE(w.loadScene("Menu"));
    w.step(100);
    checkUnderBanner("menu_main");
    auto* menu = w.find("/MenuUI")->getComponent<game::FadeIn>();
    ASSERT_NE(menu, nullptr);
    menu->GotoScene("Level1");
    w.stepSeconds(1.5f);
    checkUnderBanner("menu_character");
    menu->BackToMenu();
    w.stepSeconds(1.2f);
    w.find("/MenuUI/MainPage/Attributes")->getComponent<eng::Button>()->press();
    w.stepSeconds(1.3f);
    checkUnderBanner("menu_attributes");
}

TEST_P(BannerGfx, PortraitSelection) {
    ASSERT_TRUE(w.loadScene("CharSelect"));
    w.step(60);
    checkUnderBanner("charselect");
}

TEST_P(BannerGfx, LevelHudWithTheOnScreenControls) {
    game::TouchControlsToggle::forceTouchScreen = true;
    ASSERT_NE(level(), nullptr);
    checkUnderBanner("hud");
}

TEST_P(BannerGfx, LevelScreens) {
    game::UIManager* m = level();
    ASSERT_NE(m, nullptr);
    game::GameAdManager::isDebug = true;  // the screens alone, no interlude over them
    m->ShowMenu2(game::UIManager::Pause);
    w.step(90);
    checkUnderBanner("pause");
    for (const char* s : {game::UIManager::GameOver, game::UIManager::LevelComplete}) {
        eng::Time::setTimeScale(1);
        m->ShowMenu(s, true);
        w.step(90);
        checkUnderBanner(s);
    }
}

TEST_P(BannerGfx, LevelUpPanel) {
    ASSERT_NE(level(), nullptr);
    game::ExpManager::AddExp(200);
    w.step(75);  // the body slides in on unscaled time
    checkUnderBanner("levelup");
}

TEST_P(BannerGfx, Ending) {
    ASSERT_TRUE(w.loadScene("Ending"));
    w.step(100);
    checkUnderBanner("ending");
}

INSTANTIATE_TEST_SUITE_P(Targets, BannerGfx, ::testing::Values(Target::Window), TargetName());

}  // namespace
}  // namespace gfx
