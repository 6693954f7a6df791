/*
 * Owns the SDL window and its OpenGL context. open starts the video subsystem if needed, then
 * tries context versions in order of preference until one yields a window, a context and loaded GL
 * functions. window_ doubles as the sign of success: each failed attempt resets it to null, and
 * the other methods test it before touching SDL. close undoes whatever open reached and also
 * serves a failed open and the destructor.
 */
#include "engine/backend/sdl/sdl_window.h"

#include <algorithm>
#include <cstdlib>

#include "engine/backend/sdl/gl_api.h"
#include "engine/core/log.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace eng::sdl {

using namespace gl;

namespace {
// Keeps the OpenGL driver libraries loaded for the rest of the process once
// a context exists: SDL unloads them with the last window, and loading them
// again for the next window is slow; leak checkers can also only name
// allocations of code that is still mapped.
void pinGlDriver() {
#if defined(__linux__) && !defined(__ANDROID__)
    static bool done = false;
    if (done) return;
    done = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The main program is listed with an empty name and is skipped. Returning 0 continues
            // the walk over the loaded libraries; another value would end it.
            const char* name = info->dlpi_name;
            if (!name || !*name) return 0;
            for (const char* lib : {"libGL", "libGLX", "libEGL", "libOpenGL", "libgallium", "_dri.so", "libLLVM", "libglapi"})
                if (std::strstr(name, lib)) {
                    // RTLD_NOLOAD loads nothing new and only finds the library already in memory,
                    // while RTLD_NODELETE marks it to stay there. The handle is not needed
                    // afterwards.
                    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            return 0;
        },
        nullptr);
#endif
}
}  // namespace

SdlWindow::~SdlWindow() { close(); }

bool SdlWindow::displayAvailable() {
#if defined(__ANDROID__)
    return true;
#else
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // A driver other than x11 or wayland needs no display server, so its name alone decides:
    // "offscreen" gives true, "dummy" gives false. Otherwise one of the two display variables must
    // be set and not empty.
    if (driver && std::string(driver) != "x11" && std::string(driver) != "wayland") return std::string(driver) != "dummy";
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
#endif
}

bool SdlWindow::open(const WindowConfig& c, std::string& err) {
    if (window_) return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return err = std::string("SDL video: ") + SDL_GetError(), false;
        // Remembered so that close shuts video down only when this window started it, not when
        // another user of SDL did.
        ownsVideo_ = true;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (c.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (c.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    struct Attempt {
        int profile, major, minor;
        const char* name;
    };
#if defined(__ANDROID__)
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0"}};
#else
    const Attempt core{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"};
    const Attempt es{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0"};
    const Attempt attempts[] = {c.preferGles ? es : core, c.preferGles ? core : es};
#endif
    std::string failures;
    for (const auto& a : attempts) {
        // SDL reads these attributes when the window is created, so each attempt sets them afresh
        // and makes its own window; a window from a failed attempt cannot simply be reused for the
        // next profile.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        window_ = SDL_CreateWindow(c.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, c.width),
                                   std::max(1, c.height), flags);
        if (!window_) {
            failures += std::string(a.name) + ": " + SDL_GetError() + "; ";
            continue;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            failures += std::string(a.name) + ": " + SDL_GetError() + "; ";
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            continue;
        }
        std::string loadErr;
        if (!gl::load(loadErr)) {
            failures += std::string(a.name) + ": " + loadErr + "; ";
            SDL_GL_DeleteContext(context_);
            SDL_DestroyWindow(window_);
            context_ = nullptr;
            window_ = nullptr;
            continue;
        }
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // glGetString can return null, which must not reach the string concatenation.
        description_ = std::string(a.name) + " (" + (version ? version : "?") + ", " + (renderer ? renderer : "?") + ")";
        gles_ = a.profile == SDL_GL_CONTEXT_PROFILE_ES;
        pinGlDriver();
        break;
    }
    if (!window_) {
        err = "no OpenGL context: " + failures;
        // No window is left at this point, but the video subsystem may have been started above and
        // is shut down here.
        close();
        return false;
    }
    // If the driver refuses vsync, the interval is set to 0 and the window still opens.
    if (SDL_GL_SetSwapInterval(c.vsync ? 1 : 0) != 0 && c.vsync) SDL_GL_SetSwapInterval(0);
    return true;
}

// Can be called repeatedly, since everything released is also reset. The context goes before the
// window it was made for.
void SdlWindow::close() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
}

void SdlWindow::size(int& w, int& h) const {
    w = h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
}

// Can be larger than size on a high-density screen, because the window is opened with
// SDL_WINDOW_ALLOW_HIGHDPI. Without a window both values are 0.
void SdlWindow::drawableSize(int& w, int& h) const {
    w = h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

void SdlWindow::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

bool SdlWindow::fullscreen() const {
    // The desktop flag contains the bit of SDL_WINDOW_FULLSCREEN as well, so the whole mask is
    // compared; a plain non-zero test would also accept exclusive full screen.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlWindow::toggleFullscreen() {
    if (!window_) return;
    if (SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::error(std::string("window: cannot switch full screen: ") + SDL_GetError());
}

} // namespace eng::sdl
