#include "engine_sdl/Batch.h"

#include <algorithm>
#include <cmath>

namespace engine_sdl {

namespace {
constexpr int kPad = 2;  // transparent texels around each region so filtering never bleeds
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
    // A new texture's content is undefined: start from transparent texels.
    std::vector<std::uint32_t> zero(static_cast<std::size_t>(page_size_) * static_cast<std::size_t>(page_size_), 0);
    SDL_UpdateTexture(t, nullptr, zero.data(), page_size_ * 4);
    Page p;
    p.texture = t;
    pages_.push_back(std::move(p));
    int page = static_cast<int>(pages_.size()) - 1;
    // The white patch: 8 x 8 texels, sampled at its centre.
    std::uint32_t white[64];
    std::fill(std::begin(white), std::end(white), 0xffffffffu);
    int x = 0, y = 0;
    place(pages_.back(), 8, 8, x, y);
    SDL_Rect r{x + kPad, y + kPad, 8, 8};
    SDL_UpdateTexture(t, &r, white, 8 * 4);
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
    SDL_UpdateTexture(pages_[static_cast<std::size_t>(page)].texture, &r, conv->pixels, conv->pitch);
    if (SDL_MUSTLOCK(conv)) SDL_UnlockSurface(conv);
    if (conv != s) SDL_FreeSurface(conv);
    float c = static_cast<float>(page_size_);
    AtlasRegion a;
    a.page = page;
    a.x = r.x;
    a.y = r.y;
    a.w = r.w;
    a.h = r.h;
    // Half a texel in from the edges: filtering then never mixes in the transparent padding,
    // so tiles laid edge to edge show no seams.
    a.u0 = (r.x + 0.5f) / c;
    a.v0 = (r.y + 0.5f) / c;
    a.u1 = (r.x + r.w - 0.5f) / c;
    a.v1 = (r.y + r.h - 0.5f) / c;
    return a;
}

AtlasRegion Atlas::add(SDL_Surface* s) {
    if (!s || s->w <= 0 || s->h <= 0) return {};
    int x = 0, y = 0;
    for (int i = 0; i < page_count(); ++i)
        if (place(pages_[static_cast<std::size_t>(i)], s->w, s->h, x, y)) return upload(i, x, y, s);
    if (!new_page()) return {};
    if (!place(pages_.back(), s->w, s->h, x, y)) return {};
    return upload(page_count() - 1, x, y, s);
}

void Atlas::clear() {
    std::vector<std::uint32_t> zero(static_cast<std::size_t>(page_size_) * static_cast<std::size_t>(page_size_), 0);
    for (Page& p : pages_) {
        p.shelves.clear();
        p.next_y = 0;
        SDL_UpdateTexture(p.texture, nullptr, zero.data(), page_size_ * 4);
        int x = 0, y = 0;
        place(p, 8, 8, x, y);  // the white patch keeps its spot (and its texels)
        std::uint32_t white[64];
        std::fill(std::begin(white), std::end(white), 0xffffffffu);
        SDL_Rect r{x + kPad, y + kPad, 8, 8};
        SDL_UpdateTexture(p.texture, &r, white, 8 * 4);
    }
}

void QuadBatch::reserve(std::size_t v, std::size_t i) {
    if (vertex_count_ + v > 65536) flush();  // 16-bit indices: start another call
    if (vertices_.size() < vertex_count_ + v) vertices_.resize(std::max(vertices_.size() * 2, vertex_count_ + v + 1024));
    if (indices_.size() < index_count_ + i) indices_.resize(std::max(indices_.size() * 2, index_count_ + i + 1536));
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
    reserve(4, 6);
    SDL_Vertex* v = vertices_.data() + vertex_count_;
    for (int k = 0; k < 4; ++k) {
        v[k].position = snap_ ? SDL_FPoint{std::round(in[k].x), std::round(in[k].y)} : in[k];
        v[k].color = color;
    }
    v[0].tex_coord = {u0, v0};
    v[1].tex_coord = {u1, v0};
    v[2].tex_coord = {u1, v1};
    v[3].tex_coord = {u0, v1};
    auto base = static_cast<Uint16>(vertex_count_);
    Uint16* idx = indices_.data() + index_count_;
    idx[0] = base;
    idx[1] = static_cast<Uint16>(base + 1);
    idx[2] = static_cast<Uint16>(base + 2);
    idx[3] = base;
    idx[4] = static_cast<Uint16>(base + 2);
    idx[5] = static_cast<Uint16>(base + 3);
    vertex_count_ += 4;
    index_count_ += 6;
}

void QuadBatch::cut_quad(const SDL_FPoint in[4], const float u[4], const float v[4], SDL_Color color) {
    // Sutherland-Hodgman against the four edges, pulled in by kCutInset: no pixel centre lies
    // that close to an edge, so the cut polygon covers exactly the pixels the quad covered,
    // and no vertex can land a rounding error outside the driver's clip volume.
    struct P {
        float x, y, u, v;
    };
    P buf[2][12];
    int n = 4;
    for (int k = 0; k < 4; ++k) buf[0][k] = {in[k].x, in[k].y, u[k], v[k]};
    const float lo = kCutInset, hi_x = view_w_ - kCutInset, hi_y = view_h_ - kCutInset;
    int cur = 0;
    for (int edge = 0; edge < 4 && n >= 3; ++edge) {
        auto inside = [&](const P& p) {
            switch (edge) {
                case 0: return p.x - lo;
                case 1: return hi_x - p.x;
                case 2: return p.y - lo;
                default: return hi_y - p.y;
            }
        };
        const P* a = buf[cur];
        P* out = buf[cur ^ 1];
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const P& p = a[i];
            const P& q = a[(i + 1) % n];
            float dp = inside(p), dq = inside(q);
            if (dp >= 0) out[m++] = p;
            if ((dp >= 0) != (dq >= 0)) {
                float t = dp / (dp - dq);
                out[m++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t};
            }
        }
        n = m;
        cur ^= 1;
    }
    if (n < 3) return;
    reserve(static_cast<std::size_t>(n), static_cast<std::size_t>(3 * (n - 2)));
    SDL_Vertex* dst = vertices_.data() + vertex_count_;
    for (int k = 0; k < n; ++k) {
        const P& p = buf[cur][k];
        dst[k].position = snap_ ? SDL_FPoint{std::round(p.x), std::round(p.y)} : SDL_FPoint{p.x, p.y};
        dst[k].color = color;
        dst[k].tex_coord = {p.u, p.v};
    }
    auto base = static_cast<Uint16>(vertex_count_);
    Uint16* idx = indices_.data() + index_count_;
    for (int k = 1; k + 1 < n; ++k) {
        *idx++ = base;
        *idx++ = static_cast<Uint16>(base + k);
        *idx++ = static_cast<Uint16>(base + k + 1);
    }
    vertex_count_ += static_cast<std::size_t>(n);
    index_count_ += static_cast<std::size_t>(3 * (n - 2));
}

