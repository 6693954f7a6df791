#include "game/ui/hud_fps_counter.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "game/core/game_settings.h"

namespace game {

void FPSCounter::describe(eng::ClassInfo<FPSCounter>& c) {
    c.field("frequency", &FPSCounter::frequency).routine("FPS", &FPSCounter::FPS);
}
REGISTER_COMPONENT(FPSCounter)

int FPSCounter::Reading(double frames, double seconds) {
    if (!(seconds > 0) || !std::isfinite(frames)) return 0;
    const double r = std::nearbyint(frames / seconds);  // the default rounding: halves to even
    if (!std::isfinite(r) || r > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

void FPSCounter::Awake() {
    text = getComponent<eng::Text>();
    auto settings = GameSettings::Load();
    if (settings && settings->showFPSCounter && text) {
        text->setEnabled(true);
        startRoutine(FPS(), "FPS");
    } else {
        eng::SceneObject::destroy(gameObject());
    }
}

eng::Routine FPSCounter::FPS() {
    for (;;) {
        const uint64_t frames = eng::Time::frameCount();
        const double since = eng::Time::realtimeSinceStartup();
        co_await eng::WaitForSeconds(frequency > 0 ? frequency : 0.5f);
        framesPerSec_ = Reading(static_cast<double>(eng::Time::frameCount() - frames),
                                eng::Time::realtimeSinceStartup() - since);
        if (eng::Text* t = text.get()) t->setText("FPS:" + std::to_string(framesPerSec_));
    }
}

}  // namespace game
