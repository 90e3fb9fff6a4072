// The paper model: a print head that moves over a page of dots. Vertical
// motion is counted in 1/216 inch, as the line-spacing command gives it; one
// dot row is 3 of those, so eight pin rows fill the 24/216 inch of a line.
#include "printout/printout.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace printout {

namespace {

constexpr uint8_t esc = 0x1B;
constexpr int units_per_dot_row = 3;
constexpr int default_line_units = 36;  // 1/6 inch before any ESC 3
constexpr uint8_t form_feed = 0x0C;

// clang-format off
// ESC * density   dots per inch across   printed a quarter turn (the screen dump's mode 0)
struct Density { int dpi_x; bool turned; };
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

class Decoder {
public:
    Decoder(std::span<const uint8_t> in, const PageSink& sink, StreamReading* reading)
        : in_(in), sink_(sink), reading_(reading), max_pages_(reading ? reading->max_pages : max_pages) {}

    bool run(std::string& error) {
        if (in_.empty()) fail("empty input: no printer data");
        while (pos_ < in_.size() && error_.empty()) {
            const size_t at = pos_;
            step();
            // A command spoilt by the next dump's first bytes: the page was cut there.
            if (!error_.empty() && !stopped_) resync(at, pos_);
        }
        if (error_.empty()) end_page();
        if (!error_.empty()) {
            error = pages_ > 0 || started_ ? "page " + std::to_string(pages_ + 1) + ": " + error_ : error_;
            return false;
        }
        return true;
    }

private:
    std::span<const uint8_t> in_;
    const PageSink& sink_;
    StreamReading* reading_;
    int max_pages_;
    size_t pos_ = 0;
    size_t page_from_ = 0;  // where the page under the head began
    std::string error_;
    bool stopped_ = false;  // error_ ends the reading for good: a cut without a reading, the page limit, the sink
    int pages_ = 0;         // handed to the sink
    // The page under the head.
    bool started_ = false;  // something printed on it
    bool density_set_ = false;
    Page page_;
    int x_ = 0;            // head column in dots
    int64_t y_units_ = 0;  // head row in 1/216 inch
    int line_units_ = default_line_units;
    bool raster_ = false;
    int raster_left_ = 0;
    int extent_x_ = 0, extent_y_ = 0;
    int picture_left_ = -1;
    std::vector<std::vector<uint8_t>> rows_;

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
            if (++digits > 5) return fail_at("number too long in " + std::string(what), start);
            n = n * 10 + (in_[pos_++] - '0');
        }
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

    // The page grows to hold what is printed at (x, y); its area stays within
    // what its bytes can fill, so that a few head motions never make a huge page.
    bool reach(int x, int y) {
        if (x >= max_page_width || y >= max_page_height) return too_large();
        const int64_t width = std::max(extent_x_, x + 1), height = std::max(extent_y_, y + 1);
        const int64_t bytes = int64_t(pos_ - page_from_);
        if (width * height > free_page_dots + dots_per_page_byte * bytes)
            return fail("too large for what it prints: " + std::to_string(width) + " x " + std::to_string(height) +
                        " dots from " + std::to_string(bytes) + " bytes");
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

    void picture_starts_at(int x) { picture_left_ = picture_left_ < 0 ? x : std::min(picture_left_, x); }

    // A dump's start or a form feed: the page so far goes out, the head is at
    // the top of a fresh sheet. Settings such as the line spacing stay.
    void end_page() {
        page_from_ = pos_;
        if (!started_) return;
        if (pages_ >= max_pages_) {
            fail("more than " + std::to_string(max_pages_) + " pages");
            stopped_ = true;
            return;
        }
        finish();
        std::string why;
        if (!sink_(page_, why)) {
            fail(why);
            stopped_ = true;
            return;
        }
        ++pages_;
        page_from_ = pos_;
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
        if (!reach(x_, top + 7)) return false;
        for (int k = 0; k < 8; ++k)
            if ((b & (0x80 >> k)) && !put(x_, top + k)) return false;
        ++x_;
        return true;
    }

    bool character(uint8_t code) {
        const uint8_t* glyph = platform::graphics_glyph(code);
        const int top = dot_row();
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
            x_ = 0;
        } else if (b == '\n') {
            // Paper fed past the last dot adds nothing to the page: only what
            // is printed below it does.
            y_units_ = std::min<int64_t>(y_units_ + line_units_, int64_t(max_page_height) * units_per_dot_row);
            x_ = 0;
        } else if (b == form_feed) {
            end_page();
        } else if (b == 0) {
            // NUL prints nothing: the dump pads its lines with it.
        } else if (b == ' ') {
            x_ = std::min(x_ + cell_width, max_page_width);
        } else if (b > ' ' && b != 0x7F) {
            character(b);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", b);
            fail_at(std::string("unexpected control byte ") + hex, at);
        }
    }

