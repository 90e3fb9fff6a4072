// The documentation pages drawn into the panels of the teaching screens, kept
// in their stored form: the reader walks these bytes through the directory.
#include <algorithm>
#include <vector>

#include "lang/lang.h"
#include "textui/detail/text.h"
#include "textui/twindows.h"

namespace textui {

// A string literal keeps the bytes exact and readable; the literal's closing
// NUL is not part of the table.
// clang-format off
const uint8_t doc_pages[] =
    // pages        unread word
    "\x1e\x00"      "\x42\x15"
    // text offset  width   height
    "\x00\x00"      "\x16"  "\x08"   //  1  Runge-Kutta (4,4): tableau
    "\x6b\x00"      "\x10"  "\x05"   //  2  Runge-Kutta (4,4): stage K1
    "\x8e\x00"      "\x14"  "\x07"   //  3  Runge-Kutta (4,4): stage K2
    "\xd8\x00"      "\x14"  "\x07"   //  4  Runge-Kutta (4,4): stage K3
    "\x22\x01"      "\x14"  "\x07"   //  5  Runge-Kutta (4,4): stage K4
    "\x68\x01"      "\x1a"  "\x08"   //  6  Runge-Kutta (4,4): result
    "\xc1\x01"      "\x14"  "\x07"   //  7  Heun (3,3): tableau
    "\x16\x02"      "\x0c"  "\x05"   //  8  Heun (3,3): stage K1
    "\x33\x02"      "\x12"  "\x07"   //  9  Heun (3,3): stage K2
    "\x79\x02"      "\x12"  "\x07"   // 10  Heun (3,3): stage K3
    "\xbf\x02"      "\x12"  "\x08"   // 11  Heun (3,3): result
    "\x09\x03"      "\x0f"  "\x06"   // 12  Euler-Cauchy (2,2): tableau
    "\x41\x03"      "\x0d"  "\x05"   // 13  Euler-Cauchy (2,2): stage K1
    "\x5f\x03"      "\x0f"  "\x07"   // 14  Euler-Cauchy (2,2): stage K2
    "\x9c\x03"      "\x10"  "\x08"   // 15  Euler-Cauchy (2,2): result
    "\xdd\x03"      "\x0f"  "\x06"   // 16  Runge (2,2): tableau
    "\x18\x04"      "\x0d"  "\x05"   // 17  Runge (2,2): stage K1
    "\x36\x04"      "\x0f"  "\x07"   // 18  Runge (2,2): stage K2
    "\x73\x04"      "\x10"  "\x08"   // 19  Runge (2,2): result
    "\xae\x04"      "\x0d"  "\x06"   // 20  Modyfikacja (1,2): tableau
    "\xe2\x04"      "\x0d"  "\x05"   // 21  Modyfikacja (1,2): stage K1
    "\x00\x05"      "\x0f"  "\x07"   // 22  Modyfikacja (1,2): stage K2
    "\x39\x05"      "\x10"  "\x08"   // 23  Modyfikacja (1,2): result
    "\x74\x05"      "\x0d"  "\x05"   // 24  Euler (1,1): tableau
    "\x9b\x05"      "\x0d"  "\x05"   // 25  Euler (1,1): stage K1
    "\xb9\x05"      "\x10"  "\x08"   // 26  Euler (1,1): result
    "\xf4\x05"      "\x3f"  "\x15"   // 27  tableaux of four methods (orders 1..2)
    "\xd6\x07"      "\x42"  "\x15"   // 28  tableaux of four methods (orders 1..4)
    "\x46\x0a"      "\x0e"  "\x0f"   // 29  error legend of the method comparison
    "\xa2\x0a"      "\x0e"  "\x0f"   // 30  error legend of the step-length comparison
    // page 1 (offset 0): Runge-Kutta (4,4): tableau
    "\x00" ""
    "\x0e" "        Metoda"
    "\x00" ""
    "\x0a" " 1/2 | 1/2"
    "\x0e" " 1/2 |  0  1/2"
    "\x11" "  1  |  0   0   1"
    "\x16" " ----|----------------"
    "\x16" "     | 1/6 1/3 1/3 1/6"
    // page 2 (offset 107): Runge-Kutta (4,4): stage K1
    "\x00" ""
    "\x10" "     K1 = f(t,y)"
    "\x00" ""
    "\x0e" "      Wartosci"
    "\x00" ""
    // page 3 (offset 142): Runge-Kutta (4,4): stage K2
    "\x00" ""
    "\x14" "   K2 = f(argt,argy)"
    "\x0f" " argt = t + h/2"
    "\x12" " argy = y + h/2*K1"
    "\x00" ""
    "\x0e" "      Wartosci"
    "\x00" ""
    // page 4 (offset 216): Runge-Kutta (4,4): stage K3
    "\x00" ""
    "\x14" "   K3 = f(argt,argy)"
    "\x0f" " argt = t + h/2"
    "\x12" " argy = y + h/2*K2"
    "\x00" ""
    "\x0e" "      Wartosci"
    "\x00" ""
    // page 5 (offset 290): Runge-Kutta (4,4): stage K4
    "\x00" ""
    "\x14" "   K4 = f(argt,argy)"
    "\x0d" " argt = t + h"
    "\x10" " argy = y + h*K3"
    "\x00" ""
    "\x0e" "      Wartosci"
    "\x00" ""
    // page 6 (offset 360): Runge-Kutta (4,4): result
    "\x00" ""
    "\x15" "     Rozw. numeryczne"
    "\x00" ""
    "\x12" "        t := t + h"
    "\x1a" "y:=y+h*(K1+2*(K2+k3)+K4)/6"
    "\x00" ""
    "\x10" "          Wyniki"
    "\x00" ""
    // page 7 (offset 449): Heun (3,3): tableau
    "\x00" ""
    "\x0d" "       Metoda"
    "\x00" ""
    "\x0b" "  1/3 | 1/3"
    "\x0f" "  2/3 |  0  2/3"
    "\x14" "  ----|-------------"
    "\x13" "      | 1/4  0  3/4"
    // page 8 (offset 534): Heun (3,3): stage K1
    "\x00" ""
    "\x0c" " K1 = f(t,y)"
    "\x00" ""
    "\x0c" "    Wartosci"
    "\x00" ""
    // page 9 (offset 563): Heun (3,3): stage K2
    "\x00" ""
    "\x12" " K2 = f(argt,argy)"
    "\x0f" " argt = t + h/3"
    "\x12" " argy = y + h/3*K1"
    "\x00" ""
    "\x0c" "    Wartosci"
    "\x00" ""
    // page 10 (offset 633): Heun (3,3): stage K3
    "\x00" ""
    "\x12" " K3 = f(argt,argy)"
    "\x0f" " argt = t+2/3*h"
    "\x12" " argy = y+2/3*h*K2"
    "\x00" ""
    "\x0c" "    Wartosci"
    "\x00" ""
    // page 11 (offset 703): Heun (3,3): result
    "\x00" ""
    "\x11" " Rozw. numeryczne"
    "\x00" ""
    "\x0e" "    t := t + h"
    "\x12" "y:=y+h*(K1+3*K3)/4"
    "\x00" ""
    "\x11" "           Wyniki"
    "\x00" ""
    // page 12 (offset 777): Euler-Cauchy (2,2): tableau
    "\x00" ""
    "\x0c" "      Metoda"
    "\x00" ""
    "\x09" "   1 |  1"
    "\x0f" "   --|---------"
    "\x0e" "     | 1/2 1/2"
    // page 13 (offset 833): Euler-Cauchy (2,2): stage K1
    "\x00" ""
    "\x0d" "  K1 = f(t,y)"
    "\x00" ""
    "\x0c" "    Wartosci"
    "\x00" ""
    // page 14 (offset 863): Euler-Cauchy (2,2): stage K2
    "\x00" ""
    "\x0f" "K2=f(argt,argy)"
    "\x0c" "argt = t + h"
    "\x0f" "argy = y + h*K1"
    "\x00" ""
    "\x0c" "    Wartosci"
    "\x00" ""
    // page 15 (offset 924): Euler-Cauchy (2,2): result
    "\x00" ""
    "\x10" "Rozw. numeryczne"
    "\x00" ""
    "\x0d" "   t := t + h"
    "\x10" "y:=y+h*(K1+K2)/2"
    "\x00" ""
    "\x0c" "      Wyniki"
    "\x00" ""
    // page 16 (offset 989): Runge (2,2): tableau
    "\x00" ""
    "\x0c" "      Metoda"
    "\x00" ""
    "\x0c" "   1/2 | 1/2"
    "\x0f" "   ----|-------"
    "\x0e" "       |  0  1"
    // page 17 (offset 1048): Runge (2,2): stage K1
    "\x00" ""
    "\x0d" "  K1 = f(t,y)"
    "\x00" ""
    "\x0c" "    Wartosci"
    "\x00" ""
    // page 18 (offset 1078): Runge (2,2): stage K2
    "\x00" ""
    "\x0f" "K2=f(argt,argy)"
    "\x0c" "argt = t+h/2"
    "\x0f" "argy = y+h/2*K1"
    "\x00" ""
    "\x0c" "    Wartosci"
    "\x00" ""
    // page 19 (offset 1139): Runge (2,2): result
    "\x00" ""
    "\x10" "Rozw. numeryczne"
    "\x00" ""
    "\x0a" "    t:=t+h"
    "\x0d" "    y:=y+h*K2"
    "\x00" ""
    "\x0c" "      Wyniki"
    "\x00" ""
    // page 20 (offset 1198): Modyfikacja (1,2): tableau
    "\x00" ""
    "\x0c" "      Metoda"
    "\x00" ""
    "\x09" "   1 |  1"
    "\x0d" "   --|-------"
    "\x0c" "     |  0  1"
    // page 21 (offset 1250): Modyfikacja (1,2): stage K1
    "\x00" ""
    "\x0d" "  K1 = f(t,y)"
    "\x00" ""
    "\x0c" "    Wartosci"
    "\x00" ""
    // page 22 (offset 1280): Modyfikacja (1,2): stage K2
    "\x00" ""
    "\x0f" "K2=f(argt,argy)"
    "\x0a" "argt = t+h"
    "\x0d" "argy = y+h*K1"
    "\x00" ""
    "\x0c" "    Wartosci"
    "\x00" ""
    // page 23 (offset 1337): Modyfikacja (1,2): result
    "\x00" ""
    "\x10" "Rozw. numeryczne"
    "\x00" ""
    "\x0a" "    t:=t+h"
    "\x0d" "    y:=y+h*K2"
    "\x00" ""
    "\x0c" "      Wyniki"
    "\x00" ""
    // page 24 (offset 1396): Euler (1,1): tableau
    "\x00" ""
    "\x0c" "      Metoda"
    "\x00" ""
    "\x0d" "    -|-------"
    "\x09" "     |  1"
    // page 25 (offset 1435): Euler (1,1): stage K1
    "\x00" ""
    "\x0d" "  K1 = f(t,y)"
    "\x00" ""
    "\x0c" "    Wartosci"
    "\x00" ""
    // page 26 (offset 1465): Euler (1,1): result
    "\x00" ""
    "\x10" "Rozw. numeryczne"
    "\x00" ""
    "\x0a" "    t:=t+h"
    "\x0d" "    y:=y+h*K1"
    "\x00" ""
    "\x0c" "      Wyniki"
    "\x00" ""
    // page 27 (offset 1524): tableaux of four methods (orders 1..2)
    "\x00" ""
    "\x00" ""
    "\x00" ""
    "\x00" ""
    "\x3e" "      1.  Euler (1,1)                    2.  Modyfikacja (1,2)"
    "\x00" ""
    "\x35" "          |                                    1 |  1"
    "\x39" "         -|-------                             --|-------"
    "\x38" "          |  1                                   |  0  1"
    "\x00" ""
    "\x00" ""
    "\x00" ""
    "\x00" ""
    "\x3f" "      3.  Runge (2,2)                    4.  Euler-Cauchy (2,2)"
    "\x00" ""
    "\x35" "        1/2 | 1/2                              1 |  1"
    "\x3b" "        ----|-------                           --|---------"
    "\x3a" "            |  0  1                              | 1/2 1/2"
    "\x00" ""
    "\x00" ""
    "\x00" ""
    // page 28 (offset 2006): tableaux of four methods (orders 1..4)
    "\x00" ""
    "\x00" ""
    "\x00" ""
    "\x40" "     1.  Euler (1,1)                      2.  Euler-Cauchy (2,2)"
    "\x00" ""
    "\x35" "         |                                     1 |  1"
    "\x3b" "        -|-----                                --|---------"
    "\x3a" "         |  1                                    | 1/2 1/2"
    "\x00" ""
    "\x00" ""
    "\x00" ""
    "\x00" ""
    "\x40" "    3.  Heun (3,3)                         4.  Runge-Kutta (4,4)"
    "\x00" ""
    "\x36" "                                             1/2 | 1/2"
    "\x3a" "     1/3 | 1/3                               1/2 |  0  1/2"
    "\x3d" "     2/3 |  0  2/3                            1  |  0   0   1"
    "\x42" "     ----|-------------                      ----|----------------"
    "\x42" "         | 1/4  0  3/4                           | 1/6 1/3 1/3 1/6"
    "\x00" ""
    "\x00" ""
    // page 29 (offset 2630): error legend of the method comparison
    "\x00" ""
    "\x09" "     BLAD"
    "\x0e" " w p. koncowym"
    "\x00" ""
    "\x0d" "MET.  y-ydokl"
    "\x00" ""
    "\x00" ""
    "\x00" ""
    "\x00" ""
    "\x00" ""
    "\x0c" "    MAX BLAD"
    "\x0c" "   w wezlach"
    "\x0d" " dy = y-ydokl"
    "\x00" ""
    "\x04" "MET."
    // page 30 (offset 2722): error legend of the step-length comparison
    "\x00" ""
    "\x09" "     BLAD"
    "\x0e" " w p. koncowym"
    "\x00" ""
    "\x0d" "Okno  y-ydokl"
    "\x00" ""
    "\x00" ""
    "\x00" ""
    "\x00" ""
    "\x00" ""
    "\x0c" "    MAX BLAD"
    "\x0c" "   w wezlach"
    "\x0d" " dy = y-ydokl"
    "\x00" ""
    "\x04" "Okno";
// clang-format on

const uint32_t doc_pages_size = sizeof(doc_pages) - 1;

namespace {

// The lines of the pages that hold words; the formulas and tableaux read
// alike in every language, but for the Polish page's K3 in lower case.
constexpr std::string_view worded_lines[] = {
    NC_("doc page", "        Metoda"),
    NC_("doc page", "       Metoda"),
    NC_("doc page", "      Metoda"),
    NC_("doc page", "      Wartosci"),
    NC_("doc page", "    Wartosci"),
    NC_("doc page", "     Rozw. numeryczne"),
    NC_("doc page", " Rozw. numeryczne"),
    NC_("doc page", "Rozw. numeryczne"),
    NC_("doc page", "y:=y+h*(K1+2*(K2+k3)+K4)/6"),
    NC_("doc page", "          Wyniki"),
    NC_("doc page", "           Wyniki"),
    NC_("doc page", "      Wyniki"),
    NC_("doc page", "     BLAD"),
    NC_("doc page", " w p. koncowym"),
    NC_("doc page", "MET.  y-ydokl"),
    NC_("doc page", "    MAX BLAD"),
    NC_("doc page", "   w wezlach"),
    NC_("doc page", " dy = y-ydokl"),
    NC_("doc page", "MET."),
    NC_("doc page", "Okno  y-ydokl"),
    NC_("doc page", "Okno"),
    NC_("doc page", "      1.  Euler (1,1)                    2.  Modyfikacja (1,2)"),
    NC_("doc page", "      3.  Runge (2,2)                    4.  Euler-Cauchy (2,2)"),
    NC_("doc page", "     1.  Euler (1,1)                      2.  Euler-Cauchy (2,2)"),
    NC_("doc page", "    3.  Heun (3,3)                         4.  Runge-Kutta (4,4)"),
};

uint16_t word_at(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void put_word(std::vector<uint8_t>& out, std::size_t at, uint16_t value) {
    out[at] = uint8_t(value & 0xFF);
    out[at + 1] = uint8_t(value >> 8);
}

std::string_view translated_line(std::string_view line) {
    for (std::string_view worded : worded_lines)
        if (line == worded) return lang::trc("doc page", line);
    return line;
}

// The same pages in the same layout with their worded lines in English:
// offsets and widths follow the new lines.
std::vector<uint8_t> english_pages() {
    const uint16_t pages = word_at(doc_pages);
    const uint8_t* base = doc_pages + 4 + 4 * pages;
    std::vector<uint8_t> out(doc_pages, base);
    for (uint16_t k = 1; k <= pages; ++k) {
        const uint8_t* dir = doc_pages + 4 * k;
        const uint8_t* line = base + word_at(dir);
        const std::size_t entry = 4 * std::size_t(k);
        put_word(out, entry, uint16_t(out.size() - (base - doc_pages)));
        std::size_t width = 0;
        for (int i = 0; i < dir[3]; ++i) {
            const std::string_view text = translated_line({reinterpret_cast<const char*>(line + 1), line[0]});
            out.push_back(uint8_t(text.size()));
            out.insert(out.end(), text.begin(), text.end());
            width = std::max(width, text.size());
            line += 1 + line[0];
        }
        out[entry + 2] = uint8_t(width);
    }
    return out;
}

}  // namespace

const uint8_t* doc_table() {
    if (!lang::english()) return doc_pages;
    static const std::vector<uint8_t> english = english_pages();
    return english.data();
}

}  // namespace textui
