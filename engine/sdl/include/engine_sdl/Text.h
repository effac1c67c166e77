#pragma once
// Text: a CJK-capable font found through fontconfig, line breaking for mixed Chinese and Latin
// text, and textures of laid-out strings cached least-recently-used.
#include <SDL.h>

#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine_sdl {

/// Path and face index of a font that covers Chinese and Latin, or an empty path.
struct FontFile {
    std::string path;
    int index = 0;
};
FontFile find_cjk_font();

/// Breaks one paragraph into lines no wider than `max_width` as `width` measures them. Latin
/// breaks at spaces, Chinese between any two characters (closing punctuation stays with the
/// character before it); a word wider than a line is cut between characters.
std::vector<std::string> wrap_paragraph(std::string_view text, int max_width,
                                        const std::function<int(std::string_view)>& width);

struct TextRequest {
    std::string text;
    int px = 32;                  // font size in output pixels
    int wrap_px = 0;              // 0: no wrapping
    int align = 1;                // 0 left, 1 centre, 2 right (lines inside the block)
    float line_spacing = 1.15f;   // line advance in font sizes
    SDL_Color outline{0, 0, 0, 0};  // alpha 0: no outline
    SDL_Color color{255, 255, 255, 255};  // baked only when outlined; plain text is white
};

struct TextTexture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    bool baked_color = false;  // colours are in the texels (outlined text)
};

class TextCache {
public:
    TextCache(SDL_Renderer* renderer, std::size_t capacity = 384);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool has_font() const { return font_ != nullptr; }
    const std::string& font_path() const { return font_file_.path; }
    /// The texture for a request, rendered on first use; null for empty text or without a font.
    const TextTexture* get(const TextRequest& r);
    std::size_t size() const { return entries_.size(); }
    std::size_t capacity() const { return capacity_; }
    /// Strings rendered so far (not found in the cache), for checks that warming spares them.
    int rendered() const { return rendered_; }
    /// Called before a texture is let go, so that quads queued on it are submitted first.
    std::function<void()> before_change;

private:
    SDL_Surface* render(const TextRequest& r);
    void set_size(TTF_Font* f, int& current, int px);

    SDL_Renderer* renderer_;
    std::size_t capacity_;
    FontFile font_file_;
    TTF_Font* font_ = nullptr;
    TTF_Font* outline_font_ = nullptr;
    int font_px_ = 0, outline_px_ = 0;
    struct Entry {
        std::string key;
        TextTexture tex;
    };
    std::list<Entry> entries_;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    bool reported_ = false;
    int rendered_ = 0;
};

}  // namespace engine_sdl
