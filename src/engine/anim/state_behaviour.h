#pragma once
// Behaviours attached to states of an animator controller. The animator
// calls OnStateEnter when a state starts playing (the start of the transition
// into it), OnStateUpdate after each of its updates while it plays, and
// OnStateExit once when it stops playing (the end of the transition out of
// it, or at once when left without a blend). Every entered state gets exactly
// one exit.
//
// A behaviour class registers by name and describes its fields like any
// record; in a controller's state it is configured from data:
//
//   class NotifyOnExit : public eng::StateMachineBehaviour {
//   public:
//       bool notify = false;
//       static void describe(eng::ClassInfo<NotifyOnExit>& c) { c.field("notify", &NotifyOnExit::notify); }
//       void OnStateExit(eng::Animator& a, const eng::AnimatorStateInfo&, int) override;
//   };
//   REGISTER_STATE_BEHAVIOUR(NotifyOnExit)       // in the .cpp
//
//   "behaviours": [{"type": "NotifyOnExit", "notify": true}]
//
// Each animator gets its own instances, made when its controller is bound.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace eng {

class Animator;
class AnimatorState;

// What a state is doing, as handed to behaviours and returned by the animator.
class AnimatorStateInfo {
public:
    AnimatorStateInfo() = default;
    AnimatorStateInfo(const AnimatorState* s, int index, float normalizedTime, float length, float speed)
        : state_(s), index_(index), normalizedTime(normalizedTime), length(length), speed(speed) {}

    bool valid() const { return state_ != nullptr; }
    const std::string& name() const;
    const std::string& tag() const;
    bool isName(const std::string& n) const { return state_ && name() == n; }
    bool isTag(const std::string& t) const { return state_ && tag() == t; }
    bool loop() const;
    int stateIndex() const { return index_; }

    const AnimatorState* state_ = nullptr;
    int index_ = -1;
    float normalizedTime = 0;  // whole loops + fraction; past 1 once a non-looping clip has ended
    float length = 0;          // seconds of the state's clip
    float speed = 0;           // the state's effective playback speed
};

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
};

// The registered behaviour classes.
struct StateBehaviourType {
    std::string name;
    std::function<std::unique_ptr<StateMachineBehaviour>()> create;
    // Reads data fields into an instance made by create().
    std::function<bool(StateMachineBehaviour&, const Json&, std::string&)> configure;
};

class StateBehaviours {
public:
    static void add(StateBehaviourType type);
    static const StateBehaviourType* find(const std::string& name);

    template <class T>
    static bool registerType(const char* name) {
        static_assert(std::is_base_of_v<StateMachineBehaviour, T>);
        // Held for the process, like a component's table.
        static const ClassInfoBase* info = [name]() -> const ClassInfoBase* {
            if constexpr (Described<T>)
                return ClassInfo<T>::registerSelf(name, false);
            else
                return nullptr;
        }();
        add({name, [] { return std::make_unique<T>(); },
             [](StateMachineBehaviour& b, const Json& j, std::string& err) {
                 if (!info) {
                     if (j.is_object() && j.empty()) return true;
                     return err = "has no fields", false;
                 }
                 return readRecordFields(*info, static_cast<T*>(&b), j, err);
             }});
        return true;
    }
};

#define REGISTER_STATE_BEHAVIOUR(T)                                                        \
    namespace {                                                                            \
    [[maybe_unused]] const bool g_state_behaviour_##T = ::eng::StateBehaviours::registerType<T>(#T); \
    }

}  // namespace eng
