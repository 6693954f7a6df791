#pragma once
// Plays a named sound at its object (attached to it) when the object starts.
#include <string>

#include "engine/core/component.h"

namespace game {

class PlaySFXOnStart : public eng::Component {
    COMPONENT(PlaySFXOnStart)
public:
    std::string sfx;

    void Start() override;
};

}  // namespace game
