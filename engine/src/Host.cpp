/*
 * Carries calls by method name from the game to its host, and carries answers back as messages
 * posted to a named scene node. A bridge must be attached to a scene before it answers, or the
 * answer is logged and dropped. RecordingHost stores calls and replays set-up failures and
 * answers, while CommandHost checks the arguments itself and acts out a video request according to
 * its mode. Refused calls are reported by throwing HostError.
 */
#include "engine/Host.h"

#include <algorithm>
#include <sstream>

#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {

// Formats arguments for error messages: the int 5, the string x and true give (5, "x", true).
std::string describe(const std::vector<HostArg>& args) {
    std::ostringstream os;
    os << '(';
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) os << ", ";
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // Strings and bools need their own branches: a plain stream insert would drop the
                // quotes and print true as 1.
                if constexpr (std::is_same_v<T, std::string>)
                    os << '"' << v << '"';
                else if constexpr (std::is_same_v<T, bool>)
                    os << (v ? "true" : "false");
                else
                    os << v;
            },
            args[i]);
    }
    os << ')';
    return os.str();
}

// The scene may already be gone when a host is destroyed (the application owns both), so the
// destructor leaves it alone; detach() first when the scene lives on.
HostBridge::~HostBridge() = default;

// The default ignores the reply node; a host that can direct its answers overrides this.
void HostBridge::call_for(const std::string& /*reply_node*/, const std::string& method,
                          const std::vector<HostArg>& args) {
    call(method, args);
}

void HostBridge::detach() {
    // Clears the scene's host only while it is still this one, so a bridge that has since replaced
    // it stays in place.
    if (scene_ && scene_->host() == this) scene_->set_host(nullptr);
    scene_ = nullptr;
}

void HostBridge::attach(Scene& s) {
    // Moving to another scene first lets go of the old one, which would otherwise keep pointing at
    // this host.
    if (scene_ && scene_ != &s && scene_->host() == this) scene_->set_host(nullptr);
    scene_ = &s;
    s.set_host(this);
}

void HostBridge::answer(std::string node_name, std::string method) {
    if (!scene_) {
        log_warn("host: no scene attached, dropping ", method, " for ", node_name);
        return;
    }
    scene_->post_message(std::move(node_name), std::move(method));
}

// --- RecordingHost ---

void RecordingHost::call(const std::string& method, const std::vector<HostArg>& args) {
    call_for({}, method, args);
}

void RecordingHost::call_for(const std::string& reply_node, const std::string& method,
                             const std::vector<HostArg>& args) {
    // Recorded before anything can throw, so count() and last() see failed calls too.
    calls_.push_back(Call{method, args, reply_node});
    // A set failure wins over a set answer for the same method, since the throw skips the next
    // line.
    if (auto it = failing_.find(method); it != failing_.end()) throw HostError(method + ": " + it->second);
    // The answer goes to the node given to answer_with(), not to reply_node, which is only
    // recorded.
    if (auto it = answers_.find(method); it != answers_.end()) answer(it->second.node, it->second.callback);
}

void RecordingHost::fail_method(std::string method, std::string message) {
    failing_[std::move(method)] = std::move(message);
}

void RecordingHost::answer_with(std::string method, std::string node_name, std::string callback) {
    answers_[std::move(method)] = Answer{std::move(node_name), std::move(callback)};
}

std::size_t RecordingHost::count(std::string_view method) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.method == method; }));
}

const RecordingHost::Call* RecordingHost::last(std::string_view method) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->method == method) return &*it;
    return nullptr;
}

// --- CommandHost ---

CommandHost::CommandHost(Mode mode, std::string reward_node)
    : mode_(mode), reward_node_(std::move(reward_node)), self_(std::make_shared<CommandHost*>(this)) {}

// Video callbacks hold a weak reference to self_. Clearing the pointer makes one that arrives
// after destruction do nothing.
CommandHost::~CommandHost() {
    *self_ = nullptr;
}

const char* CommandHost::mode_name(Mode m) {
    switch (m) {
        case Mode::instant:
            return "instant";
        case Mode::video:
            return "video";
        case Mode::skip:
            return "skip";
        case Mode::fail:
            return "fail";
    }
    return "?";
}

// Compares with mode_name(), so both share one spelling. A new mode must be added to this list to
// be parsed; out is untouched when nothing matches.
bool CommandHost::parse_mode(std::string_view text, Mode& out) {
    for (Mode m : {Mode::instant, Mode::video, Mode::skip, Mode::fail}) {
        if (text == mode_name(m)) {
            out = m;
            return true;
        }
    }
    return false;
}

void CommandHost::call(const std::string& method, const std::vector<HostArg>& args) {
    run_call(reward_node_, method, args);
}

void CommandHost::call_for(const std::string& reply_node, const std::string& method,
                           const std::vector<HostArg>& args) {
    // An empty reply node falls back to the default reward node.
    run_call(reply_node.empty() ? reward_node_ : reply_node, method, args);
}

void CommandHost::run_call(const std::string& reply_node, const std::string& method,
                           const std::vector<HostArg>& args) {
    // Tested before the method name, so in this mode even starting the SDK throws.
    if (mode_ == Mode::fail) throw HostError(method + ": the video service is not available");

    if (method == host_method::init_sdk) {
        if (!args.empty()) throw HostError(method + " takes no arguments, got " + describe(args));
        sdk_started_ = true;
        return;
    }
    if (method == host_method::show_interstitial) {
        if (!args.empty()) throw HostError(method + " takes no arguments, got " + describe(args));
        log("host: interstitial shown");
        return;
    }
    if (method != host_method::show_reward_video) throw HostError("host has no method " + method);

    // The variant must hold exactly an int; a bool or a string is refused. The code and the
    // request count change only after this check.
    if (args.size() != 1 || !std::holds_alternative<int>(args[0]))
        throw HostError(method + " takes one integer, got " + describe(args));
    last_video_code_ = std::get<int>(args[0]);
    ++videos_requested_;
    if (reply_node.empty()) log_warn("host: no reward node set, the answer to ", method, " goes nowhere");

    switch (mode_) {
        case Mode::skip:
            finish_video(reply_node, false);
            return;
        case Mode::video:
            if (present_video) {
                // One answer per request, however often the presenter reports.
                // (shared, because the presenter may copy the function it was given).
                present_video([weak = std::weak_ptr<CommandHost*>(self_), reply_node,
                               done = std::make_shared<bool>(false)](bool completed) {
                    if (*done) return;
                    *done = true;
                    if (auto p = weak.lock(); p && *p) (*p)->finish_video(reply_node, completed);
                });
                return;
            }
            // Without a presenter, video mode acts like instant and reports a completed video.
            [[fallthrough]];
        case Mode::instant:
        // The throw at the top already handled this mode; the label only completes the switch.
        case Mode::fail:
            finish_video(reply_node, true);
            return;
    }
}

void CommandHost::finish_video(const std::string& reply_node, bool completed) {
    answer(reply_node, completed ? host_callback::video_success : host_callback::video_skipped);
}

}  // namespace engine
