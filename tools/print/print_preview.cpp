// The paper model: a print head that moves over a page of dots. Vertical
// motion is counted in 1/216 inch, as the line-spacing command gives it; one
// dot row is 3 of those, so eight pin rows fill the 24/216 inch of a line.
#include "tools/print/print_preview.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/platform.h"
#include "platform/png.h"

namespace print_preview {

namespace {

// Turns a recorded printer stream into pages of dots and writes them as PNG or PDF. Decoder walks
// the bytes once, moving a head and collecting dots; when a dump starts, a form feed comes or the
// input ends, it passes the finished page to a sink and begins a fresh one. run_print and
// stream_to_pdf supply sinks that write each page as it arrives, so pages completed before an
// error have already been delivered. The command-line run works on temporary files and renames
// them only at the end.
constexpr uint8_t esc = 0x1B;
constexpr int units_per_dot_row = 3;
constexpr int default_line_units = 36;  // 1/6 inch before any ESC 3
// 64 MiB, or 67108864 bytes.
constexpr size_t max_input_bytes = 64u << 20;
constexpr uint8_t form_feed = 0x0C;

// clang-format off
// ESC * density   dots per inch across   printed a quarter turn (the screen dump's mode 0)
struct Density { int dpi_x; bool turned; };
// Indexed by the byte after ESC *; star() lets only 0 to 6 through.
constexpr Density bit_image_densities[7] = {
    /* 0 */ { 60, true},
    /* 1 */ {120, false},
    /* 2 */ {120, false},
    /* 3 */ {240, false},
    /* 4 */ { 80, false},
    /* 5 */ { 72, false},
    /* 6 */ { 90, false},
};
// clang-format on
constexpr int pin_dpi = 72;  // eight pins a line of 8/72 inch

// Good for one run over one stream. Errors are sticky: the first failure is kept in error_ and
// ends the loop in run(). The stream and the sink are held by reference and must outlive the
// decoder.
class Decoder {
public:
    Decoder(const std::vector<uint8_t>& in, const PageSink& sink) : in_(in), sink_(sink) {}

    bool run(std::string& error) {
        if (in_.empty()) fail("empty input: no printer data");
        while (pos_ < in_.size() && error_.empty()) step();
        // Sends the last page, which needs no form feed after it. After an error this is skipped,
        // so a page cut off in the middle is never handed out.
        if (error_.empty()) end_page();
        if (!error_.empty()) {
            // Names the page under way: with two pages delivered, the message starts with "page 3:
            // ". An error before anything was printed has no page number.
            error = pages_ > 0 || started_ ? "page " + std::to_string(pages_ + 1) + ": " + error_ : error_;
            return false;
        }
        return true;
    }

private:
    const std::vector<uint8_t>& in_;
    const PageSink& sink_;
    size_t pos_ = 0;
    std::string error_;
    int pages_ = 0;  // handed to the sink
    // The page under the head.
    bool started_ = false;  // something printed, or the head moved
    bool density_set_ = false;
    Page page_;
    int x_ = 0;            // head column in dots
    // Kept in the fine unit so that line spacings which are no multiple of 3 do not lose their
    // remainder. Three line feeds of 20 units reach 60, which is dot row 20; rounding each line to
    // 6 rows would give 18.
    int64_t y_units_ = 0;  // head row in 1/216 inch
    int line_units_ = default_line_units;
    bool raster_ = false;
    int raster_left_ = 0;
    // One past the farthest column and row the head reached, blank ones included; they become the
    // page size.
    int extent_x_ = 0, extent_y_ = 0;
    // -1 until a graphics command has printed on this page.
    int picture_left_ = -1;
    // Grown only as far as dots were set, so rows differ in length; finish() makes them a full
    // rectangle.
    std::vector<std::vector<uint8_t>> rows_;

    // Returns false so that callers can report and leave in one statement. A later message never
    // replaces the first.
    bool fail(const std::string& what) {
        if (error_.empty()) error_ = what;
        return false;
    }
    bool fail_at(const std::string& what, size_t at) { return fail(what + " at byte " + std::to_string(at)); }

