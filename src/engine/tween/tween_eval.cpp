/*
 * Moves a tween to a point on its own clock and writes the value it has there. goTo is the way in:
 * it takes off the delay, captures the start value on the first step past it, works out pass and
 * progress, then hands over to applyAt, driveSequence or the callback. A sequence calls goTo on
 * its children in turn. User callbacks run inside these calls and may kill the tween, hence the
 * repeated tests of killed.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/tween/tween_core.h"

namespace eng::tween_detail {

namespace {
// Bounds the missed passes one step plays out; driveSequence skips the rest.
constexpr int MaxCyclesPerStep = 1000;


bool targetsAlive(const Core& c) {
    for (const auto& o : c.objects)
        if (!o) return false;
    for (const auto& k : c.components)
        if (!k) return false;
    return true;
}

}  // namespace

// A killed child is passed over and does not end the sequence, but a lost target in another child,
// nested ones included, does.
bool alive(const Core& c) {
    if (!targetsAlive(c)) return false;
    for (const auto& ch : c.children)
        if (!ch.core->killed && !alive(*ch.core)) return false;
    return true;
}

namespace {

// Runs at the first step past the delay, so the tween starts from the value found then, not from
// the one at its creation.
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
    // Puts one component into the present vector, so tweens of X and Y can run on one transform
    // side by side.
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


// Back to the start of a pass: children in reverse order, values to their start.
void rewind(Core& c) {
    // Of two children driving the same value, the earlier must write last: for 0 to 1 followed by
    // 1 to 2, the writes are 1, then 0. started stays set, so captured start values are kept.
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
    for (int guard = 0; s.lastCycle < cycle && guard < MaxCyclesPerStep; ++guard) {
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
        // Negative before the child's start; goTo then returns without starting it.
        goTo(*ch, timeInPass - s.children[i].start);
        if (s.killed) return;
    }
}

}  // namespace

void goTo(Core& c, double t) {
    if (c.killed || c.completed) return;
    double local = t - c.delay;
    if (local < 0) return;
    if (!targetsAlive(c)) {  // gone during this step (an earlier callback destroyed it)
        c.killed = true;
        // The sequences above end too, as they cannot play on without the target.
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
        // With duration 1 and a total of 3, time 3 is the end of pass 2 (counted from 0), not the
        // start of pass 3.
        cycle = std::max(c.loops, 1) - 1;
    } else {
        // Duration 2 and local 5 give n = 2 and frac = (5 - 4) / 2 = 0.5. The cap keeps the cast
        // within the range of int.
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
            // Odd passes run backwards, so two Yoyo passes end at f = 0, the start value.
            if (c.loopType == LoopType::Yoyo && (cycle % 2) == 1) f = 1 - f;
            applyAt(c, static_cast<float>(f));
        }
    }
    if (c.killed) return;
    if (c.onUpdate) c.onUpdate();
    if (c.killed) return;
    if (done) {
        // Set before the callback, so a finish() called from there returns at once.
        c.completed = true;
        if (c.onComplete) c.onComplete();
    }
}

void finish(Core& c) {
    if (c.killed || c.completed || c.finishing) return;
    c.finishing = true;
    if (c.loops < 0) {
        // An endless tween ends with the pass it is in: local 5 at duration 2 gives floor(2.5) + 1
        // = 3 passes. Inside a sequence the clock counts as 0, which gives one pass.
        double local = std::max(0.0, (c.parent ? 0.0 : c.elapsed) - c.delay);
        c.loops = c.duration > 0 ? static_cast<int>(std::floor(local / c.duration)) + 1 : 1;
    }
    goTo(c, c.span());
    c.finishing = false;
}

}  // namespace eng::tween_detail
