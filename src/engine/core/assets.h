#pragma once
// Where the game's data folder is.
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

class Assets {
public:
    static const std::string& root();
    static void setRoot(const std::string& dir);
    static std::string path(const std::string& relative);
    // Reads a whole file below the root; false (and err) when it cannot.
    static bool readText(const std::string& relative, std::string& out, std::string& err);
    static bool exists(const std::string& relative);
    // Reads and parses a JSON file below the root; false with an error that
    // names the file and, for a parse error, the line and column.
    static bool readJson(const std::string& relative, nlohmann::json& out, std::string& err);
};

// Parses JSON text from `file` (named in errors). A NUL byte anywhere is an
// error: the parser would otherwise stop at it and drop the rest silently.
bool parseJson(const std::string& text, const std::string& file, nlohmann::json& out, std::string& err);

} // namespace eng
