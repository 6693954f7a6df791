// Sound through SDL_mixer into SDL's disk audio driver. A tap on SDL_mixer's
// final mix records every buffer handed to the device (16-bit stereo), and
// the tests wait for a number of mixed frames, never for an amount of time:
// what they see does not depend on how fast the machine is.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/backend/sdl/sdl_audio.h"
#include "support/test_world.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

constexpr size_t kRate = 44100;
constexpr size_t framesOf(double seconds) { return static_cast<size_t>(seconds * kRate); }

// Every buffer SDL_mixer hands to the device, appended on the audio thread.
// The hook runs under the mixer's lock, so once a call that changes the mix
// (Mix_HaltChannel, Mix_SetPanning...) returns, every later frame has it.
class Tap {
public:
    static void hook(void* self, Uint8* stream, int len) {
        auto* t = static_cast<Tap*>(self);
        std::lock_guard lk(t->m_);
        size_t n = static_cast<size_t>(len) / sizeof(int16_t);
        size_t at = t->samples_.size();
        t->samples_.resize(at + n);
        std::memcpy(t->samples_.data() + at, stream, n * sizeof(int16_t));
        t->cv_.notify_all();
    }
    size_t frames() {
        std::lock_guard lk(m_);
        return samples_.size() / 2;
    }
    // Blocks until the device has mixed at least n frames. The limit only
    // keeps a stalled audio thread from hanging the suite; it is far beyond
    // any real run and no result depends on it.
    bool waitFrames(size_t n) {
        std::unique_lock lk(m_);
        return cv_.wait_for(lk, std::chrono::seconds(60), [&] { return samples_.size() / 2 >= n; });
    }
    // Interleaved left/right samples; read once the device is closed.
    std::vector<int16_t> samples() {
        std::lock_guard lk(m_);
        return samples_;
    }
    void clear() {
        std::lock_guard lk(m_);
        samples_.clear();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<int16_t> samples_;
};

class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');  // cases of a table
        file = fs::temp_directory_path() / ("brawler-audio-" + std::to_string(::getpid()) + "-" + name + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.string().c_str(), 1);
        std::string err;
        device = std::make_unique<sdl::SdlAudioDevice>();
        if (!openDevice(err)) GTEST_SKIP() << "no disk audio driver: " << err;
    }
    void TearDown() override {
        device.reset();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        std::error_code ec;
        fs::remove(file, ec);
    }
    bool openDevice(std::string& err) {
        if (!device->open(err)) return false;
        int freq = 0, chans = 0;
        Uint16 fmt = 0;
        Mix_QuerySpec(&freq, &fmt, &chans);
        EXPECT_EQ(freq, static_cast<int>(kRate));
        EXPECT_EQ(chans, 2);
        EXPECT_EQ(fmt, AUDIO_S16SYS);
        tap.clear();
        Mix_SetPostMix(&Tap::hook, &tap);
        return true;
    }
    // Waits for n more frames than have been mixed so far.
    void waitMore(size_t n) { ASSERT_TRUE(tap.waitFrames(tap.frames() + n)) << "the audio thread stopped mixing"; }
    // What the driver wrote to its file, as interleaved samples.
    std::vector<int16_t> written() const {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> out(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
        return out;
    }
    // The loudest sample of a channel over frames [from, to).
    static int peak(const std::vector<int16_t>& s, int channel, size_t from = 0, size_t to = SIZE_MAX) {
        int m = 0;
        size_t end = std::min(s.size(), to == SIZE_MAX ? s.size() : to * 2);
        for (size_t i = from * 2 + static_cast<size_t>(channel); i < end; i += 2) m = std::max(m, std::abs(int(s[i])));
        return m;
    }
    VoiceStart voice(uint32_t id, const std::string& clip, bool loop = false) {
        std::string err;
        VoiceStart v;
        v.id = id;
        v.clip = AudioClip::loadResource(clip, err);
        EXPECT_NE(v.clip, nullptr) << err;
        v.loop = loop;
        return v;
    }

    test::TestWorld w;
    Tap tap;  // outlives the device, whose audio thread calls it
    fs::path file;
    std::unique_ptr<sdl::SdlAudioDevice> device;
};

}  // namespace

TEST_F(DiskAudio, PlaysAClipIntoTheOutput) {
    device->start(voice(1, "PunchHit"));
    EXPECT_EQ(device->playingCount(), 1);
    waitMore(framesOf(0.35));
    device->close();
    auto s = tap.samples();
    EXPECT_GT(peak(s, 0), 1000);
    EXPECT_GT(peak(s, 1), 1000);
    // The tap sees what reaches the driver: its file ends with the same samples.
    auto file = written();
    ASSERT_GE(file.size(), s.size()) << "the driver wrote every mixed buffer";
    EXPECT_TRUE(std::equal(s.begin(), s.end(), file.end() - static_cast<long>(s.size())));
}

struct MixCase {
    const char* name;
    float pan, gain;
    bool leftHeard, rightHeard;
};

class DiskAudioMix : public DiskAudio, public ::testing::WithParamInterface<MixCase> {};

