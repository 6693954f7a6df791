// The help panel of a real level names the keys and buttons in use: the
// defaults, each remap made in the options while the level runs, a binding
// stored before the level, both languages, and a keyboard-only manager.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "game/core/input_manager.h"
#include "game/core/scene_search.h"
#include "game/options/game_options.h"
#include "game/publisher/game_ad_manager.h"
#include "game/ui/language.h"
#include "game/ui/ui_manager.h"
#include "support/test_world.h"

using namespace game;
using eng::KeyCode;

namespace {

class HelpKeys : public ::testing::Test {
protected:
    void SetUp() override { GameAdManager::isDebug = true; }
    void TearDown() override {
        GameAdManager::isDebug = false;
        if (Language::isEnglish()) Language::set(Language::Chinese);
    }
    void loadLevel() {
        ASSERT_TRUE(w.loadScene("Level1"));
        w.step(3);
        ASSERT_NE(UIManager::Instance.get(), nullptr);
    }
    eng::SceneObject* line(const char* name) {
        eng::SceneObject* ui = UIManager::Instance ? UIManager::Instance->gameObject() : nullptr;
        return ui ? ui->findChild(std::string("HelpText/") + name) : nullptr;
    }
    std::string text(const char* name) {
        eng::SceneObject* o = line(name);
        eng::Text* t = o ? o->getComponent<eng::Text>() : nullptr;
        return t ? t->text() : "(no line " + std::string(name) + ")";
    }
    test::TestWorld w;
};

const std::string DefaultKeys = "方向键 移动　　Z 出拳　　X 踢腿　　C 防御　　空格 跳跃";
const std::string DefaultPad = "手柄：摇杆 移动　　X 出拳　　Y 踢腿　　B 防御　　A 跳跃　　Start 暂停";
const std::string DefaultMore = "Esc 暂停　　T 触屏按键　　靠近武器按 Z 或 V 拾取并挥舞";

TEST_F(HelpKeys, TheDefaultsInBothLanguages) {
    loadLevel();
    EXPECT_EQ(text("Keys"), DefaultKeys);
    EXPECT_EQ(text("Pad"), DefaultPad);
    EXPECT_EQ(text("More"), DefaultMore);
    Language::set(Language::English);
    EXPECT_EQ(text("Keys"), "Arrows move    Z punch    X kick    C block    Space jump");
    EXPECT_EQ(text("Pad"), "Pad: Stick move    X punch    Y kick    B block    A jump    Start pause");
    EXPECT_EQ(text("More"), "Esc pause    T touch controls    Z or V next to a weapon picks it up and swings it");
    EXPECT_TRUE(w.errors().empty());
}

struct RemapCase {
    const char* name;
    std::function<void()> remap;
    std::string keys, pad, more;  // empty: as by default
};
void PrintTo(const RemapCase& c, std::ostream* os) { *os << c.name; }
class HelpRemaps : public HelpKeys, public ::testing::WithParamInterface<RemapCase> {};

void bind(BindDevice d, BindAction a, KeyCode k) {
    const GameOptions::BindResult r = GameOptions::SetBinding(d, a, k);
    ASSERT_TRUE(r.bound);
}

// A remap made while the level runs shows in the next frame.
TEST_P(HelpRemaps, ShowTheKeysInUse) {
    const RemapCase& c = GetParam();
    loadLevel();
    ASSERT_EQ(text("Keys"), DefaultKeys);
    c.remap();
    w.step();
    EXPECT_EQ(text("Keys"), c.keys.empty() ? DefaultKeys : c.keys);
    EXPECT_EQ(text("Pad"), c.pad.empty() ? DefaultPad : c.pad);
    EXPECT_EQ(text("More"), c.more.empty() ? DefaultMore : c.more);
    GameOptions::ResetBindings(BindDevice::Keyboard);
    GameOptions::ResetBindings(BindDevice::Gamepad);
    w.step();
    EXPECT_EQ(text("Keys"), DefaultKeys) << "back to the defaults";
    EXPECT_EQ(text("Pad"), DefaultPad);
    EXPECT_TRUE(w.errors().empty());
}

using A = BindAction;
using D = BindDevice;
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpRemaps,
    ::testing::Values(
        RemapCase{"PunchOnQ", [] { bind(D::Keyboard, A::Punch, KeyCode::Q); },
                  "方向键 移动　　Q 出拳　　X 踢腿　　C 防御　　空格 跳跃", "",
                  "Esc 暂停　　T 触屏按键　　靠近武器按 Q 或 V 拾取并挥舞"},
        RemapCase{"PunchSwappedWithKick", [] { bind(D::Keyboard, A::Punch, KeyCode::X); },
                  "方向键 移动　　X 出拳　　Z 踢腿　　C 防御　　空格 跳跃", "",
                  "Esc 暂停　　T 触屏按键　　靠近武器按 X 或 V 拾取并挥舞"},
        RemapCase{"Wasd",
                  [] {
                      bind(D::Keyboard, A::Left, KeyCode::A);
                      bind(D::Keyboard, A::Right, KeyCode::D);
                      bind(D::Keyboard, A::Up, KeyCode::W);
                      bind(D::Keyboard, A::Down, KeyCode::S);
                  },
                  "WASD 移动　　Z 出拳　　X 踢腿　　C 防御　　空格 跳跃", "", ""},
        RemapCase{"OneDirectionKey", [] { bind(D::Keyboard, A::Left, KeyCode::J); },
                  "J/Right/Up/Down 移动　　Z 出拳　　X 踢腿　　C 防御　　空格 跳跃", "", ""},
        RemapCase{"JumpOnReturnAndPauseOnP",
                  [] {
                      bind(D::Keyboard, A::Jump, KeyCode::Return);
                      bind(D::Keyboard, A::Pause, KeyCode::P);
                  },
                  "方向键 移动　　Z 出拳　　X 踢腿　　C 防御　　回车 跳跃", "",
                  "P 暂停　　T 触屏按键　　靠近武器按 Z 或 V 拾取并挥舞"},
        RemapCase{"PadPunchSwappedWithJump", [] { bind(D::Gamepad, A::Punch, KeyCode::JoystickButton0); }, "",
                  "手柄：摇杆 移动　　A 出拳　　Y 踢腿　　B 防御　　X 跳跃　　Start 暂停", ""},
        RemapCase{"PadPauseAndADirectionButton",
                  [] {
                      bind(D::Gamepad, A::Pause, KeyCode::JoystickButton6);
                      bind(D::Gamepad, A::Left, KeyCode::JoystickButton4);
                  },
                  "", "手柄：摇杆 LB 移动　　X 出拳　　Y 踢腿　　B 防御　　A 跳跃　　Back 暂停", ""}),
    [](const auto& i) { return std::string(i.param.name); });

