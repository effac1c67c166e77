#pragma once
// What the contact tests share: a scene with a helper that places circle colliders, and a
// component that writes down every contact callback it gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Physics.h"
#include "engine/Scene.h"

namespace physics_test {

using engine::Body;
using engine::Collider;
using engine::Node;
using engine::ShapeType;
using engine::Vec2;
using engine::Vec3;

inline constexpr float kDt = 0.02f;

inline std::string numbered(const char* prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

// Writes every contact callback down as "kind:other".
struct Recorder : engine::Component {
    std::vector<std::string> log;
    void on_trigger_enter(Node& other) override { log.push_back("enter:" + other.name()); }
    void on_trigger_stay(Node& other) override { log.push_back("stay:" + other.name()); }
    void on_collision_stay(Node& other) override { log.push_back("solid:" + other.name()); }
    int count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
};

class PhysicsTest : public ::testing::Test {
protected:
    engine::Scene scene;

    Node& make(const std::string& name, Vec2 pos, bool with_body, bool trigger, float radius = 0.5f,
               Node* parent = nullptr) {
        Node& n = (parent ? *parent : scene.root()).add_child(name);
        n.set_local_position({pos.x, pos.y, 0});
        if (with_body) n.add_component<Body>();
        auto& c = n.add_component<Collider>();
        c.radius = radius;
        c.is_trigger = trigger;
        return n;
    }
    static Recorder& rec(Node& n) {
        if (auto* r = n.get_component<Recorder>()) return *r;
        return n.add_component<Recorder>();
    }
    void steps(int n) { scene.run_frames(n, kDt); }
};

}  // namespace physics_test
