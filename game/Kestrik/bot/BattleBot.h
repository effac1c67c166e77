#pragma once
// A player that plays battles: each frame it reads the field, steers the hero by a finger on the
// battle's joystick (the pointer events a person's touch makes), and answers the boxes of a
// battle as a player would: closes the tutorial, picks a level-up card by its policy, and takes
// or declines the revive. The steering and the card choice are BotBrain's.
//
// It acts in update(), after the frame's fixed steps, so its input reaches the next frame as a
// person's does. It draws nothing from the shared generator: the `random` card policy has a
// generator of its own, seeded from `seed`.
#include <cstdint>

#include "Kestrik/bot/BotBrain.h"
#include "engine/Node.h"
#include "engine/Random.h"

class UI_Game;

class BattleBot : public engine::Component {
public:
    bot::CardPolicy policy = bot::CardPolicy::greedy;
    bot::CardWeights weights;
    bot::SteerTuning tuning;
    /// Watch the revive video when it is offered (false: decline it, the battle is lost).
    bool take_revive = false;
    /// Seeds the generator of the `random` card policy.
    std::uint64_t seed = 1;
    /// The most an enemy weighs in the steering (a walker of 10 hit points weighs 2).
    float max_threat = 12.0f;

    void start() override;
    void update() override;

    /// The field as the bot sees it now (empty when no battle is up).
    bot::Field look(const UI_Game& game) const;
    /// Level-up cards taken so far.
    int cards_taken() const { return cards_taken_; }

private:
    /// Presses the button at `path` if it is up; true when it did.
    bool press(const char* path);
    void hold(engine::Vec2 axes);
    void release();

    engine::Random rng_;
    bool finger_down_ = false;
    engine::Vec2 finger_origin_{};
    int cards_taken_ = 0;
};
