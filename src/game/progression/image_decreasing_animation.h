#pragma once
// Animates a filled image's fill towards `value` on physics steps: an
// animation lasts |fill − value| × speed seconds and each step closes part of
// the remaining gap, so the bar moves fast at first and slows near the
// target. With isAddAnim false a rise is shown at once and only falls animate.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"

namespace game {

class ImageDecreasingAnimation : public eng::Component {
    COMPONENT(ImageDecreasingAnimation)
public:
    eng::Ref<eng::Image> imageComponent;
    bool isAddAnim = true;
    float speed = 6.0f;
    float val = 1.0f;
    float timeElapsed = 0;
    float duration = 0;

    float value() const { return val; }
    // Clamped to 0..1 (NaN counts as 0); starts an animation towards it.
    void setValue(float v);

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace game
