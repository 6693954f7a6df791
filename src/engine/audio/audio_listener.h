#pragma once
// Where sound is heard from (usually on the main camera). The first enabled
// listener counts. Its static volume and pause apply to every voice.
#include "engine/core/component.h"

namespace eng {

class AudioListener : public Component {
    COMPONENT(AudioListener)
public:
    static float volume();
    static void setVolume(float v);   // master volume, 0..1
    static bool pause();
    static void setPause(bool paused);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
