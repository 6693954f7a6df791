/*
 * Translates SDL events into InputFeed calls. handle takes one event at a time: keys and
 * controller buttons are mapped to a KeyCode, pointer positions pass through toPixels, and stick
 * values are stored in their pad before feedStick sends them as axes. Three members carry state
 * between events: fingers_ pairs SDL finger ids with small engine ids, pads_ holds the open
 * controllers with their last stick position, and mouseTouching_ tells whether the left button is
 * holding a touch. Losing focus ends the touches, and unplugging a pad centres its axes.
 */
#include "engine/backend/sdl/sdl_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace eng::sdl {

// Codes 65 to 90 are left out of the direct range because SDL reports letter keys by their
// lowercase codes, 97 to 122.
KeyCode keyFromSdl(SDL_Keycode key) {
    // Printable keys share the ASCII numbering.
    if ((key >= 8 && key <= 13) || key == 19 || key == 27 || (key >= 32 && key <= 64) || (key >= 91 && key <= 127)) {
        // These two fall inside the 8 to 13 range but must not reach the cast.
        if (key == 10 || key == 11) return KeyCode::None;
        return static_cast<KeyCode>(key);
    }
    switch (key) {
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS: return KeyCode::KeypadEquals;
    case SDLK_NUMLOCKCLEAR: return KeyCode::Numlock;
    case SDLK_CAPSLOCK: return KeyCode::CapsLock;
    case SDLK_SCROLLLOCK: return KeyCode::ScrollLock;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_LGUI: return KeyCode::LeftWindows;
    case SDLK_RGUI: return KeyCode::RightWindows;
    case SDLK_MODE: return KeyCode::AltGr;
    case SDLK_HELP: return KeyCode::Help;
    case SDLK_PRINTSCREEN: return KeyCode::Print;
    case SDLK_SYSREQ: return KeyCode::SysReq;
    case SDLK_PAUSE: return KeyCode::Pause;
    case SDLK_MENU: return KeyCode::Menu;
    case SDLK_CLEAR: return KeyCode::Clear;
    default: break;
    }
    // SDL numbers keypad 1 to 9 in a row but puts 0 after 9, so 0 has its own case above and the
    // rest map by offset: SDLK_KP_3 is 2 past SDLK_KP_1 and gives Keypad1 + 2.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (key - SDLK_KP_1));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    // A separate range, since SDL's codes for F13 and up do not follow on from F12.
    if (key >= SDLK_F13 && key <= SDLK_F15)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F13) + (key - SDLK_F13));
    return KeyCode::None;
}

// The numbers differ from SDL's own enum order after Y, so the enum value cannot be cast: SDL
// places Back directly after Y, while here the shoulders come first.
int joystickButtonFromSdl(SDL_GameControllerButton b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return 0;
    case SDL_CONTROLLER_BUTTON_B: return 1;
    case SDL_CONTROLLER_BUTTON_X: return 2;
    case SDL_CONTROLLER_BUTTON_Y: return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
    case SDL_CONTROLLER_BUTTON_BACK: return 6;
    case SDL_CONTROLLER_BUTTON_START: return 7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 9;
    default: return -1;
    }
}

KeyCode arrowFromDpad(SDL_GameControllerButton b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::UpArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::DownArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::LeftArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
    }
}

Vec2 applyDeadZone(Vec2 stick, float deadZone) {
    stick = glm::clamp(stick, Vec2(-1), Vec2(1));
    float len = glm::length(stick);
    // Staying below 1 keeps the divisor 1 - deadZone above zero.
    deadZone = std::clamp(deadZone, 0.f, 0.99f);
    // This also catches a centred stick when deadZone is 0, so the division by len below never
    // sees zero.
    if (len <= deadZone) return {0, 0};
    // With a dead zone of 0.2, (0.6, 0) gives (0.6 - 0.2) / 0.8 = 0.5 and returns (0.5, 0). A
    // corner reading of (1, 1) has length 1.41, is capped at 1 and returns about (0.71, 0.71), so
    // diagonals are no stronger than straight pushes.
    float scaled = std::min(1.f, (len - deadZone) / (1.f - deadZone));
    return stick / len * scaled;
}

SdlInput::SdlInput() { InputFeed::setMouseTouchId(MouseFingerId); }

SdlInput::~SdlInput() {
    for (auto& p : pads_)
        if (p.controller) SDL_GameControllerClose(p.controller);
}

void SdlInput::openControllers() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        // Matching on the instance id makes repeated calls harmless: handle calls this for every
        // added device, and SDL also announces controllers that were attached at the start.
        if (std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; })) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            pads_.push_back({c, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))});
            Log::info(std::string("game controller: ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
        }
    }
}

// Scales window units to drawable pixels and flips y. In a 1280x720 window with a 2560x1440
// drawable, (100, 50) becomes (200, 1440 - 100) = (200, 1340). A window size of zero falls back to
// a scale of 1 instead of dividing by it.
Vec2 SdlInput::toPixels(float x, float y, int windowW, int windowH, int drawableW, int drawableH) const {
    float sx = windowW > 0 ? static_cast<float>(drawableW) / windowW : 1.f;
    float sy = windowH > 0 ? static_cast<float>(drawableH) / windowH : 1.f;
    return {x * sx, static_cast<float>(drawableH) - y * sy};
}

int SdlInput::fingerFor(SDL_FingerID id, bool allocate) {
    for (auto& f : fingers_)
        if (f.sdl == id) return f.id;
    if (!allocate) return -1;
    // Takes the lowest number not in use, so ids are reused once released: with 0 and 2 held, the
    // next finger gets 1.
    int next = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == next; })) ++next;
    fingers_.push_back({id, next});
    return next;
}

