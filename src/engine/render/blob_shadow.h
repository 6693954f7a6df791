#pragma once
// A soft dark disc on the ground under an object. The ground height under
// the object is found by a downward ray against `groundMask`; when the ray
// finds nothing and `groundAtZero` is set, the ground is the plane y = 0.
// The disc shrinks and fades as the object rises, and is hidden when no
// ground is within `maxDistance`.
//
// The ray is cast when the disc is asked for (by the renderer, so never in a
// run that draws nothing) and only when the object moved or the search
// settings changed since the last one.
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

    bool visible() const { return update().visible; }
    const Vec3& groundPoint() const { return update().ground; }
    // Diameter and opacity after the height fall-off.
    float drawSize() const { return update().size; }
    float drawOpacity() const { return update().opacity; }

    // Casts the ray again now (the ground under a still object moved).
    void refresh();
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Replaces the ground search (tests, special floors); null restores the
    // default. Returns true with the ground height under `from`.
    using GroundProbe = bool (*)(const Vec3& from, float maxDistance, LayerMask mask, float& groundY);
    static void setGroundProbe(GroundProbe probe);

private:
    struct Disc {
        bool visible = false;
        Vec3 ground{0, 0, 0};
        float size = 0, opacity = 0;
    };
    // What the last ray was cast for, and what it found.
    struct Search {
        bool valid = false;
        uint64_t change = 0;
        Vec3 from{0, 0, 0};
        float maxDistance = 0;
        LayerMask mask = 0;
        bool atZero = false;
        GroundProbe probe = nullptr;
        bool hit = false;
        float groundY = 0;
    };
    const Disc& update() const;
    mutable Search search_;
    mutable Disc disc_;
};

} // namespace eng
