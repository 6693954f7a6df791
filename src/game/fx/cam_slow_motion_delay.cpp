/*
 * Lowers the global time scale from a routine and puts it back when the routine ends or the
 * component is disabled; running_ marks that a restore is still due.
 */
#include "game/fx/cam_slow_motion_delay.h"

#include "engine/core/time.h"
#include "game/core/game_settings.h"

namespace game {

void CamSlowMotionDelay::describe(eng::ClassInfo<CamSlowMotionDelay>& c) {
    c.field("slowMotionTimeScale", &CamSlowMotionDelay::slowMotionTimeScale)
        .operation("StartSlowMotionDelay", &CamSlowMotionDelay::StartSlowMotionDelay)
        .routine("SlowMotionRoutine", &CamSlowMotionDelay::SlowMotionRoutine);
}
REGISTER_COMPONENT(CamSlowMotionDelay)

void CamSlowMotionDelay::StartSlowMotionDelay(float duration) {
    // An older routine left running would restore the normal scale in the middle of the new slow
    // motion.
    stopRoutine("SlowMotionRoutine");
    startRoutine(SlowMotionRoutine(duration), "SlowMotionRoutine");
}

eng::Routine CamSlowMotionDelay::SlowMotionRoutine(float duration) {
    running_ = true;
    eng::Time::setTimeScale(slowMotionTimeScale);
    // Measured in real time because scaled time runs slow here: at 0.2, one second of it lasts
    // five.
    const float start = eng::Time::realtimeSinceStartup();
    while (eng::Time::realtimeSinceStartup() - start < duration) co_await eng::nextFrame;
    running_ = false;
    RestoreTimeScale();
}

void CamSlowMotionDelay::RestoreTimeScale() {
    auto settings = GameSettings::Load();
    eng::Time::setTimeScale(settings ? settings->timeScale : 1.0f);
}

// A slow motion cut short by disabling or destroying the camera would leave
// the game slowed down for good; it ends here instead.
void CamSlowMotionDelay::OnDisable() {
    // Without this test a plain disable would overwrite a time scale set elsewhere.
    if (!running_) return;
    running_ = false;
    RestoreTimeScale();
}

}  // namespace game
