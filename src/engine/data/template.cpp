#include "engine/data/template.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"

namespace eng {

SceneObject* Template::instantiate(SceneObject* parent) const {
    Runtime& rt = Runtime::get();
    std::string err;
    SceneObject* o = SceneLoader::buildObject(rt, root_, "resources/" + name_ + ".json", nullptr, err);
    if (!o) {
        Log::error("template \"" + name_ + "\" not instantiated: " + err);
        return nullptr;
    }
    if (parent) o->transform().setParent(&parent->transform(), false);
    rt.registerTree(o);
    return o;
}

SceneObject* Template::instantiate(const Vec3& position, const Quat& rotation, SceneObject* parent) const {
    Runtime& rt = Runtime::get();
    std::string err;
    SceneObject* o = SceneLoader::buildObject(rt, root_, "resources/" + name_ + ".json", nullptr, err);
    if (!o) {
        Log::error("template \"" + name_ + "\" not instantiated: " + err);
        return nullptr;
    }
    // Placement is in world space, as for any freshly made object.
    if (parent) o->transform().setParent(&parent->transform(), false);
    o->transform().setPosition(position);
    o->transform().setRotation(rotation);
    rt.registerTree(o);
    return o;
}

std::shared_ptr<Template> Template::loadResource(const std::string& name, std::string& err) {
    auto t = Resources::loadTemplate(name);
    if (!t) err = "no template \"" + name + "\"";
    return t;
}

}  // namespace eng
