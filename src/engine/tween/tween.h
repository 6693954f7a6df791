#pragma once
// Tweens: values of transforms, fades and plain floats driven over time with
// an ease, updated by the Tweens service in Phase::Animation (before the
// animators), on game time or, with unscaled(), on real time.
//
//   Tween::localMoveY(tr, 2.f, 0.5f).ease(Ease::OutBack).unscaled().onComplete([] { ... });
//
//   Sequence s;                              // a new, empty sequence, playing
//   s.append(Tween::scale(tr, 1.f, 0.2f).ease(Ease::OutBack))
//    .appendInterval(1.5f)
//    .append(Tween::moveY(tr, 30.f, 0.5f))
//    .join(Tween::scale(tr, 0.f, 0.5f))      // alongside the last appended one
//    .appendCallback([] { ... })
//    .onComplete([] { ... });
//
// A tween plays as soon as it is made: made during a frame's updates it takes
// its first step in the same frame. It reads its start value when it starts
// (after its delay), so tweens queued in a sequence start from where the
// previous ones left off. Without ease() it uses Tweens::defaultEase
// (OutQuad). A tween dies, without its completion callback, when its
// target's scene object (or a linked one) is destroyed; a sequence dies with
// any of its tweens' targets. Kill by target reaches tweens and sequences
// playing on their own, not those inside a sequence.
//
// Handles are weak: a finished or killed tween's handle is inert, and every
// call on it does nothing.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/fadable.h"
#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/tween/ease.h"

namespace eng {

class Transform;
class Component;
class SceneObject;

enum class LoopType { Restart, Yoyo };

namespace tween_detail {
struct Core;

// One identity per object whatever base pointer it is named by.
template <class T>
const void* canonical(const T* p) {
    if (!p) return nullptr;
    if constexpr (std::is_polymorphic_v<T>)
        return dynamic_cast<const void*>(p);
    else
        return p;
}
}  // namespace tween_detail

// The settings every tween and sequence takes.
template <class Self>
class TweenSettings {
public:
    Self& ease(Ease e);
    Self& ease(const std::string& name);  // unknown: an error line, the ease stays
    Self& ease(std::function<float(float)> curve);
    Self& delay(float seconds);
    // count < 0: for ever. Sequences loop with Restart only.
    Self& loops(int count, LoopType type = LoopType::Restart);
    Self& unscaled(bool on = true);
    Self& onComplete(std::function<void()> fn);
    Self& onUpdate(std::function<void()> fn);
    // The identity kill() finds it by; a transform tween's is its transform.
    template <class T>
    Self& id(const T* target) {
        setId(tween_detail::canonical(target));
        return self();
    }
    // Dies with this object (or component) too.
    Self& link(SceneObject* obj);
    Self& link(Component* c);
    Self& pause();
    Self& play();

    // Stops it; with complete, first jumps to the end (end values, callbacks).
    void kill(bool complete = false);
    void complete() { kill(true); }
    bool active() const;     // neither finished nor killed
    bool isPlaying() const;  // active, started (past its delay) and not paused
    float elapsed() const;   // seconds since it was made, its delay included
    float duration() const;  // one loop, without the delay

protected:
    std::weak_ptr<tween_detail::Core> core_;
    void setId(const void* id);
    Self& self() { return static_cast<Self&>(*this); }
    // Applies a change to the core when the handle is live; returns the handle.
    template <class F>
    Self& edit(F&& change);
    // What read(core) gives when the handle is live, else the fallback.
    template <class T, class F>
    T peek(T fallback, F&& read) const;
};

class Sequence;

class Tween : public TweenSettings<Tween> {
public:
    Tween() = default;  // an inert handle

