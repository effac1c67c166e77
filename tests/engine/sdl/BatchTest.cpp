// The quad batcher without a renderer: what it queues for quads on, off and across the
// viewport's edge and for sprites with transparent margins, and the sine and cosine its corners
// are turned with; the atlas page's margins round its regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine_sdl/Batch.h"

namespace {

using engine_sdl::QuadBatch;

constexpr int kW = 200, kH = 100;

/// The texture coordinates the uncut quad gives to point (x, y): the inverse of its affine map.
struct QuadMap {
    SDL_FPoint c[4];
    float u0, v0, u1, v1;
    SDL_FPoint uv(float x, float y) const {
        // p = c0 + s (c1 - c0) + t (c3 - c0); solve for s, t.
        float ax = c[1].x - c[0].x, ay = c[1].y - c[0].y, bx = c[3].x - c[0].x, by = c[3].y - c[0].y;
        float det = ax * by - ay * bx;
        float px = x - c[0].x, py = y - c[0].y;
        float s = (px * by - py * bx) / det, t = (ax * py - ay * px) / det;
        return {u0 + s * (u1 - u0), v0 + t * (v1 - v0)};
    }
};

/// Twice the signed area of the queued triangles.
double queued_area(const QuadBatch& b) {
    double a = 0;
    for (std::size_t i = 0; i + 2 < b.queued_vertices(); i += 3) {
        const SDL_FPoint& p = b.vertices()[i].position;
        const SDL_FPoint& q = b.vertices()[i + 1].position;
        const SDL_FPoint& r = b.vertices()[i + 2].position;
        a += std::abs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x));
    }
    return a * 0.5;
}

TEST(SdlBatch, CutsQuadsAtTheViewportAndDropsThoseOutside) {
    struct Case {
        const char* what;
        float cx, cy, size, deg;
        int triangles;       // queued: 2 for a quad, 1 when only a corner shows, 0 when dropped
        double inside_area;  // of the quad within the viewport (inset by 1/64 px when cut)
    };
    const float e = 1.0f / 64;
    const Case cases[] = {
        {"inside, untouched", 100, 50, 20, 30, 2, 400},
        {"across the left edge, axis-aligned", 5, 50, 20, 0, 2, (15 - e) * 20.0},
        {"across the top-right corner", 195, 2, 20, 0, 2, (15 - e) * (12 - e)},
        {"turned 45 degrees across the bottom edge", 100, 100, 20, 45, 1, 0},  // area checked below
        {"wholly left of the viewport", -30, 50, 20, 10, 0, 0},
        {"wholly below it", 100, 140, 20, 80, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuadBatch b(nullptr);
        b.set_viewport(kW, kH);
        b.set_cut_at_viewport(true);
        QuadMap m{{}, 0.1f, 0.2f, 0.5f, 0.6f};
        engine_sdl::rotated_rect(c.cx, c.cy, c.size, c.size, c.deg, m.c);
        b.quad(m.c, m.u0, m.v0, m.u1, m.v1, SDL_Color{10, 20, 30, 40});
        if (c.triangles == 0) {
            EXPECT_EQ(b.queued_vertices(), 0u);
            continue;
        }
        ASSERT_EQ(b.queued_vertices(), 3u * static_cast<std::size_t>(c.triangles));
        for (std::size_t i = 0; i < b.queued_vertices(); ++i) {
            const SDL_Vertex& v = b.vertices()[i];
            // Every vertex inside the viewport, with the colour and the texture coordinate the
            // uncut quad has at that point.
            EXPECT_GE(v.position.x, 0);
            EXPECT_LE(v.position.x, kW);
            EXPECT_GE(v.position.y, 0);
            EXPECT_LE(v.position.y, kH);
            EXPECT_EQ(v.color.a, 40);
            SDL_FPoint want = m.uv(v.position.x, v.position.y);
            EXPECT_NEAR(v.tex_coord.x, want.x, 1e-5);
            EXPECT_NEAR(v.tex_coord.y, want.y, 1e-5);
        }
        if (c.inside_area > 0) {
            EXPECT_NEAR(queued_area(b), c.inside_area, 1e-2);
        } else {
            // A diamond of diagonal 20*sqrt(2) centred on the bottom edge: its upper half, less
            // the 1/64 px strip along the edge.
            double d = 10 * std::sqrt(2.0) - e;
            EXPECT_NEAR(queued_area(b), d * d, 1e-2);
        }
    }
}

TEST(SdlBatch, WithoutCuttingOnlyDropsWhatIsOutside) {
    QuadBatch b(nullptr);
    b.set_viewport(kW, kH);
    SDL_FPoint across[4], off[4];
    engine_sdl::rotated_rect(5, 50, 20, 20, 30, across);  // across the left edge
    engine_sdl::rotated_rect(-50, 50, 20, 20, 0, off);    // off to the left
    b.quad(across, 0, 0, 1, 1, SDL_Color{255, 255, 255, 255});
    b.quad(off, 0, 0, 1, 1, SDL_Color{255, 255, 255, 255});
    ASSERT_EQ(b.queued_vertices(), 6u);  // two triangles, corners 0-1-2 and 0-2-3, uncut
    const int corner[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(b.vertices()[k].position.x, across[corner[k]].x);
        EXPECT_EQ(b.vertices()[k].position.y, across[corner[k]].y);
    }
}

TEST(SdlBatch, StartsAnotherCallWhenOneCallsWorthIsQueued) {
    for (bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "deferred" : "at once");
        QuadBatch b(nullptr);
        b.set_deferred(deferred);
        SDL_FPoint c[4];
        engine_sdl::rotated_rect(10, 10, 4, 4, 0, c);
        for (int i = 0; i < 32768 + 2; ++i) b.quad(c, 0, 0, 1, 1, SDL_Color{255, 255, 255, 255});
        EXPECT_EQ(b.calls(), 1);  // flushed once, at 3 * 65536 vertices
        EXPECT_EQ(b.queued_vertices(), 12u);
        EXPECT_EQ(b.vertices()[0].position.x, c[0].x);
    }
}

