#pragma once
// A diagnostic: each frame it logs which user-interface element is waiting
// for a rebuild and so causes its canvas's mesh to be rebuilt.
#include "engine/core/component.h"
#include "engine/ui/canvas_update_registry.h"

namespace game {

class NewBehaviourScript : public eng::Component {
    COMPONENT(NewBehaviourScript)

public:
    void Awake() override;
    void Update() override;

private:
    const std::vector<eng::ICanvasElement*>* layoutQueue_ = nullptr;
    const std::vector<eng::ICanvasElement*>* graphicQueue_ = nullptr;
};

}  // namespace game
