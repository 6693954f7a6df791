/*
 * Answers whether a stored pointer has been released and turns a keyboard key into pointer events.
 * IsUp looks its pointer id up in a touch table shared by all handlers, which Reset refills from
 * the input system when the frame number has changed. Key stands apart and uses neither the table
 * nor the stored data.
 */
#include "game/publisher/button_pointer_handler.h"

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/ui/event_system.h"

namespace game {

std::map<int, eng::TouchPhase> ButtonPointerHandler::touchs;
uint64_t ButtonPointerHandler::currentFrame = 0;

namespace {
[[maybe_unused]] const bool g_reset = (eng::Runtime::addResetHook([] {
                                           ButtonPointerHandler::touchs.clear();
                                           ButtonPointerHandler::currentFrame = 0;
                                       }),
                                       true);
}  // namespace

bool ButtonPointerHandler::IsUp() {
    if (!data) return false;
    uint64_t frame = eng::Time::frameCount();
    if (frame != currentFrame) {
        Reset();
        currentFrame = frame;
    }
    auto it = touchs.find(data->pointerId);
    if (it == touchs.end()) return true;
    return it->second == eng::TouchPhase::Ended || it->second == eng::TouchPhase::Canceled;
}

void ButtonPointerHandler::Reset() {
    // Emptied first so that fingers no longer reported drop out; IsUp reads their absence as
    // released.
    touchs.clear();
    for (const eng::Touch& t : eng::Input::touches()) touchs[t.fingerId] = t.phase;
}

void ButtonPointerHandler::Key(eng::Component* component, eng::KeyCode keyCode) {
    if (keyCode == eng::KeyCode::None || !component || component->isDestroyed()) return;
    eng::SceneObject* obj = component->gameObject();
    if (!obj) return;
    eng::PointerEventData e;
    e.eventSystem = &eng::EventSystem::get();
    // At most one event is sent per call: a key pressed and released within one frame gives just
    // the pointer-down.
    if (eng::Input::getKeyDown(keyCode)) {
        eng::ExecuteEvents::execute<eng::IPointerDownHandler>(obj, e, &eng::IPointerDownHandler::OnPointerDown);
    } else if (!eng::Input::getKey(keyCode) && eng::Input::getKeyUp(keyCode)) {
        eng::ExecuteEvents::execute<eng::IPointerUpHandler>(obj, e, &eng::IPointerUpHandler::OnPointerUp);
    }
}

}  // namespace game
