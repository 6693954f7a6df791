/*
 * Keeps one index into a list of buttons and moves it by input read each frame. OnEnable gathers
 * the list and picks a usable start, Update turns axes into single steps for Move and keys into
 * Press or Back, and showMarker follows whenever the index settles. The instances share one
 * counter of those that claim all keys; while it is above zero, the ones without a claim skip
 * their input.
 */
#include "game/ui/focus_nav.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/platform/simulated_sdk.h"

namespace game {

void FocusNav::describe(eng::ClassInfo<FocusNav>& c) {
    c.field("buttons", &FocusNav::buttons)
        .field("index", &FocusNav::index)
        .field("wrap", &FocusNav::wrap)
        .field("collectButtons", &FocusNav::collectButtons)
        .field("vertical", &FocusNav::vertical)
        .field("horizontal", &FocusNav::horizontal)
        .field("takesAllKeys", &FocusNav::takesAllKeys)
        .field("marker", &FocusNav::marker)
        .field("confirmKeys", &FocusNav::confirmKeys)
        .field("backKeys", &FocusNav::backKeys)
        .field("onBack", &FocusNav::onBack)
        .operation("Press", &FocusNav::Press)
        .operation("Back", &FocusNav::Back);
}
REGISTER_COMPONENT(FocusNav)

namespace {
// The number of enabled instances that claim the keys. A counter rather than a flag, so that
// closing one of two such screens does not free the keys early.
int g_taking = 0;
[[maybe_unused]] const bool g_reset = (eng::Runtime::addResetHook([] { g_taking = 0; }), true);
}  // namespace

bool FocusNav::KeysTaken() { return g_taking > 0; }

void FocusNav::OnDisable() {
    // taking_ records that this instance added its share, so it gives back one at most. The test
    // of the counter matters after the reset hook has zeroed it while taking_ was still set.
    if (taking_ && g_taking > 0) --g_taking;
    taking_ = false;
}

bool FocusNav::usable(int i) const {
    if (i < 0 || i >= static_cast<int>(buttons.size())) return false;
    const eng::Button* b = buttons[i].get();
    return b && b->gameObject()->activeInHierarchy() && b->isInteractable();
}

eng::Button* FocusNav::Focused() const { return usable(index) ? buttons[index].get() : nullptr; }

bool FocusNav::Move(int step) {
    const int n = static_cast<int>(buttons.size());
    if (n == 0 || step == 0) return false;
    const int dir = step > 0 ? 1 : -1;
    int at = index;
    for (int s = 0; s < std::abs(step); ++s) {
        int probe = at;
        bool found = false;
        // At most n probes for one step, so the search ends even when no button is usable. The
        // last probe is the starting button itself, which then counts as not having moved.
        for (int t = 0; t < n && !found; ++t) {
            probe += dir;
            if (probe < 0 || probe >= n) {
                if (!wrap) break;
                // With four buttons, 4 becomes 0 and -1 becomes 3; adding n first keeps the
                // remainder from going negative.
                probe = (probe + n) % n;
            }
            found = usable(probe);
        }
        // A step that finds nothing ends the walk but keeps the steps already made: without wrap,
        // a move of 3 with two usable buttons ahead lands on the second.
        if (!found) break;
        at = probe;
    }
    if (at == index || !usable(at)) return false;
    index = at;
    showMarker();
    return true;
}

void FocusNav::Press() {
    if (eng::Button* b = Focused()) b->press();
}

void FocusNav::Back() { eng::invokeBindings(onBack, *this); }

void FocusNav::showMarker() {
    eng::SceneObject* m = marker.get();
    if (!m) return;
    eng::Button* b = Focused();
    m->setActive(b != nullptr);
    // The marker may be the button's own object or already its child; reparenting is skipped for
    // both, as an object cannot be its own parent.
    if (b && &m->transform() != &b->transform() && m->transform().parent() != &b->transform())
        m->transform().setParent(&b->transform(), false);
}

// Also called from Update when the focused button becomes unusable, so it must bear repeated
// calls: taking_ keeps the counter from growing twice.
void FocusNav::OnEnable() {
    held_ = false;
    if (takesAllKeys && !taking_) {
        taking_ = true;
        ++g_taking;
    }
    if (collectButtons) {
        buttons.clear();
        for (eng::Button* b : gameObject()->getComponentsInChildren<eng::Button>(true)) buttons.emplace_back(b);
    }
    if (!usable(index)) {
        // The first usable button from the start when the remembered one is gone.
        const int n = static_cast<int>(buttons.size());
        for (int i = 0; i < n; ++i)
            if (usable(i)) {
                index = i;
                break;
            }
    }
    showMarker();
}

void FocusNav::Update() {
    using eng::Input;
    // An advertisement over the game takes the keys (and closes by them).
    if (eng::SimulatedSdkScreen::coversGame() || (!taking_ && KeysTaken())) {
        // Marks the direction as held, so a stick still pushed when the keys come back moves
        // nothing until it has returned to the centre.
        held_ = true;
        return;
    }
    float x = Input::getAxisRaw("Horizontal"), y = Input::getAxisRaw("Vertical");
    if (x == 0) x = Input::getAxisRaw("Joypad Left-Right");
    if (y == 0) y = Input::getAxisRaw("Joypad Up-Down");
    if (!horizontal) x = 0;
    if (!vertical) y = 0;
    const float dead = 0.5f;
    // Both axes fold into one direction, and the forward test comes first: right together with up
    // moves on, not back.
    const int dir = (x > dead || y < -dead) ? 1 : (x < -dead || y > dead) ? -1 : 0;
    if (dir == 0) held_ = false;
    else if (!held_) {
        held_ = true;
        Move(dir);
    }
    if (!usable(index)) OnEnable();
    for (eng::KeyCode k : confirmKeys)
        if (k != eng::KeyCode::None && Input::getKeyDown(k)) {
            Press();
            // One action a frame: two confirm keys down together press once, and a back key in the
            // same frame is not handled.
            return;
        }
    for (eng::KeyCode k : backKeys)
        if (k != eng::KeyCode::None && Input::getKeyDown(k)) {
            Back();
            return;
        }
}

}  // namespace game
