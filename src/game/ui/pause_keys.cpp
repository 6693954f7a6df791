#include "game/ui/pause_keys.h"

#include "engine/input/input.h"
#include "game/ui/ui_manager.h"

namespace game {

void PauseKeys::describe(eng::ClassInfo<PauseKeys>& c) {
    c.field("pauseKey", &PauseKeys::pauseKey).field("joypadPauseKey", &PauseKeys::joypadPauseKey);
}
REGISTER_COMPONENT(PauseKeys)

void PauseKeys::Update() {
    using eng::Input;
    const bool pressed = (pauseKey != eng::KeyCode::None && Input::GetKeyDown(pauseKey)) ||
                         (joypadPauseKey != eng::KeyCode::None && Input::GetKeyDown(joypadPauseKey));
    if (!pressed) return;
    UIManager* m = getComponent<UIManager>();
    if (!m) m = UIManager::Instance.get();
    if (!m) return;
    // Only between the HUD and the pause screen: the end screens keep their own buttons.
    if (m->IsShowing(UIManager::Pause)) m->ShowMenu2(UIManager::HUD);
    else if (m->IsShowing(UIManager::HUD)) m->ShowMenu2(UIManager::Pause);
}

}  // namespace game
