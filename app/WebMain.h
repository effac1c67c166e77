#pragma once
// The app's main loop in a browser tab, and the small status hook the page and its test read.
#include <functional>

namespace engine {
class Scene;
}

namespace web {

/// Runs `step` once an animation frame until it returns false. Never returns: the page's event
/// loop takes over, and main's locals stay alive (emscripten leaves main's stack as it is).
[[noreturn]] void run_main_loop(std::function<bool()> step, engine::Scene& scene);

}  // namespace web
