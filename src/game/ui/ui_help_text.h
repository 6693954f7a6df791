#pragma once
// A help panel that shows for MenuDisplayTime seconds, then slides up by
// its own height over LerpTime seconds (smooth step) and is destroyed. It
// leaves at once when the input manager uses touch-screen input, and is not
// drawn while the game stands still (the level-up panel, the pause) or the
// screen manager shows the pause, game-over or level-complete screen.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/core/input_manager.h"

namespace game {

class UIHelpText : public eng::Component {
    COMPONENT(UIHelpText)
public:
    float MenuDisplayTime = 7;
    float LerpTime = 2;
    eng::Ref<InputManager> inputmanager;
    bool DestroyOnFinish = true;

    eng::Routine HideMenu(float delay);

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace game
