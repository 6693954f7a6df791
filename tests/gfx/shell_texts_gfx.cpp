// The shell's screens with the real font, in Chinese and in English: every
// button's label fits inside its button, no line of text runs out of the
// panel it is on (the nearest rectangle above it named "Panel"), and none
// runs off the screen.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/progression/attributes.h"
#include "game/progression/exp_manager.h"
#include "game/publisher/game_ad_manager.h"
#include "game/ui/fade_in.h"
#include "game/ui/touch_controls_toggle.h"
#include "game/ui/ui_button.h"
#include "game/ui/language.h"
#include "game/ui/ui_manager.h"
#include "gfx/gfx_fixture.h"

namespace gfx {
namespace {

// How to reach one screen: load the scene, then call open, which is empty where the scene shows
// the screen by itself. The name only labels failures and saved pictures.
struct Screen {
    const char* name;
    const char* scene;
    std::function<void(test::TestWorld&)> open;
};

// Presses a button by its full path and gives the interface two steps to react. The assertion
// leaves only this function, so after a missing button the caller still goes on to its next line.
void press(test::TestWorld& w, const std::string& path) {
    eng::SceneObject* o = w.find(path);
    ASSERT_NE(o, nullptr) << path;
    o->getComponent<eng::Button>()->press();
    w.step(2);
}

// Every row starts from a freshly loaded scene, so a screen deeper in the options repeats the
// presses that lead to it.
const Screen screens[] = {
    {"Start", "Start", nullptr},
    {"Options", "Start", [](test::TestWorld& w) { press(w, "/StartUI/OptionsButton"); }},
    {"OptionsKeys", "Start",
     [](test::TestWorld& w) {
         press(w, "/StartUI/OptionsButton");
         press(w, "/StartUI/Options/Panel/Main/KeysButton");
     }},
    {"OptionsPad", "Start",
     [](test::TestWorld& w) {
         press(w, "/StartUI/OptionsButton");
         press(w, "/StartUI/Options/Panel/Main/PadButton");
     }},
    {"OptionsPicture", "Start",
     [](test::TestWorld& w) {
         press(w, "/StartUI/OptionsButton");
         press(w, "/StartUI/Options/Panel/Main/PictureButton");
     }},
    {"Menu", "Menu", [](test::TestWorld& w) { w.step(90); }},
    {"CharacterPage", "Menu",
     [](test::TestWorld& w) {
         w.find("/MenuUI")->getComponent<game::FadeIn>()->GotoScene("Level1");
         w.stepSeconds(1.5f);
     }},
    {"Hud", "Level1", [](test::TestWorld& w) { w.step(60); }},
    {"HudWithTheOnScreenControls", "Level1",
     [](test::TestWorld& w) {
         w.step(5);
         auto* toggle = game::UIManager::Instance->getComponent<game::TouchControlsToggle>();
         // ASSERT_* returns without a value, which compiles here only because the lambda returns
         // void.
         ASSERT_NE(toggle, nullptr);
         ASSERT_TRUE(toggle->SetTouchScreen(true));
         w.step(5);
     }},
    {"Pause", "Level1",
     [](test::TestWorld& w) {
         w.step(60);
         // A static flag: once set it stays on for the rows that follow, until TearDown clears it.
         game::GameAdManager::isDebug = true;
         game::UIManager::Instance->ShowMenu2(game::UIManager::Pause);
     }},
    {"LevelComplete", "Level1",
     [](test::TestWorld& w) {
         w.step(60);
         game::GameAdManager::isDebug = true;
         game::UIManager::Instance->ShowMenu(game::UIManager::LevelComplete, true);
     }},
    {"LevelUp", "Level1",
     [](test::TestWorld& w) {
         w.step(60);
         // Nothing here opens a screen directly; the row relies on 200 points of experience
         // bringing it up within the steps after it.
         game::ExpManager::AddExp(200);
         w.step(75);
     }},
    {"Ending", "Ending", [](test::TestWorld& w) { w.step(60); }},
    // Last: its screen manager outlives the scene when it is not left through
    // its own way on, and a level would then build no screens of its own.
    {"PortraitSelection", "CharSelect", nullptr},
};

class ShellTextsGfx : public GfxTest {
protected:
    // All of this is shared beyond one test's world and changed by the rows above, so it is put
    // back before the next test runs.
    void TearDown() override {
        game::Language::set(game::Language::Chinese);
        game::GameAdManager::isDebug = false;
        eng::Time::setTimeScale(1);
        eng::SettingsStore::deleteAll();
        game::Attributes::InitData();
        GfxTest::TearDown();
    }

    // Climbs the parents and puts each name in front, giving "StartUI/Options/Panel" for example.
    // Unlike the paths passed to find() it has no leading slash; it serves the failure messages
    // only.
    static std::string pathOf(eng::SceneObject* o) {
        std::string p = o->name();
        for (eng::Transform* t = o->transform().parent(); t; t = t->parent())
            p = t->gameObject()->name() + "/" + p;
        return p;
    }