    bool byte(uint8_t& b, const char* what) {
        if (pos_ >= in_.size()) return fail("truncated input: " + std::string(what) + " missing at the end");
        b = in_[pos_++];
        return true;
    }

    // A decimal parameter of a PCL command, at most five digits.
    bool number(int& n, const char* what) {
        const size_t start = pos_;
        n = 0;
        int digits = 0;
        while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9') {
            // Five digits keep n at 99999 or less, so the products with 8 or the cell width stay
            // within int.
            if (++digits > 5) return fail_at("number too long in " + std::string(what), start);
            n = n * 10 + (in_[pos_++] - '0');
        }
        // Tested before the digit count, so that input ending here is called truncated rather than
        // malformed.
        if (pos_ >= in_.size()) return fail("truncated input: " + std::string(what) + " cut off");
        if (digits == 0) return fail_at("number expected in " + std::string(what), start);
        return true;
    }

    bool expect(uint8_t want, const char* what) {
        const size_t at = pos_;
        uint8_t b = 0;
        if (!byte(b, what)) return false;
        if (b != want) return fail_at("malformed " + std::string(what), at);
        return true;
    }

    int dot_row() const { return int(y_units_ / units_per_dot_row); }

    bool too_large() {
        return fail("page too large: more than " + std::to_string(max_page_width) + " x " +
                    std::to_string(max_page_height) + " dots");
    }

    // The gate for printing: it checks the size limits before any row is grown, marks the page as
    // started and widens its extent. Coordinates count from 0, so x = max_page_width - 1 is the
    // last column allowed.
    bool reach(int x, int y) {
        if (x >= max_page_width || y >= max_page_height) return too_large();
        started_ = true;
        extent_x_ = std::max(extent_x_, x + 1);
        extent_y_ = std::max(extent_y_, y + 1);
        return true;
    }

    // The first graphics command of a page sets its dot density.
    void set_density(int dpi_x, int dpi_y, bool turned) {
        if (density_set_) return;
        density_set_ = true;
        page_.dpi_x = dpi_x;
        page_.dpi_y = dpi_y;
        page_.turned = turned;
    }

    // Keeps the leftmost start of all graphics on the page; what lies left of it is the margin.
    void picture_starts_at(int x) { picture_left_ = picture_left_ < 0 ? x : std::min(picture_left_, x); }

    // A dump's start or a form feed: the page so far goes out, the head is at
    // the top of a fresh sheet. Settings such as the line spacing stay.
    void end_page() {
        // Without this, a form feed followed by the start of a new dump would give an empty page
        // in between.
        if (!started_) return;
        if (pages_ >= max_pages) {
            fail("more than " + std::to_string(max_pages) + " pages");
            return;
        }
        // The page must be assembled before the sink sees it. It is reset right after the call, so
        // a sink that wants to keep it has to copy it.
        finish();
        std::string why;
        if (!sink_(page_, why)) {
            // The sink's reason becomes the decoder's error and stops the run; the refused page is
            // not counted.
            fail(why);
            return;
        }
        ++pages_;
        started_ = density_set_ = false;
        page_ = Page{};
        x_ = 0;
        y_units_ = 0;
        extent_x_ = extent_y_ = 0;
        picture_left_ = -1;
        rows_.clear();
    }

    bool put(int x, int y) {
        if (!reach(x, y)) return false;
        if (rows_.size() <= size_t(y)) rows_.resize(size_t(y) + 1);
        auto& row = rows_[size_t(y)];
        if (row.size() <= size_t(x)) row.resize(size_t(x) + 1, 0);
        row[size_t(x)] = 1;
        return true;
    }

    // Eight pins, the top one in bit 7.
    bool column(uint8_t b) {
        const int top = dot_row();
        // Reaches for the lowest pin first, so a column without dots still counts towards the page
        // size.
        if (!reach(x_, top + 7)) return false;
        // The byte 0x81 sets the dots in rows top and top + 7.
        for (int k = 0; k < 8; ++k)
            if ((b & (0x80 >> k)) && !put(x_, top + k)) return false;
        ++x_;
        return true;
    }

