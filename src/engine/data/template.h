#pragma once
// Object templates: stored scene-object trees in JSON, instantiated at run time.
//
// An object is {"name", "tag", "layer", "active", "position", "rotation"
// (euler degrees or [x,y,z,w]), "scale", "components": [{"type": "Class",
// field: value...}], "children": [...]}. Instead of its own content an object
// may name a template, {"template": "Fighters/Brawler", "name": ...,
// "position": ..., "overrides": {"Graphics/Body:MeshRenderer": {field: value}}},
// where the key is a path below the instance root ("" for the root) and a class.
#include <memory>
#include <string>

#include "engine/core/class_info.h"
#include "engine/core/math.h"

namespace eng {

class SceneObject;
class Runtime;

class Template {
public:
    Template(std::string name, Json root) : name_(std::move(name)), root_(std::move(root)) {}
    const std::string& name() const { return name_; }
    const Json& json() const { return root_; }

    // Creates a live instance (Awake/OnEnable run); nullptr and an error log
    // line naming the template, object path and field on failure.
    SceneObject* instantiate(SceneObject* parent = nullptr) const;
    SceneObject* instantiate(const Vec3& position, const Quat& rotation, SceneObject* parent = nullptr) const;

    // Resource hook so fields of type std::shared_ptr<Template> load by name.
    static std::shared_ptr<Template> loadResource(const std::string& name, std::string& err);

private:
    std::string name_;
    Json root_;
};

using TemplateRef = std::shared_ptr<Template>;

} // namespace eng
