#include "game/fx/simple_blob_shadow.h"

#include "engine/core/phase_order.h"
#include "engine/core/runtime.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_quality.h"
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
    // A unit standing still leaves its shadow where it is (and the shadow's
    // matrices clean).
    const eng::Vec3 p = hit.point + eng::Vec3(0, Yoffset, 0);
    if (transform().position() != p) transform().setPosition(p);
}

void SimpleBlobShadow::setScale(float floorDistance) {
    // A DistanceScale of 0 would divide by zero: the shadow then keeps its ground size.
    const float s = BlobShadowSize + (DistanceScale != 0 ? floorDistance / DistanceScale : 0);
    transform().setLocalScale(eng::Vec3(s, s, s));
}

void SimpleBlobShadow::setRotation(const eng::Vec3& normal) {
    transform().setRotation(glm::rotation(eng::Vec3(0, 1, 0), glm::normalize(normal)) * restRotation_);
}

// The shadows of a frame are placed together after every late update: all
// rays first, then all moves. A physics query brings the physics world up to
// date when any transform changed since the last query, so placing each
// shadow between two rays would cost a pass over every body per shadow.
namespace {
class ShadowPass : public eng::Service {
public:
    explicit ShadowPass(eng::Runtime& rt) : rt_(rt) {
        handler_ = rt_.addPhaseHandler(eng::Phase::Render, [this] { run(); }, eng::phase_order::BlobShadows);
    }
    ~ShadowPass() override { rt_.removePhaseHandler(handler_); }
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    void add(SimpleBlobShadow* s) { queued_.emplace_back(s); }
    void onSceneUnload() override { queued_.clear(); }

private:
    struct Found {
        bool hit = false;
        float height = 0;  // of the bone above the ground
        eng::RaycastHit ground;
    };
    void run() {
        found_.resize(queued_.size());
        for (size_t i = 0; i < queued_.size(); ++i) {
            found_[i].hit = false;
            SimpleBlobShadow* s = queued_[i].get();
            eng::SceneObject* bone = s ? s->FollowBone.get() : nullptr;
            if (!bone) continue;
            const eng::Vec3 from = bone->transform().position();
            found_[i].hit = eng::Physics::raycast(from, eng::Vec3(0, -1, 0), found_[i].ground, s->rayDist,
                                                  s->GroundLayerMask);
            found_[i].height = from.y - found_[i].ground.point.y;
        }
        for (size_t i = 0; i < queued_.size(); ++i) {
            SimpleBlobShadow* s = queued_[i].get();
            if (!s || !s->FollowBone) continue;
            s->place(found_[i].hit, found_[i].ground, found_[i].height);
        }
        queued_.clear();
    }

    eng::Runtime& rt_;
    int handler_ = -1;
    std::vector<eng::Ref<SimpleBlobShadow>> queued_;
    std::vector<Found> found_;
};
}  // namespace

void SimpleBlobShadow::LateUpdate() {
    if (!FollowBone) return;
    eng::Runtime::get().service<ShadowPass>().add(this);
}

void SimpleBlobShadow::place(bool grounded, const eng::RaycastHit& hit, float floorDistance) {
    // The mesh is looked up once (and again only while there is none).
    if (!mesh_) mesh_ = getComponent<eng::MeshRenderer>();
    eng::MeshRenderer* mesh = mesh_.get();
    // Shadows switched off in the picture options hide the blob like a missing ground.
    if (!grounded || !eng::RenderQuality::blobShadows()) {
        if (mesh) mesh->setEnabled(false);
        return;
    }
    if (mesh) mesh->setEnabled(true);
    setPosition(hit);
    setScale(floorDistance);
    if (followTerrainRotation) setRotation(hit.normal);
}

}  // namespace game