void QuadBatch::fan(const SDL_Vertex* v, int count) {
    if (count < 3 || count > 65536) return;
    reserve(static_cast<std::size_t>(count), static_cast<std::size_t>(3 * (count - 2)));
    std::copy(v, v + count, vertices_.data() + vertex_count_);
    auto base = static_cast<Uint16>(vertex_count_);
    Uint16* idx = indices_.data() + index_count_;
    for (int i = 1; i + 1 < count; ++i) {
        *idx++ = base;
        *idx++ = static_cast<Uint16>(base + i);
        *idx++ = static_cast<Uint16>(base + i + 1);
    }
    vertex_count_ += static_cast<std::size_t>(count);
    index_count_ += static_cast<std::size_t>(3 * (count - 2));
}

void QuadBatch::flush() {
    if (index_count_ > 0) {
        // The vertices go to SDL as they are (interleaved position, colour and texture
        // coordinates); SDL copies them once, into the driver's layout.
        const SDL_Vertex* v = vertices_.data();
        SDL_RenderGeometryRaw(renderer_, texture_, &v->position.x, sizeof(SDL_Vertex), &v->color, sizeof(SDL_Vertex),
                              &v->tex_coord.x, sizeof(SDL_Vertex), static_cast<int>(vertex_count_), indices_.data(),
                              static_cast<int>(index_count_), sizeof(Uint16));
        ++calls_;
    }
    vertex_count_ = 0;
    index_count_ = 0;
}

void sin_cos_deg(float deg, float& s, float& c) {
    constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
    if (!(std::abs(deg) < 1e7f)) {  // beyond that (or not a number) the library calls decide
        s = std::sin(deg * kDegToRad);
        c = std::cos(deg * kDegToRad);
        return;
    }
    // Quarter turns off, then Taylor series on [-45, 45] degrees, good to float precision.
    float q = std::floor(deg * (1.0f / 90.0f) + 0.5f);
    float x = (deg - q * 90.0f) * kDegToRad;
    float x2 = x * x;
    float sn = x * (1.0f + x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040 + x2 * (1.0f / 362880)))));
    float cs = 1.0f + x2 * (-0.5f + x2 * (1.0f / 24 + x2 * (-1.0f / 720 + x2 * (1.0f / 40320 + x2 * (-1.0f / 3628800)))));
    switch (static_cast<int>(q) & 3) {
        case 0: s = sn; c = cs; break;
        case 1: s = cs; c = -sn; break;
        case 2: s = -sn; c = -cs; break;
        default: s = -cs; c = sn; break;
    }
}

void rotated_rect(float cx, float cy, float w, float h, float deg, SDL_FPoint out[4]) {
    // Window y points down, so a counter-clockwise turn on screen is a negative angle here.
    float s = 0, c = 1;
    sin_cos_deg(deg, s, c);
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
