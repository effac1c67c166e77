#pragma once
// The host bridge: the device side that owns the advertising service. The game calls host
// methods by name with boxed arguments; a failed call throws HostError and the caller catches
// it. The host answers later by naming a node and a method; the scene delivers that between
// frames (Component::on_message).
//
// The protocol:
//   "initGameSDK"        ()                 start the service; nothing comes back
//   "showRewardVideoAD"  (int video code)   play a reward video, then answer exactly once with
//                                           "videoSuccess" (watched to the end), "hideLoadSkip"
//                                           (closed before the end) or "hideLoad" (failed to load)
//   "ShowInterstitialAD" ()                 show an interstitial; nothing comes back
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Scene;

using HostArg = std::variant<int, float, bool, std::string>;

class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace host_method {
inline constexpr const char* init_sdk = "initGameSDK";
inline constexpr const char* show_reward_video = "showRewardVideoAD";
inline constexpr const char* show_interstitial = "ShowInterstitialAD";
}  // namespace host_method

namespace host_callback {
inline constexpr const char* video_success = "videoSuccess";
inline constexpr const char* load_failed = "hideLoad";
inline constexpr const char* video_skipped = "hideLoadSkip";
}  // namespace host_callback

/// Readable form of a boxed argument list, for logs and error messages: (3, "x", true).
std::string describe(const std::vector<HostArg>& args);

class HostBridge {
public:
    virtual ~HostBridge();
    /// Throws HostError when the host cannot do it (no such method, bad arguments, no host).
    virtual void call(const std::string& method, const std::vector<HostArg>& args) = 0;
    /// As call, on behalf of the node `reply_node`: a host that answers by itself (the desktop
    /// one) answers this request to that node. One scene holds two bridges (one per game), and
    /// the device host is told which is which outside the game; here the caller says.
    virtual void call_for(const std::string& reply_node, const std::string& method, const std::vector<HostArg>& args);
    /// Makes this the scene's host; answers go to that scene.
    void attach(Scene& s);
    /// Stops answering and unsets this host from its scene.
    void detach();
    Scene* scene() const { return scene_; }

protected:
    /// Queues `method` for the node named `node_name`; delivered between frames, never during
    /// the call that caused it. Without an attached scene the answer is logged and dropped.
    void answer(std::string node_name, std::string method);

private:
    Scene* scene_ = nullptr;
};

/// Records every call; for tests. Methods can be made to fail, and a call can be answered.
class RecordingHost : public HostBridge {
public:
    struct Call {
        std::string method;
        std::vector<HostArg> args;
        std::string reply_node;  ///< the node named by call_for; empty for call
    };

    void call(const std::string& method, const std::vector<HostArg>& args) override;
    void call_for(const std::string& reply_node, const std::string& method, const std::vector<HostArg>& args) override;

    /// Calls of `method` throw HostError with `message` from now on (they are still recorded).
    void fail_method(std::string method, std::string message = "host method failed");
    void clear_failures() { failing_.clear(); }
    /// Every later call of `method` is answered with `callback` on the node `node_name`.
    void answer_with(std::string method, std::string node_name, std::string callback);
    void clear_answers() { answers_.clear(); }

    const std::vector<Call>& calls() const { return calls_; }
    std::size_t count(std::string_view method) const;
    /// The most recent call of `method`, or null.
    const Call* last(std::string_view method) const;
    void clear() { calls_.clear(); }

private:
    struct Answer {
        std::string node, callback;
    };
    std::vector<Call> calls_;
    std::map<std::string, std::string, std::less<>> failing_;
    std::map<std::string, Answer, std::less<>> answers_;
};

/// The desktop host: stands in for the device's video service.
///   instant: a reward video is granted at once (videoSuccess on the next frame)
///   video:   present_video shows a video stand-in and reports whether it was watched to the
///            end (videoSuccess) or closed early (hideLoadSkip); without a presenter, as instant
///   skip:    every reward video is closed early (hideLoadSkip)
///   fail:    every call throws HostError, like a device without the service
class CommandHost : public HostBridge {
public:
    enum class Mode { instant, video, skip, fail };
    using VideoDone = std::function<void(bool completed)>;

    explicit CommandHost(Mode mode = Mode::instant, std::string reward_node = {});
    ~CommandHost() override;

    void call(const std::string& method, const std::vector<HostArg>& args) override;
    /// A reward video asked for this way is answered to `reply_node` instead of reward_node().
    void call_for(const std::string& reply_node, const std::string& method, const std::vector<HostArg>& args) override;

    Mode mode() const { return mode_; }
    void set_mode(Mode m) { mode_ = m; }
    /// The node that receives the reward video callbacks (the game's bridge node).
    const std::string& reward_node() const { return reward_node_; }
    void set_reward_node(std::string name) { reward_node_ = std::move(name); }

    /// Set by the application to show the video stand-in; it calls the given function once when
    /// the video ends or is closed. A late call after this host is gone does nothing.
    std::function<void(VideoDone)> present_video;

    bool sdk_started() const { return sdk_started_; }
    /// Video code of the last reward video asked for, -1 before the first.
    int last_video_code() const { return last_video_code_; }
    int videos_requested() const { return videos_requested_; }

    static const char* mode_name(Mode m);
    /// Parses "instant", "video", "skip" or "fail"; false for anything else.
    static bool parse_mode(std::string_view text, Mode& out);

private:
    void run_call(const std::string& reply_node, const std::string& method, const std::vector<HostArg>& args);
    void finish_video(const std::string& reply_node, bool completed);

    Mode mode_;
    std::string reward_node_;
    bool sdk_started_ = false;
    int last_video_code_ = -1;
    int videos_requested_ = 0;
    std::shared_ptr<CommandHost*> self_;  // lets a pending presenter callback see that we are gone
};

}  // namespace engine
