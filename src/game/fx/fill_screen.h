#pragma once
// Enlarges the mesh on its object at start so that it covers the main
// camera's view at the near clip plane. It only ever enlarges: an axis
// already wide enough, or one along which the camera looks the other way,
// keeps its scale.
#include "engine/core/component.h"

namespace game {

class FillScreen : public eng::Component {
    COMPONENT(FillScreen)
public:
    void Start() override;
};

}  // namespace game
