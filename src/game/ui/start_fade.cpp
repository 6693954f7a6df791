/*
 * Start switches the fader's object on before asking it to fade, so an inactive one still appears;
 * without a fader nothing happens.
 */
#include "game/ui/start_fade.h"

namespace game {

void StartFade::describe(eng::ClassInfo<StartFade>& c) {
    c.field("fader", &StartFade::fader).field("duration", &StartFade::duration).field("delay", &StartFade::delay);
}
REGISTER_COMPONENT(StartFade)

void StartFade::Start() {
    if (UIFader* f = fader.get()) {
        f->gameObject()->setActive(true);
        f->Fade(FADE::FadeIn, duration, delay);
    }
}

}  // namespace game
