#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace eng {

namespace tween_detail {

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

namespace {
constexpr int kMaxCyclesPerStep = 1000;

bool targetsAlive(const Core& c) {
    for (const auto& o : c.objects)
        if (!o) return false;
    for (const auto& k : c.components)
        if (!k) return false;
    return true;
}

bool alive(const Core& c) {
    if (!targetsAlive(c)) return false;
    for (const auto& ch : c.children)
        if (!ch.core->killed && !alive(*ch.core)) return false;
    return true;
}

void begin(Core& c) {
    switch (c.prop) {
        case Prop::Position:
        case Prop::PositionX:
        case Prop::PositionY:
        case Prop::PositionZ: c.from = c.transform->position(); break;
        case Prop::LocalPosition:
        case Prop::LocalX:
        case Prop::LocalY:
        case Prop::LocalZ: c.from = c.transform->localPosition(); break;
        case Prop::Scale: c.from = c.transform->localScale(); break;
        case Prop::Rotation: c.qfrom = c.transform->rotation(); break;
        case Prop::LocalRotation: c.qfrom = c.transform->localRotation(); break;
        case Prop::Fade: c.from.x = c.fadable->fadeAlpha(); break;
        case Prop::Float: c.from.x = c.getter(); break;
        case Prop::Callback:
        case Prop::Sequence: break;
    }
}

// Sets the driven value at progress f (0..1) of one pass.
void applyAt(Core& c, float f) {
    float e = c.customEase ? c.customEase(f) : evaluateEase(c.ease, f);
    Vec3 v = c.from + (c.to - c.from) * e;
    auto axis = [&](Vec3 cur, int i) {
        cur[i] = v[i];
        return cur;
    };
    switch (c.prop) {
        case Prop::Position: c.transform->setPosition(v); break;
        case Prop::PositionX: c.transform->setPosition(axis(c.transform->position(), 0)); break;
        case Prop::PositionY: c.transform->setPosition(axis(c.transform->position(), 1)); break;
        case Prop::PositionZ: c.transform->setPosition(axis(c.transform->position(), 2)); break;
        case Prop::LocalPosition: c.transform->setLocalPosition(v); break;
        case Prop::LocalX: c.transform->setLocalPosition(axis(c.transform->localPosition(), 0)); break;
        case Prop::LocalY: c.transform->setLocalPosition(axis(c.transform->localPosition(), 1)); break;
        case Prop::LocalZ: c.transform->setLocalPosition(axis(c.transform->localPosition(), 2)); break;
        case Prop::Scale: c.transform->setLocalScale(v); break;
        case Prop::Rotation: c.transform->setRotation(glm::normalize(glm::slerp(c.qfrom, c.qto, e))); break;
        case Prop::LocalRotation: c.transform->setLocalRotation(glm::normalize(glm::slerp(c.qfrom, c.qto, e))); break;
        case Prop::Fade: c.fadable->setFadeAlpha(v.x); break;
        case Prop::Float: c.setter(v.x); break;
        case Prop::Callback:
        case Prop::Sequence: break;
    }
}

void goTo(Core& c, double t);

// Back to the start of a pass: children in reverse order, values to their start.
void rewind(Core& c) {
    for (auto it = c.children.rbegin(); it != c.children.rend(); ++it) {
        Core& ch = *it->core;
        if (ch.killed) continue;
        if (ch.started) {
            if (ch.prop == Prop::Sequence)
                rewind(ch);
            else if (ch.prop != Prop::Callback)
                applyAt(ch, 0.f);
        }
        ch.completed = false;
        ch.lastCycle = 0;
    }
}

void driveSequence(Core& s, int cycle, double timeInPass) {
    if (!s.sorted) {
        std::stable_sort(s.children.begin(), s.children.end(),
                         [](const Child& a, const Child& b) { return a.start < b.start; });
        s.sorted = true;
    }
    // Passes finished since the last step: play each to its end, then rewind.
    for (int guard = 0; s.lastCycle < cycle && guard < kMaxCyclesPerStep; ++guard) {
        for (size_t i = 0; i < s.children.size(); ++i) {
            auto ch = s.children[i].core;
            goTo(*ch, ch->span());
            if (s.killed) return;
        }
        rewind(s);
        ++s.lastCycle;
    }
    s.lastCycle = cycle;
    for (size_t i = 0; i < s.children.size(); ++i) {
        auto ch = s.children[i].core;
        goTo(*ch, timeInPass - s.children[i].start);
        if (s.killed) return;
    }
}

// Plays c to time t of its own clock (its delay included).
void goTo(Core& c, double t) {
    if (c.killed || c.completed) return;
    double local = t - c.delay;
    if (local < 0) return;
    if (!targetsAlive(c)) {  // gone during this step (an earlier callback destroyed it)
        c.killed = true;
        for (Core* p = c.parent; p; p = p->parent) p->killed = true;
        return;
    }
    if (!c.started) {
        c.started = true;
        begin(c);
    }
    bool done = false;
    int cycle = 0;
    double frac = 1;
    if (c.duration <= 0) {
        done = true;
        cycle = c.loops > 0 ? c.loops - 1 : 0;
    } else if (c.loops >= 0 && local >= c.total()) {
        done = true;
        cycle = std::max(c.loops, 1) - 1;
    } else {
        double n = std::floor(local / c.duration);
        cycle = static_cast<int>(std::min(n, 1e9));
        frac = (local - n * c.duration) / c.duration;
    }
    switch (c.prop) {
        case Prop::Sequence: driveSequence(c, cycle, frac * c.duration); break;
        case Prop::Callback:
            if (c.callback) c.callback();
            break;
        default: {
            double f = frac;
            if (c.loopType == LoopType::Yoyo && (cycle % 2) == 1) f = 1 - f;
            applyAt(c, static_cast<float>(f));
        }
    }
    if (c.killed) return;
    if (c.onUpdate) c.onUpdate();
    if (c.killed) return;
    if (done) {
        c.completed = true;
        if (c.onComplete) c.onComplete();
    }
}

// Jumps to the end: end values and every callback still due.
void finish(Core& c) {
    if (c.killed || c.completed || c.finishing) return;
    c.finishing = true;
    if (c.loops < 0) {
        double local = std::max(0.0, (c.parent ? 0.0 : c.elapsed) - c.delay);
        c.loops = c.duration > 0 ? static_cast<int>(std::floor(local / c.duration)) + 1 : 1;
    }
    goTo(c, c.span());
    c.finishing = false;
}
}  // namespace
}  // namespace tween_detail