    // World position, whole or one axis (the other axes are left as they are).
    static Tween move(Transform& t, const Vec3& to, float duration);
    static Tween moveX(Transform& t, float to, float duration);
    static Tween moveY(Transform& t, float to, float duration);
    static Tween moveZ(Transform& t, float to, float duration);
    // Local position.
    static Tween localMove(Transform& t, const Vec3& to, float duration);
    static Tween localMoveX(Transform& t, float to, float duration);
    static Tween localMoveY(Transform& t, float to, float duration);
    static Tween localMoveZ(Transform& t, float to, float duration);
    // Local scale.
    static Tween scale(Transform& t, const Vec3& to, float duration);
    static Tween scale(Transform& t, float to, float duration);
    // World / local rotation, along the shortest arc (euler degrees or a quaternion).
    static Tween rotate(Transform& t, const Vec3& eulerDegrees, float duration);
    static Tween rotate(Transform& t, const Quat& to, float duration);
    static Tween localRotate(Transform& t, const Vec3& eulerDegrees, float duration);
    static Tween localRotate(Transform& t, const Quat& to, float duration);
    // Opacity of an image, text, canvas group... Its identity is the object itself.
    static Tween fade(Fadable& f, float to, float duration);
    // Any float through a getter and a setter; no target unless linked.
    static Tween to(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    // A call after a delay.
    static Tween delayedCall(float delay, std::function<void()> fn);

    // Pointer forms: a null target logs an error and gives an inert handle.
    static Tween move(Transform* t, const Vec3& to, float d) { return t ? move(*t, to, d) : inert("move"); }
    static Tween moveY(Transform* t, float to, float d) { return t ? moveY(*t, to, d) : inert("moveY"); }
    static Tween localMove(Transform* t, const Vec3& to, float d) { return t ? localMove(*t, to, d) : inert("localMove"); }
    static Tween localMoveX(Transform* t, float to, float d) { return t ? localMoveX(*t, to, d) : inert("localMoveX"); }
    static Tween localMoveY(Transform* t, float to, float d) { return t ? localMoveY(*t, to, d) : inert("localMoveY"); }
    static Tween scale(Transform* t, float to, float d) { return t ? scale(*t, to, d) : inert("scale"); }
    static Tween scale(Transform* t, const Vec3& to, float d) { return t ? scale(*t, to, d) : inert("scale"); }
    static Tween rotate(Transform* t, const Vec3& e, float d) { return t ? rotate(*t, e, d) : inert("rotate"); }
    static Tween fade(Fadable* f, float to, float d) { return f ? fade(*f, to, d) : inert("fade"); }

private:
    friend class Sequence;
    friend class Tweens;
    static Tween inert(const char* what);
    static Tween make(std::shared_ptr<tween_detail::Core> c);
};

class Sequence : public TweenSettings<Sequence> {
public:
    Sequence();  // a new empty sequence, playing

    // After everything so far.
    Sequence& append(const Tween& t);
    // At the start of the last appended (or inserted) tween.
    Sequence& join(const Tween& t);
    // At a time from the start of the sequence.
    Sequence& insert(float atTime, const Tween& t);
    Sequence& appendInterval(float seconds);
    Sequence& interval(float seconds) { return appendInterval(seconds); }
    Sequence& prependInterval(float seconds);
    Sequence& appendCallback(std::function<void()> fn);
    Sequence& insertCallback(float atTime, std::function<void()> fn);

private:
    bool adopt(const Tween& t, const char* what, std::shared_ptr<tween_detail::Core>& out);
    double lastStart_ = 0;
};

// The per-runtime tween list.
class Tweens : public Service {
public:
    explicit Tweens(Runtime& rt);
    ~Tweens() override;

    static Tweens& get();  // of the running runtime
    static inline Ease defaultEase = Ease::OutQuad;

    // Kills the free-playing tweens and sequences of a target (its transform,
    // the component or object a fade or link names, or an id); returns how many.
    template <class T>
    static int kill(const T* target, bool complete = false) {
        return get().killId(tween_detail::canonical(target), complete);
    }
    static int killAll(bool complete = false) { return get().killEvery(complete); }
    template <class T>
    static bool isTweening(const T* target) {
        return get().countId(tween_detail::canonical(target)) > 0;
    }
    // Free-playing tweens and sequences alive.
    size_t count() const;

    // One update (the Animation phase calls it with the frame's times).
    void update(float scaledDt, float unscaledDt);

    void add(std::shared_ptr<tween_detail::Core> c);
    int killId(const void* id, bool complete);
    int killEvery(bool complete);
    int countId(const void* id) const;

private:
    Runtime& rt_;
    int handler_ = 0;
    std::vector<std::shared_ptr<tween_detail::Core>> roots_;
    bool updating_ = false;
};

}  // namespace eng
