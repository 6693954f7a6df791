/*
 * Keeps a caller's list of players usable: refreshPlayers searches again through gatherPlayers
 * once no entry resolves.
 */
#include "game/player/player_finder.h"

#include "engine/core/time.h"

namespace game {

void gatherPlayers(std::vector<eng::Ref<eng::SceneObject>>& players) {
    players.clear();
    for (eng::SceneObject* p : eng::SceneObject::findObjectsWithTag("Player")) players.emplace_back(p);
}

void refreshPlayers(std::vector<eng::Ref<eng::SceneObject>>& players, float& nextLook) {
    for (auto& p : players)
        if (p) return;
    float now = eng::Time::time();
    if (now < nextLook) return;
    // A search at 5.0 blocks the next until 6.0.
    nextLook = now + 1.0f;
    gatherPlayers(players);
}

}  // namespace game
