// Build-time converter: reads two gzipped PSF console fonts with Unicode
// tables and writes a C++ source with the glyphs of code page 437, the 8x16
// text font and the 8x8 graphics font. Glyphs a font lacks are drawn here.
//
// usage: font_convert TEXT16.psf.gz GRAPHICS8.psf.gz OUT.cpp
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/detail/cp437.h"

namespace {

struct Font {
    int height = 0;
    int bytes_per_glyph = 0;
    std::vector<uint8_t> glyphs;
    std::map<char32_t, int> index;  // Unicode -> glyph number
};

bool read_gz(const char* path, std::vector<uint8_t>& out) {
    gzFile f = gzopen(path, "rb");
    if (!f) return false;
    uint8_t buf[4096];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
    gzclose(f);
    return n == 0;
}

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (uint32_t{d[at + 3]} << 24);
}

// Decodes one UTF-8 sequence of a PSF2 table; 0 on a malformed one.
char32_t utf8_at(const std::vector<uint8_t>& d, size_t& at) {
    const uint8_t b = d[at++];
    int more = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (more < 0) return 0;
    char32_t c = more == 0 ? b : b & (0x3F >> more);
    while (more-- > 0 && at < d.size()) c = (c << 6) | (d[at++] & 0x3F);
    return c;
}

bool parse_psf(const std::vector<uint8_t>& d, Font& font, std::string& error) {
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        const int mode = d[2];
        font.height = d[3];
        font.bytes_per_glyph = font.height;
        const int count = (mode & 1) ? 512 : 256;
        const size_t table = 4 + size_t(count) * font.bytes_per_glyph;
        if (d.size() < table) return error = "truncated PSF1 font", false;
        font.glyphs.assign(d.begin() + 4, d.begin() + std::ptrdiff_t(table));
        if (!(mode & 2)) return error = "PSF1 font without a Unicode table", false;
        size_t at = table;
        for (int g = 0; g < count && at + 1 < d.size(); ++g) {
            bool in_sequence = false;
            while (at + 1 < d.size()) {
                const char32_t u = d[at] | (d[at + 1] << 8);
                at += 2;
                if (u == 0xFFFF) break;
                if (u == 0xFFFE) in_sequence = true;
                if (!in_sequence) font.index.emplace(u, g);
            }
        }
        return true;
    }
    if (d.size() >= 32 && le32(d, 0) == 0x864AB572u) {
        const uint32_t header = le32(d, 8), flags = le32(d, 12), count = le32(d, 16);
        font.bytes_per_glyph = int(le32(d, 20));
        font.height = int(le32(d, 24));
        const uint32_t width = le32(d, 28);
        if (width != 8 || font.bytes_per_glyph != font.height) return error = "PSF2 font not 8 pixels wide", false;
        const size_t table = header + size_t(count) * font.bytes_per_glyph;
        if (d.size() < table) return error = "truncated PSF2 font", false;
        font.glyphs.assign(d.begin() + std::ptrdiff_t(header), d.begin() + std::ptrdiff_t(table));
        if (!(flags & 1)) return error = "PSF2 font without a Unicode table", false;
        size_t at = table;
        for (uint32_t g = 0; g < count && at < d.size(); ++g) {
            bool in_sequence = false;
            while (at < d.size()) {
                if (d[at] == 0xFF) {
                    ++at;
                    break;
                }
                if (d[at] == 0xFE) {
                    ++at;
                    in_sequence = true;
                    continue;
                }
                const char32_t u = utf8_at(d, at);
                if (!in_sequence && u) font.index.emplace(u, int(g));
            }
        }
        return true;
    }
    return error = "not a PSF font", false;
}

