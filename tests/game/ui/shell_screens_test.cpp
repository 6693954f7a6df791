// Each screen of the shell opened in the real scenes, as a player meets it:
// in English every text drawn on it is English (only the captions whose
// words are fixed in Chinese, the experience caption and the level-up
// panel's points, keep them; the publisher's own overlays are not the
// game's), and every button it shows does something when pressed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/global_player_data.h"
#include "game/progression/attributes.h"
#include "game/progression/exp_manager.h"
#include "game/publisher/game_ad_manager.h"
#include "game/ui/fade_in.h"
#include "game/ui/language.h"
#include "game/ui/ui_manager.h"
#include "support/test_world.h"

namespace {

// Any character of the CJK blocks (UTF-8 lead bytes E3..E9 cover U+3000..U+9FFF).
bool chinese(const std::string& s) {
    // The characters sought take three bytes, so a lead byte needs two more after it, hence i + 2.
    // Testing each byte is enough, since continuation bytes lie in 80..BF: 设 is E8 AE BE and
    // matches at its first byte. The full-width colon starts with EF and does not count on its
    // own.
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0xE3 && c <= 0xE9) return true;
    }
    return false;
}

bool fixedInChinese(const std::string& s) {
    // rfind from position 0 can match at the start only, so a text that merely contains one of
    // these captions is still reported.
    for (const char* prefix : {"经验值：", "剩余点数："})
        if (s.rfind(prefix, 0) == 0) return true;
    return false;
}

// Walks up the parents and puts each name in front, giving for example MenuUI/MainPage/Attributes
// for a failure message.
std::string pathOf(eng::SceneObject* o) {
    std::string p = o->name();
    for (eng::Transform* t = o->transform().parent(); t; t = t->parent()) p = t->gameObject()->name() + "/" + p;
    return p;
}

// One screen to check. A null open means the scene is looked at as it loads. A std::function is
// needed because optionsPage returns a lambda with a capture.
struct EnglishCase {
    const char* name;
    const char* scene;
    std::function<void(test::TestWorld&)> open;  // brings the screen up
};

class EnglishScreens : public ::testing::TestWithParam<EnglishCase> {
protected:
    void SetUp() override {
        // The language is kept in the settings store, so the store is cleared first; the other
        // order would erase the choice. Both come before the scene is loaded, so its texts start
        // out in English.
        eng::SettingsStore::deleteAll();
        game::Language::set(game::Language::English);
    }
    void TearDown() override {
        // This state is static and outlives the fixture. Opening a screen may set the debug flag,
        // stop time or add experience, and the next case must not start from that.
        game::Language::set(game::Language::Chinese);
        game::GameAdManager::isDebug = false;
        eng::Time::setTimeScale(1);
        eng::SettingsStore::deleteAll();
        game::Attributes::InitData();
        game::GlobalPlayerData::Player1Prefab.reset();
    }
    test::TestWorld w;
};

TEST_P(EnglishScreens, ShowNoChineseText) {
    const EnglishCase& c = GetParam();
    ASSERT_TRUE(w.loadScene(c.scene));
    w.step(5);
    if (c.open) c.open(w);
    w.step(3);
    std::vector<std::string> found;
    // A std::function captured by reference lets the lambda call itself. An inactive object ends
    // its branch.
    std::function<void(eng::SceneObject*)> walk = [&](eng::SceneObject* o) {
        if (!o->activeInHierarchy()) return;
        if (auto* t = o->getComponent<eng::Text>(); t && t->enabled() && chinese(t->text()) && !fixedInChinese(t->text()))
            found.push_back(pathOf(o) + ": " + t->text());
        for (eng::Transform* k : o->transform().children()) walk(k->gameObject());
    };
    for (eng::SceneObject* root : w.rt().roots())
        if (root->name() != "SimulatedSdk") walk(root);
    for (const std::string& f : found) ADD_FAILURE() << c.name << ": " << f;
}

