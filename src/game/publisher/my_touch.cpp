/*
 * A press is tracked across frames here: deliver stores the latest touch and raises isInUpdate,
 * and the next Update either consumes it or, with none waiting, counts an idle frame.
 */
#include "game/publisher/my_touch.h"

namespace game {

void MyTouch::describe(eng::ClassInfo<MyTouch>& c) {
    c.field("isTouch", &MyTouch::isTouch).field("touchTimeout", &MyTouch::touchTimeout);
}
REGISTER_COMPONENT(MyTouch)

void MyTouch::deliver(const eng::Touch& t) {
    touch = t;
    isInUpdate = true;
}

void MyTouch::Update() {
    if (!isInUpdate) {
        // The test comes before the increment: after a delivery sets 0, three idle updates count
        // to 3 and the next one releases.
        if (touchTimeout >= 3 && isTouch) {
            isTouch = false;
            onUp.invoke();
        } else if (touchTimeout < INT16_MAX) {
            // The cap keeps a long idle spell from overflowing the 16-bit counter.
            ++touchTimeout;
        }
        return;
    }
    touchTimeout = 0;
    isInUpdate = false;
    using P = eng::TouchPhase;
    if (touch.phase == P::Began) {
        isTouch = true;
        onDown.invoke();
    } else if (isTouch) {
        if (touch.phase == P::Ended || touch.phase == P::Canceled) {
            isTouch = false;
            onUp.invoke();
            if (touch.phase == P::Ended) onClick.invoke();
        }
    } else {
        // A touch that slides onto the object presses it.
        touch.phase = P::Began;
        isTouch = true;
        onDown.invoke();
    }
}

}  // namespace game
