#pragma once
// Creates the chosen fighter (or the scene's default one) at this object's
// position when the scene is created.
#include "engine/core/component.h"
#include "engine/data/template.h"

namespace game {

class PlayerSpawnPoint : public eng::Component {
    COMPONENT(PlayerSpawnPoint)
public:
    eng::TemplateRef defaultPlayerPrefab;

    // Creates one fighter from the template (at the template's own placement)
    // and moves the root's first child, the fighting unit, to this spawn
    // point. Returns the new root, or null.
    eng::SceneObject* loadPlayer(const eng::TemplateRef& playerPrefab);

    void Awake() override;
};

}  // namespace game