TEST(SdlBatch, DeferredCallsAndClipsReachTheRendererInTheirOrderOnSubmit) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* ren = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(ren, nullptr) << SDL_GetError();
    // Flat colours are the white texels of one texture tinted; the green ones are another's.
    const auto texture = [&](Uint32 texel) {
        SDL_Texture* t = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
        SDL_UpdateTexture(t, nullptr, &texel, 4);
        return t;
    };
    const Uint32 green_texel = 0xff00ff00u;
    SDL_Texture* white = texture(0xffffffffu);
    SDL_Texture* green = texture(green_texel);
    const auto pixel = [&](int x, int y) {
        return static_cast<const Uint32*>(target->pixels)[y * (target->pitch / 4) + x];
    };
    const auto rect = [](float x0, float y0, float x1, float y1, SDL_FPoint out[4]) {
        out[0] = {x0, y0};
        out[1] = {x1, y0};
        out[2] = {x1, y1};
        out[3] = {x0, y1};
    };
    {
        QuadBatch b(ren);
        b.set_deferred(true);
        b.use(white);
        SDL_FPoint c[4];
        rect(0, 0, 64, 64, c);
        b.quad(c, 0, 0, 1, 1, SDL_Color{255, 0, 0, 255});
        const SDL_Rect left{0, 0, 32, 64};
        b.clip(&left);
        b.quad(c, 0, 0, 1, 1, SDL_Color{0, 0, 255, 255});  // only on the left half
        b.clip(nullptr);
        b.use(green);
        rect(40, 40, 56, 56, c);
        b.quad(c, 0, 0, 1, 1, SDL_Color{255, 255, 255, 255});
        b.flush();
        SDL_RenderFlush(ren);
        EXPECT_EQ(pixel(48, 10), 0u) << "nothing is drawn before submit()";
        b.submit();
        SDL_RenderFlush(ren);
        EXPECT_EQ(b.calls(), 3);  // one a texture and clip
        EXPECT_EQ(b.queued_vertices(), 0u);
        const struct {
            int x, y;
            Uint32 want;
        } samples[] = {{10, 10, 0xff0000ffu}, {10, 50, 0xff0000ffu}, {48, 10, 0xffff0000u}, {48, 48, green_texel}};
        for (const auto& p : samples) EXPECT_EQ(pixel(p.x, p.y), p.want) << p.x << "," << p.y;
    }
    SDL_DestroyTexture(green);
    SDL_DestroyTexture(white);
    SDL_DestroyRenderer(ren);
    SDL_FreeSurface(target);
}

