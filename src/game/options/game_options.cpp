/*
 * Reads and writes the player's options directly in the settings store, keeping no copy of a value
 * here. Most readers go through storedInt or storedFloat and then a range check; anything missing
 * or unfit is replaced by a default in the answer, while the stored value stays as it was. Setters
 * write first and raise onChange last, so a listener that re-reads finds the new state. Volumes
 * also reach the mixer before that event, and the picture settings share their keys with
 * RenderQuality.
 */
#include "game/options/game_options.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/settings_store.h"
#include "engine/render/render_quality.h"
#include "engine/render/screen.h"
#include "game/core/game_settings.h"
#include "game/progression/attributes.h"
#include "game/progression/attributes_manager.h"
#include "game/progression/exp_manager.h"
#include "game/ui/level_progress.h"

namespace game {

using eng::KeyCode;
using eng::SettingsStore;

eng::Event<> GameOptions::onChange;

namespace {
// The last bad value reported per key, so a damaged key gives one line, not one per frame.
std::map<std::string, std::string>& reported() {
    static std::map<std::string, std::string> r;
    return r;
}
// Registers the hook once at start-up. Emptying the report list lets a bad value that is still
// stored be logged again after a reset.
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] {
        GameOptions::onChange.clear();
        reported().clear();
    });
    return true;
}();

// Only the latest text per key is kept: a stored 150 read every frame gives one line, a later 200
// gives a second, and 150 coming back gives a third.
void reportBad(const std::string& key, const std::string& what, const std::string& fallback) {
    auto& seen = reported()[key];
    if (seen == what) return;
    seen = what;
    eng::Log::error("options: " + key + " = " + what + " is not allowed; using " + fallback);
}

// The whole number stored under `key`: nullopt when nothing is stored, or
// when the stored value is of another kind (reported).
std::optional<int> storedInt(const std::string& key, const std::string& fallbackText) {
    if (!SettingsStore::hasKey(key)) return std::nullopt;
    // A value of another kind gives itself away by returning the fallback passed in: it reads as
    // 1, then as 2. A stored 7 reads as 7 twice. One read alone could not tell a stored 1 from the
    // fallback.
    const int a = SettingsStore::getInt(key, 1), b = SettingsStore::getInt(key, 2);
    if (a != b) {
        reportBad(key, "a value that is not a whole number", fallbackText);
        return std::nullopt;
    }
    return a;
}

// The same two-read test as storedInt, then a second try as a whole number, so a scale stored as
// the integer 2 reads as 2.0. If that fails too, storedInt has already reported it.
std::optional<float> storedFloat(const std::string& key, const std::string& fallbackText) {
    if (!SettingsStore::hasKey(key)) return std::nullopt;
    const float a = SettingsStore::getFloat(key, 1.f), b = SettingsStore::getFloat(key, 2.f);
    if (a != b) {
        // Whole numbers written by hand are numbers too.
        if (auto i = storedInt(key, fallbackText)) return static_cast<float>(*i);
        return std::nullopt;
    }
    // Only infinities are left to catch here: a NaN never equals itself and has taken the branch
    // above.
    if (!std::isfinite(a)) {
        reportBad(key, "a number that is not finite", fallbackText);
        return std::nullopt;
    }
    return a;
}

void changed() { GameOptions::onChange.invoke(); }

std::string keyText(KeyCode k) {
    const char* n = eng::keyCodeName(k);
    return n && *n ? n : std::to_string(static_cast<int>(k));
}

bool isPadButton(KeyCode k) {
    const int v = static_cast<int>(k);
    return v >= static_cast<int>(KeyCode::JoystickButton0) && v <= static_cast<int>(KeyCode::JoystickButton19);
}
bool isMouseButton(KeyCode k) {
    const int v = static_cast<int>(k);
    return v >= static_cast<int>(KeyCode::Mouse0) && v <= static_cast<int>(KeyCode::Mouse6);
}
}  // namespace

// ---------------------------------------------------------------- sound