// Box-drawing arms: up, down, left, right; 0 none, 1 single, 2 double.
struct Box {
    char32_t code;
    uint8_t up, down, left, right;
};
// clang-format off
constexpr Box boxes[] = {
    {0x2500, 0,0,1,1}, {0x2502, 1,1,0,0}, {0x250C, 0,1,0,1}, {0x2510, 0,1,1,0},
    {0x2514, 1,0,0,1}, {0x2518, 1,0,1,0}, {0x251C, 1,1,0,1}, {0x2524, 1,1,1,0},
    {0x252C, 0,1,1,1}, {0x2534, 1,0,1,1}, {0x253C, 1,1,1,1}, {0x2550, 0,0,2,2},
    {0x2551, 2,2,0,0}, {0x2552, 0,1,0,2}, {0x2553, 0,2,0,1}, {0x2554, 0,2,0,2},
    {0x2555, 0,1,2,0}, {0x2556, 0,2,1,0}, {0x2557, 0,2,2,0}, {0x2558, 1,0,0,2},
    {0x2559, 2,0,0,1}, {0x255A, 2,0,0,2}, {0x255B, 1,0,2,0}, {0x255C, 2,0,1,0},
    {0x255D, 2,0,2,0}, {0x255E, 1,1,0,2}, {0x255F, 2,2,0,1}, {0x2560, 2,2,0,2},
    {0x2561, 1,1,2,0}, {0x2562, 2,2,1,0}, {0x2563, 2,2,2,0}, {0x2564, 0,1,2,2},
    {0x2565, 0,2,1,1}, {0x2566, 0,2,2,2}, {0x2567, 1,0,2,2}, {0x2568, 2,0,1,1},
    {0x2569, 2,0,2,2}, {0x256A, 1,1,2,2}, {0x256B, 2,2,1,1}, {0x256C, 2,2,2,2},
};
// clang-format on

void set_px(uint8_t* g, int x, int y) { g[y] |= uint8_t(0x80 >> x); }

// Lines through the middle of the cell, like the VGA's own box characters:
// single lines on column 3 and row h/2, double lines one pixel either side.
void draw_box(const Box& b, int h, uint8_t* g) {
    const int cx = 3, cy = h / 2 - 1;
    const bool vertical_double = b.up == 2 || b.down == 2;
    const bool horizontal_double = b.left == 2 || b.right == 2;
    auto vertical = [&](int weight, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) {
            if (weight == 1) set_px(g, cx, y);
            if (weight == 2) {
                set_px(g, cx - 1, y);
                set_px(g, cx + 1, y);
            }
        }
    };
    auto horizontal = [&](int weight, int x0, int x1) {
        for (int x = x0; x <= x1; ++x) {
            if (weight == 1) set_px(g, x, cy);
            if (weight == 2) {
                set_px(g, x, cy - 1);
                set_px(g, x, cy + 1);
            }
        }
    };
    // Arms run to the centre; doubled arms meet the crossing lines' outer edge.
    const int reach_y = horizontal_double ? 1 : 0;
    const int reach_x = vertical_double ? 1 : 0;
    vertical(b.up, 0, cy + reach_y);
    vertical(b.down, cy - reach_y, h - 1);
    horizontal(b.left, 0, cx + reach_x);
    horizontal(b.right, cx - reach_x, 7);
}

// Draws the glyphs of block elements and box drawing; false for others.
bool draw_glyph(char32_t u, int h, uint8_t* g) {
    for (int y = 0; y < h; ++y) g[y] = 0;
    switch (u) {
        case 0x2588:
            for (int y = 0; y < h; ++y) g[y] = 0xFF;
            return true;
        case 0x2580:
            for (int y = 0; y < h / 2; ++y) g[y] = 0xFF;
            return true;
        case 0x2584:
            for (int y = h / 2; y < h; ++y) g[y] = 0xFF;
            return true;
        case 0x258C:
            for (int y = 0; y < h; ++y) g[y] = 0xF0;
            return true;
        case 0x2590:
            for (int y = 0; y < h; ++y) g[y] = 0x0F;
            return true;
        case 0x2591:
            for (int y = 0; y < h; ++y) g[y] = (y % 2) ? 0x22 : 0x88;
            return true;
        case 0x2592:
            for (int y = 0; y < h; ++y) g[y] = (y % 2) ? 0x55 : 0xAA;
            return true;
        case 0x2593:
            for (int y = 0; y < h; ++y) g[y] = (y % 2) ? 0xDD : 0x77;
            return true;
        case 0x25A0:
            for (int y = h / 4; y < h - h / 4; ++y) g[y] = 0x7E;
            return true;
        case 0x25BA:  // pointers: a triangle over the middle rows
        case 0x25C4:
            for (int y = 0; y < h; ++y) {
                const int half = h / 2, dy = y < half ? y - h / 8 : h - 1 - h / 8 - y;
                if (dy < 0) continue;
                const int len = dy * 7 / std::max(1, half - h / 8);
                for (int x = 0; x < len && x < 7; ++x) set_px(g, u == 0x25BA ? x : 6 - x, y);
            }
            return true;
        case 0x0020:
        case 0x00A0:
            return true;
        default:
            break;
    }
    for (const Box& b : boxes) {
        if (b.code == u) {
            draw_box(b, h, g);
            return true;
        }
    }
    return false;
}

