/*
 * Reads and writes the language code directly in the settings store, with no cached copy, so a
 * change is seen by the next call of current().
 */
#include "game/ui/language.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/settings_store.h"

namespace game {

eng::Event<> Language::onChange;

namespace {
bool g_reportedBad = false;
[[maybe_unused]] const bool g_reset = [] {
    // Statics outlive a runtime reset, so old listeners are dropped here and a bad value can be
    // reported again.
    eng::Runtime::addResetHook([] {
        Language::onChange.clear();
        g_reportedBad = false;
    });
    return true;
}();
}  // namespace

std::string Language::current() {
    std::string v = eng::SettingsStore::getString(Key, Chinese);
    if (v == Chinese || v == English) return v;
    if (!g_reportedBad) {
        g_reportedBad = true;
        eng::Log::info("settings: language \"" + v + "\" is not known; using Chinese");
    }
    return Chinese;
}

bool Language::set(const std::string& lang) {
    if (lang != Chinese && lang != English) {
        eng::Log::info("settings: language \"" + lang + "\" is not known; kept " + current());
        return false;
    }
    eng::SettingsStore::setString(Key, lang);
    eng::SettingsStore::save();
    // Raised after the store is written, because listeners read current(). Setting the same
    // language again raises it too.
    onChange.invoke();
    return true;
}

}  // namespace game
