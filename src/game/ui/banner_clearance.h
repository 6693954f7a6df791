#pragma once
// Keeps a user-interface rectangle clear of what the native side covers
// along the bottom edge of the screen (its advertisement banner, see
// NativeBridge::coveredBottom): while the strip is covered the rectangle
// moves up, or shrinks, until its bottom edge is `margin` + `above` canvas
// units above the strip, and it goes back to where it was when the strip is
// free again. A rectangle already clear stays where it is.
//   Lift  moves it up as a whole.
//   Fit   scales it (about its pivot, no smaller than minScale) so that its
//         top edge stays put and its bottom edge clears the strip; what is
//         still missing at minScale it is moved up.
// `above` keeps room below the rectangle for what is lifted beneath it (a
// row of buttons under a panel that fits itself in).
// Moves made by others (a tween, a layout) are taken as the new resting
// place. Only rectangles under an overlay canvas are placed.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

enum class BannerClearMode : int32_t { Lift = 0, Fit = 1 };

class BannerClearance : public eng::Component {
    COMPONENT(BannerClearance)
public:
    BannerClearMode mode = BannerClearMode::Lift;
    float margin = 8;
    float above = 0;
    float minScale = 0.5f;

    // What is applied now: the move up (in the parent's units) and the scale.
    float lift() const { return lift_; }
    float scale() const { return scale_; }

    // Places the rectangle for the strip covered now (LateUpdate does this
    // every frame; tests call it directly).
    void Place();

    void LateUpdate() override;

private:
    float lift_ = 0, scale_ = 1;
    eng::Vec2 restPosition_{0, 0};
    eng::Vec3 restScale_{1, 1, 1};
    // What this component last wrote, to tell its own placing from others'.
    eng::Vec2 wrotePosition_{0, 0};
    eng::Vec3 wroteScale_{1, 1, 1};
    bool wrote_ = false;
};

}  // namespace game

ENUM_NAMES(game::BannerClearMode, {game::BannerClearMode::Lift, "Lift"}, {game::BannerClearMode::Fit, "Fit"})