    void escape(size_t at) {
        uint8_t c = 0;
        if (!byte(c, "command after ESC")) return;
        if (c == '3') {
            uint8_t n = 0;
            if (!byte(n, "line spacing of ESC 3")) return;
            end_page();  // every dump starts by setting its line spacing
            line_units_ = n;
        } else if (c == '@') {
            line_units_ = default_line_units;
            raster_ = false;
        } else if (c == '*') {
            star(at);
        } else if (c == '&') {
            int n = 0;
            if (expect('a', "ESC & a") && number(n, "ESC & a") && expect('C', "ESC & a ... C"))
                x_ = std::min(n * cell_width, max_page_width);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", c);
            fail_at(std::string("unknown printer command ESC ") + hex, at);
        }
    }

    void star(size_t at) {
        uint8_t c = 0;
        if (!byte(c, "ESC * command")) return;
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
            set_density(n, n, n == 75);
        } else if (c == 'r') {
            if (pos_ < in_.size() && in_[pos_] == 'B') {
                ++pos_;
                raster_ = false;
            } else if (number(n, "ESC * r") && expect('A', "ESC * r ... A")) {
                raster_ = true;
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
        const int n = lo + 256 * hi;
        if (in_.size() - pos_ < size_t(n)) {
            if (resync(at, in_.size())) return;
            fail("truncated input: bit-image line at byte " + std::to_string(at) + " announces " + std::to_string(n) +
                 " columns, " + std::to_string(in_.size() - pos_) + " bytes left");
            return;
        }
        // Every line of a dump ends with its padding: where it does not, the
        // next dump may have begun inside the line (up to its CR LF).
        const size_t data_end = pos_ + size_t(n);
        if (!line_end_at(data_end) && resync(at, data_end + line_end_bytes - 1, data_end)) return;
        set_density(bit_image_densities[density].dpi_x, pin_dpi, bit_image_densities[density].turned);
        picture_starts_at(x_);
        for (int i = 0; i < n && error_.empty(); ++i) column(in_[pos_++]);
    }

    void raster_row(int n, size_t at) {
        if (!raster_) {
            fail_at("raster row outside ESC * r A ... ESC * r B", at);
            return;
        }
        if (in_.size() - pos_ < size_t(n)) {
            if (resync(at, in_.size())) return;
            fail("truncated input: raster row at byte " + std::to_string(at) + " announces " + std::to_string(n) +
                 " bytes, " + std::to_string(in_.size() - pos_) + " left");
            return;
        }
        // A dump's row is followed by the next row or the raster's end.
        if (!row_end_at(pos_ + size_t(n)) && resync(at, pos_ + size_t(n))) return;
        const int y = dot_row();
        if (!reach(raster_left_ + 8 * n - 1, y)) return;
        picture_starts_at(raster_left_);
        for (int i = 0; i < n; ++i) {
            const uint8_t b = in_[pos_++];
            for (int k = 0; k < 8; ++k)
                if ((b & (0x80 >> k)) && !put(raster_left_ + 8 * i + k, y)) return;
        }
        y_units_ += units_per_dot_row;
    }

    // ---------------------------------------------------------------- cut dumps

    int byte_at(size_t i) const { return i < in_.size() ? in_[i] : -1; }

    bool literal_at(size_t& p, std::string_view text) const {
        for (char c : text)
            if (byte_at(p++) != uint8_t(c)) return false;
        return true;
    }

    // One to five digits at p, their value in n.
    bool digits_at(size_t& p, size_t& n) const {
        n = 0;
        int count = 0;
        for (; count < 5 && byte_at(p) >= '0' && byte_at(p) <= '9'; ++count) n = n * 10 + size_t(byte_at(p++) - '0');
        return count > 0;
    }

    static constexpr size_t line_padding = 16;
    static constexpr size_t line_end_bytes = line_padding + 2;

    // The end of a dump's bit-image line at p: sixteen NULs, CR LF.
    bool line_end_at(size_t p) const {
        for (size_t i = 0; i < line_padding; ++i)
            if (byte_at(p + i) != 0) return false;
        return byte_at(p + line_padding) == '\r' && byte_at(p + line_padding + 1) == '\n';
    }

    // The next raster row or the raster's end at p.
    bool row_end_at(size_t p) const {
        size_t q = p;
        if (literal_at(q, "\x1b*b")) return true;
        q = p;
        return literal_at(q, "\x1b*rB");
    }

    // A dump starts at p and its first line (or raster row) is whole: the
    // line spacing, the margin and a bit-image line with its padding, or the
    // resolution, the margin column, the raster's start and a row.
    bool dump_begins_whole(size_t p) const {
        size_t q = p, n = 0;
        if (literal_at(q, "\x1b\x33\x18")) {
            const size_t spaces_from = q;
            while (byte_at(q) == ' ' && q - spaces_from < 256) ++q;
            if (q == spaces_from || !literal_at(q, "\x1b*") || byte_at(q) < 0 || byte_at(q) > 6) return false;
            if (byte_at(q + 1) < 0 || byte_at(q + 2) < 0) return false;
            n = size_t(byte_at(q + 1)) + 256 * size_t(byte_at(q + 2));
            return line_end_at(q + 3 + n);
        }
        q = p;
        if (!literal_at(q, "\x1b*t") || !digits_at(q, n) || !literal_at(q, "R")) return false;
        if (!literal_at(q, "\x1b&a") || !digits_at(q, n) || !literal_at(q, "C")) return false;
        if (!literal_at(q, "\x1b*r1A\x1b*b") || !digits_at(q, n) || !literal_at(q, "W")) return false;
        return row_end_at(q + n);
    }

    // Bytes [from, to) begin a line's padding: NULs, then CR.
    bool padding_begins(size_t from, size_t to) const {
        for (size_t i = from; i < to; ++i)
            if (byte_at(i) != (i - from < line_padding ? 0 : '\r')) return false;
        return true;
    }

    // The dump under the head was cut short by the next one if one begins
    // whole after from and at most at to (past a line's data at padded_from,
    // only where what came before it is that line's padding so far): its page
    // ends there, with what it printed whole, and the reading goes on at that
    // dump.
    bool resync(size_t from, size_t to, size_t padded_from = SIZE_MAX) {
        size_t start = from + 1;
        for (; start <= to && start < in_.size(); ++start) {
            if (start > padded_from && !padding_begins(padded_from, start)) return false;
            if (dump_begins_whole(start)) break;
        }
        if (start > to || start >= in_.size()) return false;
        const std::string cut = "cut off at byte " + std::to_string(start);
        error_.clear();
        if (!reading_) {
            stopped_ = true;
            fail(cut);
            return true;
        }
        reading_->cuts.push_back("page " + std::to_string(pages_ + 1) + ": " + cut);
        pos_ = start;
        raster_ = false;
        end_page();
        return true;
    }

    void finish() {
        page_.width = std::max(extent_x_, 1);
        page_.height = std::max(extent_y_, 1);
        page_.picture_left = std::clamp(picture_left_, 0, page_.width - 1);
        page_.dots.assign(size_t(page_.width) * page_.height, 0);
        for (size_t y = 0; y < rows_.size(); ++y)
            for (size_t x = 0; x < rows_[y].size(); ++x)
                if (rows_[y][x]) page_.dots[y * page_.width + x] = 1;
    }
};

}  // namespace

bool read_stream(std::span<const uint8_t> stream, const PageSink& sink, std::string& error, StreamReading* reading) {
    Decoder d(stream, sink, reading);
    return d.run(error);
}

bool decode(std::span<const uint8_t> stream, Page& page, std::string& error) {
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

}  // namespace printout
