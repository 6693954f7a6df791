#pragma once
// The plain screen a window shows for a level that cannot be played: what
// went wrong, in the engine's own user interface, until the window is closed.
#include <string>

#include "engine/core/runtime.h"

namespace app {

// The screen as a scene (the reason escaped as JSON text).
std::string errorScreenJson(const std::string& reason);
// Replaces the scene with the screen; false (and err) when it cannot be built.
bool showErrorScreen(eng::Runtime& rt, const std::string& reason, std::string& err);

}  // namespace app
