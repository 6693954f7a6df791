/*
 * Keeps one integer per completed level in the settings store and turns it into the locked or open
 * state of menu buttons. LevelCompletionRecord writes the mark when enabled; LevelButtonLock reads
 * it when enabled or refreshed. A new mark is not announced, so a lock that is already enabled
 * needs Refresh to show it.
 */
#include "game/ui/level_progress.h"

#include "engine/core/runtime.h"
#include "engine/data/settings_store.h"

namespace game {

std::string LevelProgress::key(const std::string& level) { return "brawler.menu.completed." + level; }

bool LevelProgress::IsCompleted(const std::string& level) {
    return !level.empty() && eng::SettingsStore::getInt(key(level), 0) == 1;
}

void LevelProgress::MarkCompleted(const std::string& level) {
    // A level already marked causes no second save, however often its screen is shown.
    if (level.empty() || IsCompleted(level)) return;
    eng::SettingsStore::setInt(key(level), 1);
    eng::SettingsStore::save();
}

void LevelButtonLock::describe(eng::ClassInfo<LevelButtonLock>& c) {
    c.field("after", &LevelButtonLock::after)
        .field("button", &LevelButtonLock::button)
        .field("lockedMark", &LevelButtonLock::lockedMark)
        .operation("Refresh", &LevelButtonLock::Refresh);
}
REGISTER_COMPONENT(LevelButtonLock)

bool LevelButtonLock::Unlocked() const { return after.empty() || LevelProgress::IsCompleted(after); }

void LevelButtonLock::Refresh() {
    const bool open = Unlocked();
    eng::Button* b = button.get();
    // With no button assigned, the one on this object is used.
    if (!b) b = getComponent<eng::Button>();
    if (b) b->setInteractable(open);
    if (eng::SceneObject* m = lockedMark.get()) m->setActive(!open);
}

void LevelButtonLock::OnEnable() { Refresh(); }

void LevelCompletionRecord::describe(eng::ClassInfo<LevelCompletionRecord>& c) {
    c.field("level", &LevelCompletionRecord::level);
}
REGISTER_COMPONENT(LevelCompletionRecord)

void LevelCompletionRecord::OnEnable() {
    if (!level.empty()) return LevelProgress::MarkCompleted(level);
    if (eng::Runtime* rt = eng::Runtime::current()) LevelProgress::MarkCompleted(rt->activeSceneName());
}

}  // namespace game
