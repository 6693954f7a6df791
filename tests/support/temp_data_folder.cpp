/*
 * Swaps the global asset root for a private directory and puts the old root back at the end. The
 * resource cache is cleared after each switch, so nothing loaded under one root is reused under
 * the other.
 */
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/core/assets.h"
#include "engine/data/resources.h"

namespace test {

TempDataFolder::TempDataFolder(const std::string& tag, bool useNow) : previousRoot_(eng::Assets::root()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "brawler-" + tag + "-" + std::to_string(::getpid());
    if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';  // parameterised test names
    dir_ = std::filesystem::temp_directory_path() / name;
    std::error_code ec;
    // Clears leftovers under the same name; the error code keeps a failed removal from throwing.
    std::filesystem::remove_all(dir_, ec);
    std::filesystem::create_directories(dir_);
    if (useNow) use();
}

TempDataFolder::~TempDataFolder() {
    eng::Assets::setRoot(previousRoot_);
    eng::Resources::clearCache();
    std::error_code ec;
    // A destructor must not throw, so this too takes the error code form.
    std::filesystem::remove_all(dir_, ec);
}

void TempDataFolder::write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = dir_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

void TempDataFolder::use() const {
    eng::Assets::setRoot(dir_.string());
    eng::Resources::clearCache();
}

}  // namespace test
