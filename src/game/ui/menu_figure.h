#pragma once
// A fighter standing on the menu's stage: the rig of a fighter template (its
// `rigName` child, with its own animator idling) without the fighter's body,
// controls or combat, so the figure shown is the fighter a level spawns and
// nothing in the menu can move it but its turn. It turns slowly about its up
// axis (`turnSpeed` degrees a second, on real time so a paused clock does not
// freeze it); a horizontal drag of the mouse or a finger turns it by hand, and
// the slow turn takes up again `resumeAfter` seconds after the drag ends.
// Held keys turn it too (`turnLeftKeys`, `turnRightKeys`: Q and E and a
// gamepad's shoulder buttons by default, as the arrows move the page's focus).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/data/template.h"
#include "engine/input/key_code.h"

namespace game {

class MenuFigure : public eng::Component {
    COMPONENT(MenuFigure)
public:
    eng::TemplateRef fighter;
    std::string rigName = "Graphics";
    float turnSpeed = 24;             // degrees a second
    float facing = 180;               // yaw at creation: toward the menu camera
    float dragDegreesPerPixel = 0.45f;
    float resumeAfter = 1.5f;          // seconds of real time
    float keyTurnSpeed = 150;          // degrees a second while a turn key is held
    std::vector<eng::KeyCode> turnLeftKeys{eng::KeyCode::Q, eng::KeyCode::JoystickButton4};
    std::vector<eng::KeyCode> turnRightKeys{eng::KeyCode::E, eng::KeyCode::JoystickButton5};

    eng::SceneObject* rig() const { return rig_.get(); }
    // The figure's yaw in degrees, [0, 360).
    float yaw() const { return yaw_; }
    void Turn(float degrees);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void buildRig();
    void dragTurn();
    bool keyTurn();
    eng::Ref<eng::SceneObject> rig_;
    float yaw_ = 0;
    bool dragging_ = false;
    float lastX_ = 0;
    float sinceDrag_ = 1e9f;
};

}  // namespace game