    bool character(uint8_t code) {
        const uint8_t* glyph = platform::graphics_glyph(code);
        const int top = dot_row();
        // Claims the whole cell, blank dots included, before drawing the 8 x 8 glyph.
        if (!reach(x_ + cell_width - 1, top + 7)) return false;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if ((glyph[r] & (0x80 >> c)) && !put(x_ + c, top + r)) return false;
        x_ += cell_width;
        return true;
    }

    void step() {
        const size_t at = pos_;
        const uint8_t b = in_[pos_++];
        if (b == esc) {
            escape(at);
        } else if (b == '\r') {
            // Only the column changes, so a line can be printed over again.
            x_ = 0;
        } else if (b == '\n') {
            y_units_ += line_units_;
            x_ = 0;
            // A line feed starts the page without widening its extent. A page of line feeds alone
            // comes out as a single white dot.
            started_ = true;
            // reach() is not called here, so the height limit needs its own test.
            if (dot_row() >= max_page_height) too_large();
        } else if (b == form_feed) {
            end_page();
        } else if (b == 0) {
            // NUL prints nothing: the dump pads its lines with it.
        } else if (b == ' ') {
            // Prints nothing, but moves the head and counts in the page width.
            if (reach(x_ + cell_width - 1, dot_row())) x_ += cell_width;
        } else if (b > ' ' && b != 0x7F) {
            character(b);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", b);
            fail_at(std::string("unexpected control byte ") + hex, at);
        }
    }

    // The parameter is the position of the ESC byte, which the error messages quote.
    void escape(size_t at) {
        uint8_t c = 0;
        if (!byte(c, "command after ESC")) return;
        if (c == '3') {
            uint8_t n = 0;
            if (!byte(n, "line spacing of ESC 3")) return;
            // The old page has to go out before the new spacing is stored. On a fresh page this
            // does nothing.
            end_page();  // every dump starts by setting its line spacing
            line_units_ = n;
        } else if (c == '@') {
            // Resets the spacing and leaves raster mode; the page and the head position stay.
            line_units_ = default_line_units;
            raster_ = false;
        } else if (c == '*') {
            star(at);
        } else if (c == '&') {
            int n = 0;
            if (expect('a', "ESC & a") && number(n, "ESC & a") && expect('C', "ESC & a ... C")) {
                // An absolute column, counted in character cells from the left edge.
                x_ = n * cell_width;
                reach(x_, dot_row());
            }
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", c);
            fail_at(std::string("unknown printer command ESC ") + hex, at);
        }
    }

    void star(size_t at) {
        uint8_t c = 0;
        if (!byte(c, "ESC * command")) return;
        // The raw values 0 to 6 select a bit-image density; the letters t, r and b are the raster
        // commands.
        if (c <= 6) {
            bit_image(c, at);
            return;
        }
        int n = 0;
        if (c == 't') {
            if (!number(n, "ESC * t") || !expect('R', "ESC * t ... R")) return;
            if (n == 0) {
                fail_at("resolution 0 in ESC * t", at);
                return;
            }
            end_page();  // a raster dump starts with its resolution
            // Raster dots are as dense across as down, and 75 dots per inch marks a page printed a
            // quarter turn.
            set_density(n, n, n == 75);
        } else if (c == 'r') {
            // The end command has no number before its letter, so it is recognised ahead of
            // number().
            if (pos_ < in_.size() && in_[pos_] == 'B') {
                ++pos_;
                raster_ = false;
            } else if (number(n, "ESC * r") && expect('A', "ESC * r ... A")) {
                raster_ = true;
                // Raster rows start where the head stood at this moment, and the head column does
                // not move with them.
                raster_left_ = x_;
            }
        } else if (c == 'b') {
            if (number(n, "ESC * b") && expect('W', "ESC * b ... W")) raster_row(n, at);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", c);
            fail_at(std::string("unknown printer command ESC * ") + hex, at);
        }
    }

