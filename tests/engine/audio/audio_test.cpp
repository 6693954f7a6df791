/*
 * Checks sound playback by running sources and the mixer against a headless device, which records
 * what it is given instead of sounding it. A test starts a clip on a source, steps the world frame
 * by frame, then reads the source, the mixer's voice count and the device's records. The device
 * keeps two views: played() is the history of started sounds, while live() holds the voices still
 * going, with their current mix and pause. Later tests call the gain and pan arithmetic directly,
 * then load clips by name from a manifest and from bare files, including broken ones. Clips are
 * cached by name, so tests that change the data folder must clear the cache.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio.h"
#include "engine/core/assets.h"
#include "engine/core/scene_object.h"
#include "support/test_world.h"

using namespace eng;

namespace {

// Gives each test a fresh world and a clip made in memory, so playback tests need no sound file.
class AudioTest : public ::testing::Test {
protected:
    test::TestWorld w;
    // Half a second is 30 frames at 60 per second, the figure behind the frame counts below.
    std::shared_ptr<AudioClip> halfSecond = AudioClip::create("Half", 0.5f);

    // The clip and settings are left for the test to fill in after the component has been added,
    // so nothing plays until the test asks for it.
    AudioSource* source(const char* name, Vec3 pos = {0, 0, 0}) {
        auto* o = SceneObject::create(name);
        o->transform().setPosition(pos);
        auto* s = o->addComponent<AudioSource>();
        return s;
    }
    AudioListener* listener(Vec3 pos = {0, 0, 0}, Vec3 euler = {0, 0, 0}) {
        auto* o = SceneObject::create("Ears");
        o->transform().setPosition(pos);
        o->transform().setEulerAngles(euler);
        return o->addComponent<AudioListener>();
    }
    // Frames until the source stops, at 60 frames per second.
    int framesUntilSilent(AudioSource* s, int limit = 600) {
        // The world steps before each check, so the result is at least 1 even for a source that
        // was already silent.
        for (int f = 1; f <= limit; ++f) {
            w.step();
            if (!s->isPlaying()) return f;
        }
        // The source was still playing after limit frames. An upper bound alone would accept -1,
        // so such a check can pass for a sound that never ends.
        return -1;
    }
};

}  // namespace

TEST_F(AudioTest, OneShotEndsWhenItsClipHasPlayed) {
    auto* s = source("Player");
    s->playOneShot(halfSecond, 0.5f);
    EXPECT_TRUE(s->isPlaying());
    int frames = framesUntilSilent(s);
    EXPECT_GE(frames, 30);
    // 0.5 s at 60 frames per second is 30 frames; one more is allowed because the frame in which a
    // voice starts does not count towards its playing time.
    EXPECT_LE(frames, 31);
    ASSERT_EQ(HeadlessAudio::played().size(), 1u);
    const PlayedSound& p = HeadlessAudio::played()[0];
    EXPECT_EQ(p.clip, "Half");
    EXPECT_EQ(p.source, "Player");
    EXPECT_TRUE(p.oneShot);
    EXPECT_FALSE(p.loop);
    EXPECT_FLOAT_EQ(p.volume, 0.5f);
    // The finished voice has left the device's live list, while the history read above still holds
    // it.
    EXPECT_TRUE(HeadlessAudio::current()->live().empty());
}

TEST_F(AudioTest, PlaysInRealTimeWhateverTheTimeScale) {
    // Game time stands still from here on, so only a clock that ignores the scale can bring the
    // clip to its end in the usual 30 frames.
    w.rt().setTimeScale(0);
    auto* s = source("Player");
    s->playOneShot(halfSecond);
    int frames = framesUntilSilent(s);
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 31);
}

TEST_F(AudioTest, PitchChangesHowLongAClipLasts) {
    auto* s = source("Player");
    s->pitch = 2;
    s->clip = halfSecond;
    s->play();
    // At pitch 2 the half second is used up in 0.25 s, which is 15 frames.
    EXPECT_NEAR(framesUntilSilent(s), 15, 1);
}

TEST_F(AudioTest, LoopingClipKeepsPlayingAndWraps) {
    auto* s = source("Music");
    s->clip = halfSecond;
    s->loop = true;
    s->play();
    w.step(126);  // the frame it starts in does not count: 125 frames of playing
    EXPECT_TRUE(s->isPlaying());
    // 125 frames are 2.0833 s. Four whole passes of 0.5 s take 2 s of that, leaving the play
    // position 0.0833 s into the fifth.
    EXPECT_NEAR(s->time(), 125.f / 60.f - 2.f, 1e-3f);
    ASSERT_EQ(HeadlessAudio::played().size(), 1u) << "a loop is one voice, not a new one per pass";
    EXPECT_TRUE(HeadlessAudio::played()[0].loop);
    s->loop = false;  // the running voice ends at the end of its pass
    // The fifth pass has 0.5 - 0.0833 = 0.4167 s to go, which is 25 frames.
    EXPECT_NEAR(framesUntilSilent(s), 25, 1);
}

TEST_F(AudioTest, PlayRestartsOneShotsOverlapStopEndsAll) {
    auto* s = source("Player");
    s->clip = halfSecond;
    s->play();
    w.step(10);
    s->playOneShot(halfSecond);
    s->playOneShot(halfSecond);
    // One voice from play() and one from each playOneShot(): one-shots add voices and leave those
    // already running alone.
    EXPECT_EQ(AudioMixer::current()->voiceCount(), 3);
    s->play();  // restarts its own clip; the one-shots go on
    EXPECT_EQ(AudioMixer::current()->voiceCount(), 3);
    // Ten frames had moved the position on, so an exact zero shows that the clip began again. The
    // unchanged count shows that the old voice was replaced, not joined by another.
    EXPECT_EQ(s->time(), 0.f);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioMixer::current()->voiceCount(), 0);
    EXPECT_TRUE(HeadlessAudio::current()->live().empty());
}

TEST_F(AudioTest, PauseFreezesPlayback) {
    auto* s = source("Player");
    s->clip = halfSecond;
    s->play();
    w.step(10);
    s->pause();
    // Kept to compare exactly: a paused voice must not drift at all, even over 60 frames, twice
    // the length of the clip.
    float t = s->time();
    w.step(60);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), t);
    // Still in the live list: pausing holds the voice on the device rather than ending it, which
    // is what lets unPause() carry on from the same place.
    EXPECT_TRUE(HeadlessAudio::current()->live().at(0).paused);
    s->unPause();
    EXPECT_TRUE(s->isPlaying());
    // About ten of the 30 frames were played before the pause, so about 20 remain. A restart from
    // the beginning would need 30 and break this limit.
    EXPECT_LE(framesUntilSilent(s), 21);
}

TEST_F(AudioTest, ListenerPauseHoldsEveryVoice) {
    auto* s = source("Player");
    s->playOneShot(halfSecond);
    AudioListener::setPause(true);
    w.step(60);
    // Unlike a source's own pause(), the listener's pause leaves isPlaying() true, so code waiting
    // for a sound to end keeps waiting through it.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(HeadlessAudio::current()->live().at(0).paused);
    AudioListener::setPause(false);
    EXPECT_FALSE(HeadlessAudio::current()->live().at(0).paused);
    // The 60 held frames used up none of the clip, so nearly all of its 30 frames are still to
    // come.
    EXPECT_GE(framesUntilSilent(s), 29);
}

// A voice held by a pause must be handed to the device as held: a device that
// starts it first and pauses it afterwards lets a moment of it be heard.
TEST_F(AudioTest, VoicesStartHeldWhileAPauseHoldsThem) {
    // Three voices cover the ways of being held: the first by its own source, the second by a
    // listener pause that comes after it started, the third by one already in force when it
    // starts.
    auto* held = source("Held");
    held->clip = halfSecond;
    held->play();
    held->pause();
    auto* free = source("Free");
    free->clip = halfSecond;
    free->play();
    AudioListener::setPause(true);
    auto* late = source("Late");
    late->playOneShot(halfSecond);
    ASSERT_EQ(HeadlessAudio::current()->live().size(), 3u);
    EXPECT_TRUE(HeadlessAudio::current()->live().at(2).paused) << "started while the listener is paused";

    // Moved to another device, every voice keeps its pause.
    AudioMixer::current()->setDevice(std::make_unique<HeadlessAudio>());
    // The new device starts with no voices, so all three must have been handed over again. They
    // keep their order, which the indexes below rely on.
    ASSERT_EQ(HeadlessAudio::current()->live().size(), 3u);
    for (const auto& l : HeadlessAudio::current()->live()) EXPECT_TRUE(l.paused) << "voice " << l.id;
    AudioListener::setPause(false);
    const auto& live = HeadlessAudio::current()->live();
    // The two pauses are separate: lifting the listener's leaves a source's own pause in force.
    EXPECT_TRUE(live.at(0).paused) << "paused by its own source";
    EXPECT_FALSE(live.at(1).paused);
    EXPECT_FALSE(live.at(2).paused);
}

TEST_F(AudioTest, DisablingStopsAndEnablingPlaysOnAwake) {
    auto* s = source("Ambience");
    s->clip = halfSecond;
    s->loop = true;
    // The clip was set after the component was added to an active object, so the object is
    // switched off and on to bring about an enabling with the clip in place.
    s->gameObject()->setActive(false);
    s->gameObject()->setActive(true);
    EXPECT_TRUE(s->isPlaying()) << "playOnAwake plays when enabled";
    s->gameObject()->setActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioMixer::current()->voiceCount(), 0);
    LogCapture log;
    // A disabled source refuses to play and says so in the log, so a call made at the wrong time
    // leaves a trace.
    s->play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.contains("disabled"));
    // Destruction happens at the end of a frame, so the step is needed to carry it out within the
    // test.
    SceneObject::destroy(s->gameObject());
    w.step();
}

TEST_F(AudioTest, DestroyedSourceEndsItsVoices) {
    auto* s = source("Player");
    s->clip = halfSecond;
    // Looping matters here: the clip would not end by itself, so the voice can only have gone
    // because its source did.
    s->loop = true;
    s->play();
    SceneObject::destroy(s->gameObject());
    w.step(2);
    EXPECT_EQ(AudioMixer::current()->voiceCount(), 0);
    EXPECT_TRUE(HeadlessAudio::current()->live().empty());
}

TEST_F(AudioTest, PlayClipAtPointRemovesItsObjectAfterTheClip) {
    listener();
    AudioSource* s = AudioSource::playClipAtPoint(halfSecond, {0, 0, 8});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(HeadlessAudio::played().back().spatialBlend, 1.f);
    // 0.45 s is short of the clip's 0.5 s, so the carrying object must still exist; the next 0.1 s
    // goes past the end and it must be gone.
    w.stepSeconds(0.45f);
    EXPECT_NE(w.find("One shot audio"), nullptr);
    w.stepSeconds(0.1f);
    EXPECT_EQ(w.find("One shot audio"), nullptr);
    LogCapture log;
    // Without a clip there is no length to wait for, so the call returns null and logs an error.
    EXPECT_EQ(AudioSource::playClipAtPoint(nullptr, {0, 0, 0}), nullptr);
    EXPECT_TRUE(log.hasErrors());
}

TEST_F(AudioTest, OneShotWithoutClipIsAnError) {
    auto* s = source("Player");
    LogCapture log;
    s->playOneShot(nullptr);
    EXPECT_EQ(log.errors().size(), 1u);
    s->play();  // no clip set: nothing, quietly
    EXPECT_FALSE(s->isPlaying());
    // Still the one error from the one-shot. Passing a null clip is a mistake in the call, whereas
    // play() on a source with no clip is an accepted state.
    EXPECT_EQ(log.errors().size(), 1u);
}

// ---- gain and pan ---------------------------------------------------------------

TEST(AudioAttenuation, FallsWithDistanceFromMinDistance) {
    // Logarithmic rolloff is minDistance / distance, 1 inside minDistance and held at its
    // maxDistance value beyond: 4 / 8 = 0.5, 4 / 20 = 0.2, and still 0.2 at 100. Linear falls from
    // 1 at 4 to 0 at 20, so 12 gives (20 - 12) / 16 = 0.5.
    struct Case {
        float distance;
        AudioRolloffMode mode;
        float expected;
    };
    // minDistance 4, maxDistance 20.
    const Case cases[] = {
        {0, AudioRolloffMode::Logarithmic, 1},      {4, AudioRolloffMode::Logarithmic, 1},
        {8, AudioRolloffMode::Logarithmic, 0.5f},   {16, AudioRolloffMode::Logarithmic, 0.25f},
        {20, AudioRolloffMode::Logarithmic, 0.2f},  {100, AudioRolloffMode::Logarithmic, 0.2f},
        {4, AudioRolloffMode::Linear, 1},           {12, AudioRolloffMode::Linear, 0.5f},
        {20, AudioRolloffMode::Linear, 0},          {50, AudioRolloffMode::Linear, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(AudioMixer::attenuation(c.distance, 4, 20, c.mode), c.expected, 1e-6f)
            << c.distance << " " << static_cast<int>(c.mode);
    // With both distances 0 the linear range has no width to divide by; the result must still be a
    // plain 0, not NaN.
    EXPECT_EQ(AudioMixer::attenuation(5, 0, 0, AudioRolloffMode::Linear), 0.f) << "degenerate range is safe";
    // A negative minDistance must not turn the gain negative or silence the sound.
    EXPECT_GT(AudioMixer::attenuation(5, -1, 10, AudioRolloffMode::Logarithmic), 0.f);
}

TEST(AudioPan, FollowsTheSideOfTheListener) {
    struct Case {
        const char* what;
        Vec3 source;
        Vec3 listenerEuler;
        float blend;
        float pan;
        float attenuation;
    };
    // Pan is the sideways part of the direction in the listener's own frame, so turning the
    // listener moves the sound. Front right lies 5.657 away: both 4 / 5.657 for the attenuation
    // and the sideways share come to 0.7071. Blend mixes with the plain sound: at 0.5, pan 1
    // becomes 0.5 and attenuation 0.5 becomes (1 + 0.5) / 2 = 0.75.
    const Case cases[] = {
        {"right", {8, 0, 0}, {0, 0, 0}, 1, 1, 0.5f},
        {"left", {-8, 0, 0}, {0, 0, 0}, 1, -1, 0.5f},
        {"ahead", {0, 0, 8}, {0, 0, 0}, 1, 0, 0.5f},
        {"front right", {4, 0, 4}, {0, 0, 0}, 1, 0.70710678f, 0.70710678f},
        {"listener turned round", {8, 0, 0}, {0, 180, 0}, 1, -1, 0.5f},
        {"listener turned right", {0, 0, 8}, {0, 90, 0}, 1, -1, 0.5f},
        {"half positional", {8, 0, 0}, {0, 0, 0}, 0.5f, 0.5f, 0.75f},
        {"plain", {8, 0, 0}, {0, 0, 0}, 0, 0, 1},
    };
    for (const auto& c : cases) {
        auto s = AudioMixer::spatialize(c.source, {0, 0, 0}, math::euler(c.listenerEuler), c.blend, 4, 500,
                                        AudioRolloffMode::Logarithmic, 0);
        EXPECT_NEAR(s.pan, c.pan, 1e-5f) << c.what;
        EXPECT_NEAR(s.attenuation, c.attenuation, 1e-5f) << c.what;
    }
    // Panning only turns the far side down. At the centre both sides get the full gain, and at pan
    // 0.5 the right stays at 1 while the left drops to 1 - 0.5 = 0.5.
    VoiceMix left{1, -1, 1}, centre{0.5f, 0, 1}, halfRight{1, 0.5f, 1};
    EXPECT_EQ(left.leftGain(), 1.f);
    EXPECT_EQ(left.rightGain(), 0.f);
    EXPECT_EQ(centre.leftGain(), 0.5f);
    EXPECT_EQ(centre.rightGain(), 0.5f);
    EXPECT_EQ(halfRight.leftGain(), 0.5f);
    EXPECT_EQ(halfRight.rightGain(), 1.f);
}

TEST_F(AudioTest, PositionalVoiceFollowsTheSourceAndListener) {
    listener();
    auto* s = source("Hit", {8, 0, 0});
    s->spatialBlend = 1;
    s->minDistance = 4;
    s->volume = 0.8f;
    s->playOneShot(halfSecond);
    const PlayedSound& p = HeadlessAudio::played().back();
    // Volume 0.8 times the attenuation 4 / 8 gives 0.4. The record already holds this before any
    // step, so the first mix is worked out when the voice starts.
    EXPECT_NEAR(p.gain, 0.4f, 1e-5f);
    EXPECT_NEAR(p.pan, 1.f, 1e-5f);
    EXPECT_EQ(p.position, Vec3(8, 0, 0));
    s->transform().setPosition({-16, 0, 0});
    w.step();
    const auto& live = HeadlessAudio::current()->live().at(0);
    // Now 16 away on the other side: 0.8 * 4 / 16 = 0.2, panned fully left. One step is enough for
    // a running voice to pick up the move.
    EXPECT_NEAR(live.mix.gain, 0.2f, 1e-5f);
    EXPECT_NEAR(live.mix.pan, -1.f, 1e-5f);
}

TEST_F(AudioTest, BusMasterAndMuteMultiplyIn) {
    auto* s = source("Sfx");
    s->outputBus = "Effects";
    s->volume = 0.9f;
    AudioMixer::current()->setBusVolume("Effects", 0.5f);
    AudioListener::setVolume(0.5f);
    s->playOneShot(halfSecond);
    // 0.9 from the source, 0.5 from its bus and 0.5 from the listener multiply to 0.225.
    EXPECT_NEAR(HeadlessAudio::played().back().gain, 0.225f, 1e-5f);
    EXPECT_EQ(HeadlessAudio::played().back().bus, "Effects");
    s->mute = true;
    w.step();
    EXPECT_EQ(HeadlessAudio::current()->live().at(0).mix.gain, 0.f);
    EXPECT_TRUE(s->isPlaying()) << "muted sources still play";
}

// ---- clips ------------------------------------------------------------------------

TEST(AudioClips, LoadFromTheManifestAndFiles) {
    test::TestWorld w;
    // The cache outlives a test's world, so it is emptied to make the first load below a real one.
    AudioClip::clearCache();
    std::string err;
    auto drop = AudioClip::loadResource("Drop", err);
    ASSERT_NE(drop, nullptr) << err;
    EXPECT_EQ(drop->file, "Drop.wav");
    EXPECT_NEAR(drop->length, 0.34f, 1e-4f);
    EXPECT_EQ(drop->kind, AudioKind::Sfx);
    // The same pointer comes back, so users of one name share a single clip object.
    EXPECT_EQ(AudioClip::loadResource("Drop", err), drop) << "loaded once";

    auto music = AudioClip::loadResource("Music", err);
    ASSERT_NE(music, nullptr) << err;
    EXPECT_EQ(music->kind, AudioKind::Music);

    AudioClip info;
    ASSERT_TRUE(AudioClip::readWavInfo(drop->path(), info, err)) << err;
    // Compares the length in the loaded clip with the one worked out from the file's own header.
    EXPECT_NEAR(info.length, drop->length, 1e-3f);
    EXPECT_EQ(info.frequency, 22050);
    EXPECT_EQ(info.channels, 1);
    ASSERT_TRUE(AudioClip::readOggInfo(music->path(), info, err)) << err;
    EXPECT_NEAR(info.length, music->length, 0.01f);
    // Each reader must refuse the other's format rather than report a length from bytes it
    // misreads.
    EXPECT_FALSE(AudioClip::readOggInfo(drop->path(), info, err));
    EXPECT_FALSE(AudioClip::readWavInfo(music->path(), info, err));

    err.clear();
    EXPECT_EQ(AudioClip::loadResource("NoSuchSound", err), nullptr);
    EXPECT_NE(err.find("NoSuchSound"), std::string::npos);
    // A name must not climb out of the audio folder with "..".
    EXPECT_EQ(AudioClip::loadResource("../build.json", err), nullptr);
}

TEST(AudioClips, SourceClipLoadsByNameInScenes) {
    test::TestWorld w;
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Radio", "components": [
        {"type": "AudioSource", "clip": "Drop", "volume": 0.5, "loop": true, "spatialBlend": 1,
         "rolloffMode": "Linear", "outputBus": "Music"}]}]})"));
    auto* s = w.find("Radio")->getComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->clip, nullptr);
    EXPECT_EQ(s->clip->name, "Drop");
    EXPECT_EQ(s->rolloffMode, AudioRolloffMode::Linear);
    EXPECT_TRUE(s->isPlaying()) << "playOnAwake";
    // An unknown clip name in a scene fails the whole load with a message, unlike a clip whose
    // file is found but cannot be read.
    EXPECT_NE(w.loadSceneError(R"({"objects": [{"name": "Radio", "components": [
        {"type": "AudioSource", "clip": "Nope"}]}]})"), "");
}

namespace {
// Points the asset root at a private folder for one test and puts the old root back afterwards.
// The process id in the folder's name keeps test processes running side by side apart.
struct TempAssets {
    std::filesystem::path dir;
    // Read by the member initialiser, which runs before the constructor body changes the root.
    std::string oldRoot = Assets::root();
    TempAssets() {
        dir = std::filesystem::temp_directory_path() / ("brawler-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "audio");
        Assets::setRoot(dir.string());
        AudioClip::clearCache();
    }
    ~TempAssets() {
        Assets::setRoot(oldRoot);
        // Clips loaded from the temporary folder must not answer for the same names in later
        // tests, so the cache goes together with the root.
        AudioClip::clearCache();
        std::filesystem::remove_all(dir);
    }
    void write(const std::string& rel, const std::string& bytes) {
        std::ofstream(dir / rel, std::ios::binary) << bytes;
    }
};

// Builds a silent 16-bit PCM WAV file in memory. A second of sound takes rate * channels * 2
// bytes, so dataBytes divided by that is the length a reader should find.
std::string wav(uint32_t rate, uint16_t channels, uint32_t dataBytes, bool extraChunk) {
    // Written out byte by byte, lowest first as WAV requires, so the result does not depend on the
    // machine's byte order.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string fmt = u16(1) + u16(channels) + u32(rate) + u32(rate * channels * 2) + u16(uint16_t(channels * 2)) + u16(16);
    std::string body = "WAVE";
    body += "fmt " + u32(16) + fmt;
    // The size field says 3, but the next chunk starts after the padding byte. A reader that skips
    // exactly 3 bytes would miss the data chunk.
    if (extraChunk) body += "LIST" + u32(3) + "abc" + '\0';  // odd size: padded
    body += "data" + u32(dataBytes) + std::string(dataBytes, '\0');
    // The size covers everything after itself, "WAVE" included, but not the eight bytes of tag and
    // size in front.
    return "RIFF" + u32(uint32_t(body.size())) + body;
}
}  // namespace

TEST(AudioClips, FallBackToFileHeadersAndSurviveBrokenData) {
    test::TestWorld w;
    TempAssets assets;
    // Listed gives no length, Odd names no file, and Garbage has both an unreadable file and an
    // unknown kind. Each fault must stay with its own entry.
    assets.write("audio/sounds.json", R"({"sounds": {"Listed": {"file": "Beep.wav"},
        "Odd": {"length": 1}, "Garbage": {"file": "garbage.wav", "kind": "noise"}}})");
    // 8000 bytes of data at 8000 * 2 * 2 = 32000 bytes a second make 0.25 s.
    assets.write("audio/Beep.wav", wav(8000, 2, 8000 * 2 * 2 / 4, true));
    assets.write("audio/Loose.wav", wav(16000, 1, 16000 * 2, false));
    assets.write("audio/garbage.wav", "this is not a sound");
    LogCapture log;
    std::string err;
    auto listed = AudioClip::loadResource("Listed", err);
    ASSERT_NE(listed, nullptr) << err;
    EXPECT_NEAR(listed->length, 0.25f, 1e-5f) << "no length in the manifest: read from the header";
    EXPECT_EQ(listed->channels, 2);
    // Not in the manifest, so it is found by its file name alone: 32000 bytes at 32000 a second is
    // 1 s.
    auto loose = AudioClip::loadResource("Loose", err);
    ASSERT_NE(loose, nullptr) << err;
    EXPECT_NEAR(loose->length, 1.f, 1e-5f);
    auto garbage = AudioClip::loadResource("Garbage", err);
    ASSERT_NE(garbage, nullptr) << "a broken file leaves a silent clip, not a failed level";
    EXPECT_EQ(garbage->length, 0.f);
    EXPECT_EQ(AudioClip::loadResource("Odd", err), nullptr);
    EXPECT_TRUE(log.contains("\"Odd\""));
    EXPECT_TRUE(log.contains("kind"));
    EXPECT_TRUE(log.contains("garbage.wav"));

    // With the manifest unreadable, Beep can only be found as a file. The cache is cleared so that
    // the folder is read again.
    assets.write("audio/sounds.json", "{ not json");
    AudioClip::clearCache();
    log.clear();
    EXPECT_NE(AudioClip::loadResource("Beep", err), nullptr) << "files still found";
    EXPECT_TRUE(log.hasErrors());
}

// The length the game gives a listed clip is the length of its file's samples.
TEST(AudioClips, EveryListedLengthIsItsFilesLength) {
    test::TestWorld w;
    AudioClip::clearCache();
    std::string text, err;
    ASSERT_TRUE(Assets::readText("audio/sounds.json", text, err)) << err;
    auto doc = nlohmann::json::parse(text);
    // The entries may sit under "sounds" or form the top level of the document.
    const nlohmann::json& sounds = doc.contains("sounds") ? doc["sounds"] : doc;
    ASSERT_FALSE(sounds.empty());
    for (auto it = sounds.begin(); it != sounds.end(); ++it) {
        auto clip = AudioClip::loadResource(it.key(), err);
        ASSERT_NE(clip, nullptr) << it.key() << ": " << err;
        AudioClip info;
        bool ogg = clip->file.ends_with(".ogg");
        ASSERT_TRUE(ogg ? AudioClip::readOggInfo(clip->path(), info, err) : AudioClip::readWavInfo(clip->path(), info, err))
            << it.key() << ": " << err;
        // Allows a millisecond, enough for a length rounded in the manifest.
        EXPECT_NEAR(info.length, clip->length, 1e-3f) << it.key();
        EXPECT_GT(info.frequency, 0) << it.key();
        EXPECT_GT(info.channels, 0) << it.key();
    }
}

namespace {
struct BrokenClip {
    const char* name;
    const char* file;
    // A std::string, since some cases contain zero bytes that would end a C string early.
    std::string bytes;
};
// Wraps bare chunks in a RIFF header; the 4 added to the size counts the "WAVE" tag.
std::string riff(const std::string& chunks) {
    uint32_t n = uint32_t(chunks.size() + 4);
    return "RIFF" + std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)} + "WAVE" + chunks;
}
class BrokenClips : public ::testing::TestWithParam<BrokenClip> {};
}  // namespace

// A file that cannot be read is named in the error, and its clip loads with
// length 0 (it ends at once) so one bad file does not stop a level.
TEST_P(BrokenClips, AreReportedAndEndAtOnce) {
    const BrokenClip& c = GetParam();
    test::TestWorld w;
    TempAssets assets;
    assets.write(std::string("audio/") + c.file, c.bytes);
    AudioClip info;
    std::string err;
    std::string path = (assets.dir / "audio" / c.file).string();
    bool ogg = std::string(c.file).ends_with(".ogg");
    // The reader is called directly first, to show that the fault is noticed there, and then
    // through loadResource, which must turn the same failure into a clip of length 0.
    EXPECT_FALSE(ogg ? AudioClip::readOggInfo(path, info, err) : AudioClip::readWavInfo(path, info, err));
    EXPECT_NE(err.find(c.file), std::string::npos) << err;
    LogCapture log;
    auto clip = AudioClip::loadResource(c.file, err);
    ASSERT_NE(clip, nullptr) << err;
    EXPECT_EQ(clip->length, 0.f);
    EXPECT_TRUE(log.contains(c.file));
}

// The 36 bytes kept for WavWithoutData end just where the data chunk would begin. The 12 given for
// WavWithoutFormat is needed because the literal contains zero bytes. WavAtRateZero is complete,
// but its length would need a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenClips,
    ::testing::Values(BrokenClip{"EmptyWav", "empty.wav", ""},
                      BrokenClip{"TextWav", "text.wav", "this is not a sound"},
                      BrokenClip{"WavWithoutData", "nodata.wav", wav(8000, 1, 0, false).substr(0, 36)},
                      BrokenClip{"WavWithoutFormat", "nofmt.wav", riff(std::string("data\x04\0\0\0\0\0\0\0", 12))},
                      BrokenClip{"WavAtRateZero", "zerorate.wav", wav(0, 1, 800, false)},
                      BrokenClip{"TextOgg", "text.ogg", "this is not a sound"},
                      BrokenClip{"OggPageOfZeros", "zeros.ogg", "OggS" + std::string(60, '\0')},
                      BrokenClip{"WavNamedOgg", "wav.ogg", wav(8000, 1, 800, false)}),
    [](const auto& info) { return std::string(info.param.name); });

// Settings that are not numbers (a bad computation, broken data) neither
// keep a voice alive for ever nor hand the device a gain or pan it cannot mix.
TEST_F(AudioTest, SettingsThatAreNotNumbersStaySafe) {
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        void (*spoil)(AudioSource&, float);
    };
    const Case cases[] = {
        {"pitch", [](AudioSource& s, float v) { s.pitch = v; }},
        {"volume", [](AudioSource& s, float v) { s.volume = v; }},
        {"panStereo", [](AudioSource& s, float v) { s.panStereo = v; }},
        {"spatialBlend", [](AudioSource& s, float v) { s.spatialBlend = v; }},
        {"bus", [](AudioSource& s, float v) { AudioMixer::current()->setBusVolume(s.outputBus, v); }},
    };
    // Placed to one side of the sources, so that distance and direction are not zero when a
    // positional mix is worked out.
    listener({3, 0, 0});
    for (const auto& c : cases) {
        auto* s = source(c.name);
        s->clip = halfSecond;
        c.spoil(*s, nan);
        s->play();
        w.step();
        ASSERT_FALSE(HeadlessAudio::current()->live().empty()) << c.name;
        // The voice just started is the last one; those of earlier cases have already ended.
        const VoiceMix& m = HeadlessAudio::current()->live().back().mix;
        EXPECT_TRUE(std::isfinite(m.gain) && std::isfinite(m.pan) && std::isfinite(m.pitch)) << c.name;
        // 120 frames are four times the clip's length, so -1 means that the voice would not end.
        // Comparisons with NaN are false, so an end test fed with one might never succeed.
        EXPECT_NE(framesUntilSilent(s, 120), -1) << c.name;
        // Bus volume belongs to the mixer, not the source, so a NaN left there would spoil the
        // cases that follow.
        AudioMixer::current()->setBusVolume(s->outputBus, 1);
    }
}
