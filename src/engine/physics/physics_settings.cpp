#include "engine/physics/physics_world_impl.h"

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics.h"

namespace eng {

// ---- layer matrix and settings --------------------------------------------------
bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a >= Layers::Count || b < 0 || b >= Layers::Count) return false;
    return (impl_->matrix[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= Layers::Count || b < 0 || b >= Layers::Count) {
        Log::error("Physics: layer " + std::to_string(a < 0 || a >= Layers::Count ? a : b) + " does not exist");
        return;
    }
    auto& m = impl_->matrix;
    auto set = [&](int r, int c) {
        if (collide) m[static_cast<size_t>(r)] |= (1u << c);
        else m[static_cast<size_t>(r)] &= ~(1u << c);
    };
    bool was = layersCollide(a, b);
    set(a, b);
    set(b, a);
    if (was != collide) readdAll();
}

bool PhysicsWorld::loadSettings(const Json& doc, const std::string& source) {
    if (!doc.is_object()) {
        Log::error(source + ": expected an object of physics settings");
        return false;
    }
    bool ok = true;
    auto fail = [&](const std::string& msg) {
        Log::error(source + ": " + msg);
        ok = false;
    };
    // Layer names first: the pairs may use them.
    std::vector<std::string> keys;
    if (doc.contains("layers")) keys.push_back("layers");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "layers") keys.push_back(it.key());
    for (const std::string& key : keys) {
        const Json& v = doc[key];
        if (key == "layers") {
            if (!Layers::defineAll(v, source)) ok = false;
        } else if (key == "ignoreCollisions") {
            if (!v.is_array()) {
                fail("ignoreCollisions: expected an array of [layer, layer] pairs");
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                const Json& p = v[i];
                std::string where = "ignoreCollisions[" + std::to_string(i) + "]";
                if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
                    fail(where + ": expected a pair of layer names");
                    continue;
                }
                int a = Layers::nameToLayer(p[0].get<std::string>());
                int b = Layers::nameToLayer(p[1].get<std::string>());
                if (a < 0 || b < 0) {
                    fail(where + ": unknown layer \"" + p[a < 0 ? 0 : 1].get<std::string>() + "\"");
                    continue;
                }
                setLayersCollide(a, b, false);
            }
        } else if (key == "gravity") {
            Vec3 g;
            std::string err;
            if (!readFloats(&g.x, 3, v, err) || !bt::finite(g)) fail("gravity: expected [x, y, z]");
            else setGravity(g);
        } else if (key == "queriesHitTriggers") {
            if (!v.is_boolean()) fail("queriesHitTriggers: expected true or false");
            else queriesHitTriggers = v.get<bool>();
        } else {
            fail("unknown setting \"" + key + "\"");
        }
    }
    return ok;
}

void PhysicsWorld::loadSettingsFile() {
    // The file is read once per data folder, with its layer names.
    if (const std::string& err = Layers::dataFileError(); !err.empty()) {
        Log::error(err + "; using the default physics settings");
        return;
    }
    const Json& doc = Layers::dataFileSettings();
    if (!doc.is_null()) loadSettings(doc, "physics.json");
}

void Physics::defineDataLayers() { Layers::loadDataNames(); }

}  // namespace eng
