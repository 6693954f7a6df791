#pragma once
// On the root of "TouchScreenControls": its content shows only while the
// input manager has the on-screen controls open. The root is also shown
// with the HUD when the game resumes; on a desktop without touch input the
// controls then stay hidden. The controls take the player's layout (TouchLayout).
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace game {

class TouchControlsGate : public eng::Component {
    COMPONENT(TouchControlsGate)
public:
    eng::Ref<eng::SceneObject> content;
    // While the player lays the controls out in the options, they show anyway.
    static bool editing;

    void OnEnable() override;
    void Update() override;

private:
    void refresh();
};

}  // namespace game
