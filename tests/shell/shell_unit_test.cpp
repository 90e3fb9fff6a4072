// The shell's rules in this process: display detection, the fault texts,
// centred text and the exit handler's pass-through.
#include <gtest/gtest.h>

#include <string>

#include "numeric/numeric.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "textui/detail/text.h"
#include "textui/twindows.h"
#include "textui/screen.h"

namespace {

struct MonoCase {
    int mode;
    const char* argument;
    bool monochrome;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MonoCase; without it a failing case is printed as raw bytes.
void PrintTo(const MonoCase& c, std::ostream* os) {
    *os << "mode " << c.mode << ", argument \"" << (c.argument ? c.argument : "") << '"';
}

class MonochromeDisplay : public ::testing::TestWithParam<MonoCase> {};

// Either condition is enough: mode 7 gives true even with "/c", and in mode 3 an m of either case
// must stand at index 1. So "Mm" is true, while "M" and "MX" are false.
TEST_P(MonochromeDisplay, ModeSevenOrSecondCharacterM) {
    EXPECT_EQ(shell::monochrome_display(GetParam().mode, GetParam().argument), GetParam().monochrome)
        << GetParam().mode << " '" << GetParam().argument << "'";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, MonochromeDisplay, ::testing::Values(
    //       mode  argument   monochrome
    MonoCase{7,    "",        true},
    MonoCase{7,    "/c",      true},
    MonoCase{3,    "",        false},
    MonoCase{2,    "",        false},
    MonoCase{3,    "/m",      true},
    MonoCase{3,    "-M",      true},
    MonoCase{3,    "xM",      true},
    MonoCase{3,    "Mm",      true},
    MonoCase{3,    "M",       false},
    MonoCase{3,    "MX",      false},
    MonoCase{3,    "/mono",   true},
    MonoCase{3,    "abcdM",   false},   // only the second character counts
    MonoCase{3,    "/\xb5",   false}));
// clang-format on

struct TextCase {
    int code;
    const char* text;  // "" when the code passes through
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << "code " << c.code; }

class FaultText : public ::testing::TestWithParam<TextCase> {};

// The rows on both sides of each edge fix the range: 199 and 256 give no text, 200 and 255 do.
// Inside it, codes without a wording of their own, such as 201 or 204, share the general one.
TEST_P(FaultText, ByExitCode) { EXPECT_EQ(shell::fault_text(GetParam().code), GetParam().text) << GetParam().code; }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FaultText, ::testing::Values(
    //       code  text
    TextCase{0,    ""},
    TextCase{1,    ""},
    TextCase{2,    ""},
    TextCase{3,    ""},
    TextCase{152,  ""},        // no disk drive here
    TextCase{199,  ""},
    TextCase{200,  "Dzielenie przez zero"},
    TextCase{201,  "Blad fatalny!"},
    TextCase{202,  "Wyczerpano pojemnosc stosu programu"},
    TextCase{203,  "Brak pamieci"},
    TextCase{204,  "Blad fatalny!"},
    TextCase{205,  "Nadmiar zmiennopozycyjny"},
    TextCase{206,  "Blad fatalny!"},
    TextCase{207,  "Niewlasciwa wartosc argumentu funkcji"},
    TextCase{208,  "Blad fatalny!"},
    TextCase{255,  "Blad fatalny!"},
    TextCase{256,  ""}));
// clang-format on

// The packages started by the program's own start list, headless.
class Screen : public ::testing::Test {
protected:
    // Each test calls this itself because the key script differs. A failed ASSERT here leaves only
    // this helper, not the test that called it.
    void start(const std::string& keys) {
        platform::Options o;
        o.headless = true;
        o.keys = keys;
        std::string err;
        ASSERT_TRUE(platform::start(o, err)) << err;
        shell::start_packages(shell::Display::colour);
    }
    void TearDown() override { platform::stop(); }
    // Columns and rows count from 1. A row takes 160 bytes, two for each of 80 cells, character
    // first and attribute second: column 41 of row 7 is at 6 * 160 + 40 * 2 = 1040, its attribute
    // at 1041.
    static uint8_t ch(int col, int row) { return platform::video_memory()[(row - 1) * 160 + (col - 1) * 2]; }
    static uint8_t attr(int col, int row) { return platform::video_memory()[(row - 1) * 160 + (col - 1) * 2 + 1]; }
};

struct CentredCase {
    const char* text;
    int col;  // where it starts
};
void PrintTo(const CentredCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// Without a poll an integration pass never stops: the start list hands the
// integrator the text UI's Esc check.
TEST_F(Screen, EscStopsAnIntegrationPassThroughThePollTheStartInstalls) {
    start("");
    // start() has already run the start list once; clearing the poll and running the list again
    // shows that the list itself puts the poll back.
    numeric::set_escape_poll(nullptr);
    shell::start_packages(shell::Display::colour);
    shell::start_run_state();
    // The key must be waiting before the pass begins, since the call below returns only when the
    // pass is over.
    platform::push_key(27);
    numeric::integrate_range(1, 1, 1, 8);
    EXPECT_EQ(numeric::calc_status, numeric::status_escape);
    // The poll has to take the Esc out of the queue, or the next reader of keys would get it.
    EXPECT_FALSE(platform::key_pressed());
}

// The parameter comes through WithParamInterface because Screen already derives from Test;
// TestWithParam would bring in a second Test base.
class PutCentredAttr : public Screen, public ::testing::WithParamInterface<CentredCase> {};

// The half is rounded down: one character gives 41 - 0 = 41, two give 41 - 1 = 40, and the 15 of
// "PROGRAM VELDANO" give 41 - 7 = 34.
TEST_P(PutCentredAttr, StartsAt41MinusHalfTheLength) {
    start("");
    const std::string text = GetParam().text;
    shell::put_centred_attr(7, 0x6F, text);
    const int col = GetParam().col;
    for (int i = 0; i < int(text.size()); ++i) {
        EXPECT_EQ(ch(col + i, 7), uint8_t(text[i])) << i;
        EXPECT_EQ(attr(col + i, 7), 0x6F) << i;
    }
    // The cells beside the text must keep their own attribute. Both guards stay inside the row:
    // column 0 or 81 would address a cell of a neighbouring row.
    if (col > 1) {
        EXPECT_NE(attr(col - 1, 7), 0x6F);
    }
    if (col + int(text.size()) <= 80) {
        EXPECT_NE(attr(col + int(text.size()), 7), 0x6F);
    }
    // The cursor ends in the same column whatever the length of the text.
    EXPECT_EQ(platform::where_x(), 76);
    EXPECT_EQ(platform::where_y(), 7);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lengths, PutCentredAttr, ::testing::Values(
    //          text                                  start column
    CentredCase{"A",                                  41},
    CentredCase{"AB",                                 40},
    CentredCase{"PROGRAM VELDANO",                    34},
    CentredCase{"                     Esc - koniec      Enter - start                     ", 5}));
// clang-format on

TEST_F(Screen, ReportExitReturnsAtOnceForCodesWithoutText) {
    start("");
    for (int code : {0, 1, 2, 3, 100, 152, 199, 256}) {
        uint8_t before[platform::video_bytes];
        // The copy is taken afresh for each code, so a difference is reported against the code
        // that caused it.
        std::copy(platform::video_memory(), platform::video_memory() + platform::video_bytes, before);
        EXPECT_NO_THROW(shell::report_exit(code)) << code;
        EXPECT_TRUE(std::equal(before, before + platform::video_bytes, platform::video_memory())) << code;
    }
}

TEST_F(Screen, ReportExitShowsTheWindowAndEndsWithCodeZero) {
    start("snap x");
    textui::push_screen();
    // No exit code used here is -1, so if report_exit returns without throwing Halt, the check for
    // 0 below fails.
    int code = -1;
    try {
        shell::report_exit(201);
    } catch (const platform::Halt& h) {
        code = h.code;
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(textui::saved_screens, 0);
    EXPECT_EQ(textui::detail::state.cursor_visible, 1);
    // Only characters are compared, not attributes. ASSERT stops at the first cell that is not
    // blank instead of reporting up to 2000 of them.
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) ASSERT_EQ(ch(col, row), ' ') << col << "," << row;
}

}  // namespace
