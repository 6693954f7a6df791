/*
 * Keeps typed settings by key in one process-wide Store and mirrors them to a JSON file. Getters
 * and setters reach it through loaded(), which reads the file on first use; a change updates the
 * map, raises the revision and writes the whole file at once. A file that exists but cannot be
 * opened blocks saving, while a damaged one is set aside and replaced by the next save. Nothing
 * here takes a lock, so calls must not overlap between threads.
 */
#include "engine/data/settings_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "engine/core/assets.h"
#include "engine/core/class_info.h"
#include "engine/core/log.h"

namespace eng {
namespace {
using Value = std::variant<int, float, std::string>;

// The state shared by all functions here. The alternative held by a Value is the setting's type,
// and getters do not convert between types.
struct Store {
    // Sorted by key, which keys() needs for its prefix scan.
    std::map<std::string, Value> values;
    uint64_t revision = 0;  // never goes back, so an old count is never seen again
    // Empty until setFile gives a path or the default one is worked out.
    std::string file;
    // Also true after a load that failed, so that a bad file is not read and reported again on
    // each access.
    bool loaded = false;
    // While set, neither loading nor saving touches the disk.
    bool memoryOnly = false;
    // Set when the file exists but could not be read: saving would replace
    // what may be good data with what this run happens to hold.
    std::string refuseSave;
};

// Gives the state without loading it. Functions that choose the file or mode use this; those that
// need the values use loaded().
Store& store() {
    static Store s;
    return s;
}

// The folder of last resort when neither XDG_DATA_HOME nor HOME is set: one
// per user, private (0700), never one that another user made or can write.
std::string privateTempFolder(std::string& err) {
    namespace fs = std::filesystem;
    // User id 1000 gives a folder named "brawler-1000", so users who share the temporary folder do
    // not collide.
    fs::path dir = fs::temp_directory_path() / ("brawler-" + std::to_string(::getuid()));
    // A folder that is already there is no error yet; the check below decides whether it may be
    // used.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        err = dir.string() + ": cannot be made (" + std::strerror(errno) + ")";
        return {};
    }
    struct stat st {};
    // lstat does not follow links, so a symbolic link fails the folder test. The mask 077 takes
    // the group and other bits: 0700 leaves 0 and passes, 0750 leaves 050 and is refused.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
        err = dir.string() + ": not a private folder of this user (owner, type or mode 0700)";
        return {};
    }
    return dir.string();
}

// Tries XDG_DATA_HOME, then HOME, then the private temporary folder; a variable set to nothing
// counts as unset. With HOME=/home/u the result is /home/u/.local/share/brawler/settings.json.
// Only the last choice can fail, with an empty result and the reason in err.
std::string defaultFile(std::string& err) {
    namespace fs = std::filesystem;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".local" / "share";
    } else {
        std::string tmp = privateTempFolder(err);
        if (tmp.empty()) return {};
        return (fs::path(tmp) / "settings.json").string();
    }
    return (base / "brawler" / "settings.json").string();
}

