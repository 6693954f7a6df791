/*
 * Polls the keyboard and gamepad each frame and turns them into movement and combat events plus
 * the shared defend flag. Update first settles whether actions are held, then runs a keyboard
 * pass, a gamepad pass, or a merged one when both are on. The passes read key fields that
 * LoadBindings fills from the stored options. wasHeld_ and silenced_ carry a hold across frames,
 * so they are brought up to date before actions are read. Enabled managers sit in one list, from
 * which findActive takes the first.
 */
#include "game/core/input_manager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/data/settings_store.h"
#include "engine/input/input.h"
#include "game/options/game_options.h"

namespace game {

bool InputManager::defendKeyDown = false;
eng::Event<eng::Vec2> InputManager::onInputEvent;
eng::Event<INPUTACTION> InputManager::onCombatInputEvent;

namespace {
int g_holds = 0;
// Event subscribers and the hold count are static and would outlive a run; the hook drops them so
// that a new run starts with no stale callback and no hold left open.
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] {
        g_holds = 0;
        InputManager::defendKeyDown = false;
        InputManager::onInputEvent.clear();
        InputManager::onCombatInputEvent.clear();
    });
    return true;
}();
}  // namespace

void InputManager::describe(eng::ClassInfo<InputManager>& c) {
    c.field("UseKeyboardInput", &InputManager::UseKeyboardInput)
        .field("UseJoypadInput", &InputManager::UseJoypadInput)
        .field("UseTouchScreenInput", &InputManager::UseTouchScreenInput)
        .field("UseTouchScreenInputOnPhone", &InputManager::UseTouchScreenInputOnPhone)
        .field("Left", &InputManager::Left)
        .field("Right", &InputManager::Right)
        .field("Up", &InputManager::Up)
        .field("Down", &InputManager::Down)
        .field("PunchKey", &InputManager::PunchKey)
        .field("KickKey", &InputManager::KickKey)
        .field("DefendKey", &InputManager::DefendKey)
        .field("JumpKey", &InputManager::JumpKey)
        .field("JoypadPunch", &InputManager::JoypadPunch)
        .field("JoypadKick", &InputManager::JoypadKick)
        .field("JoypadDefend", &InputManager::JoypadDefend)
        .field("JoypadJump", &InputManager::JoypadJump)
        .field("WeaponKey", &InputManager::WeaponKey)
        .field("JoypadWeapon", &InputManager::JoypadWeapon)
        .field("JoypadLeft", &InputManager::JoypadLeft)
        .field("JoypadRight", &InputManager::JoypadRight)
        .field("JoypadUp", &InputManager::JoypadUp)
        .field("JoypadDown", &InputManager::JoypadDown)
        .field("UseStoredBindings", &InputManager::UseStoredBindings)
        .operation("OnDefendButtonPress", &InputManager::OnDefendButtonPress)
        .operation("EnableDisableTouchScrn", &InputManager::EnableDisableTouchScrn)
        .operation("KeyboardControls", &InputManager::KeyboardControls)
        .operation("JoyPadControls", &InputManager::JoyPadControls)
        .operation("LoadBindings", &InputManager::LoadBindings)
        .operation("CombatInputEvent", &InputManager::RaiseCombatInput);
}
REGISTER_COMPONENT(InputManager)

void InputManager::InputEvent(eng::Vec2 d) {
    if (!onInputEvent.empty()) onInputEvent.invoke(d);
}

void InputManager::CombatInputEvent(INPUTACTION action) {
    if (!onCombatInputEvent.empty()) onCombatInputEvent.invoke(action);
}

// The count stops at 0: were an unmatched false to take it to -1, the next true would only bring
// it back to 0 and hold nothing.
void InputManager::holdActions(bool on) {
    if (on) ++g_holds;
    else if (g_holds > 0) --g_holds;
}

// Only a time scale of exactly 0 holds; slow motion at 0.2 leaves actions on.
bool InputManager::actionsHeld() { return g_holds > 0 || eng::Time::timeScale() == 0; }

bool InputManager::pressed(eng::KeyCode k) {
    if (k == eng::KeyCode::None || !eng::Input::getKeyDown(k)) return false;
    return std::find(silenced_.begin(), silenced_.end(), k) == silenced_.end();
}

bool InputManager::down(eng::KeyCode k) {
    if (k == eng::KeyCode::None || !eng::Input::getKey(k)) return false;
    return std::find(silenced_.begin(), silenced_.end(), k) == silenced_.end();
}

