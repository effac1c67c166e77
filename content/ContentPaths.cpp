/*
 * Picks the content directory from three sources in order; a variable set to nothing counts as
 * unset, and the installed directory must contain tables/ to be chosen.
 */
#include "ContentPaths.h"

#include <cstdlib>
#include <system_error>

namespace content {

std::filesystem::path content_dir() {
    if (const char* env = std::getenv("KESTRIK_CONTENT_DIR"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto installed = exe.parent_path().parent_path() / "share" / "kestrik";
        if (std::filesystem::exists(installed / "tables", ec)) return installed;
    }
    return KESTRIK_SOURCE_CONTENT_DIR;
}

}  // namespace content
