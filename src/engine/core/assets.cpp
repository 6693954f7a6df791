#include "engine/core/assets.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {
namespace {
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
    return std::filesystem::is_regular_file(path(relative), ec);
}

bool Assets::readText(const std::string& relative, std::string& out, std::string& err) {
    // Names come from data; keep them inside the data folder.
    std::filesystem::path rel(relative);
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

}  // namespace eng
