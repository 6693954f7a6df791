#pragma once
// SDL keyboard, mouse, touch and game controllers feeding the engine's input.
//
// Keys map to the engine's KeyCode numbering. The mouse feeds mouse events
// and also acts as a touch with finger id MouseFingerId (real fingers get
// ids 0, 1, 2... by order of arrival, never that one), so on-screen controls
// work on a desktop. Controllers: A/B/X/Y are joystick buttons 0..3 (330..333),
// then LB, RB, Back, Start, left and right stick press (4..9); the left stick
// feeds the axes "Horizontal" and "Vertical" (up is +1) through a radial
// dead zone; the d-pad presses the arrow keys.
#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "engine/input/key_code.h"
#include "engine/core/math.h"

namespace eng::sdl {

inline constexpr int MouseFingerId = 1000;

// KeyCode::None for keys the engine has no code for.
KeyCode keyFromSdl(SDL_Keycode key);
// Joystick button number for a controller button; -1 for the d-pad and unknown buttons.
int joystickButtonFromSdl(SDL_GameControllerButton b);
// The d-pad's arrow key; KeyCode::None for other buttons.
KeyCode arrowFromDpad(SDL_GameControllerButton b);
// Stick value (-1..1 per axis) after the radial dead zone, rescaled so the
// edge of the dead zone reads 0 and full deflection reads 1.
Vec2 applyDeadZone(Vec2 stick, float deadZone);

class SdlInput {
public:
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Opens the controllers already attached (hot-plugged ones open on their event).
    void openControllers();

    // Feeds one SDL event to the engine's input; true when it was an input
    // event. Window and drawable sizes convert positions to pixels with the
    // origin at the bottom left.
    bool handle(const SDL_Event& e, int windowW, int windowH, int drawableW, int drawableH);

    float deadZone = 0.2f;
    // Whether the left mouse button also acts as the touch MouseFingerId.
    bool mouseAsTouch = true;

private:
    Vec2 toPixels(float x, float y, int windowW, int windowH, int drawableW, int drawableH) const;
    int fingerFor(SDL_FingerID id, bool allocate);
    void releaseFinger(SDL_FingerID id);
    void feedStick(SDL_JoystickID which);

    struct Finger {
        SDL_FingerID sdl;
        int id;
    };
    std::vector<Finger> fingers_;
    struct Pad {
        SDL_GameController* controller;
        SDL_JoystickID id;
        float x = 0, y = 0;
    };
    std::vector<Pad> pads_;
    bool mouseTouching_ = false;
};

} // namespace eng::sdl