int GameOptions::percent(const char* key) {
    // An out-of-range value is replaced, not clamped to the nearer end: a stored 150 and a stored
    // -5 both read as 100.
    auto v = storedInt(key, "100");
    if (!v) return 100;
    if (*v < 0 || *v > 100) {
        reportBad(key, std::to_string(*v), "100");
        return 100;
    }
    return *v;
}

int GameOptions::MusicVolume() { return percent(MusicKey); }
int GameOptions::SfxVolume() { return percent(SfxKey); }

// ApplySound reads the volume back from the store, so the write has to come first. Here values are
// clamped: 130 is stored as 100 and -10 as 0.
void GameOptions::SetMusicVolume(int p) {
    SettingsStore::setInt(MusicKey, std::clamp(p, 0, 100));
    ApplySound();
    changed();
}

void GameOptions::SetSfxVolume(int p) {
    SettingsStore::setInt(SfxKey, std::clamp(p, 0, 100));
    ApplySound();
    changed();
}

void GameOptions::ApplySound() {
    eng::AudioMixer* mixer = eng::AudioMixer::current();
    if (!mixer) return;
    mixer->setBusVolume(MusicBus, static_cast<float>(MusicVolume()) / 100.f);
    mixer->setBusVolume(SfxBus, static_cast<float>(SfxVolume()) / 100.f);
}

// The FPS test asks whether a usable value is stored, not whether the counter is on: a stored 0
// gives an optional holding false, which counts as present and is left alone. A missing value, or
// a bad one such as 5, is overwritten with the record's choice, which raises onChange.
void GameOptions::ApplyAll() {
    ApplySound();
    // The counter follows the switch live only once the switch is stored; the
    // game stores the record's choice at its first start so that it always does.
    if (!FpsCounter())
        if (auto settings = GameSettings::Load()) SetFpsCounter(settings->showFPSCounter);
}

// ---------------------------------------------------------------- bindings

const char* GameOptions::ActionName(BindAction a) {
    // In BindAction order. The names are part of the store keys, so changing one would cut off
    // saved bindings and the action would read as its default.
    static constexpr std::array<const char*, BindActionCount> names{"punch", "kick", "jump",  "defend", "weapon",
                                                                   "pause", "left", "right", "up",     "down"};
    const int i = static_cast<int>(a);
    return i >= 0 && i < BindActionCount ? names[i] : "";
}

std::string GameOptions::BindingKey(BindDevice d, BindAction a) {
    return std::string(Prefix) + (d == BindDevice::Keyboard ? "key." : "pad.") + ActionName(a);
}

// Both tables are indexed by BindAction, so a new action needs an entry at the same place in each.
// None in a table also tells Bindable that the action may go unbound.
KeyCode GameOptions::DefaultBinding(BindDevice d, BindAction a) {
    // The keyboard keys and pad buttons the input manager has always used;
    // the weapon key and the pad's directions are new (the stick moves).
    static constexpr std::array<KeyCode, BindActionCount> keys{
        KeyCode::Z,      KeyCode::X,         KeyCode::Space,      KeyCode::C,       KeyCode::V,
        KeyCode::Escape, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow};
    static constexpr std::array<KeyCode, BindActionCount> pad{
        KeyCode::JoystickButton2, KeyCode::JoystickButton3, KeyCode::JoystickButton0, KeyCode::JoystickButton1,
        KeyCode::JoystickButton5, KeyCode::JoystickButton7, KeyCode::None,            KeyCode::None,
        KeyCode::None,            KeyCode::None};
    const int i = static_cast<int>(a);
    if (i < 0 || i >= BindActionCount) return KeyCode::None;
    return d == BindDevice::Keyboard ? keys[i] : pad[i];
}