    void bit_image(uint8_t density, size_t at) {
        uint8_t lo = 0, hi = 0;
        if (!byte(lo, "column count of ESC *") || !byte(hi, "column count of ESC *")) return;
        // The count is sent low byte first: 128 and 2 mean 128 + 256 * 2 = 640 columns.
        const int n = lo + 256 * hi;
        // Checking the whole line here lets the loop below read without a test for each byte.
        if (in_.size() - pos_ < size_t(n)) {
            fail("truncated input: bit-image line at byte " + std::to_string(at) + " announces " + std::to_string(n) +
                 " columns, " + std::to_string(in_.size() - pos_) + " bytes left");
            return;
        }
        set_density(bit_image_densities[density].dpi_x, pin_dpi, bit_image_densities[density].turned);
        picture_starts_at(x_);
        // error_ is tested each time because column() can fail at the right edge.
        for (int i = 0; i < n && error_.empty(); ++i) column(in_[pos_++]);
    }

    void raster_row(int n, size_t at) {
        if (!raster_) {
            fail_at("raster row outside ESC * r A ... ESC * r B", at);
            return;
        }
        if (in_.size() - pos_ < size_t(n)) {
            fail("truncated input: raster row at byte " + std::to_string(at) + " announces " + std::to_string(n) +
                 " bytes, " + std::to_string(in_.size() - pos_) + " left");
            return;
        }
        const int y = dot_row();
        // n bytes carry 8 * n dots, so 90 bytes from column 0 reach column 719. A row of 0 bytes
        // sets no dots but still takes up a dot row.
        if (!reach(raster_left_ + 8 * n - 1, y)) return;
        picture_starts_at(raster_left_);
        for (int i = 0; i < n; ++i) {
            const uint8_t b = in_[pos_++];
            for (int k = 0; k < 8; ++k)
                if ((b & (0x80 >> k)) && !put(raster_left_ + 8 * i + k, y)) return;
        }
        y_units_ += units_per_dot_row;
    }

    // Copies the uneven rows into one array, row after row. Every page is at least 1 x 1, and
    // without graphics the picture starts at column 0.
    void finish() {
        page_.width = std::max(extent_x_, 1);
        page_.height = std::max(extent_y_, 1);
        page_.picture_left = std::clamp(picture_left_, 0, page_.width - 1);
        page_.dots.assign(size_t(page_.width) * page_.height, 0);
        // No index can leave the array: put() passes through reach(), so the extents cover each
        // stored dot.
        for (size_t y = 0; y < rows_.size(); ++y)
            for (size_t x = 0; x < rows_[y].size(); ++x)
                if (rows_[y][x]) page_.dots[y * page_.width + x] = 1;
    }
};

}  // namespace

// False does not mean that nothing was printed: pages finished before the error have already gone
// to the sink.
bool read_stream(const std::vector<uint8_t>& stream, const PageSink& sink, std::string& error) {
    Decoder d(stream, sink);
    return d.run(error);
}

// Keeps the first page only but reads to the end, so an error further on still returns false, with
// the first page filled in.
bool decode(const std::vector<uint8_t>& stream, Page& page, std::string& error) {
    page = Page{};
    bool first = true;
    return read_stream(
        stream,
        [&](const Page& p, std::string&) {
            if (first) page = p;
            first = false;
            return true;
        },
        error);
}

Page upright(const Page& page) {
    if (!page.turned) return page;
    // The dump printed the screen's right edge first, its top row at the left
    // of the paper: a quarter turn clockwise stands it up again.
    Page up;
    // Width and height change places and so do the densities: 60 x 72 dots per inch becomes 72 x
    // 60.
    up.width = page.height;
    up.height = page.width;
    up.dpi_x = page.dpi_y;
    up.dpi_y = page.dpi_x;
    up.dots.assign(page.dots.size(), 0);
    // The dot at (x, y) goes to column height - 1 - y and row x. On a page 3 wide and 2 high, (0,
    // 0) moves to (1, 0) and (2, 1) to (0, 2).
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            up.dots[size_t(x) * up.width + size_t(up.width - 1 - y)] = page.dots[size_t(y) * page.width + x];
    // The margin lay left of the picture; now it lies above it.
    up.picture_top = page.picture_left;
    return up;
}

