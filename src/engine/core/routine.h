#pragma once
// Timed routines as C++20 coroutines, owned by a component:
//
//   Routine Enemy::KnockDownSequence() {
//       co_await WaitForSeconds(0.5f);     // game time; frozen at time scale 0
//       co_await nextFrame;                // the next frame
//       co_await WaitUntil([this] { return grounded; });
//   }
//   startRoutine(KnockDownSequence(), "KnockDownSequence");
//
// A routine never resumes after its component is destroyed or its object is
// deactivated: the runtime destroys the coroutine frame instead.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace eng {

class Component;

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
};
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
};
struct NextFrame {};
inline constexpr NextFrame nextFrame{};
struct WaitForFixedUpdate {};
inline constexpr WaitForFixedUpdate nextPhysicsStep{};
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
};
struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
};

struct RoutineWait {
    enum class Kind { None, NextFrame, FixedStep, GameTime, RealTime, Condition, Other } kind = Kind::None;
    double until = 0;          // GameTime / RealTime
    uint64_t frame = 0;        // NextFrame: the frame it was asked in
    uint64_t fixedStep = 0;    // FixedStep: the step count it was asked at
    std::function<bool()> condition;
    uint64_t other = 0;        // Other: routine id waited for
};

namespace detail {
double routineClock(bool real);
uint64_t routineFrame();
uint64_t routineFixedStep();
}  // namespace detail

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Component* owner = nullptr;
        bool failed = false;

        // Routine frames come from a pool of freed frames of the same size
        // class, so starting a routine in a steady frame allocates nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitForSeconds w) {
            wait = {};
            wait.kind = RoutineWait::Kind::GameTime;
            wait.until = detail::routineClock(false) + w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitForSecondsRealtime w) {
            wait = {};
            wait.kind = RoutineWait::Kind::RealTime;
            wait.until = detail::routineClock(true) + w.seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            wait = {};
            wait.kind = RoutineWait::Kind::NextFrame;
            wait.frame = detail::routineFrame();
            return {};
        }
        std::suspend_always await_transform(WaitForFixedUpdate) {
            wait = {};
            wait.kind = RoutineWait::Kind::FixedStep;
            wait.fixedStep = detail::routineFixedStep();
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            wait = {};
            wait.kind = RoutineWait::Kind::Condition;
            wait.condition = std::move(w.condition);
            return {};
        }
        std::suspend_always await_transform(WaitWhile w) {
            wait = {};
            wait.kind = RoutineWait::Kind::Condition;
            wait.condition = [c = std::move(w.condition)] { return !c(); };
            return {};
        }
        std::suspend_always await_transform(RoutineHandle h) {
            wait = {};
            wait.kind = RoutineWait::Kind::Other;
            wait.other = h.id;
            return {};
        }
        // co_await Sub(): starts the sub-routine on the same component and waits for it.
        std::suspend_always await_transform(Routine&& sub);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

private:
    Handle h_{};
};

} // namespace eng
