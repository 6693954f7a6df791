// brawler: the game. Without --headless it opens a window; with it, it runs a
// number of frames of a scene at a fixed frame time and exits.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/error_screen.h"
#include "app/replay.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/core/assets.h"
#include "engine/core/field_digest.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/data/resources.h"
#include "game/autoplay/autoplay.h"
#include "game/core/global_player_data.h"
#include "game/enemies/enemy_wave_system.h"
#include "game/options/game_options.h"
#include "game/publisher/publisher_options.h"
#include "game/ui/touch_controls_toggle.h"
#ifdef BRAWLER_HAVE_SDL
#include "engine/backend/sdl/sdl_app.h"
#endif

namespace {

// An autoplayed headless run that has not ended after an hour of game time stops.
constexpr long AutoplayFrameLimit = 60L * 60 * 60;
// An autoplayed window closes this long (real seconds) after play ended, so
// that whoever watches sees the end screen.
constexpr float AutoplayEndShown = 3.0f;

struct Options {
    bool headless = false;
    std::string scene;
    long frames = 600;
    bool framesGiven = false;
    uint64_t seed = 12345;
    bool seedGiven = false;
    std::string assets;
    std::string screenshot;
    long atFrame = -1;
    bool fullscreen = false;
    bool touch = false;
    std::string fighter;
    std::string record, replay;
    bool digest = false;
    bool autoplay = false;
    game::PublisherOptions publisher;
};

bool parseLong(const char* s, long& out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (!end || end == s || *end || v < 0 || errno == ERANGE) return false;
    out = v;
    return true;
}

// The command line, one row per option: its name, the name of its value
// (none for a flag), its help line and what it sets. A setter returns false
// for a value it cannot use, and may say why.
struct OptionRow {
    const char* name;
    const char* value;
    const char* help;
    std::function<bool(Options&, const char*, std::string& why)> set;
};

const std::vector<OptionRow>& optionTable() {
    static const std::vector<OptionRow> table = {
        {"--headless", nullptr, "no window: run --frames frames at a fixed frame time and exit",
         [](Options& o, const char*, std::string&) { return o.headless = true; }},
        {"--scene", "NAME", "start in this scene instead of the build's first",
         [](Options& o, const char* v, std::string&) { return o.scene = v, true; }},
        {"--frames", "N", "stop after N frames (headless default 600)",
         [](Options& o, const char* v, std::string&) { return o.framesGiven = parseLong(v, o.frames); }},
        {"--seed", "S", "seed of the one random source",
         [](Options& o, const char* v, std::string&) {
             long s = 0;
             if (!parseLong(v, s)) return false;
             o.seed = static_cast<uint64_t>(s);
             return o.seedGiven = true;
         }},
        {"--assets", "DIR", "read the game's data from DIR",
         [](Options& o, const char* v, std::string&) { return o.assets = v, true; }},
        {"--screenshot", "FILE", "save frame --at-frame as a PNG and exit",
         [](Options& o, const char* v, std::string&) { return o.screenshot = v, true; }},
        {"--at-frame", "N", "the frame --screenshot saves (from 1)",
         [](Options& o, const char* v, std::string&) { return parseLong(v, o.atFrame); }},
        {"--fullscreen", nullptr, "open the window full screen",
         [](Options& o, const char*, std::string&) { return o.fullscreen = true; }},
        {"--touch", nullptr, "show the on-screen controls (T switches them in the game)",
         [](Options& o, const char*, std::string&) { return o.touch = true; }},
        {"--fighter", "NAME", "play as assets/resources/Characters/NAME (Brawler, Striker, Bruiser)",
         [](Options& o, const char* v, std::string&) { return o.fighter = v, true; }},
        {"--record", "FILE", "keep the run's input and frame times",
         [](Options& o, const char* v, std::string&) { return o.record = v, true; }},
        {"--replay", "FILE", "play a kept run again, frame for frame (its scene, seed and fighter)",
         [](Options& o, const char* v, std::string&) { return o.replay = v, true; }},
        {"--channel", "NAME", "the sales channel the simulated SDK reports (NONE by default)",
         [](Options& o, const char* v, std::string& why) { return o.publisher.set("--channel", v, why); }},
        {"--clock", "T", "the device's local time when the run starts (YYYY-MM-DDTHH:MM)",
         [](Options& o, const char* v, std::string& why) { return o.publisher.set("--clock", v, why); }},
        {"--ip-lookup", "URL", "the IP look-up endpoint (https, or http on loopback)",
         [](Options& o, const char* v, std::string& why) { return o.publisher.set("--ip-lookup", v, why); }},
        {"--autoplay", nullptr, "the built-in player plays until the level (or the whole game) ends; prints a summary per level",
         [](Options& o, const char*, std::string&) { return o.autoplay = true; }},
        {"--digest", nullptr, "at the end print \"digest: <hex>\", a hash of every live object's state",
         [](Options& o, const char*, std::string&) { return o.digest = true; }},
    };
    return table;
}

void usage(std::FILE* to) {
    std::fprintf(to, "usage: brawler [options]\n");
    for (const auto& opt : optionTable()) {
        std::string left = std::string(opt.name) + (opt.value ? std::string(" ") + opt.value : "");
        std::fprintf(to, "  %-18s %s\n", left.c_str(), opt.help);
    }
    std::fprintf(to, "  %-18s %s\n", "--help", "this text");
}

// Fills `o` from the command line. Returns -1 to go on, else the exit code.
int parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        }
        const OptionRow* opt = nullptr;
        for (const auto& row : optionTable())
            if (a == row.name) opt = &row;
        if (!opt) {
            std::fprintf(stderr, "brawler: unknown option %s\n", a.c_str());
            usage(stderr);
            return 64;
        }
        const char* value = nullptr;
        if (opt->value) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "brawler: %s needs a value (%s)\n", opt->name, opt->value);
                return 64;
            }
            value = argv[++i];
        }
        std::string why;
        if (!opt->set(o, value, why)) {
            std::fprintf(stderr, "brawler: bad %s \"%s\"%s%s\n", opt->name, value ? value : "", why.empty() ? "" : ": ",
                         why.c_str());
            return 64;
        }
    }
    if (!o.record.empty() && !o.replay.empty() && o.record == o.replay) {
        std::fprintf(stderr, "brawler: --record and --replay name the same file\n");
        return 64;
    }
    if (o.autoplay && !o.replay.empty()) {
        std::fprintf(stderr, "brawler: --autoplay and --replay both play: choose one\n");
        return 64;
    }
    return -1;
}

