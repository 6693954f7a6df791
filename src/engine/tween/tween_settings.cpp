/*
 * Gives callers a chainable handle for changing, querying and killing a tween they do not own. The
 * handle locks its core for each call: edit changes it and peek reads it, and once the core is
 * gone edits do nothing and queries return their fallback. Settings are mostly stored as they come
 * and take effect when goTo or Tweens::update next reads them.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/tween/tween_core.h"

namespace eng {

using tween_detail::Core;
using tween_detail::Prop;

// ---- settings ----------------------------------------------------------------------
template <class Self>
template <class F>
Self& TweenSettings<Self>::edit(F&& change) {
    if (auto c = core_.lock()) change(*c);
    return self();
}

template <class Self>
template <class T, class F>
T TweenSettings<Self>::peek(T fallback, F&& read) const {
    auto c = core_.lock();
    return c ? read(*c) : fallback;
}

template <class Self>
Self& TweenSettings<Self>::ease(Ease e) {
    return edit([&](Core& c) {
        if (c.prop == Prop::Sequence)
            Log::error("a sequence runs linearly; its ease is ignored (ease its tweens instead)");
        c.ease = e;
        // applyAt prefers a custom curve, so one left here would hide the named ease.
        c.customEase = nullptr;
    });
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
    return edit([&](Core& c) { c.customEase = std::move(curve); });
}

template <class Self>
Self& TweenSettings<Self>::delay(float seconds) {
    // An infinite or NaN delay would spoil the time sums in goTo, so it becomes 0, as does a
    // negative one such as -2.
    return edit([&](Core& c) { c.delay = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f; });
}

template <class Self>
Self& TweenSettings<Self>::loops(int count, LoopType type) {
    return edit([&](Core& c) {
        if (c.parent && count < 0) {
            Log::error("tween: endless loops inside a sequence; it plays once");
            count = 1;
        }
        if (c.prop == Prop::Sequence && type == LoopType::Yoyo) {
            Log::error("a sequence loops with Restart only");
            type = LoopType::Restart;
        }
        // Below 0 means endless and is kept for a tween outside a sequence; 0 becomes a single
        // pass.
        c.loops = count == 0 ? 1 : count;
        c.loopType = type;
    });
}

template <class Self>
Self& TweenSettings<Self>::unscaled(bool on) {
    return edit([&](Core& c) { c.unscaled = on; });
}

template <class Self>
Self& TweenSettings<Self>::onComplete(std::function<void()> fn) {
    return edit([&](Core& c) { c.onComplete = std::move(fn); });
}

template <class Self>
Self& TweenSettings<Self>::onUpdate(std::function<void()> fn) {
    return edit([&](Core& c) { c.onUpdate = std::move(fn); });
}

template <class Self>
Self& TweenSettings<Self>::link(SceneObject* obj) {
    return edit([&](Core& c) {
        // A null entry would read as a destroyed target in targetsAlive and kill the tween at its
        // next step, so it is never stored.
        if (obj)
            c.objects.emplace_back(obj);
        else
            Log::error("tween: link to a missing object ignored");
    });
}

template <class Self>
Self& TweenSettings<Self>::link(Component* comp) {
    return edit([&](Core& c) {
        if (comp)
            c.components.emplace_back(comp);
        else
            Log::error("tween: link to a missing component ignored");
    });
}

template <class Self>
Self& TweenSettings<Self>::pause() {
    // Tweens::update reads this for root tweens and leaves their clock standing. A sequence drives
    // its children without looking at it, so there the pause of the root decides.
    return edit([&](Core& c) { c.paused = true; });
}

template <class Self>
Self& TweenSettings<Self>::play() {
    return edit([&](Core& c) { c.paused = false; });
}

template <class Self>
void TweenSettings<Self>::setId(const void* id) {
    edit([&](Core& c) { c.id = id; });
}

template <class Self>
void TweenSettings<Self>::kill(bool complete) {
    auto c = core_.lock();
    if (!c || c->killed) return;
    // Leaving killed unset lets the outer finish() run on to onComplete.
    if (complete && c->finishing) return;  // called from its own callbacks while it jumps to its end
    // With a target gone there is nothing to jump to, so the tween is killed without completing.
    if (complete && tween_detail::alive(*c)) tween_detail::finish(*c);
    c->killed = true;
}

template <class Self>
bool TweenSettings<Self>::active() const {
    return peek(false, [](const Core& c) { return !c.killed && !c.completed; });
}

template <class Self>
bool TweenSettings<Self>::isPlaying() const {
    // started is set once the delay has passed, so a tween still waiting is active but not
    // playing.
    return peek(false, [](const Core& c) { return !c.killed && !c.completed && c.started && !c.paused; });
}

template <class Self>
float TweenSettings<Self>::elapsed() const {
    return peek(0.f, [](const Core& c) { return static_cast<float>(c.elapsed); });
}

template <class Self>
float TweenSettings<Self>::duration() const {
    return peek(0.f, [](const Core& c) { return c.duration; });
}

// The template bodies are in a source file, so both handle types must be instantiated here for
// other files to link.
template class TweenSettings<Tween>;
template class TweenSettings<Sequence>;

}  // namespace eng
