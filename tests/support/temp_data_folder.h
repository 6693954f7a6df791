#pragma once
// A data folder of the test's own: a fresh directory under the system's
// temporary folder (named after the running test and the process, so parallel
// runs do not meet), used as the data folder while the object lives. On
// destruction the previous data folder is set back, cached resources are
// dropped and the directory is removed.
#include <filesystem>
#include <string>

namespace test {

class TempDataFolder {
public:
    // `tag` names the directory ("brawler-<tag>-<pid>-<test>"); with `use`
    // false the data folder is left as it is until use() is called.
    explicit TempDataFolder(const std::string& tag, bool use = true);
    ~TempDataFolder();
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    std::filesystem::path operator/(const std::string& relative) const { return dir_ / relative; }
    // Writes a file below the folder, making its directories.
    void write(const std::string& relative, const std::string& text) const;
    // Makes this the data folder (and drops cached resources).
    void use() const;

private:
    std::filesystem::path dir_;
    std::string previousRoot_;
};

}  // namespace test