bool GameOptions::Bindable(BindDevice d, BindAction a, KeyCode code) {
    // On the pad, Left may be without a button but Jump may not; on the keyboard no action may be
    // without a key.
    if (code == KeyCode::None) return DefaultBinding(d, a) == KeyCode::None;
    if (!eng::isValidKeyCode(static_cast<int>(code))) return false;
    if (d == BindDevice::Gamepad) return isPadButton(code);
    return !isPadButton(code) && !isMouseButton(code) && eng::keyCodeName(code) && *eng::keyCodeName(code);
}

KeyCode GameOptions::Binding(BindDevice d, BindAction a) {
    const KeyCode def = DefaultBinding(d, a);
    const std::string key = BindingKey(d, a);
    auto v = storedInt(key, keyText(def));
    if (!v) return def;
    const auto code = static_cast<KeyCode>(*v);
    if (!Bindable(d, a, code)) {
        reportBad(key, std::to_string(*v), keyText(def));
        return def;
    }
    return code;
}

GameOptions::BindResult GameOptions::SetBinding(BindDevice d, BindAction a, KeyCode code) {
    BindResult r;
    if (!Bindable(d, a, code)) {
        eng::Log::info(std::string("options: ") + keyText(code) + " cannot be bound to " + ActionName(a) + " on the " +
                       (d == BindDevice::Keyboard ? "keyboard" : "gamepad"));
        return r;
    }
    // Read before any write, because the swap below may hand this code to the other action.
    const KeyCode old = Binding(d, a);
    if (old == code) {
        r.bound = true;
        return r;
    }
    // With the keyboard defaults, binding X to Punch finds X at Kick: Kick gets Z, Punch gets X,
    // and swappedWith is Kick.
    for (int i = 0; i < BindActionCount; ++i) {
        const auto other = static_cast<BindAction>(i);
        // None is no clash, since several pad directions can hold it at once.
        if (other == a || code == KeyCode::None || Binding(d, other) != code) continue;
        // The other action takes this one's old binding, or its own default
        // when the old one cannot be its binding (a pad direction's None).
        const KeyCode given = Bindable(d, other, old) ? old : DefaultBinding(d, other);
        SettingsStore::setInt(BindingKey(d, other), static_cast<int>(given));
        r.swappedWith = other;
        break;
    }
    SettingsStore::setInt(BindingKey(d, a), static_cast<int>(code));
    r.bound = true;
    // One event after both writes, so no listener sees a swap half done.
    changed();
    return r;
}

void GameOptions::ResetBindings(BindDevice d) {
    // With the key gone, Binding answers from DefaultBinding, so a later change to its tables also
    // reaches these actions.
    for (int i = 0; i < BindActionCount; ++i) SettingsStore::deleteKey(BindingKey(d, static_cast<BindAction>(i)));
    changed();
}

// ---------------------------------------------------------------- touch layout

std::string GameOptions::DeviceId() { return std::to_string(eng::Screen::width()) + "x" + std::to_string(eng::Screen::height()); }

// The screen size is part of the key, so each size has its own layout: a control named Jump keeps
// its x under brawler.options.touch.1280x720.Jump.x, and a 720x1280 screen looks elsewhere.
std::string GameOptions::TouchKey(const std::string& control, const char* field) {
    return std::string(Prefix) + "touch." + DeviceId() + "." + control + "." + field;
}

bool GameOptions::HasPlacement(const std::string& control) {
    return SettingsStore::hasKey(TouchKey(control, "x")) || SettingsStore::hasKey(TouchKey(control, "y")) ||
           SettingsStore::hasKey(TouchKey(control, "scale")) || SettingsStore::hasKey(TouchKey(control, "alpha"));
}

