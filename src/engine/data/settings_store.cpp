#include "engine/data/settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "engine/core/log.h"

namespace eng {
namespace {
using Value = std::variant<int, float, std::string>;

struct Store {
    std::map<std::string, Value> values;
    std::string file;
    bool loaded = false;
    bool memoryOnly = false;
};

Store& store() {
    static Store s;
    return s;
}

std::string defaultFile() {
    namespace fs = std::filesystem;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        base = fs::temp_directory_path();
    return (base / "brawler" / "settings.json").string();
}

void loadFrom(Store& s) {
    s.values.clear();
    s.loaded = true;
    if (s.memoryOnly) return;
    if (s.file.empty()) s.file = defaultFile();
    std::ifstream f(s.file, std::ios::binary);
    if (!f) return;  // first run
    std::ostringstream ss;
    ss << f.rdbuf();
    std::string text = ss.str();
    try {
        auto j = nlohmann::json::parse(text);
        const auto& vals = j.at("values");
        std::map<std::string, Value> read;
        for (auto it = vals.begin(); it != vals.end(); ++it) {
            const auto& v = it.value();
            if (v.contains("int"))
                read[it.key()] = v.at("int").get<int>();
            else if (v.contains("float"))
                read[it.key()] = v.at("float").get<float>();
            else if (v.contains("string"))
                read[it.key()] = v.at("string").get<std::string>();
            else
                throw std::runtime_error("value \"" + it.key() + "\" has no type");
        }
        s.values = std::move(read);
    } catch (const std::exception& e) {
        // Keep the damaged file for inspection; the next save writes a fresh one.
        std::error_code ec;
        std::filesystem::rename(s.file, s.file + ".corrupt", ec);
        Log::error("settings file " + s.file + " is unreadable (" + e.what() + "); starting with empty settings");
        s.values.clear();
    }
}

Store& loaded() {
    auto& s = store();
    if (!s.loaded) loadFrom(s);
    return s;
}

bool writeAtomically(const std::string& path, const std::string& text) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::string tmp = path + ".tmp." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = p.has_parent_path() ? p.parent_path().string() : ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void saveOrLog() {
    if (!SettingsStore::save()) Log::error("settings could not be saved to " + store().file);
}
}  // namespace

int SettingsStore::getInt(const std::string& key, int fallback) {
    auto& s = loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return fallback;
}

float SettingsStore::getFloat(const std::string& key, float fallback) {
    auto& s = loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return fallback;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return fallback;
}

std::string SettingsStore::getString(const std::string& key, const std::string& fallback) {
    auto& s = loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return fallback;
    if (auto* t = std::get_if<std::string>(&it->second)) return *t;
    return fallback;
}

void SettingsStore::setInt(const std::string& key, int v) {
    loaded().values[key] = v;
    saveOrLog();
}
void SettingsStore::setFloat(const std::string& key, float v) {
    loaded().values[key] = v;
    saveOrLog();
}
void SettingsStore::setString(const std::string& key, const std::string& v) {
    loaded().values[key] = v;
    saveOrLog();
}

bool SettingsStore::hasKey(const std::string& key) { return loaded().values.count(key) > 0; }

void SettingsStore::deleteKey(const std::string& key) {
    if (loaded().values.erase(key) > 0) saveOrLog();
}

void SettingsStore::deleteAll() {
    loaded().values.clear();
    saveOrLog();
}

bool SettingsStore::save() {
    auto& s = loaded();
    if (s.memoryOnly) return true;
    nlohmann::json vals = nlohmann::json::object();
    for (auto& [k, v] : s.values) {
        if (auto* i = std::get_if<int>(&v))
            vals[k] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&v))
            vals[k] = {{"float", *f}};
        else
            vals[k] = {{"string", std::get<std::string>(v)}};
    }
    nlohmann::json doc = {{"version", 1}, {"values", vals}};
    return writeAtomically(s.file, doc.dump(1));
}

void SettingsStore::setFile(const std::string& path) {
    auto& s = store();
    s.file = path;
    s.memoryOnly = false;
    loadFrom(s);
}

const std::string& SettingsStore::file() {
    auto& s = store();
    if (s.file.empty() && !s.memoryOnly) s.file = defaultFile();
    return s.file;
}

void SettingsStore::reload() { loadFrom(store()); }

void SettingsStore::useMemoryOnly() {
    auto& s = store();
    s.memoryOnly = true;
    s.file.clear();
    s.values.clear();
    s.loaded = true;
}

}  // namespace eng
