/*
 * Fills text patterns with the names of the bound keys. Refresh is the centre: it finds the input
 * manager, decides which device lines show and passes each pattern to fill, which gathers the
 * names and replaces the placeholders. Start, the two change subscriptions and LateUpdate all lead
 * to Refresh, with dirty_ asking for one more pass at the end of the frame.
 */
#include "game/ui/ui_help_keys.h"

#include "game/core/scene_search.h"
#include "game/options/game_options.h"
#include "game/options/options_screen.h"
#include "game/ui/language.h"
#include "game/ui/pause_keys.h"
#include "game/ui/touch_controls_toggle.h"

namespace game {

void UIHelpKeys::describe(eng::ClassInfo<UIHelpKeys>& c) {
    c.field("inputmanager", &UIHelpKeys::inputmanager)
        .field("keyboardLine", &UIHelpKeys::keyboardLine)
        .field("gamepadLine", &UIHelpKeys::gamepadLine)
        .field("moreLine", &UIHelpKeys::moreLine)
        .field("keyboardZh", &UIHelpKeys::keyboardZh)
        .field("keyboardEn", &UIHelpKeys::keyboardEn)
        .field("gamepadZh", &UIHelpKeys::gamepadZh)
        .field("gamepadEn", &UIHelpKeys::gamepadEn)
        .field("moreZh", &UIHelpKeys::moreZh)
        .field("moreEn", &UIHelpKeys::moreEn)
        .operation("Refresh", &UIHelpKeys::Refresh);
}
REGISTER_COMPONENT(UIHelpKeys)

std::string UIHelpKeys::KeyName(eng::KeyCode k) {
    using eng::KeyCode;
    const bool en = Language::isEnglish();
    switch (k) {
    case KeyCode::Space: return en ? "Space" : "空格";
    case KeyCode::Return: return en ? "Enter" : "回车";
    case KeyCode::Escape: return "Esc";
    // Keys without a spelling of their own here take the options screen's label, so both places
    // name them alike.
    default: return OptionsScreen::KeyLabel(k);
    }
}

InputManager* UIHelpKeys::manager() {
    // The search repeats at each call until it succeeds, so a manager that appears late is picked
    // up by the next Refresh.
    if (!inputmanager) inputmanager = findActiveComponent<InputManager>();
    return inputmanager.get();
}

// Reads the cached inputmanager reference and does not search for one, so manager() has to run
// first, as it does in Refresh. Without a manager the names come from the bindings in GameOptions.
std::string UIHelpKeys::fill(const std::string& pattern, bool pad) const {
    using eng::KeyCode;
    const bool en = Language::isEnglish();
    const InputManager* im = inputmanager.get();
    std::string move, punch, kick, defend, jump, weapon, pause, touch;
    // A PauseKeys found through this object's parents is preferred; the wider search is only the
    // fallback.
    const PauseKeys* pk = gameObject()->getComponentInParent<PauseKeys>();
    if (!pk) pk = findActiveComponent<PauseKeys>();
    auto bound = [](BindDevice d, BindAction a) { return GameOptions::Binding(d, a); };
    if (pad) {
        move = en ? "Stick" : "摇杆";
        if (im) {
            std::string buttons;
            // Only bound directions are listed: with Left and Right set and the other two None,
            // the stick's name is followed by two labels joined by a slash.
            for (KeyCode k : {im->JoypadLeft, im->JoypadRight, im->JoypadUp, im->JoypadDown})
                if (k != KeyCode::None) buttons += (buttons.empty() ? "" : "/") + KeyName(k);
            if (!buttons.empty()) move += " " + buttons;
        }
        punch = KeyName(im ? im->JoypadPunch : bound(BindDevice::Gamepad, BindAction::Punch));
        kick = KeyName(im ? im->JoypadKick : bound(BindDevice::Gamepad, BindAction::Kick));
        defend = KeyName(im ? im->JoypadDefend : bound(BindDevice::Gamepad, BindAction::Defend));
        jump = KeyName(im ? im->JoypadJump : bound(BindDevice::Gamepad, BindAction::Jump));
        weapon = KeyName(im ? im->JoypadWeapon : bound(BindDevice::Gamepad, BindAction::Weapon));
        pause = KeyName(pk ? pk->joypadPauseKey : bound(BindDevice::Gamepad, BindAction::Pause));
    } else {
        const KeyCode l = im ? im->Left : bound(BindDevice::Keyboard, BindAction::Left);
        const KeyCode r = im ? im->Right : bound(BindDevice::Keyboard, BindAction::Right);
        const KeyCode u = im ? im->Up : bound(BindDevice::Keyboard, BindAction::Up);
        const KeyCode d = im ? im->Down : bound(BindDevice::Keyboard, BindAction::Down);
        // The short names need all four keys to match. With A, D and W but DownArrow for down, the
        // last branch spells out each key in the order left, right, up, down.
        if (l == KeyCode::LeftArrow && r == KeyCode::RightArrow && u == KeyCode::UpArrow && d == KeyCode::DownArrow)
            move = en ? "Arrows" : "方向键";
        else if (l == KeyCode::A && r == KeyCode::D && u == KeyCode::W && d == KeyCode::S)
            move = "WASD";
        else
            move = KeyName(l) + "/" + KeyName(r) + "/" + KeyName(u) + "/" + KeyName(d);
        punch = KeyName(im ? im->PunchKey : bound(BindDevice::Keyboard, BindAction::Punch));
        kick = KeyName(im ? im->KickKey : bound(BindDevice::Keyboard, BindAction::Kick));
        defend = KeyName(im ? im->DefendKey : bound(BindDevice::Keyboard, BindAction::Defend));
        jump = KeyName(im ? im->JumpKey : bound(BindDevice::Keyboard, BindAction::Jump));
        weapon = KeyName(im ? im->WeaponKey : bound(BindDevice::Keyboard, BindAction::Weapon));
        pause = KeyName(pk ? pk->pauseKey : bound(BindDevice::Keyboard, BindAction::Pause));
    }
    const TouchControlsToggle* tc = gameObject()->getComponentInParent<TouchControlsToggle>();
    if (!tc) tc = findActiveComponent<TouchControlsToggle>();
    // T is also the default of toggleKey, so the help stays in step with it when no toggle is
    // found.
    touch = KeyName(tc ? tc->toggleKey : KeyCode::T);

    // The table points at the local strings, so it sees whatever the branches above have put into
    // them.
    const std::pair<const char*, const std::string*> names[] = {
        {"{move}", &move},     {"{punch}", &punch},   {"{kick}", &kick},   {"{defend}", &defend},
        {"{jump}", &jump},     {"{weapon}", &weapon}, {"{pause}", &pause}, {"{touch}", &touch},
    };
    std::string out;
    // i moves on by the whole placeholder or by one character, so inserted text is not scanned
    // again and an unknown name in braces stays as written. In English with jump on Space, "{jump}
    // {x}" becomes "Space {x}": i goes from 0 to 6, and the rest is copied singly.
    for (size_t i = 0; i < pattern.size();) {
        bool matched = false;
        if (pattern[i] == '{')
            for (const auto& [name, value] : names) {
                const std::string n(name);
                if (pattern.compare(i, n.size(), n) == 0) {
                    out += *value;
                    i += n.size();
                    matched = true;
                    break;
                }
            }
        if (!matched) out += pattern[i++];
    }
    return out;
}

void UIHelpKeys::Refresh() {
    dirty_ = false;
    InputManager* im = manager();
    const bool en = Language::isEnglish();
    // Without a manager both devices count as in use, so both lines show.
    const bool keys = !im || im->UseKeyboardInput;
    const bool pad = !im || im->UseJoypadInput;
    if (eng::Text* t = keyboardLine.get()) {
        t->gameObject()->setActive(keys);
        if (keys) t->setText(fill(en ? keyboardEn : keyboardZh, false));
    }
    if (eng::Text* t = gamepadLine.get()) {
        t->gameObject()->setActive(pad);
        if (pad) t->setText(fill(en ? gamepadEn : gamepadZh, true));
    }
    // The extra line names keyboard keys, or the pad's when only the pad is in use.
    if (eng::Text* t = moreLine.get()) t->setText(fill(en ? moreEn : moreZh, !keys && pad));
}

void UIHelpKeys::OnEnable() {
    // The input manager reads the changed options in its own handler, which
    // may run after this one: the lines are written at once and again at the
    // end of the frame.
    if (!optionsSubscription_)
        optionsSubscription_ = GameOptions::onChange.subscribe([this] {
            // Refresh clears dirty_, so the flag has to be set after this call; in the other order
            // the second pass would be lost.
            Refresh();
            dirty_ = true;
        });
    if (!languageSubscription_) languageSubscription_ = Language::onChange.subscribe([this] { Refresh(); });
    // Start does not run again when the panel is enabled a second time, and changes made while it
    // was disabled were not heard, so the lines are rewritten in the next LateUpdate.
    dirty_ = true;
}

// The handlers capture this, so they must not stay subscribed once the panel is off. An id of 0
// means not subscribed, which lets the next OnEnable subscribe again.
void UIHelpKeys::OnDisable() {
    if (optionsSubscription_) GameOptions::onChange.unsubscribe(optionsSubscription_);
    if (languageSubscription_) Language::onChange.unsubscribe(languageSubscription_);
    optionsSubscription_ = languageSubscription_ = 0;
}

void UIHelpKeys::Start() { Refresh(); }

void UIHelpKeys::LateUpdate() {
    if (dirty_) Refresh();
}

}  // namespace game
