/*
 * Holds two static values and, during static initialisation, registers a runtime reset hook that
 * empties both, so neither outlives a reset.
 */
#include "game/core/global_player_data.h"

#include "engine/core/runtime.h"

namespace game {

eng::TemplateRef GlobalPlayerData::Player1Prefab;
std::string GlobalPlayerData::PlayerHUDPortrait;

namespace {
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] {
        GlobalPlayerData::Player1Prefab.reset();
        GlobalPlayerData::PlayerHUDPortrait.clear();
    });
    return true;
}();
}  // namespace

}  // namespace game
