// Every screen between the first start and the end, in real frames: what a
// player must see on each (the buttons in their colours, the focus arrow on
// the focused one, the chosen portrait lit). The pictures are kept in the
// folder BRAWLER_SCREENSHOT_DIR names, else in the test's temporary folder.
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/settings_store.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/scene_search.h"
#include "game/publisher/game_ad_manager.h"
#include "game/ui/focus_nav.h"
#include "game/ui/language.h"
#include "game/ui/level_progress.h"
#include "game/ui/ui_manager.h"
#include "gfx/gfx_fixture.h"

namespace gfx {
namespace {

using game::UIManager;
namespace fs = std::filesystem;

// Loads each screen's scene in a headless-style world, steps it until fades have settled, draws a
// frame and then judges single pixels or whole element rectangles of it. Elements are found by
// path with obj(), their rectangles give frame coordinates, and at() reads the colours there, so a
// screen has to be settled and drawn before a check means anything. The in-level screens go
// through level() first and then show(), which switches screens within the one loaded scene. Time
// scale, the advertisement flag and the settings store are shared static state that TearDown()
// resets between tests.
class FlowGfx : public GfxTest {
protected:
    void TearDown() override {
        // These are statics that outlive the fixture. A pause screen left showing or a level
        // marked completed in one test would otherwise carry over into the next.
        game::GameAdManager::isDebug = false;
        eng::Time::setTimeScale(1);
        eng::SettingsStore::deleteAll();
        GfxTest::TearDown();
    }
    // Saves the frame as <name>-<target>.png and says where.
    void keep(const std::string& name) {
        const char* env = std::getenv("BRAWLER_SCREENSHOT_DIR");
        // An unset and an empty variable are treated alike. The process id in the fallback keeps
        // two runs at the same time from writing over each other's pictures.
        fs::path dir = env && *env ? fs::path(env)
                                   : fs::temp_directory_path() / ("brawler-screens-" + std::to_string(::getpid()));
        std::error_code ec;
        // The error code overload does not throw. ec is not read, because a folder that could not
        // be made shows up as a failed save below.
        fs::create_directories(dir, ec);
        // The target is part of the file name because every test runs once per target and would
        // otherwise overwrite its own picture.
        const char* target = GetParam() == Target::Window ? "window" : GetParam() == Target::Offscreen ? "offscreen" : "gles";
        const fs::path file = dir / (name + "-" + target + ".png");
        std::string err;
        EXPECT_TRUE(renderer.saveScreenshot(file.string(), err)) << err;
        RecordProperty(name, file.string());
    }
    eng::SceneObject* obj(const std::string& path) {
        // Tries the path in the whole scene first, then below the UIManager's object, which is how
        // relative paths such as "Pause/Panel/ResumeButton" are found. A miss records a failure
        // but does not stop the test, so callers still have to cope with null.
        eng::SceneObject* o = w.find(path);
        if (!o)
            if (UIManager* m = UIManager::Instance.get()) o = m->gameObject()->findChild(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // The screen point at a fraction (fx, fy) of an element's rectangle.
    eng::Vec3 inside(eng::SceneObject* o, float fx, float fy) {
        // Zeroed corners make a null element yield the point (0, 0) instead of a crash; obj() has
        // already failed the test by then.
        std::array<eng::Vec3, 4> c{};
        if (o) eng::RectTransform::on(o)->getWorldCorners(c);
        // Corner 0 is the low corner and corner 2 the one opposite, so this holds for unrotated
        // rectangles. With corners (100, 200) and (300, 260), the fractions 0.1 and 0.5 give (120,
        // 230).
        return c[0] + (c[2] - c[0]) * eng::Vec3(fx, fy, 0);
    }
    Rgb pixel(const std::string& path, float fx = 0.5f, float fy = 0.5f) {
        eng::Vec3 p = inside(obj(path), fx, fy);
        // Clamping keeps the read inside the frame: a point at x = W reads column W - 1.
        return at(std::clamp(static_cast<int>(p.x), 0, W - 1), std::clamp(static_cast<int>(p.y), 0, H - 1));
    }
    // Whether any pixel of the element's rectangle passes the test (text strokes, the arrow).
    bool any(const std::string& path, const std::function<bool(Rgb)>& pred) {
        eng::SceneObject* o = obj(path);
        if (!o) return false;
        std::array<eng::Vec3, 4> c{};
        eng::RectTransform::on(o)->getWorldCorners(c);
        // The rectangle is clipped to the frame, so an element wholly off screen leaves nothing to
        // loop over and the answer is false.
        for (int y = std::max(0, int(c[0].y)); y < std::min(H, int(c[2].y) + 1); ++y)
            for (int x = std::max(0, int(c[0].x)); x < std::min(W, int(c[2].x) + 1); ++x)
                if (pred(at(x, y))) return true;
        return false;
    }
    // The element's own image colour, as drawn.
    static bool near(Rgb p, const eng::Color& c, int tol = 40) {
        // Each channel is compared by itself and alpha is ignored. A channel of 0.5 becomes 127,
        // which with the default tolerance accepts 87 to 167.
        return std::abs(p.r - int(c.r * 255)) <= tol && std::abs(p.g - int(c.g * 255)) <= tol &&
               std::abs(p.b - int(c.b * 255)) <= tol;
    }
    bool showsOwnColour(const std::string& path) {
        eng::SceneObject* o = obj(path);
        if (!o) return false;
        const eng::Color c = o->getComponent<eng::Image>()->color();
        // Sampled near the left end, not in the middle, where a label's strokes could be hit
        // instead of the image. The element must carry an Image.
        Rgb p = pixel(path, 0.12f, 0.5f);
        EXPECT_TRUE(near(p, c)) << path << ": " << p.r << "," << p.g << "," << p.b;
        return near(p, c);
    }
    static bool white(Rgb p) { return p.r > 225 && p.g > 225 && p.b > 225; }
    // The upper limit on green keeps yellow out and the one on blue keeps white out: (230, 150,
    // 40) passes.
    static bool orange(Rgb p) { return p.r > 200 && p.g > 120 && p.g < 200 && p.b < 90; }
    // The focus arrow stands left of the focused button, on it, in its own colour.
    void arrowOn(const std::string& buttonPath) {
        eng::SceneObject* b = obj(buttonPath);
        ASSERT_NE(b, nullptr);
        eng::SceneObject* arrow = nullptr;
        // Only direct children are searched, so an arrow sitting on another button does not count.
        for (eng::Transform* t : b->transform().children())
            if (t->gameObject()->name() == "Focus") arrow = t->gameObject();
        ASSERT_NE(arrow, nullptr) << "no focus arrow on " << buttonPath;
        EXPECT_TRUE(arrow->activeInHierarchy());
        const eng::Color own = arrow->getComponent<eng::Image>()->color();
        std::array<eng::Vec3, 4> c{};
        eng::RectTransform::on(arrow)->getWorldCorners(c);
        bool seen = false;
        // These loops are not clipped; the bounds tests come before at() so that short-circuiting
        // guards the read. The tolerance of 12 is much tighter than the default, so that a merely
        // similar colour is not taken for the arrow.
        for (int y = int(c[0].y); y <= int(c[2].y) && !seen; ++y)
            for (int x = int(c[0].x); x <= int(c[2].x) && !seen; ++x)
                seen = x >= 0 && y >= 0 && x < W && y < H && near(at(x, y), own, 12);
        EXPECT_TRUE(seen) << "the arrow by " << buttonPath;
    }
    void level() {
        // A failed ASSERT returns from this helper alone, which is why callers check
        // HasFatalFailure() before going on.
        ASSERT_TRUE(w.loadScene("Level1"));
        for (int i = 0; i < 100; ++i) w.step();  // past the level's fade-in
        ASSERT_NE(UIManager::Instance.get(), nullptr);
    }
    void show(const char* screen) {
        UIManager* m = UIManager::Instance.get();
        ASSERT_NE(m, nullptr);
        // The screens themselves, without the advertisements drawn over them.
        game::GameAdManager::isDebug = true;
        // Compared as a std::string so that the text decides, not the pointer.
        if (std::string(screen) == UIManager::Pause) {
            m->ShowMenu2(screen);  // pauses the game
        } else {
            // An earlier pause may have stopped time, so it is set running again before the next
            // screen opens.
            eng::Time::setTimeScale(1);
            m->ShowMenu(screen, true);
        }
        for (int i = 0; i < 90; ++i) w.step();  // the screen's fade-in
        frame();
    }
};

TEST_P(FlowGfx, TheConsentDialogShowsItsChoiceWithAcceptFocused) {
    ASSERT_TRUE(w.loadScene("Consent"));
    for (int i = 0; i < 60; ++i) w.step();
    frame();
    keep("consent");
    showsOwnColour("/Consent/Dialog/Panel/AcceptButton");
    showsOwnColour("/Consent/Dialog/Panel/RefuseButton");
    arrowOn("/Consent/Dialog/Panel/AcceptButton");
    EXPECT_TRUE(any("/Consent/Dialog/Panel/AcceptButton/Label", white)) << "its label";
}

TEST_P(FlowGfx, TheStartScreenShowsItsPulsingButton) {
    ASSERT_TRUE(w.loadScene("Start"));
    for (int i = 0; i < 30; ++i) w.step();
    frame();
    keep("start");
    EXPECT_TRUE(orange(pixel("/StartUI/StartButton", 0.2f, 0.5f)));
    EXPECT_TRUE(any("/StartUI/Title", white)) << "the title";
    arrowOn("/StartUI/StartButton");
}

TEST_P(FlowGfx, TheMenuShowsTheLevelsWithTheLockedOnesGreyAndMarked) {
    // Has to come before the scene loads, so that the menu is built with Level2 open and Level3
    // still locked.
    game::LevelProgress::MarkCompleted("Level1");
    ASSERT_TRUE(w.loadScene("Menu"));
    for (int i = 0; i < 100; ++i) w.step();
    frame();
    keep("menu");
    EXPECT_TRUE(orange(pixel("/MenuUI/MainPage/Level1", 0.1f, 0.5f)));
    showsOwnColour("/MenuUI/MainPage/Level2");
    showsOwnColour("/MenuUI/MainPage/QuickFight");
    arrowOn("/MenuUI/MainPage/Level1");
    // The green band of 101 to 169 keeps white label strokes from counting as the lock mark.
    auto lockRed = [](Rgb p) { return p.r > 200 && p.g > 100 && p.g < 170 && p.b < 140; };
    EXPECT_TRUE(any("/MenuUI/MainPage/Level3/Locked", lockRed)) << "the lock mark of Level3";
    EXPECT_FALSE(any("/MenuUI/MainPage/Level2/Label", lockRed)) << "Level2 is open";
}

TEST_P(FlowGfx, ThePortraitSelectionLightsTheChosenFighter) {
    ASSERT_TRUE(w.loadScene("CharSelect"));
    for (int i = 0; i < 60; ++i) w.step();
    frame();
    keep("charselect");
    const std::string cards = "/SelectUI/Portraits/";
    // One hundredth of the width lands on the card's thin border, not its face. No input is sent,
    // so Brawler is expected to be chosen from the start.
    EXPECT_TRUE(orange(pixel(cards + "Brawler", 0.01f, 0.5f))) << "the chosen card's gold border";
    Rgb other = pixel(cards + "Striker", 0.01f, 0.5f);
    EXPECT_FALSE(orange(other));
    EXPECT_LT(other.sum(), 200) << "an unchosen card's dim border";
    EXPECT_TRUE(orange(pixel("/SelectUI/Continue", 0.1f, 0.5f))) << "the continue button once chosen";
    for (const char* f : {"Brawler", "Bruiser", "Striker"}) {
        EXPECT_TRUE(any(cards + f + "/Name", white)) << f << "'s name";
        showsOwnColour(cards + f + "/Figure/Body");
    }
}

TEST_P(FlowGfx, TheLevelsScreensShowTheirButtonsWithTheFocusOnTheFirst) {
    level();
    if (HasFatalFailure()) return;
    frame();
    // Taken before the pause opens, as the reference for the same point afterwards: a sum of 400
    // here must fall below 240.
    Rgb scene = at(W / 8, H / 2);
    show(UIManager::Pause);
    keep("pause");
    EXPECT_LT(at(W / 8, H / 2).sum(), scene.sum() * 0.6f) << "the scene dimmed";
    EXPECT_TRUE(orange(pixel("Pause/Panel/ResumeButton", 0.1f, 0.5f)));
    arrowOn("Pause/Panel/ResumeButton");

    show(UIManager::GameOver);
    keep("gameover");
    EXPECT_TRUE(orange(pixel("GameOver/Panel/RestartButton", 0.1f, 0.5f)));
    arrowOn("GameOver/Panel/RestartButton");
    EXPECT_TRUE(any("GameOver/Panel/Title", [](Rgb p) { return p.r > 200 && p.g < 190 && p.b < 170; }))
        << "the red title";

    show(UIManager::LevelComplete);
    keep("levelcomplete");
    EXPECT_TRUE(orange(pixel("LevelComplete/Panel/NextButton", 0.1f, 0.5f)));
    showsOwnColour("LevelComplete/Panel/MenuButton");
    arrowOn("LevelComplete/Panel/NextButton");
    EXPECT_TRUE(any("LevelComplete/Panel/Title", [](Rgb p) { return p.r > 200 && p.g > 180 && p.b < 120; }))
        << "the yellow title";
}

// The level's screens in English: their texts change, the buttons and the
// focus stay, and the English labels fit inside their buttons.
TEST_P(FlowGfx, TheLevelsScreensInEnglish) {
    // Set before the level loads, so its screens come up in English from the beginning.
    game::Language::set(game::Language::English);
    level();
    if (HasFatalFailure()) return;
    struct Screen {
        const char* name;
        const char* title;
        const char* button;
    };
    // A null title skips the text comparison; only the pause title is checked word for word.
    for (const Screen& s : {Screen{UIManager::Pause, "PAUSED", "Pause/Panel/ResumeButton"},
                            Screen{UIManager::GameOver, nullptr, "GameOver/Panel/RestartButton"},
                            Screen{UIManager::LevelComplete, nullptr, "LevelComplete/Panel/NextButton"}}) {
        SCOPED_TRACE(s.name);
        show(s.name);
        // The "-en" ending keeps these pictures apart from those of the previous test, which uses
        // the same base names.
        keep(std::string(s.name == std::string(UIManager::Pause) ? "pause" : s.name == std::string(UIManager::GameOver) ? "gameover" : "levelcomplete") + "-en");
        if (s.title) {
            EXPECT_EQ(obj(std::string(s.name) + "/Panel/Title")->getComponent<eng::Text>()->text(), s.title);
        }
        EXPECT_TRUE(orange(pixel(s.button, 0.1f, 0.5f)));
        arrowOn(s.button);
        // The label's strokes stay inside the button: nothing white just outside its ends.
        eng::SceneObject* b = obj(s.button);
        std::array<eng::Vec3, 4> c{};
        eng::RectTransform::on(b)->getWorldCorners(c);
        const int y = int((c[0].y + c[2].y) / 2);
        // One pixel is read 3 beyond each end at mid height: a button from 400 to 600 is probed at
        // 397 and 603. Probes outside the frame are skipped.
        for (int x : {int(c[0].x) - 3, int(c[2].x) + 3})
            if (x >= 0 && x < W) {
                EXPECT_FALSE(white(at(x, y))) << "a label running out of " << s.button;
            }
    }
    game::Language::set(game::Language::Chinese);
}

TEST_P(FlowGfx, TheEndingShowsItsTitleCreditsAndTheWayBack) {
    ASSERT_TRUE(w.loadScene("Ending"));
    for (int i = 0; i < 100; ++i) w.step();  // past the fade-in, the first card showing
    frame();
    keep("ending");
    auto gold = [](Rgb p) { return p.r > 220 && p.g > 170 && p.b < 120; };
    EXPECT_TRUE(any("/EndingUI/Title", gold)) << "the gold title";
    EXPECT_TRUE(any("/EndingUI/Credits/Card0/Body", white)) << "the first credits card";
    EXPECT_TRUE(orange(pixel("/EndingUI/MenuButton", 0.1f, 0.5f)));
    arrowOn("/EndingUI/MenuButton");
    // A sum below 90 means under 30 per channel on average, read close to a corner, away from the
    // title and cards.
    EXPECT_LT(pixel("/EndingUI/Background", 0.02f, 0.02f).sum(), 90) << "a night-dark ground";
}

// Runs each test above once per listed target. The "gles" name in keep() is for a target not
// listed here.
INSTANTIATE_TEST_SUITE_P(Targets, FlowGfx, ::testing::Values(Target::Window, Target::Offscreen),
                         TargetName());

}  // namespace
}  // namespace gfx
