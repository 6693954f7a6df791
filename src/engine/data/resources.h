#pragma once
// Stored resources loaded by name from assets/resources: records, templates
// and text assets. Loaded once and cached.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/data/template.h"

namespace eng {

class Resources {
public:
    // assets/resources/<name>.json as a template.
    static std::shared_ptr<Template> loadTemplate(const std::string& name);
    // The same, with the reason it failed (no file, bad name, or the parse
    // error and its place) in err instead of the log.
    static std::shared_ptr<Template> loadTemplate(const std::string& name, std::string& err);
    // assets/resources/<name>.json read into a record type with a describe table.
    template <class T>
    static std::shared_ptr<T> loadRecord(const std::string& name);
    // assets/resources/<name> (or <name>.txt) as text; nullopt-like empty + false when missing.
    static bool loadText(const std::string& name, std::string& out);
    // Raw JSON of assets/resources/<name>.json, cached; nullptr when missing or broken (logged).
    static std::shared_ptr<const Json> loadJson(const std::string& name);
    static std::shared_ptr<const Json> loadJson(const std::string& name, std::string& err);
    // Names (without extension) of files under assets/resources/<folder> with the given extension.
    static std::vector<std::string> list(const std::string& folder, const std::string& extension);
    static void clearCache();

private:
    static bool readRecordInto(const ClassInfoBase& info, void* obj, const std::string& name);
};

template <class T>
std::shared_ptr<T> Resources::loadRecord(const std::string& name) {
    auto rec = std::make_shared<T>();
    ClassInfo<T> info(name);
    T::describe(info);
    if (!readRecordInto(info, rec.get(), name)) return nullptr;
    return rec;
}

} // namespace eng