void SdlInput::releaseFinger(SDL_FingerID id) {
    std::erase_if(fingers_, [&](const Finger& f) { return f.sdl == id; });
}

// Sends the stored position of one pad. All pads write the same two axes, so with several
// connected the one that moved last decides the values.
void SdlInput::feedStick(SDL_JoystickID which) {
    for (auto& p : pads_) {
        if (p.id != which) continue;
        Vec2 v = applyDeadZone({p.x, p.y}, deadZone);
        InputFeed::setAxis("Horizontal", v.x);
        InputFeed::setAxis("Vertical", -v.y);  // SDL's y grows downwards
    }
}

bool SdlInput::handle(const SDL_Event& e, int windowW, int windowH, int drawableW, int drawableH) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat is swallowed here, so holding a key down feeds a single keyDown.
        if (e.key.repeat) return true;
        KeyCode k = keyFromSdl(e.key.keysym.sym);
        if (k == KeyCode::None) return true;
        if (e.type == SDL_KEYDOWN) InputFeed::keyDown(k);
        else InputFeed::keyUp(k);
        return true;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // already seen as a touch
        Vec2 p = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), windowW, windowH, drawableW,
                          drawableH);
        InputFeed::mouseMove(p);
        if (mouseTouching_) InputFeed::touchMove(MouseFingerId, p);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        // SDL counts left, middle, right as 1, 2, 3, while the engine side uses 0 for left, 1 for
        // right and 2 for middle. Further buttons shift down by one, so SDL's button 4 becomes 3.
        int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                     : e.button.button == SDL_BUTTON_MIDDLE ? 2 : e.button.button - 1;
        if (button < 0 || button > 6) return true;
        Vec2 p = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y), windowW, windowH, drawableW,
                          drawableH);
        InputFeed::mouseMove(p);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            InputFeed::mouseButtonDown(button);
            if (button == 0 && mouseAsTouch && !mouseTouching_) {
                mouseTouching_ = true;
                InputFeed::touchBegin(MouseFingerId, p);
            }
        } else {
            InputFeed::mouseButtonUp(button);
            // Tests mouseTouching_ and not mouseAsTouch, so a touch begun before the option was
            // switched off still gets its end.
            if (button == 0 && mouseTouching_) {
                mouseTouching_ = false;
                InputFeed::touchEnd(MouseFingerId, p);
            }
        }
        return true;
    }
    case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
        InputFeed::mouseScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are 0..1 of the window.
        Vec2 p = toPixels(e.tfinger.x * windowW, e.tfinger.y * windowH, windowW, windowH, drawableW, drawableH);
        if (e.type == SDL_FINGERDOWN) {
            InputFeed::touchBegin(fingerFor(e.tfinger.fingerId, true), p);
        } else if (e.type == SDL_FINGERMOTION) {
            // Without allocation, a motion for a finger that is not listed, such as one cancelled
            // by a focus loss, is ignored and does not start a touch.
            int id = fingerFor(e.tfinger.fingerId, false);
            if (id >= 0) InputFeed::touchMove(id, p);
        } else {
            int id = fingerFor(e.tfinger.fingerId, false);
            if (id >= 0) InputFeed::touchEnd(id, p);
            // Released after touchEnd, which still needs the engine id; from here on a new finger
            // can take that number.
            releaseFinger(e.tfinger.fingerId);
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        openControllers();
        return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
        for (auto it = pads_.begin(); it != pads_.end(); ++it)
            if (it->id == e.cdevice.which) {
                // No further axis event comes from an unplugged pad, so a stick held at that
                // moment would leave the axes deflected. feedStick looks the pad up in pads_, so
                // this has to happen before the erase.
                it->x = it->y = 0;
                feedStick(it->id);
                SDL_GameControllerClose(it->controller);
                pads_.erase(it);
                // The erase invalidates the iterator, so the loop must not go on.
                break;
            }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        auto b = static_cast<SDL_GameControllerButton>(e.cbutton.button);
        bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        KeyCode k = KeyCode::None;
        // Buttons without a joystick number are tried as d-pad arrows; one that is neither, such
        // as the guide button, is consumed without feeding a key.
        int jb = joystickButtonFromSdl(b);
        if (jb >= 0) k = joystickButtonKey(jb);
        else k = arrowFromDpad(b);
        if (k == KeyCode::None) return true;
        if (down) InputFeed::keyDown(k);
        else InputFeed::keyUp(k);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return true;
        for (auto& p : pads_)
            if (p.id == e.caxis.which) {
                // SDL's range is -32768 to 32767, so full left would come out slightly below -1
                // without the limit.
                float v = std::max(-1.f, e.caxis.value / 32767.f);
                (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? p.x : p.y) = v;
            }
        // Both axes are sent on each change because the radial dead zone depends on the pair:
        // moving x can bring y out of the zone.
        feedStick(e.caxis.which);
        return true;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            InputFeed::focusLost();
            if (mouseTouching_) {
                mouseTouching_ = false;
                InputFeed::touchCancel(MouseFingerId);
            }
            // Clearing the list afterwards makes later motion or release events of these fingers
            // find no id, and frees the numbers for new touches.
            for (auto& f : fingers_) InputFeed::touchCancel(f.id);
            fingers_.clear();
        }
        // Reported as not input even after a focus loss has been dealt with, so the caller can
        // still act on the window event.
        return false;
    default:
        return false;
    }
}

} // namespace eng::sdl
