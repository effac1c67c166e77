#pragma once
// The desktop's stand-in for a reward video, shared by both games: a full-screen overlay over
// every screen with a moving picture, a countdown of the seconds left, a progress bar and a close
// button. play() shows it and later reports once: watched to the end (true) or closed early
// (false). It counts real time, so it runs over a paused battle (game speed 0) as over a menu.
// While it shows it is the top-most thing on its canvas and takes every touch, so nothing under
// it can be pressed.
//
// Builder wires: txt_countdown, img_progress (its fill runs 0 to 1), the moving picture (runner
// crosses back and forth over run_width with a hop, spinner turns, pulse beats), the close button
// to btnClose(); `unit` follows the number of seconds on the countdown.
#include <functional>
#include <string>

#include "engine/Node.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class VideoStandIn : public engine::Component {
public:
    /// Length of a stand-in video, in real seconds.
    static constexpr float video_seconds = 5.0f;
    using Done = std::function<void(bool completed)>;

    engine::Text* txt_countdown = nullptr;
    engine::Image* img_progress = nullptr;
    engine::Node* runner = nullptr;
    engine::Node* spinner = nullptr;
    engine::Node* pulse = nullptr;
    /// Canvas pixels the runner travels from side to side.
    float run_width = 600;
    /// Text after the number of seconds left ("5 s").
    std::string unit;
    /// Length of the next video; video_seconds unless a builder or a test says otherwise.
    float seconds = video_seconds;

    /// Shows the overlay from the start; `done` is called once when the video ends or is closed.
    /// A video still playing is closed first, as if the player had closed it.
    void play(Done done);
    /// The close button: the video ends now, not watched.
    void btnClose();

    bool playing() const { return static_cast<bool>(done_); }
    /// Real seconds the video has run.
    float elapsed() const { return elapsed_; }
    /// Whole seconds left as the countdown shows them (rounded up).
    int seconds_left() const;

    void update() override;

private:
    void finish(bool completed);
    void redraw();

    Done done_;
    float elapsed_ = 0;
};
