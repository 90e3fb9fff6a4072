// PNG with a 16-entry palette, 8 bits per pixel, compressed with zlib; the
// web build has no zlib and compresses with a small deflate of its own.
#include "platform/png.h"

#ifndef VELDANO_OWN_DEFLATE
#include <zlib.h>
#endif

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/platform.h"

namespace platform {
namespace {

// Turns a picture of colour numbers into a PNG, in memory with png_bytes or on disk with
// write_png. The chunks are appended in file order: header, palette, optional density, data, end;
// chunk frames each one with its length and checksum. The rows pass through pack, which makes the
// zlib stream; VELDANO_OWN_DEFLATE chooses which pair of crc32_of and pack is compiled, and the
// code after them relies on both behaving alike. Numbers of 32 bits go out high byte first,
// through put32.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

#ifdef VELDANO_OWN_DEFLATE
// Bit by bit, without a table: 0u - (crc & 1u) is all ones when the low bit is set and zero
// otherwise, so the polynomial is mixed in without a branch.
uint32_t crc32_of(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Deflate with the fixed Huffman codes, and copies of the pixel to the left
// or of the row above, whichever is longer: what a screen or a printed page
// repeats. Small and enough for these pictures.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    // Low bit first. The value must have no bits above count, as they would spill into the next
    // field. At most 7 bits wait between calls, so the longest field here, 13 bits, fits the
    // accumulator.
    void bits(uint32_t value, int count) {
        acc_ |= value << used_;
        used_ += count;
        for (; used_ >= 8; used_ -= 8, acc_ >>= 8) out_.push_back(uint8_t(acc_));
    }
    // Huffman codes go out from their top bit.
    void code(uint32_t value, int count) {
        // Since bits sends the low bit first, the code is mirrored: 00001 in 5 bits becomes 10000.
        uint32_t reversed = 0;
        for (int i = 0; i < count; ++i, value >>= 1) reversed = reversed << 1 | (value & 1);
        bits(reversed, count);
    }
    // Pads the last byte with zero bits; the checksum after the stream must start on a whole byte.
    void flush() {
        if (used_ > 0) out_.push_back(uint8_t(acc_));
        acc_ = 0;
        used_ = 0;
    }

private:
    std::vector<uint8_t>& out_;
    uint32_t acc_ = 0;
    int used_ = 0;
};

// clang-format off
constexpr uint16_t length_base[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83,
                                      99, 115, 131, 163, 195, 227, 258};
// Extra bits that carry the length minus its base. Length 258 has an entry of its own with none.
constexpr uint8_t length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t distance_base[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t distance_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11,
                                        12, 12, 13, 13};
// clang-format on
constexpr size_t min_match = 3, max_match = 258, max_distance = 32768;

// The fixed code table: symbols 0 to 255 are bytes, 256 ends the block, and 257 upwards are copy
// lengths.
void literal(BitWriter& w, int symbol) {
    if (symbol < 144)
        w.code(uint32_t(0x30 + symbol), 8);
    else if (symbol < 256)
        w.code(uint32_t(0x190 + symbol - 144), 9);
    else if (symbol < 280)
        w.code(uint32_t(symbol - 256), 7);
    else
        w.code(uint32_t(0xC0 + symbol - 280), 8);
}

// Needs length >= 3 and distance >= 1, or the searches run below the tables. Length 20 at distance
// 641 gives l = 12 (base 19), symbol 269 and extra 1 in 2 bits, then d = 18 (base 513) and extra
// 128 in 8 bits.
void copy(BitWriter& w, size_t length, size_t distance) {
    int l = 28;
    while (length_base[l] > length) --l;
    literal(w, 257 + l);
    w.bits(uint32_t(length - length_base[l]), length_extra[l]);
    int d = 29;
    while (distance_base[d] > distance) --d;
    w.code(uint32_t(d), 5);
    w.bits(uint32_t(distance - distance_base[d]), distance_extra[d]);
}

bool pack(const std::vector<uint8_t>& raw, size_t row_bytes, std::vector<uint8_t>& packed) {
    packed = {0x78, 0x01};
    BitWriter w(packed);
    w.bits(1, 1);  // the last block
    w.bits(1, 2);  // fixed codes
    for (size_t at = 0; at < raw.size();) {
        size_t best = 0, best_distance = 0;
        // Rows are row_bytes apart, filter byte included, so that distance reaches the pixel
        // above. On a tie the first one, 1, stays, and it needs no extra bits.
        for (const size_t distance : {size_t(1), row_bytes}) {
            if (distance > at || distance > max_distance) continue;
            // The match may run past at into bytes it produces itself: 1000 equal bytes become one
            // literal and copies of 258, 258, 258 and 225.
            size_t n = 0;
            while (n < max_match && at + n < raw.size() && raw[at + n] == raw[at + n - distance]) ++n;
            if (n > best) {
                best = n;
                best_distance = distance;
            }
        }
        if (best >= min_match) {
            copy(w, best, best_distance);
            at += best;
        } else {
            literal(w, raw[at++]);
        }
    }
    literal(w, 256);  // end of block
    w.flush();
    // The Adler-32 checksum that ends a zlib stream, taken over the uncompressed bytes.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(packed, b << 16 | a);
    return true;
}
#else
uint32_t crc32_of(const uint8_t* data, size_t size) { return uint32_t(crc32(0L, data, uInt(size))); }

bool pack(const std::vector<uint8_t>& raw, size_t /*row_bytes*/, std::vector<uint8_t>& packed) {
    // The worst-case size, so compress2 has room for any input; it then sets packed_size to the
    // real length, and the second resize trims to that.
    uLongf packed_size = compressBound(uLong(raw.size()));
    packed.resize(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK) return false;
    packed.resize(packed_size);
    return true;
}
#endif

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    // Taken after the length field, because the checksum covers only the type and the data.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32_of(out.data() + start, out.size() - start));
}

}  // namespace

