#include "engine_sdl/Batch.h"

#include <algorithm>
#include "engine/Compat.h"
#include <cmath>

namespace engine_sdl {

namespace {
constexpr int kPad = 2;  // transparent texels around each region so filtering never bleeds
constexpr std::size_t kMaxVertices = QuadBatch::kCallVertices;
/// How far inside the viewport quads are cut, in pixels.
constexpr float kCutInset = 1.0f / 64;
}

Atlas::Atlas(SDL_Renderer* renderer, int page_size, int max_pages)
    : renderer_(renderer), page_size_(page_size), max_pages_(max_pages) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        if (info.max_texture_width > 0) page_size_ = std::min(page_size_, info.max_texture_width);
        if (info.max_texture_height > 0) page_size_ = std::min(page_size_, info.max_texture_height);
    }
}

Atlas::~Atlas() {
    for (Page& p : pages_)
        if (p.texture) SDL_DestroyTexture(p.texture);
}

bool Atlas::new_page() {
    if (static_cast<int>(pages_.size()) >= max_pages_) return false;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, page_size_, page_size_);
    if (!t) return false;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // A new texture's content is undefined; only the texels around regions are ever sampled,
    // and each upload writes its region's transparent margin with it, so the page is not cleared.
    Page p;
    p.texture = t;
    pages_.push_back(std::move(p));
    int page = static_cast<int>(pages_.size()) - 1;
    int x = 0, y = 0;
    place(pages_.back(), 8, 8, x, y);
    SDL_Rect r = put_white(pages_.back(), x, y);
    float c = static_cast<float>(page_size_);
    AtlasRegion w;
    w.page = page;
    w.x = r.x;
    w.y = r.y;
    w.w = w.h = 8;
    w.u0 = w.u1 = (r.x + 4) / c;
    w.v0 = w.v1 = (r.y + 4) / c;
    pages_.back().white = w;
    return true;
}

AtlasRegion Atlas::white(int page) {
    if (pages_.empty()) new_page();
    if (pages_.empty()) return {};
    page = std::clamp(page, 0, page_count() - 1);
    return pages_[static_cast<std::size_t>(page)].white;
}

bool Atlas::place(Page& p, int w, int h, int& x, int& y) {
    w += 2 * kPad;
    h += 2 * kPad;
    if (w > page_size_ || h > page_size_) return false;
    // Best shelf: the lowest one that fits without wasting more than a third of its height.
    Shelf* best = nullptr;
    for (Shelf& s : p.shelves) {
        if (s.h >= h && h * 3 >= s.h * 2 && s.x + w <= page_size_) {
            if (!best || s.h < best->h) best = &s;
        }
    }
    if (!best) {
        if (p.next_y + h > page_size_) return false;
        p.shelves.push_back({p.next_y, h, 0});
        p.next_y += h;
        best = &p.shelves.back();
    }
    x = best->x;
    y = best->y;
    best->x += w;
    return true;
}

AtlasRegion Atlas::upload(int page, int x, int y, SDL_Surface* s) {
    SDL_Surface* conv = s;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!conv) return {};
    SDL_Rect r{x + kPad, y + kPad, conv->w, conv->h};
    if (SDL_MUSTLOCK(conv)) SDL_LockSurface(conv);
    write_padded(pages_[static_cast<std::size_t>(page)].texture, x, y, conv->w, conv->h,
                 static_cast<const std::uint32_t*>(conv->pixels), conv->pitch);
    if (SDL_MUSTLOCK(conv)) SDL_UnlockSurface(conv);
    float c = static_cast<float>(page_size_);
    AtlasRegion a;
    a.page = page;
    a.x = r.x;
    a.y = r.y;
    a.w = r.w;
    a.h = r.h;
    trim(conv, a);
    // Half a texel in from the edges: filtering then never mixes in the transparent padding,
    // so tiles laid edge to edge show no seams.
    a.u0 = (r.x + 0.5f) / c;
    a.v0 = (r.y + 0.5f) / c;
    a.u1 = (r.x + r.w - 0.5f) / c;
    a.v1 = (r.y + r.h - 0.5f) / c;
    if (conv != s) SDL_FreeSurface(conv);
    return a;
}

