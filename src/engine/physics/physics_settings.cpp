/*
 * Keeps the symmetric table of which layers collide and applies physics settings from parsed JSON.
 * Layer pairs go through setLayersCollide and gravity through setGravity, so a change also reaches
 * objects already in the world. A refused key or pair is logged and the rest still applied, so a
 * document can take effect in part. The world's constructor starts this path with loadSettingsFile
 * once its defaults are in place.
 */
#include "engine/physics/physics_world_impl.h"

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics.h"

namespace eng {

// ---- layer matrix and settings --------------------------------------------------
bool PhysicsWorld::layersCollide(int a, int b) const {
    // An index outside the table collides with nothing; without this test it would read past the
    // rows.
    if (a < 0 || a >= Layers::Count || b < 0 || b >= Layers::Count) return false;
    return (impl_->matrix[static_cast<size_t>(a)] >> b) & 1u;
}

// Writes both halves of the table, because refreshLink hands an object a single row and the two
// rows must agree. For a = 2 and b = 5, bit 5 of row 2 and bit 2 of row 5 change.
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
    // Read before the write, since re-entering every object is costly and is done only if the
    // answer changes.
    bool was = layersCollide(a, b);
    set(a, b);
    set(b, a);
    if (was != collide) readdAll();
}

namespace {
// The plain values of the settings file, read through the field readers
// every data file uses (one key at a time, so a bad one does not cost the rest).
struct FileValues {
    Vec3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    static void describe(ClassInfo<FileValues>& c) {
        c.field("gravity", &FileValues::gravity).field("queriesHitTriggers", &FileValues::queriesHitTriggers);
    }
};
}  // namespace

// Returns false if a key or pair was refused, though the valid ones have been applied by then.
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
                // Pairs are only switched off here; one that is not listed keeps its present
                // setting. Naming a layer twice stops it from colliding with itself.
                setLayersCollide(a, b, false);
            }
        } else {
            ClassInfo<FileValues> info("physics settings");
            FileValues::describe(info);
            FileValues read;
            // Starts from the world's present values, so the field this key does not name keeps
            // its value.
            read.gravity = gravity();
            read.queriesHitTriggers = queriesHitTriggers;
            std::string err;
            if (!readRecordFields(info, &read, Json::object({{key, v}}), err)) {
                fail(err);
            } else if (key == "gravity") {
                // Beyond a hundred times the earth's, bodies only leave the world.
                constexpr float MaxGravity = 1000;
                // Each part is tested on its own: (0, -1500, 0) is refused for its y, while
                // exactly -1000 passes. A refusal keeps the old gravity.
                if (glm::any(glm::greaterThan(glm::abs(read.gravity), Vec3(MaxGravity))))
                    fail("gravity: expected each part within -1000..1000, got " + v.dump());
                else
                    setGravity(read.gravity);
            } else {
                queriesHitTriggers = read.queriesHitTriggers;
            }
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
