/*
 * Turns strings into textures for a renderer, using one font that can show Chinese. The
 * constructor finds that font and opens it twice, once for fills and once for outlines. get()
 * builds a key from whatever affects the picture and returns the cached texture on a match;
 * otherwise render() splits the text at newlines, wraps it, draws the lines onto a surface, and
 * the result is stored as a texture. Entries are kept in order of use, and the ones unused for
 * longest are destroyed once the capacity is passed.
 */
#include "engine_sdl/Text.h"

#include <SDL_ttf.h>
#ifndef KESTRIK_BUNDLED_FONT
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/Log.h"

namespace engine_sdl {

// ---- Font lookup -----------------------------------------------------------------------------

namespace {

// Asks fontconfig first and tries a few fixed paths when that gives no usable font. An empty path
// means that nothing was found.
FontFile look_up_cjk_font() {
    FontFile out;
#ifdef KESTRIK_BUNDLED_FONT
    // A build that ships its own font (the web page, which has no fontconfig) opens that one.
    out.path = KESTRIK_BUNDLED_FONT;
    return out;
#else
    if (FcInit()) {
        FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans:lang=zh-cn"));
        if (pat) {
            FcConfigSubstitute(nullptr, pat, FcMatchPattern);
            FcDefaultSubstitute(pat);
            FcResult res = FcResultNoMatch;
            FcPattern* match = FcFontMatch(nullptr, pat, &res);
            if (match) {
                FcChar8* file = nullptr;
                int index = 0;
                FcCharSet* cs = nullptr;
                // A match that cannot show Chinese (no CJK font installed) is no use.
                bool covers = FcPatternGetCharSet(match, FC_CHARSET, 0, &cs) == FcResultMatch && cs &&
                              FcCharSetHasChar(cs, 0x5f00) && FcCharSetHasChar(cs, 'A');
                if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                    // The string belongs to the match, so it is copied before the pattern is
                    // destroyed.
                    out.path = reinterpret_cast<const char*>(file);
                    // A .ttc file holds several faces; the index tells which one matched.
                    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
                }
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pat);
        }
        FcFini();  // the answer is kept; fontconfig's caches are not needed any more
    }
    if (out.path.empty()) {
        for (const char* p : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                              "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                              "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"}) {
            // With an error code, exists() reports an unreadable path as absent instead of
            // throwing.
            std::error_code ec;
            if (std::filesystem::exists(p, ec)) {
                out.path = p;
                break;
            }
        }
    }
    return out;
#endif
}

}  // namespace

// The lookup runs once per process and its answer is kept, even an empty one, so a font installed
// later is not noticed.
FontFile find_cjk_font() {
    static const FontFile found = look_up_cjk_font();
    return found;
}

// ---- Line breaking ---------------------------------------------------------------------------

namespace {

// Length of a sequence judged by its first byte: 0xE4 gives 3. A stray continuation byte or an
// invalid one counts as 1, so scanning moves on through broken text.
std::size_t utf8_len(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xe) return 3;
    if ((c >> 3) == 0x1e) return 4;
    return 1;
}

// Joins the payload bits: E4 B8 AD gives 0x4000 + 0xE00 + 0x2D = 0x4E2D. A sequence cut off by the
// end of the text gives the replacement character instead of reading past it.
char32_t decode(std::string_view s, std::size_t i, std::size_t n) {
    auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
    if (i + n > s.size()) return 0xfffd;
    switch (n) {
        case 1: return b(0);
        case 2: return ((b(0) & 0x1f) << 6) | (b(1) & 0x3f);
        case 3: return ((b(0) & 0x0f) << 12) | ((b(1) & 0x3f) << 6) | (b(2) & 0x3f);
        default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3f) << 12) | ((b(2) & 0x3f) << 6) | (b(3) & 0x3f);
    }
}

// Characters that a line may break between without a space, such as Han, kana, Hangul syllables
// and full-width forms. Some closing marks fall in these ranges too, so callers test is_closing()
// as well.
bool is_wide(char32_t c) {
    return (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7af) || (c >= 0xf900 && c <= 0xfaff) ||
           (c >= 0xff00 && c <= 0xffef) || (c >= 0x20000 && c <= 0x2ffff);
}

