#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/phase_order.h"
#include "engine/tween/tween_core.h"

namespace eng {

using tween_detail::Core;

// ---- the service -----------------------------------------------------------------------
namespace {
[[maybe_unused]] const bool g_defaultEaseReset = [] {
    Runtime::addResetHook([] { Tweens::defaultEase = Ease::OutQuad; });
    return true;
}();

// Done with: a step of a sequence, killed, or complete.
bool finished(const std::shared_ptr<Core>& c) { return c->parent || c->killed || c->completed; }
}  // namespace

Tweens::Tweens(Runtime& rt) : rt_(rt) {
    handler_ = rt.addPhaseHandler(Phase::Animation, [this] { update(rt_.deltaTime(), rt_.unscaledDeltaTime()); }, phase_order::Tweens);
}

Tweens::~Tweens() { rt_.removePhaseHandler(handler_); }

Tweens& Tweens::get() { return Runtime::get().service<Tweens>(); }

void Tweens::add(std::shared_ptr<Core> c) { roots_.push_back(std::move(c)); }

size_t Tweens::count() const {
    size_t n = 0;
    for (const auto& c : roots_)
        if (!finished(c)) ++n;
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
    std::erase_if(roots_, finished);
}

namespace {
// Kills the live root tweens `match` picks, completing them first when asked;
// the count of those killed. Completion callbacks may make or kill tweens, so
// the walk goes by index over what is there now.
template <class Match>
int killRoots(std::vector<std::shared_ptr<Core>>& roots, bool updating, bool complete, Match match) {
    int n = 0;
    size_t count = roots.size();
    for (size_t i = 0; i < count && i < roots.size(); ++i) {
        auto c = roots[i];
        if (finished(c) || !match(*c)) continue;
        if (complete && c->finishing) {  // already jumping to its end further up the stack
            ++n;
            continue;
        }
        if (complete && tween_detail::alive(*c)) tween_detail::finish(*c);
        c->killed = true;
        ++n;
    }
    if (!updating) std::erase_if(roots, finished);
    return n;
}
}  // namespace

int Tweens::killId(const void* id, bool complete) {
    if (!id) return 0;
    return killRoots(roots_, updating_, complete, [id](const Core& c) { return c.id == id; });
}

int Tweens::killEvery(bool complete) {
    return killRoots(roots_, updating_, complete, [](const Core&) { return true; });
}

int Tweens::countId(const void* id) const {
    int n = 0;
    for (const auto& c : roots_)
        if (c->id == id && !finished(c)) ++n;
    return n;
}

}  // namespace eng