// Works in points of 1/72 inch and leaves out the margin, so only the picture itself is centred.
Placement place_on_sheet(const Page& page, Paper paper) {
    // clang-format off
    // paper           width pt   height pt (portrait)
    constexpr double a4[2]     = {595.2756, 841.8898};
    constexpr double letter[2] = {612,      792};
    // clang-format on
    constexpr double margin_pt = 18;  // what most printers cannot reach
    const double* sheet = paper == Paper::letter ? letter : a4;
    const int left = std::clamp(page.picture_left, 0, std::max(page.width - 1, 0));
    const int top = std::clamp(page.picture_top, 0, std::max(page.height - 1, 0));
    // 640 dots at 120 per inch are 384 points. The lower bounds of 1 prevent an empty picture and
    // a division by zero.
    const double w = std::max(page.width - left, 1) * 72.0 / std::max(page.dpi_x, 1);
    const double h = std::max(page.height - top, 1) * 72.0 / std::max(page.dpi_y, 1);
    // The factor that fits the picture inside the margins, never above 1: small pictures keep
    // their real size.
    auto fit = [&](double sw, double sh) {
        return std::min({1.0, (sw - 2 * margin_pt) / w, (sh - 2 * margin_pt) / h});
    };
    Placement p{sheet[0], sheet[1], 0, 0, w, h};
    // The sheet is turned only if the picture must shrink upright and shrinks less sideways. A
    // picture of 720 x 300 points on A4 would need 0.78 upright but fits unscaled on the turned
    // sheet.
    if (fit(sheet[0], sheet[1]) < 1 && fit(sheet[1], sheet[0]) > fit(sheet[0], sheet[1]))
        std::swap(p.sheet_width, p.sheet_height);
    const double scale = fit(p.sheet_width, p.sheet_height);
    p.width = w * scale;
    p.height = h * scale;
    p.x = (p.sheet_width - p.width) / 2;
    p.y = (p.sheet_height - p.height) / 2;
    return p;
}

bool write_png(const std::string& path, const Page& page, std::string& error) {
    // Paper white and ink black, from the 16-colour palette.
    constexpr uint8_t paper = 15, ink = 0;
    constexpr double metres_per_inch = 0.0254;
    std::vector<uint8_t> indices(page.dots.size());
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = page.dots[i] ? ink : paper;
    // PNG states density in dots per metre: 72 per inch is 2834.6, rounded to 2835.
    const platform::PngDensity density{uint32_t(std::lround(page.dpi_x / metres_per_inch)),
                                       uint32_t(std::lround(page.dpi_y / metres_per_inch))};
    std::string why;
    if (platform::write_png(path, page.width, page.height, indices.data(), why, density)) return true;
    error = "cannot write " + path + ": " + why;
    return false;
}

bool stream_to_pdf(const std::vector<uint8_t>& stream, std::vector<uint8_t>& pdf) {
    PdfWriter w;
    std::string error;
    if (!pdf_begin(w, Paper::a4, pdf, error)) {
        // The program shows only that the printer failed; this says why.
        std::fprintf(stderr, "veldano: the page for the print queue: %s\n", error.c_str());
        return false;
    }
    const bool read = read_stream(
        stream, [&](const Page& page, std::string& why) { return pdf_page(w, page, why); }, error);
    // pdf_end stands first so that it runs even after a failed read and releases the surface. A
    // stream without pages counts as a failure.
    return pdf_end(w, error) && read && w.pages > 0;
}

