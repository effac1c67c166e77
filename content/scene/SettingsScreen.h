#pragma once
// The settings box, built twice: over the home screen (its top bar's gear opens it) and over the
// pause box (the gear on its panel). Each is a child of the screen it opens from, so it closes
// with that screen and leaves what lies under it as it was.
//
// Node paths: ui/ui_main/ui_settings and ui/ui_pause/ui_settings, each with btn_close, btn_ok,
// sound/btn_sound_on, sound/btn_sound_off, music/btn_minus, music/btn_plus, music/txt_value,
// effects/btn_minus, effects/btn_plus, effects/txt_value, language/btn_ch, language/btn_en,
// numbers/btn_num_on, numbers/btn_num_off; the gears are ui/ui_main/top/btn_settings and
// ui/ui_pause/btn_settings.
namespace engine {
class Scene;
}
class AppGame;
namespace Brandor {
class App;
}

namespace content {

/// Builds both settings boxes with their gear buttons and wires them to the home screen and the
/// pause box of `app` (both must be built), and the home's box to the back key (built before).
/// Also brings the stored volumes to the scene's audio.
void build_settings_boxes(engine::Scene& scene, AppGame& app, Brandor::App& forge);

}  // namespace content