TEST(SdlBatch, SpritesSkipTheirTransparentMarginsWhateverTheFlip) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* ren = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(ren, nullptr) << SDL_GetError();
    {
        engine_sdl::Atlas atlas(ren, 256, 1);
        // 41 x 21 texels, something showing in columns 10-29 and rows 5-14 only (one texel
        // each corner of that box, faint): margins of 10 / 11 columns and 5 / 6 rows.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 41, 21, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0x00ffffff);
        auto* px = static_cast<Uint32*>(s->pixels);
        for (auto [x, y] : {std::pair{10, 5}, std::pair{29, 5}, std::pair{10, 14}, std::pair{29, 14}})
            px[y * (s->pitch / 4) + x] = 0x01ff0000;
        engine_sdl::AtlasRegion r = atlas.add(s);
        SDL_FreeSurface(s);
        ASSERT_TRUE(r.valid());
        // Quad position p samples texel coordinate 0.5 + p (41 - 1); a texel shows through the
        // filter within one texel of its centre, and half a texel more is kept.
        const double keep_x0 = (10 - 1.5) / 40, keep_x1 = (29 + 1.5) / 40;
        const double keep_y0 = (5 - 1.5) / 20, keep_y1 = (14 + 1.5) / 20;
        for (int flips = 0; flips < 4; ++flips) {
            bool fx = flips & 1, fy = flips & 2;
            SCOPED_TRACE(flips);
            QuadBatch b(nullptr);
            QuadMap whole{{{0, 0}, {400, 0}, {400, 200}, {0, 200}}, fx ? r.u1 : r.u0, fy ? r.v1 : r.v0,
                          fx ? r.u0 : r.u1, fy ? r.v0 : r.v1};
            b.sprite(whole.c, r, fx, fy, SDL_Color{255, 255, 255, 255});
            ASSERT_EQ(b.queued_vertices(), 6u);
            float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
            for (int k = 0; k < 6; ++k) {
                const SDL_Vertex& v = b.vertices()[k];
                minx = std::min(minx, v.position.x);
                maxx = std::max(maxx, v.position.x);
                miny = std::min(miny, v.position.y);
                maxy = std::max(maxy, v.position.y);
                SDL_FPoint want = whole.uv(v.position.x, v.position.y);
                EXPECT_NEAR(v.tex_coord.x, want.x, 1e-6);
                EXPECT_NEAR(v.tex_coord.y, want.y, 1e-6);
            }
            // Flipped, the margins swap sides on screen.
            EXPECT_NEAR(minx, 400 * (fx ? 1 - keep_x1 : keep_x0), 1e-3);
            EXPECT_NEAR(maxx, 400 * (fx ? 1 - keep_x0 : keep_x1), 1e-3);
            EXPECT_NEAR(miny, 200 * (fy ? 1 - keep_y1 : keep_y0), 1e-3);
            EXPECT_NEAR(maxy, 200 * (fy ? 1 - keep_y0 : keep_y1), 1e-3);
        }
        // Snapped to whole pixels (the software renderer), sprites are drawn whole.
        QuadBatch snapped(nullptr);
        snapped.set_pixel_snap(true);
        SDL_FPoint c[4] = {{0, 0}, {400, 0}, {400, 200}, {0, 200}};
        snapped.sprite(c, r, false, false, SDL_Color{255, 255, 255, 255});
        ASSERT_EQ(snapped.queued_vertices(), 6u);
        EXPECT_EQ(snapped.vertices()[2].position.x, 400);
        EXPECT_EQ(snapped.vertices()[2].tex_coord.x, r.u1);
    }
    SDL_DestroyRenderer(ren);
    SDL_FreeSurface(target);
}

