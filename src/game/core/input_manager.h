#pragma once
// Turns the player's keys (and on-screen controls bound to the same keys)
// into two class-wide events: a movement direction every polled frame and
// one combat action per press. The defend control's held state is the
// class-wide flag defendKeyDown. Also opens the on-screen control screen
// "TouchScreenControls" when touch input is selected.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/scene_object.h"
#include "engine/input/key_code.h"
#include "game/core/ui_manager_base.h"

namespace game {

enum class INPUTACTION : int32_t { NONE = 0, PUNCH = 1, KICK = 2, JUMP = 3, DEFEND = 4, WEAPONATTACK = 5 };
enum class INPUTTYPE : int32_t { KEYBOARD = 0, JOYPAD = 5, TOUCHSCREEN = 10 };

class InputManager : public eng::Component {
    COMPONENT(InputManager)
public:
    // x: left (-1) .. right (+1); y: down (-1) .. up (+1).
    using InputEventHandler = std::function<void(eng::Vec2 dir)>;
    using CombatInputEventHandler = std::function<void(INPUTACTION action)>;

    static constexpr const char* TouchScreenControls = "TouchScreenControls";
    static constexpr const char* JoypadAxisX = "Joypad Left-Right";
    static constexpr const char* JoypadAxisY = "Joypad Up-Down";

    bool UseKeyboardInput = false;
    bool UseJoypadInput = false;
    bool UseTouchScreenInput = false;
    // Builds for phones take UseTouchScreenInput from here at creation.
    bool UseTouchScreenInputOnPhone = true;
    eng::KeyCode Left = eng::KeyCode::LeftArrow;
    eng::KeyCode Right = eng::KeyCode::RightArrow;
    eng::KeyCode Up = eng::KeyCode::UpArrow;
    eng::KeyCode Down = eng::KeyCode::DownArrow;
    eng::KeyCode PunchKey = eng::KeyCode::Z;
    eng::KeyCode KickKey = eng::KeyCode::X;
    eng::KeyCode DefendKey = eng::KeyCode::C;
    eng::KeyCode JumpKey = eng::KeyCode::Space;
    eng::KeyCode JoypadPunch = eng::KeyCode::JoystickButton2;
    eng::KeyCode JoypadKick = eng::KeyCode::JoystickButton3;
    eng::KeyCode JoypadDefend = eng::KeyCode::JoystickButton1;
    eng::KeyCode JoypadJump = eng::KeyCode::JoystickButton0;
    // The weapon control of the keyboard and the pad sends PUNCH, as the
    // on-screen weapon button does (punch picks up and swings).
    eng::KeyCode WeaponKey = eng::KeyCode::V;
    eng::KeyCode JoypadWeapon = eng::KeyCode::JoystickButton5;
    // Pad buttons that move like the stick (None: the stick alone).
    eng::KeyCode JoypadLeft = eng::KeyCode::None;
    eng::KeyCode JoypadRight = eng::KeyCode::None;
    eng::KeyCode JoypadUp = eng::KeyCode::None;
    eng::KeyCode JoypadDown = eng::KeyCode::None;
    // Take the player's bindings from the options in the settings store
    // (each binding stored there replaces the field's value).
    bool UseStoredBindings = true;
    eng::Ref<UIManagerBase> _UIManager;
    eng::Vec2 dir{0, 0};
    bool TouchScreenActive = false;

    static bool defendKeyDown;
    static eng::Event<eng::Vec2> onInputEvent;
    static eng::Event<INPUTACTION> onCombatInputEvent;

    static void InputEvent(eng::Vec2 dir);
    static void CombatInputEvent(INPUTACTION action);

    // A screen that takes the keys for itself (the tap-the-box interlude)
    // holds the fighter's actions while it is up; a time scale of 0 (the
    // pause screen, the level-up panel) holds them too. While held, the keys
    // and buttons of punch, kick, jump and weapon raise no combat action, and
    // one still down when the hold ends stays silent until it is released,
    // so the press that closes such a screen never reaches the fighter.
    // Holds nest: each holdActions(true) is ended by one holdActions(false).
    static void holdActions(bool on);
    static bool actionsHeld();
    static bool isDefendKeyDown() { return defendKeyDown; }

    void OnDefendButtonPress(bool state) { defendKeyDown = state; }
    void EnableDisableTouchScrn(bool state);
    void KeyboardControls();
    void JoyPadControls();
    // Reads the stored bindings into the key fields (done when enabled and
    // after every change of the options); fields without a stored binding keep their value.
    void LoadBindings();

    // The first enabled input manager, or null. Managers list themselves while
    // enabled, so units find it without searching the scene.
    static InputManager* findActive();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The parts of the keyboard and gamepad passes: a direction, and the
    // actions of a frame (returning whether defend is held).
    eng::Vec2 keyboardDirection() const;
    bool keyboardActions();
    void joypadMove();
    bool joypadActions();

    // Operation form of CombatInputEvent for button bindings in data.
    void RaiseCombatInput(INPUTACTION action) { CombatInputEvent(action); }
    // A press of `k` this frame that is not silenced by an earlier hold.
    bool pressed(eng::KeyCode k);
    // `k` held and not silenced.
    bool down(eng::KeyCode k);
    // Silences the action keys still down as a hold ends (see holdActions).
    void silenceHeldKeys();
    int optionsSubscription_ = 0;
    std::vector<eng::KeyCode> ownBindings_;
    std::vector<eng::KeyCode> silenced_;
    bool wasHeld_ = false;
};

}  // namespace game

ENUM_NAMES(game::INPUTACTION, {game::INPUTACTION::NONE, "NONE"}, {game::INPUTACTION::PUNCH, "PUNCH"},
           {game::INPUTACTION::KICK, "KICK"}, {game::INPUTACTION::JUMP, "JUMP"},
           {game::INPUTACTION::DEFEND, "DEFEND"}, {game::INPUTACTION::WEAPONATTACK, "WEAPONATTACK"})
ENUM_NAMES(game::INPUTTYPE, {game::INPUTTYPE::KEYBOARD, "KEYBOARD"}, {game::INPUTTYPE::JOYPAD, "JOYPAD"},
           {game::INPUTTYPE::TOUCHSCREEN, "TOUCHSCREEN"})