namespace {

// ---------------------------------------------------------------- the program

constexpr const char* usage = "usage: veldano-print [--paper a4|letter] [--upright] INPUT.prn OUTPUT.png|OUTPUT.pdf";

struct Request {
    std::string in_path, out_path;
    Paper paper = Paper::a4;
    bool upright = false;
    bool pdf = false;
};

// Ignores the case of s only, so tail has to be given in lower case: "A.PDF" ends with ".pdf".
bool ends_with(const std::string& s, const char* tail) {
    const std::string t = tail;
    if (s.size() < t.size()) return false;
    std::string end = s.substr(s.size() - t.size());
    for (char& c : end) c = char(std::tolower(uint8_t(c)));
    return end == t;
}

// Options and file names may be mixed, and a repeated --paper overrides the earlier one.
bool parse_arguments(int argc, const char* const* argv, Request& r, std::string& error) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--upright") {
            r.upright = true;
        } else if (arg == "--paper" || arg.rfind("--paper=", 0) == 0) {
            std::string value;
            if (arg == "--paper") {
                if (i + 1 >= argc) return (error = "--paper needs a value: a4 or letter"), false;
                value = argv[++i];
            } else {
                // 8 is the length of "--paper=".
                value = arg.substr(8);
            }
            if (value == "a4")
                r.paper = Paper::a4;
            else if (value == "letter")
                r.paper = Paper::letter;
            else
                return (error = "unknown paper '" + value + "': a4 or letter"), false;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            return (error = "unknown option " + arg), false;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) return (error = "name one input and one output"), false;
    r.in_path = files[0];
    r.out_path = files[1];
    r.pdf = ends_with(r.out_path, ".pdf");
    if (!r.pdf && !ends_with(r.out_path, ".png"))
        return (error = "the output must end in .png or .pdf: " + r.out_path), false;
    return true;
}

bool read_input(const std::string& path, std::vector<uint8_t>& stream, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return (error = "cannot read " + path), false;
    char buf[65536];
    // The last read usually fills only part of the buffer and fails, so gcount() decides whether
    // there are bytes left to take.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        stream.insert(stream.end(), buf, buf + in.gcount());
        if (stream.size() > max_input_bytes)
            return (error = path + " is larger than " + std::to_string(max_input_bytes) + " bytes"), false;
    }
    // Tells a real read error from the normal end of the file.
    if (in.bad()) return (error = "cannot read " + path), false;
    return true;
}

// equivalent() also sees through links, but it needs existing files. For an output not yet there
// the resolved paths are compared instead.
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// Written beside the final name, renamed only when the whole run went well.
std::string temp_name(const std::string& final_path, int n) {
    // The process number keeps runs side by side apart, and staying in the output's directory
    // keeps the rename within one file system.
    return final_path + ".part-" + std::to_string(getpid()) + "-" + std::to_string(n);
}

// "OUT.png" for one page; "OUT-1.png", "OUT-2.png", ... for several.
std::string png_name(const std::string& out_path, int page, int pages) {
    if (pages == 1) return out_path;
    // The 4 characters are the ending, which parse_arguments has checked; its upper or lower case
    // is kept.
    return out_path.substr(0, out_path.size() - 4) + "-" + std::to_string(page) + out_path.substr(out_path.size() - 4);
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write. It also reports an
    // error in flushing the last buffered bytes.
    return std::fclose(f) == 0 && written;
}

}  // namespace