void Atlas::trim(SDL_Surface* s, AtlasRegion& a) {
    // The box of texels with any alpha. The quad maps its left edge to the centre of texel
    // column 0 and its right edge to the centre of column w - 1, so quad position t samples
    // texel coordinate 0.5 + t (w - 1); the linear filter gives column i weight there while
    // that coordinate is within one texel of the column's centre i + 0.5. Half a texel more
    // is kept on each side for rounding.
    if (s->w < 2 || s->h < 2) return;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    int left = s->w, right = -1, top = s->h, bottom = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        int first = -1, last = -1;
        for (int x = 0; x < s->w; ++x)
            if (row[x] >> 24) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (right < 0) return;  // nothing shows: leave it whole
    float w1 = static_cast<float>(s->w - 1), h1 = static_cast<float>(s->h - 1);
    a.trim_l = std::max(0.0f, (static_cast<float>(left) - 1.5f) / w1);
    a.trim_r = std::max(0.0f, 1.0f - (static_cast<float>(right) + 1.5f) / w1);
    a.trim_t = std::max(0.0f, (static_cast<float>(top) - 1.5f) / h1);
    a.trim_b = std::max(0.0f, 1.0f - (static_cast<float>(bottom) + 1.5f) / h1);
}

AtlasRegion Atlas::add(SDL_Surface* s, int page_limit) {
    if (!s || s->w <= 0 || s->h <= 0) return {};
    int x = 0, y = 0;
    const int pages = page_limit >= 0 ? std::min(page_count(), page_limit) : page_count();
    for (int i = 0; i < pages; ++i)
        if (place(pages_[static_cast<std::size_t>(i)], s->w, s->h, x, y)) return upload(i, x, y, s);
    if (page_limit >= 0 && page_count() >= page_limit) return {};
    if (!new_page()) return {};
    if (!place(pages_.back(), s->w, s->h, x, y)) return {};
    return upload(page_count() - 1, x, y, s);
}

void Atlas::clear() {
    // Regions placed from now on write their own margins over whatever the old ones left.
    for (Page& p : pages_) {
        p.shelves.clear();
        p.next_y = 0;
        int x = 0, y = 0;
        place(p, 8, 8, x, y);  // the white patch keeps its spot (and its texels)
        put_white(p, x, y);
    }
}

void Atlas::write_padded(SDL_Texture* t, int x, int y, int w, int h, const std::uint32_t* pixels, int pitch) {
    // The region and its transparent margin in one upload.
    const int pw = w + 2 * kPad, ph = h + 2 * kPad;
    staging_.assign(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph), 0);
    for (int row = 0; row < h; ++row) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const Uint8*>(pixels) + row * pitch);
        std::copy(src, src + w, staging_.begin() + (row + kPad) * pw + kPad);
    }
    SDL_Rect r{x, y, pw, ph};
    SDL_UpdateTexture(t, &r, staging_.data(), pw * 4);
    // Large pictures are rare: do not keep their buffer.
    if (staging_.capacity() > 256u * 256u) std::vector<std::uint32_t>().swap(staging_);
}

SDL_Rect Atlas::put_white(Page& p, int x, int y) {
    std::uint32_t white[64];
    std::fill(std::begin(white), std::end(white), 0xffffffffu);
    write_padded(p.texture, x, y, 8, 8, white, 8 * 4);
    return {x + kPad, y + kPad, 8, 8};
}

void QuadBatch::grow(std::size_t v) {
    if (vertex_count_ - call_start_ + v > kMaxVertices) flush();  // start another call
    if (vertex_count_ + v <= vertices_.size()) return;
    std::size_t want = std::max(vertices_.size() * 2, vertex_count_ + v + 1536);
    if (!deferred_) want = std::min(kMaxVertices, want);  // a frame's kept calls may pass it
    vertices_.resize(want);
}

void QuadBatch::quad(const SDL_FPoint in[4], float u0, float v0, float u1, float v1, SDL_Color color) {
    if (view_w_ > 0) {
        float minx = std::min(std::min(in[0].x, in[1].x), std::min(in[2].x, in[3].x));
        float maxx = std::max(std::max(in[0].x, in[1].x), std::max(in[2].x, in[3].x));
        float miny = std::min(std::min(in[0].y, in[1].y), std::min(in[2].y, in[3].y));
        float maxy = std::max(std::max(in[0].y, in[1].y), std::max(in[2].y, in[3].y));
        if (maxx <= 0 || maxy <= 0 || minx >= view_w_ || miny >= view_h_) return;  // covers no pixel
        if (cut_ && (minx < kCutInset || miny < kCutInset || maxx > view_w_ - kCutInset ||
                     maxy > view_h_ - kCutInset)) {
            const float u[4] = {u0, u1, u1, u0}, v[4] = {v0, v0, v1, v1};
            cut_quad(in, u, v, color);
            return;
        }
    }
    // Two triangles, corners 0-1-2 and 0-2-3, written out: SDL's geometry call expands indexed
    // triangles itself (checking every index first), so a plain list costs it less.
    reserve(6);
    SDL_Vertex* v = vertices_.data() + vertex_count_;
    SDL_FPoint p[4];
    for (int k = 0; k < 4; ++k) p[k] = snap_ ? SDL_FPoint{std::round(in[k].x), std::round(in[k].y)} : in[k];
    v[0] = {p[0], color, {u0, v0}};
    v[1] = {p[1], color, {u1, v0}};
    v[2] = {p[2], color, {u1, v1}};
    v[3] = v[0];
    v[4] = v[2];
    v[5] = {p[3], color, {u0, v1}};
    vertex_count_ += 6;
}

