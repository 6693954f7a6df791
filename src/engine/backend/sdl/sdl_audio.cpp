#include "engine/backend/sdl/sdl_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace eng::sdl {

SdlAudioDevice::SdlAudioDevice() = default;
SdlAudioDevice::~SdlAudioDevice() { close(); }

bool SdlAudioDevice::open(std::string& err, int channels) {
    if (open_) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return err = std::string("SDL audio: ") + SDL_GetError(), false;
        ownsAudioSubsystem_ = true;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        err = std::string("SDL_mixer: ") + Mix_GetError();
        Mix_Quit();
        if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO), ownsAudioSubsystem_ = false;
        return false;
    }
    int n = Mix_AllocateChannels(std::max(1, channels));
    channelVoice_.assign(static_cast<size_t>(n), 0);
    open_ = true;
    return true;
}

void SdlAudioDevice::close() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [id, v] : voices_)
        if (v.offsetChunk) SDL_free(v.offsetChunk);
    voices_.clear();
    if (music_) Mix_FreeMusic(music_), music_ = nullptr;
    for (auto& [f, c] : chunks_) Mix_FreeChunk(c);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsAudioSubsystem_ = false;
    open_ = false;
}

Mix_Chunk* SdlAudioDevice::chunkFor(const AudioClip& clip) {
    std::string path = clip.path();
    if (path.empty()) return nullptr;  // clips made in code have no samples
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    if (failed_.count(path)) return nullptr;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
        Log::error("audio: cannot load \"" + clip.name + "\" (" + path + "): " + Mix_GetError());
        failed_[path] = true;
        return nullptr;
    }
    chunks_[path] = c;
    return c;
}

void SdlAudioDevice::applyMix(int channel, const VoiceMix& mix) {
    float l = std::clamp(mix.leftGain(), 0.f, 1.f), r = std::clamp(mix.rightGain(), 0.f, 1.f);
    if (channel < 0) {
        Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(mix.gain, 0.f, 1.f) * MIX_MAX_VOLUME)));
        return;
    }
    Mix_Volume(channel, MIX_MAX_VOLUME);
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(l * 255)), static_cast<Uint8>(std::lround(r * 255)));
}

void SdlAudioDevice::release(uint32_t id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    // A view into a chunk is freed only once its channel no longer plays it.
    if (it->second.offsetChunk) {
        int ch = it->second.channel;
        if (ch >= 0 && Mix_Playing(ch) && Mix_GetChunk(ch) == it->second.offsetChunk) Mix_HaltChannel(ch);
        SDL_free(it->second.offsetChunk);
    }
    if (it->second.channel >= 0 && static_cast<size_t>(it->second.channel) < channelVoice_.size() &&
        channelVoice_[static_cast<size_t>(it->second.channel)] == id)
        channelVoice_[static_cast<size_t>(it->second.channel)] = 0;
    voices_.erase(it);
}

