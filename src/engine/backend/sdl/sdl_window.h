#pragma once
// The window and its OpenGL context: OpenGL 3.3 core on desktops, OpenGL ES 3
// on phones (or when the desktop offers no 3.3 core context).
#include <SDL2/SDL.h>

#include <string>

namespace eng::sdl {

struct WindowConfig {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool hidden = false;   // tests and benchmarks render without showing it
    bool vsync = true;
    std::string title = "brawler";
    // Ask for OpenGL ES 3 first (what phones run), falling back to 3.3 core.
    bool preferGles = false;
};

class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Starts SDL video, opens the window and makes its context current; false
    // with err when there is no display or no suitable OpenGL.
    bool open(const WindowConfig& c, std::string& err);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    SDL_Window* window() const { return window_; }
    // Size in window units (events) and in pixels (drawing).
    void size(int& w, int& h) const;
    void drawableSize(int& w, int& h) const;
    void swap();
    void toggleFullscreen();
    bool fullscreen() const;
    // "OpenGL 3.3 core, llvmpipe ..." for the log.
    const std::string& description() const { return description_; }
    bool isGles() const { return gles_; }

    // True when a display can be opened at all (tests skip without one).
    static bool displayAvailable();

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool ownsVideo_ = false;
    bool gles_ = false;
    std::string description_;
};

} // namespace eng::sdl
