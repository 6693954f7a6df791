#pragma once
// Persistent string-keyed values (integers, floats, texts). A key never
// written reads 0 (or ""). Every write is saved by an atomic replace of the
// file, so a crash or kill during a save leaves the last good file; a corrupt
// or truncated file is logged and the store starts empty.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class SettingsStore {
public:
    static int getInt(const std::string& key, int fallback = 0);
    static float getFloat(const std::string& key, float fallback = 0);
    static std::string getString(const std::string& key, const std::string& fallback = "");
    static void setInt(const std::string& key, int v);
    static void setFloat(const std::string& key, float v);
    static void setString(const std::string& key, const std::string& v);
    static bool hasKey(const std::string& key);
    // A count that changes whenever a stored value may have changed (a set, a
    // delete, a load), so a reader can keep what it derived from the store
    // until then.
    static uint64_t revision();
    // The keys that start with `prefix` (every key for ""), in sorted order.
    static std::vector<std::string> keys(const std::string& prefix = "");
    static void deleteKey(const std::string& key);
    static void deleteAll();
    // Writes now (writes are saved at once anyway); false when the file cannot be written.
    static bool save();

    // The file; default <user data folder>/brawler/settings.json. Setting it
    // (re)loads from that file.
    static void setFile(const std::string& path);
    static const std::string& file();
    // Forgets everything in memory and reads the file again.
    static void reload();
    // Memory only (tests): nothing is read or written.
    static void useMemoryOnly();
};

} // namespace eng
