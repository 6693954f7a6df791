#pragma once
// Starts the analytics client when it is created.
#include "engine/core/component.h"

namespace game {

class GAnalytics : public eng::Component {
    COMPONENT(GAnalytics)

public:
    void Awake() override;
};

}  // namespace game
