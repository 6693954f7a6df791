// Sound through SDL_mixer into SDL's disk audio driver, which writes the
// mixed samples (16-bit stereo) to a file we can read back.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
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

class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        file = fs::temp_directory_path() / ("brawler-audio-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.string().c_str(), 1);
        std::string err;
        device = std::make_unique<sdl::SdlAudioDevice>();
        if (!device->open(err)) GTEST_SKIP() << "no disk audio driver: " << err;
    }
    void TearDown() override {
        device.reset();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        std::error_code ec;
        fs::remove(file, ec);
    }
    static void wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    // Interleaved left/right samples written so far.
    std::vector<int16_t> samples() const {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> out(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
        return out;
    }
    static int peak(const std::vector<int16_t>& s, int channel, size_t from = 0) {
        int m = 0;
        for (size_t i = from * 2 + static_cast<size_t>(channel); i < s.size(); i += 2) m = std::max(m, std::abs(int(s[i])));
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
    fs::path file;
    std::unique_ptr<sdl::SdlAudioDevice> device;
};

}  // namespace

TEST_F(DiskAudio, PlaysAClipIntoTheOutput) {
    device->start(voice(1, "PunchHit"));
    EXPECT_EQ(device->playingCount(), 1);
    wait(350);
    device->close();
    auto s = samples();
    ASSERT_GT(s.size(), 44100u / 10) << "the driver wrote samples";
    EXPECT_GT(peak(s, 0), 1000);
    EXPECT_GT(peak(s, 1), 1000);
}

TEST_F(DiskAudio, PanAndGainReachTheChannels) {
    VoiceStart v = voice(1, "Whoosh", true);
    v.mix.pan = -1;  // hard left
    device->start(v);
    wait(300);
    device->close();
    auto s = samples();
    EXPECT_GT(peak(s, 0), 1000);
    EXPECT_EQ(peak(s, 1), 0) << "nothing on the right";

    std::string err;
    ASSERT_TRUE(device->open(err)) << err;
    v.mix = VoiceMix{};
    v.mix.gain = 0;
    device->start(v);
    wait(250);
    device->close();
    EXPECT_EQ(peak(samples(), 0), 0) << "silent at gain 0";
}

TEST_F(DiskAudio, StoppedLoopFallsSilentAndChunksAreCached) {
    device->start(voice(7, "FootStep", true));
    device->start(voice(8, "FootStep"));
    EXPECT_EQ(device->cachedChunks(), 1u) << "one chunk per clip file";
    wait(300);
    device->stop(7);
    device->stop(8);
    device->stop(99);  // never started: ignored
    EXPECT_EQ(device->playingCount(), 0);
    size_t stoppedAt = samples().size() / 2;
    wait(300);
    device->close();
    auto s = samples();
    ASSERT_GT(s.size() / 2, stoppedAt + 8192);
    EXPECT_GT(peak(s, 0), 500);
    EXPECT_EQ(peak(s, 0, stoppedAt + 4096), 0) << "silence once the buffers in flight have played";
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
    src->Play();
    for (int i = 0; i < 20; ++i) {
        w.step();
        wait(15);
    }
    w.rt().service<AudioMixer>().setDevice(nullptr);  // closes the SDL device
    auto s = samples();
    EXPECT_GT(peak(s, 1), 1000);
    EXPECT_EQ(peak(s, 0), 0) << "panned to the right";
}
