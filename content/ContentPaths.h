#pragma once
#include <filesystem>

namespace content {
/// Directory holding tables/ and sprites/: $KESTRIK_CONTENT_DIR if set, else the one next to the
/// executable (share/kestrik), else the source tree's content directory.
std::filesystem::path content_dir();
}  // namespace content