using tween_detail::Core;
using tween_detail::Prop;

// ---- settings ----------------------------------------------------------------------
template <class Self>
Self& TweenSettings<Self>::ease(Ease e) {
    if (auto c = core_.lock()) {
        if (c->prop == Prop::Sequence)
            Log::error("a sequence runs linearly; its ease is ignored (ease its tweens instead)");
        c->ease = e;
        c->customEase = nullptr;
    }
    return self();
}

template <class Self>
Self& TweenSettings<Self>::ease(const std::string& name) {
    Ease e;
    if (!easeFromName(name, e)) {
        Log::error("tween: unknown ease \"" + name + "\"; the ease is unchanged");
        return self();
    }
    return ease(e);
}

template <class Self>
Self& TweenSettings<Self>::ease(std::function<float(float)> curve) {
    if (auto c = core_.lock()) c->customEase = std::move(curve);
    return self();
}

template <class Self>
Self& TweenSettings<Self>::delay(float seconds) {
    if (auto c = core_.lock()) c->delay = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
    return self();
}

template <class Self>
Self& TweenSettings<Self>::loops(int count, LoopType type) {
    if (auto c = core_.lock()) {
        if (c->parent && count < 0) {
            Log::error("tween: endless loops inside a sequence; it plays once");
            count = 1;
        }
        if (c->prop == Prop::Sequence && type == LoopType::Yoyo) {
            Log::error("a sequence loops with Restart only");
            type = LoopType::Restart;
        }
        c->loops = count == 0 ? 1 : count;
        c->loopType = type;
    }
    return self();
}

template <class Self>
Self& TweenSettings<Self>::unscaled(bool on) {
    if (auto c = core_.lock()) c->unscaled = on;
    return self();
}

template <class Self>
Self& TweenSettings<Self>::onComplete(std::function<void()> fn) {
    if (auto c = core_.lock()) c->onComplete = std::move(fn);
    return self();
}

template <class Self>
Self& TweenSettings<Self>::onUpdate(std::function<void()> fn) {
    if (auto c = core_.lock()) c->onUpdate = std::move(fn);
    return self();
}

