/*
 * Keeps a scene object's hierarchy, active state and component list in step with the runtime, and
 * delivers named messages to components. The static calls forward to the current runtime, while
 * instance methods use the one the object was built with. Parent and child links live in the
 * transform, so tree walks go through it. A change of active flag or parent recomputes the
 * effective state, and the runtime is called only when that state flips on a registered object.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace eng {

SceneObject::SceneObject(std::string name, Runtime& rt) : rt_(rt), name_(std::move(name)), transform_(this) {}

SceneObject::~SceneObject() {
    // Handles read as dead before any component destructor runs.
    life_.end();
    // All components are ended before the member list is freed, so a component destructor that
    // checks a Ref to a sibling reads null whichever of them goes first.
    for (auto& c : components_) c->life_.end();
}

SceneObject* SceneObject::create(const std::string& name, SceneObject* parent) {
    return Runtime::get().createObject(name, parent);
}
void SceneObject::destroy(SceneObject* obj, float delay) {
    if (obj) Runtime::get().destroy(obj, delay);
}
void SceneObject::destroy(Component* c) {
    if (c) Runtime::get().destroy(c);
}
SceneObject* SceneObject::find(const std::string& n) { return Runtime::get().find(n); }
SceneObject* SceneObject::findWithTag(const std::string& t) { return Runtime::get().findWithTag(t); }
std::vector<SceneObject*> SceneObject::findObjectsWithTag(const std::string& t) {
    return Runtime::get().findObjectsWithTag(t);
}
void SceneObject::dontDestroyOnLoad(SceneObject* obj) {
    if (obj) Runtime::get().dontDestroyOnLoad(obj);
}

SceneObject* SceneObject::parent() const {
    return transform_.parent() ? transform_.parent()->gameObject() : nullptr;
}

std::vector<SceneObject*> SceneObject::children() const {
    std::vector<SceneObject*> out;
    out.reserve(transform_.children().size());
    for (auto* t : transform_.children()) out.push_back(t->gameObject());
    return out;
}

SceneObject* SceneObject::findChild(const std::string& path) const {
    auto* t = transform_.find(path);
    return t ? t->gameObject() : nullptr;
}

// Built from the leaf upwards by prepending: "/Child" first, then "/Root/Child".
std::string SceneObject::path() const {
    std::string p;
    for (const SceneObject* o = this; o; o = o->parent()) p = "/" + o->name_ + p;
    return p;
}

int SceneObject::rootIndex() const {
    auto& r = rt_.roots();
    auto it = std::find(r.begin(), r.end(), this);
    return it == r.end() ? -1 : static_cast<int>(it - r.begin());
}

// The object's own flag is stored even under an inactive parent. There the effective state stays
// false, so the runtime is not called.
void SceneObject::setActive(bool on) {
    if (activeSelf_ == on || destroyed_) return;
    activeSelf_ = on;
    bool parentActive = parent() ? parent()->activeInHierarchy_ : true;
    // Outside the live scene only the flags are updated, down the whole subtree, with no lifecycle
    // calls.
    if (!registered_) {
        refreshActive(parentActive);
        return;
    }
    bool now = on && parentActive;
    if (now == activeInHierarchy_) return;
    if (now)
        rt_.activate(this);
    else
        rt_.deactivate(this);
}

void SceneObject::refreshActive(bool parentActive) {
    activeInHierarchy_ = activeSelf_ && parentActive;
    for (auto* t : transform_.children()) t->gameObject()->refreshActive(activeInHierarchy_);
}

// Expects the transform to hold the new parent already; wasRoot describes the state before the
// move.
void SceneObject::onParentChanged(bool wasRoot) {
    // A root that got a parent is no longer a root, and the other way round.
    // Only roots are listed, so one that had a parent is not looked for: taking
    // a long chain apart must not search a list that grows with it.
    auto& roots = rt_.roots_;
    bool isRoot = transform_.parent() == nullptr;
    if (isRoot && !wasRoot) {
        if (registered_) roots.push_back(this);
    } else if (!isRoot && wasRoot) {
        if (auto it = std::find(roots.begin(), roots.end(), this); it != roots.end()) roots.erase(it);
    }
    // Moving back to the root does not restore this flag.
    if (!isRoot) survivesLoad_ = false;
    if (!registered_) return;
    bool parentActive = parent() ? parent()->activeInHierarchy_ : true;
    bool now = activeSelf_ && parentActive;
    if (now != activeInHierarchy_) {
        if (now)
            rt_.activate(this);
        else
            rt_.deactivate(this);
    }
}

// Takes ownership of c. The runtime is told last, when the component already knows its object and
// can be found in the list.
void SceneObject::attach(Component* c) {
    c->object_ = this;
    components_.emplace_back(c);
    rt_.componentAttached(c);
}

Component* SceneObject::addComponent(const ClassInfoBase& info) {
    Component* c = info.create();
    if (!c) return nullptr;
    attach(c);
    return c;
}

// Matches the exact class name, whereas the template version also accepts derived classes.
Component* SceneObject::getComponent(const std::string& className) const {
    for (auto& c : components_) {
        if (c->destroyed_) continue;
        if (c->classInfo().name() == className) return c.get();
    }
    return nullptr;
}

int SceneObject::sendMessage(const std::string& op, const Arg& arg) {
    if (!activeInHierarchy_ || destroyed_) return 0;
    int n = 0;
    // Receivers may add components or destroy this object outright; walk by
    // index over a snapshot of the count and stop once the object is gone.
    LifeHandle self = lifeHandle();
    // Components added by a receiver lie beyond this count and miss the current message; the
    // second bound covers a list that shrinks.
    size_t count = components_.size();
    for (size_t i = 0; i < count && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (c->call(op, arg)) ++n;
        // The handle is tested first because destroyed_ cannot be read once the object is freed.
        if (!self.alive() || destroyed_) break;
    }
    return n;
}

int SceneObject::broadcastMessage(const std::string& op, const Arg& arg) {
    LifeHandle self = lifeHandle();
    int n = sendMessage(op, arg);
    if (!self.alive()) return n;
    std::vector<Ref<SceneObject>> kids;
    for (auto* child : children()) kids.emplace_back(child);
    // A child destroyed by an earlier sibling's receiver reads as null here and is skipped.
    for (auto& child : kids)
        if (child) n += child->broadcastMessage(op, arg);
    return n;
}

int SceneObject::sendMessageUpwards(const std::string& op, const Arg& arg) {
    int n = 0;
    Ref<SceneObject> o(this);
    while (o) {
        // The parent is taken before sending, since a receiver may destroy or move o. An inactive
        // object receives nothing, but the walk still goes on to its parent.
        Ref<SceneObject> up(o->parent());
        n += o->sendMessage(op, arg);
        o = up;
    }
    return n;
}

}  // namespace eng
