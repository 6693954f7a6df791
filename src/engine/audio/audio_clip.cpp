#include "engine/audio/audio_clip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"

namespace eng {
namespace {

struct ManifestEntry {
    std::string file;
    float length = 0;
    AudioKind kind = AudioKind::Sfx;
};

struct Cache {
    std::string root;
    bool manifestRead = false;
    std::map<std::string, ManifestEntry> manifest;
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
};

Cache& cache() {
    static Cache c;
    if (c.root != Assets::root()) {
        c = Cache{};
        c.root = Assets::root();
    }
    return c;
}

constexpr const char* kManifest = "audio/sounds.json";

void readManifest(Cache& c) {
    c.manifestRead = true;
    if (!Assets::exists(kManifest)) return;
    std::string text, err;
    if (!Assets::readText(kManifest, text, err)) {
        Log::error(std::string(kManifest) + ": " + err);
        return;
    }
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::error(std::string(kManifest) + ": not a JSON object of sounds; clips are looked up as files");
        return;
    }
    const nlohmann::json& sounds = doc.contains("sounds") && doc["sounds"].is_object() ? doc["sounds"] : doc;
    for (auto it = sounds.begin(); it != sounds.end(); ++it) {
        const auto& v = it.value();
        std::string where = std::string(kManifest) + ": \"" + it.key() + "\": ";
        if (!v.is_object() || !v.contains("file") || !v["file"].is_string()) {
            Log::error(where + "needs a \"file\"");
            continue;
        }
        ManifestEntry e;
        e.file = v["file"].get<std::string>();
        if (v.contains("length")) {
            if (v["length"].is_number() && v["length"].get<double>() >= 0)
                e.length = v["length"].get<float>();
            else
                Log::error(where + "\"length\" must be a number of seconds; read from the file instead");
        }
        if (v.contains("kind")) {
            std::string k = v["kind"].is_string() ? v["kind"].get<std::string>() : "";
            if (k == "music")
                e.kind = AudioKind::Music;
            else if (k != "sfx")
                Log::error(where + "\"kind\" must be \"sfx\" or \"music\"; taken as \"sfx\"");
        }
        c.manifest[it.key()] = e;
    }
}

uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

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
        if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') {
            err = "no audio clip named \"" + name + "\"";
            return nullptr;
        }
        for (const std::string& candidate : {name, name + ".wav", name + ".ogg"}) {
            if (Assets::exists("audio/" + candidate)) {
                clip->file = candidate;
                break;
            }
        }
        if (clip->file.empty()) {
            err = "no audio clip named \"" + name + "\" (not in " + kManifest + ", no file in audio/)";
            return nullptr;
        }
        if (endsWith(clip->file, ".ogg")) clip->kind = AudioKind::Music;
    }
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
    c.clips[name] = clip;
    return clip;
}

bool AudioClip::readWavInfo(const std::string& path, AudioClip& out, std::string& err) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return err = path + ": cannot open", false;
    unsigned char riff[12];
    if (!f.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return err = path + ": not a WAV file", false;
    uint32_t byteRate = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char head[8];
        if (!f.read(reinterpret_cast<char*>(head), 8)) break;
        uint32_t size = le32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (size < 16) return err = path + ": broken format chunk", false;
            unsigned char fmt[16];
            if (!f.read(reinterpret_cast<char*>(fmt), 16)) return err = path + ": truncated", false;
            channels = le16(fmt + 2);
            rate = le32(fmt + 4);
            byteRate = le32(fmt + 8);
            haveFormat = true;
            f.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFormat || byteRate == 0) return err = path + ": data before a usable format chunk", false;
            out.length = static_cast<float>(static_cast<double>(size) / byteRate);
            out.channels = channels;
            out.frequency = static_cast<int>(rate);
            return true;
        } else {
            f.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
    }
    return err = path + ": no sound data in the WAV file", false;
}

bool AudioClip::readOggInfo(const std::string& path, AudioClip& out, std::string& err) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return err = path + ": cannot open", false;
    std::streamoff size = f.tellg();
    if (size < 58) return err = path + ": not an Ogg Vorbis file", false;
    // The first page holds the identification header: "\x01vorbis", version,
    // channels, sample rate.
    std::vector<unsigned char> head(static_cast<size_t>(std::min<std::streamoff>(size, 4096)));
    f.seekg(0);
    f.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    if (std::memcmp(head.data(), "OggS", 4) != 0) return err = path + ": not an Ogg file", false;
    size_t segments = head[26];
    size_t packet = 27 + segments;
    if (packet + 16 > head.size() || head[packet] != 1 || std::memcmp(&head[packet + 1], "vorbis", 6) != 0)
        return err = path + ": not an Ogg Vorbis file", false;
    int channels = head[packet + 11];
    uint32_t rate = le32(&head[packet + 12]);
    if (rate == 0) return err = path + ": sample rate 0", false;
    // The last page's granule position is the number of samples.
    std::streamoff tail = std::min<std::streamoff>(size, 65536);
    std::vector<unsigned char> end(static_cast<size_t>(tail));
    f.seekg(size - tail);
    f.read(reinterpret_cast<char*>(end.data()), tail);
    for (size_t i = end.size() >= 14 ? end.size() - 13 : 0; i-- > 0;) {
        if (std::memcmp(&end[i], "OggS", 4) != 0) continue;
        uint64_t granule = 0;
        for (int b = 7; b >= 0; --b) granule = granule << 8 | end[i + 6 + static_cast<size_t>(b)];
        if (granule == ~0ull) continue;
        out.length = static_cast<float>(static_cast<double>(granule) / rate);
        out.channels = channels;
        out.frequency = static_cast<int>(rate);
        return true;
    }
    return err = path + ": no Ogg page with a position found", false;
}

}  // namespace eng
