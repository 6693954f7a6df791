/*
 * Turns a sound name into a shared AudioClip and finds its length, channels and rate. loadResource
 * answers from a cache tied to the current asset root, reads the manifest on the first miss, falls
 * back to probing for files under audio/, and then opens the file itself to fill in what is still
 * unknown. A name that cannot be found gives null and an error text, while a clip whose file
 * cannot be read is still returned, with length 0 if none was listed.
 */
#include "engine/audio/audio_clip.h"

#include <SDL2/SDL.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/log.h"

ENUM_NAMES(eng::AudioKind, {eng::AudioKind::Sfx, "sfx"}, {eng::AudioKind::Music, "music"})

namespace eng {
namespace {

// One entry of sounds.json, read by the same field readers as any data.
struct ManifestEntry {
    std::string file;
    float length = 0;
    AudioKind kind = AudioKind::Sfx;
    static void describe(ClassInfo<ManifestEntry>& c) {
        c.field("file", &ManifestEntry::file)
            .field("length", &ManifestEntry::length, 0, 24 * 3600)
            .field("kind", &ManifestEntry::kind);
    }
};

struct Cache {
    std::string root;
    bool manifestRead = false;
    std::map<std::string, ManifestEntry> manifest;
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
};

Cache& cache() {
    static Cache c;
    // A changed asset root drops the manifest and the clips together, since both describe the old
    // folder. Clips already handed out stay alive through their own shared_ptr.
    if (c.root != Assets::root()) {
        c = Cache{};
        c.root = Assets::root();
    }
    return c;
}

constexpr const char* Manifest = "audio/sounds.json";

void readManifest(Cache& c) {
    // Set before the early returns, so a missing or broken manifest is tried once and not again on
    // each lookup until the cache is dropped.
    c.manifestRead = true;
    if (!Assets::exists(Manifest)) return;
    nlohmann::json doc;
    std::string err;
    if (!Assets::readJson(Manifest, doc, err) || !doc.is_object()) {
        Log::error((err.empty() ? std::string(Manifest) + ": not a JSON object of sounds" : err) +
                   "; clips are looked up as files");
        return;
    }
    static const ClassInfo<ManifestEntry>* info = [] {
        auto* i = new ClassInfo<ManifestEntry>("sound");
        ManifestEntry::describe(*i);
        return i;
    }();
    // An object under "sounds" is taken as the whole map, so a flat manifest cannot list a sound
    // by that name.
    const nlohmann::json& sounds = doc.contains("sounds") && doc["sounds"].is_object() ? doc["sounds"] : doc;
    for (auto it = sounds.begin(); it != sounds.end(); ++it) {
        const auto& v = it.value();
        std::string where = std::string(Manifest) + ": \"" + it.key() + "\": ";
        if (!v.is_object() || !v.contains("file")) {
            Log::error(where + "needs a \"file\"");
            continue;
        }
        // Field by field: one bad field keeps its default and the sound stays listed.
        ManifestEntry e;
        bool fileOk = true;
        for (auto f = v.begin(); f != v.end(); ++f) {
            std::string why;
            nlohmann::json one = nlohmann::json::object({{f.key(), f.value()}});
            if (!readRecordFields(*info, &e, one, why)) {
                if (f.key() == "file") fileOk = false;
                Log::error(where + why + "; " + (f.key() == "file" ? "the sound is skipped" : "taken as the default"));
            }
        }
        if (!fileOk || e.file.empty()) {
            // A file field that failed to parse was logged in the loop above; only the empty case
            // still needs a message.
            if (fileOk) Log::error(where + "file: empty; the sound is skipped");
            continue;
        }
        c.manifest[it.key()] = e;
    }
}

bool endsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

bool readInfo(const std::string& path, AudioClip& clip, std::string& err) {
    if (endsWith(path, ".ogg")) return AudioClip::readOggInfo(path, clip, err);
    return AudioClip::readWavInfo(path, clip, err);
}

}  // namespace

std::string AudioClip::path() const { return file.empty() ? std::string() : Assets::path("audio/" + file); }

std::shared_ptr<AudioClip> AudioClip::create(const std::string& name, float length, AudioKind kind) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    // A negative or NaN length fails the test and becomes 0.
    c->length = length > 0 ? length : 0;
    c->kind = kind;
    return c;
}