TEST(SdlAtlas, ARegionPlacedOverAnOldOneBringsItsTransparentMargin) {
    // Pages are never cleared as a whole: a region's upload must carry its margin, or the
    // filter would mix in what a region placed there before a clear() left behind.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* ren = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(ren, nullptr) << SDL_GetError();
    {
        engine_sdl::Atlas atlas(ren, 64, 1);
        auto solid = [](int w, int h, Uint32 argb) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_FillRect(s, nullptr, argb);
            return s;
        };
        SDL_Surface* red = solid(40, 8, 0xffff0000), *blue = solid(4, 4, 0xff0000ff);
        engine_sdl::AtlasRegion old = atlas.add(red);
        atlas.clear();
        engine_sdl::AtlasRegion now = atlas.add(blue);
        SDL_FreeSurface(red);
        SDL_FreeSurface(blue);
        ASSERT_TRUE(old.valid() && now.valid());
        ASSERT_EQ(now.page, old.page);
        ASSERT_EQ(now.x, old.x);  // the same spot, so the red texels lie under the new margin
        ASSERT_EQ(now.y, old.y);
        // The page's texels, copied one to one.
        SDL_Texture* page = atlas.texture(now.page);
        SDL_SetTextureBlendMode(page, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(ren, page, nullptr, nullptr);
        SDL_RenderFlush(ren);
        const auto texel = [&](int x, int y) {
            return static_cast<const Uint32*>(target->pixels)[y * (target->pitch / 4) + x];
        };
        for (int y = now.y - 2; y < now.y + now.h + 2; ++y)
            for (int x = now.x - 2; x < now.x + now.w + 2; ++x) {
                bool inside = x >= now.x && x < now.x + now.w && y >= now.y && y < now.y + now.h;
                EXPECT_EQ(texel(x, y), inside ? 0xff0000ffu : 0u) << x << "," << y;
            }
        EXPECT_EQ(texel(old.x + old.w - 1, old.y), 0xffff0000u);  // beyond the margin, as it was
    }
    SDL_DestroyRenderer(ren);
    SDL_FreeSurface(target);
}

TEST(SdlAtlas, APageLimitKeepsToTheFirstPagesEvenWhenLaterOnesHaveRoom) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* ren = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(ren, nullptr) << SDL_GetError();
    {
        engine_sdl::Atlas atlas(ren, 64, 3);
        SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);  // one a page
        SDL_FillRect(big, nullptr, 0xffff0000);
        EXPECT_EQ(atlas.add(big, 1).page, 0);
        EXPECT_FALSE(atlas.add(big, 1).valid()) << "a second page past the limit";
        EXPECT_EQ(atlas.add(big).page, 1);
        EXPECT_EQ(atlas.add(big).page, 2);
        atlas.clear();  // every page empty again, the three kept
        EXPECT_EQ(atlas.add(big, 2).page, 0);
        EXPECT_EQ(atlas.add(big, 2).page, 1);
        EXPECT_FALSE(atlas.add(big, 2).valid()) << "the third page has room but is past the limit";
        EXPECT_EQ(atlas.add(big).page, 2);
        SDL_FreeSurface(big);
    }
    SDL_DestroyRenderer(ren);
    SDL_FreeSurface(target);
}

TEST(SdlBatch, SinCosDegMatchesTheLibraryOverManyTurns) {
    double worst = 0;
    for (int i = -200000; i <= 200000; ++i) {
        float deg = static_cast<float>(i) * 0.0173f;  // -3460 to 3460 degrees, off the grid of quarters
        float s = 0, c = 0;
        engine_sdl::sin_cos_deg(deg, s, c);
        double r = static_cast<double>(deg) * 3.14159265358979323846 / 180.0;
        worst = std::max({worst, std::abs(s - std::sin(r)), std::abs(c - std::cos(r))});
    }
    EXPECT_LT(worst, 5e-7);
    for (float deg : {0.0f, 90.0f, 180.0f, 270.0f, -90.0f, 45.0f, -45.0f, 135.0f}) {
        float s = 0, c = 0;
        engine_sdl::sin_cos_deg(deg, s, c);
        double r = static_cast<double>(deg) * 3.14159265358979323846 / 180.0;
        EXPECT_NEAR(s, std::sin(r), 5e-7) << deg;
        EXPECT_NEAR(c, std::cos(r), 5e-7) << deg;
    }
}

}  // namespace
