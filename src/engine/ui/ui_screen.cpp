/*
 * Keeps the screen's size and density in process-wide variables, with a version counter that lets
 * users of the size notice a change.
 */
#include "engine/ui/ui_screen.h"

#include <algorithm>

namespace eng {

namespace {
int g_width = 1280;
int g_height = 720;
float g_dpi = 96;
uint64_t g_version = 1;
}  // namespace

int UiScreen::width() { return g_width; }
int UiScreen::height() { return g_height; }
Vec2 UiScreen::size() { return {static_cast<float>(g_width), static_cast<float>(g_height)}; }

void UiScreen::setSize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Compared after clamping, so repeating setSize(0, 0) raises the version at most once.
    if (width == g_width && height == g_height) return;
    g_width = width;
    g_height = height;
    ++g_version;
}

float UiScreen::dpi() { return g_dpi; }
// NaN also fails the comparison and gives 96.
void UiScreen::setDpi(float dpi) { g_dpi = dpi > 0 ? dpi : 96; }
uint64_t UiScreen::version() { return g_version; }

}  // namespace eng
