/*
 * Shows one effect at a time from a list built in Start. Next and Previous change the index and go
 * through Replay, which removes the old instance, updates the label and instantiates the template
 * anew; Update calls Replay on a timer. With an empty list the label reads "-" and nothing is
 * spawned.
 */
#include "game/fx/effects_preview.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/resources.h"
#include "engine/data/template.h"

namespace game {

void EffectsPreview::describe(eng::ClassInfo<EffectsPreview>& c) {
    c.field("effectsFolder", &EffectsPreview::effectsFolder)
        .field("extraEffects", &EffectsPreview::extraEffects)
        .field("spawnPoint", &EffectsPreview::spawnPoint)
        .field("label", &EffectsPreview::label)
        .field("replayEvery", &EffectsPreview::replayEvery)
        .operation("Next", &EffectsPreview::Next)
        .operation("Previous", &EffectsPreview::Previous)
        .operation("Replay", &EffectsPreview::Replay);
}
REGISTER_COMPONENT(EffectsPreview)

void EffectsPreview::Start() {
    effects = eng::Resources::list(effectsFolder, ".json");
    for (const std::string& e : extraEffects)
        if (std::find(effects.begin(), effects.end(), e) == effects.end()) effects.push_back(e);
    if (effects.empty()) eng::Log::info("EffectsPreview: no effect templates found");
    current = 0;
    Replay();
}

const std::string& EffectsPreview::currentName() const {
    // The function returns a reference, so the empty case needs a string that outlives the call.
    static const std::string none;
    return effects.empty() ? none : effects[static_cast<size_t>(current)];
}

void EffectsPreview::Next() {
    if (effects.empty()) return;
    current = (current + 1) % static_cast<int>(effects.size());
    Replay();
}

void EffectsPreview::Previous() {
    if (effects.empty()) return;
    // Adding the size first avoids a negative remainder: with 5 effects, index 0 gives (0 + 5 - 1)
    // % 5 = 4.
    current = (current + static_cast<int>(effects.size()) - 1) % static_cast<int>(effects.size());
    Replay();
}

void EffectsPreview::Replay() {
    // Reset here, so a manual replay also puts off the next automatic one.
    sinceReplay_ = 0;
    // The effect may have ended and destroyed itself already; the Ref then gives null.
    if (eng::SceneObject* old = instance_.get()) eng::SceneObject::destroy(old);
    instance_ = nullptr;
    show();
    if (effects.empty()) return;
    auto tpl = eng::Resources::loadTemplate(currentName());
    if (!tpl) {
        eng::Log::error("EffectsPreview: no template \"" + currentName() + "\"");
        return;
    }
    instance_ = tpl->instantiate(spawnPoint, eng::Quat(1, 0, 0, 0));
}

void EffectsPreview::show() {
    eng::Text* t = label.get();
    if (!t) return;
    if (effects.empty()) {
        t->setText("-");
        return;
    }
    t->setText(std::to_string(current + 1) + " / " + std::to_string(effects.size()) + "   " + currentName());
}

void EffectsPreview::Update() {
    if (replayEvery <= 0 || effects.empty()) return;
    // Unscaled time keeps the replays at the same pace when the time scale changes.
    sinceReplay_ += eng::Time::unscaledDeltaTime();
    if (sinceReplay_ >= replayEvery) Replay();
}

}  // namespace game