void AudioClip::clearCache() { cache() = Cache{}; }

std::shared_ptr<AudioClip> AudioClip::loadResource(const std::string& name, std::string& err) {
    Cache& c = cache();
    if (auto it = c.clips.find(name); it != c.clips.end()) return it->second;
    if (!c.manifestRead) readManifest(c);

    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    if (auto it = c.manifest.find(name); it != c.manifest.end()) {
        clip->file = it->second.file;
        clip->length = it->second.length;
        clip->kind = it->second.kind;
    } else {
        // The name is about to be joined to audio/, so one that is empty, contains ".." or starts
        // with a slash is refused first. Names listed in the manifest do not pass through here.
        if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') {
            err = "no audio clip named \"" + name + "\"";
            return nullptr;
        }
        // The first match wins: for "hit" with both hit.wav and hit.ogg present, the WAV is used.
        for (const std::string& candidate : {name, name + ".wav", name + ".ogg"}) {
            if (Assets::exists("audio/" + candidate)) {
                clip->file = candidate;
                break;
            }
        }
        if (clip->file.empty()) {
            err = "no audio clip named \"" + name + "\" (not in " + Manifest + ", no file in audio/)";
            return nullptr;
        }
        // Only files found by name get their kind from the ending; manifest entries keep the kind
        // they list, or Sfx.
        if (endsWith(clip->file, ".ogg")) clip->kind = AudioKind::Music;
    }
    // A new clip still has 0 channels, so the file is opened on every uncached load. A length from
    // the manifest wins over the measured one, and an unreadable file then passes without a log
    // line.
    if (clip->length <= 0 || clip->channels == 0) {
        std::string why;
        AudioClip info;
        if (readInfo(clip->path(), info, why)) {
            if (clip->length <= 0) clip->length = info.length;
            clip->channels = info.channels;
            clip->frequency = info.frequency;
        } else if (clip->length <= 0) {
            // The clip stays usable (it ends at once) so one bad file does not stop a level.
            Log::error("audio clip \"" + name + "\": " + why + "; its length is taken as 0");
        }
    }
    // Clips of length 0 are stored too, so their error is not logged on every request. Failed
    // lookups returned earlier and are tried again next time.
    c.clips[name] = clip;
    return clip;
}

bool AudioClip::readWavInfo(const std::string& path, AudioClip& out, std::string& err) {
    // SDL's loader decodes every WAV flavour it knows (PCM, float, ADPCM, law)
    // to PCM; the length is that of the decoded samples. It needs no SDL
    // subsystem, so headless runs use it too.
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &bytes))
        return err = path + ": not a usable WAV file (" + SDL_GetError() + ")", false;
    // Only spec and the byte count are needed, so the samples are released at once and the returns
    // below cannot leak them.
    SDL_FreeWAV(buf);
    // Bytes for one sample on each channel: 16-bit stereo gives 2 * 2 = 4, so 176400 bytes at
    // 44100 Hz are 44100 frames, or 1 second.
    const uint32_t frame = static_cast<uint32_t>(spec.channels) * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    if (frame == 0 || spec.freq <= 0) return err = path + ": a WAV file without channels or sample rate", false;
    out.length = static_cast<float>(static_cast<double>(bytes / frame) / spec.freq);
    out.channels = spec.channels;
    out.frequency = spec.freq;
    return true;
}

bool AudioClip::readOggInfo(const std::string& path, AudioClip& out, std::string& err) {
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &code, nullptr);
    if (!v) return err = path + ": not an Ogg Vorbis file (stb_vorbis error " + std::to_string(code) + ")", false;
    stb_vorbis_info info = stb_vorbis_get_info(v);
    // Counted per channel, so the division below needs no channel count: 96000 samples at 48000 Hz
    // last 2 seconds.
    unsigned int samples = stb_vorbis_stream_length_in_samples(v);
    stb_vorbis_close(v);
    if (info.sample_rate == 0 || info.channels <= 0) return err = path + ": no sample rate or channels", false;
    if (samples == 0 || samples == ~0u) return err = path + ": the length of the stream cannot be found", false;
    out.length = static_cast<float>(static_cast<double>(samples) / info.sample_rate);
    out.channels = info.channels;
    out.frequency = static_cast<int>(info.sample_rate);
    return true;
}

}  // namespace eng
