/*
 * Loads a whole file into memory, throwing if opening or reading fails.
 */
#include "Common/TextAsset.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

TextAsset TextAsset::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path.string() + ": cannot be read");
    std::ostringstream ss;
    // An empty file sets failbit on ss, not on in, so it loads as empty text.
    ss << in.rdbuf();
    if (in.bad()) throw std::runtime_error(path.string() + ": read failed");
    return TextAsset{path.filename().string(), ss.str()};
}
