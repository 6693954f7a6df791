#pragma once
// The game-over screen: punch, kick or its restart button restarts the level
// once (further presses are ignored until the new scene is there), behind a
// fade; the label blinks through a colour gradient. The
// level loads in the background and, once it has, the whole user-interface
// tree that holds this screen is destroyed so the new level builds its own.
#include <string>

#include "engine/anim/gradient.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/event.h"
#include "engine/ui/text.h"
#include "game/core/input_manager.h"
#include "game/ui/ui_fader.h"

namespace game {

class GameOverScrn : public eng::Component {
    COMPONENT(GameOverScrn)
public:
    eng::Ref<eng::Text> text;
    eng::Gradient ColorTransition;
    float speed = 3.5f;
    eng::Ref<UIFader> fader;
    bool restartInProgress = false;
    // Empty: the current scene.
    std::string sceneName;
    // Where the menu button leads.
    std::string menuScene = "Menu";

    void InputEvent(INPUTACTION action);
    void RestartLevel();
    void RestartScene();
    // Leaves for menuScene through the screen manager; ignored while a restart runs.
    void ToMenu();
    // Whether a restart or a load is under way (no other one is started meanwhile).
    bool Busy() const { return restartInProgress || loading_; }
    eng::Routine LoadSceneAsync(std::string name);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    eng::Event<INPUTACTION>::Id sub_ = 0;
    bool loading_ = false;
};

}  // namespace game