template <class Self>
Self& TweenSettings<Self>::link(SceneObject* obj) {
    if (auto c = core_.lock()) {
        if (obj)
            c->objects.emplace_back(obj);
        else
            Log::error("tween: link to a missing object ignored");
    }
    return self();
}

template <class Self>
Self& TweenSettings<Self>::link(Component* comp) {
    if (auto c = core_.lock()) {
        if (comp)
            c->components.emplace_back(comp);
        else
            Log::error("tween: link to a missing component ignored");
    }
    return self();
}

template <class Self>
Self& TweenSettings<Self>::pause() {
    if (auto c = core_.lock()) c->paused = true;
    return self();
}

template <class Self>
Self& TweenSettings<Self>::play() {
    if (auto c = core_.lock()) c->paused = false;
    return self();
}

template <class Self>
void TweenSettings<Self>::setId(const void* id) {
    if (auto c = core_.lock()) c->id = id;
}

template <class Self>
void TweenSettings<Self>::kill(bool complete) {
    auto c = core_.lock();
    if (!c || c->killed) return;
    if (complete && c->finishing) return;  // called from its own callbacks while it jumps to its end
    if (complete && tween_detail::alive(*c)) tween_detail::finish(*c);
    c->killed = true;
}

template <class Self>
bool TweenSettings<Self>::active() const {
    auto c = core_.lock();
    return c && !c->killed && !c->completed;
}

template <class Self>
bool TweenSettings<Self>::isPlaying() const {
    auto c = core_.lock();
    return c && !c->killed && !c->completed && c->started && !c->paused;
}

template <class Self>
float TweenSettings<Self>::elapsed() const {
    auto c = core_.lock();
    return c ? static_cast<float>(c->elapsed) : 0.f;
}

template <class Self>
float TweenSettings<Self>::duration() const {
    auto c = core_.lock();
    return c ? c->duration : 0.f;
}

template class TweenSettings<Tween>;
template class TweenSettings<Sequence>;

// ---- builders ----------------------------------------------------------------------
namespace {
float cleanDuration(float d) { return std::isfinite(d) && d > 0 ? d : 0.f; }

std::shared_ptr<Core> transformCore(Transform& t, Prop p, float duration) {
    auto c = std::make_shared<Core>(p);
    c->duration = cleanDuration(duration);
    c->transform = &t;
    c->objects.emplace_back(t.gameObject());
    c->id = &t;
    return c;
}

// The same, heading for `to` (single-axis properties read only their axis).
std::shared_ptr<Core> transformCore(Transform& t, Prop p, float duration, const Vec3& to) {
    auto c = transformCore(t, p, duration);
    c->to = to;
    return c;
}
}  // namespace

Tween Tween::make(std::shared_ptr<Core> c) {
    Tween t;
    t.core_ = c;
    Tweens::get().add(std::move(c));
    return t;
}

Tween Tween::inert(const char* what) {
    Log::error(std::string("Tween::") + what + ": no target; nothing tweened");
    return Tween();
}

Tween Tween::move(Transform& t, const Vec3& to, float d) { return make(transformCore(t, Prop::Position, d, to)); }
Tween Tween::moveX(Transform& t, float to, float d) { return make(transformCore(t, Prop::PositionX, d, Vec3(to, 0, 0))); }
Tween Tween::moveY(Transform& t, float to, float d) { return make(transformCore(t, Prop::PositionY, d, Vec3(0, to, 0))); }
Tween Tween::moveZ(Transform& t, float to, float d) { return make(transformCore(t, Prop::PositionZ, d, Vec3(0, 0, to))); }
Tween Tween::localMove(Transform& t, const Vec3& to, float d) { return make(transformCore(t, Prop::LocalPosition, d, to)); }
Tween Tween::localMoveX(Transform& t, float to, float d) { return make(transformCore(t, Prop::LocalX, d, Vec3(to, 0, 0))); }
Tween Tween::localMoveY(Transform& t, float to, float d) { return make(transformCore(t, Prop::LocalY, d, Vec3(0, to, 0))); }
Tween Tween::localMoveZ(Transform& t, float to, float d) { return make(transformCore(t, Prop::LocalZ, d, Vec3(0, 0, to))); }
Tween Tween::scale(Transform& t, const Vec3& to, float d) { return make(transformCore(t, Prop::Scale, d, to)); }
Tween Tween::scale(Transform& t, float to, float d) { return scale(t, Vec3(to), d); }
Tween Tween::rotate(Transform& t, const Vec3& e, float d) { return rotate(t, math::euler(e), d); }
Tween Tween::rotate(Transform& t, const Quat& to, float d) {
    auto c = transformCore(t, Prop::Rotation, d);
    c->qto = glm::normalize(to);
    return make(c);
}
Tween Tween::localRotate(Transform& t, const Vec3& e, float d) { return localRotate(t, math::euler(e), d); }
Tween Tween::localRotate(Transform& t, const Quat& to, float d) {
    auto c = transformCore(t, Prop::LocalRotation, d);
    c->qto = glm::normalize(to);
    return make(c);
}

