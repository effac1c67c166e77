#pragma once
// Calls into the host activity that owns the advertising service, shared by both games. Every
// call is made through the scene's host bridge; a missing host or a failed call is logged and
// swallowed, and the caller goes on as if the host had not answered. Each call returns whether
// the host took it: the forge's bridge hides its loading overlay when a video request was not
// taken (no answer will come); nothing else branches on it.
#include <string>
#include <vector>

#include "engine/Host.h"

namespace engine {
class Scene;
}

class HostActivity {
public:
    /// "initGameSDK" without arguments: start the host's advertising service.
    static bool initGameSDK(engine::Scene& scene);
    /// "showRewardVideoAD" with the video code as one 32-bit integer, on behalf of the bridge
    /// node `reply_node` (the host answers there).
    static bool showRewardVideoAD(engine::Scene& scene, int video_code, const std::string& reply_node);
    /// "ShowInterstitialAD" without arguments.
    static bool ShowInterstitialAD(engine::Scene& scene);

    /// Any host method by name; the failure handling of the three above.
    static bool call(engine::Scene& scene, const std::string& method, const std::vector<engine::HostArg>& args = {},
                     const std::string& reply_node = {});
};
