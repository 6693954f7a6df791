/*
 * Loads JSON, object templates and text by name from the resources folder. JSON and templates are
 * cached by name, so repeated loads share one object, while text is read afresh. Overloads with an
 * err argument hand the reason back; those without log it, except for a valid name that has no
 * file. The cache has no lock, so loads need a single thread.
 */
#include "engine/data/resources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/core/assets.h"
#include "engine/core/log.h"

namespace eng {
namespace {
struct Cache {
    std::map<std::string, std::shared_ptr<Template>> templates;
    std::map<std::string, std::shared_ptr<const Json>> json;
};
Cache& cache() {
    static Cache c;
    return c;
}

// Names stay relative: "units/knight" passes, "/x" and "../x" do not. Two dots are refused
// anywhere, so "a..b" fails too.
bool validName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) return false;
    for (char c : name)
        if (c == '\\' || c == '\0') return false;
    return true;
}
}  // namespace

std::shared_ptr<const Json> Resources::loadJson(const std::string& name, std::string& err) {
    auto& c = cache();
    // Looked up before the name is checked, which is fine because a name enters the cache only
    // after passing that check.
    if (auto it = c.json.find(name); it != c.json.end()) return it->second;
    if (!validName(name)) {
        err = "resource name \"" + name + "\" is not valid";
        return nullptr;
    }
    std::string rel = "resources/" + name + ".json";
    if (!Assets::exists(rel)) {
        err = rel + ": no such file";
        return nullptr;
    }
    auto j = std::make_shared<Json>();
    // A failed read is not cached, so the next call tries the file again.
    if (!Assets::readJson(rel, *j, err)) return nullptr;
    c.json[name] = j;
    return j;
}

std::shared_ptr<const Json> Resources::loadJson(const std::string& name) {
    std::string err;
    auto j = loadJson(name, err);
    // A missing file is the caller's to report; a broken one is reported here.
    if (!j && Assets::exists("resources/" + name + ".json")) Log::error(err);
    else if (!j && !validName(name)) Log::error(err);
    return j;
}

std::shared_ptr<Template> Resources::loadTemplate(const std::string& name, std::string& err) {
    auto& c = cache();
    if (auto it = c.templates.find(name); it != c.templates.end()) return it->second;
    auto j = loadJson(name, err);
    if (!j) return nullptr;
    // The object may sit under an "object" key or be the whole file.
    const Json& root = j->contains("object") ? (*j)["object"] : *j;
    auto t = std::make_shared<Template>(name, root);
    c.templates[name] = t;
    return t;
}

std::shared_ptr<Template> Resources::loadTemplate(const std::string& name) {
    std::string err;
    auto t = loadTemplate(name, err);
    if (!t && (!validName(name) || Assets::exists("resources/" + name + ".json"))) Log::error(err);
    return t;
}

bool Resources::loadText(const std::string& name, std::string& out) {
    if (!validName(name)) return false;
    std::string err;
    // The name is tried as given first: "notes.md" can match directly, while "notes" falls through
    // to "notes.txt".
    if (Assets::readText("resources/" + name, out, err)) return true;
    return Assets::readText("resources/" + name + ".txt", out, err);
}

std::vector<std::string> Resources::list(const std::string& folder, const std::string& extension) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    // An empty folder means the resources root, though validName would refuse it.
    if (!folder.empty() && !validName(folder)) return out;
    std::error_code ec;
    fs::path dir = Assets::path("resources/" + folder);
    // With the error code form, a missing folder gives an empty list and no exception.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        // extension() includes the dot, so callers pass ".json", not "json".
        if (it->path().extension() != extension) continue;
        std::string stem = it->path().stem().string();
        // For JSON files the result fits loadJson: knight.json in "units" becomes "units/knight".
        out.push_back(folder.empty() ? stem : folder + "/" + stem);
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// Objects that callers still hold live on through their shared pointers; later loads read the
// files again.
void Resources::clearCache() {
    cache().templates.clear();
    cache().json.clear();
}

bool Resources::readRecordInto(const ClassInfoBase& info, void* obj, const std::string& name) {
    auto j = loadJson(name);
    if (!j) {
        // loadJson logs nothing for a missing file, so it is reported here; for a broken one this
        // follows its own message.
        Log::error("resource \"" + name + "\" not found");
        return false;
    }
    std::string err;
    if (!readRecordFields(info, obj, *j, err)) {
        Log::error("resources/" + name + ".json: " + err);
        return false;
    }
    return true;
}

}  // namespace eng