// Guards the setters, because the JSON writer throws on text that is not UTF-8.
bool validUtf8(const std::string& s) {
    size_t i = 0, n = s.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. A
        // continuation byte such as 0x80 matches no pattern and gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Also refuses a sequence cut off by the end of the string, so the loop below stays within
        // it.
        if (len == 0 || i + len > n) return false;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < len; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 0x2) return false;
            // Each further byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and ends as
            // 0x20AC.
            cp = cp << 6 | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const uint32_t minOf[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the least value 0x80 for two bytes, and is refused as
        // overlong.
        if (cp < minOf[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        i += static_cast<size_t>(len);
    }
    return true;
}

// A kept copy of a damaged file: settings.json.corrupt, then .corrupt.1, ...
// so an earlier copy is never overwritten.
std::string asideName(const std::string& file) {
    std::error_code ec;
    std::string name = file + ".corrupt";
    // With ".corrupt" and ".corrupt.1" present the loop ends on ".corrupt.2".
    for (int i = 1; std::filesystem::exists(name, ec) && i < 1000; ++i) name = file + ".corrupt." + std::to_string(i);
    return name;
}

// Temporary files of a save that was killed midway: <file>.tmp.<pid> whose
// process is gone.
void removeStaleTemporaries(const std::string& file) {
    namespace fs = std::filesystem;
    fs::path p(file);
    std::error_code ec;
    // A bare file name has no parent path; its temporaries lie in the current folder.
    fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    std::string prefix = p.filename().string() + ".tmp.";
    // The error-code forms do not report file system errors by exception, so a folder that does
    // not exist yet simply ends the loop.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::string pidText = name.substr(prefix.size());
        // Only names ending in a plain number can come from writeAtomically. At most 9 digits
        // keeps the value below 2^31, so the conversions cannot overflow.
        if (pidText.empty() || pidText.find_first_not_of("0123456789") != std::string::npos || pidText.size() > 9)
            continue;
        pid_t pid = static_cast<pid_t>(std::stol(pidText));
        // Signal 0 sends nothing and only asks whether the process exists. EPERM means that it
        // does but belongs to another user, so its file is left alone.
        if (pid == ::getpid() || (::kill(pid, 0) == 0 || errno == EPERM)) continue;  // still saving
        // A separate error code, since a failed removal in ec would end the loop.
        std::error_code rm;
        fs::remove(it->path(), rm);
        if (!rm) Log::info("settings: removed " + it->path().string() + " left by a save that did not finish");
    }
}

// One stored value: {"int": n}, {"float": x} or {"string": "..."}.
bool readStoredValue(const nlohmann::json& v, Value& out, std::string& err) {
    // Settings cannot refer to scene objects, so there is nothing to queue.
    struct NoRefs : LoadContext {
        void deferObject(const std::string&, std::function<void(SceneObject*)>) override {}
        SceneObject* currentObject() const override { return nullptr; }
    } ctx;
    // Exactly one member, so the type is never ambiguous. The tag is what keeps a float a float
    // whatever its number looks like in the file.
    if (!v.is_object() || v.size() != 1) return err = "expected one of {\"int\"}, {\"float\"}, {\"string\"}", false;
    if (v.contains("int")) {
        int i = 0;
        if (!readValue(i, v["int"], ctx, err)) return err = "int: " + err, false;
        return out = i, true;
    }
    if (v.contains("float")) {
        float f = 0;
        if (!readValue(f, v["float"], ctx, err)) return err = "float: " + err, false;
        return out = f, true;
    }
    if (v.contains("string")) {
        std::string t;
        if (!readValue(t, v["string"], ctx, err)) return err = "string: " + err, false;
        return out = std::move(t), true;
    }
    err = "no type (\"int\", \"float\" or \"string\")";
    return false;
}

