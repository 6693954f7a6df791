/*
 * Turns a stored template into a live object tree. Both instantiate overloads end in one helper,
 * which builds the tree from JSON, attaches it to the parent, places it and registers it last, so
 * components wake up already in position. A tree that cannot be built is logged and yields
 * nullptr; loading by name goes through Resources and reports through err instead.
 */
#include "engine/data/template.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"

namespace eng {

namespace {
// Builds the tree staged, places it, then makes it live (Awake/OnEnable).
SceneObject* build(const Template& t, SceneObject* parent, const Vec3* position, const Quat* rotation) {
    Runtime& rt = Runtime::get();
    std::string err;
    SceneObject* o = SceneLoader::buildObject(rt, t.json(), "resources/" + t.name() + ".json", nullptr, err);
    if (!o) {
        Log::error("template \"" + t.name() + "\" not instantiated: " + err);
        return nullptr;
    }
    // Parenting comes before placement, so the world position and rotation set below are the ones
    // the object ends up with under this parent.
    if (parent) o->transform().setParent(&parent->transform(), false);
    // Placement is in world space, as for any freshly made object.
    if (position) o->transform().setPosition(*position);
    if (rotation) o->transform().setRotation(*rotation);
    rt.registerTree(o);
    return o;
}
}  // namespace

SceneObject* Template::instantiate(SceneObject* parent) const { return build(*this, parent, nullptr, nullptr); }

SceneObject* Template::instantiate(const Vec3& position, const Quat& rotation, SceneObject* parent) const {
    return build(*this, parent, &position, &rotation);
}

std::shared_ptr<Template> Template::loadResource(const std::string& name, std::string& err) {
    std::string why;
    auto t = Resources::loadTemplate(name, why);
    if (!t) err = "template \"" + name + "\": " + why;
    return t;
}

}  // namespace eng
