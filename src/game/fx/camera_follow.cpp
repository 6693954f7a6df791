/*
 * Eases the object toward a target, clamps it and gives it a fixed rotation. Start jumps to the
 * target so that the first frames don't glide in from the scene's placement. Update then computes
 * the eased position, picks the lower limit of x, clamps and writes the transform, and tells the
 * target's PlayerMovement which side was held. Without a target the object stays where it is.
 */
#include "game/fx/camera_follow.h"

#include <cmath>

#include "engine/core/time.h"
#include "game/player/player_movement.h"

namespace game {

void CameraFollow::describe(eng::ClassInfo<CameraFollow>& c) {
    c.field("target", &CameraFollow::target)
        .field("distanceToTarget", &CameraFollow::distanceToTarget)
        .field("heightOffset", &CameraFollow::heightOffset)
        .field("viewAngle", &CameraFollow::viewAngle)
        .field("AdditionalOffset", &CameraFollow::AdditionalOffset)
        .field("FollowZAxis", &CameraFollow::FollowZAxis)
        .field("DampX", &CameraFollow::DampX)
        .field("DampY", &CameraFollow::DampY)
        .field("DampZ", &CameraFollow::DampZ)
        .field("MinLeft", &CameraFollow::MinLeft)
        .field("MaxRight", &CameraFollow::MaxRight)
        .field("UseWaveAreaCollider", &CameraFollow::UseWaveAreaCollider)
        .field("CurrentAreaCollider", &CameraFollow::CurrentAreaCollider)
        .field("AreaColliderViewOffset", &CameraFollow::AreaColliderViewOffset)
        .operation("SetPlayerAsTarget", &CameraFollow::SetPlayerAsTarget);
}
REGISTER_COMPONENT(CameraFollow)

void CameraFollow::SetPlayerAsTarget() {
    if (eng::SceneObject* p = eng::SceneObject::findWithTag("Player")) target = p;
}

eng::Quat CameraFollow::ViewRotation(float angle) {
    // Unit axis along (0, 180, angle); a half turn is w = 0, xyz = axis.
    eng::Vec3 axis = glm::normalize(eng::Vec3(0, 180, angle));
    // The constructor takes w first. For an angle of 10 the axis is about (0, 0.998, 0.055).
    return eng::Quat(0, axis.x, axis.y, axis.z);
}

void CameraFollow::Start() {
    if (!target) SetPlayerAsTarget();
    eng::SceneObject* t = target.get();
    if (!t) return;
    eng::Vec3 p = t->transform().position();
    transform().setPosition({p.x, p.y - heightOffset, p.z + distanceToTarget});
}

void CameraFollow::Update() {
    eng::SceneObject* t = target.get();
    if (!t) return;
    const float dt = eng::Time::deltaTime();
    const eng::Vec3 aim = t->transform().position();
    const eng::Vec3 cur = transform().position();
    // The factor is clamped to 0..1: with DampX = 3, a 0.02 s frame covers 6% of the way, while a
    // 0.5 s frame gives 1.5 and lands on the target instead of past it.
    auto lerp = [](float a, float b, float f) { return a + (b - a) * (f < 0 ? 0 : (f > 1 ? 1 : f)); };

    float x = lerp(cur.x, aim.x, DampX * dt);
    float y = lerp(cur.y, aim.y - heightOffset, DampY * dt);
    float z = FollowZAxis ? lerp(cur.z, aim.z + distanceToTarget, DampZ * dt) : distanceToTarget;

    float lower = MaxRight;
    if (!CurrentAreaCollider) {
        // A collider that is unset or destroyed turns the flag off, so the limit is MaxRight
        // again.
        UseWaveAreaCollider = false;
    } else if (UseWaveAreaCollider) {
        // With the collider at x = -12 and an offset of 3, x stops at -9.
        lower = CurrentAreaCollider->transform().position().x + AreaColliderViewOffset;
    }
    // Held at a limit, the frame no longer follows the fighter that way: his
    // walk stops where the view test says, and whatever else moves him (an
    // attack that carries him forward, a knock-back) is held to the same place.
    float held = 0;
    // x falls toward screen right, so -1 means held at the right limit and 1 at the left.
    if (x < lower) {
        x = lower;
        held = -1;
    } else if (x > MinLeft) {
        x = MinLeft;
        held = 1;
    }

    transform().setPosition(eng::Vec3(x, y, z) + AdditionalOffset);
    transform().setRotation(ViewRotation(viewAngle));
    // Done after the camera has moved, so the player is corrected against this frame's position.
    if (held != 0)
        if (auto* m = t->getComponent<PlayerMovement>()) m->KeepInView(held);
}

}  // namespace game