// Resets the store before it touches the disk, so each early return leaves it empty but usable.
// The revision rises even if nothing is read, because the old values are gone.
void loadFrom(Store& s) {
    s.values.clear();
    ++s.revision;
    s.refuseSave.clear();
    s.loaded = true;
    if (s.memoryOnly) return;
    // Without any usable folder the run goes on in memory: refuseSave then makes save() fail with
    // this reason.
    if (s.file.empty()) {
        std::string err;
        s.file = defaultFile(err);
        if (s.file.empty()) {
            s.refuseSave = err;
            Log::error("settings: no safe place for the settings file: " + err + "; settings are kept in memory only");
            return;
        }
    }
    removeStaleTemporaries(s.file);
    std::error_code ec;
    auto status = std::filesystem::status(s.file, ec);
    // Tested before ec, since a missing file can set ec too. refuseSave stays empty, so the first
    // save creates the file.
    if (status.type() == std::filesystem::file_type::not_found) return;  // first run
    std::ifstream f(s.file, std::ios::binary);
    if (ec || !f || !std::filesystem::is_regular_file(status)) {
        // Copied at once, because the calls that follow may change errno.
        int why = errno;
        s.refuseSave = ec ? ec.message() : !std::filesystem::is_regular_file(status) ? "not a regular file" : std::strerror(why);
        Log::error("settings file " + s.file + " exists but cannot be read (" + s.refuseSave +
                   "); it is left as it is and nothing is saved over it");
        return;
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    if (f.bad()) {
        s.refuseSave = "read error";
        Log::error("settings file " + s.file + " could not be read to the end; nothing is saved over it");
        return;
    }
    nlohmann::json j;
    std::string err;
    // A text that parses but has the wrong shape counts as damaged too; err is empty then, and the
    // log message supplies its own reason.
    if (!parseJson(ss.str(), s.file, j, err) || !j.is_object() || !j.contains("values") || !j["values"].is_object()) {
        // Keep the damaged file for inspection; the next save writes a fresh one.
        std::string aside = asideName(s.file);
        // Moving the file away frees its name. refuseSave is left empty here, so later saves go
        // ahead.
        std::filesystem::rename(s.file, aside, ec);
        Log::error("settings file " + s.file + " is unreadable (" + (err.empty() ? "no \"values\" object" : err) +
                   "); kept as " + aside + "; starting with empty settings");
        return;
    }
    std::vector<std::string> bad;
    for (auto it = j["values"].begin(); it != j["values"].end(); ++it) {
        Value v;
        std::string why;
        // One bad value costs only its own key; the others are still loaded.
        if (readStoredValue(it.value(), v, why)) {
            s.values[it.key()] = std::move(v);
        } else {
            bad.push_back(it.key());
            Log::error("settings file " + s.file + ": value \"" + it.key() + "\": " + why + "; that key is dropped");
        }
    }
    if (!bad.empty()) {
        // The good values stay; the file as it was is kept beside, since the next save drops the bad keys.
        std::string aside = asideName(s.file);
        std::filesystem::copy_file(s.file, aside, ec);
        if (!ec) Log::error("settings file " + s.file + ": kept as it was in " + aside);
    }
}

// Loads on first use. setFile and useMemoryOnly go to store() instead, so that the default file is
// not read just before it is given up.
Store& loaded() {
    auto& s = store();
    if (!s.loaded) loadFrom(s);
    return s;
}

// Writes a temporary file beside the target and renames it over the target, so a reader finds
// either the old content or the whole new one. On false the old file is still in place.
bool writeAtomically(const std::string& path, const std::string& text) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(path);
    // A failure here is not tested, because open() below then fails as well.
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    // The process id in the name is what removeStaleTemporaries uses to tell a dead save from a
    // running one.
    std::string tmp = path + ".tmp." + std::to_string(::getpid());
    // Created readable and writable by its owner only. O_TRUNC empties a leftover that has the
    // same process id.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            // Interrupted by a signal before anything was written: try again.
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        // write() may take only part of the data, so the loop goes on from where it stopped.
        data += n;
        left -= static_cast<size_t>(n);
    }
    // The data must be on disk before the rename; otherwise a crash could leave the new name on
    // incomplete content.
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
    // Failure here does not change the result, as the new file is already in place.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// The setters return nothing, so a failed save shows only in the log; the new value stays in
// memory.
void saveOrLog() {
    if (!SettingsStore::save()) Log::error("settings could not be saved to " + store().file);
}
}  // namespace

// Gives the fallback both for a missing key and for a value of another type: after setFloat("v",
// 1), getInt("v", 7) returns 7.
int SettingsStore::getInt(const std::string& key, int fallback) {
    auto& s = loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return fallback;
}

// An int is not widened: after setInt("v", 3) this returns the fallback.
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

// The key is checked before the store is touched, since one bad key would make every later save
// fail. An existing value is replaced whatever its type was.
void SettingsStore::setInt(const std::string& key, int v) {
    if (!validUtf8(key)) return Log::error("SettingsStore.setInt: the key is not UTF-8 text; not stored");
    auto& s = loaded();
    s.values[key] = v;
    ++s.revision;
    saveOrLog();
}
void SettingsStore::setFloat(const std::string& key, float v) {
    if (!validUtf8(key)) return Log::error("SettingsStore.setFloat: the key is not UTF-8 text; not stored");
    // JSON has no NaN or infinity: stored, it would make the next start refuse the file.
    if (!std::isfinite(v))
        return Log::error("SettingsStore.setFloat: \"" + key + "\" = " + std::to_string(v) + " is not a finite number; not stored");
    auto& s = loaded();
    s.values[key] = v;
    ++s.revision;
    saveOrLog();
}
// Both key and value end up as JSON text, so both are checked.
void SettingsStore::setString(const std::string& key, const std::string& v) {
    if (!validUtf8(key)) return Log::error("SettingsStore.setString: the key is not UTF-8 text; not stored");
    if (!validUtf8(v)) return Log::error("SettingsStore.setString: \"" + key + "\": the value is not UTF-8 text; not stored");
    auto& s = loaded();
    s.values[key] = v;
    ++s.revision;
    saveOrLog();
}

