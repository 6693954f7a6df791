/*
 * Looks a scene name up in the running build's scene list, and answers false for an empty name or
 * without a runtime.
 */
#include "game/ui/scene_names.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace game {

bool IsBuildScene(const std::string& name) {
    if (name.empty()) return false;
    eng::Runtime* rt = eng::Runtime::current();
    if (!rt) return false;
    const auto& scenes = rt->buildScenes();
    return std::find(scenes.begin(), scenes.end(), name) != scenes.end();
}

}  // namespace game