void QuadBatch::sprite(const SDL_FPoint c[4], const AtlasRegion& r, bool flip_x, bool flip_y, SDL_Color color) {
    // In the quad's own terms (left to right, top to bottom) after the flips; picked by index,
    // as flips come at random and mispredicted branches cost more than the rest of the quad.
    const float us[2] = {r.u0, r.u1}, vs[2] = {r.v0, r.v1};
    const float xs[2] = {r.trim_l, r.trim_r}, ys[2] = {r.trim_t, r.trim_b};
    const int fx = flip_x ? 1 : 0, fy = flip_y ? 1 : 0;
    float ul = us[fx], ur = us[1 - fx], vt = vs[fy], vb = vs[1 - fy];
    float l = xs[fx], rt = xs[1 - fx], t = ys[fy], b = ys[1 - fy];
    // Snapped quads (the software renderer) stay whole: it copies axis-aligned ones as
    // rectangles between whole pixels, and a cut-down source would be scaled differently.
    if (snap_ || l + rt + t + b == 0) {
        quad(c, ul, vt, ur, vb, color);
        return;
    }
    // Position (s, t) on the parallelogram: c0 + s (c1 - c0) + t (c3 - c0).
    float ax = c[1].x - c[0].x, ay = c[1].y - c[0].y, bx = c[3].x - c[0].x, by = c[3].y - c[0].y;
    float s0 = l, s1 = 1 - rt, t0 = t, t1 = 1 - b;
    auto at = [&](float s, float tt) { return SDL_FPoint{c[0].x + s * ax + tt * bx, c[0].y + s * ay + tt * by}; };
    const SDL_FPoint in[4] = {at(s0, t0), at(s1, t0), at(s1, t1), at(s0, t1)};
    quad(in, ul + s0 * (ur - ul), vt + t0 * (vb - vt), ul + s1 * (ur - ul), vt + t1 * (vb - vt), color);
}

void QuadBatch::cut_quad(const SDL_FPoint in[4], const float u[4], const float v[4], SDL_Color color) {
    // Sutherland-Hodgman against the edges the quad crosses, pulled in by kCutInset: no pixel
    // centre lies that close to an edge, so the cut polygon covers exactly the pixels the quad
    // covered, and no vertex can land a rounding error outside the driver's clip volume.
    struct P {
        float x, y, u, v;
    };
    P buf[2][12];
    int n = 4;
    for (int k = 0; k < 4; ++k) buf[0][k] = {in[k].x, in[k].y, u[k], v[k]};
    int cur = 0;
    // Keeps the part where sign * (coordinate - limit) >= 0.
    auto cut = [&](bool along_x, float limit, float sign) {
        const P* a = buf[cur];
        P* out = buf[cur ^ 1];
        int m = 0;
        bool any_out = false;
        for (int i = 0; i < n; ++i) any_out |= sign * ((along_x ? a[i].x : a[i].y) - limit) < 0;
        if (!any_out) return;
        for (int i = 0; i < n; ++i) {
            const P& p = a[i];
            const P& q = a[i + 1 < n ? i + 1 : 0];
            float dp = sign * ((along_x ? p.x : p.y) - limit), dq = sign * ((along_x ? q.x : q.y) - limit);
            if (dp >= 0) out[m++] = p;
            if ((dp >= 0) != (dq >= 0)) {
                float t = dp / (dp - dq);
                out[m++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t};
            }
        }
        n = m;
        cur ^= 1;
    };
    cut(true, kCutInset, 1);
    if (n >= 3) cut(true, view_w_ - kCutInset, -1);
    if (n >= 3) cut(false, kCutInset, 1);
    if (n >= 3) cut(false, view_h_ - kCutInset, -1);
    if (n < 3) return;
    reserve(static_cast<std::size_t>(3 * (n - 2)));
    SDL_Vertex* dst = vertices_.data() + vertex_count_;
    const auto vertex = [&](int k) {
        const P& p = buf[cur][k];
        const SDL_FPoint at = snap_ ? SDL_FPoint{std::round(p.x), std::round(p.y)} : SDL_FPoint{p.x, p.y};
        return SDL_Vertex{at, color, {p.u, p.v}};
    };
    const SDL_Vertex first = vertex(0);
    for (int k = 1; k + 1 < n; ++k) {  // the fan around vertex 0, as triangles
        *dst++ = first;
        *dst++ = vertex(k);
        *dst++ = vertex(k + 1);
    }
    vertex_count_ += static_cast<std::size_t>(3 * (n - 2));
}