// The data folder: --assets; else an installed game's (<prefix>/share/brawler/assets
// beside <prefix>/bin); else a folder "assets" next to the executable or above it
// (a build tree); else the source tree's.
std::string findAssets(const char* argv0, const std::string& given) {
    namespace fs = std::filesystem;
    if (!given.empty()) return given;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::path(argv0);
    const fs::path installed = exe.parent_path().parent_path() / BRAWLER_INSTALLED_ASSETS;
    if (fs::is_regular_file(installed / "build.json", ec)) return installed.string();
    for (fs::path p = exe.parent_path(); !p.empty(); p = p.parent_path()) {
        if (fs::is_regular_file(p / "assets" / "build.json", ec)) return (p / "assets").string();
        if (p == p.root_path()) break;
    }
    return BRAWLER_ASSETS_DIR;
}

// A level that cannot be played: headless the line on stderr is all and the
// exit code 2; a window also shows the reason until it is closed, then 2.
int unplayable(eng::Runtime& rt, const Options& o, const std::string& reason) {
    if (o.headless) return 2;
#ifdef BRAWLER_HAVE_SDL
    std::string err;
    if (!app::showErrorScreen(rt, reason, err)) {
        std::fprintf(stderr, "brawler: the error screen cannot be shown: %s\n", err.c_str());
        return 2;
    }
    eng::sdl::WindowOptions w;
    w.fullscreen = o.fullscreen;
    w.screenshotFile = o.screenshot;
    w.screenshotFrame = o.atFrame;
    if (o.framesGiven) w.maxFrames = o.frames;
    int code = eng::sdl::runWindowed(rt, w);
    return code == 1 ? 1 : 2;
#else
    (void)rt;
    (void)reason;
    return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (int code = parseOptions(argc, argv, o); code >= 0) return code;

    const bool fighterFromCommandLine = !o.fighter.empty();
    app::RunReplay replay;
    if (!o.replay.empty()) {
        std::string err;
        if (!replay.load(o.replay, err)) {
            std::fprintf(stderr, "brawler: bad replay: %s\n", err.c_str());
            return 2;
        }
        // The kept run's scene, seed and fighter, unless asked otherwise.
        if (o.scene.empty()) o.scene = replay.header().scene;
        if (!o.seedGiven) o.seed = replay.header().seed;
        if (o.fighter.empty()) o.fighter = replay.header().fighter;
        o.touch = o.touch || replay.header().touch;
        if (!o.framesGiven) o.frames = replay.frames();
    }

    eng::Assets::setRoot(findAssets(argv[0], o.assets));
    eng::Random::seed(o.seed);
    eng::Runtime rt;
    eng::SceneLoader::install(rt);
    eng::Physics::defineDataLayers();  // layer names the data adds
    game::TouchControlsToggle::forceTouchScreen = o.touch;
    game::GameOptions::ApplyAll();  // the player's volumes reach the mixer before any sound
    o.publisher.apply();
    if (!o.fighter.empty()) {
        // The fighter choice the menu would make, for playing a level straight away.
        std::string why;
        auto tpl = eng::Resources::loadTemplate("Characters/" + o.fighter, why);
        if (!tpl) {
            // A name nobody has is a usage error; a fighter whose data is broken (or one a replay names) is a data error.
            bool usage = fighterFromCommandLine && !eng::Assets::exists("resources/Characters/" + o.fighter + ".json");
            std::fprintf(stderr, "brawler: no fighter \"%s\": %s\n", o.fighter.c_str(), why.c_str());
            if (usage) return 64;
            return unplayable(rt, o, "The fighter \"" + o.fighter + "\" cannot be loaded:\n" + why);
        }
        game::GlobalPlayerData::Player1Prefab = tpl;
    }

    std::string scene = o.scene;
    if (scene.empty()) {
        const auto& list = rt.buildScenes();
        if (list.empty()) {
            std::fprintf(stderr, "brawler: the build has no scenes\n");
            return 2;
        }
        scene = list.front();
    }
    std::string err;
    if (!rt.loadSceneNow(scene, &err)) {
        std::fprintf(stderr, "brawler: cannot load scene \"%s\": %s\n", scene.c_str(), err.c_str());
        return unplayable(rt, o, "The scene \"" + scene + "\" cannot be loaded:\n" + err);
    }
    if (!eng::SceneLoader::neededFailure().empty()) {
        const std::string why = eng::SceneLoader::neededFailure();
        std::fprintf(stderr, "brawler: scene \"%s\" cannot be played: %s\n", scene.c_str(), why.c_str());
        return unplayable(rt, o, "The scene \"" + scene + "\" cannot be played:\n" + why);
    }

    app::RunRecorder recorder;
    if (!o.record.empty()) {
        app::ReplayHeader h;
        h.scene = scene;
        h.seed = o.seed;
        h.fighter = o.fighter;
        h.touch = o.touch;
        if (!recorder.open(o.record, h, err)) {
            std::fprintf(stderr, "brawler: %s\n", err.c_str());
            return 2;
        }
        recorder.attach();
    }
    // Before each frame: a replay feeds its events and frame time (a headless
    // replay also takes the recorded screen size, so layouts match the kept
    // run); a recording keeps the frame time and the screen size.
    std::string shownFailure;  // a level loaded in a window that cannot be played
    // A level found unplayable during a headless run (a global object it
    // creates on its first frame, a level loaded later): the line and exit 2.
    auto headlessUnplayable = [&] {
        if (eng::SceneLoader::neededFailure().empty()) return false;
        std::fprintf(stderr, "brawler: scene \"%s\" cannot be played: %s\n", rt.activeSceneName().c_str(),
                     eng::SceneLoader::neededFailure().c_str());
        return true;
    };
    auto beforeFrame = [&](long frame, float& dt) {
        if (o.headless && !eng::SceneLoader::neededFailure().empty()) rt.requestQuit();  // no more frames
        if (!o.headless && shownFailure.empty() && !eng::SceneLoader::neededFailure().empty()) {
            shownFailure = eng::SceneLoader::neededFailure();
            const std::string name = rt.activeSceneName();
            std::fprintf(stderr, "brawler: scene \"%s\" cannot be played: %s\n", name.c_str(), shownFailure.c_str());
            std::string why;
            if (!app::showErrorScreen(rt, "The scene \"" + name + "\" cannot be played:\n" + shownFailure, why))
                std::fprintf(stderr, "brawler: the error screen cannot be shown: %s\n", why.c_str());
        }
        if (!o.replay.empty()) {
            int w = 0, h = 0;
            replay.screenAt(frame, w, h);
            if (o.headless && w > 0 && h > 0 && (w != eng::Screen::width() || h != eng::Screen::height()))
                eng::Screen::setSize(w, h);
            replay.frame(frame, dt, eng::Screen::width(), eng::Screen::height());
        }
        if (!o.record.empty()) recorder.frame(frame, dt, eng::Screen::width(), eng::Screen::height());
    };
    // The built-in player: it plays the level it starts in, or, started on a
    // screen of the flow, every level that follows.
    game::Autoplay bot;
    bot.followNextLevel = !game::EnemyWaveSystem::findActive();
    bot.fighter = o.fighter;
    size_t reported = 0;
    auto report = [&] {
        const auto& levels = bot.levels();
        for (; reported < levels.size() && levels[reported].result != game::Autoplay::Result::Playing; ++reported)
            std::printf("%s", game::Autoplay::summary(levels[reported]).c_str());
        std::fflush(stdout);
    };
    auto autoplayExit = [&] {
        const auto& levels = bot.levels();
        return !levels.empty() && levels.back().result == game::Autoplay::Result::LevelComplete ? 0 : 1;
    };
    auto printDigest = [&] {
        if (o.digest) std::printf("digest: %016llx\n", static_cast<unsigned long long>(eng::stateDigest(rt)));
    };

    if (o.headless && o.autoplay) {
        // Frames as fast as they run until play ends; --frames bounds it, else
        // an hour of game time does.
        const long limit = o.framesGiven ? o.frames : AutoplayFrameLimit;
        const float frameTime = eng::HeadlessBackend(rt).frameTime();
        long frame = 0;
        for (; frame < limit && !bot.finished(); ++frame) {
            float dt = frameTime;
            beforeFrame(frame, dt);
            if (!eng::SceneLoader::neededFailure().empty()) break;
            bot.beforeFrame(dt);
            rt.frame(dt);
            report();
        }
        if (headlessUnplayable()) return 2;
        if (!bot.finished()) {
            std::printf("autoplay: play did not end within %ld frames\n", frame);
            bot.giveUp();
            report();
        }
        if (bot.levels().empty()) std::printf("result: GameOver\n");
        printDigest();
        return autoplayExit();
    }
    if (o.headless) {
        const long ran = eng::HeadlessBackend(rt).run(o.frames, beforeFrame);
        if (headlessUnplayable()) return 2;
        // Where the run ended: enough to compare two runs of the same input.
        if (rt.quitRequested()) std::printf("brawler: the game quit after frame %ld\n", ran);
        std::printf("brawler: %ld frames of %s", ran, rt.activeSceneName().c_str());
        if (auto* player = rt.findWithTag("Player")) {
            eng::Vec3 p = player->transform().position();
            std::printf("; player at %.3f %.3f %.3f", p.x, p.y, p.z);
        }
        std::printf("\n");
        printDigest();
        return 0;
    }
#ifdef BRAWLER_HAVE_SDL
    eng::sdl::WindowOptions w;
    w.fullscreen = o.fullscreen;
    w.screenshotFile = o.screenshot;
    w.screenshotFrame = o.atFrame;
    if (o.framesGiven || !o.replay.empty()) w.maxFrames = o.frames;
    w.liveInput = o.replay.empty();  // a replay's input is the kept run's alone
    w.beforeFrame = beforeFrame;
    if (o.autoplay)
        w.beforeFrame = [&](long frame, float& dt) {
            beforeFrame(frame, dt);
            bot.beforeFrame(dt);
            report();
            if (bot.finished() && bot.overFor() >= AutoplayEndShown) rt.requestQuit();
        };
    int code = eng::sdl::runWindowed(rt, w);
    if (!shownFailure.empty()) return 2;
    if (code == 0) printDigest();
    if (code == 0 && o.autoplay) {
        if (!bot.finished()) {
            // The window closed (or its screenshot or frame bound came) first:
            // say so, as the headless bound does, before the given-up summary.
            std::printf("autoplay: play did not end before the window closed\n");
            bot.giveUp();
            report();
        }
        return autoplayExit();
    }
    return code;
#else
    std::fprintf(stderr, "brawler: built without a window backend; use --headless\n");
    return 2;
#endif
}
