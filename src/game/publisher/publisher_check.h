#pragma once
// Creates the ad bridge and asks the native side for the sales channel, as
// the start screen does: a scene with this component shows the whole
// white-package decision in the run's log.
#include "engine/core/component.h"

namespace game {

class PublisherCheck : public eng::Component {
    COMPONENT(PublisherCheck)

public:
    void Start() override;
};

}  // namespace game
