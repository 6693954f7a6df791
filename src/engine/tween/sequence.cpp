/*
 * Arranges tweens, gaps and callbacks on the timeline of one Core, whose children hold start times
 * in seconds from the sequence's beginning. A builder call locks the weak handle, refuses once
 * playing has started, places its item, then brings lastStart, length and duration into line.
 * Tweens come in through adopt(), which gives them a parent; callbacks get their core here.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/tween/tween_core.h"

namespace eng {

using tween_detail::Core;
using tween_detail::Prop;

// ---- sequences ---------------------------------------------------------------------
Sequence::Sequence() {
    auto c = std::make_shared<Core>(Prop::Sequence);
    c->ease = Ease::Linear;
    // The weak handle must be taken before the move below empties c.
    core_ = c;
    Tweens::get().add(std::move(c));
}

// Sets `out` only on success, so callers can return early with the timeline untouched.
bool Sequence::adopt(const Tween& t, const char* what, std::shared_ptr<Core>& out) {
    auto s = core_.lock();
    if (!s) return false;
    auto c = t.core_.lock();
    std::string where = std::string("Sequence::") + what + ": ";
    if (!c) return Log::error(where + "the tween is not alive; skipped"), false;
    if (c == s) return Log::error(where + "a sequence cannot hold itself"), false;
    if (c->parent) return Log::error(where + "the tween is already in a sequence; skipped"), false;
    // elapsed catches a tween still waiting out its delay, which has run for a while without being
    // started.
    if (c->started || c->elapsed > 0) return Log::error(where + "the tween is already playing; skipped"), false;
    if (s->started) return Log::error(where + "the sequence is already playing; skipped"), false;
    // An endless child has an infinite span, which would push whatever is appended after it to
    // infinity.
    if (c->loops < 0) {
        Log::error(where + "endless loops inside a sequence; it plays once");
        c->loops = 1;
    }
    // A raw back pointer, since the sequence owns the child and a shared one would form a cycle.
    c->parent = s.get();
    out = c;
    return true;
}

// With 1.7 s laid out, a 0.5 s tween starts at 1.7 and length becomes 2.2. The span counts delay
// and loops.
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
    // With lastStart 1.7 and length 2.2, joining 0.5 s changes nothing, while 0.8 s stretches
    // length to 2.5.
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
    // A join() straight after this starts together with the gap.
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
    // Shifting children and lastStart alike keeps their spacing and lets a later join() still line
    // up.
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
    // This core bypasses Tweens and adopt(), so its parent is set by hand.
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

}  // namespace eng
