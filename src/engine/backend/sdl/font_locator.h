#pragma once
// Finds font files: the game's own under assets/fonts, else a system font
// that shows Chinese (WenQuanYi Micro Hei through fontconfig, then the usual
// Debian and Android font locations).
#include <string>
#include <vector>

namespace eng::sdl {

// A font of the game's data: assets/fonts/<name>.ttf/.ttc/.otf; "" when absent.
std::string findAssetFont(const std::string& name);
// A system font of exactly that family (through fontconfig); "" when none.
std::string findFamilyFont(const std::string& family);
// The default font showing Chinese; "" when the system has none.
std::string findDefaultFont();
// The standard locations tried after fontconfig, in order.
const std::vector<std::string>& standardFontLocations();

} // namespace eng::sdl
