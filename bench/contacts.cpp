// Contacts benchmark: a crowd battle in our contact system and in Box2D 2.4, side by side.
//
// Scenario (both engines): a hero circling the arena centre, 2000 solid enemies steering to the
// hero and crowding around it, 5000 projectile sensors flying outward from the hero and
// re-spawning at it, 2000 static pickup sensors scattered over a 60 x 60 arena with walls.
// Layers: projectiles meet enemies only, pickups meet the hero only.
//
// "ours physics" times PhysicsWorld::step + dispatch_contacts (the game logic that steers the
// enemies and re-spawns projectiles runs outside the timed part, as it does for Box2D, whose
// timed part is b2World::Step). "ours frame" times a whole Scene frame with one fixed step,
// including the fixed_update of the 7000 steering components.
//
//   contacts [--steps N] [--warmup N] [--cell S] [--enemies N] [--projectiles N] [--pickups N]
//            [--iterations N] [--enemy-speed V] [--only ours|box2d]
#include <box2d/box2d.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Physics.h"
#include "engine/Scene.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vec2;

// Both runs take this struct as const after main has filled it from the command line. cell and
// iterations reach our engine alone; the Box2D run steps with fixed iteration counts of its own.
struct Config {
    int steps = 500;
    int warmup = 500;
    float cell = 1.0f;
    int iterations = 2;
    int enemies = 2000;
    int projectiles = 5000;
    int pickups = 2000;
    bool ours = true, box2d = true;
};

constexpr float kDt = 0.02f;
// A global and not a Config field because steer reads it without seeing the config. It must be set
// before either run starts, or the two engines would chase at different speeds.
float g_enemy_speed = 3.0f;
constexpr float kArena = 30.0f;  // half size
constexpr float kHeroOrbit = 8.0f;
constexpr float kHeroSpeed = 4.0f;
constexpr float kShotSpeed = 12.0f;
// At 12 units/s and 0.02 s per step a shot moves 0.24 per step, so with a hero standing still it
// needs about 117 steps to cover this range.
constexpr float kShotRange = 28.0f;
constexpr float kHeroR = 0.5f, kEnemyR = 0.4f, kShotR = 0.15f, kPickupR = 0.3f;

// The values serve both as layer numbers in our engine and as shift counts in bit() for Box2D, so
// they must stay small and distinct.
enum Layer : std::uint8_t { kHero = 0, kEnemy = 1, kShot = 2, kPickup = 3, kWall = 4 };

// Small fixed generator so both engines see the same start.
struct Lcg {
    std::uint64_t s = 0x9E3779B97F4A7C15ull;
    float next(float lo, float hi) {
        // Relies on unsigned arithmetic wrapping modulo 2^64; a signed state would overflow, which
        // is undefined.
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // The shift keeps the top 24 bits, which a float holds exactly, and the division turns
        // them into a fraction below 1. If those bits equal 2^23, the fraction is 0.5 and
        // next(-29, 29) gives 0.
        return lo + (hi - lo) * static_cast<float>(s >> 40) / static_cast<float>(1u << 24);
    }
};

struct Start {
    std::vector<Vec2> enemies, pickups, shot_pos, shot_dir;
};

// All draws come from one generator in a fixed order: enemies, pickups, then shots. Changing the
// enemy count therefore also moves every pickup and shot, while equal counts give equal starts.
Start make_start(const Config& cfg) {
    Lcg r;
    Start s;
    // Braces evaluate their elements from left to right, so x is drawn before y. Function call
    // arguments would not guarantee that order. The margin of 1 keeps starting centres within 29
    // of the middle, clear of the walls.
    for (int i = 0; i < cfg.enemies; ++i) s.enemies.push_back({r.next(-kArena + 1, kArena - 1), r.next(-kArena + 1, kArena - 1)});
    for (int i = 0; i < cfg.pickups; ++i) s.pickups.push_back({r.next(-kArena + 1, kArena - 1), r.next(-kArena + 1, kArena - 1)});
    for (int i = 0; i < cfg.projectiles; ++i) {
        const Vec2 d = engine::direction_of(r.next(0, 360));
        s.shot_dir.push_back(d);
        // Spreads the shots along their flight from the hero's starting point, so they pass the
        // range limit at different steps and do not all re-spawn together. shot_dir and shot_pos
        // grow in step and share an index.
        s.shot_pos.push_back(Vec2{kHeroOrbit, 0} + d * r.next(0, kShotRange));
    }
    return s;
}

