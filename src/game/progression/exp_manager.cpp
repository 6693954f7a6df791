#include "game/progression/exp_manager.h"

#include <limits>

#include "engine/core/log.h"
#include "engine/data/settings_store.h"

namespace game {

int ExpManager::StoredExp() { return eng::SettingsStore::getInt(ExpKey, 0); }

void ExpManager::AddExp(int exp) {
    if (exp < 0) {
        eng::Log::info("ExpManager.AddExp: a negative amount (" + std::to_string(exp) + ") is not experience");
        return;
    }
    long long total = static_cast<long long>(std::max(0, StoredExp())) + exp;
    if (total > std::numeric_limits<int>::max()) total = std::numeric_limits<int>::max();
    eng::SettingsStore::setInt(ExpKey, static_cast<int>(total));
    if (!eng::SettingsStore::save()) eng::Log::error("ExpManager.AddExp: the settings could not be saved");
}

}  // namespace game
