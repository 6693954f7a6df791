/*
 * Keeps the drawable size and dpi in one shared static record, which a hook registered during
 * static initialisation returns to its defaults.
 */
#include "engine/render/screen.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace eng {

// ---- screen -------------------------------------------------------------------

namespace {
struct ScreenState {
    int width = Screen::DefaultWidth;
    int height = Screen::DefaultHeight;
    float dpi = 96;
};
// Built on first use, so code running in another file's static initialisers still finds it
// constructed.
ScreenState& screen() {
    static ScreenState s;
    return s;
}
[[maybe_unused]] const bool g_screenReset = (Runtime::addResetHook([] { Screen::reset(); }), true);
}  // namespace

int Screen::width() { return screen().width; }
int Screen::height() { return screen().height; }
void Screen::setSize(int w, int h) {
    // One bad side rejects both: 800x0 leaves the old pair whole.
    if (w <= 0 || h <= 0) {
        Log::error("Screen: size " + std::to_string(w) + "x" + std::to_string(h) + " ignored");
        return;
    }
    screen().width = w;
    screen().height = h;
}
float Screen::dpi() { return screen().dpi; }
void Screen::setDpi(float d) {
    // NaN fails this test too.
    if (d > 0) screen().dpi = d;
}
void Screen::reset() { screen() = ScreenState{}; }

}  // namespace eng
