/*
 * Loads another scene after a delay, fading out meanwhile when a fader is set. Load checks the
 * scene, sets leaving_ so that further presses do nothing, and starts the LoadLater routine.
 */
#include "game/ui/scene_link.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "game/ui/scene_names.h"

namespace game {

void SceneLink::describe(eng::ClassInfo<SceneLink>& c) {
    c.field("scene", &SceneLink::scene)
        .field("fader", &SceneLink::fader)
        .field("delay", &SceneLink::delay)
        .operation("Load", &SceneLink::Load);
}
REGISTER_COMPONENT(SceneLink)

void SceneLink::Load() {
    if (leaving_) return;
    if (!IsBuildScene(scene)) {
        eng::Log::info("SceneLink on \"" + gameObject()->name() + "\": no scene \"" + scene + "\" in the build");
        return;
    }
    leaving_ = true;
    if (UIFader* f = fader.get()) {
        // The fader's object may be inactive, so it is switched on before the fade starts.
        f->gameObject()->setActive(true);
        f->Fade(FADE::FadeOut, delay * 0.85f, 0);
    }
    startRoutine(LoadLater());
}

eng::Routine SceneLink::LoadLater() {
    // Unscaled: the screens that link onwards may stand over a paused game.
    float t = 0;
    // A delay of zero or less skips the wait.
    while (t < delay) {
        t += eng::Time::unscaledDeltaTime();
        co_await eng::nextFrame;
    }
    if (eng::Runtime* rt = eng::Runtime::current()) rt->loadScene(scene);
}

}  // namespace game
