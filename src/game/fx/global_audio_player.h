#pragma once
// The front door to sound for all game code: forwards by name to the
// current level's audio player and does nothing when there is none.
#include <string>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace game {

class AudioPlayer;

class GlobalAudioPlayer {
public:
    GlobalAudioPlayer() = delete;

    // Set by the audio player at its creation; reads null once it is gone.
    static eng::Ref<AudioPlayer> audioPlayer;

    // Each ignores the empty name.
    static void PlaySFX(const std::string& sfxName);
    static void PlaySFXAtPosition(const std::string& sfxName, const eng::Vec3& position);
    static void PlaySFXAtPosition(const std::string& sfxName, const eng::Vec3& position, eng::SceneObject* parent);
    static void PlayMusic(const std::string& musicName);
};

}  // namespace game