// Steers by position alone, so a hero pushed off its circle by the crowd finds its way back. At
// (10, 0) the tangent part is (0, 4) and the pull is 8 - 10 = -2 along x, giving (-2, 4).
Vec2 hero_velocity(Vec2 hero_pos) {
    // Tangent of the orbit, pulled back onto the circle.
    const float len = std::max(hero_pos.length(), 1e-3f);
    const Vec2 radial = hero_pos / len;
    const Vec2 tangent{-radial.y, radial.x};
    return tangent * kHeroSpeed + radial * (kHeroOrbit - len);
}

// The speed does not fall near the target, so enemies keep pressing inward and the solver has to
// hold the crowd apart at every step.
Vec2 steer(Vec2 from, Vec2 to) { return (to - from).normalized() * g_enemy_speed; }

// Takes a copy because nth_element reorders its input. With an even count it returns the upper of
// the two middle values: {1, 2, 3, 4} gives 3.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct Result {
    double ms_per_step = 0;
    double median_ms = 0;
    double begins_per_step = 0;
    double touching_per_step = 0;
    // Printed for both engines, so a timing ratio can be weighed against how alike the two crowds
    // ended up.
    double hero_to_crowd = 0;  // mean enemy distance to the hero at the end
    double solid_per_step = 0;
    // Filled by run_ours in this order and printed by index in main; it stays zero for Box2D.
    double phase[6] = {};  // ours: bodies, shapes, broad phase, separation, events, dispatch
};

// ---- ours -------------------------------------------------------------------------------------

long g_begins = 0;

// The work sits in tick so it can be reached two ways: OursWorld::logic calls it outside the
// timer, and fixed_update calls it when whole scene frames are timed.
struct Hero : engine::Component {
    // A non-owning pointer that OursWorld sets right after creating the component. tick does not
    // check it, so it must be set before the first tick.
    engine::Body* body = nullptr;
    void tick() { body->velocity = hero_velocity(node().position().xy()); }
    void fixed_update() override { tick(); }
};

struct Enemy : engine::Component {
    engine::Body* body = nullptr;
    engine::Node* hero = nullptr;
    void tick() { body->velocity = steer(node().position().xy(), hero->position().xy()); }
    void fixed_update() override { tick(); }
};

struct Shot : engine::Component {
    engine::Body* body = nullptr;
    engine::Node* hero = nullptr;
    void tick() {
        const Vec2 p = node().position().xy();
        const Vec2 h = hero->position().xy();
        // Compares squares to avoid a root: 28 * 28 = 784. Only the position changes here, so a
        // re-spawned shot keeps its first direction and speed.
        if ((p - h).length_sq() > kShotRange * kShotRange) node().set_position({h.x, h.y, 0});
    }
    void fixed_update() override { tick(); }
    // Counted on the sensor's side alone: Enemy and Hero do not override this, and no two sensor
    // layers meet, so a pair is not counted from both ends. That matches BeginCounter, which adds
    // one per contact.
    void on_trigger_enter(engine::Node&) override { ++g_begins; }
};

struct Pickup : engine::Component {
    void on_trigger_enter(engine::Node&) override { ++g_begins; }
};

