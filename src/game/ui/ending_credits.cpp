/*
 * Derives the visible card and its opacity from elapsed alone, then writes an alpha to every card.
 */
#include "game/ui/ending_credits.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace game {

void EndingCredits::describe(eng::ClassInfo<EndingCredits>& c) {
    c.field("cards", &EndingCredits::cards)
        .field("cardTime", &EndingCredits::cardTime)
        .field("fadeTime", &EndingCredits::fadeTime)
        .field("elapsed", &EndingCredits::elapsed);
}
REGISTER_COMPONENT(EndingCredits)

int EndingCredits::CurrentCard() const {
    if (cards.empty()) return -1;
    if (cardTime <= 0) return 0;
    const float cycle = cardTime * static_cast<float>(cards.size());
    // With three cards of 3.2 s the cycle is 9.6 s, so elapsed 10 wraps to 0.4 and shows card 0.
    const float at = std::fmod(std::max(elapsed, 0.f), cycle);
    // The cap guards against rounding up to one past the last card.
    return std::min(static_cast<int>(at / cardTime), static_cast<int>(cards.size()) - 1);
}

float EndingCredits::CardAlpha() const {
    if (cards.empty()) return 0;
    if (cardTime <= 0 || fadeTime <= 0) return 1;
    const float in = std::fmod(std::max(elapsed, 0.f), cardTime);
    // Half the card's time at most, so the two fades never overlap and the middle still reaches 1.
    const float fade = std::min(fadeTime, cardTime * 0.5f);
    return std::clamp(std::min(in, cardTime - in) / fade, 0.f, 1.f);
}

void EndingCredits::OnEnable() { apply(); }

void EndingCredits::Update() {
    elapsed += eng::Time::unscaledDeltaTime();
    apply();
}

void EndingCredits::apply() {
    const int shown = CurrentCard();
    const float a = CardAlpha();
    for (size_t i = 0; i < cards.size(); ++i)
        if (eng::CanvasGroup* g = cards[i].get()) g->setAlpha(static_cast<int>(i) == shown ? a : 0.f);
}

}  // namespace game
