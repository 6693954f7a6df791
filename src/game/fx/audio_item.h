#pragma once
// One named sound of the audio player's table.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/class_info.h"

namespace game {

struct AudioItem {
    std::string name;                 // unique within a player
    float volume = 1.0f;              // multiplied with the effect or music volume
    float MinTimeBetweenCall = 0;     // shortest game time between two positional plays
    bool loop = false;                // positional plays loop on a source of their own
    std::vector<std::shared_ptr<eng::AudioClip>> clip;  // variants; music uses the first
    float lastTimePlayed = 0;         // game time of the last positional play

    static void describe(eng::ClassInfo<AudioItem>& c);

private:
    friend class AudioPlayer;
    bool playedOnce_ = false;  // the interval counts only after a first play
};

}  // namespace game
