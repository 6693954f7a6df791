#include "game/fx/facing_mirror.h"

#include <cmath>

#include "engine/core/scene_object.h"

namespace game {

void FacingMirror::describe(eng::ClassInfo<FacingMirror>& c) { c.field("deadBand", &FacingMirror::deadBand); }
REGISTER_COMPONENT(FacingMirror)

bool FacingMirror::wantMirror(float forwardX, bool now, float band) {
    if (!std::isfinite(forwardX)) return now;
    band = std::isfinite(band) ? std::abs(band) : 0.f;
    if (forwardX > band) return true;
    if (forwardX < -band) return false;
    return now;
}

void FacingMirror::Awake() { apply(); }

void FacingMirror::LateUpdate() { apply(); }

void FacingMirror::apply() {
    // The model's forward without the mirror: the mirror flips the local x
    // column only, so the z column (forward) of the world matrix is unaffected.
    const eng::Mat4& m = transform().localToWorldMatrix();
    eng::Vec3 fwd(m[2]);
    const float len = std::sqrt(fwd.x * fwd.x + fwd.z * fwd.z);
    if (len < 1e-6f) return;
    mirrored_ = wantMirror(fwd.x / len, mirrored_, deadBand);
    eng::Vec3 s = transform().localScale();
    const float want = mirrored_ ? -std::abs(s.x) : std::abs(s.x);
    if (s.x != want) transform().setLocalScale(eng::Vec3(want, s.y, s.z));
}

}  // namespace game
