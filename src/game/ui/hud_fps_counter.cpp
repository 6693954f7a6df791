/*
 * Shows a frame rate by comparing two snapshots of the frame count and the real clock. Awake
 * decides whether the counter exists at all, Follow matches the label and the measuring routine to
 * the player's option, and FPS loops until Follow stops it.
 */
#include "game/ui/hud_fps_counter.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "game/core/game_settings.h"
#include "game/options/game_options.h"

namespace game {

void FPSCounter::describe(eng::ClassInfo<FPSCounter>& c) {
    c.field("frequency", &FPSCounter::frequency).routine("FPS", &FPSCounter::FPS);
}
REGISTER_COMPONENT(FPSCounter)

int FPSCounter::Reading(double frames, double seconds) {
    // The negated test also refuses a NaN time.
    if (!(seconds > 0) || !std::isfinite(frames)) return 0;
    // 30 frames in 0.5 seconds read 60; 5 frames in 2 seconds are 2.5 and read 2.
    const double r = std::nearbyint(frames / seconds);  // the default rounding: halves to even
    // Capped before the cast, since converting a double beyond the range of int is undefined.
    if (!std::isfinite(r) || r > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

void FPSCounter::Awake() {
    text = getComponent<eng::Text>();
    auto settings = GameSettings::Load();
    const std::optional<bool> chosen = GameOptions::FpsCounter();
    // A player's choice of "off" does not remove the object, because the option may be switched on
    // again later. Only without any choice does the stored setting decide.
    if (!settings || !text || (!chosen && !settings->showFPSCounter)) {
        eng::SceneObject::destroy(gameObject());
        return;
    }
    // The player's switch in the options: the counter stays and follows it.
    if (chosen) optionsSubscription_ = GameOptions::onChange.subscribe([this] { Follow(); });
    Follow();
}

void FPSCounter::OnDestroy() {
    if (optionsSubscription_) GameOptions::onChange.unsubscribe(optionsSubscription_);
    optionsSubscription_ = 0;
}

void FPSCounter::Follow() {
    // Without a choice, this is reached only when the stored setting asked for the counter, hence
    // true.
    const bool on = GameOptions::FpsCounter().value_or(true);
    eng::Text* t = text.get();
    if (!t) return;
    // Also at the start: a counter switched off before the level must not
    // show the template's text.
    t->setEnabled(on);
    // The option event may arrive without a change of this switch; a second start would leave two
    // loops writing the label.
    if (on == running_) return;
    running_ = on;
    if (on) startRoutine(FPS(), "FPS");
    else stopRoutine("FPS");
}

eng::Routine FPSCounter::FPS() {
    for (;;) {
        const uint64_t frames = eng::Time::frameCount();
        const double since = eng::Time::realtimeSinceStartup();
        // A frequency of zero or less falls back to half a second. The wait may take longer in
        // real time when the game is slowed, which does not distort the reading, as the division
        // uses the real clock.
        co_await eng::WaitForSeconds(frequency > 0 ? frequency : 0.5f);
        framesPerSec_ = Reading(static_cast<double>(eng::Time::frameCount() - frames),
                                eng::Time::realtimeSinceStartup() - since);
        if (eng::Text* t = text.get()) t->setText("FPS:" + std::to_string(framesPerSec_));
    }
}

}  // namespace game
