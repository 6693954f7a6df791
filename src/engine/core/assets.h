#pragma once
// Where the game's data folder is.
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
};

} // namespace eng
