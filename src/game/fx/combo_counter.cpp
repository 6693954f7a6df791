/*
 * Counts hits and drives the text's alpha. CountHit reaches the enabled counter through a
 * file-wide pointer; AddHit raises the count and resets the clock, and Update runs that clock
 * through pause and fade until the count is zero again.
 */
#include "game/fx/combo_counter.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/ui/text.h"

namespace game {

namespace {
ComboCounter* g_active = nullptr;
}

void ComboCounter::describe(eng::ClassInfo<ComboCounter>& c) {
    c.field("showFrom", &ComboCounter::showFrom)
        .field("pause", &ComboCounter::pause)
        .field("fade", &ComboCounter::fade)
        .field("label", &ComboCounter::label)
        .field("text", &ComboCounter::text);
}
REGISTER_COMPONENT(ComboCounter)

ComboCounter* ComboCounter::active() { return g_active; }

void ComboCounter::CountHit() {
    if (g_active) g_active->AddHit();
}

void ComboCounter::Awake() {
    if (!text) text = getComponent<eng::Text>();
    show(0);
}

void ComboCounter::OnEnable() { g_active = this; }

void ComboCounter::OnDisable() {
    // Another counter may have been enabled since; its registration must survive this one's
    // disabling.
    if (g_active == this) g_active = nullptr;
    count_ = 0;
    show(0);
}

void ComboCounter::AddHit() {
    // A hit during the fade hides the old number at once, as the new run may still be below
    // showFrom.
    if (count_ > 0 && sinceHit_ >= pause) {  // the last run is over
        count_ = 0;
        show(0);
    }
    ++count_;
    sinceHit_ = 0;
    if (count_ >= showFrom) {
        if (eng::Text* t = text.get()) t->setText(std::to_string(count_) + " " + label);
        show(1);
    }
}

void ComboCounter::Update() {
    if (count_ == 0) return;
    sinceHit_ += eng::Time::deltaTime();
    if (sinceHit_ < pause) return;
    const float into = sinceHit_ - pause;
    // The alpha test keeps a run too short to be shown from appearing in the fade. With pause 1.2
    // and fade 0.35, sinceHit_ = 1.375 gives an alpha of 0.5.
    if (alpha_ > 0) show(fade > 0 ? std::max(0.f, 1 - into / fade) : 0.f);
    if (into >= fade) {
        count_ = 0;
        show(0);
    }
}

void ComboCounter::show(float alpha) {
    alpha_ = alpha;
    eng::Text* t = text.get();
    if (!t) return;
    eng::Color c = t->color();
    c.a = alpha;
    t->setColor(c);
}

}  // namespace game
