#pragma once
// Pointer helpers for on-screen buttons: whether a pointer has been released
// (from a per-frame table of the current touches, rebuilt at most once a
// frame by the first IsUp of that frame), and pointer presses faked from a
// keyboard key.
#include <cstdint>
#include <map>
#include <optional>

#include "engine/core/component.h"
#include "engine/input/input.h"
#include "engine/input/key_code.h"
#include "engine/ui/pointer_events.h"

namespace game {

class ButtonPointerHandler {
public:
    std::optional<eng::PointerEventData> data;

    static std::map<int, eng::TouchPhase> touchs;
    static uint64_t currentFrame;

    void SetData(const eng::PointerEventData& d) { data = d; }
    void ClearData() { data.reset(); }
    const eng::PointerEventData* GetData() const { return data ? &*data : nullptr; }

    // True when the pointer is no longer among the current touches or its
    // touch has ended; false without pointer data.
    bool IsUp();
    static void Reset();
    // A pointer-down to the component's object when the key went down this
    // frame, a pointer-up when it was released this frame; nothing for None.
    static void Key(eng::Component* component, eng::KeyCode keyCode);
};

}  // namespace game
