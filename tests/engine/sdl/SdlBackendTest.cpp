// The SDL backend, headless: what a screenshot shows for world sprites, widgets and text, the
// canvas placement in a window, line breaking and the mixer's voices.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Ui.h"
#include "engine_sdl/SdlAudio.h"
#include "engine_sdl/SdlBackend.h"
#include "TestDir.h"
#include "engine_sdl/Text.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r, g, b;
};

/// A headless frame read back from its PNG.
class Shot {
public:
    explicit Shot(const fs::path& png) {
        SDL_Surface* s = IMG_Load(png.string().c_str());
        if (s) {
            surface_ = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
        }
    }
    ~Shot() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    bool ok() const { return surface_ != nullptr; }
    int w() const { return surface_->w; }
    int h() const { return surface_->h; }
    Rgb at(int x, int y) const {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch);
        Uint32 p = row[x];
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
    }
    /// Pixels that differ from `other`'s (every pixel when the sizes differ).
    long differing(const Shot& other) const {
        if (w() != other.w() || h() != other.h()) return static_cast<long>(w()) * h();
        long n = 0;
        for (int y = 0; y < h(); ++y)
            for (int x = 0; x < w(); ++x) {
                Rgb a = at(x, y), b = other.at(x, y);
                n += a.r != b.r || a.g != b.g || a.b != b.b;
            }
        return n;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

bool near(Rgb a, Rgb b, int tol = 40) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
std::string str(Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kYellow{255, 255, 0}, kWhite{255, 255, 255};
constexpr Rgb kBackground{22, 24, 30};

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

/// A fresh headless backend over a folder of tiny test sprites, and a scene with a camera at the
/// origin (13 units half height) and one screen canvas. 540 x 960 output: half the canvas size.
struct SdlFixture : ::testing::Test {
    fs::path dir;
    Scene scene;
    Node* canvas = nullptr;
    Camera* camera = nullptr;
    std::unique_ptr<engine_sdl::SdlBackend> backend;

    void SetUp() override {
        dir = test_dir("sdl");
        fs::remove_all(dir);
        const std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)";
        write(dir / "sprites/test/red.svg", head + R"(<rect width="64" height="64" fill="#ff0000"/></svg>)");
        write(dir / "sprites/test/quarters.svg",
              head + R"(<rect x="0" y="0" width="32" height="32" fill="#ff0000"/>)"
                     R"(<rect x="32" y="0" width="32" height="32" fill="#0000ff"/>)"
                     R"(<rect x="0" y="32" width="32" height="32" fill="#00ff00"/>)"
                     R"(<rect x="32" y="32" width="32" height="32" fill="#ffff00"/></svg>)");
        write(dir / "sprites/test/blue.svg", head + R"(<rect width="64" height="64" fill="#0000ff"/></svg>)");
        BackendOptions o;
        o.headless = true;
        o.sprites_dir = dir / "sprites";
        backend = std::make_unique<engine_sdl::SdlBackend>(o, std::vector<SynthRecipe>{});
        Node& cam = scene.root().add_child("camera");
        camera = &cam.add_component<Camera>();
        canvas = &scene.root().add_child("canvas");
        canvas->add_component<Canvas>();
        scene.flush_awakes();
        scene.set_main_camera(camera);
    }
    void TearDown() override {
        backend.reset();
        fs::remove_all(dir);
    }
    SpriteRenderer& sprite(const std::string& name, Vec2 pos, Vec2 size) {
        Node& n = scene.root().add_child(name + std::to_string(scene.node_count()));
        n.set_local_position({pos.x, pos.y});
        auto& s = n.add_component<SpriteRenderer>();
        s.sprite = name;
        s.size = size;
        return s;
    }
    Node& image(Node& parent, const std::string& sprite_name, Vec2 pos, Vec2 size, Color c = Color::white()) {
        Node& n = parent.add_child("img" + std::to_string(scene.node_count()));
        n.set_local_position({pos.x, pos.y});
        auto& im = n.add_component<Image>();
        im.sprite = sprite_name;
        im.size = size;
        im.color = c;
        return n;
    }
    std::unique_ptr<Shot> shoot(const std::string& tag) {
        fs::path png = dir / (tag + ".png");
        EXPECT_TRUE(backend->screenshot(scene, png));
        auto s = std::make_unique<Shot>(png);
        EXPECT_TRUE(s->ok()) << IMG_GetError();
        return s;
    }
};

// Canvas pixel to output pixel for the 540 x 960 headless frame.
int wx(float cx) { return static_cast<int>(270 + cx * 0.5f); }
int wy(float cy) { return static_cast<int>(480 - cy * 0.5f); }

TEST_F(SdlFixture, ScreenshotShowsWorldSpriteImageAndText) {
    sprite("test/red", {0, 0}, {2, 2});
    image(*canvas, "", {0, 400}, {400, 200}, Color{0, 0, 1, 1});
    Node& label = canvas->add_child("label");
    label.set_local_position({0, -300});
    auto& text = label.add_component<Text>();
    text.size = {600, 120};
    text.font_size = 64;
    text.text = "开始 Start";

    auto with_text = shoot("with_text");
    ASSERT_TRUE(with_text->ok());
    EXPECT_EQ(with_text->w(), 540);
    EXPECT_EQ(with_text->h(), 960);
    EXPECT_TRUE(near(with_text->at(270, 480), kRed)) << str(with_text->at(270, 480));
    EXPECT_TRUE(near(with_text->at(wx(0), wy(400)), kBlue)) << str(with_text->at(wx(0), wy(400)));
    EXPECT_TRUE(near(with_text->at(10, 10), kBackground)) << str(with_text->at(10, 10));

    label.set_active(false);
    auto without = shoot("without_text");
    ASSERT_TRUE(without->ok());
    // The text shows inside its widget's rect (300 x 60 output pixels around (270, 630)) and
    // nowhere else.
    int inside = 0, outside = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) {
            Rgb a = with_text->at(x, y), b = without->at(x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
            bool in = x >= 120 && x < 420 && y >= 600 && y < 660;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 400) << "glyphs of 32 px text cover far more pixels";
    EXPECT_EQ(outside, 0);
}

struct FlipCase {
    const char* name;
    bool flip_x, flip_y;
    float rotation;
    Rgb top_left, top_right, bottom_left, bottom_right;
};

TEST_F(SdlFixture, FlipAndRotationMoveTheSpriteQuarters) {
    const FlipCase cases[] = {
        {"plain", false, false, 0, kRed, kBlue, kGreen, kYellow},
        {"flip_x", true, false, 0, kBlue, kRed, kYellow, kGreen},
        {"flip_y", false, true, 0, kGreen, kYellow, kRed, kBlue},
        {"both", true, true, 0, kYellow, kGreen, kBlue, kRed},
        {"rot90", false, false, 90, kBlue, kYellow, kRed, kGreen},  // counter-clockwise
    };
    SpriteRenderer& s = sprite("test/quarters", {0, 0}, {4, 4});  // 148 output pixels
    for (const FlipCase& c : cases) {
        SCOPED_TRACE(c.name);
        s.flip_x = c.flip_x;
        s.flip_y = c.flip_y;
        s.node().set_local_rotation(c.rotation);
        auto shot = shoot(c.name);
        ASSERT_TRUE(shot->ok());
        EXPECT_TRUE(near(shot->at(230, 440), c.top_left)) << str(shot->at(230, 440));
        EXPECT_TRUE(near(shot->at(310, 440), c.top_right)) << str(shot->at(310, 440));
        EXPECT_TRUE(near(shot->at(230, 520), c.bottom_left)) << str(shot->at(230, 520));
        EXPECT_TRUE(near(shot->at(310, 520), c.bottom_right)) << str(shot->at(310, 520));
    }
}

TEST_F(SdlFixture, CameraMapsWorldUnitsToCanvasPixels) {
    camera->node().set_position({10, 5, 0});
    // 13 units half height: 960 / 13 canvas pixels a unit. (3.25, -6.5) from the camera is
    // canvas (240, -480), output (390, 720).
    sprite("test/red", {13.25f, -1.5f}, {0.5f, 0.5f});
    auto a = shoot("a");
    EXPECT_TRUE(near(a->at(390, 720), kRed)) << str(a->at(390, 720));
    EXPECT_TRUE(near(a->at(270, 480), kBackground));
    camera->ortho_size = 6.5f;  // zoomed in twice: now canvas (480, -960), output (510, 960)
    auto b = shoot("b");
    EXPECT_TRUE(near(b->at(505, 955), kRed)) << str(b->at(505, 955));
    EXPECT_TRUE(near(b->at(390, 720), kBackground));
}

TEST_F(SdlFixture, LowerSpritesDrawInFrontUnlessOrderedBehind) {
    SpriteRenderer& high = sprite("test/red", {0, 0.2f}, {2, 2});
    SpriteRenderer& low = sprite("test/blue", {0, 0}, {2, 2});
    auto a = shoot("a");
    EXPECT_TRUE(near(a->at(270, 480), kBlue)) << "the lower sprite is nearer";
    high.sorting_order = 1;
    auto b = shoot("b");
    EXPECT_TRUE(near(b->at(270, 480), kRed)) << "a higher sorting order draws later";
    (void)low;
}

TEST_F(SdlFixture, CanvasesDrawInTheirSortOrderAmongSprites) {
    // 36.9 output pixels a world unit. Each world-space canvas stands between the sprites by its
    // sort order, with its own picture at its own place.
    auto world_canvas = [&](Vec2 pos, int order, float units, Color c) {
        Node& n = scene.root().add_child("bar" + std::to_string(scene.node_count()));
        n.set_local_position({pos.x, pos.y});
        auto& cv = n.add_component<Canvas>();
        cv.world_space = true;
        cv.world_units_per_pixel = 0.01f;
        cv.size = {units * 100, units * 100};
        cv.sort_order = order;
        image(n, "", {0, 0}, {units * 100, units * 100}, c);
    };
    sprite("test/red", {0, 0}, {2, 2});
    world_canvas({0, 0}, 1, 1, Color{0, 0, 1, 1});
    sprite("test/blue", {0, 0}, {0.4f, 0.4f}).sorting_order = 2;
    sprite("test/blue", {5, 0}, {3, 3}).sorting_order = -2;
    world_canvas({5, 0}, -1, 2, Color{1, 1, 0, 1});
    sprite("test/red", {5, 0}, {1, 1});
    // Screen canvases: the one made first sorts last, so it is drawn on top.
    for (auto [order, color] : {std::pair{5, Color{0, 0, 1, 1}}, std::pair{-3, Color{1, 0, 0, 1}}}) {
        Node& n = scene.root().add_child("screen" + std::to_string(order));
        n.add_component<Canvas>().sort_order = order;
        image(n, "", {0, 700}, {200, 200}, color);
    }
    scene.flush_awakes();
    auto shot = shoot("order");
    const struct {
        int x, y;
        Rgb want;
        const char* what;
    } samples[] = {
        {270, 480, kBlue, "the small sprite ordered above the first bar"},
        {283, 480, kBlue, "the first bar above the red sprite"},
        {300, 480, kRed, "the red sprite round the first bar"},
        {455, 480, kRed, "the red sprite above the second bar"},
        {455 + 28, 480, kYellow, "the second bar above the large sprite"},
        {455 + 46, 480, kBlue, "the large sprite round the second bar"},
        {wx(0), wy(700), kBlue, "the screen canvas of the higher sort order"},
    };
    for (const auto& s : samples)
        EXPECT_TRUE(near(shot->at(s.x, s.y), s.want)) << s.what << ": " << str(shot->at(s.x, s.y));
}

TEST_F(SdlFixture, MissingSpriteIsMagentaAndReportedOnce) {
    LogCapture log;
    sprite("nope/none", {0, 0}, {2, 2});
    auto a = shoot("a");
    auto b = shoot("b");
    EXPECT_TRUE(near(b->at(270, 480), {255, 0, 255})) << str(b->at(270, 480));
    int reports = 0;
    for (const std::string& line : log.lines())
        if (line.find("nope/none") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}

struct FillCase {
    const char* name;
    FillMethod method;
    float amount;
    std::vector<std::pair<Vec2, bool>> samples;  // canvas point, filled
};

TEST_F(SdlFixture, ImageFillClipsTheQuad) {
    // A white 400 x 400 square at the centre: canvas -200..200 on both axes.
    const FillCase cases[] = {
        {"horizontal", FillMethod::Horizontal, 0.5f, {{{-150, 0}, true}, {{-10, 150}, true}, {{50, 0}, false}}},
        {"vertical", FillMethod::Vertical, 0.25f, {{{0, -150}, true}, {{0, -50}, false}, {{0, 150}, false}}},
        {"radial", FillMethod::Radial, 0.25f, {{{100, 100}, true}, {{-100, 100}, false}, {{100, -100}, false}}},
        {"radial_most", FillMethod::Radial, 0.9f, {{{100, -100}, true}, {{-150, -20}, true}, {{-30, 170}, false}}},
        {"none", FillMethod::None, 0.1f, {{{150, 150}, true}, {{-150, -150}, true}}},
    };
    Image& img = *image(*canvas, "", {0, 0}, {400, 400}).get_component<Image>();
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        img.fill_method = c.method;
        img.fill_amount = c.amount;
        auto shot = shoot(c.name);
        for (auto [p, filled] : c.samples) {
            Rgb px = shot->at(wx(p.x), wy(p.y));
            EXPECT_TRUE(near(px, filled ? kWhite : kBackground)) << p.x << "," << p.y << " " << str(px);
        }
    }
}

TEST_F(SdlFixture, ScrollViewClipsItsContent) {
    Node& view = canvas->add_child("view");
    view.add_component<Widget>().size = {400, 200};
    view.add_component<ScrollView>();
    image(view, "test/red", {0, 0}, {800, 800});
    auto shot = shoot("scroll");
    EXPECT_TRUE(near(shot->at(wx(150), wy(80)), kRed)) << "inside the view";
    EXPECT_TRUE(near(shot->at(wx(150), wy(150)), kBackground)) << "above the view" << str(shot->at(wx(150), wy(150)));
    EXPECT_TRUE(near(shot->at(wx(300), wy(0)), kBackground)) << "right of the view";
}

TEST_F(SdlFixture, PressedButtonDrawsSmaller) {
    Node& n = image(*canvas, "", {0, 0}, {400, 400});
    Button& b = n.add_component<Button>();
    Node& child = image(n, "test/red", {0, 180}, {40, 40});  // near the top edge
    (void)child;
    for (bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "pressed" : "released");
        b.pressed = pressed;
        auto shot = shoot(pressed ? "down" : "up");
        // 2 output pixels inside the left edge: covered only at full size.
        EXPECT_TRUE(near(shot->at(wx(-200) + 2, 480), pressed ? kBackground : kWhite));
        // The child moves in with its button: its top row at canvas y 200 falls to 188.
        EXPECT_TRUE(near(shot->at(270, wy(196)), pressed ? kBackground : kRed)) << str(shot->at(270, wy(196)));
    }
}

TEST_F(SdlFixture, SpritesOfOnePageAndFlatRectsShareOneGeometryCall) {
    for (int i = 0; i < 300; ++i)
        sprite(i % 2 ? "test/red" : "test/blue", {std::sin(i * 1.f) * 6, std::cos(i * 0.7f) * 10}, {1, 1})
            .sorting_order = i % 3;
    image(*canvas, "", {0, 0}, {100, 100});
    image(*canvas, "test/red", {200, 0}, {100, 100});
    shoot("first");  // rasterising new sprites flushes what was queued before each upload
    auto shot = shoot("steady");
    EXPECT_EQ(backend->last_draw_calls(), 1);
}

// Rasterising ahead of use: a screen not open yet is rastered on the side, and opening it
// draws what drawing it cold would, without rasterising anything in that frame.
struct WarmFixture : SdlFixture {
    /// Draws a frame, starts the warm-up on what the scene holds and lets it finish.
    void warm_and_settle() {
        shoot("closed");
        backend->warm_up(scene);
        settle();
    }
    /// Draws frames (which place finished rasters) until the warm-up has nothing left.
    void settle() {
        for (int i = 0; i < 500 && !backend->warm_up_done(); ++i) {
            shoot("settle");
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        shoot("settled");
        ASSERT_TRUE(backend->warm_up_done());
    }
    /// A closed screen of `count` distinct pictures, each `px` canvas pixels square.
    Node& closed_screen(int count, float px) {
        Node& screen = canvas->add_child("screen");
        for (int i = 0; i < count; ++i) {
            const std::string name = "test/tile" + std::to_string(i);
            write(dir / "sprites" / (name + ".svg"),
                  R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
                  R"(<rect width="64" height="32" fill="#ff0000"/><rect y="32" width="64" height="32" fill="#)" +
                      std::string(i % 2 ? "0000ff" : "00ff00") + R"("/></svg>)");
            image(screen, name, {static_cast<float>(i % 3) * 300 - 300, static_cast<float>(i / 3) * 300 - 600},
                  {px, px});
        }
        screen.set_active(false);
        scene.flush_awakes();
        return screen;
    }
    /// The scene drawn by a new backend that never warmed up.
    std::unique_ptr<Shot> cold_shot() {
        BackendOptions o;
        o.headless = true;
        o.sprites_dir = dir / "sprites";
        backend = std::make_unique<engine_sdl::SdlBackend>(o, std::vector<SynthRecipe>{});
        return shoot("cold");
    }
};

TEST_F(WarmFixture, AClosedScreenIsRasteredAheadAndOpensAsItWouldCold) {
    Node& screen = closed_screen(6, 280);
    warm_and_settle();
    EXPECT_EQ(backend->sprites_warmed(), 6);
    const int cold_rasters = backend->sprites_rasterised_in_frames();
    screen.set_active(true);
    auto warm = shoot("open");
    EXPECT_EQ(backend->sprites_rasterised_in_frames(), cold_rasters) << "opening it rasterised again";

    auto cold = cold_shot();
    EXPECT_EQ(backend->sprites_rasterised_in_frames(), 6);
    EXPECT_EQ(warm->differing(*cold), 0);
    EXPECT_TRUE(near(warm->at(wx(-300), wy(-600 + 70)), kRed)) << str(warm->at(wx(-300), wy(-600 + 70)));
}

TEST_F(WarmFixture, TakesNoMoreThanItsShareOfTheAtlasAndDrawingStillFindsRoom) {
    // Thirty pictures at 700 output pixels (four to a page) would fill eight pages.
    Node& screen = closed_screen(30, 1400);
    warm_and_settle();
    EXPECT_GT(backend->sprites_warmed(), 0);
    EXPECT_LT(backend->sprites_warmed(), 30);
    EXPECT_LE(backend->atlas_pages(), 4);
    // Everything still draws: the rest is rasterised as it is shown, without starting over.
    screen.set_active(true);
    auto shot = shoot("open");
    EXPECT_EQ(backend->sprites_rasterised_in_frames(), 30 - backend->sprites_warmed());
    EXPECT_EQ(shot->differing(*cold_shot()), 0);
}

TEST_F(WarmFixture, LabelsOfAClosedScreenAreRenderedAheadOnlyOutsideBattles) {
    Node& screen = canvas->add_child("screen");
    const char* const labels[] = {"出战", "每日签到", "Forge!", "商店 Shop"};
    for (int i = 0; i < 4; ++i) {
        Node& n = screen.add_child("label" + std::to_string(i));
        n.set_local_position({0, 300.0f * static_cast<float>(i) - 450});
        auto& t = n.add_component<Text>();
        t.size = {700, 120};
        t.font_size = 64;
        t.text = labels[i];
        t.outline = Color{0, 0, 0, 1};
    }
    screen.set_active(false);
    scene.flush_awakes();
    shoot("closed");  // the battle's camera is on: its frames render nothing ahead
    backend->warm_up(scene);
    for (int i = 0; i < 5; ++i) shoot("battle");
    EXPECT_EQ(backend->texts_rendered(), 0);
    EXPECT_FALSE(backend->warm_up_done());

    camera->node().set_active(false);  // back in the menus
    settle();
    EXPECT_EQ(backend->texts_rendered(), 4);
    screen.set_active(true);
    auto warm = shoot("open");
    EXPECT_EQ(backend->texts_rendered(), 4) << "opening it rendered its labels again";
    auto cold = cold_shot();
    EXPECT_EQ(backend->texts_rendered(), 4);
    EXPECT_EQ(warm->differing(*cold), 0);
}

TEST_F(WarmFixture, AScreenAlreadyDrawnQueuesNothing) {
    closed_screen(3, 280).set_active(true);
    warm_and_settle();
    EXPECT_EQ(backend->sprites_warmed(), 0);
}

struct BoxCase {
    int w, h;
    Vec2 window, canvas;
};

TEST(Letterbox, MapsWindowPixelsToCanvasPixels) {
    const BoxCase cases[] = {
        {540, 960, {270, 480}, {0, 0}},          // exact fit, half size
        {540, 960, {0, 0}, {-540, 960}},         // top-left corner
        {540, 960, {540, 960}, {540, -960}},     // bottom-right corner
        {1080, 1080, {540, 540}, {0, 0}},        // square window: bars left and right
        {1080, 1080, {236.25f, 0}, {-540, 960}}, // canvas left edge at (1080 - 607.5) / 2
        {1920, 1080, {960, 1080}, {0, -960}},    // landscape: pillarboxed, bottom centre
        {1080, 3840, {540, 960}, {0, 960}},      // very tall: bars above and below
        {1080, 3840, {540, 0}, {0, 1920}},       // a point in the top bar is above the canvas
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine_sdl::Letterbox box = engine_sdl::fit_canvas(c.w, c.h);
        Vec2 p = engine_sdl::window_to_canvas(box, c.window);
        EXPECT_NEAR(p.x, c.canvas.x, 0.01f);
        EXPECT_NEAR(p.y, c.canvas.y, 0.01f);
        Vec2 back = engine_sdl::canvas_to_window(box, p);
        EXPECT_NEAR(back.x, c.window.x, 0.01f);
        EXPECT_NEAR(back.y, c.window.y, 0.01f);
        EXPECT_LE(box.width, c.w + 0.01f);
        EXPECT_LE(box.height, c.h + 0.01f);
        EXPECT_TRUE(std::abs(box.width - c.w) < 0.01f || std::abs(box.height - c.h) < 0.01f) << "fills one axis";
    }
}

struct WrapCase {
    const char* text;
    int max_width;
    std::vector<std::string> lines;
};

TEST(TextWrap, BreaksLatinAtSpacesAndChineseAnywhere) {
    // Latin characters measure 10, Chinese ones 20.
    auto width = [](std::string_view s) {
        int w = 0;
        for (std::size_t i = 0; i < s.size();) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
            w += n == 1 ? 10 : 20;
            i += n;
        }
        return w;
    };
    const WrapCase cases[] = {
        {"hello world foo", 110, {"hello world", "foo"}},
        {"hello world foo", 1000, {"hello world foo"}},
        {"开始游戏吧", 45, {"开始", "游戏", "吧"}},
        {"开始，游戏", 40, {"开", "始，", "游戏"}},  // the comma stays with its character
        {"abcdefghij", 35, {"abc", "def", "ghi", "j"}},
        {"Start 开始", 80, {"Start 开", "始"}},
        {"", 50, {""}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine_sdl::wrap_paragraph(c.text, c.max_width, width), c.lines);
    }
}

TEST(TextFont, FindsAFontWithChineseGlyphs) {
    engine_sdl::FontFile f = engine_sdl::find_cjk_font();
    ASSERT_FALSE(f.path.empty());
    EXPECT_TRUE(fs::exists(f.path)) << f.path;
}

TEST(TextCache, AsksBeforeLettingATextureGo) {
    // The window's backend shows the frame before it and submits its quads in this call, so a
    // texture that a queued quad uses is never destroyed under it.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    {
        engine_sdl::TextCache cache(renderer, 2);
        ASSERT_TRUE(cache.has_font());
        std::vector<std::size_t> held_when_asked;
        cache.before_change = [&] { held_when_asked.push_back(cache.size()); };
        for (const char* text : {"1", "2", "3", "2", "4"}) {
            engine_sdl::TextRequest r;
            r.text = text;
            EXPECT_NE(cache.get(r), nullptr) << text;
        }
        // "3" and "4" each push one out (with all three still held when asking); "2" is found.
        EXPECT_EQ(held_when_asked, (std::vector<std::size_t>{3, 3}));
        EXPECT_EQ(cache.size(), 2u);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

TEST(SdlAudio, VoicesStayTiedToTheirPlay) {
    // The dummy driver mixes into nothing, so this runs without a sound card.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    LogCapture log;
    // A long tune and a short effect, as the game's clips are.
    const std::vector<SynthRecipe> clips = {
        {"bgm", 2.0, 0.6f, {{.duration = 2.0, .wave = SynthWave::Triangle, .f0 = 220}}},
        {"coin", 0.34, 0.7f, {{.duration = 0.34, .f0 = 1318.5, .decay = 0.1}}},
    };
    engine_sdl::SdlAudio audio(clips);
    if (!audio.has_device()) GTEST_SKIP() << "no audio driver at all";
    int tune = audio.play("bgm", true, 0.5f);
    ASSERT_GT(tune, 0);
    EXPECT_TRUE(audio.is_playing(tune));
    audio.stop(tune);
    EXPECT_FALSE(audio.is_playing(tune));
    int coin = audio.play("coin", false, 1.0f);  // likely on the channel the tune left
    ASSERT_GT(coin, 0);
    EXPECT_NE(coin, tune);
    audio.stop(tune);  // a stale voice must not stop the sound now on its channel
    EXPECT_TRUE(audio.is_playing(coin));

    EXPECT_EQ(audio.play("no_such_clip", false, 1), -1);
    EXPECT_EQ(audio.play("no_such_clip", false, 1), -1);
    int reports = 0;
    for (const std::string& line : log.lines())
        if (line.find("no_such_clip") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}

TEST(SdlAudio, ClipsAskedForWhileTheDeviceOpensStartOnceItHas) {
    // The device opens on a worker; the game's tune is asked for before the first frame, long
    // before a slow device is ready. It must play then, and what was stopped meanwhile must not.
    const std::vector<SynthRecipe> clips = {
        {"bgm", 2.0, 0.6f, {{.duration = 2.0, .wave = SynthWave::Triangle, .f0 = 220}}},
        {"coin", 0.34, 0.7f, {{.duration = 0.34, .f0 = 1318.5, .decay = 0.1}}},
    };
    struct Case {
        const char* driver;
        bool device;
    };
    for (const Case c : {Case{"dummy", true}, Case{"no_such_driver", false}}) {
        SCOPED_TRACE(c.driver);
        SDL_setenv("SDL_AUDIODRIVER", c.driver, 1);
        LogCapture log;
        std::promise<void> go;
        engine_sdl::SdlAudio audio(clips, [ready = go.get_future().share()] { ready.wait(); });
        EXPECT_FALSE(audio.started());
        int tune = audio.play("bgm", true, 0.5f);
        int coin = audio.play("coin", false, 1.0f);
        ASSERT_GT(tune, 0);
        ASSERT_GT(coin, 0);
        EXPECT_NE(tune, coin);
        EXPECT_TRUE(audio.is_playing(tune));
        audio.stop(coin);
        EXPECT_FALSE(audio.is_playing(coin));
        EXPECT_EQ(audio.play("no_such_clip", false, 1), -1);
        go.set_value();
        if (audio.has_device() != c.device) {
            if (c.device) GTEST_SKIP() << "no dummy audio driver";
            ADD_FAILURE() << "a device opened through a driver that does not exist";
        }
        EXPECT_TRUE(audio.started());
        EXPECT_TRUE(audio.is_playing(tune));  // now on a channel, or on the silent backend
        EXPECT_FALSE(audio.is_playing(coin));
        int later = audio.play("coin", false, 1.0f);
        EXPECT_GT(later, tune);  // voice ids never repeat across the start
        audio.stop(tune);
        EXPECT_FALSE(audio.is_playing(tune));
        EXPECT_TRUE(audio.is_playing(later));
    }
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
