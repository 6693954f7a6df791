#pragma once
// The inside of a tween or sequence, shared by the tween module's files:
// tween_eval.cpp plays a core to a time; tween_settings.cpp, tween.cpp
// (builders), sequence.cpp and tweens.cpp (the service) make and drive them.
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"

namespace eng::tween_detail {

enum class Prop {
    Position, PositionX, PositionY, PositionZ,
    LocalPosition, LocalX, LocalY, LocalZ,
    Scale, Rotation, LocalRotation, Fade, Float, Callback, Sequence,
};

struct Child {
    double start;
    std::shared_ptr<Core> core;
};

struct Core {
    explicit Core(Prop p) : prop(p), ease(Tweens::defaultEase) {}

    Prop prop;
    float duration = 0;
    float delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease;
    std::function<float(float)> customEase;
    bool unscaled = false;
    bool paused = false;
    const void* id = nullptr;

    // What it drives.
    Transform* transform = nullptr;
    Fadable* fadable = nullptr;
    std::function<float()> getter;
    std::function<void(float)> setter;
    std::function<void()> callback;
    // It dies when any of these goes.
    std::vector<Ref<SceneObject>> objects;
    std::vector<Ref<Component>> components;

    Vec3 from{0.f}, to{0.f};
    Quat qfrom{1, 0, 0, 0}, qto{1, 0, 0, 0};

    std::function<void()> onComplete, onUpdate;

    double elapsed = 0;  // free-playing tweens: seconds since made
    bool started = false, completed = false, killed = false;
    bool finishing = false;  // inside finish(): a nested complete is already under way
    int lastCycle = 0;
    Core* parent = nullptr;

    // Sequences.
    std::vector<Child> children;
    double length = 0;     // one pass
    double lastStart = 0;  // where join() puts the next one
    bool sorted = false;

    double total() const {
        return loops < 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(duration) * loops;
    }
    double span() const { return delay + total(); }
};

// Whether its targets (and, for a sequence, its live tweens' targets) still exist.
bool alive(const Core& c);
// Plays c to time t of its own clock (its delay included).
void goTo(Core& c, double t);
// Jumps to the end: end values and every callback still due.
void finish(Core& c);

}  // namespace eng::tween_detail