bool SettingsStore::hasKey(const std::string& key) { return loaded().values.count(key) > 0; }

// Callers can keep the number and compare it later to notice a change. The first call may itself
// load the file and raise the count.
uint64_t SettingsStore::revision() { return loaded().revision; }

std::vector<std::string> SettingsStore::keys(const std::string& prefix) {
    std::vector<std::string> out;
    const auto& values = loaded().values;
    // Keys with a common prefix lie side by side in the sorted map, so the scan starts at the
    // first candidate and stops at the first mismatch. For "audio." it takes "audio.music" and
    // "audio.sfx" and ends at "video".
    for (auto it = values.lower_bound(prefix); it != values.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        out.push_back(it->first);
    return out;
}

void SettingsStore::deleteKey(const std::string& key) {
    auto& s = loaded();
    // A key that was not there changes nothing, so there is no new revision and no write.
    if (s.values.erase(key) == 0) return;
    ++s.revision;
    saveOrLog();
}

// Saves even when the store was already empty, leaving a file with an empty "values" object.
void SettingsStore::deleteAll() {
    auto& s = loaded();
    s.values.clear();
    ++s.revision;
    saveOrLog();
}

// Writes all values each time. Memory-only mode counts as success, while a set refuseSave gives
// false and leaves the file alone.
bool SettingsStore::save() {
    auto& s = loaded();
    if (s.memoryOnly) return true;
    if (!s.refuseSave.empty()) {
        Log::error("settings not saved: " + (s.file.empty() ? std::string("no settings file") : s.file) + " (" +
                   s.refuseSave + ")");
        return false;
    }
    // Starts as an object, because an empty store must be written as {}; a null would be taken for
    // damage by loadFrom.
    nlohmann::json vals = nlohmann::json::object();
    for (auto& [k, v] : s.values) {
        // Writes the tagged forms that readStoredValue accepts; the two must change together.
        if (auto* i = std::get_if<int>(&v))
            vals[k] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&v))
            vals[k] = {{"float", *f}};
        else
            vals[k] = {{"string", std::get<std::string>(v)}};
    }
    nlohmann::json doc = {{"version", 1}, {"values", vals}};
    std::string text;
    try {
        text = doc.dump(1);
    } catch (const std::exception& e) {
        // The setters refuse what JSON cannot hold; this is the last guard.
        Log::error(std::string("settings not saved: ") + e.what());
        return false;
    }
    return writeAtomically(s.file, text);
}

// Switches to another file and drops the values held so far. memoryOnly must be off before
// loadFrom, which otherwise returns without reading.
void SettingsStore::setFile(const std::string& path) {
    auto& s = store();
    s.file = path;
    s.memoryOnly = false;
    loadFrom(s);
}

// Works out the default path if needed, but does not load. The result is empty in memory-only mode
// or when no folder can be used.
const std::string& SettingsStore::file() {
    auto& s = store();
    if (s.file.empty() && !s.memoryOnly) {
        std::string err;
        s.file = defaultFile(err);
    }
    return s.file;
}

// Values held only in memory are lost. A refusal to save is lifted if the file can be read this
// time; in memory-only mode this just empties the store.
void SettingsStore::reload() { loadFrom(store()); }

// Lasts until setFile is called.
void SettingsStore::useMemoryOnly() {
    auto& s = store();
    s.memoryOnly = true;
    s.file.clear();
    s.values.clear();
    ++s.revision;
    s.refuseSave.clear();
    // Marked as loaded so that the next access does not start a load.
    s.loaded = true;
}

}  // namespace eng
