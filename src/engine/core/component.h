#pragma once
// Base of every behaviour attached to a scene object.
#include <string>
#include <string_view>

#include "engine/core/arg.h"
#include "engine/core/class_info.h"
#include "engine/core/liveness.h"
#include "engine/core/routine.h"

namespace eng {

class SceneObject;
class Transform;
class Collider;
struct Collision;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual const ClassInfoBase& classInfo() const = 0;

    SceneObject* gameObject() const { return object_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool compareTag(const std::string& t) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return destroyed_; }
    // Reads as dead once this component is destroyed, and stays safe to check after it is freed.
    LifeHandle lifeHandle() const { return life_.handle(); }

    // Lifecycle hooks, called by the runtime.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnCollisionEnter(const Collision&) {}

    // Delayed calls of an operation by name, on game time.
    void invoke(const std::string& op, float delay);
    void invokeRepeating(const std::string& op, float delay, float rate);
    void cancelInvoke(const std::string& op);
    void cancelInvokes();
    bool isInvoking(const std::string& op) const;
    bool isInvoking() const;

    // Timed routines. Starting by name replaces nothing unless asked:
    // startRoutine(name, arg, true) stops the running one of that name first.
    RoutineHandle startRoutine(Routine r, std::string_view name = {});
    RoutineHandle startRoutine(const std::string& name, const Arg& arg = {}, bool replace = false);
    void stopRoutine(std::string_view name);
    void stopRoutine(RoutineHandle h);
    void stopAllRoutines();
    bool isRoutineRunning(std::string_view name) const;

    // Calls an operation of this component by name; false when it has none.
    bool call(const std::string& op, const Arg& arg = {});

    // Components of the same object.
    template <class T>
    T* getComponent() const;

private:
    friend class SceneObject;
    friend class Runtime;
    friend class Scheduler;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool inLists_ = false;   // currently registered for updates
    bool destroyed_ = false;
    bool pendingStart_ = false;
    int routineCount_ = 0;
    int invokeCount_ = 0;
    LifeStamp life_;
};

// Place inside the class body: declares the registration hooks.
#define COMPONENT(T)                                                              \
public:                                                                           \
    static const ::eng::ClassInfoBase& staticClassInfo();                         \
    const ::eng::ClassInfoBase& classInfo() const override { return staticClassInfo(); } \
    static void describe(::eng::ClassInfo<T>& c);                                 \
                                                                                  \
private:

// Place once in the class's .cpp, in the class's namespace.
#define REGISTER_COMPONENT(T)                                                     \
    const ::eng::ClassInfoBase& T::staticClassInfo() {                           \
        static const ::eng::ClassInfoBase* info = ::eng::ClassInfo<T>::registerSelf(#T, true); \
        return *info;                                                             \
    }                                                                             \
    namespace {                                                                   \
    [[maybe_unused]] const ::eng::ClassInfoBase& g_registered_##T = T::staticClassInfo(); \
    }

// Records (non-component classes with describe) registered for lookup by name.
#define REGISTER_RECORD(T)                                                        \
    namespace {                                                                   \
    [[maybe_unused]] const ::eng::ClassInfoBase* const g_registered_##T = ::eng::ClassInfo<T>::registerSelf(#T, false); \
    }

template <class T>
Component* ClassInfo<T>::create() const {
    if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        return new T();
    else
        return nullptr;
}

template <class T>
void* ClassInfo<T>::fromComponent(Component* c) const {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return nullptr;
}

template <class T>
ClassInfo<T>* ClassInfo<T>::registerSelf(const std::string& name, bool component) {
    auto* info = new ClassInfo<T>(name);
    info->isComponent_ = component;
    if constexpr (std::is_base_of_v<Component, T>) {
        info->hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        info->hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
        info->hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    }
    T::describe(*info);
    registerClass(info);
    return info;
}

} // namespace eng