// Defend and direction keys are left out because their state is read without regard to holds. A
// key is listed at most once, and Update drops it when neither query reports it, the reverse of
// the test here.
void InputManager::silenceHeldKeys() {
    for (eng::KeyCode k : {PunchKey, KickKey, JumpKey, WeaponKey, JoypadPunch, JoypadKick, JoypadJump, JoypadWeapon})
        if (k != eng::KeyCode::None && (eng::Input::getKey(k) || eng::Input::getKeyDown(k)) &&
            std::find(silenced_.begin(), silenced_.end(), k) == silenced_.end())
            silenced_.push_back(k);
}

namespace {
std::vector<InputManager*>& enabledManagers() {
    static std::vector<InputManager*> list;
    return list;
}
[[maybe_unused]] const bool g_managersReset = [] {
    eng::Runtime::addResetHook([] { enabledManagers().clear(); });
    return true;
}();
}  // namespace

// Order of enabling decides: a manager that is disabled and enabled again goes to the back, and
// the next in line takes over.
InputManager* InputManager::findActive() {
    auto& list = enabledManagers();
    return list.empty() ? nullptr : list.front();
}

void InputManager::OnEnable() {
    auto& list = enabledManagers();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    if (UseStoredBindings) {
        LoadBindings();
        // An id of 0 means not subscribed, so enabling twice does not subscribe twice. The
        // callback holds a bare this, which is why OnDisable has to unsubscribe.
        if (!optionsSubscription_) optionsSubscription_ = GameOptions::onChange.subscribe([this] { LoadBindings(); });
    }
}

void InputManager::OnDisable() {
    auto& list = enabledManagers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (optionsSubscription_) GameOptions::onChange.unsubscribe(optionsSubscription_);
    optionsSubscription_ = 0;
}

void InputManager::LoadBindings() {
    struct Slot {
        BindDevice device;
        BindAction action;
        eng::KeyCode InputManager::*field;
    };
    using D = BindDevice;
    using A = BindAction;
    // Each row ties a stored binding to the field it fills. ownBindings_ is matched to these rows
    // by index, so it has to be captured in the same order.
    static constexpr Slot slots[] = {
        {D::Keyboard, A::Punch, &InputManager::PunchKey},     {D::Keyboard, A::Kick, &InputManager::KickKey},
        {D::Keyboard, A::Jump, &InputManager::JumpKey},       {D::Keyboard, A::Defend, &InputManager::DefendKey},
        {D::Keyboard, A::Weapon, &InputManager::WeaponKey},   {D::Keyboard, A::Left, &InputManager::Left},
        {D::Keyboard, A::Right, &InputManager::Right},        {D::Keyboard, A::Up, &InputManager::Up},
        {D::Keyboard, A::Down, &InputManager::Down},          {D::Gamepad, A::Punch, &InputManager::JoypadPunch},
        {D::Gamepad, A::Kick, &InputManager::JoypadKick},     {D::Gamepad, A::Jump, &InputManager::JoypadJump},
        {D::Gamepad, A::Defend, &InputManager::JoypadDefend}, {D::Gamepad, A::Weapon, &InputManager::JoypadWeapon},
        {D::Gamepad, A::Left, &InputManager::JoypadLeft},     {D::Gamepad, A::Right, &InputManager::JoypadRight},
        {D::Gamepad, A::Up, &InputManager::JoypadUp},         {D::Gamepad, A::Down, &InputManager::JoypadDown},
    };
    constexpr size_t n = std::size(slots);
    // The fields' own values (template or defaults) stand wherever nothing is
    // stored, also after a reset that deleted the stored bindings.
    if (ownBindings_.size() != n) {
        ownBindings_.clear();
        // Taken on the first call only, while the fields still hold their own values; later they
        // may hold stored ones, which must not be taken for defaults.
        for (const Slot& s : slots) ownBindings_.push_back(this->*s.field);
    }
    for (size_t i = 0; i < n; ++i) {
        const Slot& s = slots[i];
        // With Z as the field's own key and K stored, PunchKey becomes K; once the stored key is
        // deleted, the next load puts Z back.
        this->*s.field = eng::SettingsStore::hasKey(GameOptions::BindingKey(s.device, s.action))
                             ? GameOptions::Binding(s.device, s.action)
                             : ownBindings_[i];
    }
}

void InputManager::Awake() {
#if defined(__ANDROID__)
    UseTouchScreenInput = UseTouchScreenInputOnPhone;
#endif
}

void InputManager::Start() {
    // Looked up here rather than in Awake, since LevelInit may create the user interface after
    // this manager but before Start.
    _UIManager = UIManagerBase::findActive();
    EnableDisableTouchScrn(UseTouchScreenInput);
}

