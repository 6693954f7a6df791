// The window's own events and a replay: with live input off, a key pressed
// on the window and a focus change (another window taking the focus lets go
// of every key) do not reach the game, while the keys the replay feeds stay
// held. With live input on, both reach it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/backend/sdl/sdl_app.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/input/input.h"
#include "engine/input/input_feed.h"
#include "support/test_world.h"

using namespace eng;

namespace {

void push(SDL_Event e) { SDL_PushEvent(&e); }

TEST(WindowInput, AReplayHearsOnlyItsOwnInput) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (!sdl::SdlWindow::displayAvailable()) GTEST_SKIP() << "no display";
    struct Case {
        const char* label;
        bool liveInput;
        bool fedKeyHeld;  // the key fed as a replay feeds it, after the focus went
        bool liveKeySeen; // the key pressed on the window
    } cases[] = {
        {"a live window", true, false, true},
        {"a replay", false, true, false},
    };
    for (const auto& c : cases) {
        test::TestWorld w;
        sdl::WindowOptions o;
        o.vsync = false;
        o.maxFrames = 4;
        o.liveInput = c.liveInput;
        bool fed = false, seen = false;
        o.beforeFrame = [&](long frame, float&) {
            if (frame == 0) {
                InputFeed::keyDown(KeyCode::D);
                SDL_Event e{};
                e.type = SDL_WINDOWEVENT;
                e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
                push(e);
            } else if (frame == 1) {
                SDL_Event e{};
                e.type = SDL_KEYDOWN;
                e.key.keysym.sym = SDLK_a;
                e.key.keysym.scancode = SDL_SCANCODE_A;
                push(e);
            } else if (frame == 3) {
                fed = Input::getKey(KeyCode::D);
                seen = Input::getKey(KeyCode::A);
            }
        };
        const int code = sdl::runWindowed(w.rt(), o);
        if (code == 1) GTEST_SKIP() << "no OpenGL window";
        ASSERT_EQ(code, 0) << c.label;
        EXPECT_EQ(fed, c.fedKeyHeld) << c.label;
        EXPECT_EQ(seen, c.liveKeySeen) << c.label;
    }
}

}  // namespace