Tween Tween::fade(Fadable& f, float to, float d) {
    auto c = std::make_shared<Core>(Prop::Fade);
    c->duration = cleanDuration(d);
    c->fadable = &f;
    if (auto* comp = dynamic_cast<Component*>(&f)) c->components.emplace_back(comp);
    c->id = tween_detail::canonical(&f);
    c->to.x = to;
    return make(c);
}

Tween Tween::to(std::function<float()> getter, std::function<void(float)> setter, float to, float d) {
    if (!getter || !setter) {
        Log::error("Tween::to: a getter and a setter are needed; nothing tweened");
        return Tween();
    }
    auto c = std::make_shared<Core>(Prop::Float);
    c->duration = cleanDuration(d);
    c->getter = std::move(getter);
    c->setter = std::move(setter);
    c->to.x = to;
    return make(c);
}

Tween Tween::delayedCall(float delay, std::function<void()> fn) {
    auto c = std::make_shared<Core>(Prop::Callback);
    c->callback = std::move(fn);
    c->delay = std::isfinite(delay) ? std::max(0.f, delay) : 0.f;
    return make(c);
}

// ---- sequences ---------------------------------------------------------------------
Sequence::Sequence() {
    auto c = std::make_shared<Core>(Prop::Sequence);
    c->ease = Ease::Linear;
    core_ = c;
    Tweens::get().add(std::move(c));
}

bool Sequence::adopt(const Tween& t, const char* what, std::shared_ptr<Core>& out) {
    auto s = core_.lock();
    if (!s) return false;
    auto c = t.core_.lock();
    std::string where = std::string("Sequence::") + what + ": ";
    if (!c) return Log::error(where + "the tween is not alive; skipped"), false;
    if (c == s) return Log::error(where + "a sequence cannot hold itself"), false;
    if (c->parent) return Log::error(where + "the tween is already in a sequence; skipped"), false;
    if (c->started || c->elapsed > 0) return Log::error(where + "the tween is already playing; skipped"), false;
    if (s->started) return Log::error(where + "the sequence is already playing; skipped"), false;
    if (c->loops < 0) {
        Log::error(where + "endless loops inside a sequence; it plays once");
        c->loops = 1;
    }
    c->parent = s.get();
    out = c;
    return true;
}

Sequence& Sequence::append(const Tween& t) {
    std::shared_ptr<Core> c;
    if (!adopt(t, "append", c)) return *this;
    auto s = core_.lock();
    s->lastStart = s->length;
    s->children.push_back({s->length, c});
    s->length += c->span();
    s->duration = static_cast<float>(s->length);
    return *this;
}

Sequence& Sequence::join(const Tween& t) {
    std::shared_ptr<Core> c;
    if (!adopt(t, "join", c)) return *this;
    auto s = core_.lock();
    s->children.push_back({s->lastStart, c});
    s->length = std::max(s->length, s->lastStart + c->span());
    s->duration = static_cast<float>(s->length);
    return *this;
}

Sequence& Sequence::insert(float at, const Tween& t) {
    std::shared_ptr<Core> c;
    if (!adopt(t, "insert", c)) return *this;
    auto s = core_.lock();
    double start = std::isfinite(at) ? std::max(0.f, at) : 0.0;
    s->lastStart = start;
    s->children.push_back({start, c});
    s->length = std::max(s->length, start + c->span());
    s->duration = static_cast<float>(s->length);
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    auto s = core_.lock();
    if (!s) return *this;
    if (s->started) return Log::error("Sequence::appendInterval: the sequence is already playing"), *this;
    s->lastStart = s->length;
    s->length += std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
    s->duration = static_cast<float>(s->length);
    return *this;
}