void SdlAudioDevice::start(const VoiceStart& v) {
    if (!open_ || !v.clip) return;
    release(v.id);
    if (v.clip->kind == AudioKind::Music) {
        std::string path = v.clip->path();
        if (path.empty()) return;
        if (music_) {
            Mix_HaltMusic();
            Mix_FreeMusic(music_);
            music_ = nullptr;
            if (musicVoice_) voices_.erase(musicVoice_);
        }
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            Log::error("audio: cannot load music \"" + v.clip->name + "\" (" + path + "): " + Mix_GetError());
            return;
        }
        // A held voice starts silent and is paused before its volume returns, so
        // whatever the audio thread mixes in between is not heard.
        if (v.paused)
            Mix_VolumeMusic(0);
        else
            applyMix(-1, v.mix);
        if (Mix_PlayMusic(music_, v.loop ? -1 : 1) != 0) {
            Log::error(std::string("audio: cannot play music: ") + Mix_GetError());
            return;
        }
        if (v.startTime > 0) Mix_SetMusicPosition(v.startTime);
        if (v.paused) {
            Mix_PauseMusic();
            applyMix(-1, v.mix);
        }
        musicVoice_ = v.id;
        voices_[v.id] = Voice{-1, nullptr};
        return;
    }
    Mix_Chunk* chunk = chunkFor(*v.clip);
    if (!chunk) return;
    Mix_Chunk* play = chunk;
    Mix_Chunk* view = nullptr;
    if (v.startTime > 0) {
        int freq = 0, chans = 0;
        Uint16 fmt = 0;
        Mix_QuerySpec(&freq, &fmt, &chans);
        Uint32 frame = static_cast<Uint32>(chans * (SDL_AUDIO_BITSIZE(fmt) / 8));
        Uint32 skip = static_cast<Uint32>(v.startTime * static_cast<float>(freq)) * frame;
        if (skip >= chunk->alen) return;  // starts past its end
        view = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
        if (!view) return;
        *view = *chunk;
        view->allocated = 0;
        view->abuf = chunk->abuf + skip;
        view->alen = chunk->alen - skip;
        play = view;
    }
    // The audio thread may mix a buffer at any moment after Mix_PlayChannel, so
    // the channel gets its gain and pan first: otherwise that buffer plays at
    // full gain from the centre. A free channel keeps no panning from its last
    // sound (SDL_mixer drops a channel's effects when it stops), and only this
    // thread starts channels, so the one found stays free until it is played.
    // A held voice starts at volume 0 and is paused before its mix is applied.
    int ch = Mix_GroupAvailable(-1);
    if (ch >= 0) {
        if (v.paused)
            Mix_Volume(ch, 0);
        else
            applyMix(ch, v.mix);
        ch = Mix_PlayChannel(ch, play, v.loop ? -1 : 0);
    }
    if (ch < 0) {
        if (!warnedFull_) Log::info("audio: all channels busy; a sound was dropped");
        warnedFull_ = true;
        if (view) SDL_free(view);
        return;
    }
    if (v.paused) Mix_Pause(ch);
    if (static_cast<size_t>(ch) >= channelVoice_.size()) channelVoice_.resize(static_cast<size_t>(ch) + 1, 0);
    // The channel may still be listed for a voice that ended by itself.
    if (uint32_t old = channelVoice_[static_cast<size_t>(ch)]; old && old != v.id) {
        auto it = voices_.find(old);
        if (it != voices_.end()) {
            if (it->second.offsetChunk) SDL_free(it->second.offsetChunk);
            voices_.erase(it);
        }
    }
    channelVoice_[static_cast<size_t>(ch)] = v.id;
    voices_[v.id] = Voice{ch, view};
    applyMix(ch, v.mix);
}

void SdlAudioDevice::update(uint32_t id, const VoiceMix& mix) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    applyMix(it->second.channel, mix);
}

void SdlAudioDevice::setPaused(uint32_t id, bool paused) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    int ch = it->second.channel;
    if (ch < 0) paused ? Mix_PauseMusic() : Mix_ResumeMusic();
    else paused ? Mix_Pause(ch) : Mix_Resume(ch);
}

void SdlAudioDevice::stop(uint32_t id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    int ch = it->second.channel;
    if (ch < 0) {
        if (musicVoice_ == id) {
            Mix_HaltMusic();
            musicVoice_ = 0;
        }
        voices_.erase(it);
        return;
    }
    if (static_cast<size_t>(ch) < channelVoice_.size() && channelVoice_[static_cast<size_t>(ch)] == id) {
        Mix_HaltChannel(ch);
        channelVoice_[static_cast<size_t>(ch)] = 0;
    }
    if (it->second.offsetChunk) SDL_free(it->second.offsetChunk);
    voices_.erase(it);
}

int SdlAudioDevice::playingCount() const {
    if (!open_) return 0;
    return Mix_Playing(-1) + (Mix_PlayingMusic() ? 1 : 0);
}

} // namespace eng::sdl