TEST_P(EnglishScreens, EveryButtonShownDoesSomething) {
    const EnglishCase& c = GetParam();
    ASSERT_TRUE(w.loadScene(c.scene));
    w.step(5);
    if (c.open) c.open(w);
    w.step(3);
    int buttons = 0;
    std::function<void(eng::SceneObject*)> walk = [&](eng::SceneObject* o) {
        if (!o->activeInHierarchy()) return;
        if (auto* b = o->getComponent<eng::Button>(); b && b->enabled() && b->interactable()) {
            ++buttons;
            // Either kind of click handler is enough. The button is not pressed here: the check is
            // that something is attached to it.
            EXPECT_TRUE(!b->clickBindings.empty() || !b->onClick.empty()) << c.name << ": " << pathOf(o) << " does nothing";
        }
        for (eng::Transform* k : o->transform().children()) walk(k->gameObject());
    };
    for (eng::SceneObject* root : w.rt().roots())
        if (root->name() != "SimulatedSdk") walk(root);
    // Without this, a screen that failed to open could pass with nothing checked.
    EXPECT_GT(buttons, 0) << c.name;
}

game::UIManager* manager() { return game::UIManager::Instance.get(); }

// The options screen over the start screen, on one of its pages.
std::function<void(test::TestWorld&)> optionsPage(const char* button) {
    // button is captured as a pointer, so the text must outlive the returned function; the callers
    // pass string literals. The options screen is opened first and given two frames before its
    // page button is pressed.
    return [button](test::TestWorld& w) {
        w.find("/StartUI/OptionsButton")->getComponent<eng::Button>()->press();
        w.step(2);
        w.find(std::string("/StartUI/Options/Panel/Main/") + button)->getComponent<eng::Button>()->press();
    };
}

// Each row runs through both tests above, so a new screen has to show at least one usable button.
// The name becomes part of the test name and must be unique, made of letters, digits or
// underscores.
const EnglishCase cases[] = {
    {"Start", "Start", nullptr},
    {"Options", "Start",
     [](test::TestWorld& w) { w.find("/StartUI/OptionsButton")->getComponent<eng::Button>()->press(); }},
    {"OptionsSound", "Start", optionsPage("SoundButton")},
    {"OptionsKeys", "Start", optionsPage("KeysButton")},
    {"OptionsPad", "Start", optionsPage("PadButton")},
    {"OptionsPicture", "Start", optionsPage("PictureButton")},
    {"OptionsResetConfirm", "Start", optionsPage("ResetButton")},
    {"Menu", "Menu", [](test::TestWorld& w) { w.step(90); }},
    {"CharacterPage", "Menu",
     [](test::TestWorld& w) {
         w.find("/MenuUI")->getComponent<game::FadeIn>()->GotoScene("Level1");
         w.stepSeconds(1.5f);
     }},
    {"AttributePage", "Menu",
     [](test::TestWorld& w) {
         w.step(90);
         w.find("/MenuUI/MainPage/Attributes")->getComponent<eng::Button>()->press();
         w.stepSeconds(1.3f);
     }},
    {"PortraitSelection", "CharSelect", nullptr},
    {"Hud", "Level1", [](test::TestWorld& w) { w.step(30); }},
    {"Pause", "Level1",
     [](test::TestWorld&) {
         game::GameAdManager::isDebug = true;
         manager()->ShowMenu2(game::UIManager::Pause);
     }},
    {"GameOver", "Level1",
     [](test::TestWorld&) {
         game::GameAdManager::isDebug = true;
         manager()->ShowMenu(game::UIManager::GameOver, true);
     }},
    {"LevelComplete", "Level1",
     [](test::TestWorld&) {
         game::GameAdManager::isDebug = true;
         manager()->ShowMenu(game::UIManager::LevelComplete, true);
     }},
    {"LevelUp", "Level1",
     [](test::TestWorld& w) {
         // The level-up panel is reached by earning experience, not opened directly, so frames are
         // run for it to appear.
         game::ExpManager::AddExp(200);
         w.step(75);
     }},
    {"Ending", "Ending", [](test::TestWorld& w) { w.step(60); }},
};

INSTANTIATE_TEST_SUITE_P(Screens, EnglishScreens, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<EnglishCase>& i) { return std::string(i.param.name); });

}  // namespace
