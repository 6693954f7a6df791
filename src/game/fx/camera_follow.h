#pragma once
// Moves its object after a target with per-axis smoothing, at a fixed depth
// (or the target's), kept inside the level's limits or the current wave's
// area, looking at the scene from a fixed direction. Screen right is world
// -X, so MaxRight is the lower bound of x and MinLeft the upper one.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

namespace game {

class CameraFollow : public eng::Component {
    COMPONENT(CameraFollow)
public:
    eng::Ref<eng::SceneObject> target;
    float distanceToTarget = 5.0f;
    float heightOffset = 5.0f;
    float viewAngle = 10.0f;
    eng::Vec3 AdditionalOffset{0, 0, 0};
    bool FollowZAxis = false;
    float DampX = 3.0f;
    float DampY = 3.0f;
    float DampZ = 3.0f;
    float MinLeft = 0;
    float MaxRight = 0;
    bool UseWaveAreaCollider = false;
    eng::Ref<eng::BoxCollider> CurrentAreaCollider;
    float AreaColliderViewOffset = 0;

    void SetPlayerAsTarget();
    // The fixed rotation: a half turn about the axis (0, 180, viewAngle).
    static eng::Quat ViewRotation(float viewAngle);

    void Start() override;
    void Update() override;
};

}  // namespace game
