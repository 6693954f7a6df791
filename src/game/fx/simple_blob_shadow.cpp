#include "game/fx/simple_blob_shadow.h"

#include "engine/render/mesh_renderer.h"
#include "game/player/layer_mask_field.h"

namespace game {

void SimpleBlobShadow::describe(eng::ClassInfo<SimpleBlobShadow>& c) {
    c.field("FollowBone", &SimpleBlobShadow::FollowBone)
        .field("BlobShadowSize", &SimpleBlobShadow::BlobShadowSize)
        .field("DistanceScale", &SimpleBlobShadow::DistanceScale)
        .field("Yoffset", &SimpleBlobShadow::Yoffset)
        .field("GroundLayerMask", layerMaskField(&SimpleBlobShadow::GroundLayerMask))
        .field("followTerrainRotation", &SimpleBlobShadow::followTerrainRotation)
        .field("rayDist", &SimpleBlobShadow::rayDist)
        .field("_player", &SimpleBlobShadow::_player);
}
REGISTER_COMPONENT(SimpleBlobShadow)

void SimpleBlobShadow::Awake() {
    // A unit's shadow sits on the unit and names the bone it follows (its
    // hips); otherwise the shadow follows the object it was made under.
    if (!FollowBone) FollowBone = gameObject()->parent();
    if (_player) transform().setParent(nullptr, true);
    // The rotation the shadow rests in on flat ground (a quad laid down in the data).
    restRotation_ = transform().rotation();
}

void SimpleBlobShadow::setPosition(const eng::RaycastHit& hit) {
    transform().setPosition(hit.point + eng::Vec3(0, Yoffset, 0));
}

void SimpleBlobShadow::setScale(float floorDistance) {
    // A DistanceScale of 0 would divide by zero: the shadow then keeps its ground size.
    const float s = BlobShadowSize + (DistanceScale != 0 ? floorDistance / DistanceScale : 0);
    transform().setLocalScale(eng::Vec3(s, s, s));
}

void SimpleBlobShadow::setRotation(const eng::Vec3& normal) {
    transform().setRotation(glm::rotation(eng::Vec3(0, 1, 0), glm::normalize(normal)) * restRotation_);
}

void SimpleBlobShadow::LateUpdate() {
    eng::SceneObject* bone = FollowBone.get();
    if (!bone) return;
    eng::MeshRenderer* mesh = getComponent<eng::MeshRenderer>();
    const eng::Vec3 from = bone->transform().position();
    eng::RaycastHit hit;
    if (!eng::Physics::raycast(from, eng::Vec3(0, -1, 0), hit, rayDist, GroundLayerMask)) {
        if (mesh) mesh->setEnabled(false);
        return;
    }
    if (mesh) mesh->setEnabled(true);
    setPosition(hit);
    setScale(from.y - hit.point.y);
    if (followTerrainRotation) setRotation(hit.normal);
}

}  // namespace game
