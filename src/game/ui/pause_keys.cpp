/*
 * Switches between the HUD and the pause screen when either pause key goes down. The keys come
 * from the player's stored bindings, or from the component's own fields where none is stored, and
 * are reloaded on enable and whenever the options change.
 */
#include "game/ui/pause_keys.h"

#include "engine/data/settings_store.h"
#include "engine/input/input.h"
#include "game/options/game_options.h"
#include "game/options/options_screen.h"
#include "game/ui/ui_manager.h"

namespace game {

void PauseKeys::describe(eng::ClassInfo<PauseKeys>& c) {
    c.field("pauseKey", &PauseKeys::pauseKey).field("joypadPauseKey", &PauseKeys::joypadPauseKey);
}
REGISTER_COMPONENT(PauseKeys)

void PauseKeys::LoadBindings() {
    using eng::SettingsStore;
    // The fields are copied once, before they are first overwritten; a later copy would take a
    // player's binding for the component's own key.
    if (!ownTaken_) {
        ownTaken_ = true;
        ownKeys_[0] = pauseKey;
        ownKeys_[1] = joypadPauseKey;
    }
    // Each device is decided separately: with only a gamepad binding stored, pauseKey stays at its
    // own value, Escape by default.
    const bool key = SettingsStore::hasKey(GameOptions::BindingKey(BindDevice::Keyboard, BindAction::Pause));
    const bool pad = SettingsStore::hasKey(GameOptions::BindingKey(BindDevice::Gamepad, BindAction::Pause));
    pauseKey = key ? GameOptions::Binding(BindDevice::Keyboard, BindAction::Pause) : ownKeys_[0];
    joypadPauseKey = pad ? GameOptions::Binding(BindDevice::Gamepad, BindAction::Pause) : ownKeys_[1];
}

void PauseKeys::OnEnable() {
    LoadBindings();
    // A nonzero id means already subscribed, so enabling twice adds no second handler.
    if (!optionsSubscription_) optionsSubscription_ = GameOptions::onChange.subscribe([this] { LoadBindings(); });
}

void PauseKeys::OnDisable() {
    if (optionsSubscription_) GameOptions::onChange.unsubscribe(optionsSubscription_);
    optionsSubscription_ = 0;
}

void PauseKeys::Update() {
    using eng::Input;
    // The options keep Escape and the pad's buttons for themselves while open.
    if (OptionsScreen::IsOpen()) return;
    const bool pressed = (pauseKey != eng::KeyCode::None && Input::getKeyDown(pauseKey)) ||
                         (joypadPauseKey != eng::KeyCode::None && Input::getKeyDown(joypadPauseKey));
    if (!pressed) return;
    UIManager* m = getComponent<UIManager>();
    // The manager on this object comes first, the shared instance second.
    if (!m) m = UIManager::Instance.get();
    if (!m) return;
    // Only between the HUD and the pause screen: the end screens keep their own buttons.
    if (m->IsShowing(UIManager::Pause)) m->ShowMenu2(UIManager::HUD);
    else if (m->IsShowing(UIManager::HUD)) m->ShowMenu2(UIManager::Pause);
}

}  // namespace game
