/*
 * Checks how UIManager switches between named screens, how UIFader darkens and clears the view,
 * and what becomes of the manager when a scene is loaded. Each test first calls build(), which
 * loads a small scene from JSON and sets m and fader. The tests then call these directly and read
 * back which objects are active, the time scale, the image and the log. Frames pass through the
 * world's step calls, so a fade can be sampled at chosen moments. The time scale is static and is
 * put back to 1 after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "game/ui/ui_fader.h"
#include "game/ui/ui_manager.h"
#include "support/test_world.h"

using game::FADE;
using game::UIFader;
using game::UIManager;

namespace {

// A manager over five screens, the last two both named "Dup", and a fader.
class ScreenManagerTest : public ::testing::Test {
protected:
    test::TestWorld w;
    UIManager* m = nullptr;
    UIFader* fader = nullptr;

    // menus is spliced into the UIMenus array, so a test can pass a shorter or incomplete list
    // while the child objects stay the same. The children start active, and the fader's image
    // starts black, opaque and switched off.
    void build(const std::string& menus = R"(
          {"UI_Name": "HUD", "UI_Gameobject": "@/UI/HUD"},
          {"UI_Name": "Pause", "UI_Gameobject": "@/UI/Pause"},
          {"UI_Name": "GameOver", "UI_Gameobject": "@/UI/GameOver"},
          {"UI_Name": "Fourth", "UI_Gameobject": "@/UI/Fourth"},
          {"UI_Name": "Dup", "UI_Gameobject": "@/UI/DupA"},
          {"UI_Name": "Dup", "UI_Gameobject": "@/UI/DupB"})") {
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "UI", "components": [
            {"type": "Canvas"},
            {"type": "UIManager", "UI_fader": "@/UI/Fader:UIFader", "UIMenus": [)" + menus + R"(]}],
          "children": [{"name": "HUD"}, {"name": "Pause"}, {"name": "GameOver"}, {"name": "Fourth"},
                       {"name": "DupA"}, {"name": "DupB"}, {"name": "Other"},
                       {"name": "Fader", "components": [{"type": "RectTransform"},
                          {"type": "Image", "color": [0, 0, 0, 1], "enabled": false}, {"type": "UIFader"}]}]}]})"));
        m = w.find("/UI")->getComponent<UIManager>();
        fader = w.find("/UI/Fader")->getComponent<UIFader>();
    }
    // Screens are looked up from the root: a search by path skips inactive objects.
    eng::SceneObject* screen(const std::string& name) { return m->gameObject()->findChild(name); }
    bool on(const std::string& name) { return screen(name)->activeSelf(); }
    // Gives object names in a fixed order, not in the order shown, so results can be compared with
    // a literal list. The two Dup screens appear as DupA and DupB.
    std::vector<std::string> showing() {
        std::vector<std::string> out;
        for (const char* n : {"HUD", "Pause", "GameOver", "Fourth", "DupA", "DupB"})
            if (on(n)) out.push_back(n);
        return out;
    }
    eng::Image* img() { return fader->img.get(); }
    void TearDown() override { eng::Time::setTimeScale(1); }
};

using Names = std::vector<std::string>;

TEST_F(ScreenManagerTest, AtCreationEveryScreenIsHiddenAndTheManagerSurvivesLoads) {
    build();
    EXPECT_TRUE(showing().empty());
    EXPECT_TRUE(on("Other"));  // not a screen of the list
    EXPECT_EQ(UIManager::Instance.get(), m);
    EXPECT_TRUE(m->gameObject()->survivesLoad());
}

TEST_F(ScreenManagerTest, OfTwoScreensWithOneNameOnlyTheLaterIsShownAndBothClose) {
    struct Case {
        const char* how;
        void (*show)(UIManager&);
    } cases[] = {
        {"ShowMenu", [](UIManager& u) { u.ShowMenu("Dup"); }},
        {"ShowMenu keeping others", [](UIManager& u) { u.ShowMenu("Dup", false); }},
        {"ShowMenu2", [](UIManager& u) { u.ShowMenu2("Dup"); }},
    };
    build();
    for (auto& c : cases) {
        m->DisableAllScreens();
        c.show(*m);
        EXPECT_EQ(showing(), Names{"DupB"}) << c.how;
        // DupA is switched on by hand because the show calls leave it off. With both on, CloseMenu
        // has to reach both entries of that name, not just one.
        screen("DupA")->setActive(true);
        m->CloseMenu("Dup");
        EXPECT_TRUE(showing().empty()) << c.how;
    }
}

TEST_F(ScreenManagerTest, PauseStopsTimeAndHudResumesWithTheFourthScreen) {
    build();
    int pauses = 0;
    UIManager::onPause += [&](UIManager* u) {
        EXPECT_EQ(u, m);
        ++pauses;
    };
    m->ShowMenu("HUD");
    // Fourth is the fourth entry of the default list. The false keeps the HUD on, so two screens
    // are open when the pause begins.
    m->ShowMenu("Fourth", false);
    m->ShowMenu2("Pause");
    EXPECT_EQ(eng::Time::timeScale(), 0.f);
    EXPECT_EQ(showing(), Names{"Pause"});
    EXPECT_EQ(pauses, 1);

    const float before = eng::Time::time();
    w.step(30);
    EXPECT_EQ(eng::Time::time(), before);  // paused

    m->ShowMenu2("HUD");
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    EXPECT_EQ(showing(), (Names{"HUD", "Fourth"}));
    EXPECT_EQ(pauses, 1);
}

TEST_F(ScreenManagerTest, AnyOtherNameResumesAndHidesEverything) {
    struct Case {
        const char* name;
        Names shown;
    } cases[] = {{"GameOver", {"GameOver"}}, {"Fourth", {"Fourth"}}, {"NoSuchScreen", {}}};
    build();
    for (auto& c : cases) {
        m->ShowMenu2("Pause");
        // Drops earlier messages, so the check below sees what this one call wrote.
        w.log().clear();
        m->ShowMenu2(c.name);
        EXPECT_EQ(eng::Time::timeScale(), 1.f) << c.name;
        EXPECT_EQ(showing(), c.shown) << c.name;
        EXPECT_EQ(w.log().contains(std::string("no menu found with name: ") + c.name), c.shown.empty()) << c.name;
    }
}

TEST_F(ScreenManagerTest, HudWithFewerThanFourScreensShowsOnlyTheHud) {
    // Three entries leave no fourth one to bring back with the HUD, so the manager has to cope
    // with the shorter list.
    build(R"({"UI_Name": "HUD", "UI_Gameobject": "@/UI/HUD"}, {"UI_Name": "Pause", "UI_Gameobject": "@/UI/Pause"},
             {"UI_Name": "GameOver", "UI_Gameobject": "@/UI/GameOver"})");
    for (const char* n : {"Fourth", "DupA", "DupB"}) screen(n)->setActive(false);  // not in this list
    m->ShowMenu2("HUD");
    EXPECT_EQ(showing(), Names{"HUD"});
}

TEST_F(ScreenManagerTest, ShowMenuFadesInAndRequestsTheEndOfGameAdvertisementForTheEndScreens) {
    // LevelComplete is missing from the default list, so its row shows that the end-of-game event
    // depends on the name asked for, not on whether a screen was found.
    struct Case {
        const char* name;
        bool endGame;
        bool found;
    } cases[] = {
        {"GameOver", true, true}, {"LevelComplete", true, false}, {"HUD", false, true}, {"Nowhere", false, false}};
    build();
    int endGames = 0;
    UIManager::onEndGame += [&](UIManager*) { ++endGames; };
    for (auto& c : cases) {
        endGames = 0;
        // ShowMenu, unlike ShowMenu2, leaves the time scale alone even for Pause; otherwise the
        // fade below, which runs on game time, would not begin.
        m->ShowMenu("Pause", true);
        w.stepSeconds(1.5f);  // the fade-in of that call is over
        ASSERT_FALSE(img()->enabled());
        w.log().clear();

        m->ShowMenu(c.name, false);
        EXPECT_TRUE(on("Pause")) << c.name << ": the other screens stay";
        EXPECT_EQ(endGames, c.endGame ? 1 : 0) << c.name;
        EXPECT_EQ(w.log().contains(std::string("no menu found with name: ") + c.name), !c.found) << c.name;
        // 0.35 s is just past the 0.3 s delay, so a fade-in that starts opaque has lost little of
        // its alpha and must still be above 0.9.
        w.stepSeconds(0.35f);
        EXPECT_TRUE(img()->enabled()) << c.name << ": the fade began after its 0.3 s delay";
        EXPECT_GT(img()->color().a, 0.9f) << c.name;
    }
}

TEST_F(ScreenManagerTest, AScreenWithoutAnObjectIsReportedAndTheOthersStillHide) {
    // Ghost stands between the two real screens, so Pause being hidden proves that the hiding went
    // on past the missing object.
    build(R"({"UI_Name": "HUD", "UI_Gameobject": "@/UI/HUD"}, {"UI_Name": "Ghost"},
             {"UI_Name": "Pause", "UI_Gameobject": "@/UI/Pause"})");
    screen("HUD")->setActive(true);
    screen("Pause")->setActive(true);
    w.log().clear();
    m->DisableAllScreens();
    EXPECT_FALSE(on("HUD"));
    EXPECT_FALSE(on("Pause"));
    EXPECT_TRUE(w.log().contains("Null ref found in UI with name: Ghost"));
}

// ---- the fader ---------------------------------------------------------------------

TEST_F(ScreenManagerTest, FadesEndSwitchedOffWhenFadingInAndOpaqueWhenFadingOut) {
    struct Case {
        FADE dir;
        float alpha;
        bool enabled;
    } cases[] = {{FADE::FadeIn, 0, false}, {FADE::FadeOut, 1, true}};
    build();
    for (auto& c : cases) {
        fader->Fade(c.dir, 0.5f, 0.2f);
        w.stepSeconds(0.1f);
        EXPECT_FALSE(img()->enabled()) << "still in the delay";
        // Now 0.5 s after the call and 0.3 s into a 0.5 s fade: with an even change, alpha is
        // about 0.4 fading in and 0.6 fading out.
        w.stepSeconds(0.4f);
        EXPECT_TRUE(img()->enabled());
        float mid = img()->color().a;
        EXPECT_GT(mid, 0.2f);
        EXPECT_LT(mid, 0.8f);
        w.stepSeconds(0.5f);
        EXPECT_EQ(img()->color().a, c.alpha);
        EXPECT_EQ(img()->enabled(), c.enabled);
        EXPECT_EQ(img()->color().r, 0.f);  // the colour is kept
        // A fade-out leaves the image on, which would fail the delay check of a following case. In
        // the present order that matters once a case is added after FadeOut.
        img()->setEnabled(false);
    }
}

TEST_F(ScreenManagerTest, AFadeStandsStillWhileTheTimeScaleIsZero) {
    build();
    eng::Time::setTimeScale(0);
    fader->Fade(FADE::FadeOut, 0.5f, 0.1f);
    w.stepSeconds(2);
    EXPECT_FALSE(img()->enabled()) << "the delay runs on game time";
    eng::Time::setTimeScale(1);
    // 0.1 s of delay and 0.2 s of the 0.5 s fade go by, which leaves alpha partway, near 0.4.
    w.stepSeconds(0.3f);
    ASSERT_TRUE(img()->enabled());
    const float a = img()->color().a;
    EXPECT_GT(a, 0.f);
    EXPECT_LT(a, 1.f);
    eng::Time::setTimeScale(0);
    w.step();  // the step taken before the pause is written once
    const float held = img()->color().a;
    EXPECT_NEAR(held, a, 0.05f);
    w.stepSeconds(2);
    EXPECT_EQ(img()->color().a, held) << "the steps run on game time";
    eng::Time::setTimeScale(1);
    // Game time since the call is now about 0.8 s, beyond the 0.6 s that delay and fade need
    // together.
    w.stepSeconds(0.5f);
    EXPECT_EQ(img()->color().a, 1.f);
}

TEST_F(ScreenManagerTest, AFadeWithNoImageOrNoDurationIsSafe) {
    build();
    fader->Fade(FADE::FadeOut, 0, 0);
    w.step(2);
    EXPECT_EQ(img()->color().a, 1.f);
    EXPECT_TRUE(img()->enabled());
    fader->img = nullptr;
    fader->Fade(FADE::FadeIn, 1, 0);
    w.step(2);
    EXPECT_TRUE(w.errors().empty());
}

// ---- leaving the level -----------------------------------------------------------

TEST_F(ScreenManagerTest, LoadSceneDestroysTheManagerOnceTheNewSceneHasLoaded) {
    build();
    // A Ref turns false once its object is destroyed, whereas the raw pointer m would give no sign
    // of it.
    eng::Ref<UIManager> ref = m;
    m->LoadScene("EffectsPreview");
    w.step();
    ASSERT_TRUE(ref) << "still loading";
    ASSERT_TRUE(w.stepUntil([&] { return w.rt().activeSceneName() == "EffectsPreview"; }, 2));
    w.step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(w.rt().findObjectOfType<UIManager>(), nullptr);
}

TEST_F(ScreenManagerTest, ASceneThatCannotLoadKeepsTheManagerAndLiftsTheFade) {
    build();
    eng::Ref<UIManager> ref = m;
    m->LoadScene("NoSuchScene");
    w.stepSeconds(2.5f);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(w.log().contains("scene \"NoSuchScene\" could not be loaded"));
    EXPECT_FALSE(img()->enabled()) << "the player is not left behind a black screen";
}

}  // namespace
