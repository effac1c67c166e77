// The Collider and Body components: they register with their scene's world, and a collider
// reports through the nearest body on its node or above it.
#include <algorithm>
#include <utility>
#include <vector>

#include "Shapes.h"
#include "WorldInternals.h"
#include "engine/Scene.h"

namespace engine {

using namespace physics;

Collider::WorldShape Collider::world_shape() const { return make_shape(*this, world_affine(node())); }

void Collider::awake() {
    scene().physics().add_collider(this);
    refresh_body();
}

void Collider::on_destroy() {
    if (body_) std::erase(body_->colliders_, this);
    body_ = nullptr;
    if (proxy != kNone) scene().physics().remove_collider(this);
}

void Collider::on_disable() {
    if (proxy != kNone) scene().physics().reset_pairs(this);
}

void Collider::refresh_body() {
    Body* found = nullptr;
    for (Node* n = &node(); n && !found; n = n->parent())
        for (auto& comp : n->components())
            if (auto* b = dynamic_cast<Body*>(comp.get()); b && b->proxy != kNone) {
                found = b;
                break;
            }
    if (found != body_) {
        if (body_) std::erase(body_->colliders_, this);
        body_ = found;
        if (body_) body_->colliders_.push_back(this);
    }
    if (proxy != kNone) scene().physics().body_changed(this);
}

void Body::add_force(Vec2 force) {
    if (is_static || !(mass > 0)) return;
    velocity += force * (scene().time().fixed_delta / mass);
}

void Body::awake() {
    scene().physics().add_body(this);
    // Colliders awoken before this body (or below it) now report through it.
    std::vector<Collider*> below;
    node().get_components_in_children<Collider>(below, true);
    for (Collider* c : below)
        if (c->proxy != kNone) c->refresh_body();
}

void Body::on_destroy() {
    if (proxy != kNone) scene().physics().remove_body(this);
    // Our colliders fall back to a body further up, if any.
    std::vector<Collider*> mine = std::move(colliders_);
    colliders_.clear();
    for (Collider* c : mine) {
        c->body_ = nullptr;
        if (c->proxy != kNone) c->refresh_body();
    }
}

}  // namespace engine
