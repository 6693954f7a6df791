#pragma once
// Layer names (0..31) and masks built from them.
//
// The engine names layer 0 "Default" and nothing else; the game's layers are
// data: the "layers" list of physics.json in the data folder, each entry a
// name or {"name": "Enemy", "index": 9}. They are read the first time a name
// is asked for after the data folder was set (again when it changes). The
// file is read once per folder; the physics world takes its other settings
// from that read.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/core/class_info.h"

namespace eng {

using LayerMask = uint32_t;

// One entry of a "layers" list: a name, and the slot it wants (-1: any free one).
struct LayerDefinition {
    std::string name;
    int index = -1;
    static void describe(ClassInfo<LayerDefinition>& c);
};

class Layers {
public:
    static constexpr int Count = 32;
    static constexpr const char* DefaultName = "Default";

    static int nameToLayer(const std::string& name);   // -1 when unknown
    static const std::string& layerToName(int layer);  // "" when unnamed
    static LayerMask mask(std::initializer_list<const char*> names);
    static LayerMask mask(const std::string& name);
    // Names a free slot (or keeps an existing name); -1 when none is free.
    static int define(int layer, const std::string& name);
    // Defines the entries of a "layers" list; bad entries are logged (naming
    // `source`) and skipped. False when anything was wrong.
    static bool defineAll(const Json& list, const std::string& source);
    // Reads the data folder's layer names now unless they were read for it already.
    static void loadDataNames();
    // The data file as read with the names (once per data folder): its other
    // settings (null when the folder has no file), or why it could not be read
    // or parsed ("" when it was fine).
    static const Json& dataFileSettings();
    static const std::string& dataFileError();
    // Back to "Default" alone; the data folder's names are read again on next use.
    static void resetDefaults();
};

} // namespace eng