// The glyph of u in font, scaled to height h (rows doubled or every other
// row taken, as the other font is twice or half as tall); false when absent.
bool font_glyph(const Font& font, char32_t u, int h, uint8_t* g) {
    auto it = font.index.find(u);
    if (it == font.index.end()) return false;
    const uint8_t* src = &font.glyphs[size_t(it->second) * font.bytes_per_glyph];
    for (int y = 0; y < h; ++y) {
        const int from = y * font.height / h;
        // Halving ORs row pairs so that one-pixel lines survive.
        g[y] = src[from];
        if (font.height > h && from + 1 < font.height) g[y] |= src[from + 1];
    }
    return true;
}

// The 8-line font's Greek letters and mathematical signs (codes 224-254) are
// not the ones its table names (pi looks like the identity sign): those come
// from the larger font, halved.
bool small_font_borrows(int code, int h) { return h == 8 && code >= 224 && code <= 254; }

// Fills the 256 glyphs of code page 437 from font, else from the other font,
// else draws them; returns the codes that stayed blank.
std::vector<int> cp437_glyphs(const Font& font, const Font& other, std::vector<uint8_t>& out) {
    const int h = font.height;
    out.assign(256 * size_t(h), 0);
    std::vector<int> missing;
    for (int code = 1; code < 256; ++code) {
        const char32_t u = platform::detail::cp437_unicode[code];
        uint8_t* g = &out[size_t(code) * h];
        if (small_font_borrows(code, h) && font_glyph(other, u, h, g)) continue;
        if (!font_glyph(font, u, h, g) && !draw_glyph(u, h, g) && !font_glyph(other, u, h, g)) missing.push_back(code);
    }
    return missing;
}

void emit(FILE* out, const char* name, const std::vector<uint8_t>& glyphs, int h) {
    std::fprintf(out, "// clang-format off\nconst uint8_t %s[256][%d] = {\n", name, h);
    for (int code = 0; code < 256; ++code) {
        std::fprintf(out, "    {");
        for (int y = 0; y < h; ++y) std::fprintf(out, "0x%02X%s", glyphs[size_t(code) * h + y], y + 1 < h ? "," : "");
        std::fprintf(out, "},  // %02X\n", code);
    }
    std::fprintf(out, "};\n// clang-format on\n\n");
}

bool load(const char* path, int height, Font& font) {
    std::vector<uint8_t> data;
    std::string error;
    if (!read_gz(path, data))
        error = "cannot read the file";
    else if (parse_psf(data, font, error) && font.height != height)
        error = "wrong glyph height";
    if (error.empty()) return true;
    std::fprintf(stderr, "font_convert: %s: %s\n", path, error.c_str());
    return false;
}

void report(const char* path, const std::vector<int>& missing) {
    for (int code : missing)
        std::fprintf(stderr, "font_convert: %s: no glyph for code %d (U+%04X), left blank\n", path, code,
                     unsigned(platform::detail::cp437_unicode[code]));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: font_convert TEXT16.psf.gz GRAPHICS8.psf.gz OUT.cpp\n");
        return 2;
    }
    Font text_font, graphics_font;
    if (!load(argv[1], 16, text_font) || !load(argv[2], 8, graphics_font)) return 1;
    std::vector<uint8_t> text, graphics;
    report(argv[1], cp437_glyphs(text_font, graphics_font, text));
    report(argv[2], cp437_glyphs(graphics_font, text_font, graphics));
    const std::string tmp = std::string(argv[3]) + ".tmp";
    FILE* out = std::fopen(tmp.c_str(), "w");
    if (!out) return 1;
    std::fprintf(out, "// Generated by font_convert from %s and %s; do not edit.\n", argv[1], argv[2]);
    std::fprintf(out, "#include \"platform/detail/fonts.h\"\n\nnamespace platform::detail {\n\n");
    emit(out, "text_font", text, 16);
    emit(out, "graphics_font", graphics, 8);
    std::fprintf(out, "}  // namespace platform::detail\n");
    if (std::fclose(out) != 0 || std::rename(tmp.c_str(), argv[3]) != 0) return 1;
    return 0;
}
