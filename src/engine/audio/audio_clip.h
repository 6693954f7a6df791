#pragma once
// A sound by name: its file under assets/audio and its length.
//
// Clips load by name (a field of type std::shared_ptr<AudioClip> reads a
// name) from the manifest assets/audio/sounds.json:
//   {"PunchHit": {"file": "PunchHit.wav", "length": 0.21, "kind": "sfx"}, ...}
// (or the same map under a "sounds" key). A name the manifest lacks is
// looked for as a file (audio/<name>, <name>.wav, <name>.ogg); a missing
// length is read from the file (WAV through SDL's loader, Ogg Vorbis through
// stb_vorbis).
#include <memory>
#include <string>

namespace eng {

enum class AudioKind { Sfx, Music };

class AudioClip {
public:
    std::string name;
    std::string file;       // below assets/audio; empty for clips made in code
    float length = 0;       // seconds
    AudioKind kind = AudioKind::Sfx;
    int channels = 0;       // 0 when unknown
    int frequency = 0;      // samples per second, 0 when unknown

    // The file on disk ("" when the clip has none).
    std::string path() const;

    static std::shared_ptr<AudioClip> loadResource(const std::string& name, std::string& err);
    // A clip that exists only in memory (tests, generated sounds).
    static std::shared_ptr<AudioClip> create(const std::string& name, float length, AudioKind kind = AudioKind::Sfx);

    // Length, channels and rate of a file: false with err when it is not a
    // readable file of that kind.
    static bool readWavInfo(const std::string& path, AudioClip& out, std::string& err);
    static bool readOggInfo(const std::string& path, AudioClip& out, std::string& err);
    // Forgets loaded clips and the manifest (the data folder changed).
    static void clearCache();
};

}  // namespace eng
