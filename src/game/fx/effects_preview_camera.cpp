/*
 * Holds a camera on a sphere around a target point, described by yaw, pitch and distance. Each
 * late update turns mouse movement into angle and distance changes and hands them to Orbit, which
 * wraps or limits the values before Place writes the transform. Start goes straight to Place, so
 * the initial values are used without being limited.
 */
#include "game/fx/effects_preview_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace game {

void EffectsPreviewCamera::describe(eng::ClassInfo<EffectsPreviewCamera>& c) {
    c.field("target", &EffectsPreviewCamera::target)
        .field("distance", &EffectsPreviewCamera::distance)
        .field("minDistance", &EffectsPreviewCamera::minDistance)
        .field("maxDistance", &EffectsPreviewCamera::maxDistance)
        .field("yaw", &EffectsPreviewCamera::yaw)
        .field("pitch", &EffectsPreviewCamera::pitch)
        .field("minPitch", &EffectsPreviewCamera::minPitch)
        .field("maxPitch", &EffectsPreviewCamera::maxPitch)
        .field("rotateSpeed", &EffectsPreviewCamera::rotateSpeed)
        .field("zoomSpeed", &EffectsPreviewCamera::zoomSpeed);
}
REGISTER_COMPONENT(EffectsPreviewCamera)

void EffectsPreviewCamera::Start() { Place(); }

void EffectsPreviewCamera::Orbit(float yawDegrees, float pitchDegrees, float zoom) {
    // fmod keeps the sign of the sum: 350 + 20 becomes 10, and -350 - 20 becomes -10.
    yaw = std::fmod(yaw + yawDegrees, 360.0f);
    pitch = std::clamp(pitch + pitchDegrees, minPitch, maxPitch);
    // std::clamp needs its low bound not above its high one; the max makes minDistance win when
    // the two fields are set crossed.
    distance = std::clamp(distance + zoom, minDistance, std::max(minDistance, maxDistance));
    Place();
}

void EffectsPreviewCamera::Place() {
    // Pitch is applied first and yaw second, so yaw stays about the world vertical and the view
    // never rolls. A positive pitch lifts the camera: at distance 5 and pitch 20 it stands about
    // 1.71 above the target.
    const eng::Quat q = glm::angleAxis(glm::radians(yaw), eng::Vec3(0, 1, 0)) *
                        glm::angleAxis(glm::radians(pitch), eng::Vec3(1, 0, 0));
    // The camera looks along its local +Z: it stands behind the target on -Z.
    transform().setPosition(target + q * eng::Vec3(0, 0, -distance));
    transform().setRotation(q);
}

void EffectsPreviewCamera::LateUpdate() {
    using eng::Input;
    const eng::Vec3 m3 = Input::mousePosition();
    const eng::Vec2 mouse(m3.x, m3.y);
    if (Input::getMouseButtonDown(0))
        dragging_ = !eng::EventSystem::get().isPointerOverGameObject(-1);  // the buttons keep their clicks
    if (!Input::getMouseButton(0)) dragging_ = false;
    float dYaw = 0, dPitch = 0;
    // The press frame is left out, so a drag counts only movement made after the button went down.
    if (dragging_ && !Input::getMouseButtonDown(0)) {
        dYaw = (mouse.x - lastMouse_.x) * rotateSpeed;
        dPitch = -(mouse.y - lastMouse_.y) * rotateSpeed;
    }
    lastMouse_ = mouse;
    const float zoom = -Input::mouseScrollDelta().y * zoomSpeed;
    if (dYaw != 0 || dPitch != 0 || zoom != 0) Orbit(dYaw, dPitch, zoom);
}

}  // namespace game
