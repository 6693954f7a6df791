#pragma once
// The windowed game: opens the window, installs the devices (keyboard, mouse
// as touch, touch, game controllers, sound, real font metrics) and runs the
// runtime's frames with real frame times until the window closes, Escape is
// pressed on the first scene of the build, the game asks to quit
// (Runtime::requestQuit, after that frame) or maxFrames frames have run.
//
// Keys of the window itself: F11 or Alt+Enter toggles full screen; F12 saves
// a screenshot (brawler-<date>-<time>.png in the working folder).
#include <functional>
#include <string>

namespace eng {
class Runtime;
}

namespace eng::sdl {

struct WindowOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string title = "brawler";
    // When set, frame `screenshotFrame` (counting from 1) is saved as a PNG to
    // this file and the app exits.
    std::string screenshotFile;
    long screenshotFrame = -1;
    long maxFrames = -1;
    bool vsync = true;
    // Called before each frame with its index (from 0) and its frame time;
    // it may change the frame time (a replay runs the recorded ones).
    std::function<void(long frame, float& dt)> beforeFrame;
    // Whether the window's own keys, pointer, pads and focus changes reach the
    // game. A replay turns it off: its input is the kept run's, and a live
    // event (another window taking the focus lets go of every key) would
    // change what the run does.
    bool liveInput = true;
};

// Returns the process exit code: 0 after a normal end, 1 when the window or
// OpenGL cannot be opened, 3 when the requested screenshot cannot be written.
int runWindowed(Runtime& rt, const WindowOptions& o);

} // namespace eng::sdl
