#pragma once
// The desktop's reward-video stand-in: its overlay, and the hook that lets the desktop host show
// it for the reward videos of both games.
namespace engine {
class CommandHost;
class Node;
class Scene;
}  // namespace engine

class VideoStandIn;

namespace content {

/// Builds the hidden overlay "video_standin" on `canvas` (above what is there) and makes the back
/// key close it first while it shows. Its texts follow the language switch.
VideoStandIn& build_video_standin(engine::Node& canvas);
/// The stand-in of a built scene (ui/video_standin), or null.
VideoStandIn* find_video_standin(engine::Scene& scene);
/// Lets `host`, in its video mode, play the scene's stand-in for every reward video asked for.
/// The scene must outlive the host's use of it; without a stand-in the host is left as it was.
void connect_video_standin(engine::Scene& scene, engine::CommandHost& host);

}  // namespace content
