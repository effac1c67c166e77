#pragma once
// Node transforms as 2D affine maps, the same maps Node::transform_point applies, and a cache of
// the parents' world maps for one phase of a step.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/Math.h"
#include "engine/Node.h"

namespace engine::physics {

// 2D affine map: p' = A p + t, A given by its columns (a, b) and (c, d).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1;
    Vec2 t{};
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + t.x, b * p.x + d * p.y + t.y}; }
    Vec2 apply_dir(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
};

// T * R * S of one node, the same map Node::transform_point applies.
inline Affine local_affine(const Node& n) {
    const float rot = n.local_rotation();
    const Vec2 s = n.local_scale();
    const Vec3 p = n.local_position();
    float cs = 1, sn = 0;
    if (rot != 0) {
        cs = std::cos(rot * kDegToRad);
        sn = std::sin(rot * kDegToRad);
    }
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, {p.x, p.y}};
}

inline Affine compose(const Affine& p, const Affine& l) {
    return {p.a * l.a + p.c * l.b, p.b * l.a + p.d * l.b, p.a * l.c + p.c * l.d, p.b * l.c + p.d * l.d,
            p.apply(l.t)};
}

// Node::position() and friends recompute the parents' trigonometry at every level; the step
// composes the chain once per node and skips the trigonometry of unrotated nodes.
inline Affine world_affine(const Node& n) {
    Affine m = local_affine(n);
    for (const Node* p = n.parent(); p; p = p->parent()) m = compose(local_affine(*p), m);
    return m;
}

// World maps of parent nodes, valid while no transform changes (one phase of a step).
// Most colliders share a few layer nodes as parents, so each chain is walked once.
class TransformCache {
public:
    void invalidate() { ++now_; }
    Affine world(const Node& n) {
        const std::size_t h = ((reinterpret_cast<std::uintptr_t>(&n) >> 4) * 0x9E3779B1u) & (kSize - 1);
        if (key_[h] == &n && stamp_[h] == now_) return val_[h];
        Affine m = local_affine(n);
        if (const Node* p = n.parent()) m = compose(world(*p), m);
        key_[h] = &n;
        stamp_[h] = now_;
        val_[h] = m;
        return m;
    }

private:
    static constexpr std::size_t kSize = 1024;
    const Node* key_[kSize] = {};
    Affine val_[kSize];
    std::uint32_t stamp_[kSize] = {};
    std::uint32_t now_ = 1;
};

}  // namespace engine::physics
