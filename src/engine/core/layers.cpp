/*
 * Keeps one process-wide table of 32 layer names and fills it from the data folder on demand. Name
 * lookups go through names(), which first calls loadDataNames; that reads the file if the folder
 * changed or the table was reset, then hands the "layers" list to defineAll and define. What is
 * left of the file stays in the table as settings. Slot 0 holds the default name from construction
 * on, and no reload or reset clears it.
 */
#include "engine/core/layers.h"

#include <array>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/log.h"

namespace eng {

void LayerDefinition::describe(ClassInfo<LayerDefinition>& c) {
    c.field("name", &LayerDefinition::name);
    c.field("index", &LayerDefinition::index);
}

namespace {
constexpr const char* DataFile = "physics.json";

struct LayerTable {
    std::array<std::string, Layers::Count> names;
    std::string loadedFor;  // the data folder whose names are in
    bool loaded = false;
    Json settings;          // the rest of the data file, for the physics world
    std::string fileError;  // why the data file could not be read ("" when it could)
    LayerTable() { names[0] = Layers::DefaultName; }
};

LayerTable& table() {
    static LayerTable t;
    return t;
}

// The names, with the data folder's read first when they are not in yet.
std::array<std::string, Layers::Count>& names() {
    Layers::loadDataNames();
    return table().names;
}
}  // namespace

void Layers::loadDataNames() {
    LayerTable& t = table();
    // Both parts are needed: the folder can change while loaded is true, and resetDefaults clears
    // loaded while the folder stays the same.
    if (t.loaded && t.loadedFor == Assets::root()) return;
    // Marked first: defining the names below asks for names again.
    t.loaded = true;
    t.loadedFor = Assets::root();
    // Starts at 1 to keep the default name. Names added by define() since the last load are
    // dropped here too.
    for (int i = 1; i < Count; ++i) t.names[static_cast<size_t>(i)].clear();
    t.settings = nullptr;
    t.fileError.clear();
    // A missing file leaves null settings and no error, and still counts as loaded, so it is not
    // looked for again until the folder changes or the table is reset.
    if (!Assets::exists(DataFile)) return;
    // The one read of the file for this folder: the names are taken here, the
    // rest is kept for the physics world, which also reports a bad file.
    Json doc;
    if (!Assets::readJson(DataFile, doc, t.fileError)) return;
    if (doc.is_object() && doc.contains("layers")) {
        // The list is taken out and its key erased, so the stored settings hold only the other
        // entries.
        Json list = std::move(doc["layers"]);
        doc.erase("layers");
        t.settings = std::move(doc);
        defineAll(list, DataFile);
    } else {
        t.settings = std::move(doc);
    }
}

const Json& Layers::dataFileSettings() {
    loadDataNames();
    return table().settings;
}

const std::string& Layers::dataFileError() {
    loadDataNames();
    return table().fileError;
}

bool Layers::defineAll(const Json& list, const std::string& source) {
    if (!list.is_array()) {
        Log::error(source + ": layers: expected an array of layer names");
        return false;
    }
    ClassInfo<LayerDefinition> info("LayerDefinition");
    LayerDefinition::describe(info);
    bool ok = true;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string where = source + ": layers[" + std::to_string(i) + "]: ";
        LayerDefinition d;
        std::string err;
        if (list[i].is_string()) {
            d.name = list[i].get<std::string>();
        } else if (!list[i].is_object()) {
            Log::error(where + "expected a name or {\"name\", \"index\"}");
            ok = false;
            continue;
        } else if (!readRecordFields(info, &d, list[i], err)) {
            Log::error(where + err);
            ok = false;
            continue;
        }
        if (d.name.empty()) {
            Log::error(where + "empty layer name");
            ok = false;
            continue;
        }
        // A refused slot does not lose the name. If "Enemy" wants 9 but 9 is taken, define gives
        // it the lowest free slot, say 3; the entry is logged and the result is false, yet "Enemy"
        // stays defined as 3.
        int got = define(d.index, d.name);
        if (got < 0) {
            Log::error(where + "no free layer for \"" + d.name + "\"");
            ok = false;
        } else if (d.index >= 0 && got != d.index) {
            Log::error(where + "\"" + d.name + "\" wanted layer " + std::to_string(d.index) + " but got " +
                       std::to_string(got));
            ok = false;
        }
    }
    return ok;
}

int Layers::nameToLayer(const std::string& name) {
    auto& n = names();
    for (int i = 0; i < Count; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}

const std::string& Layers::layerToName(int layer) {
    // The return type is a reference, so the unnamed case needs a string that outlives the call.
    static const std::string empty;
    if (layer < 0 || layer >= Count) return empty;
    return names()[layer];
}

LayerMask Layers::mask(std::initializer_list<const char*> list) {
    LayerMask m = 0;
    // An unknown name adds no bits, so a list of unknown names gives 0.
    for (const char* s : list) m |= mask(std::string(s));
    return m;
}

LayerMask Layers::mask(const std::string& name) {
    int l = nameToLayer(name);
    // The shifted 1 is unsigned so that layer 31 fits as well. Layer 9 gives 1 << 9 = 512.
    return l < 0 ? 0u : (1u << l);
}

int Layers::define(int layer, const std::string& name) {
    int existing = nameToLayer(name);
    // A name keeps its first slot, whatever slot is asked for now; this also keeps names unique in
    // the table.
    if (existing >= 0) return existing;
    auto& n = names();
    if (layer < 0 || layer >= Count || !n[layer].empty()) {
        // The search skips slot 0. If nothing is free, layer keeps the value passed in and the
        // check below turns it into -1.
        for (int i = 1; i < Count; ++i)
            if (n[i].empty()) {
                layer = i;
                break;
            }
    }
    if (layer < 0 || layer >= Count || !n[layer].empty()) return -1;
    n[layer] = name;
    return layer;
}

void Layers::resetDefaults() {
    LayerTable& t = table();
    for (int i = 1; i < Count; ++i) t.names[static_cast<size_t>(i)].clear();
    // This alone makes the next lookup read the file again, even for the same folder.
    t.loaded = false;
    t.settings = nullptr;
    t.fileError.clear();
}

}  // namespace eng
