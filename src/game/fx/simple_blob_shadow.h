#pragma once
// A blob-shaped shadow under a unit: each frame it is placed on the ground
// found straight below the bone it follows (the bone named in the data, or
// else its parent at creation), lifted
// by Yoffset, and scaled up with the bone's height above that ground. With
// no ground within rayDist its mesh is hidden. The shadows are placed after
// every late update of the frame, together.
#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"

namespace game {

class SimpleBlobShadow : public eng::Component {
    COMPONENT(SimpleBlobShadow)
public:
    eng::Ref<eng::SceneObject> FollowBone;
    float BlobShadowSize = 1.0f;
    float DistanceScale = 2.0f;
    float Yoffset = 0.1f;
    eng::LayerMask GroundLayerMask = 0;
    bool followTerrainRotation = false;
    float rayDist = 10.0f;
    bool _player = false;

    void setPosition(const eng::RaycastHit& hit);
    void setScale(float floorDistance);
    void setRotation(const eng::Vec3& normal);
    // The frame's placement once its ray is cast (every shadow's after all late updates).
    void place(bool grounded, const eng::RaycastHit& hit, float floorDistance);

    void Awake() override;
    void LateUpdate() override;

private:
    eng::Quat restRotation_{1, 0, 0, 0};
    eng::Ref<eng::MeshRenderer> mesh_;
};

}  // namespace game
