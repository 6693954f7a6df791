/*
 * Resolves names against one data folder held for the whole process and reads text and JSON from
 * it. readJson() goes through readText() and then parseJson(), and the step that fails writes the
 * error. Changing the root affects later calls only.
 */
#include "engine/core/assets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {
namespace {
// Built on first use, so it also works when called from another file's static initialisers.
std::string& rootRef() {
    static std::string r = "assets";
    return r;
}
}  // namespace

const std::string& Assets::root() { return rootRef(); }
void Assets::setRoot(const std::string& dir) { rootRef() = dir; }

std::string Assets::path(const std::string& relative) {
    return (std::filesystem::path(rootRef()) / relative).string();
}

bool Assets::exists(const std::string& relative) {
    std::error_code ec;
    // The error_code form answers false on a file system error instead of throwing.
    return std::filesystem::is_regular_file(path(relative), ec);
}

bool Assets::readText(const std::string& relative, std::string& out, std::string& err) {
    // Names come from data; keep them inside the data folder.
    std::filesystem::path rel(relative);
    // Joining an absolute path would replace the root rather than extend it. The search for ".."
    // is a plain text match, so a name such as "a..b" is refused too.
    if (rel.is_absolute() || relative.find("..") != std::string::npos) {
        err = relative + ": not a name inside the data folder";
        return false;
    }
    std::ifstream f(path(relative), std::ios::binary);
    if (!f) {
        err = path(relative) + ": cannot open";
        return false;
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return true;
}

bool Assets::readJson(const std::string& relative, nlohmann::json& out, std::string& err) {
    std::string text;
    if (!readText(relative, text, err)) return false;
    return parseJson(text, relative, out, err);
}

bool parseJson(const std::string& text, const std::string& file, nlohmann::json& out, std::string& err) {
    if (auto nul = text.find('\0'); nul != std::string::npos) {
        size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(nul), '\n'));
        err = file + ": malformed JSON: a NUL byte at line " + std::to_string(line) + " (offset " +
              std::to_string(nul) + ")";
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        // Keep the parser's own text ("parse error at line 3, column 7: ...") without its id.
        std::string what = e.what();
        // Cuts a prefix such as "[json.exception.parse_error.101] " up to and including the
        // bracket and space.
        if (what.rfind("[json.exception.", 0) == 0)
            if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        err = file + ": malformed JSON: " + what;
        return false;
    }
}

}  // namespace eng
