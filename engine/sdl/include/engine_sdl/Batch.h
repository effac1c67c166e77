#pragma once
// Texture atlas pages and the quad batcher: consecutive quads on one texture become one
// SDL_RenderGeometry call.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine_sdl {

/// A rectangle on an atlas page, in texels, and its texture coordinates.
struct AtlasRegion {
    int page = -1;
    int x = 0, y = 0, w = 0, h = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    /// How much of the quad, from each side (as a share of its width or height), shows only
    /// wholly transparent texels even through the linear filter. Drawing the rest shows the same.
    float trim_l = 0, trim_t = 0, trim_r = 0, trim_b = 0;
    bool valid() const { return page >= 0; }
};

/// Square RGBA pages with shelf packing. Each page keeps a small white patch so that flat
/// coloured rectangles batch with the sprites of whatever page is current.
class Atlas {
public:
    explicit Atlas(SDL_Renderer* renderer, int page_size = 2048, int max_pages = 8);
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    /// Copies `surface` (any format) into a free spot; an invalid region when every page is full.
    /// A `page_limit` of 0 or more uses only the first that many pages.
    AtlasRegion add(SDL_Surface* surface, int page_limit = -1);
    SDL_Texture* texture(int page) const { return pages_[static_cast<std::size_t>(page)].texture; }
    /// The white patch of a page (page 0 is created if there is none yet).
    AtlasRegion white(int page);
    int page_count() const { return static_cast<int>(pages_.size()); }
    int page_size() const { return page_size_; }
    /// Forgets every region; the pages are kept and refilled.
    void clear();

private:
    struct Shelf {
        int y, h, x;
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        std::vector<Shelf> shelves;
        int next_y = 0;
        AtlasRegion white;
    };
    bool place(Page& p, int w, int h, int& x, int& y);
    bool new_page();
    AtlasRegion upload(int page, int x, int y, SDL_Surface* s);
    static void trim(SDL_Surface* s, AtlasRegion& a);
    /// Uploads a w x h picture at (x, y) + the margin, with its margin of transparent texels.
    void write_padded(SDL_Texture* t, int x, int y, int w, int h, const std::uint32_t* pixels, int pitch);
    /// Writes the white patch of `p` at the spot (x, y) placed for it; its rectangle.
    SDL_Rect put_white(Page& p, int x, int y);

    SDL_Renderer* renderer_;
    int page_size_;
    int max_pages_;
    std::vector<Page> pages_;
    std::vector<std::uint32_t> staging_;  // a region with its margin, on its way to the page
};

/// Accumulates textured, coloured triangles for one texture at a time, in a buffer kept from
/// frame to frame, and hands them to SDL as a plain triangle list (three vertices a triangle).
///
/// With a viewport set, quads wholly outside it are dropped and quads that cross its edge are
/// cut at the edge (texture coordinates follow the cut, so the same pixels are drawn with the
/// same texels). An OpenGL driver then never has to clip: Mesa's software rasteriser sends a
/// whole run of triangles down its slow clipping path as soon as one vertex lies outside.
class QuadBatch {
public:
    explicit QuadBatch(SDL_Renderer* renderer) : renderer_(renderer) {}
    /// Vertices handed to SDL in one call at most, which bounds the buffer (unless deferred).
    static constexpr std::size_t kCallVertices = 3 * 65536;

