#pragma once
// Mirrors a unit's graphics child across its own side-to-side axis while the
// model looks toward screen left, so a stance authored to open toward the
// camera when facing right also opens toward it when facing left (the model
// would otherwise show the camera its back one way round). The flip happens
// when the model's forward crosses the plane of the screen's depth, where
// the view is front-on or back-on and a mirror changes least; near that
// plane a small dead band keeps it from flickering during a turn.
#include "engine/core/component.h"

namespace game {

class FacingMirror : public eng::Component {
    COMPONENT(FacingMirror)
public:
    // Half the width of the band around 0 of the forward's world x (of unit
    // length in the ground plane) inside which the mirror keeps its state.
    float deadBand = 0.05f;
    bool mirrored() const { return mirrored_; }

    // The mirror state for a model whose forward has world x `forwardX`,
    // given the state it is in now.
    static bool wantMirror(float forwardX, bool now, float deadBand);

    void Awake() override;
    void LateUpdate() override;

private:
    bool mirrored_ = false;
    void apply();
};

}  // namespace game