// The scene owns the nodes and components; the raw pointers here and inside the components only
// refer to them. Removing an enemy or shot from the scene would leave dangling entries that logic
// still follows.
struct OursWorld {
    engine::Scene scene;
    Hero* hero = nullptr;
    std::vector<Enemy*> enemies;
    std::vector<Shot*> shots;

    OursWorld(const Config& cfg, const Start& st) {
        auto& ph = scene.physics();
        ph.set_cell_size(cfg.cell);
        ph.set_solver_iterations(cfg.iterations);
        // Closes all 25 combinations first, so the pairs opened below do not depend on the
        // engine's defaults. The bound of 5 has to grow with the Layer enum.
        for (int a = 0; a < 5; ++a)
            for (int b = 0; b < 5; ++b) ph.set_layers_collide(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), false);
        // The six pairs opened here are the same ones the Box2D masks spell out in run_box2d.
        // Change both together, or the engines no longer do the same work.
        ph.set_layers_collide(kHero, kEnemy, true);
        ph.set_layers_collide(kHero, kPickup, true);
        ph.set_layers_collide(kHero, kWall, true);
        ph.set_layers_collide(kEnemy, kEnemy, true);
        ph.set_layers_collide(kEnemy, kShot, true);
        ph.set_layers_collide(kEnemy, kWall, true);

        engine::Node& battle = scene.root().add_child("battle");
        engine::Node& walls = battle.add_child("walls");
        // Wall centres lie at 31 and the walls are 2 thick, so their inner faces stand at 30, the
        // arena's half size.
        const Vec2 wall_pos[4] = {{kArena + 1, 0}, {-kArena - 1, 0}, {0, kArena + 1}, {0, -kArena - 1}};
        for (int i = 0; i < 4; ++i) {
            engine::Node& w = walls.add_child("wall");
            w.set_local_position({wall_pos[i].x, wall_pos[i].y, 0});
            auto& c = w.add_component<engine::Collider>();
            c.shape = engine::ShapeType::Box;
            // The first two walls are the left and right ones, 2 by 64. The length beyond 60 makes
            // neighbouring walls overlap at the corners and leaves no gap.
            c.size = i < 2 ? Vec2{2, 2 * kArena + 4} : Vec2{2 * kArena + 4, 2};
            c.layer = kWall;
        }

        engine::Node& hn = battle.add_child("hero");
        hn.set_local_position({kHeroOrbit, 0, 0});
        auto& hb = hn.add_component<engine::Body>();
        // A heavy hero is harder for the crowd to shove off its orbit; the Box2D hero gets the
        // same mass through its density.
        hb.mass = 20;
        // No layer is assigned here, unlike the other colliders, so the hero depends on Collider's
        // default layer being kHero, which is 0.
        hn.add_component<engine::Collider>().radius = kHeroR;
        hero = &hn.add_component<Hero>();
        hero->body = &hb;

