#include "game/core/player_spawn_point.h"

#include "engine/data/scene_loader.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/core/global_player_data.h"
#include "game/progression/attributes.h"

namespace game {

void PlayerSpawnPoint::describe(eng::ClassInfo<PlayerSpawnPoint>& c) {
    c.field("defaultPlayerPrefab", &PlayerSpawnPoint::defaultPlayerPrefab);
}
REGISTER_COMPONENT(PlayerSpawnPoint)

void PlayerSpawnPoint::Awake() {
    // The new fighter's health reads the Life level at its creation; load the
    // stored levels first, whichever of the bootstrap and the spawn runs first.
    Attributes::InitData();
    if (GlobalPlayerData::Player1Prefab)
        loadPlayer(GlobalPlayerData::Player1Prefab);
    else if (defaultPlayerPrefab)
        loadPlayer(defaultPlayerPrefab);
    else
        eng::Log::info("Please assign a default player prefab in the  playerSpawnPoint");
}

eng::SceneObject* PlayerSpawnPoint::loadPlayer(const eng::TemplateRef& playerPrefab) {
    if (!playerPrefab) return nullptr;
    eng::SceneObject* player = playerPrefab->instantiate();
    if (!player) {
        // The template's own error is logged already; a level without its fighter cannot be played.
        eng::SceneLoader::reportNeededFailure("PlayerSpawnPoint on \"" + gameObject()->name() + "\": fighter template \"" +
                                              playerPrefab->name() + "\" could not be instantiated");
        return nullptr;
    }
    auto& t = player->transform();
    if (t.childCount() == 0) {
        eng::Log::error("PlayerSpawnPoint on \"" + gameObject()->name() + "\": fighter template \"" +
                        playerPrefab->name() + "\" has no child to place; the fighter stays where the template puts it");
        return player;
    }
    t.child(0)->setPosition(transform().position());
    return player;
}

}  // namespace game
