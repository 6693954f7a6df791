#pragma once
// Steps through the game's effect templates (everything in the effects
// folder, then the extra names listed in the data) and plays the chosen one
// at the preview spot, again on demand. Bound to the preview's buttons.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"

namespace game {

class EffectsPreview : public eng::Component {
    COMPONENT(EffectsPreview)
public:
    std::string effectsFolder = "Effects";
    std::vector<std::string> extraEffects;
    eng::Vec3 spawnPoint{0, 0.8f, 0};
    eng::Ref<eng::Text> label;
    // Seconds between automatic replays of the chosen effect (0: only on demand).
    float replayEvery = 2.0f;

    std::vector<std::string> effects;
    int current = 0;

    void Next();
    void Previous();
    void Replay();
    const std::string& currentName() const;
    eng::SceneObject* currentInstance() const { return instance_.get(); }

    void Start() override;
    void Update() override;

private:
    void show();
    eng::Ref<eng::SceneObject> instance_;
    float sinceReplay_ = 0;
};

}  // namespace game
