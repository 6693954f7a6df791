/*
 * Plays a controller's states on an object's bones. Each frame the system ticks its registered
 * animators: a tick advances the playing state and any blend target, fires clip events, finishes
 * or starts transitions, updates state behaviours, then writes the blended pose and root motion.
 * Events and behaviours call out to code that may destroy, disable, rebind or redirect the
 * animator, so the shared alive flag, generation_ and bindCount_ are compared after such calls.
 * Enter and exit notices go through a queue that drain delivers in order. Most public calls bind
 * lazily through ensureBound.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/finite_check.h"
#include "engine/core/log.h"
#include "engine/core/phase_order.h"
#include "engine/core/runtime.h"

namespace eng {

// Runs every enabled animator once per frame, after the tweens.
class AnimatorSystem : public Service {
public:
    explicit AnimatorSystem(Runtime& rt) : rt_(rt) {
        handler_ = rt.addPhaseHandler(Phase::Animation, [this] { run(); }, phase_order::Animators);
    }
    ~AnimatorSystem() override { rt_.removePhaseHandler(handler_); }

    // systemSlot_ is the animator's index in list_, or negative when unregistered, so a second add
    // does nothing and removal needs no search.
    void add(Animator* a) {
        if (a->systemSlot_ >= 0) return;
        a->systemSlot_ = static_cast<int>(list_.size());
        list_.push_back(a);
    }
    void remove(Animator* a) {
        if (a->systemSlot_ < 0) return;
        list_[static_cast<size_t>(a->systemSlot_)] = nullptr;
        a->systemSlot_ = -1;
        holes_ = true;
        // During a pass the slot is only nulled, because closing the gap would shift later
        // animators under the running loop. The pass compacts when it ends.
        if (!running_) compact();
    }

private:
    void run() {
        float scaled = rt_.deltaTime();
        float unscaled = rt_.unscaledDeltaTime();
        running_ = true;
        // Animators enabled during the pass start next frame.
        size_t n = list_.size();
        // Indexing is used because add may reallocate the vector during a tick, and the null test
        // skips animators removed earlier in the same pass.
        for (size_t i = 0; i < n; ++i)
            if (Animator* a = list_[i]) a->tick(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
        running_ = false;
        compact();
    }
    void compact() {
        if (!holes_) return;
        std::erase(list_, nullptr);
        // Erasing holes moves the survivors down, so their stored slots must be rewritten before
        // the next remove.
        for (size_t i = 0; i < list_.size(); ++i) list_[i]->systemSlot_ = static_cast<int>(i);
        holes_ = false;
    }

    Runtime& rt_;
    int handler_ = 0;
    std::vector<Animator*> list_;
    bool running_ = false;
    bool holes_ = false;
};

namespace {
// Depth-first search: a child's whole subtree is searched before its next sibling, and the first
// match wins when names repeat. The starting object itself is not tested.
Transform* findBone(Transform& t, const std::string& name) {
    for (Transform* c : t.children()) {
        if (c->gameObject()->name() == name) return c;
        if (Transform* f = findBone(*c, name)) return f;
    }
    return nullptr;
}

constexpr int MaxPassesPerUpdate = 256;  // a looping clip in one very long frame
}  // namespace

void Animator::describe(ClassInfo<Animator>& c) {
    c.field("controller", &Animator::controller)
        .field("applyRootMotion", &Animator::applyRootMotion)
        .field("speed", &Animator::speed)
        .field("updateMode", &Animator::updateMode)
        .operation("SetTrigger", &Animator::setTrigger)
        .operation("ResetTrigger", &Animator::resetTrigger);
}
REGISTER_COMPONENT(Animator)

Animator::Animator() = default;

// Clearing the shared flag tells calls still on the stack, which hold their own copy of the
// pointer, that this object's members may no longer be touched.
Animator::~Animator() {
    *alive_ = false;
    if (systemSlot_ >= 0)
        if (Runtime* rt = Runtime::current())
            if (auto* sys = rt->findService<AnimatorSystem>()) sys->remove(this);
}

void Animator::OnEnable() { Runtime::get().service<AnimatorSystem>().add(this); }

void Animator::OnDisable() {
    if (auto* sys = Runtime::get().findService<AnimatorSystem>()) sys->remove(this);
}

void Animator::OnDestroy() { OnDisable(); }

// The key, not the text, decides what counts as a repeat. Keys survive a change of controller, so
// a problem already logged stays quiet afterwards.
void Animator::reportOnce(const std::string& key, const std::string& text) {
    if (reported_.insert(key).second)
        Log::error("Animator on \"" + (gameObject() ? gameObject()->name() : std::string("?")) + "\": " + text);
}

// ---- binding ----------------------------------------------------------------------
bool Animator::ensureBound() {
    // Binding is detected by comparing pointers, so assigning a different controller takes effect
    // at the next call that needs it. A null controller gives false.
    if (controller == bound_) return bound_ != nullptr;
    // One of these behaviours may be executing further up the stack, so they and their controller
    // are parked until the outer call has unwound.
    if (draining_) {
        for (auto& b : behaviours_) retired_.push_back(std::move(b));
        retiredController_ = bound_;
    }
    bound_ = controller;
    // bindCount_ changes only on a rebind, while generation_ also changes with each switch or
    // finished blend. Code that calls out compares them with saved values to learn what happened
    // meanwhile.
    ++bindCount_;
    ++generation_;
    pending_.clear();
    behaviours_.clear();
    src_ = {};
    dst_ = {};
    inTransition_ = false;
    bonesBound_ = false;
    values_.clear();
    if (!bound_) return false;

    values_.resize(bound_->parameters.size());
    for (size_t i = 0; i < values_.size(); ++i) {
        const auto& p = bound_->parameters[i];
        values_[i].f = p.defaultFloat;
        values_[i].i = p.defaultInt;
        values_[i].b = p.defaultBool;
    }
    // Behaviours are created per animator and indexed by state, so animators sharing a controller
    // do not share behaviour objects. One that fails to configure is logged and dropped, and the
    // rest still load.
    behaviours_.resize(bound_->states.size());
    for (size_t s = 0; s < bound_->states.size(); ++s)
        for (const auto& entry : bound_->states[s].behaviours) {
            auto b = entry.type->create();
            std::string err;
            if (!entry.type->configure(*b, entry.config, err)) {
                reportOnce("behaviour:" + entry.type->name, "state behaviour " + entry.type->name + ": " + err);
                continue;
            }
            behaviours_[s].push_back(std::move(b));
        }

    src_.state = bound_->defaultState;
    queue(Pending::Enter, src_);
    // An OnStateEnter delivered by drain may assign another controller and bind it. The copy keeps
    // this controller alive and lets the return value say whether this binding is still the
    // current one.
    auto ctl = bound_;
    drain();
    return bound_ == ctl && bound_ != nullptr;
}

// All these arrays run parallel to the controller's bone list. A bone that isn't found keeps a
// null entry, so indices stay aligned and later loops skip it.
void Animator::bindBones() {
    bonesBound_ = true;
    size_t n = bound_ ? bound_->bones.size() : 0;
    bones_.assign(n, nullptr);
    boneObjects_.assign(n, Ref<SceneObject>());
    restPos_.assign(n, Vec3(0.f));
    restRot_.assign(n, Quat(1, 0, 0, 0));
    poseAPos_.assign(n, Vec3(0.f));
    poseBPos_.assign(n, Vec3(0.f));
    poseARot_.assign(n, Quat(1, 0, 0, 0));
    poseBRot_.assign(n, Quat(1, 0, 0, 0));
    snapPos_.assign(n, Vec3(0.f));
    snapRot_.assign(n, Quat(1, 0, 0, 0));
    if (!gameObject()) return;
    for (size_t i = 0; i < n; ++i) {
        const std::string& name = bound_->bones[i];
        Transform* t = name.find('/') != std::string::npos ? transform().find(name) : findBone(transform(), name);
        if (!t) {
            reportOnce("bone:" + name, "no bone \"" + name + "\" below it; its tracks are skipped");
            continue;
        }
        bones_[i] = t;
        // The object reference is kept beside the raw Transform pointer so that later code can
        // test it before using that pointer.
        boneObjects_[i] = t->gameObject();
        // The rest pose is whatever the bones show at this moment. Binding again after a clip has
        // moved them makes the moved pose the new rest pose.
        restPos_[i] = snapPos_[i] = t->localPosition();
        restRot_[i] = snapRot_[i] = t->localRotation();
    }
}

// Repeats the bone lookup and rest pose capture even if the controller is unchanged, which is
// needed after the hierarchy below the object changes.
void Animator::rebind() {
    if (!ensureBound()) return;
    bindBones();
}

// ---- parameters -------------------------------------------------------------------
int Animator::param(const std::string& name, AnimatorParameterType type, const char* op) {
    // The shared front door of the parameter calls: it binds if needed, then gives an index valid
    // in both parameters and values_, or -1 after reporting. Setters ignore -1 and getters turn it
    // into false or 0.
    if (!ensureBound()) {
        reportOnce("#controller", std::string("no controller; ") + op + "(\"" + name + "\") ignored");
        return -1;
    }
    int i = bound_->findParameter(name);
    if (i < 0) {
        reportOnce("param:" + name, "parameter \"" + name + "\" does not exist");
        return -1;
    }
    AnimatorParameterType actual = bound_->parameters[static_cast<size_t>(i)].type;
    if (actual != type) {
        // The requested type is part of the key, so using one parameter as two different wrong
        // types is reported once for each.
        reportOnce("kind:" + name + ":" + enumName(type), "parameter \"" + name + "\" is a " + enumName(actual) +
                                                              ", not a " + enumName(type) + " (" + op + ")");
        return -1;
    }
    return i;
}

void Animator::setTrigger(const std::string& name) {
    int i = param(name, AnimatorParameterType::Trigger, "SetTrigger");
    // A trigger is stored in the bool slot and stays set until a transition that tests it is
    // taken, resetTrigger is called or the controller is rebound.
    if (i >= 0) values_[static_cast<size_t>(i)].b = true;
}
void Animator::resetTrigger(const std::string& name) {
    int i = param(name, AnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0) values_[static_cast<size_t>(i)].b = false;
}
void Animator::setBool(const std::string& name, bool value) {
    int i = param(name, AnimatorParameterType::Bool, "setBool");
    if (i >= 0) values_[static_cast<size_t>(i)].b = value;
}
bool Animator::getBool(const std::string& name) {
    int i = param(name, AnimatorParameterType::Bool, "getBool");
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}
void Animator::setFloat(const std::string& name, float value) {
    int i = param(name, AnimatorParameterType::Float, "setFloat");
    if (i < 0) return;
    if (!isFinite(value)) {  // once per parameter: a bad value often comes every frame
        reportOnce("nan:" + name, notFiniteText("float \"" + name + "\"", value));
        return;
    }
    values_[static_cast<size_t>(i)].f = value;
}
float Animator::getFloat(const std::string& name) {
    int i = param(name, AnimatorParameterType::Float, "getFloat");
    return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.f;
}
void Animator::setInteger(const std::string& name, int value) {
    int i = param(name, AnimatorParameterType::Int, "setInteger");
    if (i >= 0) values_[static_cast<size_t>(i)].i = value;
}
int Animator::getInteger(const std::string& name) {
    int i = param(name, AnimatorParameterType::Int, "getInteger");
    return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}
bool Animator::hasParameter(const std::string& name) const {
    return controller && controller->findParameter(name) >= 0;
}
bool Animator::hasState(const std::string& name) const { return controller && controller->findState(name) >= 0; }

// ---- state queries ------------------------------------------------------------------
float Animator::stateSpeed(int state) const {
    const AnimatorState& s = bound_->states[static_cast<size_t>(state)];
    // The factors multiply: state speed 1.5, animator speed 2 and a speed parameter of 0.5 give
    // 1.5. A negative product plays backwards.
    float v = s.speed * speed;
    if (s.speedParameter >= 0) v *= values_[static_cast<size_t>(s.speedParameter)].f;
    return v;
}

AnimatorStateInfo Animator::infoOf(const Playing& p) const {
    if (!bound_ || p.state < 0) return {};
    const AnimatorState& s = bound_->states[static_cast<size_t>(p.state)];
    float len = s.length();
    // Time is not wrapped, so the whole part of the normalised time counts finished loops: 2.0
    // seconds into a 0.8 second state gives 2.5.
    return AnimatorStateInfo(&s, p.state, static_cast<float>(p.time / len), len, stateSpeed(p.state));
}

AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int) {
    if (!ensureBound()) return {};
    // After an interrupted blend the source is a frozen pose with no state, so the blend target is
    // reported as current.
    return infoOf(src_.state >= 0 ? src_ : dst_);
}

AnimatorStateInfo Animator::getNextAnimatorStateInfo(int) {
    if (!ensureBound() || !inTransition_) return {};
    return infoOf(dst_);
}

bool Animator::isInTransition(int) { return ensureBound() && inTransition_; }

// ---- state changes -------------------------------------------------------------------
void Animator::queue(Pending::Kind kind, const Playing& p) {
    if (p.state < 0) return;
    if (behaviours_[static_cast<size_t>(p.state)].empty()) return;
    // The info is captured now because the caller usually overwrites the Playing record before
    // drain runs; an exit notice thus still carries the time at which the state was left.
    pending_.push_back({kind, p.state, infoOf(p)});
}

void Animator::drain() {
    if (draining_) return;  // the outer drain reaches what was queued
    draining_ = true;
    auto alive = alive_;
    uint64_t bc = bindCount_;
    size_t i = 0;
    // Callbacks may queue more entries while this runs, so the size is read again on each turn and
    // the entry is copied before a growing vector can move it.
    while (i < pending_.size()) {
        Pending p = pending_[i++];
        size_t st = static_cast<size_t>(p.state);
        size_t nb = st < behaviours_.size() ? behaviours_[st].size() : 0;
        for (size_t b = 0; b < nb; ++b) {
            StateMachineBehaviour* beh = behaviours_[st][b].get();
            if (p.kind == Pending::Enter)
                beh->OnStateEnter(*this, p.info, 0);
            else
                beh->OnStateExit(*this, p.info, 0);
            // The animator was destroyed by its own behaviour, so no member may be touched, not
            // even draining_.
            if (!*alive) return;
            if (bindCount_ != bc) break;
        }
        if (bindCount_ != bc) {  // another controller: its own queue starts over
            bc = bindCount_;
            i = 0;
        }
    }
    pending_.clear();
    draining_ = false;
    // Only the outermost drain gets here, when no behaviour it called is still running, so parked
    // behaviours and their controller can be freed.
    retired_.clear();
    retiredController_.reset();
}

// The single path for changing state. A duration of 0 or less cuts at once; a positive one keeps
// the old state running as the source and blends towards the new one.
void Animator::switchTo(int state, float normalizedTime, float duration) {
    const AnimatorState& s = bound_->states[static_cast<size_t>(state)];
    Playing next;
    next.state = state;
    // Normalised time becomes seconds: 0.5 of a 0.8 second state starts at 0.4. Equal prevTime and
    // time mean that no distance has been covered yet.
    next.time = next.prevTime = static_cast<double>(normalizedTime) * s.length();
    if (duration <= 0) {
        if (inTransition_) queue(Pending::Exit, dst_);
        queue(Pending::Exit, src_);
        src_ = next;
        dst_ = {};
        inTransition_ = false;
        queue(Pending::Enter, src_);
    } else {
        if (inTransition_) {
            // Interrupted: blend on from the pose shown now.
            if (!bonesBound_) bindBones();
            for (size_t i = 0; i < bones_.size(); ++i)
                if (bones_[i] && boneObjects_[i]) {
                    snapPos_[i] = bones_[i]->localPosition();
                    snapRot_[i] = bones_[i]->localRotation();
                } else {
                    // A missing bone still needs a value, since applyPose blends all entries
                    // before it skips such bones.
                    snapPos_[i] = restPos_[i];
                    snapRot_[i] = restRot_[i];
                }
            queue(Pending::Exit, src_);
            queue(Pending::Exit, dst_);
            // An empty source makes applyPose blend from the snapshot instead of sampling a clip.
            src_ = {};
        }
        dst_ = next;
        inTransition_ = true;
        blendTime_ = 0;
        blendDuration_ = duration;
        queue(Pending::Enter, dst_);
    }
    // Raised before drain so that a callback's own switch raises it again, letting a caller tell
    // its own change from a nested one.
    ++generation_;
    drain();
}

// The target becomes the source with its time intact. No enter notice is queued, because it was
// sent when the blend began.
void Animator::finishTransition() {
    queue(Pending::Exit, src_);
    src_ = dst_;
    dst_ = {};
    inTransition_ = false;
    blendTime_ = blendDuration_ = 0;
    ++generation_;
    drain();
}

void Animator::play(const std::string& state, float normalizedTime) {
    if (!ensureBound()) {
        reportOnce("#controller", "no controller; play(\"" + state + "\") ignored");
        return;
    }
    int s = bound_->findState(state);
    if (s < 0) {
        reportOnce("state:" + state, "no state \"" + state + "\"");
        return;
    }
    switchTo(s, std::isfinite(normalizedTime) ? normalizedTime : 0.f, 0);
}

void Animator::crossFade(const std::string& state, float duration, float normalizedTime) {
    if (!ensureBound()) {
        reportOnce("#controller", "no controller; crossFade(\"" + state + "\") ignored");
        return;
    }
    int s = bound_->findState(state);
    if (s < 0) {
        reportOnce("state:" + state, "no state \"" + state + "\"");
        return;
    }
    // The duration is in seconds of animator time. A non-finite one becomes 0, which makes this a
    // cut.
    switchTo(s, std::isfinite(normalizedTime) ? normalizedTime : 0.f, std::isfinite(duration) ? duration : 0.f);
}

// ---- transitions -------------------------------------------------------------------
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    // All conditions must hold, so an empty list passes and leaves the decision to the exit time
    // alone.
    for (const auto& c : t.conditions) {
        const ParamValue& v = values_[static_cast<size_t>(c.parameter)];
        const bool isInt = c.type == AnimatorParameterType::Int;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If: ok = v.b; break;
            case ConditionMode::IfNot: ok = !v.b; break;
            case ConditionMode::Greater: ok = isInt ? static_cast<float>(v.i) > c.threshold : v.f > c.threshold; break;
            case ConditionMode::Less: ok = isInt ? static_cast<float>(v.i) < c.threshold : v.f < c.threshold; break;
            // The float threshold is rounded to the nearest integer first, so 2.6 compares as 3.
            // Both equality modes read the integer slot.
            case ConditionMode::Equals: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
            case ConditionMode::NotEqual: ok = v.i != static_cast<int>(std::lround(c.threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::exitTimeReached(const AnimatorTransition& t, const Playing& p) const {
    if (!t.hasExitTime) return true;
    if (p.state < 0) return false;
    const AnimatorState& s = bound_->states[static_cast<size_t>(p.state)];
    double len = s.length();
    double cur = p.time / len;
    double e = t.exitTime;
    // Here the exit time counts from the start of play, so 2.5 on a looping state means after two
    // and a half loops.
    if (!(s.loop && e < 1)) return cur >= e;
    // A looping state with an exit time below 1 may leave at that point of any loop.
    double prev = p.prevTime / len;
    double lo = std::min(prev, cur), hi = std::max(prev, cur);
    if (lo == hi) return false;
    // Finds the first exit point at or after the low end of this step. With exit time 0.75, a step
    // from 1.6 to 1.8 gives 0.75 + ceil(0.85) = 1.75 and leaves; one from 1.8 to 1.9 gives 2.75
    // and stays.
    double occ = e + std::ceil(lo - e);
    // In forward play a point exactly on the low end was already counted as the previous step's
    // high end. Only a state's first step may use it.
    if (occ == lo && !p.firstStep) occ += 1;
    return occ <= hi;
}

const AnimatorTransition* Animator::pickTransition() const {
    // During a blend the target counts as the active state, so an any-state transition can
    // interrupt the blend but won't restart its own target unless allowed to.
    const Playing& active = inTransition_ ? dst_ : src_;
    for (const auto& t : bound_->anyState) {
        if (t.to == active.state && !t.canTransitionToSelf) continue;
        if (exitTimeReached(t, active) && conditionsHold(t)) return &t;
    }
    // A state's own transitions wait until the blend has ended. In both lists the first match
    // wins, so their order is the priority.
    if (inTransition_ || src_.state < 0) return nullptr;
    for (const auto& t : bound_->states[static_cast<size_t>(src_.state)].transitions)
        if (exitTimeReached(t, src_) && conditionsHold(t)) return &t;
    return nullptr;
}

// Clears only the triggers of the transition being taken; other set triggers stay pending. It runs
// before switchTo, so a trigger set again by an enter or exit callback is kept.
void Animator::consumeTriggers(const AnimatorTransition& t) {
    for (const auto& c : t.conditions)
        if (c.type == AnimatorParameterType::Trigger) values_[static_cast<size_t>(c.parameter)].b = false;
}

// ---- the update ----------------------------------------------------------------------
bool Animator::stillRunning() const { return !isDestroyed() && isActiveAndEnabled() && controller == bound_; }

// Returns false when the receiver destroyed or disabled the animator, changed its state or swapped
// its controller. The caller must then stop, as the remaining events belong to a state no longer
// playing.
bool Animator::fire(const AnimationEvent& e, const AnimationClip& clip, uint64_t generation) {
    auto alive = alive_;
    SceneObject* obj = gameObject();
    if (!obj) return false;
    if (obj->sendMessage(e.function, e.arg) == 0 && *alive) {
        std::string key = "event:" + e.function;
        if (!reported_.contains(key))
            reportOnce(key, "event \"" + e.function + "\" of clip \"" + clip.name + "\" has no receiver on the object");
    }
    return *alive && generation_ == generation && stillRunning();
}

// Forward steps cover (from, to], so an event on the border of two frames fires once.
// inclusiveStart adds the start point on a state's first step; without it an event at time 0 would
// be missed.
bool Animator::fireEvents(const AnimatorState& s, const AnimationClip& clip, double from, double to,
                          bool inclusiveStart) {
    const auto& ev = clip.events;
    uint64_t g = generation_;
    double len = clip.length;
    if (to > from) {
        if (!s.loop) {
            for (const auto& e : ev)
                if ((e.time > from || (inclusiveStart && e.time >= from)) && e.time <= to)
                    if (!fire(e, clip, g)) return false;
            return true;
        }
        // k is the loop being scanned. With length 0.8, an event at 0.3 and a step from 0.7 to
        // 1.2, loop 0 gives 0.3, already past, and loop 1 gives 1.1, which fires; loop 2 starts at
        // 1.6 and ends the scan.
        double k = std::floor(from / len);
        for (int pass = 0; pass < MaxPassesPerUpdate && k * len <= to; ++pass, k += 1) {
            for (const auto& e : ev) {
                double occ = k * len + e.time;
                // Relies on events being sorted by time: later ones in this loop lie beyond the
                // step too.
                if (occ > to) break;
                if (occ > from || (inclusiveStart && occ >= from))
                    if (!fire(e, clip, g)) return false;
            }
        }
        return true;
    }
    // Playing backwards: events in falling order over [to, from).
    if (!s.loop) {
        for (auto it = ev.rbegin(); it != ev.rend(); ++it)
            if (it->time >= to && (it->time < from || (inclusiveStart && it->time <= from)))
                if (!fire(*it, clip, g)) return false;
        return true;
    }
    // The mirror of the forward scan: from 1.2 back to 0.2 with length 0.8 and an event at 0.3, it
    // fires at 1.1 in loop 1, then at 0.3 in loop 0.
    double k = std::floor(from / len);
    for (int pass = 0; pass < MaxPassesPerUpdate && (k + 1) * len > to; ++pass, k -= 1) {
        for (auto it = ev.rbegin(); it != ev.rend(); ++it) {
            double occ = k * len + it->time;
            if (occ < to) break;
            if (occ < from || (inclusiveStart && occ <= from))
                if (!fire(*it, clip, g)) return false;
        }
    }
    return true;
}

bool Animator::advance(Playing& p, double dt, float rootWeight) {
    if (p.state < 0) return true;
    const AnimatorState& s = bound_->states[static_cast<size_t>(p.state)];
    double d = dt * stateSpeed(p.state);
    // A standing state keeps its fresh mark, so events at its start point still fire on the first
    // step that really moves.
    if (d == 0 || !std::isfinite(d)) {
        p.prevTime = p.time;
        p.firstStep = false;
        return true;
    }
    double from = p.time;
    double to = from + d;
    // Only the lower end is clamped. Forward time runs on past a non-looping clip's end, which
    // lets exit times above 1 be reached.
    if (!s.loop && to < 0) to = 0;
    bool first = p.fresh;
    p.prevTime = from;
    // The new time is stored before events fire, so a receiver asking for the state info sees this
    // frame's time.
    p.time = to;
    p.firstStep = first;
    p.fresh = false;
    std::shared_ptr<AnimationClip> clip = s.clip;  // a callback may drop the controller
    if (!clip) return true;
    // The two sides of a blend pass weights that add up to 1, so root motion fades from one clip
    // to the other. A frozen source has no state and adds nothing.
    if (applyRootMotion && clip->hasRootMotion())
        rootDelta_ += (clip->rootAt(to, s.loop) - clip->rootAt(from, s.loop)) * rootWeight;
    if (clip->events.empty()) return true;
    return fireEvents(s, *clip, from, to, first);
}

void Animator::tick(float dt) {
    auto alive = alive_;
    if (!ensureBound() || !*alive) return;
    auto ctl = bound_;  // the states stay valid through callbacks
    if (!bonesBound_) bindBones();
    // A bad or negative frame time counts as standing still; playing backwards is done through the
    // speeds.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    rootDelta_ = Vec3(0.f);

    uint64_t g = generation_;
    bool undisturbed = true;
    float blendStep = dt * speed;
    if (!isFinite(blendStep)) {  // a NaN would stay in the blend time for good
        reportOnce("#speed", notFiniteText("speed", speed, "the animator holds still"));
        blendStep = 0;
    }
    float w = 0;
    // The weight is taken at the end of this step: 0.1 seconds into a 0.2 second blend with a step
    // of 0.05 gives 0.75 to the target and 0.25 to the source.
    if (inTransition_)
        w = blendDuration_ > 0 ? std::clamp((blendTime_ + blendStep) / blendDuration_, 0.f, 1.f) : 1.f;

    undisturbed = advance(src_, dt, 1.f - w);
    if (!*alive) return;
    // If an event of the source changed the state, dst_ may already hold something new that must
    // not be advanced by this frame's time.
    if (undisturbed && inTransition_) {
        undisturbed = advance(dst_, dt, w);
        if (!*alive) return;
    }
    if (undisturbed && generation_ == g && inTransition_) {
        blendTime_ += blendStep;
        if (blendTime_ >= blendDuration_) {
            finishTransition();
            if (!*alive) return;
            // finishTransition raises generation_ by exactly one. Any other value means a callback
            // changed state again, so no transition is picked on top of that choice.
            undisturbed = generation_ == g + 1 && stillRunning();
        }
    }
    if (undisturbed && stillRunning()) {
        // At most one transition is taken here per tick, so a chain of states with open conditions
        // needs a frame for each step.
        if (const AnimatorTransition* t = pickTransition()) {
            consumeTriggers(*t);
            switchTo(t->to, t->offset, t->duration);
            if (!*alive) return;
        }
    }
    if (!stillRunning()) return;

    // Behaviours of the playing states.
    uint64_t bc = bindCount_;
    uint64_t gen = generation_;
    draining_ = true;  // a swap of controller inside these calls retires instead of freeing
    for (const Playing* p : {&src_, &dst_}) {
        if (p->state < 0 || (p == &dst_ && !inTransition_)) continue;
        size_t st = static_cast<size_t>(p->state);
        if (behaviours_[st].empty()) continue;
        AnimatorStateInfo info = infoOf(*p);
        for (size_t b = 0; b < behaviours_[st].size(); ++b) {
            behaviours_[st][b]->OnStateUpdate(*this, info, 0);
            if (!*alive) return;
            // The info and indices describe the state seen before the call, so a switch or rebind
            // ends the updates for this frame.
            if (bindCount_ != bc || generation_ != gen) break;
        }
        if (bindCount_ != bc || generation_ != gen) break;
    }
    draining_ = false;
    // Enter and exit notices queued by play or crossFade inside OnStateUpdate were held back by
    // draining_ and are delivered now.
    if (!pending_.empty()) drain();
    if (!*alive) return;
    retired_.clear();
    retiredController_.reset();
    if (!stillRunning()) return;

    // Posing comes after all callbacks, so a state change made this frame already shows in it.
    applyPose();
    if (applyRootMotion && rootDelta_ != Vec3(0.f)) {
        Transform& tr = transform();
        // The displacement is in the object's own axes and is turned into its parent's: a step of
        // 1.2 along Z on an object turned 90 degrees about Y moves it 1.2 along the parent's X.
        tr.setLocalPosition(tr.localPosition() + tr.localRotation() * rootDelta_);
    }
}

void Animator::sampleInto(const Playing& p, std::vector<Vec3>& pos, std::vector<Quat>& rot) const {
    // Starting from the rest pose returns bones this clip doesn't animate to rest, instead of
    // leaving them where an earlier clip put them.
    std::copy(restPos_.begin(), restPos_.end(), pos.begin());
    std::copy(restRot_.begin(), restRot_.end(), rot.begin());
    if (p.state < 0) return;
    const AnimatorState& s = bound_->states[static_cast<size_t>(p.state)];
    if (!s.clip) return;
    float t = s.clip->wrap(p.time, s.loop);
    const auto& tracks = s.clip->tracks;
    for (size_t i = 0; i < tracks.size() && i < s.trackBones.size(); ++i) {
        size_t b = static_cast<size_t>(s.trackBones[i]);
        // A negative bone index turns into a huge unsigned value in the cast, so this one test
        // also skips tracks without a bone.
        if (b >= pos.size()) continue;
        if (!tracks[i].position.empty()) pos[b] = AnimationClip::sample(tracks[i].position, t);
        if (!tracks[i].rotation.empty()) rot[b] = AnimationClip::sample(tracks[i].rotation, t);
    }
}

void Animator::applyPose() {
    if (bones_.empty()) return;
    if (src_.state >= 0)
        sampleInto(src_, poseAPos_, poseARot_);
    else {
        std::copy(snapPos_.begin(), snapPos_.end(), poseAPos_.begin());
        std::copy(snapRot_.begin(), snapRot_.end(), poseARot_.begin());
    }
    if (inTransition_) {
        sampleInto(dst_, poseBPos_, poseBRot_);
        float w = blendDuration_ > 0 ? std::clamp(blendTime_ / blendDuration_, 0.f, 1.f) : 1.f;
        for (size_t i = 0; i < bones_.size(); ++i) {
            // The result is built in the A arrays. A bone animated only by the source has the rest
            // pose in B, so it eases back to rest during the blend.
            poseAPos_[i] = poseAPos_[i] + (poseBPos_[i] - poseAPos_[i]) * w;
            poseARot_[i] = AnimationClip::interpolate(poseARot_[i], poseBRot_[i], w);
        }
    }
    for (size_t i = 0; i < bones_.size(); ++i) {
        Transform* t = bones_[i];
        if (!t || !boneObjects_[i]) continue;
        // Values are compared first, so a pose that has settled causes no setter calls.
        if (t->localPosition() != poseAPos_[i]) t->setLocalPosition(poseAPos_[i]);
        if (t->localRotation() != poseARot_[i]) t->setLocalRotation(poseARot_[i]);
    }
}

}  // namespace eng