        engine::Node& enemy_layer = battle.add_child("enemies");
        for (Vec2 p : st.enemies) {
            engine::Node& n = enemy_layer.add_child("enemy");
            n.set_local_position({p.x, p.y, 0});
            auto& b = n.add_component<engine::Body>();
            auto& c = n.add_component<engine::Collider>();
            c.radius = kEnemyR;
            c.layer = kEnemy;
            auto& e = n.add_component<Enemy>();
            e.body = &b;
            e.hero = &hn;
            enemies.push_back(&e);
        }
        engine::Node& shot_layer = battle.add_child("shots");
        for (std::size_t i = 0; i < st.shot_pos.size(); ++i) {
            engine::Node& n = shot_layer.add_child("shot");
            n.set_local_position({st.shot_pos[i].x, st.shot_pos[i].y, 0});
            n.set_local_rotation(engine::angle_of(st.shot_dir[i]));
            auto& b = n.add_component<engine::Body>();
            // Set once. Shot::tick never steers, so the shot flies straight until it is moved back
            // to the hero.
            b.velocity = st.shot_dir[i] * kShotSpeed;
            auto& c = n.add_component<engine::Collider>();
            c.radius = kShotR;
            c.is_trigger = true;
            c.layer = kShot;
            auto& s = n.add_component<Shot>();
            s.body = &b;
            s.hero = &hn;
            shots.push_back(&s);
        }
        engine::Node& pickup_layer = battle.add_child("pickups");
        for (Vec2 p : st.pickups) {
            engine::Node& n = pickup_layer.add_child("gem");
            n.set_local_position({p.x, p.y, 0});
            // Pickups get a collider but no Body, since they do not move; their Box2D counterparts
            // are static bodies.
            auto& c = n.add_component<engine::Collider>();
            c.radius = kPickupR;
            c.is_trigger = true;
            c.layer = kPickup;
            n.add_component<Pickup>();
        }
        scene.run_frames(1, kDt);  // awake and start everything
    }

    // Must run before each direct ph.step, because stepping the physics world alone does not call
    // the components' fixed_update and the velocities would go stale.
    void logic() {
        hero->tick();
        for (auto* e : enemies) e->tick();
        for (auto* s : shots) s->tick();
    }

    double mean_crowd_distance() {
        const Vec2 h = hero->node().position().xy();
        double sum = 0;
        for (auto* e : enemies) sum += distance(e->node().position().xy(), h);
        // Without enemies this returns 0 and avoids dividing 0 by 0.
        return enemies.empty() ? 0 : sum / static_cast<double>(enemies.size());
    }
};

// Runs three stages on one world: warm-up, timed physics steps, then timed scene frames. The frame
// figure, returned through frame_ms, thus starts from a crowd that has already settled for warmup
// + steps steps.
Result run_ours(const Config& cfg, const Start& st, double* frame_ms) {
    OursWorld w(cfg, st);
    auto& ph = w.scene.physics();
    for (int i = 0; i < cfg.warmup; ++i) {
        w.logic();
        ph.step(kDt);
        ph.dispatch_contacts();
    }
    // Drops the begins counted while building and warming up, so the average covers the timed
    // steps alone.
    g_begins = 0;
    double touching = 0, solids = 0;
    double phases[6] = {};
    double total = 0;
    std::vector<double> samples;
    for (int i = 0; i < cfg.steps; ++i) {
        w.logic();
        // The clock starts after logic and stops before the sample and statistics are stored, so
        // neither steering nor bookkeeping is timed.
        const auto t0 = Clock::now();
        ph.step(kDt);
        ph.dispatch_contacts();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        total += ms;
        samples.push_back(ms);
        touching += static_cast<double>(ph.stats().touching_pairs);
        solids += static_cast<double>(ph.stats().solid_pairs);
        const auto& stt = ph.stats();
        // The order must match Result::phase and the labels main prints.
        const float ph_ms[6] = {stt.ms_bodies, stt.ms_shapes, stt.ms_broad, stt.ms_separate, stt.ms_events, stt.ms_dispatch};
        for (int q = 0; q < 6; ++q) phases[q] += ph_ms[q];
    }
    Result r;
    // Dividing is fine because main accepts only a positive --steps.
    r.ms_per_step = total / cfg.steps;
    r.median_ms = median(samples);
    r.begins_per_step = static_cast<double>(g_begins) / cfg.steps;
    r.touching_per_step = touching / cfg.steps;
    // Taken before the scene frames below move the crowd further, so it is measured after the
    // timed steps, as in the Box2D run.
    r.hero_to_crowd = w.mean_crowd_distance();
    r.solid_per_step = solids / cfg.steps;
    for (int q = 0; q < 6; ++q) r.phase[q] = phases[q] / cfg.steps;

    // Whole frames through the scene (components' fixed_update included).
    const auto t0 = Clock::now();
    // The trigger callbacks still raise g_begins here, but begins_per_step has already been
    // computed.
    w.scene.run_frames(cfg.steps, kDt);
    *frame_ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / cfg.steps;
    return r;
}

