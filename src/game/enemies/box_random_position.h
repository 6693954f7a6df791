#pragma once
// Scatters the props below it at level start: the children are laid out
// from `end` toward `start` along local X, one slot each and at least 2.4
// apart, each against one of the two long edges (`left`, `right`) in local Z.
#include "engine/core/component.h"

namespace game {

class BoxRandomPosition : public eng::Component {
    COMPONENT(BoxRandomPosition)
public:
    float start = 0;
    float end = 0;
    float left = 0;
    float right = 0;

    // The least distance along X from one prop to the next.
    static constexpr float Spacing = 2.4f;

    void Awake() override;
};

}  // namespace game
