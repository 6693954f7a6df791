/*
 * Gives a component its outward actions by passing them on: identity questions go to the owning
 * object, enabling goes to that object's runtime, and timed calls and routines go to the scheduler
 * of the global runtime. Operations and routines requested by name are first looked up in the
 * class's registration table, whose entries then run on this instance.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"

namespace eng {

Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name(); }
const std::string& Component::tag() const { return object_->tag(); }
bool Component::compareTag(const std::string& t) const { return object_->tag() == t; }

void Component::setEnabled(bool on) {
    // Until the object is registered, only the flag changes and the runtime is not told.
    if (on == enabled_ || destroyed_) return;
    enabled_ = on;
    if (!object_ || !object_->registered_) return;
    if (on)
        object_->rt_.enableComponent(this);
    else
        object_->rt_.disableComponent(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy() && object_->registered_;
}

namespace {
Scheduler& scheduler() { return Runtime::get().scheduler(); }
}  // namespace

void Component::invoke(const std::string& op, float delay) { scheduler().addInvoke(this, op, delay, -1); }
void Component::invokeRepeating(const std::string& op, float delay, float rate) {
    scheduler().addInvoke(this, op, delay, rate);
}
void Component::cancelInvoke(const std::string& op) { scheduler().cancelInvoke(this, op); }
void Component::cancelInvokes() { scheduler().cancelInvoke(this, ""); }
bool Component::isInvoking(const std::string& op) const { return scheduler().isInvoking(this, op); }
// A zero count answers without searching the scheduler.
bool Component::isInvoking() const { return invokeCount_ > 0 && scheduler().isInvoking(this, ""); }

RoutineHandle Component::startRoutine(Routine r, std::string_view name) {
    return scheduler().startRoutine(this, std::move(r), name);
}

RoutineHandle Component::startRoutine(const std::string& name, const Arg& arg, bool replace) {
    const auto* entry = classInfo().findRoutine(name);
    if (!entry) {
        Log::error(classInfo().name() + " on \"" + object_->name() + "\" has no routine \"" + name + "\"");
        return {};
    }
    // Stopping comes after the lookup, so an unknown name leaves running routines alone, and
    // before the start, so the new routine of the same name is not stopped too.
    if (replace) stopRoutine(name);
    return scheduler().startRoutine(this, entry->start(classInfo().fromComponent(this), arg), name);
}

void Component::stopRoutine(std::string_view name) { scheduler().stopRoutine(this, name); }
void Component::stopRoutine(RoutineHandle h) { scheduler().stopRoutine(h); }
void Component::stopAllRoutines() { scheduler().stopRoutines(this); }
bool Component::isRoutineRunning(std::string_view name) const { return scheduler().isRoutineRunning(this, name); }

// True means the name was found, even if the entry rejected the argument's type. An empty argument
// reaches a one-parameter operation as a value-initialised one, such as 0 for an int.
bool Component::call(const std::string& op, const Arg& arg) {
    const auto* o = classInfo().findOperation(op);
    if (!o) return false;
    Runtime::CallScope scope(object_ ? object_->rt_ : Runtime::get());
    o->call(classInfo().fromComponent(this), arg);
    return true;
}

}  // namespace eng
