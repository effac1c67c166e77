/*
 * Sends named requests to the host that the scene holds. The public wrappers only choose a method
 * name and arguments; they all go through call, which turns a missing host or a failed request
 * into a log line and a false result. That result tells a caller not to wait for an answer.
 */
#include "Common/HostActivity.h"

#include <exception>

#include "engine/Log.h"
#include "engine/Scene.h"

bool HostActivity::initGameSDK(engine::Scene& scene) { return call(scene, engine::host_method::init_sdk); }

bool HostActivity::showRewardVideoAD(engine::Scene& scene, int video_code, const std::string& reply_node) {
    return call(scene, engine::host_method::show_reward_video, {engine::HostArg{video_code}}, reply_node);
}

bool HostActivity::ShowInterstitialAD(engine::Scene& scene) {
    return call(scene, engine::host_method::show_interstitial);
}

bool HostActivity::call(engine::Scene& scene, const std::string& method, const std::vector<engine::HostArg>& args,
                        const std::string& reply_node) {
    engine::HostBridge* host = scene.host();
    if (!host) {
        engine::log_warn("host: no host activity, ", method, engine::describe(args), " not sent");
        return false;
    }
    try {
        // Without a reply node the plain call is used; a non-empty name is passed on through
        // call_for.
        if (reply_node.empty())
            host->call(method, args);
        else
            host->call_for(reply_node, method, args);
        return true;
    } catch (const engine::HostError& e) {
        engine::log_warn("host: ", method, engine::describe(args), " failed: ", e.what());
    } catch (const std::exception& e) {
        // A host is outside the game; whatever it throws must not stop a button handler.
        engine::log_error("host: ", method, engine::describe(args), " failed unexpectedly: ", e.what());
    }
    return false;
}
