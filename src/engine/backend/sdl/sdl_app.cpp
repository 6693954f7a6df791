#include "engine/backend/sdl/sdl_app.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "engine/audio/audio_mixer.h"
#include "engine/backend/sdl/gl_renderer.h"
#include "engine/backend/sdl/scene_renderer.h"
#include "engine/backend/sdl/sdl_audio.h"
#include "engine/backend/sdl/sdl_font_metrics.h"
#include "engine/backend/sdl/sdl_input.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"

namespace eng::sdl {

namespace {

std::string screenshotName() {
    std::time_t t = std::time(nullptr);
    char buf[64];
    std::strftime(buf, sizeof buf, "brawler-%Y%m%d-%H%M%S.png", std::localtime(&t));
    return buf;
}

void publishSize(int w, int h) { Screen::setSize(w, h); }

void publishDpi(SDL_Window* window) {
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) Screen::setDpi(ddpi);
}

}  // namespace

int runWindowed(Runtime& rt, const WindowOptions& o) {
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        Log::error(std::string("SDL: ") + SDL_GetError());
        return 1;
    }
    SdlWindow window;
    WindowConfig wc;
    wc.width = o.width;
    wc.height = o.height;
    wc.fullscreen = o.fullscreen;
    wc.title = o.title;
    wc.vsync = o.vsync && o.screenshotFile.empty();
    std::string err;
    if (!window.open(wc, err)) {
        Log::error("window: " + err);
        SDL_Quit();
        return 1;
    }
    Log::info("window: " + window.description());

    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->init(err)) {
        Log::error("renderer: " + err);
        renderer.reset();
        window.close();
        SDL_Quit();
        return 1;
    }
    auto metrics = std::make_shared<SdlFontMetrics>(renderer->text());
    FontMetrics::install(metrics);
    SpriteSizes::setProvider([r = renderer.get()](const std::string& name) { return r->spriteSize(name); });

    SdlInput input;
    input.openControllers();

    // The sound device is opened once the first frame is on the screen:
    // finding an output can take a tenth of a second (the ALSA device scan
    // waits for a thread of its own), and the picture need not wait for it.
    // Until then voices play on the silent device; the mixer carries them on
    // on the real one from where they are. The mixer owns the device.
    auto audio = std::make_unique<SdlAudioDevice>();
    auto openAudio = [&] {
        std::string aerr;
        if (!audio->open(aerr)) Log::info("audio: " + aerr + "; playing without sound");
        else rt.service<AudioMixer>().setDevice(std::move(audio));
    };

    SceneRenderer scene(*renderer);
    scene.setFontMetrics(metrics.get());
    int dw, dh;
    window.drawableSize(dw, dh);
    publishSize(dw, dh);
    publishDpi(window.window());
    scene.setFrameSize(dw, dh);
    scene.attach(rt);
    rt.useWallClock(true);  // a live window: web requests are not waited for

    int exitCode = 0;
    long frames = 0;
    bool running = true;
    bool shotRequested = false;
    FrameClock clock;  // the one reading of the wall clock; beforeFrame may replace its frame times
    const long shotAt = std::max(1L, o.screenshotFrame);
    while (running) {
        SDL_Event e;
        int ww, wh;
        window.size(ww, wh);
        window.drawableSize(dw, dh);
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                running = false;
                continue;
            }
            if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              e.window.event == SDL_WINDOWEVENT_RESIZED)) {
                window.size(ww, wh);
                window.drawableSize(dw, dh);
            }
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                SDL_Keycode k = e.key.keysym.sym;
                if (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                    window.toggleFullscreen();
                    continue;
                }
                if (k == SDLK_F12) {  // taken once the next frame is drawn
                    shotRequested = true;
                    continue;
                }
                if (k == SDLK_ESCAPE && rt.activeSceneIndex() == 0) running = false;
            }
            if (o.liveInput) input.handle(e, ww, wh, dw, dh);
        }
        if (!running) break;
        // A minimised window has no pixels; keep the last size until it comes back.
        if (dw > 0 && dh > 0) {
            if (dw != Screen::width() || dh != Screen::height()) publishSize(dw, dh);
            scene.setFrameSize(dw, dh);
        }

        float dt = clock.tick();
        if (o.beforeFrame) o.beforeFrame(frames, dt);
        rt.frame(dt);  // draws the scene in its render phase
        ++frames;

        if (shotRequested) {
            shotRequested = false;
            std::string file = screenshotName(), serr;
            if (renderer->saveScreenshot(file, serr)) Log::info("screenshot: " + file);
            else Log::error("screenshot: " + serr);
        }
        if (!o.screenshotFile.empty() && frames == shotAt) {
            std::string serr;
            if (renderer->saveScreenshot(o.screenshotFile, serr)) {
                Log::info("screenshot: " + o.screenshotFile + " (frame " + std::to_string(frames) + ")");
            } else {
                Log::error("screenshot: " + serr);
                exitCode = 3;
            }
            running = false;
        }
        renderer->endFrame();
        window.swap();
        if (frames == 1) {
            Log::info("window: first frame shown");  // start-up is measured up to this line
            openAudio();
        }
        if (o.maxFrames >= 0 && frames >= o.maxFrames) running = false;
        if (rt.quitRequested()) running = false;
    }

    scene.detach();
    if (auto* m = rt.findService<AudioMixer>()) m->setDevice(nullptr);  // back to the silent device
    audio.reset();
    FontMetrics::install(nullptr);
    SpriteSizes::setProvider(nullptr);
    renderer.reset();
    window.close();
    SDL_Quit();
    return exitCode;
}

} // namespace eng::sdl
