#include "engine/render/render_quality.h"

#include <map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/settings_store.h"

namespace eng {

namespace {
// The last bad value reported per key (a wrong kind counts as one value).
std::map<std::string, std::string>& reported() {
    static std::map<std::string, std::string> r;
    return r;
}
[[maybe_unused]] const bool g_reset = [] {
    Runtime::addResetHook([] { reported().clear(); });
    return true;
}();
}  // namespace

namespace {
int g_defaultAntiAliasing = 1;
}

int RenderQuality::defaultAntiAliasing() { return g_defaultAntiAliasing; }
void RenderQuality::setDefaultAntiAliasing(int mode) { g_defaultAntiAliasing = mode >= 0 && mode <= 2 ? mode : 1; }

int RenderQuality::readSetting(const char* key, int lo, int hi, int fallback) {
    if (!SettingsStore::hasKey(key)) return fallback;
    const int a = SettingsStore::getInt(key, lo - 1), b = SettingsStore::getInt(key, lo - 2);
    std::string bad;
    if (a != b) bad = "not a whole number";
    else if (a < lo || a > hi) bad = std::to_string(a);
    else return a;
    auto& seen = reported()[key];
    if (seen != bad) {
        seen = bad;
        Log::error(std::string("settings: ") + key + " = " + bad + " is outside " + std::to_string(lo) + ".." +
                   std::to_string(hi) + "; using " + std::to_string(fallback));
    }
    return fallback;
}

int RenderQuality::shadows() {
    // Asked every frame by the renderer and by each blob shadow: read again
    // only when the store has changed since.
    static uint64_t readAt = 0;
    static int value = ShadowsFull;
    static bool read = false;
    const uint64_t now = SettingsStore::revision();
    if (!read || now != readAt) {
        value = readSetting(ShadowsKey, ShadowsOff, ShadowsFull, ShadowsFull);
        readAt = now;
        read = true;
    }
    return value;
}

}  // namespace eng
