#pragma once
// A moment of slow motion: drops the time scale, waits the duration in real
// time, then restores the normal time scale of the settings record.
#include "engine/core/component.h"

namespace game {

class CamSlowMotionDelay : public eng::Component {
    COMPONENT(CamSlowMotionDelay)
public:
    float slowMotionTimeScale = 0.2f;

    // Restarts the slow motion: the duration counts from this call.
    void StartSlowMotionDelay(float duration);
    eng::Routine SlowMotionRoutine(float duration);
    bool isSlowMotionRunning() const { return running_; }

    void OnDisable() override;

private:
    static void RestoreTimeScale();
    bool running_ = false;
};

}  // namespace game