bool is_closing(char32_t c) {
    static const char32_t closing[] = {U'，', U'。', U'！', U'？', U'、', U'；', U'：', U'）', U'」', U'』',
                                       U'》', U'〉', U'】', U'…', U'～', U',', U'.', U'!', U'?', U')',
                                       U':', U';', U'%'};
    return std::find(std::begin(closing), std::end(closing), c) != std::end(closing);
}

std::string_view rtrim(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

// Splits the text into units, then fills lines greedily, adding units while the line fits. For
// example "Hi, 你好。" gives the units "Hi, ", "你" and "好。", so the full stop cannot start a line.
std::vector<std::string> wrap_paragraph(std::string_view text, int max_width,
                                        const std::function<int(std::string_view)>& width) {
    // Units that a line may not split: a Latin word with its trailing spaces, one wide
    // character, each followed by any closing punctuation.
    std::vector<std::string_view> units;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = i;
        std::size_t n = utf8_len(static_cast<unsigned char>(text[i]));
        char32_t c = decode(text, i, n);
        i += n;
        // A wide character or a space skips this loop; a word runs on until a space or a wide
        // character that is not closing punctuation.
        if (!is_wide(c) && c != ' ') {
            while (i < text.size()) {
                std::size_t m = utf8_len(static_cast<unsigned char>(text[i]));
                char32_t d = decode(text, i, m);
                if (d == ' ' || (is_wide(d) && !is_closing(d))) break;
                i += m;
            }
        }
        while (i < text.size()) {  // closing punctuation and spaces stay on this unit
            std::size_t m = utf8_len(static_cast<unsigned char>(text[i]));
            char32_t d = decode(text, i, m);
            if (d != ' ' && !is_closing(d)) break;
            i += m;
        }
        // A truncated last character can leave i past the end; substr() shortens the count to what
        // is there.
        units.push_back(text.substr(start, i - start));
    }

    std::vector<std::string> lines;
    std::string line;
    auto push = [&] {
        lines.emplace_back(rtrim(line));
        line.clear();
    };
    for (std::string_view u : units) {
        std::string candidate = line + std::string(u);
        // Trailing spaces are left out of the measurement, so a space at the line's end does not
        // push a word down. An empty line takes its unit however wide, and the cutting below deals
        // with the excess.
        if (line.empty() || width(rtrim(candidate)) <= max_width) {
            line = std::move(candidate);
        } else {
            push();
            line = std::string(u);
        }
        // A unit wider than the whole line is cut between characters.
        while (width(rtrim(line)) > max_width && utf8_len(static_cast<unsigned char>(line[0])) < line.size()) {
            std::size_t cut = 0, k = 0;
            while (k < line.size()) {
                std::size_t m = utf8_len(static_cast<unsigned char>(line[k]));
                // At least one character is taken before the width is tested, so each cut makes
                // progress even when a single character is too wide. With a limit of 100 and
                // characters 30 wide, "abcdef" is cut into "abc" and "def".
                if (cut > 0 && width(std::string_view(line).substr(0, k + m)) > max_width) break;
                k += m;
                cut = k;
            }
            if (cut >= line.size()) break;
            lines.emplace_back(rtrim(std::string_view(line).substr(0, cut)));
            line = line.substr(cut);
        }
    }
    // An empty paragraph still gives one empty line, which keeps blank lines in the text.
    if (!line.empty() || lines.empty()) push();
    return lines;
}

// ---- Cache -----------------------------------------------------------------------------------

