#pragma once
// The camera of the effects preview: orbits a point with the mouse dragged
// (left button, outside the on-screen buttons) and zooms with the wheel.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class EffectsPreviewCamera : public eng::Component {
    COMPONENT(EffectsPreviewCamera)
public:
    eng::Vec3 target{0, 0.8f, 0};
    float distance = 5;
    float minDistance = 1.5f;
    float maxDistance = 15;
    float yaw = 0;     // degrees about the vertical
    float pitch = 20;  // degrees above the horizon
    float minPitch = -10;
    float maxPitch = 80;
    float rotateSpeed = 0.3f;  // degrees per pixel dragged
    float zoomSpeed = 0.5f;    // units per wheel step

    // Turns and zooms by the given amounts and places the camera.
    void Orbit(float yawDegrees, float pitchDegrees, float zoom);
    void Place();

    void Start() override;
    void LateUpdate() override;

private:
    eng::Vec2 lastMouse_{0, 0};
    bool dragging_ = false;
};

}  // namespace game
