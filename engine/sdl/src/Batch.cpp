#include "engine_sdl/Batch.h"

#include <algorithm>
#include <cmath>

namespace engine_sdl {

namespace {
constexpr int kPad = 2;  // transparent texels around each region so filtering never bleeds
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

void QuadBatch::quad(const SDL_FPoint in[4], float u0, float v0, float u1, float v1, SDL_Color color) {
    std::size_t vi = vertices_.size(), ii = indices_.size();
    vertices_.resize(vi + 4);
    indices_.resize(ii + 6);
    SDL_Vertex* v = vertices_.data() + vi;
    for (int k = 0; k < 4; ++k) {
        v[k].position = snap_ ? SDL_FPoint{std::round(in[k].x), std::round(in[k].y)} : in[k];
        v[k].color = color;
    }
    v[0].tex_coord = {u0, v0};
    v[1].tex_coord = {u1, v0};
    v[2].tex_coord = {u1, v1};
    v[3].tex_coord = {u0, v1};
    int base = static_cast<int>(vi);
    int* idx = indices_.data() + ii;
    idx[0] = base;
    idx[1] = base + 1;
    idx[2] = base + 2;
    idx[3] = base;
    idx[4] = base + 2;
    idx[5] = base + 3;
}

void QuadBatch::fan(const SDL_Vertex* v, int count) {
    if (count < 3) return;
    int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), v, v + count);
    for (int i = 1; i + 1 < count; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + i);
        indices_.push_back(base + i + 1);
    }
}

void QuadBatch::flush() {
    if (!indices_.empty()) {
        SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        ++calls_;
    }
    vertices_.clear();
    indices_.clear();
}

void rotated_rect(float cx, float cy, float w, float h, float deg, SDL_FPoint out[4]) {
    // Window y points down, so a counter-clockwise turn on screen is a negative angle here.
    float rad = deg * 3.14159265358979323846f / 180.0f;
    float c = std::cos(rad), s = std::sin(rad);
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