// From its very first mixed frame a sound has its own pan and gain: a buffer
// mixed before they apply would show on the silent side.
TEST_P(DiskAudioMix, PanAndGainHoldFromTheFirstFrame) {
    const MixCase& c = GetParam();
    VoiceStart v = voice(1, "Whoosh", true);
    v.mix.pan = c.pan;
    v.mix.gain = c.gain;
    // Starting and stopping the sound over and over while the device mixes
    // makes the audio thread land in the moment right after a start many
    // times over.
    size_t until = tap.frames() + framesOf(0.25);
    while (tap.frames() < until) {
        device->start(v);
        device->stop(v.id);
    }
    device->start(v);
    waitMore(framesOf(0.3));
    device->close();
    auto s = tap.samples();
    if (c.leftHeard) EXPECT_GT(peak(s, 0), 1000);
    else EXPECT_EQ(peak(s, 0), 0) << "nothing on the left";
    if (c.rightHeard) EXPECT_GT(peak(s, 1), 1000);
    else EXPECT_EQ(peak(s, 1), 0) << "nothing on the right";
}

INSTANTIATE_TEST_SUITE_P(Cases, DiskAudioMix,
                         ::testing::Values(MixCase{"HardLeft", -1, 1, true, false},
                                           MixCase{"HardRight", 1, 1, false, true},
                                           MixCase{"Centre", 0, 1, true, true},
                                           MixCase{"SilentAtGainZero", 0, 0, false, false},
                                           MixCase{"LeftAndSilent", -1, 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiskAudio, StoppedLoopFallsSilentAndChunksAreCached) {
    device->start(voice(7, "FootStep", true));
    device->start(voice(8, "FootStep"));
    EXPECT_EQ(device->cachedChunks(), 1u) << "one chunk per clip file";
    waitMore(framesOf(0.3));
    device->stop(7);
    device->stop(8);
    device->stop(99);  // never started: ignored
    EXPECT_EQ(device->playingCount(), 0);
    size_t stoppedAt = tap.frames();
    waitMore(8192);
    device->close();
    auto s = tap.samples();
    EXPECT_GT(peak(s, 0, 0), 500);
    EXPECT_EQ(peak(s, 0, stoppedAt), 0) << "silence in every buffer mixed after the stop";
    EXPECT_EQ(peak(s, 1, stoppedAt), 0);
}

TEST_F(DiskAudio, StartedHeldIsSilentUntilResumed) {
    VoiceStart v = voice(1, "Whoosh", true);
    v.paused = true;
    device->start(v);
    waitMore(framesOf(0.2));
    size_t resumedAt = tap.frames();
    device->setPaused(1, false);
    waitMore(framesOf(0.2));
    device->close();
    auto s = tap.samples();
    EXPECT_EQ(peak(s, 0, 0, resumedAt), 0) << "nothing heard while held";
    EXPECT_EQ(peak(s, 1, 0, resumedAt), 0);
    EXPECT_GT(peak(s, 0, resumedAt), 1000);
}

TEST_F(DiskAudio, BrokenAndMissingClipsAreSkippedWithAnError) {
    auto ghost = AudioClip::create("Ghost", 1.f);  // made in code: no samples
    VoiceStart v;
    v.id = 3;
    v.clip = ghost;
    device->start(v);
    EXPECT_EQ(device->playingCount(), 0);
    auto bad = std::make_shared<AudioClip>();
    bad->name = "Broken";
    bad->file = "../../no/such/file.wav";
    v.clip = bad;
    device->start(v);
    EXPECT_EQ(device->playingCount(), 0);
    EXPECT_TRUE(w.log().contains("cannot load \"Broken\""));
    device->start(v);  // reported once, not retried every time
    v.clip = nullptr;
    device->start(v);
    EXPECT_EQ(device->playingCount(), 0);
}

TEST_F(DiskAudio, SourcesPlayThroughTheMixer) {
    auto* listener = SceneObject::create("Listener");
    listener->addComponent<AudioListener>();
    auto* obj = SceneObject::create("Speaker");
    auto* src = obj->addComponent<AudioSource>();
    src->playOnAwake = false;
    src->panStereo = 1;  // right only
    std::string err;
    src->clip = AudioClip::loadResource("Whoosh", err);
    ASSERT_NE(src->clip, nullptr) << err;
    w.rt().service<AudioMixer>().setDevice(std::move(device));
    src->play();
    // One frame of the game per frame's worth of mixed sound, so the mixer's
    // updates and the device's output advance together.
    for (int i = 0; i < 20; ++i) {
        w.step();
        waitMore(kRate / 60);
    }
    EXPECT_FALSE(src->isPlaying()) << "the clip has played out";
    w.rt().service<AudioMixer>().setDevice(nullptr);  // closes the SDL device
    auto s = tap.samples();
    EXPECT_GT(peak(s, 1), 1000);
    EXPECT_EQ(peak(s, 0), 0) << "panned to the right";
}

TEST_F(DiskAudio, ListenerPauseHoldsAVoiceFromItsStart) {
    auto* obj = SceneObject::create("Speaker");
    auto* src = obj->addComponent<AudioSource>();
    src->playOnAwake = false;
    std::string err;
    src->clip = AudioClip::loadResource("Whoosh", err);
    ASSERT_NE(src->clip, nullptr) << err;
    w.rt().service<AudioMixer>().setDevice(std::move(device));
    AudioListener::setPause(true);
    src->play();
    for (int i = 0; i < 6; ++i) {
        w.step();
        waitMore(kRate / 60);
    }
    size_t resumedAt = tap.frames();
    AudioListener::setPause(false);
    for (int i = 0; i < 6; ++i) {
        w.step();
        waitMore(kRate / 60);
    }
    w.rt().service<AudioMixer>().setDevice(nullptr);
    auto s = tap.samples();
    EXPECT_EQ(peak(s, 0, 0, resumedAt), 0) << "not heard while the listener is paused";
    EXPECT_EQ(peak(s, 1, 0, resumedAt), 0);
    EXPECT_GT(peak(s, 0, resumedAt), 1000) << "heard once resumed";
}
