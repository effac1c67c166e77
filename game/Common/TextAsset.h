#pragma once
// A text file shipped with the game's content, as the scene builder hands it to a component: its
// file name (used in reports) and its bytes, unchanged.
#include <filesystem>
#include <string>

struct TextAsset {
    std::string name;
    std::string text;

    bool empty() const { return name.empty() && text.empty(); }

    /// Reads `path` byte for byte; the name is the file name without its directory. Throws
    /// std::runtime_error naming the file when it cannot be read.
    static TextAsset load(const std::filesystem::path& path);
};