TouchPlacement GameOptions::Placement(const std::string& control, const TouchPlacement& defaults) {
    TouchPlacement p = defaults;
    // A place may lie anywhere a control can still be reached: within a few
    // screens of the anchor, never at infinity.
    const float reach = 4.f * static_cast<float>(std::max(eng::Screen::width(), eng::Screen::height()));
    // On entry out still holds the default, so an early return keeps it, and a bad scale does not
    // cost the stored x and y. On a 1280x720 screen reach is 4 * 1280 = 5120, so an x of 6000 is
    // refused.
    auto field = [&](const char* name, float& out, float lo, float hi) {
        const std::string key = TouchKey(control, name);
        auto v = storedFloat(key, std::to_string(out));
        if (!v) return;
        if (*v < lo || *v > hi) {
            reportBad(key, std::to_string(*v), std::to_string(out));
            return;
        }
        out = *v;
    };
    field("x", p.x, -reach, reach);
    field("y", p.y, -reach, reach);
    field("scale", p.scale, MinScale, MaxScale);
    field("alpha", p.alpha, MinAlpha, 1.f);
    return p;
}

// x and y are stored as given and checked when read. A scale of 3 is stored as 2 and an alpha of 0
// as 0.2. One event follows all four writes.
void GameOptions::SetPlacement(const std::string& control, const TouchPlacement& p) {
    SettingsStore::setFloat(TouchKey(control, "x"), p.x);
    SettingsStore::setFloat(TouchKey(control, "y"), p.y);
    SettingsStore::setFloat(TouchKey(control, "scale"), std::clamp(p.scale, MinScale, MaxScale));
    SettingsStore::setFloat(TouchKey(control, "alpha"), std::clamp(p.alpha, MinAlpha, 1.f));
    changed();
}

void GameOptions::ClearPlacement(const std::string& control) {
    // The names must match those in Placement and SetPlacement, or a field would survive. Layouts
    // for other screen sizes stay.
    for (const char* f : {"x", "y", "scale", "alpha"}) SettingsStore::deleteKey(TouchKey(control, f));
    changed();
}

// ---------------------------------------------------------------- picture

int GameOptions::AntiAliasing() {
    return eng::RenderQuality::readSetting(eng::RenderQuality::AntiAliasingKey, 0, 2,
                                           eng::RenderQuality::defaultAntiAliasing());
}

void GameOptions::SetAntiAliasing(int mode) {
    SettingsStore::setInt(eng::RenderQuality::AntiAliasingKey, std::clamp(mode, 0, 2));
    changed();
}

ShadowOption GameOptions::Shadows() { return static_cast<ShadowOption>(eng::RenderQuality::shadows()); }

void GameOptions::SetShadows(ShadowOption s) {
    SettingsStore::setInt(eng::RenderQuality::ShadowsKey, std::clamp(static_cast<int>(s), 0, 2));
    changed();
}

// Callers must keep "no choice" apart from "off": a stored 0 gives false, while a stored 2 is
// reported and gives nullopt.
std::optional<bool> GameOptions::FpsCounter() {
    auto v = storedInt(FpsKey, "the game's setting");
    if (!v) return std::nullopt;
    if (*v != 0 && *v != 1) {
        reportBad(FpsKey, std::to_string(*v), "the game's setting");
        return std::nullopt;
    }
    return *v == 1;
}

void GameOptions::SetFpsCounter(bool on) {
    SettingsStore::setInt(FpsKey, on ? 1 : 0);
    changed();
}

// ---------------------------------------------------------------- progress

void GameOptions::ResetProgress() {
    SettingsStore::deleteKey(AttributesManager::LevelKey);
    SettingsStore::deleteKey(AttributesManager::ExpKey);
    SettingsStore::deleteKey(AttributesManager::PointsKey);
    // The loop includes Realm and relies on it being the last type; one added after it would keep
    // its level.
    for (int i = 0; i <= static_cast<int>(Attributes::AttributeType::Realm); ++i)
        SettingsStore::deleteKey(Attributes::KeyOf(static_cast<Attributes::AttributeType>(i)));
    for (const std::string& k : SettingsStore::keys(LevelProgress::key(""))) SettingsStore::deleteKey(k);
    // The class-wide mirrors and a running level's held experience follow the store at once.
    Attributes::InitData();
    // Has to follow the deletes, or it would pick up the old experience again.
    if (ExpManager* m = ExpManager::Instance.get()) m->Reload();
    eng::Log::info("options: progress reset");
    changed();
}

}  // namespace game
