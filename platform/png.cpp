// PNG with a 16-entry palette, 8 bits per pixel, compressed with zlib; the
// web build has no zlib and stores the rows uncompressed.
#include "platform/png.h"

#ifndef VELDANO_STORED_PNG
#include <zlib.h>
#endif

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/platform.h"

namespace platform {
namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

#ifdef VELDANO_STORED_PNG
uint32_t crc32_of(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A zlib stream of stored blocks: valid deflate that any reader inflates.
bool pack(const std::vector<uint8_t>& raw, std::vector<uint8_t>& packed) {
    constexpr size_t block_max = 65535;
    packed = {0x78, 0x01};
    size_t at = 0;
    do {
        const size_t n = std::min(block_max, raw.size() - at);
        packed.push_back(at + n == raw.size() ? 1 : 0);
        packed.push_back(uint8_t(n));
        packed.push_back(uint8_t(n >> 8));
        packed.push_back(uint8_t(~n));
        packed.push_back(uint8_t(~n >> 8));
        packed.insert(packed.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
    } while (at < raw.size());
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

bool pack(const std::vector<uint8_t>& raw, std::vector<uint8_t>& packed) {
    uLongf packed_size = compressBound(uLong(raw.size()));
    packed.resize(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK) return false;
    packed.resize(packed_size);
    return true;
}
#endif

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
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

bool write_png(const std::string& path, int width, int height, const uint8_t* indices, std::string& error,
               PngDensity density) {
    error = "no picture";
    if (width <= 0 || height <= 0) return false;
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<uint8_t> header;
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter choice, no interlace
    chunk(png, "IHDR", header);

    std::vector<uint8_t> palette;
    for (const auto& rgb : palette_rgb) palette.insert(palette.end(), rgb, rgb + 3);
    chunk(png, "PLTE", palette);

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
        for (int x = 0; x < width; ++x) raw.push_back(indices[size_t(y) * size_t(width) + size_t(x)] & 0x0F);
    }
    std::vector<uint8_t> packed;
    error = "compression failed";
    if (!pack(raw, packed)) return false;
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});

    return write_file_replacing(path, png, error);
}

}  // namespace platform
