#pragma once
// The player's options, kept in the settings store under "brawler.options.":
// music and effect volumes, the key and gamepad bindings of every action,
// the on-screen controls' layout per device, the picture settings and the
// language (see Language). Every reader checks what it finds: a value out of
// range or of another kind reads as its default, with one error line per key.
// Every setter writes through at once (the store saves each write), so a kill
// at any moment keeps either the old or the new value.
#include <array>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "engine/input/key_code.h"

namespace game {

// The actions a player can bind, in the order the options screen lists them.
enum class BindAction : int { Punch = 0, Kick, Jump, Defend, Weapon, Pause, Left, Right, Up, Down };
inline constexpr int BindActionCount = 10;

// The two devices whose bindings are kept apart.
enum class BindDevice : int { Keyboard = 0, Gamepad = 1 };

// Shadows: none, the units' blobs only, or blobs and the scenery's shadow map.
enum class ShadowOption : int { Off = 0, Blob = 1, Full = 2 };

// One on-screen control's place, size and opacity, in the canvas's units.
struct TouchPlacement {
    float x = 0, y = 0;  // anchored position
    float scale = 1;     // MinScale .. MaxScale
    float alpha = 1;     // MinAlpha .. 1
};

class GameOptions {
public:
    static constexpr const char* Prefix = "brawler.options.";
    static constexpr const char* MusicKey = "brawler.options.musicVolume";
    static constexpr const char* SfxKey = "brawler.options.sfxVolume";
    static constexpr const char* FpsKey = "brawler.options.fpsCounter";
    // The output buses the volumes scale (effects share the audio player's
    // bus; music plays on its own).
    static constexpr const char* SfxBus = "SFX";
    static constexpr const char* MusicBus = "Music";

    // ---- sound: whole percents, 0..100 (default 100) ----
    static int MusicVolume();
    static int SfxVolume();
    static void SetMusicVolume(int percent);
    static void SetSfxVolume(int percent);
    // Gives the current runtime's mixer the two volumes (at once, playing sounds too).
    static void ApplySound();

    // ---- bindings ----
    static const char* ActionName(BindAction a);          // "punch", ...
    static std::string BindingKey(BindDevice d, BindAction a);  // brawler.options.key.punch / .pad.punch
    static eng::KeyCode DefaultBinding(BindDevice d, BindAction a);
    static eng::KeyCode Binding(BindDevice d, BindAction a);
    // Whether `code` may be bound on that device (keys on the keyboard, the
    // pad's buttons on the gamepad; None only where the default is None).
    static bool Bindable(BindDevice d, BindAction a, eng::KeyCode code);
    // Binds `code` to `a`. When another action of the device has it, the two
    // swap: that action gets `a`'s old binding, and is returned. A code that
    // cannot be bound is refused with a log line (nothing changes).
    struct BindResult {
        bool bound = false;
        std::optional<BindAction> swappedWith;
    };
    static BindResult SetBinding(BindDevice d, BindAction a, eng::KeyCode code);
    // Every action of the device back to its default.
    static void ResetBindings(BindDevice d);

    // ---- touch layout, per device (screen size in pixels) ----
    static constexpr float MinScale = 0.5f, MaxScale = 2.0f;
    static constexpr float MinAlpha = 0.2f;
    static std::string DeviceId();  // "1280x720"
    static std::string TouchKey(const std::string& control, const char* field);
    // The stored placement of `control`, or nothing when none is stored; a
    // field out of range falls back to `defaults`' value with an error line.
    static TouchPlacement Placement(const std::string& control, const TouchPlacement& defaults);
    static bool HasPlacement(const std::string& control);
    static void SetPlacement(const std::string& control, const TouchPlacement& p);
    static void ClearPlacement(const std::string& control);

    // ---- picture ----
    static int AntiAliasing();  // 0 off, 1 multisampling (default), 2 edge filter
    static void SetAntiAliasing(int mode);
    static ShadowOption Shadows();
    static void SetShadows(ShadowOption s);
    // The FPS counter switch; nothing stored means the GameSettings record decides.
    static std::optional<bool> FpsCounter();
    static void SetFpsCounter(bool on);

    // ---- progress ----
    // Deletes exactly the progress keys: player level, experience, points,
    // the six attribute levels and every completed level; options and consent stay.
    static void ResetProgress();

    // Applies what takes effect outside the options' readers (the volumes).
    static void ApplyAll();

    // Raised after any option changed.
    static eng::Event<> onChange;

private:
    static int percent(const char* key);
};

}  // namespace game
