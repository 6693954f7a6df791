// brawler: the game. Without --headless it opens a window; with it, it runs a
// number of frames of a scene at a fixed frame time and exits.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/replay.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/physics.h"
#include "engine/data/resources.h"
#include "game/core/global_player_data.h"
#include "game/publisher/publisher_options.h"
#include "game/ui/touch_controls_toggle.h"
#ifdef BRAWLER_HAVE_SDL
#include "engine/backend/sdl/sdl_app.h"
#endif

namespace {

struct Options {
    bool headless = false;
    std::string scene;
    long frames = 600;
    bool framesGiven = false;
    uint64_t seed = 12345;
    std::string assets;
    std::string screenshot;
    long atFrame = -1;
    bool fullscreen = false;
    bool touch = false;
    std::string fighter;
    std::string record, replay;
    bool seedGiven = false;
    game::PublisherOptions publisher;
};

void usage() {
    std::printf(
        "usage: brawler [--headless] [--scene NAME] [--frames N] [--seed S] [--assets DIR]\n"
        "               [--screenshot FILE --at-frame N] [--fullscreen] [--fighter NAME]\n"
        "               [--touch]\n"
        "               [--record FILE | --replay FILE]\n"
        "               [--channel NAME] [--clock YYYY-MM-DDTHH:MM] [--ip-lookup URL]\n"
        "  --fighter NAME  play as assets/resources/Characters/NAME (Brawler, Striker, Bruiser)\n"
        "  --record FILE   keep the run's input and frame times\n"
        "  --replay FILE   play a kept run again, frame for frame (its scene, seed and fighter)\n"
        "  --touch         show the on-screen controls (T switches them in the game)\n"
        "  --channel NAME  the sales channel the simulated SDK reports (NONE by default)\n"
        "  --clock T       the device's local time when the run starts\n"
        "  --ip-lookup URL the IP look-up endpoint (https, or http on loopback)\n");
}

bool parseLong(const char* s, long& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!end || *end || v < 0) return false;
    out = v;
    return true;
}

// The data folder: --assets, else next to the executable, else the source tree's.
std::string findAssets(const char* argv0, const std::string& given) {
    namespace fs = std::filesystem;
    if (!given.empty()) return given;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::path(argv0);
    for (fs::path p = exe.parent_path(); !p.empty(); p = p.parent_path()) {
        if (fs::is_regular_file(p / "assets" / "build.json", ec)) return (p / "assets").string();
        if (p == p.root_path()) break;
    }
    return BRAWLER_ASSETS_DIR;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "brawler: %s needs a value\n", what);
                std::exit(64);
            }
            return argv[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene") {
            o.scene = next("--scene");
        } else if (a == "--frames") {
            if (!parseLong(next("--frames"), o.frames)) return std::fprintf(stderr, "brawler: bad --frames\n"), 64;
            o.framesGiven = true;
        } else if (a == "--seed") {
            long s;
            if (!parseLong(next("--seed"), s)) return std::fprintf(stderr, "brawler: bad --seed\n"), 64;
            o.seed = static_cast<uint64_t>(s);
            o.seedGiven = true;
        } else if (a == "--assets") {
            o.assets = next("--assets");
        } else if (a == "--screenshot") {
            o.screenshot = next("--screenshot");
        } else if (a == "--at-frame") {
            if (!parseLong(next("--at-frame"), o.atFrame)) return std::fprintf(stderr, "brawler: bad --at-frame\n"), 64;
        } else if (a == "--record") {
            o.record = next("--record");
        } else if (a == "--replay") {
            o.replay = next("--replay");
        } else if (a == "--fighter") {
            o.fighter = next("--fighter");
        } else if (a == "--channel" || a == "--clock" || a == "--ip-lookup") {
            std::string err;
            if (!o.publisher.set(a, next(a.c_str()), err))
                return std::fprintf(stderr, "brawler: bad %s: %s\n", a.c_str(), err.c_str()), 64;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--touch") {
            o.touch = true;
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "brawler: unknown option %s\n", a.c_str());
            usage();
            return 64;
        }
    }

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
        if (!o.framesGiven) o.frames = replay.frames();
    }

    eng::Assets::setRoot(findAssets(argv[0], o.assets));
    eng::Random::seed(o.seed);
    eng::Runtime rt;
    eng::SceneLoader::install(rt);
    eng::Physics::defineDataLayers();  // layer names the data adds
    game::TouchControlsToggle::forceTouchScreen = o.touch;
    o.publisher.apply();
    if (!o.fighter.empty()) {
        // The fighter choice the menu would make, for playing a level straight away.
        std::string why;
        auto tpl = eng::Resources::loadTemplate("Characters/" + o.fighter, why);
        if (!tpl) {
            // A name nobody has is a usage error; a fighter whose data is broken (or one a replay names) is a data error.
            bool usage = fighterFromCommandLine && !eng::Assets::exists("resources/Characters/" + o.fighter + ".json");
            std::fprintf(stderr, "brawler: no fighter \"%s\": %s\n", o.fighter.c_str(), why.c_str());
            return usage ? 64 : 2;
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
        return 2;
    }
    if (!eng::SceneLoader::neededFailure().empty()) {
        std::fprintf(stderr, "brawler: scene \"%s\" cannot be played: %s\n", scene.c_str(),
                     eng::SceneLoader::neededFailure().c_str());
        return 2;
    }

    app::RunRecorder recorder;
    if (!o.record.empty()) {
        if (!recorder.open(o.record, {scene, o.seed, o.fighter}, err)) {
            std::fprintf(stderr, "brawler: %s\n", err.c_str());
            return 2;
        }
        recorder.attach();
    }
    // Before each frame: a replay feeds its events and frame time; a recording keeps the frame time.
    auto beforeFrame = [&](long frame, float& dt) {
        if (!o.replay.empty()) replay.frame(frame, dt);
        if (!o.record.empty()) recorder.frame(frame, dt);
    };

    if (o.headless) {
        eng::HeadlessBackend(rt).run(o.frames, beforeFrame);
        if (!eng::SceneLoader::neededFailure().empty()) {
            std::fprintf(stderr, "brawler: scene \"%s\" cannot be played: %s\n", rt.activeSceneName().c_str(),
                         eng::SceneLoader::neededFailure().c_str());
            return 2;
        }
        // Where the run ended: enough to compare two runs of the same input.
        std::printf("brawler: %ld frames of %s", o.frames, rt.activeSceneName().c_str());
        if (auto* player = rt.findWithTag("Player")) {
            eng::Vec3 p = player->transform().position();
            std::printf("; player at %.3f %.3f %.3f", p.x, p.y, p.z);
        }
        std::printf("\n");
        return 0;
    }
#ifdef BRAWLER_HAVE_SDL
    eng::sdl::WindowOptions w;
    w.fullscreen = o.fullscreen;
    w.screenshotFile = o.screenshot;
    w.screenshotFrame = o.atFrame;
    if (o.framesGiven || !o.replay.empty()) w.maxFrames = o.frames;
    w.beforeFrame = beforeFrame;
    return eng::sdl::runWindowed(rt, w);
#else
    std::fprintf(stderr, "brawler: built without a window backend; use --headless\n");
    return 2;
#endif
}