// ---- Box2D ------------------------------------------------------------------------------------

struct BeginCounter : b2ContactListener {
    long begins = 0;
    void BeginContact(b2Contact* c) override {
        // Box2D reports solid contacts through this callback too, so they are filtered out. It
        // runs inside Step, which puts its cost in the timed part, as dispatch_contacts is for our
        // engine.
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++begins;
    }
};

std::uint16_t bit(Layer l) { return static_cast<std::uint16_t>(1u << l); }

Result run_box2d(const Config& cfg, const Start& st) {
    b2World world(b2Vec2(0, 0));
    BeginCounter counter;
    // The world keeps just the pointer, so counter has to stay alive while the world steps.
    world.SetContactListener(&counter);

    // Box2D lets two fixtures meet only if each one's mask holds the other's category. Every pair
    // must therefore be named on both sides: the shot's mask lists enemies and the enemy's mask
    // lists shots.
    auto filter = [](b2FixtureDef& fd, Layer self, std::uint16_t mask) {
        fd.filter.categoryBits = bit(self);
        fd.filter.maskBits = mask;
    };

    {  // walls
        b2BodyDef bd;
        b2Body* walls = world.CreateBody(&bd);
        const b2Vec2 pos[4] = {{kArena + 1, 0}, {-kArena - 1, 0}, {0, kArena + 1}, {0, -kArena - 1}};
        for (int i = 0; i < 4; ++i) {
            b2PolygonShape box;
            // SetAsBox takes half extents, so 1 and 32 here equal the 2 by 64 walls of our scene.
            // The offset works as a world position because the shared static body sits at the
            // origin.
            if (i < 2) box.SetAsBox(1, kArena + 2, pos[i], 0);
            else box.SetAsBox(kArena + 2, 1, pos[i], 0);
            b2FixtureDef fd;
            fd.shape = &box;
            filter(fd, kWall, static_cast<std::uint16_t>(bit(kHero) | bit(kEnemy)));
            // CreateFixture clones the shape, so the local box may go out of scope afterwards.
            walls->CreateFixture(&fd);
        }
    }
    b2Body* hero;
    {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.fixedRotation = true;
        bd.position.Set(kHeroOrbit, 0);
        hero = world.CreateBody(&bd);
        b2CircleShape c;
        c.m_radius = kHeroR;
        b2FixtureDef fd;
        fd.shape = &c;
        // Box2D derives mass from density times area. The circle's area is about 0.785, so a
        // density of about 25.5 gives a mass of 20.
        fd.density = 20.0f / (b2_pi * kHeroR * kHeroR);
        filter(fd, kHero, static_cast<std::uint16_t>(bit(kEnemy) | bit(kPickup) | bit(kWall)));
        hero->CreateFixture(&fd);
    }
    std::vector<b2Body*> enemies, shots;
    for (Vec2 p : st.enemies) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.fixedRotation = true;
        bd.position.Set(p.x, p.y);
        b2Body* b = world.CreateBody(&bd);
        b2CircleShape c;
        c.m_radius = kEnemyR;
        b2FixtureDef fd;
        fd.shape = &c;
        // The same derivation for a mass of 1: an area of about 0.503 needs a density of about
        // 1.99.
        fd.density = 1.0f / (b2_pi * kEnemyR * kEnemyR);
        filter(fd, kEnemy, static_cast<std::uint16_t>(bit(kHero) | bit(kEnemy) | bit(kShot) | bit(kWall)));
        b->CreateFixture(&fd);
        enemies.push_back(b);
    }
    for (std::size_t i = 0; i < st.shot_pos.size(); ++i) {
        b2BodyDef bd;
        // A kinematic body follows its velocity and is not pushed by contacts. Box2D makes no
        // contacts between two non-dynamic bodies, which is enough here because shots meet only
        // the dynamic enemies.
        bd.type = b2_kinematicBody;
        bd.position.Set(st.shot_pos[i].x, st.shot_pos[i].y);
        bd.linearVelocity.Set(st.shot_dir[i].x * kShotSpeed, st.shot_dir[i].y * kShotSpeed);
        b2Body* b = world.CreateBody(&bd);
        b2CircleShape c;
        c.m_radius = kShotR;
        b2FixtureDef fd;
        fd.shape = &c;
        fd.isSensor = true;
        filter(fd, kShot, bit(kEnemy));
        b->CreateFixture(&fd);
        shots.push_back(b);
    }
    for (Vec2 p : st.pickups) {
        // A b2BodyDef is static unless told otherwise, so pickups stay at rest; the dynamic hero
        // is what brings them into contact.
        b2BodyDef bd;
        bd.position.Set(p.x, p.y);
        b2Body* b = world.CreateBody(&bd);
        b2CircleShape c;
        c.m_radius = kPickupR;
        b2FixtureDef fd;
        fd.shape = &c;
        fd.isSensor = true;
        filter(fd, kPickup, bit(kHero));
        b->CreateFixture(&fd);
    }

    // Mirrors OursWorld::logic through Box2D's interface, sharing hero_velocity and steer so both
    // engines follow the same rules. The hero moves only in Step, so one position read serves all
    // enemies and shots.
    auto logic = [&] {
        const b2Vec2 hp = hero->GetPosition();
        const Vec2 h{hp.x, hp.y};
        const Vec2 hv = hero_velocity(h);
        hero->SetLinearVelocity({hv.x, hv.y});
        for (b2Body* e : enemies) {
            const b2Vec2 p = e->GetPosition();
            const Vec2 v = steer({p.x, p.y}, h);
            e->SetLinearVelocity({v.x, v.y});
        }
        for (b2Body* s : shots) {
            const b2Vec2 p = s->GetPosition();
            // SetTransform leaves the linear velocity alone, so the shot flies on in its old
            // direction. The zero angle makes no difference to a circle.
            if ((Vec2{p.x, p.y} - h).length_sq() > kShotRange * kShotRange) s->SetTransform(hp, 0);
        }
    };
    for (int i = 0; i < cfg.warmup; ++i) {
        logic();
        world.Step(kDt, 8, 3);
    }
    counter.begins = 0;
    double total = 0;
    double touching = 0, solids = 0;
    std::vector<double> samples;
    for (int i = 0; i < cfg.steps; ++i) {
        logic();
        const auto t0 = Clock::now();
        // The 8 velocity and 3 position iterations are fixed; --iterations does not affect them.
        world.Step(kDt, 8, 3);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        total += ms;
        samples.push_back(ms);
        long n = 0, ns = 0;
        for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
            // The list also holds pairs whose bounding boxes overlap without the shapes touching,
            // so those are skipped. This walk happens after the clock is read.
            if (!c->IsTouching()) continue;
            ++n;
            if (!c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor()) ++ns;
        }
        touching += static_cast<double>(n);
        solids += static_cast<double>(ns);
    }
    Result r;
    r.ms_per_step = total / cfg.steps;
    r.median_ms = median(samples);
    r.begins_per_step = static_cast<double>(counter.begins) / cfg.steps;
    r.touching_per_step = touching / cfg.steps;
    r.solid_per_step = solids / cfg.steps;
    const b2Vec2 hp = hero->GetPosition();
    double sum = 0;
    for (b2Body* e : enemies) sum += (e->GetPosition() - hp).Length();
    r.hero_to_crowd = enemies.empty() ? 0 : sum / static_cast<double>(enemies.size());
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    Config cfg;
    std::string only;
    CLI::App cli{"Our contact system against Box2D on the same crowd"};
    // Must be positive because every per-step average divides by it; the warm-up and the object
    // counts may be zero.
    cli.add_option("--steps", cfg.steps, "timed steps")->check(CLI::PositiveNumber);
    cli.add_option("--warmup", cfg.warmup, "warm-up steps before timing")->check(CLI::NonNegativeNumber);
    cli.add_option("--cell", cfg.cell, "grid cell size of our system")->check(CLI::PositiveNumber);
    cli.add_option("--enemies", cfg.enemies, "solid enemies crowding the hero")->check(CLI::NonNegativeNumber);
    cli.add_option("--projectiles", cfg.projectiles, "moving projectile triggers")->check(CLI::NonNegativeNumber);
    cli.add_option("--pickups", cfg.pickups, "resting pickup triggers")->check(CLI::NonNegativeNumber);
    cli.add_option("--iterations", cfg.iterations, "solver passes of our system")->check(CLI::NonNegativeNumber);
    cli.add_option("--enemy-speed", g_enemy_speed, "enemy chase speed")->check(CLI::NonNegativeNumber);
    cli.add_option("--only", only, "run one system alone")->check(CLI::IsMember({"ours", "box2d"}));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;  // help exits 0, a bad option 2
    }
    if (!only.empty()) {
        // The parser has limited the value to the two names, so exactly one of these flags ends up
        // true.
        cfg.ours = only == "ours";
        cfg.box2d = only == "box2d";
    }
    // Built once and passed as const to both runs, so they begin from identical positions.
    const Start st = make_start(cfg);
    std::printf("scenario: %d enemies, %d projectiles, %d pickups, %d warm-up + %d timed steps of %.2f s\n",
                cfg.enemies, cfg.projectiles, cfg.pickups, cfg.warmup, cfg.steps, static_cast<double>(kDt));
    double frame_ms = 0;
    Result ours, box;
    if (cfg.ours) {
        ours = run_ours(cfg, st, &frame_ms);
        std::printf("ours   physics %7.3f ms/step (median %.3f)  sensor begins %6.1f/step  touching %6.0f (solid %5.0f)  crowd at %.2f\n",
                    ours.ms_per_step, ours.median_ms, ours.begins_per_step, ours.touching_per_step, ours.solid_per_step,
                    ours.hero_to_crowd);
        std::printf("       phases: bodies %.3f  shapes %.3f  broad %.3f  separate %.3f  events %.3f  dispatch %.3f ms\n",
                    ours.phase[0], ours.phase[1], ours.phase[2], ours.phase[3], ours.phase[4], ours.phase[5]);
    }
    if (cfg.box2d) {
        box = run_box2d(cfg, st);
        std::printf("box2d  step    %7.3f ms/step (median %.3f)  sensor begins %6.1f/step  touching %6.0f (solid %5.0f)  crowd at %.2f\n",
                    box.ms_per_step, box.median_ms, box.begins_per_step, box.touching_per_step, box.solid_per_step,
                    box.hero_to_crowd);
    }
    // The added 1 is the hero: by default 2000 + 5000 + 1 = 7001. Pickups are left out because
    // they define no fixed_update.
    if (cfg.ours)
        std::printf("ours   frame   %7.3f ms/step  (a whole scene frame: %d steering components + contacts)\n",
                    frame_ms, cfg.enemies + cfg.projectiles + 1);
    // The ratio is Box2D's time over ours, so 5 ms against 2 ms prints 2.5x and values above 1
    // mean ours was faster. The 1e-9 floor guards against dividing by zero.
    if (cfg.ours && cfg.box2d)
        std::printf("ours %.2f ms/step  box2d %.2f ms/step  ratio %.1fx  (medians: %.2f vs %.2f, %.1fx)\n",
                    ours.ms_per_step, box.ms_per_step, box.ms_per_step / std::max(ours.ms_per_step, 1e-9),
                    ours.median_ms, box.median_ms, box.median_ms / std::max(ours.median_ms, 1e-9));
    return 0;
}
