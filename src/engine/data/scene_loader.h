#pragma once
// Building scenes and templates from JSON. Loading errors name the file, the
// object path and the field, and nothing of a failed load stays behind.
#include <string>
#include <vector>

#include "engine/core/class_info.h"

namespace eng {

class SceneObject;
class Runtime;

class SceneLoader {
public:
    // Builds the objects described by `doc` ({"objects": [...]}) staged
    // (not yet live). `file` names the source in errors.
    static bool buildScene(Runtime& rt, const Json& doc, const std::string& file, std::vector<SceneObject*>& roots,
                           std::string& err);
    // Builds one object tree (a template's root or a scene entry) staged.
    static SceneObject* buildObject(Runtime& rt, const Json& obj, const std::string& file, SceneObject* parent,
                                    std::string& err);
    // Parses and loads a scene document straight into the live runtime
    // (tests and tools); false with err and nothing changed on failure.
    static bool loadSceneJson(Runtime& rt, const std::string& jsonText, const std::string& name, std::string& err);
    // Something the running scene needs could not be made (its fighter, one of
    // its global objects): the scene cannot be played as it is. Logged, and
    // kept until the next scene is built, so the program can stop (headless
    // runs exit 2) instead of playing on without it.
    static void reportNeededFailure(const std::string& what);
    static const std::string& neededFailure();
    // Installs the builder that reads assets/scenes/<name>.json.
    static void install(Runtime& rt);
};

} // namespace eng