int run_print(int argc, const char* const* argv, std::FILE* err) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) != "--help") continue;
        std::printf("%s\n%s", usage,
                    "  INPUT.prn       the printer output of veldano (--printer FILE), one page per dump\n"
                    "  OUTPUT.pdf      one A4 sheet per page, each picture at its real size, centred\n"
                    "  OUTPUT.png      one PNG per page: OUTPUT.png, or OUTPUT-1.png, OUTPUT-2.png, ...\n"
                    "  --paper letter  Letter sheets instead of A4\n"
                    "  --upright       the screen stands as on the monitor, not turned as printed\n");
        // Flushing here makes help text that could not be written show in the exit code.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    Request r;
    std::string error;
    if (!parse_arguments(argc, argv, r, error)) {
        std::fprintf(err, "veldano-print: %s; %s\n", error.c_str(), usage);
        return usage_error;
    }
    // Checked before any work is done, for the name as given; the numbered PNG names are checked
    // later.
    if (same_file(r.out_path, r.in_path)) {
        std::fprintf(err, "veldano-print: the output %s is the input\n", r.out_path.c_str());
        return usage_error;
    }
    std::vector<uint8_t> stream;
    if (!read_input(r.in_path, stream, error)) {
        std::fprintf(err, "veldano-print: %s\n", error.c_str());
        return usage_error;
    }

    std::vector<std::string> temps;
    // Files already renamed are no longer found under their temporary names, so finished outputs
    // stay.
    auto drop_temps = [&] {
        for (const std::string& t : temps) std::remove(t.c_str());
    };
    PdfWriter pdf;
    std::vector<uint8_t> pdf_bytes;
    if (r.pdf && !pdf_begin(pdf, r.paper, pdf_bytes, error)) {
        std::fprintf(err, "veldano-print: %s\n", error.c_str());
        return usage_error;
    }
    int pages = 0;
    std::string stream_error;
    bool written = true;
    // whole becomes false for a damaged stream and for a failed write alike; written tells the two
    // apart.
    const bool whole = read_stream(
        stream,
        [&](const Page& printed, std::string& why) {
            const Page page = r.upright ? upright(printed) : printed;
            ++pages;
            if (r.pdf) {
                written = pdf_page(pdf, page, error);
            } else {
                // Noted before the write, so that a half-written file is removed too.
                temps.push_back(temp_name(r.out_path, pages));
                written = write_png(temps.back(), page, error);
            }
            // Passing the reason on makes the decoder stop at this page.
            if (!written) why = error;
            return written;
        },
        stream_error);
    // With no page there is nothing to deliver, and the stream's own error, if there is one,
    // explains why.
    if (written && pages == 0) {
        written = false;
        error = r.in_path + ": " + (whole ? "no page printed" : stream_error);
    }
    if (r.pdf) {
        std::string end_error;
        // Called even after a failure, to release the surface; its own error counts only if
        // nothing went wrong before.
        if (!pdf_end(pdf, end_error) && written) {
            written = false;
            error = end_error;
        }
        if (written) {
            // The PDF was built in memory and needs just this one file, whatever the number of
            // pages.
            temps.push_back(temp_name(r.out_path, 1));
            written = write_file(temps.back(), pdf_bytes);
            if (!written) error = "cannot write " + r.out_path;
        }
    }
    // The complete pages go out even when a later one was cut off.
    std::vector<std::string> finals;
    // The names have to wait until now because a single page gets no number.
    for (int n = 1; n <= int(temps.size()); ++n)
        finals.push_back(r.pdf ? r.out_path : png_name(r.out_path, n, int(temps.size())));
    // "OUT-2.png" may be the input although "OUT.png" was not, so each final name is compared
    // before any rename.
    for (const std::string& f : finals) {
        if (written && same_file(f, r.in_path)) {
            written = false;
            error = "the output " + f + " would replace the input";
        }
    }
    if (!written) {
        drop_temps();
        std::fprintf(err, "veldano-print: %s\n", error.c_str());
        return usage_error;
    }
    // The point of no return: a rename replaces an existing output of the same name.
    for (size_t i = 0; i < temps.size(); ++i) {
        if (std::rename(temps[i].c_str(), finals[i].c_str()) != 0) {
            drop_temps();
            std::fprintf(err, "veldano-print: cannot write %s\n", finals[i].c_str());
            return usage_error;
        }
    }
    // The finished pages are in place, but the run still reports the damaged rest and ends with an
    // error code.
    if (!whole) {
        std::fprintf(err, "veldano-print: %s: %s\n", r.in_path.c_str(), stream_error.c_str());
        return usage_error;
    }
    return 0;
}

}  // namespace print_preview
