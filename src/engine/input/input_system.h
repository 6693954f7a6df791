#pragma once
// The per-runtime input state behind Input, InputFeed and VirtualInput.
// Updated once per frame in Phase::Input.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace eng {

namespace detail {
// The finger id that mirrors the mouse, for the whole process (see Input::mouseTouchId).
int& mouseTouchIdSlot();
}  // namespace detail

class InputSystem : public Service {
public:
    explicit InputSystem(Runtime& rt);
    ~InputSystem() override;

    // The current runtime's system (created on first use); nullptr without a runtime.
    static InputSystem* current();

    void push(const InputEvent& e);
    void update();  // Phase::Input

    bool key(int code) const { return valid(code) && held_[code]; }
    bool keyDown(int code) const { return valid(code) && down_[code]; }
    bool keyUp(int code) const { return valid(code) && up_[code]; }
    bool anyKey() const { return heldCount_ > 0; }
    bool anyKeyDown() const { return anyDown_; }

    const std::vector<Touch>& touches() const { return touches_; }
    Vec2 mousePosition() const { return mouse_; }
    Vec2 mouseScroll() const { return scroll_; }
    bool mousePresent() const { return mouseSeen_; }

    float axis(const std::string& name, bool raw);
    int axisId(const std::string& name);
    const std::string& axisName(int id) const;

    // Axis definitions (defaults, then assets/input.json when present).
    void define(const AxisDefinition& d);
    const AxisDefinition* definition(const std::string& name) const;
    bool loadDefinitions(const Json& doc, const std::string& file);

    // Virtual controls.
    void virtualAxis(int id, uintptr_t source, float value, bool clear);
    void releaseSource(uintptr_t source);
    int holders(int code) const;

    void setRecorder(InputFeed::Recorder r) { recorder_ = std::move(r); }

private:
    static bool valid(int code) { return code > 0 && code < KeyCodeLimit; }
    void applyKey(const InputEvent& e);
    void applyTouch(const InputEvent& e);
    bool apply(const InputEvent& e);  // false: deferred to the next frame
    void defer(const InputEvent& e);
    void updateAxes(float dt);
    void installDefaults();

    struct Slot {
        std::string name;
        int def = -1;              // index into defs_, -1 when only fed
        float fed = 0;             // backend value
        std::vector<std::pair<uintptr_t, float>> virtuals;
        float value = 0;           // smoothed key value
        float keyRaw = 0;
        bool reported = false;     // unknown axis reported
        float analogue() const;    // largest magnitude of fed and virtual values
    };
    struct Def {
        AxisDefinition d;
        std::vector<int> feedSlots;
        int slot = -1;
    };

    Runtime& rt_;
    int handler_ = 0;

    std::vector<InputEvent> queue_, carry_, work_;

    std::array<uint8_t, KeyCodeLimit> held_{}, down_{}, up_{}, physical_{}, deferred_{}, deferredCount_{};
    static constexpr size_t MaxBacklog = 256;
    bool backlogReported_ = false;
    int heldCount_ = 0;
    bool anyDown_ = false;
    // Virtual holders: (source, key) pairs.
    std::vector<std::pair<uintptr_t, int>> holds_;

    std::vector<Touch> touches_;
    std::vector<int> touchDeferred_;  // finger ids deferred this frame
    std::vector<float> touchTime_;    // real time of the last change, per touch

    Vec2 mouse_{0, 0}, mouseDelta_{0, 0}, scroll_{0, 0};
    bool mouseSeen_ = false;

    std::vector<std::unique_ptr<Slot>> slots_;
    std::map<std::string, int, std::less<>> slotIndex_;
    std::vector<Def> defs_;

    InputFeed::Recorder recorder_;
};

}  // namespace eng
