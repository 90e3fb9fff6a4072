// Under node: the plot's pixel map as the web build has it (the estimate in
// doubles, binary128 where the estimate cannot decide) against the exact
// path in binary128 alone, on both axes of every case. Writes to OUT each
// point whose pixel differs, then "cases CASES decided DECIDED"; exits with 1
// where a pixel differs. A file, since node cuts a pipe's output short when
// the program ends.
//
//   node veldano-pixel-test.js OUT [RANDOM_CASES]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/plot.h"
#include "tests/graphics/pixel_cases.h"

namespace {

using pixel_cases::Case;
using Real = long double;

// base + rint(q) held to 16 bits, base for a NaN: the pixel map's rule.
int exact_pixel(const Case& c, int16_t base) {
    int64_t whole = 0;
    bool tie = false;
    if (pixel_cases::exact_whole<Real>(c, whole, tie)) return int(std::clamp<int64_t>(base + whole, -32768, 32767));
    const Real q = Real(c.p1 - c.p0) * (pixel_cases::value_of<Real>(c.v) - pixel_cases::value_of<Real>(c.low)) /
                   (pixel_cases::value_of<Real>(c.high) - pixel_cases::value_of<Real>(c.low));
    if (q != q) return base;
    return q > 0 ? 32767 : -32768;
}

std::string hex(graphics::detail::Binary128Bits x) {
    char text[40];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(x.hi),
                  static_cast<unsigned long long>(x.lo));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: veldano-pixel-test OUT [RANDOM_CASES]\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) return 2;
    const long random_cases = argc > 2 ? std::atol(argv[2]) : 200000;
    long count = 0, decided = 0, wrong = 0;
    for (const Case& c : pixel_cases::cases<Real>(random_cases, 2)) {
        const Real low = pixel_cases::value_of<Real>(c.low), high = pixel_cases::value_of<Real>(c.high);
        const Real v = pixel_cases::value_of<Real>(c.v);
        // The case on the t axis and on the y axis.
        const graphics::PixelMap map = graphics::pixel_map(low, high, low, high, c.p0, c.p1, c.p0, c.p1);
        int16_t px = 0, py = 0;
        graphics::map_to_pixel(map, v, v, px, py);
        int32_t whole = 0;
        decided += long(graphics::detail::estimated_whole(map.x_estimate, c.v, whole));
        ++count;
        const int want = exact_pixel(c, c.p0);
        if ((px != want || py != want) && wrong++ < 20)
            std::fprintf(out, "v %s on %s .. %s onto %d .. %d: %d and %d, binary128 %d\n", hex(c.v).c_str(),
                         hex(c.low).c_str(), hex(c.high).c_str(), c.p0, c.p1, px, py, want);
    }
    std::fprintf(out, "cases %ld decided %ld wrong %ld\n", count, decided, wrong);
    return std::fclose(out) == 0 && wrong == 0 ? 0 : 1;
}
