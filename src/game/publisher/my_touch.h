#pragma once
// A touchable object (it needs a collider): turns the touches MyTouchManage
// delivers into down, up and click events. A held object is released on the
// fourth frame update without a delivered touch, so a finger lifted off the
// object still lets it go (without a click).
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/input/input.h"

namespace game {

class MyTouch : public eng::Component {
    COMPONENT(MyTouch)

public:
    eng::Touch touch;
    bool isInUpdate = false;
    bool isTouch = false;
    eng::Event<> onClick, onDown, onUp;
    int16_t touchTimeout = 0;

    // Hands over a touch (MyTouchManage does it for the touches that hit the object).
    void deliver(const eng::Touch& t);

    void Update() override;
};

}  // namespace game
