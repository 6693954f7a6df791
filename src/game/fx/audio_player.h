#pragma once
// The level's sound table and the one way sound is played: unplaced effects
// on the player's own source, positional effects on a pool of ten reusable
// sources (looped ones on sources of their own), and music.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/fx/audio_item.h"

namespace game {

class AudioPlayer : public eng::Component {
    COMPONENT(AudioPlayer)
public:
    static constexpr int PoolSize = 10;
    static constexpr float PositionalMinDistance = 4.0f;

    std::vector<AudioItem> AudioList;
    // Idle pooled sources for positional effects.
    // Idle pooled sources, oldest first (a vector: cycling allocates nothing).
    std::vector<eng::Ref<eng::AudioSource>> audioSources;
    // AudioList indexed by name (positions in AudioList); built at creation.
    std::unordered_map<std::string, size_t> AudioDictionary;
    eng::Ref<eng::AudioSource> source;
    float musicVolume = 1.0f;
    float sfxVolume = 1.0f;

    void playSFX(const std::string& name);
    void playSFXAtPosition(const std::string& name, const eng::Vec3& worldPosition);
    void playSFXAtPosition(const std::string& name, const eng::Vec3& worldPosition, eng::SceneObject* parent);
    // Returns the new "Music" object; it is made (silent) even when no item
    // matches the name, which is reported as an error.
    eng::SceneObject* playMusic(const std::string& name);
    eng::Routine WaitForSoundFinish(eng::AudioSource* audioSource);

    // The item of that name, or null.
    AudioItem* findItem(const std::string& name);

    void Awake() override;

private:
    eng::Ref<eng::AudioSource> makePooledSource();
    eng::AudioSource* takeIdleSource();
    int nextPoolIndex_ = 0;
};

}  // namespace game
