#pragma once
// Builds the whole application scene: both games' roots, their screens and templates.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "Kestrik/core/AppGame.h"

namespace engine {
class Scene;
class Settings;
}  // namespace engine

namespace content {

struct GameSetup {
    std::filesystem::path content_dir;  // tables/ and sprites/
    engine::Settings* settings = nullptr;
    std::optional<bool> english;        // --lang: true en, false zh; unset: the stored choice
    int battle = -1;                    // --battle N: open map N at once (-1: normal start)
    int weapon = -1;                    // --weapon K for quick battles (-1: the equipped one)
    std::function<AppGame::LocalDate()> date_source;  // the sign-in's today (empty: the device's date)
};

/// Builds the scene. Throws std::runtime_error with a clear message when content is broken.
void build_game(engine::Scene& scene, const GameSetup& setup);

}  // namespace content