void QuadBatch::fan(const SDL_Vertex* v, int count) {
    if (count < 3 || static_cast<std::size_t>(3 * (count - 2)) > kMaxVertices) return;
    reserve(static_cast<std::size_t>(3 * (count - 2)));
    SDL_Vertex* dst = vertices_.data() + vertex_count_;
    for (int i = 1; i + 1 < count; ++i) {
        *dst++ = v[0];
        *dst++ = v[i];
        *dst++ = v[i + 1];
    }
    vertex_count_ += static_cast<std::size_t>(3 * (count - 2));
}

void QuadBatch::geometry(SDL_Texture* texture, const SDL_Vertex* v, std::size_t count) {
    // The vertices go to SDL as they are (interleaved position, colour and texture coordinates);
    // SDL copies them once, into the driver's layout.
    if (SDL_RenderGeometryRaw(renderer_, texture, &v->position.x, sizeof(SDL_Vertex), &v->color, sizeof(SDL_Vertex),
                              &v->tex_coord.x, sizeof(SDL_Vertex), static_cast<int>(count), nullptr, 0, 0) != 0)
        ++failed_calls_;
}

void QuadBatch::flush() {
    const std::size_t count = vertex_count_ - call_start_;
    if (count > 0) {
        if (deferred_) {
            commands_.push_back({texture_, call_start_, count, {}, false});
            call_start_ = vertex_count_;
        } else {
            geometry(texture_, vertices_.data(), count);
        }
        ++calls_;
    }
    if (!deferred_) vertex_count_ = call_start_ = 0;
}

void QuadBatch::clip(const SDL_Rect* rect) {
    flush();
    if (!deferred_) {
        SDL_RenderSetClipRect(renderer_, rect);
        return;
    }
    Command c;
    c.clip_on = rect != nullptr;
    if (rect) c.rect = *rect;
    commands_.push_back(c);
}

void QuadBatch::submit() {
    flush();
    for (const Command& c : commands_) {
        if (c.texture) geometry(c.texture, vertices_.data() + c.first, c.count);
        else SDL_RenderSetClipRect(renderer_, c.clip_on ? &c.rect : nullptr);
    }
    commands_.clear();
    vertex_count_ = call_start_ = 0;
}

namespace {
inline void sin_cos_deg_inline(float deg, float& s, float& c) {
    constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
    if (!(std::abs(deg) < 1e7f)) {  // beyond that (or not a number) the library calls decide
        s = std::sin(deg * kDegToRad);
        c = std::cos(deg * kDegToRad);
        return;
    }
    // Quarter turns off (rounded to nearest by adding and taking away 1.5 * 2^23), then minimax
    // polynomials on [-45, 45] degrees, good to float precision. The quarter picks and signs the
    // results with bit masks: sprite angles are random, and a mispredicted branch costs more
    // than the series.
    constexpr float kRound = 12582912.0f;
    float qf = (deg * (1.0f / 90.0f) + kRound) - kRound;
    auto q = static_cast<std::uint32_t>(static_cast<std::int32_t>(qf));
    float x = (deg - qf * 90.0f) * kDegToRad;
    float z = x * x;
    float sn = x + x * z * (-1.6666654611e-1f + z * (8.3321608736e-3f + z * -1.9515295891e-4f));
    float cs = 1.0f - 0.5f * z + z * z * (4.166664568298827e-2f + z * (-1.388731625493765e-3f + z * 2.443315711809948e-5f));
    std::uint32_t sb = engine::bit_cast<std::uint32_t>(sn), cb = engine::bit_cast<std::uint32_t>(cs);
    std::uint32_t odd = 0u - (q & 1u);      // all ones in odd quarters: sine and cosine swap
    std::uint32_t swap = (sb ^ cb) & odd;
    s = engine::bit_cast<float>((sb ^ swap) ^ ((q & 2u) << 30));         // negative in quarters 2, 3
    c = engine::bit_cast<float>((cb ^ swap) ^ (((q + 1u) & 2u) << 30));  // negative in quarters 1, 2
}
}  // namespace

void sin_cos_deg(float deg, float& s, float& c) { sin_cos_deg_inline(deg, s, c); }

void rotated_rect(float cx, float cy, float w, float h, float deg, SDL_FPoint out[4]) {
    // Window y points down, so a counter-clockwise turn on screen is a negative angle here.
    float s = 0, c = 1;
    sin_cos_deg_inline(deg, s, c);
    float hw = w * 0.5f, hh = h * 0.5f;
    const float lx[4] = {-hw, hw, hw, -hw};
    const float ly[4] = {hh, hh, -hh, -hh};  // y up in local space: top first
    for (int i = 0; i < 4; ++i) {
        float x = lx[i] * c - ly[i] * s;
        float y = lx[i] * s + ly[i] * c;
        out[i] = {cx + x, cy - y};
    }
}

}  // namespace engine_sdl