TextCache::TextCache(SDL_Renderer* renderer, std::size_t capacity) : renderer_(renderer), capacity_(capacity) {
    // SDL_ttf may already be running for another user, so it is started just when needed.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        engine::log_warn("text: SDL_ttf does not start (", TTF_GetError(), "); text is not drawn");
        return;
    }
    font_file_ = find_cjk_font();
    if (font_file_.path.empty()) {
        engine::log_warn("text: no font with Chinese glyphs found (install fonts-wqy-microhei); text is not drawn");
        return;
    }
    // Two handles on the same face, so that the outline setting of one does not affect the plain
    // glyphs of the other.
    font_ = TTF_OpenFontIndex(font_file_.path.c_str(), 32, font_file_.index);
    outline_font_ = TTF_OpenFontIndex(font_file_.path.c_str(), 32, font_file_.index);
    if (!font_ || !outline_font_) {
        engine::log_warn("text: cannot open ", font_file_.path, " (", TTF_GetError(), "); text is not drawn");
        if (font_) TTF_CloseFont(font_);
        if (outline_font_) TTF_CloseFont(outline_font_);
        // Both are cleared so that get(), which tests font_ alone, gives null and the destructor
        // does not close a font twice.
        font_ = outline_font_ = nullptr;
        return;
    }
    font_px_ = outline_px_ = 32;
    TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
    TTF_SetFontHinting(outline_font_, TTF_HINTING_LIGHT);
}

// Has to run while the renderer exists, because SDL destroys a renderer's textures along with it.
TextCache::~TextCache() {
    for (Entry& e : entries_)
        if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
    if (font_) TTF_CloseFont(font_);
    if (outline_font_) TTF_CloseFont(outline_font_);
}

// Skips an unchanged size, since setting one makes SDL_ttf discard its cached glyphs.
void TextCache::set_size(TTF_Font* f, int& current, int px) {
    if (current != px) {
        TTF_SetFontSize(f, px);
        current = px;
    }
}

