#pragma once
// Removes its object LifeTime seconds of game time after creation.
#include "engine/core/component.h"

namespace game {

class TimeToLive : public eng::Component {
    COMPONENT(TimeToLive)
public:
    float LifeTime = 1.0f;

    void Awake() override;
    void DestroyGO();
};

}  // namespace game