bool write_png(const std::string& path, int width, int height, const uint8_t* indices) {
    std::string ignored;
    return write_png(path, width, height, indices, ignored);
}

bool png_bytes(int width, int height, const uint8_t* indices, std::vector<uint8_t>& png, std::string& error,
               PngDensity density) {
    // Set ahead of the step that can fail and cleared only at the end. After a failed compression
    // png still holds the earlier chunks, so use it only on true.
    error = "no picture";
    png.clear();
    if (width <= 0 || height <= 0) return false;
    png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<uint8_t> header;
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter choice, no interlace
    chunk(png, "IHDR", header);

    std::vector<uint8_t> palette;
    for (const auto& rgb : palette_rgb) palette.insert(palette.end(), rgb, rgb + 3);
    chunk(png, "PLTE", palette);

    // Written only when both densities are known; the chunk has to come before the image data.
    if (density.x_per_m > 0 && density.y_per_m > 0) {
        std::vector<uint8_t> phys;
        put32(phys, density.x_per_m);
        put32(phys, density.y_per_m);
        phys.push_back(1);  // the unit is the metre
        chunk(png, "pHYs", phys);
    }

    // Each row starts with filter type 0 (none).
    std::vector<uint8_t> raw;
    raw.reserve(size_t(height) * (size_t(width) + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        // The mask keeps each index inside the 16 palette entries.
        for (int x = 0; x < width; ++x) raw.push_back(indices[size_t(y) * size_t(width) + size_t(x)] & 0x0F);
    }
    std::vector<uint8_t> packed;
    error = "compression failed";
    if (!pack(raw, size_t(width) + 1, packed)) return false;
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    error.clear();
    return true;
}

bool write_png(const std::string& path, int width, int height, const uint8_t* indices, std::string& error,
               PngDensity density) {
    std::vector<uint8_t> png;
    // The file is touched only once the whole PNG stands in memory; error comes from whichever
    // step failed.
    return png_bytes(width, height, indices, png, error, density) && write_file_replacing(path, png, error);
}

}  // namespace platform