// A binding stored before the level is shown from its first frame.
TEST_F(HelpKeys, ABindingStoredBeforeTheLevelShowsAtOnce) {
    bind(D::Keyboard, A::Kick, KeyCode::K);
    loadLevel();
    EXPECT_EQ(text("Keys"), "方向键 移动　　Z 出拳　　K 踢腿　　C 防御　　空格 跳跃");
}

// Without the pad in use its line is hidden; without the keyboard, the
// extra line names the pad's buttons.
TEST_F(HelpKeys, OnlyTheDevicesInUseAreNamed) {
    loadLevel();
    InputManager* im = findActiveComponent<InputManager>();
    ASSERT_NE(im, nullptr);
    im->UseJoypadInput = false;
    GameOptions::onChange.invoke();
    w.step();
    ASSERT_NE(line("Pad"), nullptr);
    EXPECT_FALSE(line("Pad")->activeSelf());
    EXPECT_TRUE(line("Keys")->activeSelf());
    im->UseJoypadInput = true;
    im->UseKeyboardInput = false;
    GameOptions::onChange.invoke();
    w.step();
    EXPECT_TRUE(line("Pad")->activeSelf());
    EXPECT_FALSE(line("Keys")->activeSelf());
    EXPECT_EQ(text("More"), "Start 暂停　　T 触屏按键　　靠近武器按 X 或 RB 拾取并挥舞");
}