namespace {

/// Straight-alpha "over" of `src` onto `dst` at (dx, dy); both ARGB8888.
void blend_over(SDL_Surface* dst, SDL_Surface* src, int dx, int dy) {
    for (int y = 0; y < src->h; ++y) {
        int ty = dy + y;
        if (ty < 0 || ty >= dst->h) continue;
        // The pitch is in bytes and may exceed the row's width, so rows are stepped on a byte
        // pointer before the cast.
        auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + ty * dst->pitch);
        for (int x = 0; x < src->w; ++x) {
            int tx = dx + x;
            if (tx < 0 || tx >= dst->w) continue;
            Uint32 sp = s[x], dp = d[tx];
            float sa = (sp >> 24) / 255.0f;
            // Skipping clear source pixels also keeps oa above 0 for the division below.
            if (sa <= 0) continue;
            float da = (dp >> 24) / 255.0f;
            // Half-opaque 255 over half-opaque 0 gives an alpha of 0.5 + 0.5 * 0.5 = 0.75 and a
            // channel of 127.5 / 0.75 = 170.
            float oa = sa + da * (1 - sa);
            auto ch = [&](int shift) {
                float sc = ((sp >> shift) & 0xff), dc = ((dp >> shift) & 0xff);
                return static_cast<Uint32>(std::lround((sc * sa + dc * da * (1 - sa)) / oa)) & 0xff;
            };
            d[tx] = (static_cast<Uint32>(std::lround(oa * 255)) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    }
}

// Takes over the surface: it is returned as it is or freed after conversion. Null passes through,
// so a failed render call can be handed in directly.
SDL_Surface* to_argb(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

}  // namespace

// Gives a new surface that the caller frees, or null when it cannot be created. A line that fails
// to render is left blank.
SDL_Surface* TextCache::render(const TextRequest& r) {
    set_size(font_, font_px_, r.px);
    bool outlined = r.outline.a > 0;
    // The outline grows with the text and is at least 1 pixel: 32 px gives 2, 10 px gives 1.
    int o = outlined ? std::max(1, static_cast<int>(std::lround(r.px / 14.0))) : 0;
    if (outlined) {
        set_size(outline_font_, outline_px_, r.px);
        TTF_SetFontOutline(outline_font_, o);
    }

    std::vector<std::string> lines;
    std::string_view all = r.text;
    auto measure = [&](std::string_view s) {
        int w = 0, h = 0;
        // A string_view has no terminating zero, which SDL_ttf needs, hence the copy.
        std::string tmp(s);
        TTF_SizeUTF8(font_, tmp.c_str(), &w, &h);
        return w;
    };
    while (true) {
        std::size_t nl = all.find('\n');
        std::string_view para = all.substr(0, nl);
        if (r.wrap_px > 0) {
            // The outline takes o pixels on both sides, so the text itself gets that much less
            // room.
            for (auto& l : wrap_paragraph(para, std::max(1, r.wrap_px - 2 * o), measure)) lines.push_back(std::move(l));
        } else {
            lines.emplace_back(para);
        }
        if (nl == std::string_view::npos) break;
        all.remove_prefix(nl + 1);
    }

    int line_h = TTF_FontHeight(font_);
    int advance = std::max(1, static_cast<int>(std::lround(r.px * r.line_spacing)));
    std::vector<int> widths;
    // Starts at 1 so that text with no visible width still gets a surface.
    int w = 1;
    for (auto& l : lines) {
        int lw = l.empty() ? 0 : measure(l);
        widths.push_back(lw);
        w = std::max(w, lw);
    }
    w += 2 * o;
    // Lines above the last take one advance each and the last its full font height. Three lines at
    // 20 px with spacing 1.5 need 2 * 30 + line_h + 2.
    int h = static_cast<int>(lines.size() - 1) * advance + line_h + 2 * o;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    // Plain text is drawn white whatever colour is asked for, so one texture serves all colours
    // and get() leaves the colour out of the key. With an outline both colours are baked in.
    SDL_Color inner = outlined ? SDL_Color{r.color.r, r.color.g, r.color.b, 255} : SDL_Color{255, 255, 255, 255};
    SDL_Color edge{r.outline.r, r.outline.g, r.outline.b, 255};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        int lw = widths[i];
        // 0 aligns left, 2 right, and other values centre the line.
        int x = r.align == 0 ? o : (r.align == 2 ? w - o - lw : (w - lw) / 2);
        int y = o + static_cast<int>(i) * advance;
        if (outlined) {
            if (SDL_Surface* s = to_argb(TTF_RenderUTF8_Blended(outline_font_, lines[i].c_str(), edge))) {
                // The outlined glyphs extend o pixels further on each side, so shifting them back
                // by o centres them behind the fill, which is drawn on top afterwards.
                blend_over(out, s, x - o, y - o);
                SDL_FreeSurface(s);
            }
        }
        if (SDL_Surface* s = to_argb(TTF_RenderUTF8_Blended(font_, lines[i].c_str(), inner))) {
            blend_over(out, s, x, y);
            SDL_FreeSurface(s);
        }
    }
    return out;
}

// The pointer refers to the cached entry and is valid until a later call evicts that entry, so it
// should not be kept for long.
const TextTexture* TextCache::get(const TextRequest& r) {
    if (!font_ || r.text.empty() || r.px <= 0) return nullptr;
    std::string key = r.text;
    key += '\x1f';
    // Line spacing enters the key in whole hundredths, 1.25 as 125, so finer differences share a
    // texture.
    key += std::to_string(r.px) + ',' + std::to_string(r.wrap_px) + ',' + std::to_string(r.align) + ',' +
           std::to_string(static_cast<int>(r.line_spacing * 100));
    if (r.outline.a > 0) {
        auto rgb = [](SDL_Color c) { return std::to_string((c.r << 16) | (c.g << 8) | c.b); };
        key += ',' + rgb(r.outline) + ',' + rgb(r.color);
    }
    if (auto it = index_.find(key); it != index_.end()) {
        // Moves the entry to the front as the most recently used; splicing leaves the iterators
        // held in index_ valid.
        entries_.splice(entries_.begin(), entries_, it->second);
        return &entries_.front().tex;
    }
    SDL_Surface* s = render(r);
    ++rendered_;
    if (!s) {
        if (!reported_) engine::log_warn("text: cannot render '", r.text, "' (", SDL_GetError(), ")");
        reported_ = true;
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    TextTexture tex{t, s->w, s->h, r.outline.a > 0};
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    entries_.push_front({key, tex});
    index_[key] = entries_.begin();
    // Called once before the first texture is destroyed, while those about to go still exist.
    if (entries_.size() > capacity_ && before_change) before_change();
    while (entries_.size() > capacity_) {
        // The back holds the entry unused for longest; its key is needed to clear index_ before
        // the entry is popped.
        Entry& last = entries_.back();
        SDL_DestroyTexture(last.tex.texture);
        index_.erase(last.key);
        entries_.pop_back();
    }
    return &entries_.front().tex;
}

}  // namespace engine_sdl
