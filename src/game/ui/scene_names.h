#pragma once
// Whether a scene name names a scene of the build (the list in build.json).
#include <string>

namespace game {

bool IsBuildScene(const std::string& name);

}  // namespace game
