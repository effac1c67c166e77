#include "Common/VideoStandIn.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Scene.h"
#include "engine/Ui.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRunPeriod = 2.4f;   // seconds for the runner to cross and come back
constexpr float kHopPeriod = 0.4f;   // seconds a hop
constexpr float kHopHeight = 26;     // canvas pixels
constexpr float kSpinSpeed = 90;     // degrees a second
constexpr float kPulsePeriod = 0.8f;

}  // namespace

void VideoStandIn::play(Done done) {
    if (playing()) finish(false);
    done_ = std::move(done);
    elapsed_ = 0;
    // Screens built after this one would draw over it and take its touches: it goes last.
    if (engine::Node* parent = node().parent()) node().set_sibling_index(parent->child_count() - 1);
    node().set_active(true);
    redraw();
}

void VideoStandIn::btnClose() {
    if (playing()) finish(false);
}

int VideoStandIn::seconds_left() const {
    return std::max(0, static_cast<int>(std::ceil(seconds - elapsed_)));
}

void VideoStandIn::update() {
    if (!playing()) return;
    // Real time: the battle under the overlay may be frozen at game speed 0.
    elapsed_ += scene().time().unscaled_delta;
    if (elapsed_ >= seconds) {
        elapsed_ = seconds;
        redraw();
        finish(true);
        return;
    }
    redraw();
}

void VideoStandIn::finish(bool completed) {
    Done done = std::exchange(done_, nullptr);
    node().set_active(false);
    if (done) done(completed);
}

void VideoStandIn::redraw() {
    if (txt_countdown) txt_countdown->text = std::to_string(seconds_left()) + unit;
    if (img_progress) img_progress->fill_amount = seconds > 0 ? std::clamp(elapsed_ / seconds, 0.0f, 1.0f) : 1.0f;

    const float t = elapsed_;
    if (runner) {
        // A triangle wave across the lane, facing the way it runs, hopping as it goes.
        const float phase = std::fmod(t, kRunPeriod) / kRunPeriod;
        const float along = phase < 0.5f ? phase * 2 : 2 - phase * 2;
        const float hop = std::fabs(std::sin(t * kPi / kHopPeriod)) * kHopHeight;
        runner->set_local_position({(along - 0.5f) * run_width, hop, 0});
        runner->set_local_scale(engine::Vec2{phase < 0.5f ? 1.0f : -1.0f, 1.0f});
    }
    if (spinner) spinner->set_local_rotation(-t * kSpinSpeed);
    if (pulse) pulse->set_local_scale(1.0f + 0.08f * std::sin(t * 2 * kPi / kPulsePeriod));
}
