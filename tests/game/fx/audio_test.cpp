/*
 * Checks how sounds are looked up by name, throttled, mixed and played, partly on an AudioPlayer
 * itself and partly through the static GlobalAudioPlayer calls that reach the loaded scene's
 * player. Each test loads a small scene, with the stored sound table or one written in the test,
 * then plays sounds and steps game time. Results are read from HeadlessAudio, which lists plays in
 * call order, and from the player's pool slots and the world's log. A text scan of the game's
 * sources and data supplies the names the stored table must hold. The scene has to be loaded
 * before the fixture's player pointer is used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <set>
#include <sstream>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/headless_audio.h"
#include "engine/core/scene_object.h"
#include "game/fx/audio_player.h"
#include "game/fx/global_audio_player.h"
#include "support/test_world.h"

using game::AudioPlayer;
using game::GlobalAudioPlayer;
using eng::HeadlessAudio;

namespace {

// The cast matters: isalpha is undefined for a negative char, which a non-ASCII byte in a data
// file can be. Digits are not accepted, so a key such as "sfx2" is never read as a key.
bool isKeyChar(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

// The texts passed straight to PlaySFX("..."), PlaySFXAtPosition("...") and PlayMusic("...").
void callNames(const std::string& body, std::set<std::string>& names) {
    // Each pattern includes the opening quote, so a call that passes a variable is not picked up.
    // For the same reason PlaySFX(" cannot match inside PlaySFXAtPosition(".
    for (const char* call : {"PlaySFX(\"", "PlaySFXAtPosition(\"", "PlayMusic(\""}) {
        const std::string c(call);
        for (size_t at = body.find(c); at != std::string::npos; at = body.find(c, at + 1)) {
            const size_t start = at + c.size(), end = body.find('"', start);
            // An empty literal has end == start and is left out, since no table item is expected
            // for it.
            if (end != std::string::npos && end > start) names.insert(body.substr(start, end - start));
        }
    }
}

// The values of "...SFX/Sfx/sfx/Voice/Sound...": "name" fields (keys of letters and '_').
void fieldValues(const std::string& body, std::set<std::string>& names) {
    // Every quote is tried as the start of a key. A closing quote does no harm: what follows it is
    // a colon, comma or the like, so the key test below fails and the search goes on.
    for (size_t open = body.find('"'); open != std::string::npos; open = body.find('"', open + 1)) {
        size_t k = open + 1;
        while (k < body.size() && isKeyChar(body[k])) ++k;
        // The colon must follow the closing quote directly. The bounds are tested before each
        // read, so a text that ends within a key is skipped.
        if (k >= body.size() || body[k] != '"' || k + 1 >= body.size() || body[k + 1] != ':') continue;
        // For "hitSFX": "PunchHit" with open at 0, k stops at 7 and the key is the 6 characters
        // from 1. The value's quote is then at v = 10 and the next quote at 19, which gives the 8
        // characters of PunchHit.
        const std::string key = body.substr(open + 1, k - open - 1);
        bool sound = false;
        for (const char* word : {"SFX", "Sfx", "sfx", "Voice", "Sound"}) sound = sound || key.find(word) != std::string::npos;
        size_t v = k + 2;
        while (v < body.size() && body[v] == ' ') ++v;
        // Values that are not strings, such as numbers, flags and arrays, are passed over even
        // under a sound key. Only spaces are skipped before the value, so one on the next line is
        // not read.
        if (!sound || v >= body.size() || body[v] != '"') continue;
        const size_t end = body.find('"', v + 1);
        if (end != std::string::npos && end > v + 1) names.insert(body.substr(v + 1, end - v - 1));
    }
}

// Names passed as text to the sound calls in the game's sources, and the
// values of the sound fields ("hitSFX", "jumpUpVoice", "useSound"...) in its data.
std::set<std::string> soundsTheGamePlays() {
    namespace fs = std::filesystem;
    std::set<std::string> names;
    // The sources are found beside the assets folder through parent_path(), so the macro must not
    // end in a slash: the parent of "x/assets/" is "x/assets" itself.
    const fs::path assets(BRAWLER_ASSETS_DIR);
    auto scan = [&](const fs::path& root, const std::string& ext, void (*pick)(const std::string&, std::set<std::string>&)) {
        // The iterator throws when the root does not exist, so a moved folder fails the test
        // instead of yielding an empty set.
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (!e.is_regular_file() || e.path().extension() != ext) continue;
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            pick(text.str(), names);
        }
    };
    // Only .cpp files are read here; a sound named in a header is not seen by this check.
    scan(assets.parent_path() / "src" / "game", ".cpp", callNames);
    scan(assets / "resources", ".json", fieldValues);
    scan(assets / "scenes", ".json", fieldValues);
    return names;
}

// Gives each test a fresh world and a player pointer that stays null until standard() or custom()
// has run, or the test has loaded a scene and set it itself.
class AudioPlayerTest : public ::testing::Test {
protected:
    test::TestWorld w;
    AudioPlayer* player = nullptr;

    // The level's audio player from its stored template.
    void standard() {
        // A failed ASSERT leaves only this helper, not the test that called it; the test then goes
        // on with player unset.
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Sound", "template": "AudioPlayer"}]})"));
        player = w.find("Sound")->getComponent<AudioPlayer>();
    }
    // A player with a table of its own.
    void custom(const std::string& items) {
        // The items are the inside of the AudioList array, without its brackets. The bus is named
        // "Effects", unlike the stored template's "SFX", so a test can tell that a new source took
        // its bus from this one.
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Sound", "components": [
            {"type": "AudioSource", "playOnAwake": false, "outputBus": "Effects"},
            {"type": "AudioPlayer", "AudioList": [)" + items + "]}]}]}"));
        player = w.find("Sound")->getComponent<AudioPlayer>();
    }
    // Counts the slots that hold a source. A slot is empty while its source is out playing, and
    // also reads as empty once an idle source has been destroyed, so 0 can mean either.
    int pooledIdle() {
        int n = 0;
        for (auto& s : player->audioSources) n += s ? 1 : 0;
        return n;
    }
    int playedFrom(const std::string& prefix) {
        int n = 0;
        for (auto& p : HeadlessAudio::played()) n += p.source.rfind(prefix, 0) == 0;
        return n;
    }
};

TEST_F(AudioPlayerTest, CreationIndexesTheTableAndPoolsTenSources) {
    standard();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(GlobalAudioPlayer::audioPlayer.get(), player);
    // The sizes agree only if no two items of the stored table share a name, because the
    // dictionary keeps one entry per name.
    EXPECT_EQ(player->AudioDictionary.size(), player->AudioList.size());
    EXPECT_EQ(pooledIdle(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_NE(w.find("AudioSource" + std::to_string(i)), nullptr) << i;
    EXPECT_EQ(player->source.get(), w.find("Sound")->getComponent<eng::AudioSource>());
    EXPECT_TRUE(w.errors().empty());
}

TEST_F(AudioPlayerTest, TheTableHoldsEverySoundOfTheManifestAndTheNamesTheCodeUses) {
    standard();
    for (const char* n : {"Music", "ButtonStart", "CharSelect", "ButtonStart2", "Up", "DefendHit", "FootStep", "JumpUp",
                          "Drop", "EnemyDeath", "EnemyGroundPunchHit"})
        EXPECT_NE(player->findItem(n), nullptr) << n;
    // Every sound the game plays by name is in the table: the names written in
    // the game's code and the sound fields of its data.
    const std::set<std::string> played = soundsTheGamePlays();
    // Without this bound a scan that found nothing would let the loop below pass without checking
    // a single name.
    EXPECT_GE(played.size(), 20u) << "the scan found the game's sounds";
    for (const std::string& n : played) EXPECT_NE(player->findItem(n), nullptr) << n;
    for (auto& item : player->AudioList) {
        // Has to be an ASSERT: the next line reads clip[0], which does not exist in an empty list.
        ASSERT_FALSE(item.clip.empty()) << item.name;
        EXPECT_GT(item.clip[0]->length, 0.0f) << item.name;
    }
}

TEST_F(AudioPlayerTest, DefaultSettingsPlayEffectsAtPointNineAndMusicAtPointSeven) {
    standard();
    EXPECT_FLOAT_EQ(player->sfxVolume, 0.9f);
    EXPECT_FLOAT_EQ(player->musicVolume, 0.7f);
    GlobalAudioPlayer::PlaySFX("PunchHit");
    GlobalAudioPlayer::PlaySFXAtPosition("KickHit", {1, 2, 3});
    GlobalAudioPlayer::PlayMusic("Music");
    const auto& played = HeadlessAudio::played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].clip, "PunchHit");
    // A plain effect sounds from the player's own object and takes no pooled source, while music
    // gets a separate object named "Music".
    EXPECT_EQ(played[0].source, "Sound");
    EXPECT_TRUE(played[0].oneShot);
    EXPECT_FLOAT_EQ(played[0].volume, 0.9f);
    EXPECT_EQ(played[1].clip, "KickHit");
    EXPECT_FLOAT_EQ(played[1].volume, 0.9f);
    EXPECT_FLOAT_EQ(played[1].spatialBlend, 1.0f);
    EXPECT_EQ(played[1].position, eng::Vec3(1, 2, 3));
    EXPECT_EQ(played[1].bus, "SFX");  // the bus of the player's own source
    EXPECT_EQ(played[2].clip, "Music");
    EXPECT_EQ(played[2].source, "Music");
    EXPECT_FLOAT_EQ(played[2].volume, 0.7f);
    EXPECT_TRUE(played[2].loop);
}

// The expected volumes are products: 0.5 * 0.8 = 0.4 for the quiet item. The full item gives no
// volume and is heard at 0.8, so a missing volume counts as 1.
TEST_F(AudioPlayerTest, AnEffectPlaysAtItsItemVolumeTimesTheEffectVolume) {
    custom(R"({"name": "Quiet", "clip": ["PunchHit"], "volume": 0.5}, {"name": "Full", "clip": ["KickHit"]})");
    player->sfxVolume = 0.8f;
    struct Case {
        const char* what;
        const char* item;
        bool positional;
        float volume;
    } cases[] = {
        {"a quiet item", "Quiet", false, 0.4f},
        {"a quiet item in the world", "Quiet", true, 0.4f},
        {"a full item", "Full", false, 0.8f},
        {"a full item in the world", "Full", true, 0.8f},
    };
    for (const auto& c : cases) {
        // The play list would otherwise grow from case to case, and both the size check and index
        // 0 would refer to earlier plays.
        HeadlessAudio::clear();
        if (c.positional) player->playSFXAtPosition(c.item, {0, 0, 0});
        else player->playSFX(c.item);
        ASSERT_EQ(HeadlessAudio::played().size(), 1u) << c.what;
        EXPECT_FLOAT_EQ(HeadlessAudio::played()[0].volume, c.volume) << c.what;
    }
}

TEST_F(AudioPlayerTest, TheEleventhOverlappingPositionalEffectIsDropped) {
    standard();
    // All eleven calls come without a step between them, so no source can return to the pool in
    // the meantime.
    for (int i = 0; i < 11; ++i) GlobalAudioPlayer::PlaySFXAtPosition("GameOver", {static_cast<float>(i), 0, 0});
    EXPECT_EQ(HeadlessAudio::count("GameOver"), 10);
    EXPECT_EQ(pooledIdle(), 0);
    // Running out of sources is normal in a busy fight: the extra sound is skipped without an
    // error.
    EXPECT_TRUE(w.errors().empty());
    // The sources come back once their clip (0.98 s) has played.
    w.stepSeconds(1.05f);
    EXPECT_EQ(pooledIdle(), 10);
    GlobalAudioPlayer::PlaySFXAtPosition("GameOver", {0, 0, 0});
    // The count runs over the whole test: ten from the first burst plus this one. The dropped call
    // never entered it.
    EXPECT_EQ(HeadlessAudio::count("GameOver"), 11);
}

TEST_F(AudioPlayerTest, PooledSourcesWaitOnGameTime) {
    standard();
    GlobalAudioPlayer::PlaySFXAtPosition("PunchHit", {0, 0, 0});  // 0.16 s
    EXPECT_EQ(pooledIdle(), 9);
    w.rt().setTimeScale(0);
    // Steps go on but game time stands still. One second is about six times the clip's length, so
    // a wait on real time would have ended here and given the source back.
    w.stepSeconds(1);
    EXPECT_EQ(pooledIdle(), 9);
    w.rt().setTimeScale(1);
    w.stepSeconds(0.2f);
    EXPECT_EQ(pooledIdle(), 10);
}

// The interval runs from the last positional play that was heard. With 0.5 s, the call at 0.2 s is
// dropped and the one at 0.55 s plays. Had the dropped call or the two plain plays at 0.2 s
// restarted the interval, only 0.35 s would have passed and the last call would be dropped too.
TEST_F(AudioPlayerTest, TheIntervalThrottlesPositionalPlaysOnly) {
    custom(R"({"name": "Clank", "clip": ["PunchHit"], "MinTimeBetweenCall": 0.5})");
    w.step();
    player->playSFXAtPosition("Clank", {0, 0, 0});
    w.stepSeconds(0.2f);
    player->playSFXAtPosition("Clank", {0, 0, 0});
    EXPECT_EQ(HeadlessAudio::count("PunchHit"), 1);
    player->playSFX("Clank");
    player->playSFX("Clank");
    EXPECT_EQ(HeadlessAudio::count("PunchHit"), 3);
    w.stepSeconds(0.35f);
    player->playSFXAtPosition("Clank", {0, 0, 0});
    EXPECT_EQ(HeadlessAudio::count("PunchHit"), 4);
}

// A last-play time that simply started at 0 would fail here: at game time 0 the difference is
// below 5 and the first call would be lost.
TEST_F(AudioPlayerTest, TheFirstPlayOfAThrottledItemIsNeverHeldBack) {
    custom(R"({"name": "Clank", "clip": ["PunchHit"], "MinTimeBetweenCall": 5})");
    player->playSFXAtPosition("Clank", {0, 0, 0});  // game time is still below the interval
    EXPECT_EQ(HeadlessAudio::count("PunchHit"), 1);
}

TEST_F(AudioPlayerTest, ASourceGoesWithItsParentAndWithoutOneToThePlayersRoot) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
        {"name": "Level", "children": [{"name": "Sound", "template": "AudioPlayer"}]},
        {"name": "Thug", "position": [5, 0, 0]}]})"));
    player = w.find("Sound")->getComponent<AudioPlayer>();
    GlobalAudioPlayer::PlaySFXAtPosition("Drop", {1, 0, 0});
    eng::SceneObject* first = w.find("AudioSource0");
    ASSERT_NE(first, nullptr);
    // No parent was passed, so the source hangs under "Level", the topmost object above the
    // player, and not under the player itself.
    EXPECT_EQ(first->parent(), w.find("Level"));
    EXPECT_EQ(first->transform().position(), eng::Vec3(1, 0, 0));

    eng::SceneObject* thug = w.find("Thug");
    GlobalAudioPlayer::PlaySFXAtPosition("EnemyDeath", {5, 1, 0}, thug);
    eng::SceneObject* second = w.find("AudioSource1");
    EXPECT_EQ(second->parent(), thug);
    // The position is in world space even with a parent. Taken as local to the thug at x 5, the
    // same numbers would have put the source at x 10.
    EXPECT_EQ(second->transform().position(), eng::Vec3(5, 1, 0));
}

TEST_F(AudioPlayerTest, APoolSourceDestroyedWithItsParentIsReplaced) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Sound", "template": "AudioPlayer"},
        {"name": "Thug"}, {"name": "Barrel"}]})"));
    player = w.find("Sound")->getComponent<AudioPlayer>();
    GlobalAudioPlayer::PlaySFXAtPosition("EnemyDeath", {0, 0, 0}, w.find("Thug"));
    // The source is a child of the thug at this moment and is destroyed with it, so it can never
    // come back to its slot; the pool has to make a new one to reach ten again.
    eng::SceneObject::destroy(w.find("Thug"));  // while the sound plays
    w.stepSeconds(1);
    EXPECT_EQ(pooledIdle(), 10);
    // An idle source whose last parent goes later is replaced when it is next taken.
    for (int i = 0; i < 10; ++i) GlobalAudioPlayer::PlaySFXAtPosition("GameOver", {0, 0, 0}, w.find("Barrel"));
    // Longer than the 0.98 s clip, so all ten sources are idle again, yet they remain children of
    // the barrel they last played on.
    w.stepSeconds(1.1f);
    eng::SceneObject::destroy(w.find("Barrel"));
    w.step();
    // Lost idle sources are not remade at once; the slots stay empty until the next plays need
    // them. The 20 below is ten plays before the loss and ten after.
    EXPECT_EQ(pooledIdle(), 0);
    for (int i = 0; i < 10; ++i) GlobalAudioPlayer::PlaySFXAtPosition("GameOver", {0, 0, 0});
    EXPECT_EQ(HeadlessAudio::count("GameOver"), 20);
    EXPECT_TRUE(w.errors().empty());
}

TEST_F(AudioPlayerTest, LoopedItemsPlayOnASourceOfTheirOwn) {
    custom(R"({"name": "Engine", "clip": ["WhooshHeavy"], "loop": true})");
    player->playSFXAtPosition("Engine", {2, 0, 0});
    // A loop never finishes, so a pooled source given to it would be lost to other effects; the
    // pool must stay full.
    EXPECT_EQ(pooledIdle(), 10);
    eng::SceneObject* loop = w.find("AudioSourceLoop");
    ASSERT_NE(loop, nullptr);
    w.stepSeconds(2);
    EXPECT_TRUE(loop->getComponent<eng::AudioSource>()->isPlaying());
    ASSERT_EQ(HeadlessAudio::played().size(), 1u);
    EXPECT_TRUE(HeadlessAudio::played()[0].loop);
    EXPECT_EQ(HeadlessAudio::played()[0].bus, "Effects");
}

TEST_F(AudioPlayerTest, UnknownNamesAreLoggedAndEmptyNamesIgnoredQuietly) {
    standard();
    GlobalAudioPlayer::PlaySFX("Nope");
    GlobalAudioPlayer::PlaySFXAtPosition("Nada", {0, 0, 0});
    EXPECT_TRUE(w.log().contains("no sfx found with name: Nope"));
    EXPECT_TRUE(w.log().contains("no sfx found with name: Nada"));
    EXPECT_TRUE(w.errors().empty());
    // Comparing line counts shows that an empty name writes nothing at all, not merely no "not
    // found" line.
    size_t lines = w.log().lines().size();
    GlobalAudioPlayer::PlaySFX("");
    GlobalAudioPlayer::PlaySFXAtPosition("", {0, 0, 0});
    GlobalAudioPlayer::PlaySFXAtPosition("", {0, 0, 0}, w.find("Sound"));
    EXPECT_EQ(w.log().lines().size(), lines);
    EXPECT_TRUE(HeadlessAudio::played().empty());
}

// Covers both ways to have no player: none loaded yet, and one destroyed with its scene. In the
// second case the static reference must read as empty and not point at the old player.
TEST_F(AudioPlayerTest, WithoutAnAudioPlayerEverythingIsIgnored) {
    GlobalAudioPlayer::PlaySFX("PunchHit");
    GlobalAudioPlayer::PlaySFXAtPosition("PunchHit", {0, 0, 0});
    GlobalAudioPlayer::PlayMusic("Music");
    standard();
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "NextLevel"}]})"));  // the player went with its scene
    GlobalAudioPlayer::PlaySFX("PunchHit");
    EXPECT_TRUE(HeadlessAudio::played().empty());
    EXPECT_EQ(w.find("Music"), nullptr);
}

// Both faults are reported on loading, in table order. Of the three plays that follow only "Hit"
// is heard, with the first twin's clip, and playing the item without a clip is harmless.
TEST_F(AudioPlayerTest, BrokenTablesAreReportedAndTheFirstOfTwinsKept) {
    custom(R"({"name": "Hit", "clip": ["PunchHit"]}, {"name": "Hit", "clip": ["KickHit"]}, {"name": "Mute", "clip": []})");
    auto errors = w.errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("\"Hit\" is used twice"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("\"Mute\" has no clip"), std::string::npos) << errors[1];
    player->playSFX("Hit");
    player->playSFX("Mute");
    player->playSFXAtPosition("Mute", {0, 0, 0});
    ASSERT_EQ(HeadlessAudio::played().size(), 1u);
    EXPECT_EQ(HeadlessAudio::played()[0].clip, "PunchHit");
}

TEST_F(AudioPlayerTest, OneBrokenSoundIsLeftOutAndTheRestOfThePlayerLoads) {
    struct Case {
        const char* broken;
        const char* expect;  // part of the error line
    };
    // The faults are a text where a number belongs, a number too large for a float (the limit is
    // about 3.4e38), a clip that is not a name, and an entry that is no object. The last has no
    // name to quote, so its message gives only the index.
    const Case cases[] = {
        {R"({"name": "Bad", "clip": ["KickHit"], "volume": "loud"})", "AudioList[0] \"Bad\""},
        {R"({"name": "Bad", "clip": ["KickHit"], "volume": 1e39})", "AudioList[0] \"Bad\""},
        {R"({"name": "Bad", "clip": [3]})", "AudioList[0] \"Bad\""},
        {R"("not a record")", "AudioList[0]:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.broken);
        HeadlessAudio::clear();
        // All cases share one world and its errors add up, so each case looks for exactly one more
        // than before and reads the last.
        const size_t before = w.errors().size();
        custom(std::string(c.broken) + R"(, {"name": "Good", "clip": ["PunchHit"]})");
        ASSERT_NE(player, nullptr);
        auto errors = w.errors();
        ASSERT_EQ(errors.size(), before + 1);
        EXPECT_NE(errors.back().find(c.expect), std::string::npos) << errors.back();
        EXPECT_NE(errors.back().find("left out"), std::string::npos) << errors.back();
        // The broken entry is removed, not kept as an empty item: "Good" was second in the data
        // and is now the only one.
        ASSERT_EQ(player->AudioList.size(), 1u);
        player->playSFX("Good");
        ASSERT_EQ(HeadlessAudio::played().size(), 1u);
        EXPECT_EQ(HeadlessAudio::played()[0].clip, "PunchHit");
    }
}

TEST_F(AudioPlayerTest, VariantsArePickedAtRandom) {
    custom(R"({"name": "Step", "clip": ["FootStep", "FootStep1", "FootStep2"]})");
    // An even draw gives about 20 plays of each clip. Falling to 5 or fewer would be some four
    // standard deviations off, so the bound tolerates chance but catches a clip that is hardly
    // ever picked.
    for (int i = 0; i < 60; ++i) player->playSFX("Step");
    EXPECT_GT(HeadlessAudio::count("FootStep"), 5);
    EXPECT_GT(HeadlessAudio::count("FootStep1"), 5);
    EXPECT_GT(HeadlessAudio::count("FootStep2"), 5);
}

TEST_F(AudioPlayerTest, PlaySFXOnStartPlaysAtItsObject) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Sound", "template": "AudioPlayer"},
        {"name": "Crate", "position": [3, 0, -1], "components": [{"type": "PlaySFXOnStart", "sfx": "CrateBreak"}]}]})"));
    // Loading alone plays nothing; the component acts on the first step.
    EXPECT_EQ(HeadlessAudio::count("CrateBreak"), 0);
    w.step();
    ASSERT_EQ(HeadlessAudio::count("CrateBreak"), 1);
    EXPECT_EQ(HeadlessAudio::played()[0].position, eng::Vec3(3, 0, -1));
    EXPECT_EQ(w.find("AudioSource0")->parent(), w.find("Crate"));
}

TEST_F(AudioPlayerTest, EachMusicCallAddsASourceAndTheLastMatchIsHeard) {
    custom(R"({"name": "Theme", "clip": ["Level1"], "volume": 0.5}, {"name": "Theme", "clip": ["Level2"]})");
    player->playMusic("Theme");
    player->playMusic("Theme");
    int musicObjects = 0;
    // Music objects are counted among the scene's roots, so they are not children of the player.
    for (auto* r : w.rt().roots()) musicObjects += r->name() == "Music";
    EXPECT_EQ(musicObjects, 2);
    auto* s = w.find("Music")->getComponent<eng::AudioSource>();
    // Music takes the last of two items with the same name, whereas effects take the first. The
    // volume confirms it: the second item gives 1 * 0.7 = 0.7, the first would give 0.5 * 0.7 =
    // 0.35.
    EXPECT_EQ(s->clip->name, "Level2");
    EXPECT_FLOAT_EQ(s->volume, 0.7f);
}

}  // namespace