void InputManager::Update() {
    // A silenced key speaks again once it is up.
    std::erase_if(silenced_, [](eng::KeyCode k) { return !eng::Input::getKey(k) && !eng::Input::getKeyDown(k); });
    if (actionsHeld()) {
        wasHeld_ = true;
    } else if (wasHeld_) {
        wasHeld_ = false;
        // wasHeld_ is cleared before the passes below, so actions work again in this same frame;
        // keys still down must be silenced first, or the press that ended the hold would count.
        silenceHeldKeys();
    }
    // Each pass raises one movement event a frame, so with both devices on they
    // run as one: the keyboard's direction while a direction key is held, else
    // the stick's, and the actions of both.
    if (UseKeyboardInput && UseJoypadInput) {
        eng::Vec2 keys = keyboardDirection();
        if (keys.x != 0 || keys.y != 0) {
            dir = keys;
            InputEvent(dir);
        } else {
            joypadMove();
        }
        bool defend = keyboardActions();
        // joypadActions stands first: the other way round, a held keyboard defend would
        // short-circuit it and the pad's punches and kicks would be lost that frame.
        defendKeyDown = joypadActions() || defend;
    } else if (UseKeyboardInput) {
        KeyboardControls();
    } else if (UseJoypadInput) {
        JoyPadControls();
    }
}

void InputManager::EnableDisableTouchScrn(bool state) {
    UIManagerBase* ui = _UIManager.get();
    if (!ui) return;
    // Acts only on a change, so repeated calls with the same state neither open nor close the
    // screen twice.
    if (state && !TouchScreenActive) {
        ui->ShowMenu(TouchScreenControls, false);
        TouchScreenActive = true;
    } else if (!state && TouchScreenActive) {
        TouchScreenActive = false;
        ui->CloseMenu(TouchScreenControls);
    }
}

eng::Vec2 InputManager::keyboardDirection() const {
    using eng::Input;
    // The later test wins: Left and Right together give 1, Up and Down together give -1. Diagonals
    // are not scaled, so Right with Up gives (1, 1).
    float x = Input::getKey(Left) ? -1.f : 0.f;
    if (Input::getKey(Right)) x = 1.f;
    float y = Input::getKey(Up) ? 1.f : 0.f;
    if (Input::getKey(Down)) y = -1.f;
    return {x, y};
}

bool InputManager::keyboardActions() {
    if (!wasHeld_) {
        if (pressed(PunchKey)) CombatInputEvent(INPUTACTION::PUNCH);
        if (pressed(KickKey)) CombatInputEvent(INPUTACTION::KICK);
        if (pressed(JumpKey)) CombatInputEvent(INPUTACTION::JUMP);
        if (pressed(WeaponKey)) CombatInputEvent(INPUTACTION::PUNCH);
    }
    // Read outside the hold test, so defend keeps following the key while the other actions are
    // held.
    return eng::Input::getKey(DefendKey);
}

void InputManager::KeyboardControls() {
    dir = keyboardDirection();
    InputEvent(dir);
    defendKeyDown = keyboardActions();
}

void InputManager::joypadMove() {
    using eng::Input;
    // The axes are looked up by name every frame; the names are made once.
    static const std::string axisX(JoypadAxisX), axisY(JoypadAxisY);
    dir = {Input::getAxis(axisX), Input::getAxis(axisY)};
    // Bound direction buttons move like the stick pushed all the way.
    auto held = [](eng::KeyCode k) { return k != eng::KeyCode::None && Input::getKey(k); };
    if (held(JoypadLeft)) dir.x = -1;
    if (held(JoypadRight)) dir.x = 1;
    if (held(JoypadUp)) dir.y = 1;
    if (held(JoypadDown)) dir.y = -1;
    // The event carries a direction of length 1 however far the stick is tilted: axes of (0.3,
    // 0.4) have length 0.5 and go out as (0.6, 0.8). A centred stick has length 0 and would divide
    // by zero, so it sends (0, 0).
    float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    InputEvent(len > 0 ? dir / len : eng::Vec2(0, 0));
}

bool InputManager::joypadActions() {
    if (!wasHeld_) {
        if (pressed(JoypadPunch)) CombatInputEvent(INPUTACTION::PUNCH);
        if (pressed(JoypadKick)) CombatInputEvent(INPUTACTION::KICK);
        if (down(JoypadJump)) CombatInputEvent(INPUTACTION::JUMP);
        if (pressed(JoypadWeapon)) CombatInputEvent(INPUTACTION::PUNCH);
    }
    return eng::Input::getKey(JoypadDefend);
}

void InputManager::JoyPadControls() {
    joypadMove();
    defendKeyDown = joypadActions();
}

}  // namespace game
