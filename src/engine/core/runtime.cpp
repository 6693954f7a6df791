/*
 * Owns the scene objects and drives them frame by frame: input, fixed physics steps, Start and
 * Update, delayed calls and routines, animation, LateUpdate and rendering, and only then the
 * destruction of marked objects and a requested scene load. Objects are made live or staged; a
 * staged tree gets its lifecycle calls once registerTree takes it in. Hooks may change objects
 * while lists are being walked, so list entries are set to null rather than erased, new phase
 * handlers wait for the running pass, and freed memory rests in a graveyard while a call scope is
 * open.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/assets.h"
#include "engine/core/log.h"

namespace eng {

namespace {
Runtime* g_current = nullptr;

// A local static, so hooks can be added from static initialisers of other source files in whatever
// order those run.
std::vector<std::function<void()>>& resetHooks() {
    static std::vector<std::function<void()>> h;
    return h;
}
}  // namespace

// ---- construction -------------------------------------------------------------
Runtime::Runtime() {
    // Runtimes nest: the destructor makes the one saved here current again, so they have to end in
    // the reverse order of their creation.
    previous_ = g_current;
    g_current = this;
    // Runs after g_current is set, so a hook that calls get() finds this runtime instead of
    // entering the fallback's static initialisation a second time.
    runResetHooks();
}

Runtime::~Runtime() {
    tearingDown_ = true;
    g_current = this;
    // Destroy every object, survivors included, with their lifecycle calls.
    {
        CallScope scope(*this);
        // Handles to a copy, because finishDestroy erases from roots_ and an OnDestroy may destroy
        // a later root, whose handle then reads as null.
        std::vector<Ref<SceneObject>> rootsCopy(roots_.begin(), roots_.end());
        for (auto& r : rootsCopy)
            if (r) finishDestroy(r.get());
    }
    // Staged trees that were never registered.
    while (!objects_.empty()) {
        // Climbs to the top so that the whole tree goes in one call; each round shrinks objects_,
        // which ends the loop.
        SceneObject* o = objects_.back().get();
        while (o->parent()) o = o->parent();
        discardStaged(o);
    }
    scheduler_.clear();
    servicesClosing_ = true;
    serviceSlots_.clear();
    // Services go last and in reverse of serviceOrder_, so the OnDisable and OnDestroy calls above
    // ran while they still existed.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
    g_current = previous_;
}

size_t Runtime::nextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

Runtime& Runtime::get() {
    if (!g_current) {
        // Tools and stray calls outside a runtime get one that lives for the process.
        static Runtime* fallback = new Runtime();
        return *fallback;
    }
    return *g_current;
}

Runtime* Runtime::current() { return g_current; }

void Runtime::addResetHook(std::function<void()> fn) { resetHooks().push_back(std::move(fn)); }
// Walks the vector itself, so a hook must not add another hook. Hooks added later do not run for
// runtimes that already exist.
void Runtime::runResetHooks() {
    for (auto& h : resetHooks()) h();
}

// Real time is the sum of the frame times the runtime was given, never the
// wall clock: a replay that feeds the recorded frame times sees the same real
// time as the recorded run, windowed or headless.
float Runtime::realtimeSinceStartup() const { return static_cast<float>(unscaledTime_); }

// ---- objects --------------------------------------------------------------------
SceneObject* Runtime::newObject(const std::string& name, SceneObject* parent, bool live) {
    auto* o = new SceneObject(name, *this);
    o->id_ = nextObjectId_++;
    o->slot_ = objects_.size();
    objects_.emplace_back(o);
    // A live child of a staged parent stays staged too, and is registered together with the tree
    // by registerTree. Only registered objects without a parent enter roots_.
    o->registered_ = live && (!parent || parent->registered_);
    if (parent) {
        o->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&o->transform_);
        o->transform_.markDirty();
        o->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        o->activeInHierarchy_ = true;
        if (o->registered_) roots_.push_back(o);
    }
    return o;
}

SceneObject* Runtime::createObject(const std::string& name, SceneObject* parent) {
    return newObject(name, parent, true);
}

SceneObject* Runtime::createStaged(const std::string& name, SceneObject* parent) {
    return newObject(name, parent, false);
}

// Sets the registered and active flags of the whole tree before the first hook, so an Awake that
// looks up another object of the tree by name or tag can find it.
void Runtime::registerTree(SceneObject* root) {
    CallScope scope(*this);
    std::vector<SceneObject*> tree;
    collectTree(root, tree);
    for (auto* o : tree) o->registered_ = true;
    if (!root->parent()) {
        if (std::find(roots_.begin(), roots_.end(), root) == roots_.end()) roots_.push_back(root);
        root->refreshActive(true);
    } else {
        root->refreshActive(root->parent()->activeInHierarchy_);
    }
    callAwakeEnable(root);
}

// Wakes a parent before its children and, within an object, takes each component through Awake and
// OnEnable before the next one. The awoken_ and inLists_ checks make a repeated call on an active
// tree harmless.
void Runtime::callAwakeEnable(SceneObject* o) {
    if (!o->activeInHierarchy_ || o->destroyed_) return;
    // Index loops: hooks may add components or children.
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            // Set before the call, so an Awake that turns its own object off and on does not wake
            // the component twice.
            c->awoken_ = true;
            c->Awake();
            if (!o->activeInHierarchy_ || o->destroyed_) return;
        }
        if (c->enabled_ && !c->inLists_ && !c->destroyed_) {
            addToLists(c);
            c->OnEnable();
            if (!o->activeInHierarchy_ || o->destroyed_) return;
        }
    }
    if (o->transform_.children().empty()) return;
    // The children as they are now (hooks may add or move some), in a list
    // kept per nesting level so that waking objects allocates nothing.
    if (awakeDepth_ == awakeScratch_.size()) awakeScratch_.push_back(std::make_unique<std::vector<SceneObject*>>());
    // The reference survives deeper levels adding lists, since awakeScratch_ holds pointers and
    // the vectors themselves do not move.
    std::vector<SceneObject*>& kids = *awakeScratch_[awakeDepth_];
    kids.clear();
    for (auto* t : o->transform_.children()) kids.push_back(t->gameObject());
    ++awakeDepth_;
    // A child that a sibling's hook moved elsewhere is left out. The raw pointers stay valid
    // because objects freed meanwhile wait in the graveyard.
    for (size_t i = 0; i < kids.size(); ++i)
        if (kids[i]->parent() == o) callAwakeEnable(kids[i]);
    --awakeDepth_;
}

// Ends a tree without OnDisable or OnDestroy, as suits objects that never went live. Ending life_
// makes handles read as null even while the memory is kept.
void Runtime::discardStaged(SceneObject* root) {
    std::vector<SceneObject*> tree;
    collectTree(root, tree);
    root->transform_.detachFromParent();
    std::erase(roots_, root);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        SceneObject* o = *it;
        o->destroyed_ = true;
        o->life_.end();
        for (auto& c : o->components_) markDestroyed(c.get());
        freeObject(o);
    }
}

// Removes in constant time by swapping with the last entry: with five objects, freeing slot 1
// moves the object of slot 4 there and updates its slot_. The order of objects_ is therefore not
// the order of creation. The slot check turns a second call for the same object into no action.
void Runtime::freeObject(SceneObject* o) {
    size_t slot = o->slot_;
    if (slot < objects_.size() && objects_[slot].get() == o) {
        std::swap(objects_[slot], objects_.back());
        objects_[slot]->slot_ = slot;
        if (callDepth_ > 0) {
            graveyard_.push_back(std::move(objects_.back()));
            hasGraveyard_ = true;
        }
        objects_.pop_back();  // deletes the object unless a call scope is open
    }
}

void Runtime::freeGraveyard() {
    // Destructors may open scopes of their own; take the lists out first.
    ++callDepth_;
    while (!componentGraveyard_.empty() || !graveyard_.empty()) {
        // Components are deleted before the objects, so their destructors can still reach the
        // object they sat on.
        auto comps = std::move(componentGraveyard_);
        componentGraveyard_.clear();
        comps.clear();
        auto objs = std::move(graveyard_);
        graveyard_.clear();
        objs.clear();
    }
    hasGraveyard_ = false;
    --callDepth_;
}

// Lists a parent ahead of its children; finishDestroy and discardStaged walk the result backwards
// to free children first.
void Runtime::collectTree(SceneObject* o, std::vector<SceneObject*>& out) {
    out.push_back(o);
    for (auto* t : o->transform_.children()) collectTree(t->gameObject(), out);
}

void Runtime::componentAttached(Component* c) {
    SceneObject* o = c->object_;
    if (!o->registered_ || !o->activeInHierarchy_) return;
    CallScope scope(*this);
    c->awoken_ = true;
    c->Awake();
    // Checked again after Awake, which may have disabled the component, destroyed it, or already
    // had it listed through enableComponent.
    if (c->enabled_ && !c->destroyed_ && o->activeInHierarchy_ && !c->inLists_) {
        addToLists(c);
        c->OnEnable();
    }
}

void Runtime::addToLists(Component* c) {
    const auto& info = c->classInfo();
    c->inLists_ = true;
    if (info.hasUpdate) updateList_.push_back(c);
    if (info.hasFixedUpdate) fixedList_.push_back(c);
    if (info.hasLateUpdate) lateList_.push_back(c);
    // Queues Start at most once. A component disabled before its Start loses its place in the
    // queue and gets a new one here when it is enabled again.
    if (!c->started_ && !c->pendingStart_) {
        c->pendingStart_ = true;
        pendingStart_.emplace_back(c);
    }
}

void Runtime::removeFromLists(Component* c) {
    if (!c->inLists_ && !c->pendingStart_) return;
    c->inLists_ = false;
    // Entries become null instead of being erased because a frame loop may be walking the list by
    // index; compactLists removes them later.
    auto clear = [c](std::vector<Component*>& v) {
        for (auto& p : v)
            if (p == c) p = nullptr;
    };
    const auto& info = c->classInfo();
    if (info.hasUpdate) clear(updateList_);
    if (info.hasFixedUpdate) clear(fixedList_);
    if (info.hasLateUpdate) clear(lateList_);
    if (c->pendingStart_) {
        for (auto& p : pendingStart_)
            if (p.get() == c) p = nullptr;
        c->pendingStart_ = false;
    }
    listsDirty_ = true;
}

// Takes a component out of service. Routines stop in every case, but a merely deactivated
// component keeps its delayed calls. AfterDestroy is the clean-up after OnDestroy and calls no
// OnDisable, since the component must get no further hooks.
void Runtime::unlist(Component* c, Leaving why) {
    if (c->routineCount_ > 0) scheduler_.stopRoutines(c);
    if (why != Leaving::Deactivated && c->invokeCount_ > 0) scheduler_.cancelInvoke(c, "");
    if (c->inLists_) {
        removeFromLists(c);
        if (why != Leaving::AfterDestroy) c->OnDisable();
    }
    removeFromLists(c);  // OnDisable may have listed it again
}

void Runtime::markDestroyed(Component* c) {
    c->destroyed_ = true;
    c->life_.end();
}

// frame() calls this between its passes. Erasing during a pass would shift entries under the
// loop's index, and some components would miss their update.
void Runtime::compactLists() {
    if (!listsDirty_) return;
    std::erase(updateList_, nullptr);
    std::erase(fixedList_, nullptr);
    std::erase(lateList_, nullptr);
    std::erase_if(pendingStart_, [](const Ref<Component>& p) { return !p; });
    listsDirty_ = false;
}

void Runtime::activate(SceneObject* o) {
    CallScope scope(*this);
    bool parentActive = o->parent() ? o->parent()->activeInHierarchy_ : true;
    o->refreshActive(parentActive);
    callAwakeEnable(o);
}

void Runtime::deactivate(SceneObject* o) {
    CallScope scope(*this);
    // Lists kept between calls, one per nesting level (an OnDisable may put
    // another object to rest), so resting an object allocates nothing.
    if (deactivateDepth_ == deactivateScratch_.size()) deactivateScratch_.push_back(std::make_unique<DeactivateScratch>());
    DeactivateScratch& s = *deactivateScratch_[deactivateDepth_];
    ++deactivateDepth_;
    s.tree.clear();
    s.was.clear();
    collectTree(o, s.tree);
    // The old state is noted before refreshActive changes it, so OnDisable reaches only objects
    // that really went from active to inactive. A child already switched off by itself is skipped,
    // as is one that a hook has just switched on again.
    for (auto* t : s.tree) s.was.push_back(t->activeInHierarchy_);
    bool parentActive = o->parent() ? o->parent()->activeInHierarchy_ : true;
    o->refreshActive(parentActive);
    for (size_t i = 0; i < s.tree.size(); ++i) {
        SceneObject* t = s.tree[i];
        if (!s.was[i] || t->activeInHierarchy_) continue;
        for (size_t k = 0; k < t->components_.size(); ++k) unlist(t->components_[k].get(), Leaving::Deactivated);
    }
    --deactivateDepth_;
}

void Runtime::enableComponent(Component* c) {
    SceneObject* o = c->object_;
    if (!o->activeInHierarchy_ || c->destroyed_) return;
    CallScope scope(*this);
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    if (!c->inLists_ && c->enabled_) {
        addToLists(c);
        c->OnEnable();
    }
}

// Unlike deactivation this leaves routines and delayed calls running; only the update lists and a
// pending Start are given up.
void Runtime::disableComponent(Component* c) {
    if (!c->inLists_) return;
    CallScope scope(*this);
    removeFromLists(c);
    c->OnDisable();
}

// Marks a registered object for destroyMarked at the end of the frame, so it still gets through
// the frame's remaining passes. A staged object goes at once, whatever the delay.
void Runtime::destroy(SceneObject* obj, float delay) {
    if (!obj || obj->destroyed_ || obj->marked_) return;
    if (!obj->registered_) {
        SceneObject* r = obj;
        discardStaged(r);
        return;
    }
    if (delay > 0) {
        // Due in game time, which stands still at time scale 0: asked at 10 with a delay of 2, the
        // object goes at the end of the first frame whose time reaches 12. It is not marked until
        // then, so an earlier destroy still works.
        delayedDestroy_.push_back({obj, time_ + delay});
        return;
    }
    obj->marked_ = true;
    markedDestroy_.emplace_back(obj);
}

void Runtime::destroy(Component* c) {
    if (!c || c->destroyed_) return;
    for (auto& m : markedComponents_)
        if (m.get() == c) return;
    markedComponents_.emplace_back(c);
}

void Runtime::destroyImmediate(SceneObject* obj) {
    if (!obj || obj->destroyed_) return;
    if (!obj->registered_) {
        discardStaged(obj);
        return;
    }
    CallScope scope(*this);
    finishDestroy(obj);
}

void Runtime::destroyComponentNow(Component* c) {
    SceneObject* o = c->object_;
    if (c->destroyed_) return;
    unlist(c, Leaving::Destroyed);
    if (c->awoken_) c->OnDestroy();
    unlist(c, Leaving::AfterDestroy);
    markDestroyed(c);
    // Searched only now, because the hooks above may have added or removed components and moved
    // the entries.
    auto& comps = o->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            // Inside a call scope the component may be the one whose method is running, so its
            // memory moves to the graveyard and the erase drops an empty pointer.
            if (callDepth_ > 0) {
                componentGraveyard_.push_back(std::move(*it));
                hasGraveyard_ = true;
            }
            comps.erase(it);
            break;
        }
}

void Runtime::finishDestroy(SceneObject* root) {
    if (root->destroyed_) return;
    std::vector<SceneObject*> tree;
    collectTree(root, tree);
    // Marking the whole tree first makes a destroy() from one of its hooks return without queueing
    // anything.
    for (auto* o : tree) o->marked_ = true;
    // Disable first, then destroy: handlers of OnDestroy can still see their peers.
    for (auto* o : tree) {
        for (size_t k = 0; k < o->components_.size(); ++k) unlist(o->components_[k].get(), Leaving::Destroyed);
    }
    for (auto* o : tree)
        for (size_t k = 0; k < o->components_.size(); ++k) {
            Component* c = o->components_[k].get();
            if (c->awoken_ && !c->destroyed_) c->OnDestroy();
            // What OnDestroy started on itself ends with it.
            unlist(c, Leaving::AfterDestroy);
            markDestroyed(c);
        }
    // OnDestroy handlers may have created children under the dying tree.
    tree.clear();
    collectTree(root, tree);
    root->transform_.detachFromParent();
    std::erase(roots_, root);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        SceneObject* o = *it;
        o->destroyed_ = true;
        o->life_.end();
        o->activeInHierarchy_ = false;
        // Catches components added during the OnDestroy pass. No hook runs here, so components_
        // cannot change under the loop.
        for (auto& c : o->components_) {
            unlist(c.get(), Leaving::AfterDestroy);
            markDestroyed(c.get());
        }
        freeObject(o);
    }
}

void Runtime::destroyMarked() {
    for (size_t i = 0; i < delayedDestroy_.size();) {
        auto& d = delayedDestroy_[i];
        if (!d.obj) {
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
            continue;
        }
        if (time_ >= d.due) {
            // Taken out before the erase, after which d no longer refers to this entry.
            SceneObject* o = d.obj.get();
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
            // Only marks the object; the loop below destroys it in this same call.
            destroy(o, 0);
            continue;
        }
        ++i;
    }
    // OnDestroy may mark more; loop until quiet.
    while (!markedComponents_.empty() || !markedDestroy_.empty()) {
        // Entries whose target went meanwhile (an OnDestroy of this loop, a
        // scene load) read as null and are skipped.
        auto comps = std::move(markedComponents_);
        markedComponents_.clear();
        for (auto& c : comps)
            if (c) destroyComponentNow(c.get());
        auto marked = std::move(markedDestroy_);
        markedDestroy_.clear();
        for (auto& m : marked) {
            SceneObject* o = m.get();
            if (!o || o->destroyed_) continue;
            // A marked ancestor takes the whole subtree.
            bool ancestorMarked = false;
            for (SceneObject* p = o->parent(); p; p = p->parent())
                if (p->marked_ && !p->destroyed_) ancestorMarked = true;
            if (!ancestorMarked) finishDestroy(o);
        }
    }
}

void Runtime::dontDestroyOnLoad(SceneObject* obj) {
    if (obj->parent()) {
        Log::error("dontDestroyOnLoad only works for root objects: \"" + obj->name() + "\"");
        return;
    }
    obj->survivesLoad_ = true;
}

// Looks up active objects by path or name. "/Level/Door/Knob" needs a root called "Level" and
// passes "Door/Knob" to its findChild; roots sharing that name are tried in turn. A path without
// the leading slash is tried below each active root, then compared as a plain name.
SceneObject* Runtime::find(const std::string& n) const {
    if (!n.empty() && n[0] == '/') {
        std::string rest = n.substr(1);
        auto slash = rest.find('/');
        std::string first = rest.substr(0, slash);
        for (auto* r : roots_) {
            if (r->name() != first || !r->activeInHierarchy()) continue;
            if (slash == std::string::npos) return r;
            if (auto* c = r->findChild(rest.substr(slash + 1)); c && c->activeInHierarchy()) return c;
        }
        return nullptr;
    }
    if (n.find('/') != std::string::npos) {
        for (auto* r : roots_)
            if (r->activeInHierarchy())
                if (auto* c = r->findChild(n); c && c->activeInHierarchy()) return c;
    }
    for (auto& o : objects_)
        if (o->registered_ && o->activeInHierarchy_ && !o->marked_ && o->name() == n) return o.get();
    return nullptr;
}

// With several matches the result depends on the order of objects_, which freeObject changes, so
// callers should not count on a particular one.
SceneObject* Runtime::findWithTag(const std::string& t) const {
    for (auto& o : objects_)
        if (o->registered_ && o->activeInHierarchy_ && !o->destroyed_ && o->tag() == t) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Runtime::findObjectsWithTag(const std::string& t) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o->registered_ && o->activeInHierarchy_ && !o->destroyed_ && o->tag() == t) out.push_back(o.get());
    return out;
}

// ---- phases ---------------------------------------------------------------------
int Runtime::addPhaseHandler(Phase p, std::function<void()> fn, int order) {
    int id = nextHandler_++;
    Handler h{id, p, order, std::move(fn)};
    // Growing handlers_ now could move the very function that is being executed.
    if (runningPhases_ > 0) {
        addedHandlers_.push_back(std::move(h));  // joins after the running pass
        return id;
    }
    handlers_.push_back(std::move(h));
    mergeHandlers();
    return id;
}

void Runtime::mergeHandlers() {
    for (auto& h : addedHandlers_) handlers_.push_back(std::move(h));
    addedHandlers_.clear();
    if (handlersDirty_) {
        std::erase_if(handlers_, [](const Handler& h) { return h.removed; });
        handlersDirty_ = false;
    }
    // A stable insertion sort: the list is sorted but for the few just added,
    // and unlike std::stable_sort it needs no buffer.
    auto before = [](const Handler& a, const Handler& b) {
        if (a.phase != b.phase) return a.phase < b.phase;
        return a.order < b.order;
    };
    // The strict comparison stops at an equal handler, which keeps the order of adding: -10, 0, 10
    // with a new 0 becomes -10, 0, new 0, 10.
    for (size_t i = 1; i < handlers_.size(); ++i)
        for (size_t j = i; j > 0 && before(handlers_[j], handlers_[j - 1]); --j) std::swap(handlers_[j], handlers_[j - 1]);
}

void Runtime::removePhaseHandler(int id) {
    // Marked only: the handler may be the one running right now.
    for (auto& h : handlers_)
        if (h.id == id) h.removed = true;
    std::erase_if(addedHandlers_, [id](const Handler& h) { return h.id == id; });
    handlersDirty_ = true;
    if (runningPhases_ == 0) mergeHandlers();
}

void Runtime::runPhase(Phase p) {
    ++runningPhases_;
    // No handler is added to or erased from handlers_ while it runs.
    for (size_t i = 0; i < handlers_.size(); ++i) {
        Handler& h = handlers_[i];
        if (h.phase == p && !h.removed && h.fn) h.fn();
    }
    --runningPhases_;
    // Merges after each outermost phase, not each frame, so a Render handler added during Input
    // already runs in the same frame.
    if (runningPhases_ == 0 && (handlersDirty_ || !addedHandlers_.empty())) mergeHandlers();
}

// ---- the frame ------------------------------------------------------------------
void Runtime::flushStarts() {
    while (!pendingStart_.empty()) {
        // A Start may destroy, disable or add components of this batch: the
        // entries are handles, checked before each call.
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c) continue;
            c->pendingStart_ = false;
            // A component that an earlier Start disabled and enabled again is both in this batch
            // and in the new queue; started_ keeps it from starting twice.
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

void Runtime::runFixedStep() {
    inFixed_ = true;
    fixedTime_ += Time::fixedDeltaTime;
    ++fixedSteps_;
    // Components listed during this step wait for a later one. Starts are not flushed between
    // steps, so they get no FixedUpdate before the next frame.
    size_t n = fixedList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = fixedList_[i];
        if (c && c->started_) c->FixedUpdate();
    }
    scheduler_.resumeRoutines(true);
    runPhase(Phase::PhysicsStep);
    inFixed_ = false;
}

void Runtime::frame(float dt) {
    // Time is summed up over frames, so a single NaN let through here would spoil every later
    // clock value.
    if (!std::isfinite(dt) || dt < 0) {
        Log::error("frame time " + std::to_string(dt) + " is not a finite, non-negative number of seconds; the frame takes no time");
        dt = 0;
    }
    Runtime* prev = g_current;
    g_current = this;
    // Open for the whole frame, so an object destroyed within it keeps its memory while code
    // further up the call stack still uses it.
    CallScope scope(*this);
    ++frameDepth_;
    ++frameCount_;
    unscaledDeltaTime_ = dt;
    unscaledTime_ += dt;
    deltaTime_ = dt * timeScale_;
    time_ += deltaTime_;

    // 1. Input
    runPhase(Phase::Input);

    // 2. Physics steps
    accumulator_ += deltaTime_;
    constexpr double step = Time::fixedDeltaTime;
    // Starts come early only when a step is due, so that no component gets a FixedUpdate before
    // its Start.
    if (accumulator_ + 1e-9 >= step) flushStarts();
    int steps = 0;
    // If the step were 0.02, a scaled frame time of 0.05 would run two steps and carry 0.01 over.
    // The small tolerance lets a step run when rounding leaves the sum just short of it.
    while (accumulator_ + 1e-9 >= step && steps < maxFixedStepsPerFrame) {
        accumulator_ -= step;
        runFixedStep();
        ++steps;
    }
    // Otherwise a slow frame would leave more steps for the next one, making that slower still. A
    // remainder of up to one step is kept.
    if (steps == maxFixedStepsPerFrame && accumulator_ > step) accumulator_ = 0;  // drop a backlog
    // The tolerance above can leave the sum a hair below zero.
    if (accumulator_ < 0) accumulator_ = 0;
    compactLists();

    // 3. Start, then Update
    flushStarts();
    // The count is fixed first: a component enabled by an Update joins in the next frame, after
    // its Start.
    size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (c && c->started_) c->Update();
    }

    // 4. Delayed calls and routines
    scheduler_.runInvokes();
    scheduler_.resumeRoutines(false);

    // 5. Tweens and animators
    runPhase(Phase::Animation);

    // 6. LateUpdate, rendering, destruction, scene load
    n = lateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = lateList_[i];
        if (c && c->started_) c->LateUpdate();
    }
    runPhase(Phase::Render);
    // Destruction follows rendering, so objects marked this frame are still drawn, and it precedes
    // the scene load, so they are gone before the new scene wakes.
    destroyMarked();
    completeSceneLoad();
    runPhase(Phase::EndOfFrame);
    compactLists();
    --frameDepth_;
    g_current = prev ? prev : this;
}

// ---- scenes -------------------------------------------------------------------
namespace {
// build.json: {"scenes": ["Level1", ...]}, read by the same field readers as any data.
struct BuildList {
    std::vector<std::string> scenes;
    static void describe(ClassInfo<BuildList>& c) { c.field("scenes", &BuildList::scenes); }
};
}  // namespace

const std::vector<std::string>& Runtime::buildScenes() {
    if (!buildRead_) {
        // Set before reading, so a bad build.json is reported once and the list then stays empty
        // instead of being read again on each call.
        buildRead_ = true;
        buildScenes_.clear();
        Json doc;
        std::string err;
        BuildList list;
        ClassInfo<BuildList> info("build list");
        BuildList::describe(info);
        if (!Assets::readJson("build.json", doc, err)) {
            Log::error("build scene list: " + err);
        } else if (!doc.is_object() || !doc.contains("scenes")) {
            Log::error("build.json: needs a \"scenes\" list of scene names");
        } else if (!readRecordFields(info, &list, doc, err)) {
            Log::error("build.json: " + err);
        } else if (list.scenes.empty()) {
            Log::error("build.json: scenes: the list is empty");
        } else {
            buildScenes_ = std::move(list.scenes);
        }
    }
    return buildScenes_;
}

// Gives -1 when the active scene was loaded by a name that the build list does not have.
int Runtime::activeSceneIndex() {
    auto& s = buildScenes();
    auto it = std::find(s.begin(), s.end(), activeScene_);
    return it == s.end() ? -1 : static_cast<int>(it - s.begin());
}

// Builds the new scene beside the old one and unloads the old one only on success, so a failed
// load leaves the running scene as it was.
bool Runtime::doLoad(const std::string& name, std::string* errOut) {
    std::string err;
    std::vector<SceneObject*> newRoots;
    if (!builder_) {
        err = "no scene builder installed";
    } else if (!builder_->build(*this, name, newRoots, err)) {
        if (err.empty()) err = "scene \"" + name + "\" could not be built";
    }
    if (!err.empty()) {
        for (auto* r : newRoots) discardStaged(r);
        if (errOut) *errOut = err;
        return false;
    }
    Runtime* prev = g_current;
    g_current = this;
    CallScope scope(*this);
    for (auto& key : serviceOrder_) services_[key]->onSceneUnload();
    // A copy, because finishDestroy erases from roots_. Roots that a hook destroys meanwhile stay
    // readable through the call scope and are skipped by their flag.
    auto old = roots_;
    for (auto* r : old)
        if (!r->survivesLoad_ && !r->destroyed_) finishDestroy(r);
    // Changed between the two scenes' hooks: OnDestroy of the old objects still sees the old name,
    // Awake of the new ones the new name.
    activeScene_ = name;
    for (auto* r : newRoots) registerTree(r);
    g_current = prev ? prev : this;
    return true;
}

// Within a frame this only queues the load and returns true, since the objects now running must
// not vanish; a later failure is logged and does not reach err.
bool Runtime::loadSceneNow(const std::string& name, std::string* err) {
    if (frameDepth_ > 0) {
        loadScene(name);
        return true;
    }
    return doLoad(name, err);
}

// Holds one name, so the last request before the end of the frame wins.
void Runtime::loadScene(const std::string& name) { pendingScene_ = name; }

void Runtime::loadScene(int buildIndex) {
    auto& s = buildScenes();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(s.size())) {
        Log::error("scene index " + std::to_string(buildIndex) + " is not in the build");
        return;
    }
    loadScene(s[static_cast<size_t>(buildIndex)]);
}

std::shared_ptr<AsyncLoad> Runtime::loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncLoad>();
    op->scene_ = name;
    // Done at the end of the frame after the one it was asked in.
    op->requestedFrame_ = frameDepth_ > 0 ? frameCount_ : frameCount_ + 1;
    asyncLoads_.push_back(op);
    return op;
}

void Runtime::completeSceneLoad() {
    if (!pendingScene_.empty()) {
        // Emptied before loading, so a loadScene from one of the new scene's hooks is kept for the
        // next frame.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        std::string err;
        if (!doLoad(name, &err)) Log::error("scene \"" + name + "\" not loaded: " + err);
    }
    for (size_t i = 0; i < asyncLoads_.size();) {
        auto op = asyncLoads_[i];
        if (op->requestedFrame_ >= frameCount_) {
            ++i;
            continue;
        }
        // Erased before the load because hooks may append requests. Those carry the current frame
        // number, so this loop passes over them.
        asyncLoads_.erase(asyncLoads_.begin() + static_cast<long>(i));
        std::string err;
        if (!doLoad(op->scene_, &err)) {
            Log::error("scene \"" + op->scene_ + "\" not loaded: " + err);
            op->failed_ = true;
        }
        // Set on failure too, after failed_, so whoever waits for done_ has to look at failed_ as
        // well.
        op->done_ = true;
    }
}

}  // namespace eng
