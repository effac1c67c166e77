#pragma once
// A scratch path for the running test under the system's temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

/// temp/kestrik_<prefix>_<process>_<test name>. A parameterised test's name ("Case/Up") has its
/// '/' made '.', so the path is one folder: removing it leaves nothing behind.
inline std::filesystem::path test_dir(const std::string& prefix) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '.');
    return std::filesystem::temp_directory_path() /
           ("kestrik_" + prefix + "_" + std::to_string(::getpid()) + "_" + name);
}
