#pragma once
// A soft dark disc on the ground under an object. Each frame (late update)
// the ground height under the object is found by a downward ray against
// `groundMask` when the physics module is built in; without it, or when the
// ray finds nothing and `groundAtZero` is set, the ground is the plane y = 0.
// The disc shrinks and fades as the object rises, and is hidden when no
// ground is within `maxDistance`.
#include "engine/core/layers.h"
#include "engine/render/render_components.h"

namespace eng {

class BlobShadow : public Renderer {
    COMPONENT(BlobShadow)
public:
    float size = 1.f;          // disc diameter on the ground at height 0
    float opacity = 0.5f;      // darkness at the centre, 0..1
    float maxDistance = 10.f;  // how far down the ground is searched
    float fadeHeight = 4.f;    // height at which the disc has faded out
    LayerMask groundMask = Layers::mask({"Default", "Environment"});
    bool groundAtZero = true;
    Vec3 offset{0, 0, 0};      // world offset from the object's position

    // Filled by LateUpdate (and by refresh()).
    bool visible() const { return visible_; }
    const Vec3& groundPoint() const { return ground_; }
    // Diameter and opacity after the height fall-off.
    float drawSize() const { return drawSize_; }
    float drawOpacity() const { return drawOpacity_; }

    void refresh();
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Replaces the ground search (tests, special floors); null restores the
    // default. Returns true with the ground height under `from`.
    using GroundProbe = bool (*)(const Vec3& from, float maxDistance, LayerMask mask, float& groundY);
    static void setGroundProbe(GroundProbe probe);

private:
    bool visible_ = false;
    Vec3 ground_{0, 0, 0};
    float drawSize_ = 0, drawOpacity_ = 0;
};

} // namespace eng