Sequence& Sequence::prependInterval(float seconds) {
    auto s = core_.lock();
    if (!s) return *this;
    if (s->started) return Log::error("Sequence::prependInterval: the sequence is already playing"), *this;
    double d = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
    for (auto& ch : s->children) ch.start += d;
    s->lastStart += d;
    s->length += d;
    s->duration = static_cast<float>(s->length);
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> fn) {
    auto s = core_.lock();
    if (!s) return *this;
    return insertCallback(static_cast<float>(s->length), std::move(fn));
}

Sequence& Sequence::insertCallback(float at, std::function<void()> fn) {
    auto s = core_.lock();
    if (!s) return *this;
    if (s->started) return Log::error("Sequence::insertCallback: the sequence is already playing"), *this;
    auto c = std::make_shared<Core>(Prop::Callback);
    c->callback = std::move(fn);
    c->parent = s.get();
    double start = std::isfinite(at) ? std::max(0.f, at) : 0.0;
    s->lastStart = start;
    s->children.push_back({start, c});
    s->length = std::max(s->length, start);
    s->duration = static_cast<float>(s->length);
    return *this;
}

// ---- the service -----------------------------------------------------------------------
namespace {
[[maybe_unused]] const bool g_defaultEaseReset = [] {
    Runtime::addResetHook([] { Tweens::defaultEase = Ease::OutQuad; });
    return true;
}();
}  // namespace

Tweens::Tweens(Runtime& rt) : rt_(rt) {
    handler_ = rt.addPhaseHandler(Phase::Animation, [this] { update(rt_.deltaTime(), rt_.unscaledDeltaTime()); }, -10);
}

Tweens::~Tweens() { rt_.removePhaseHandler(handler_); }

Tweens& Tweens::get() { return Runtime::get().service<Tweens>(); }

void Tweens::add(std::shared_ptr<Core> c) { roots_.push_back(std::move(c)); }

size_t Tweens::count() const {
    size_t n = 0;
    for (const auto& c : roots_)
        if (!c->parent && !c->killed && !c->completed) ++n;
    return n;
}

void Tweens::update(float scaledDt, float unscaledDt) {
    updating_ = true;
    // Tweens made during the pass start next frame.
    size_t n = roots_.size();
    for (size_t i = 0; i < n; ++i) {
        Core* c = roots_[i].get();
        if (c->parent || c->killed || c->completed) continue;
        if (!tween_detail::alive(*c)) {
            c->killed = true;
            continue;
        }
        if (c->paused) continue;
        auto keep = roots_[i];  // callbacks may add tweens and move the list
        c->elapsed += c->unscaled ? unscaledDt : scaledDt;
        tween_detail::goTo(*c, c->elapsed);
    }
    updating_ = false;
    std::erase_if(roots_, [](const std::shared_ptr<Core>& c) { return c->parent || c->killed || c->completed; });
}

int Tweens::killId(const void* id, bool complete) {
    if (!id) return 0;
    int n = 0;
    // Completion callbacks may make or kill tweens: walk by index over what is there now.
    size_t count = roots_.size();
    for (size_t i = 0; i < count && i < roots_.size(); ++i) {
        auto c = roots_[i];
        if (c->id != id || c->parent || c->killed || c->completed) continue;
        if (complete && c->finishing) {  // already jumping to its end further up the stack
            ++n;
            continue;
        }
        if (complete && tween_detail::alive(*c)) tween_detail::finish(*c);
        c->killed = true;
        ++n;
    }
    if (!updating_)
        std::erase_if(roots_, [](const std::shared_ptr<Core>& c) { return c->parent || c->killed || c->completed; });
    return n;
}

int Tweens::killEvery(bool complete) {
    int n = 0;
    size_t count = roots_.size();
    for (size_t i = 0; i < count && i < roots_.size(); ++i) {
        auto c = roots_[i];
        if (c->parent || c->killed || c->completed) continue;
        if (complete && c->finishing) {  // already jumping to its end further up the stack
            ++n;
            continue;
        }
        if (complete && tween_detail::alive(*c)) tween_detail::finish(*c);
        c->killed = true;
        ++n;
    }
    if (!updating_)
        std::erase_if(roots_, [](const std::shared_ptr<Core>& c) { return c->parent || c->killed || c->completed; });
    return n;
}

int Tweens::countId(const void* id) const {
    int n = 0;
    for (const auto& c : roots_)
        if (c->id == id && !c->parent && !c->killed && !c->completed) ++n;
    return n;
}

}  // namespace eng