// The pause screen's hint names the pause key in use, which is the key that resumes.
TEST_F(HelpKeys, ThePauseHintNamesTheResumeKeyInUse) {
    loadLevel();
    UIManager::Instance->ShowMenu2(UIManager::Pause);
    w.step();
    eng::SceneObject* hint = UIManager::Instance->gameObject()->findChild("Pause/Panel/Hint");
    ASSERT_NE(hint, nullptr);
    eng::Text* t = hint->getComponent<eng::Text>();
    EXPECT_EQ(t->text(), "↑↓ 选择　回车 / Z 确认　Esc 继续");
    bind(D::Keyboard, A::Pause, KeyCode::P);
    w.step();
    EXPECT_EQ(t->text(), "↑↓ 选择　回车 / Z 确认　P 继续");
    Language::set(Language::English);
    EXPECT_EQ(t->text(), "ARROWS SELECT · ENTER / Z OK · P RESUME");
    UIManager::Instance->ShowMenu2(UIManager::HUD);
}

// The game-over hint names the punch and kick keys in use (both restart).
TEST_F(HelpKeys, TheGameOverHintNamesTheRestartKeysInUse) {
    loadLevel();
    UIManager::Instance->ShowMenu(UIManager::GameOver, true);
    w.step();
    eng::SceneObject* hint = UIManager::Instance->gameObject()->findChild("GameOver/Panel/Hint");
    ASSERT_NE(hint, nullptr);
    eng::Text* t = hint->getComponent<eng::Text>();
    EXPECT_EQ(t->text(), "Z / X 重新开始　　Esc 返回菜单");
    bind(D::Keyboard, A::Kick, KeyCode::K);
    w.step();
    EXPECT_EQ(t->text(), "Z / K 重新开始　　Esc 返回菜单");
}

// The portrait screen's hint names the direction and punch keys in use.
TEST_F(HelpKeys, ThePortraitHintNamesTheKeysInUse) {
    ASSERT_TRUE(w.loadScene("CharSelect"));
    w.step(2);
    eng::SceneObject* hint = w.find("Hint");
    ASSERT_NE(hint, nullptr);
    eng::Text* t = hint->getComponent<eng::Text>();
    EXPECT_EQ(t->text(), "方向键 选择　回车 / Z 出战　Esc 返回");
    bind(D::Keyboard, A::Punch, KeyCode::J);
    w.step();
    EXPECT_EQ(t->text(), "方向键 选择　回车 / J 出战　Esc 返回");
    Language::set(Language::English);
    EXPECT_EQ(t->text(), "Arrows CHOOSE · ENTER / J FIGHT · ESC BACK");
}

// The help subscribed to the options before the input manager (it comes first
// in the scene): the change reaches it while the manager still holds the old
// keys, and the lines are written again at the end of the frame.
TEST_F(HelpKeys, AHelpEnabledBeforeTheInputManagerCatchesUpInTheSameFrame) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
        {"name": "Help", "components": [{"type": "UIHelpKeys", "keyboardLine": "@/Help/Keys:Text",
           "keyboardZh": "{punch} 出拳"}],
         "children": [{"name": "Keys", "components": [{"type": "Text"}]}]},
        {"template": "InputManager"}]})"));
    w.step();
    eng::Text* t = w.find("Keys")->getComponent<eng::Text>();
    EXPECT_EQ(t->text(), "Z 出拳");
    bind(D::Keyboard, A::Punch, KeyCode::Q);
    w.step();
    EXPECT_EQ(t->text(), "Q 出拳");
}

}  // namespace