    /// Switches texture, flushing what was queued for another one.
    void use(SDL_Texture* texture) {
        if (texture != texture_) {
            flush();
            texture_ = texture;
        }
    }
    /// Four corners in window pixels, in order top-left, top-right, bottom-right, bottom-left of
    /// the source rectangle (u0,v0)-(u1,v1).
    void quad(const SDL_FPoint corners[4], float u0, float v0, float u1, float v1, SDL_Color color);
    /// A quad showing all of `region`, flipped as asked, drawn over only the part of it that is
    /// not transparent (see AtlasRegion::trim_l): the same picture over fewer pixels. The
    /// corners must form a parallelogram (any turned, scaled or sheared rectangle).
    void sprite(const SDL_FPoint corners[4], const AtlasRegion& region, bool flip_x, bool flip_y, SDL_Color color);
    /// A fan around vertex 0, for shapes that are not quads (radial fills). Not culled or cut.
    void fan(const SDL_Vertex* vertices, int count);
    /// Issues the queued triangles (one geometry call) and empties the queue; deferred, the call
    /// is kept for submit().
    void flush();
    /// Drops what is queued without drawing it.
    void discard() { vertex_count_ = call_start_; }
    /// Queued vertices, three a triangle.
    std::size_t queued_vertices() const { return vertex_count_ - call_start_; }
    const SDL_Vertex* vertices() const { return vertices_.data() + call_start_; }
    /// Sets SDL's clip rectangle (null: none) for what is queued after it.
    void clip(const SDL_Rect* rect);

    /// Keeps the geometry calls and clip changes, in order, until submit() instead of handing
    /// them to SDL at once. Textures can then take new texels while a frame is being built
    /// without SDL having to draw what it was given so far first (and the driver to finish it).
    void set_deferred(bool on) {
        submit();
        deferred_ = on;
    }
    /// Hands what is kept to SDL in its order (with the queue flushed first), and forgets it.
    void submit();

    /// Rounds corners to whole pixels. The software renderer draws axis-aligned quads as
    /// rectangle copies with rounded edges; snapped corners keep neighbours edge to edge.
    void set_pixel_snap(bool on) { snap_ = on; }
    /// The render output in pixels: quads wholly outside (0,0)-(w,h) are dropped. 0 x 0 (the
    /// default) draws everything.
    void set_viewport(int w, int h) {
        view_w_ = static_cast<float>(std::max(0, w));
        view_h_ = static_cast<float>(std::max(0, h));
    }
    /// Also cuts quads across the viewport's edge to it (for the OpenGL renderers; the software
    /// renderer clips by itself at no extra cost).
    void set_cut_at_viewport(bool on) { cut_ = on; }

    int calls() const { return calls_; }
    void reset_calls() { calls_ = 0; }
    /// Geometry calls SDL refused since the batch was made (SDL_GetError says why).
    int failed_calls() const { return failed_calls_; }
    SDL_Texture* texture() const { return texture_; }
    void set_renderer(SDL_Renderer* r) {
        submit();
        renderer_ = r;
    }

private:
    /// Makes room for `v` more vertices, flushing first when one call's worth is queued.
    void reserve(std::size_t v) {
        if (vertex_count_ + v > vertices_.size() || (deferred_ && vertex_count_ - call_start_ + v > kCallVertices))
            grow(v);
    }
    void grow(std::size_t v);
    void geometry(SDL_Texture* texture, const SDL_Vertex* v, std::size_t count);
    void cut_quad(const SDL_FPoint corners[4], const float u[4], const float v[4], SDL_Color color);

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;  // the first vertex_count_ are kept calls, then the queue
    std::size_t vertex_count_ = 0;
    std::size_t call_start_ = 0;  // where the queue starts (after the kept calls)
    struct Command {
        SDL_Texture* texture = nullptr;  // null: a clip change
        std::size_t first = 0, count = 0;
        SDL_Rect rect{};
        bool clip_on = false;
    };
    std::vector<Command> commands_;  // deferred calls and clip changes
    bool deferred_ = false;
    float view_w_ = 0, view_h_ = 0;
    int calls_ = 0;
    int failed_calls_ = 0;
    bool snap_ = false;
    bool cut_ = false;
};

/// Sine and cosine of an angle in degrees, to within 5e-7, several times faster than the
/// library calls (sprite corners need nothing closer).
void sin_cos_deg(float deg, float& s, float& c);

/// Corners of a w x h rectangle centred at (cx, cy), rotated by `deg` counter-clockwise on
/// screen (window y points down), in the order QuadBatch::quad expects.
void rotated_rect(float cx, float cy, float w, float h, float deg, SDL_FPoint out[4]);

}  // namespace engine_sdl
