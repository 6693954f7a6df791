/*
 * Builds a small scene as JSON text, with a backdrop, a title, the reason and a hint on one
 * canvas, and hands it to the scene loader in place of a scene file. Two helpers supply the
 * repeated parts: one makes the placement, the other a text object that uses it. The text is
 * assembled in memory, so showing a failure needs no scene file of its own.
 */
#include "app/error_screen.h"

#include <nlohmann/json.hpp>

#include "engine/data/scene_loader.h"

namespace app {

namespace {
using Json = nlohmann::json;

Json rect(float minX, float minY, float maxX, float maxY) {
    // With sizeDelta at zero the anchors alone set the area, as fractions of the parent: 0.08 to
    // 0.92 is the middle 84 percent of the width.
    return {{"type", "RectTransform"}, {"anchorMin", {minX, minY}}, {"anchorMax", {maxX, maxY}}, {"sizeDelta", {0, 0}}};
}

Json label(const char* name, const Json& place, const std::string& text, int size, const char* color,
           const char* alignment) {
    return {{"name", name},
            {"components",
             {place,
              {{"type", "Text"},
               {"text", text},
               {"fontSize", size},
               {"color", color},
               {"alignment", alignment},
               {"raycastTarget", false}}}}};
}
}  // namespace

std::string errorScreenJson(const std::string& reason) {
    Json backdrop = {{"name", "Backdrop"},
                     {"components", {rect(0, 0, 1, 1), {{"type", "Image"}, {"color", "#181a1f"}, {"raycastTarget", false}}}}};
    // The text bands leave gaps: the hint ends at 0.22, the reason runs from 0.3 to 0.62 and the
    // title starts at 0.66.
    Json screen = {
        {"name", "Unplayable"},
        {"components",
         {{{"type", "Canvas"}, {"renderMode", "ScreenSpaceOverlay"}, {"sortingOrder", 1000}},
          {{"type", "CanvasScaler"},
           {"uiScaleMode", "ScaleWithScreenSize"},
           {"referenceResolution", {1280, 720}},
           {"screenMatchMode", "MatchWidthOrHeight"},
           {"matchWidthOrHeight", 0.5}}}},
        {"children",
         {backdrop,
          label("Title", rect(0.08f, 0.66f, 0.92f, 0.8f), "这一关无法进行 · This level cannot be played", 44, "#ffffff",
                "MiddleCenter"),
          label("Reason", rect(0.08f, 0.3f, 0.92f, 0.62f), reason, 22, "#ffb4a2", "UpperCenter"),
          label("Hint", rect(0.08f, 0.12f, 0.92f, 0.22f), "关闭窗口即可退出 · Close the window to quit.", 20, "#a0a4ad",
                "MiddleCenter")}}};
    // A reason may quote bytes of a broken file that are not UTF-8: they are
    // shown as replacement characters instead of failing the screen.
    return Json{{"objects", {screen}}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool showErrorScreen(eng::Runtime& rt, const std::string& reason, std::string& err) {
    return eng::SceneLoader::loadSceneJson(rt, errorScreenJson(reason), "Unplayable", err);
}

}  // namespace app
