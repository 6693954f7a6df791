#pragma once
// The start screen's publisher buttons: registers them with the ad bridge
// (which asks the native side for the sales channel; its answer shows or
// hides them) and binds their clicks to the bridge.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace game {

class HomeButton : public eng::Component {
    COMPONENT(HomeButton)

public:
    eng::Ref<eng::SceneObject> privacyPanel;
    eng::Ref<eng::SceneObject> moreGameBtn, addDesktopIconBtn, quitBtn, privacyBtn;

    void More();
    void Show();
    void Quit();
    void AddIcon();

    void Awake() override;
};

}  // namespace game
