// svgsheet: rasterises every SVG under a folder with SDL2_image and writes one contact-sheet PNG.
//
//   svgsheet <folder> <out.png> [--cell N] [--cols N] [--pad N]
//
// Each sprite is rendered at the size its file declares, drawn on a checkerboard so transparent
// margins show, and shrunk (area average) to fit an N x N cell when it is larger (default 256).
// Every file is listed on stdout with its size and the share of visible pixels; a file that fails
// to load or renders fully transparent is reported and makes the exit status 1. The file text is
// also checked for elements the SVG loader ignores (text, filters, masks, clip paths, style
// blocks, use, images). With --pad 0 tiles sit edge to edge, which shows whether they repeat
// without seams.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// surface is a plain owning pointer and copies of a Sprite share it; main frees it once, after
// drawing the sprite on the sheet.
struct Sprite {
    std::string name;
    SDL_Surface* surface = nullptr;  // ARGB8888, sheet-sized (already shrunk to the cell)
};

// Searches the raw file text rather than a parsed tree, so a tag inside an XML comment counts too.
// Names come back without the leading '<', in the order of the banned list.
std::vector<std::string> unsupported_elements(const fs::path& file) {
    static const char* const banned[] = {"<text", "<filter", "<mask", "<clipPath", "<style",
                                         "<use", "<image", "<pattern", "<foreignObject"};
    std::ifstream in(file, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string text = buf.str();
    std::vector<std::string> found;
    for (const char* tag : banned) {
        const std::string t(tag);
        std::size_t at = text.find(t);
        while (at != std::string::npos) {
            const char next = at + t.size() < text.size() ? text[at + t.size()] : ' ';
            // "<textPath" etc. also count; "<use" must not match "<user..." (no such element).
            if (next == ' ' || next == '>' || next == '/' || next == '\n' || next == '\t' ||
                t == "<text") {
                found.push_back(t.substr(1));
                // One hit is enough, so an element is listed at most once per file however often
                // it occurs.
                break;
            }
            at = text.find(t, at + 1);
        }
    }
    return found;
}

// Area-average shrink of an ARGB8888 surface by an integer-free factor so it fits max_side.
SDL_Surface* shrink_to_fit(SDL_Surface* src, int max_side) {
    const int w = src->w;
    const int h = src->h;
    // The copy is made even when no shrinking is needed, so the caller always gets a separate
    // surface and can free src either way.
    if (w <= max_side && h <= max_side) {
        return SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    }
    // The longer side decides for both axes, which keeps the proportions: 512x128 with max_side
    // 256 gives scale 0.5 and 256x64.
    const double scale = static_cast<double>(max_side) / std::max(w, h);
    // Very thin images would round to zero: 1000x1 at scale 0.256 has a height of 0.256, which is
    // raised to 1.
    const int dw = std::max(1, static_cast<int>(w * scale));
    const int dh = std::max(1, static_cast<int>(h * scale));
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (dst == nullptr) return nullptr;
    SDL_LockSurface(src);
    SDL_LockSurface(dst);
    const auto* sp = static_cast<const std::uint8_t*>(src->pixels);
    auto* dp = static_cast<std::uint8_t*>(dst->pixels);
    for (int y = 0; y < dh; ++y) {
        // Source rows y0 to y1 - 1 feed this output row. With 640 rows shrunk to 256 the scale is
        // 0.4, so row 0 averages rows 0-1 and row 1 averages rows 2-4. The max keeps at least one
        // row in the box and the min stops at the image's edge.
        const int y0 = static_cast<int>(y / scale);
        const int y1 = std::min(h, std::max(y0 + 1, static_cast<int>((y + 1) / scale)));
        for (int x = 0; x < dw; ++x) {
            const int x0 = static_cast<int>(x / scale);
            const int x1 = std::min(w, std::max(x0 + 1, static_cast<int>((x + 1) / scale)));
            // Premultiplied accumulation so transparent pixels do not darken edges.
            double a = 0, r = 0, g = 0, b = 0;
            int n = 0;
            for (int yy = y0; yy < y1; ++yy) {
                // pitch counts bytes, so the row offset is added to the byte pointer before the
                // cast to 32-bit pixels.
                const auto* row = reinterpret_cast<const std::uint32_t*>(sp + yy * src->pitch);
                for (int xx = x0; xx < x1; ++xx) {
                    const std::uint32_t p = row[xx];
                    const double pa = ((p >> 24) & 0xff) / 255.0;
                    a += pa;
                    r += pa * ((p >> 16) & 0xff);
                    g += pa * ((p >> 8) & 0xff);
                    b += pa * (p & 0xff);
                    ++n;
                }
            }
            std::uint32_t out = 0;
            // A box with no alpha at all stays 0, which also avoids dividing by a zero sum below.
            if (a > 0) {
                // Colour is divided by the alpha sum, alpha by the pixel count. One opaque red
                // pixel beside one transparent pixel gives a = 1, r = 255, n = 2: red stays 255
                // and alpha becomes 128.
                const auto c = [&](double v) {
                    // Adding 0.5 after the clamp rounds to nearest, and 255.5 still truncates to
                    // 255, so no channel spills into its neighbour.
                    return static_cast<std::uint32_t>(std::clamp(v / a, 0.0, 255.0) + 0.5);
                };
                const auto oa = static_cast<std::uint32_t>(std::clamp(a / n * 255.0, 0.0, 255.0) + 0.5);
                out = (oa << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
            }
            reinterpret_cast<std::uint32_t*>(dp + y * dst->pitch)[x] = out;
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
    return dst;
}

// Returns a fraction from 0 to 1. It takes the top byte of each 32-bit pixel as alpha, so the
// surface must already be ARGB8888.
double visible_share(SDL_Surface* s) {
    SDL_LockSurface(s);
    long visible = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            // Alpha of 8 or less out of 255 counts as invisible, so a sprite made only of such
            // faint pixels has a share of 0.
            if ((row[x] >> 24) > 8) ++visible;
        }
    }
    SDL_UnlockSurface(s);
    return static_cast<double>(visible) / (static_cast<double>(s->w) * s->h);
}

// Squares are counted from the cell's own corner, so each cell starts with a light square at its
// top left wherever it lies on the sheet.
void fill_checker(SDL_Surface* sheet, const SDL_Rect& cell, int square) {
    const Uint32 light = SDL_MapRGB(sheet->format, 0xd8, 0xd8, 0xe0);
    const Uint32 dark = SDL_MapRGB(sheet->format, 0xa8, 0xa8, 0xb4);
    for (int y = 0; y < cell.h; y += square) {
        for (int x = 0; x < cell.w; x += square) {
            // The last column and row are cut to the cell: a 40 pixel cell with 16 pixel squares
            // ends in one 8 pixels wide, and nothing is painted into the padding.
            SDL_Rect r{cell.x + x, cell.y + y, std::min(square, cell.w - x), std::min(square, cell.h - y)};
            SDL_FillRect(sheet, &r, ((x / square + y / square) % 2 == 0) ? light : dark);
        }
    }
}

}  // namespace

// Exit status is 2 for bad arguments or a folder without SVG files, 1 when a file had a problem or
// the sheet could not be made, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <out.png> [--cell N] [--cols N] [--pad N]\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    const std::string out_png = argv[2];
    int cell = 256;
    // 0 means not given; the column count is then chosen once the number of sprites is known.
    int cols = 0;
    int pad = 6;
    // Options are read as name and value pairs. atoi turns text that is not a number into 0, which
    // the max calls raise to the lowest accepted value.
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--cell") cell = std::max(16, std::atoi(argv[i + 1]));
        else if (opt == "--cols") cols = std::max(1, std::atoi(argv[i + 1]));
        else if (opt == "--pad") pad = std::max(0, std::atoi(argv[i + 1]));
        else {
            std::fprintf(stderr, "unknown option %s\n", opt.c_str());
            return 2;
        }
    }
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        std::fprintf(stderr, "%s: not a folder\n", folder.c_str());
        return 2;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".svg") files.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting keeps the listing and the tile positions the
    // same from run to run.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "%s: no .svg files\n", folder.c_str());
        return 2;
    }

    int failures = 0;
    std::vector<Sprite> sprites;
    for (const auto& file : files) {
        const std::string name = fs::relative(file, folder).string();
        for (const auto& el : unsupported_elements(file)) {
            std::printf("WARN %s: uses <%s>, which the loader ignores\n", name.c_str(), el.c_str());
            // A warning counts towards the exit status, yet the file is still loaded and drawn.
            ++failures;
        }
        SDL_Surface* loaded = IMG_Load(file.c_str());
        if (loaded == nullptr) {
            std::printf("FAIL %s: %s\n", name.c_str(), IMG_GetError());
            ++failures;
            continue;
        }
        // The pixel loops in visible_share and shrink_to_fit read 32-bit words with alpha on top,
        // so whatever format the loader chose is converted first.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (argb == nullptr) {
            std::printf("FAIL %s: %s\n", name.c_str(), SDL_GetError());
            ++failures;
            continue;
        }
        // Measured before shrinking, so the share and the printed size describe the full-size
        // render.
        const double share = visible_share(argb);
        std::printf("%-4s %-40s %4dx%-4d visible %5.1f%%\n", share > 0 ? "ok" : "FAIL", name.c_str(), argb->w,
                    argb->h, share * 100.0);
        // A fully transparent sprite is a failure but still takes its tile on the sheet.
        if (share <= 0) ++failures;
        Sprite s;
        s.name = name;
        s.surface = shrink_to_fit(argb, cell);
        SDL_FreeSurface(argb);
        if (s.surface != nullptr) sprites.push_back(s);
    }
    if (sprites.empty()) return 1;

    const int n = static_cast<int>(sprites.size());
    if (cols == 0) cols = std::min(n, 8);
    // Rounds up so a partly filled last row gets its space: 10 sprites in 4 columns need 3 rows.
    const int rows = (n + cols - 1) / cols;
    const int pitch = cell + pad;
    // One extra pad closes the right and bottom edges. With 4 columns, 3 rows, cell 256 and pad 6
    // the sheet is 1054x792.
    SDL_Surface* sheet =
        SDL_CreateRGBSurfaceWithFormat(0, cols * pitch + pad, rows * pitch + pad, 32, SDL_PIXELFORMAT_ARGB8888);
    if (sheet == nullptr) {
        std::fprintf(stderr, "sheet: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 0x30, 0x30, 0x3a));
    for (int i = 0; i < n; ++i) {
        // Tiles fill row by row: with 4 columns, sprite 5 lands in column 1, row 1, at (268, 268)
        // for cell 256 and pad 6.
        const SDL_Rect cell_rect{pad + (i % cols) * pitch, pad + (i / cols) * pitch, cell, cell};
        fill_checker(sheet, cell_rect, 16);
        SDL_Surface* s = sprites[static_cast<std::size_t>(i)].surface;
        // Centres the sprite: one 100 wide in a 256 cell starts 78 pixels in. It never exceeds the
        // cell, because shrink_to_fit was given the same limit.
        SDL_Rect dst{cell_rect.x + (cell - s->w) / 2, cell_rect.y + (cell - s->h) / 2, s->w, s->h};
        // Without blending the blit would copy transparent pixels over the checkerboard and hide
        // it.
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(s, nullptr, sheet, &dst);
        SDL_FreeSurface(s);
    }
    if (IMG_SavePNG(sheet, out_png.c_str()) != 0) {
        std::fprintf(stderr, "%s: %s\n", out_png.c_str(), IMG_GetError());
        SDL_FreeSurface(sheet);
        return 1;
    }
    std::printf("%d sprites -> %s (%dx%d)%s\n", n, out_png.c_str(), sheet->w, sheet->h,
                failures ? ", with problems" : "");
    SDL_FreeSurface(sheet);
    return failures ? 1 : 0;
}