    // The screen span of a text's one line as drawn: its own rectangle, widened
    // about its alignment to the width the font gives it.
    void span(const eng::Text& t, float& x0, float& x1) {
        std::array<eng::Vec3, 4> c{};
        eng::RectTransform::on(t.gameObject())->getWorldCorners(c);
        const float boxW = c[2].x - c[0].x;
        const float local = eng::RectTransform::on(t.gameObject())->rect().width;
        // The corners are in screen pixels, but the rectangle's width and the font's are in the
        // element's own units. A box 200 units wide that covers 300 pixels gives 1.5, so a text of
        // 120 units spans 180 pixels. A rectangle without width takes 1, which avoids a division
        // by zero.
        const float scale = local > 0 ? boxW / local : 1;
        const float width = t.preferredWidth() * scale;
        // The side is read from the name of the enum value, so one test covers every vertical
        // variant. Names with neither Left nor Right count as centred; renaming the values would
        // change what is measured.
        const std::string a = eng::enumName(t.alignment());
        if (a.find("Left") != std::string::npos) {
            x0 = c[0].x;
        } else if (a.find("Right") != std::string::npos) {
            x0 = c[2].x - width;
        } else {
            // A box from 100 to 300 with a text 240 wide gives (100 + 300 - 240) / 2 = 80, and the
            // end at 320: 20 too far on both sides.
            x0 = (c[0].x + c[2].x - width) / 2;
        }
        x1 = x0 + width;
    }

    void check(const Screen& s, const char* language) {
        SCOPED_TRACE(std::string(s.name) + " " + language);
        // The order matters: emptying the store first keeps the screen before from influencing
        // this one, and setting the language before the load lets texts made while loading come
        // out in it.
        eng::SettingsStore::deleteAll();
        ASSERT_TRUE(game::Language::set(language));
        ASSERT_TRUE(w.loadScene(s.scene));
        w.step(5);
        // Calling an empty std::function would throw, and some rows have none.
        if (s.open) s.open(w);
        w.step(3);
        // The drawn frame is for the saved picture; the checks below measure the objects, not the
        // pixels.
        frame();
        save(std::string("texts_") + s.name + "_" + language);
        int labels = 0;
        // A button: the menus' own, or an on-screen control.
        std::function<void(eng::SceneObject*, eng::SceneObject*, eng::SceneObject*)> walk = [&](eng::SceneObject* o,
                                                                                              eng::SceneObject* button,
                                                                                              eng::SceneObject* panel) {
            // Leaves out the whole subtree, so the labels of screens that are not open are neither
            // measured nor counted.
            if (!o->activeInHierarchy()) return;
            // Both pointers are passed by value, so a change holds for this object and what is
            // below it, not for its siblings, and the nearest button or panel wins.
            if (o->getComponent<eng::Button>() || o->getComponent<game::UIButton>()) button = o;
            if (o->name() == "Panel" && eng::RectTransform::on(o)) panel = o;
            if (auto* t = o->getComponent<eng::Text>(); t && t->enabled() && !t->text().empty()) {
                float x0 = 0, x1 = 0;
                span(*t, x0, x1);
                // One pixel of slack at the screen's edges and half a pixel at panels and buttons:
                // with W at 640, a text may end at 640.9 but not at 641.5.
                EXPECT_GE(x0, -1.f) << pathOf(o) << " runs off the left edge: " << t->text();
                EXPECT_LE(x1, W + 1.f) << pathOf(o) << " runs off the right edge: " << t->text();
                if (panel) {
                    std::array<eng::Vec3, 4> c{};
                    eng::RectTransform::on(panel)->getWorldCorners(c);
                    EXPECT_GE(x0, c[0].x - 0.5f) << pathOf(o) << " runs out of its panel: " << t->text();
                    EXPECT_LE(x1, c[2].x + 0.5f) << pathOf(o) << " runs out of its panel: " << t->text();
                }
                // A text on the button object itself is not taken as a label inside it; it still
                // has to fit the panel and the screen.
                if (button && t->gameObject() != button) {
                    std::array<eng::Vec3, 4> c{};
                    eng::RectTransform::on(button)->getWorldCorners(c);
                    ++labels;
                    EXPECT_GE(x0, c[0].x - 0.5f) << pathOf(o) << " sticks out of its button: " << t->text();
                    EXPECT_LE(x1, c[2].x + 0.5f) << pathOf(o) << " sticks out of its button: " << t->text();
                }
            }
            // The lambda calls itself through the captured reference, which is why walk is a
            // std::function: a variable declared auto could not be named in its own initialiser.
            for (eng::Transform* k : o->transform().children()) walk(k->gameObject(), button, panel);
        };
        // Each root starts with no button and no panel around it. The texts under "SimulatedSdk"
        // are left out altogether.
        for (eng::SceneObject* root : w.rt().roots())
            if (root->name() != "SimulatedSdk") walk(root, nullptr, nullptr);
        // Without a single label the button checks would pass by never running, as when a screen
        // failed to open.
        EXPECT_GT(labels, 0);
    }
};

TEST_P(ShellTextsGfx, LabelsFitTheirButtonsAndTextsStayOnTheirPanelsAndTheScreen) {
    // The languages are the inner loop so that the last row stays last: the other way round, the
    // levels would be loaded again after the portrait selection.
    for (const Screen& s : screens)
        for (const char* language : {game::Language::Chinese, game::Language::English}) check(s, language);
}

INSTANTIATE_TEST_SUITE_P(Targets, ShellTextsGfx, ::testing::Values(Target::Window), TargetName());

}  // namespace
}  // namespace gfx
