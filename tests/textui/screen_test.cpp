// Text screen services: frames, the Yes/No dialog, the save stack, direct
// video writes, the desktop, the cursor and the file test.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <vector>

#include "tests/support/temp_dir.h"
#include "fixture.h"

namespace textui_test {
namespace {

// Checks the text screen services by what they leave behind: character and attribute cells in
// video memory, the cursor, the text window and the current attribute. A test starts a display
// with a script of keys, calls a service and reads cells back, or compares whole copies of video
// memory taken before and after. The save stack, the colour sets and the graphics closer are
// global state, so a test that sets a closer takes it out again. The last part puts real entries
// into a temporary folder and asks for their file state, with inotify watching for created names
// and a forked child without privileges doing the call where permissions matter.
std::vector<uint8_t> video_copy() {
    return std::vector<uint8_t>(platform::video_memory(), platform::video_memory() + platform::video_bytes);
}

// ---------------------------------------------------------------- colour sets and start

struct ColourSets {
    // Selects the colour sets apart from the video mode: both rows start in mode 3 and so both
    // expect segment 0xB800.
    bool mono;
    // Packed in hex digits: the highest is the background, the next the frame style, the lowest
    // two the hot and the text colour. 0x73F11140 thus gives a double frame in style 3, text 0x70
    // and hot letters 0x74.
    textui::FrameColors menu, help, dialog;
};
void PrintTo(const ColourSets& c, std::ostream* os) { *os << (c.mono ? "monochrome" : "colour"); }

class TextServicesStart : public Screen, public ::testing::WithParamInterface<ColourSets> {};

TEST_P(TextServicesStart, LoadsTheColourSetsOfTheDisplay) {
    start("", 3, GetParam().mono);
    EXPECT_EQ(textui::menu_colors, GetParam().menu);
    EXPECT_EQ(textui::detail::state.help_colors, GetParam().help);
    EXPECT_EQ(textui::dialog_colors, GetParam().dialog);
    EXPECT_EQ(textui::detail::state.text_background, 0);
    EXPECT_EQ(textui::detail::state.text_foreground, 15);
    EXPECT_EQ(textui::saved_screens, 0);
    EXPECT_EQ(textui::detail::state.screen_segment, 0xB800);
    // Colour mode writes white on black from here on; monochrome keeps TWindows' attribute.
    EXPECT_EQ(platform::text_attr(), GetParam().mono ? 0x17 : 0x0F);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Displays, TextServicesStart, ::testing::Values(
    //         mono   menu        help        dialog
    ColourSets{true,  0x0307F7F7, 0x70070000, 0x0007F7F7},
    ColourSets{false, 0x73F11140, 0x10717777, 0x40F4FFFF}));
// clang-format on

TEST_F(Screen, MonochromeModeUsesItsOwnSegmentAndCursor) {
    start("", 7, true);
    EXPECT_EQ(textui::detail::state.screen_segment, 0xB000);
    textui::set_cursor(true);
    EXPECT_EQ(platform::cursor_type(), 0x0C0D);
    EXPECT_EQ(textui::detail::state.cursor_visible, 1);
    textui::set_cursor(false);
    EXPECT_EQ(platform::cursor_type(), 0x2000);
    EXPECT_EQ(textui::detail::state.cursor_visible, 0);
}

TEST_F(Screen, ColourModeCursorHasTheLowerScanLines) {
    start("");
    // Hiding comes first so that 0x0607 has to come from the call below and not from the start.
    textui::set_cursor(false);
    EXPECT_EQ(platform::cursor_type(), 0x2000);
    textui::set_cursor(true);
    EXPECT_EQ(platform::cursor_type(), 0x0607);
    EXPECT_EQ(textui::detail::state.cursor_visible, 1);
}

// ---------------------------------------------------------------- direct writes

class DirectWrites : public Screen {
protected:
    void SetUp() override { start(""); }
};

TEST_F(DirectWrites, TextKeepsAttributesAndRunsOnToTheNextRow) {
    // Gives each cell a known attribute first; put_text may change the characters only.
    for (int row = 1; row <= 25; ++row) textui::put_attr(1, int16_t(row), 80, 0x1E);
    // Columns 78 to 80 take "abc". The next cell in memory is column 1 of row 4, so "de" lands
    // there without any line logic.
    textui::put_text(78, 3, "abcde");
    EXPECT_EQ(text(78, 3, 3), "abc");
    EXPECT_EQ(text(1, 4, 2), "de");
    EXPECT_TRUE(attrs_are(78, 3, 3, 0x1E));
    EXPECT_TRUE(attrs_are(1, 4, 2, 0x1E));
}

TEST_F(DirectWrites, TextStopsAtTheEndOfVideoMemory) {
    std::vector<uint8_t> before = video_copy();
    textui::put_text(79, 25, "abcdef");
    EXPECT_EQ(text(79, 25, 2), "ab");
    std::vector<uint8_t> after = video_copy();
    // A cell is two bytes, character first, and a row 160 bytes. Column 79 of row 25 starts at 24
    // * 160 + 78 * 2 = 3996 and column 80 at 3998. With these two characters put back, all else
    // must equal the old copy, the attributes of both cells included.
    after[24 * 160 + 78 * 2] = before[24 * 160 + 78 * 2];
    after[24 * 160 + 79 * 2] = before[24 * 160 + 79 * 2];
    EXPECT_EQ(after, before);  // nothing wrapped round to the top
}

TEST_F(DirectWrites, AttributesKeepCharactersAndIgnoreEmptyCounts) {
    textui::put_text(10, 5, "hello");
    textui::put_attr(10, 5, 5, 0x4E);
    EXPECT_EQ(text(10, 5, 5), "hello");
    EXPECT_TRUE(attrs_are(10, 5, 5, 0x4E));
    // Five cells from column 10 end at 14, so column 15 is the first that must keep its attribute.
    EXPECT_NE(attr(15, 5), 0x4E);
    std::vector<uint8_t> before = video_copy();
    textui::put_attr(10, 5, 0, 0x11);
    // A negative count has to be treated like zero; taken as an unsigned number it would run over
    // the whole screen.
    textui::put_attr(10, 5, -3, 0x11);
    EXPECT_EQ(video_copy(), before);
    textui::put_attr(80, 25, 5, 0x2A);  // past the last cell nothing is written
    EXPECT_EQ(attr(80, 25), 0x2A);
}

TEST_F(DirectWrites, DoNotMoveTheCursorOrChangeTheAttribute) {
    // A cursor position and an attribute unlike those after a start, so that a service that resets
    // them is noticed too.
    platform::goto_xy(7, 9);
    platform::set_text_attr(0x35);
    textui::put_text(1, 1, "x");
    textui::put_attr(1, 1, 3, 0x70);
    EXPECT_EQ(platform::where_x(), 7);
    EXPECT_EQ(platform::where_y(), 9);
    EXPECT_EQ(platform::text_attr(), 0x35);
}

TEST_F(DirectWrites, CentredTextStartsAtHalfTheFreeColumns) {
    uint8_t col = 0;
    textui::put_centred("Esc - powrot", 25, col);
    // 80 - 12 leaves 68 free columns, half of which stand before the text: 34 + 1 = 35. For "abc"
    // it is 77 div 2 + 1 = 39, so the odd column goes to the right. The start column comes back
    // through the last argument.
    EXPECT_EQ(col, 35);
    EXPECT_EQ(text(35, 25, 12), "Esc - powrot");
    textui::put_centred("abc", 2, col);
    EXPECT_EQ(col, 39);
}

// ---------------------------------------------------------------- frames

constexpr textui::FrameColors test_colors(int style) {
    // text 1, hot 2, title 3, frame 4, bar 5 on 6, background 7
    return 0x70654321u | (uint32_t(style) << 24);
}

struct StyleCase {
    int style;
    // Both sides, and top and bottom, are held separately because some styles differ there: style
    // 4 has 0xDD on the right but 0xDE on the left, and 0xDF on top but 0xDC at the bottom.
    std::array<uint8_t, 10> chars;  // corners UL UR LL LR, sides R L, top, bottom, title ends R L
};
void PrintTo(const StyleCase& c, std::ostream* os) { *os << "style " << c.style; }

// clang-format off
const StyleCase style_cases[] = {
    {0, {0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xB3, 0xC4, 0xC4, 0xB4, 0xC3}},
    {1, {0xD6, 0xB7, 0xD3, 0xBD, 0xBA, 0xBA, 0xC4, 0xC4, 0xB6, 0xC7}},
    {2, {0xD5, 0xB8, 0xD4, 0xBE, 0xB3, 0xB3, 0xCD, 0xCD, 0xB5, 0xC6}},
    {3, {0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xBA, 0xCD, 0xCD, 0xB9, 0xCC}},
    {4, {0xDE, 0xDD, 0xDE, 0xDD, 0xDD, 0xDE, 0xDF, 0xDC, 0xDD, 0xDE}},
    {5, {0xDC, 0xDC, 0xDF, 0xDF, 0xDB, 0xDB, 0xDC, 0xDF, 0xDB, 0xDB}},
    {6, {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}},
    {9, {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}},  // above 6 counts as 6
};
// clang-format on

class FrameStyle : public Screen, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(FrameStyle, DrawsItsCharactersOnEveryEdge) {
    start("");
    const auto& c = GetParam().chars;
    // One title takes row 6 and pushes the dividing line to row 7, two below the top edge.
    textui::open_frame("Tytul", "", test_colors(GetParam().style), 10, 30, 5, 12);
    EXPECT_EQ(ch(10, 5), c[0]);
    EXPECT_EQ(ch(30, 5), c[1]);
    EXPECT_EQ(ch(10, 12), c[2]);
    EXPECT_EQ(ch(30, 12), c[3]);
    // Row 7 is left out, since there the sides carry the ends of the title line, checked last.
    for (int row : {6, 8, 11}) {
        EXPECT_EQ(ch(30, row), c[4]) << "row " << row;
        EXPECT_EQ(ch(10, row), c[5]) << "row " << row;
    }
    for (int col : {11, 20, 29}) {
        EXPECT_EQ(ch(col, 5), c[6]) << "col " << col;
        // The dividing line repeats the top character, not the bottom one, which shows in styles 4
        // and 5 where the two differ.
        EXPECT_EQ(ch(col, 7), c[6]) << "col " << col;  // the line under the title
        EXPECT_EQ(ch(col, 12), c[7]) << "col " << col;
    }
    EXPECT_EQ(ch(30, 7), c[8]);
    EXPECT_EQ(ch(10, 7), c[9]);
}

INSTANTIATE_TEST_SUITE_P(Styles, FrameStyle, ::testing::ValuesIn(style_cases));

class Frames : public Screen {
protected:
    void SetUp() override { start(""); }
};

TEST_F(Frames, OneTitleColoursFrameTitleAndBody) {
    // The lowest digits of these colours count up from 1, so each part of the frame shows by its
    // own number which digit it was painted from.
    textui::open_frame("Tytul", "", test_colors(0), 10, 30, 5, 12);
    // frame 4 on 7, title 3 on 7, body 1 on 7
    EXPECT_TRUE(attrs_are(10, 5, 21, 0x74));
    EXPECT_TRUE(attrs_are(10, 7, 21, 0x74));
    EXPECT_EQ(attr(10, 6), 0x74);
    EXPECT_EQ(attr(30, 6), 0x74);
    EXPECT_TRUE(attrs_are(11, 6, 19, 0x73));
    for (int row = 8; row <= 11; ++row) EXPECT_TRUE(attrs_are(11, row, 19, 0x71)) << "row " << row;
    // (10 + 30 - 5 + 2) div 2 = 18
    EXPECT_EQ(text(17, 6, 7), " Tytul ");
    // The cursor waits in the first body cell, one column inside the left edge and one row below
    // the title line, with the body's attribute set, so a caller can write at once.
    EXPECT_EQ(platform::where_x(), 11);
    EXPECT_EQ(platform::where_y(), 8);
    EXPECT_EQ(platform::text_attr(), 0x71);
    // Opening a frame must leave the text window at the full screen: callers go on using screen
    // coordinates, not ones relative to the frame.
    platform::TextWindow w = platform::current_text_window();
    EXPECT_EQ(w.left, 1);
    EXPECT_EQ(w.top, 1);
    EXPECT_EQ(w.right, 80);
    EXPECT_EQ(w.bottom, 25);
}

TEST_F(Frames, TwoTitlesStandOnTheirOwnRowsAboveTheLine) {
    // The second title adds one row: titles on 4 and 5, the line on 6 and the body from row 7,
    // where one title would start it on row 6.
    textui::open_frame("Pierwszy", "Drugi", test_colors(3), 20, 60, 3, 12);
    EXPECT_EQ(text(37, 4, 8), "Pierwszy");  // (20 + 60 - 8 + 2) div 2 = 37
    EXPECT_EQ(text(38, 5, 5), "Drugi");     // 77 div 2 = 38
    EXPECT_EQ(ch(20, 6), 0xCC);
    EXPECT_EQ(ch(60, 6), 0xB9);
    EXPECT_EQ(ch(40, 6), 0xCD);
    EXPECT_TRUE(attrs_are(21, 4, 39, 0x73));
    EXPECT_TRUE(attrs_are(21, 5, 39, 0x73));
    EXPECT_TRUE(attrs_are(21, 7, 39, 0x71));
    EXPECT_EQ(platform::where_y(), 7);
}

TEST_F(Frames, NoTitleStartsTheBodyRightUnderTheTop) {
    // Without a title there is no dividing line either, so the body begins at top + 1, here row 6.
    textui::open_frame("", "", test_colors(0), 10, 20, 5, 9);
    EXPECT_EQ(ch(10, 5), 0xDA);
    EXPECT_EQ(ch(20, 5), 0xBF);
    EXPECT_EQ(ch(15, 5), 0xC4);
    EXPECT_EQ(ch(10, 6), 0xB3);
    EXPECT_TRUE(attrs_are(11, 6, 9, 0x71));
    EXPECT_EQ(platform::where_x(), 11);
    EXPECT_EQ(platform::where_y(), 6);
}

struct Widening {
    int left, right;  // asked for
    // The columns the frame must end up with: room for the 70 characters plus two edges, 72 in
    // all, unless the asked frame is wider.
    int new_left, new_right;
};
void PrintTo(const Widening& c, std::ostream* os) { *os << "columns " << c.left << ".." << c.right; }

class FrameWidening : public Screen, public ::testing::WithParamInterface<Widening> {};

TEST_P(FrameWidening, LongTitleWidensTheFrameWithinTheScreen) {
    start("");
    // Asked for 36..45 the frame has 10 columns and lacks 62, so 31 go to each side: 5..76. Asked
    // for 70..79 the same step gives 39..110, which is moved left by 30 to 9..80.
    const std::string title(70, 'T');
    textui::open_frame(title, "", test_colors(0), int16_t(GetParam().left), int16_t(GetParam().right), 5, 10);
    int l = GetParam().new_left, r = GetParam().new_right;
    EXPECT_EQ(ch(l, 5), 0xDA);
    EXPECT_EQ(ch(r, 5), 0xBF);
    // Inner columns: 70 when the title decides, but 78 for the frame 1..80, which is not made
    // narrower.
    EXPECT_EQ(r - l - 1, std::max(70, GetParam().right - GetParam().left - 1));
    // The title is centred on the final columns, not on those asked for: for 5..76 it starts at
    // (81 - 70 + 2) div 2 = 6, right beside the edge.
    EXPECT_EQ(text((l + r - 70 + 2) / 2, 6, 70), title);
    // At column 1, and at 80 on the other side, there is no neighbouring cell to look at.
    if (l > 1) {
        EXPECT_NE(ch(l - 1, 5), 0xC4);
    }
    if (r < 80) {
        EXPECT_NE(ch(r + 1, 5), 0xC4);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, FrameWidening, ::testing::Values(
    //       asked    widened
    Widening{36, 45,  5, 76},   // symmetric: 31 columns each side
    Widening{70, 79,  9, 80},   // pushed back from the right edge
    Widening{ 2, 11,  1, 72},   // pushed back from the left edge
    Widening{ 1, 80,  1, 80})); // wide enough already
// clang-format on

// ---------------------------------------------------------------- Yes/No dialog

struct YesNoCase {
    const char* keys;
    // When true, Esc does not close the dialog and the keys after it still count; when false, Esc
    // answers No even if the bar stands on Yes.
    bool must_answer;
    // 1 is Tak (yes), 2 is Nie (no), which is also where the bar starts.
    int16_t answer;
};
void PrintTo(const YesNoCase& c, std::ostream* os) { *os << '"' << c.keys << '"'; }

// clang-format off
const YesNoCase yes_no_cases[] = {
    // keys                 must_answer  answer
    {"Enter",               false,       2},
    {"Left Enter",          false,       1},
    {"Left Right Enter",    false,       2},
    {"K Enter",             false,       1},   // K shares Left's code
    {"Left M Enter",        false,       2},   // M shares Right's code
    {"Right Right Enter",   false,       2},
    {"t",                   false,       1},
    {"T",                   true,        1},
    {"n",                   false,       2},
    {"Left N",              false,       2},
    {"Esc",                 false,       2},
    {"Left Esc",            false,       2},
    {"Esc Left Enter",      true,        1},   // Esc is ignored
    {"x Up Enter",          false,       2},
};
// clang-format on

class YesNo : public Screen, public ::testing::WithParamInterface<YesNoCase> {};

TEST_P(YesNo, AnswersAndRestoresTheScreen) {
    start(GetParam().keys);
    // Something has to stand under the dialog, or an empty screen drawn on closing would pass for
    // a restored one.
    platform::write_text("beneath the dialog");
    std::vector<uint8_t> before = video_copy();
    EXPECT_EQ(textui::ask_yes_no(" Czy koniec pracy programu VELDANO? ", 18, GetParam().must_answer),
              GetParam().answer);
    EXPECT_EQ(video_copy(), before);
    // The dialog saves the screen beneath it on the shared stack, so it has to take that entry off
    // again whichever key closed it.
    EXPECT_EQ(textui::saved_screens, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, YesNo, ::testing::ValuesIn(yes_no_cases));

struct YesNoLook {
    bool mono;
    uint8_t selected, unselected, hot;
};
void PrintTo(const YesNoLook& c, std::ostream* os) { *os << (c.mono ? "monochrome" : "colour"); }

class YesNoScreen : public Screen, public ::testing::WithParamInterface<YesNoLook> {
protected:
    // Runs the dialog until the key script runs out, leaving it on the screen.
    void run_until_script_ends(const std::string& keys) {
        start(keys, 3, GetParam().mono);
        // 3 is the halt code when the dialog asks for a key and the script has none left. A dialog
        // that returned would give -1 and would have restored the screen, leaving nothing to look
        // at.
        EXPECT_EQ(halt_code([] { textui::ask_yes_no(std::string(40, 'q'), 10, false); }), 3);
    }
    // left = (62 - 40) div 2 = 11, right = 69; Tak field 56..60, Nie field 63..67
};

TEST_P(YesNoScreen, StartsOnNoWithTheHotT) {
    run_until_script_ends("");
    EXPECT_EQ(ch(11, 10), 0xDA);
    EXPECT_EQ(ch(69, 10), 0xBF);
    EXPECT_EQ(ch(11, 12), 0xC0);
    EXPECT_EQ(ch(69, 12), 0xD9);
    EXPECT_EQ(ch(10, 10), ' ');
    EXPECT_EQ(ch(70, 10), ' ');
    // From column 13: 40 letters up to column 52, then four blanks, so Tak stands on 57..59 and
    // Nie on 64..66. Each answer's field is one cell wider on either side.
    EXPECT_EQ(text(13, 11, 56), std::string(40, 'q') + "    Tak    Nie  ");
    const YesNoLook& look = GetParam();
    EXPECT_TRUE(attrs_are(63, 11, 5, look.selected));
    // The field starts with a blank at 56, so the hot letter T is its second cell. Only the answer
    // not selected shows a hot letter; the selected field has one attribute throughout.
    EXPECT_EQ(attr(56, 11), look.unselected);
    EXPECT_EQ(attr(57, 11), look.hot);
    EXPECT_TRUE(attrs_are(58, 11, 3, look.unselected));
    // The cursor goes with the selection, to the first cell of its field.
    EXPECT_EQ(platform::where_x(), 63);
    EXPECT_EQ(platform::where_y(), 11);
}

TEST_P(YesNoScreen, LeftSelectsYesWithTheHotN) {
    run_until_script_ends("Left");
    const YesNoLook& look = GetParam();
    EXPECT_TRUE(attrs_are(56, 11, 5, look.selected));
    EXPECT_EQ(attr(63, 11), look.unselected);
    EXPECT_EQ(attr(64, 11), look.hot);
    EXPECT_TRUE(attrs_are(65, 11, 3, look.unselected));
    EXPECT_EQ(platform::where_x(), 56);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Displays, YesNoScreen, ::testing::Values(
    //        mono   selected unselected hot
    YesNoLook{false, 0x74,    0x47,      0x4F},
    YesNoLook{true,  0x70,    0x07,      0x0F}));
// clang-format on

TEST_F(Screen, YesNoDropsKeysTypedAhead) {
    start("Enter");
    // Were this key kept, it would answer Yes with 1 at once. It must be thrown away when the
    // dialog opens, so that Enter from the script answers No.
    platform::push_key('t');
    EXPECT_EQ(textui::ask_yes_no("?", 5, false), 2);
}

// ---------------------------------------------------------------- save stack

class SaveStack : public Screen {
protected:
    void SetUp() override { start(""); }
    // All that a saved screen must bring back: the cells and also the window, cursor and attribute
    // that later writing depends on.
    struct State {
        std::vector<uint8_t> cells;
        platform::TextWindow window;
        int x, y;
        uint8_t attr;
    };
    static State state() {
        return {video_copy(), platform::current_text_window(), platform::where_x(), platform::where_y(),
                platform::text_attr()};
    }
    // Compares part by part, so that a failure tells which one was not restored.
    static void expect_same(const State& a, const State& b) {
        EXPECT_EQ(a.cells, b.cells);
        EXPECT_EQ(a.window.left, b.window.left);
        EXPECT_EQ(a.window.top, b.window.top);
        EXPECT_EQ(a.window.right, b.window.right);
        EXPECT_EQ(a.window.bottom, b.window.bottom);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.attr, b.attr);
    }
    // Changes each part of the state, so that nothing can match the saved one by having been left
    // alone. The window is opened to the full screen first because clr_scr clears only the current
    // window.
    static void scribble(uint8_t a) {
        platform::text_window(1, 1, 80, 25);
        platform::set_text_attr(a);
        platform::clr_scr();
        platform::write_text("scribbled");
    }
};

TEST_F(SaveStack, PopRestoresCellsWindowCursorAndAttributeExactly) {
    platform::set_text_attr(0x2C);
    platform::write_text("top line");
    // A window smaller than the screen, a cursor inside it and an attribute of its own make the
    // saved state differ from the one after a start, so a pop that merely resets things fails.
    platform::text_window(5, 6, 40, 20);
    platform::set_text_attr(0x3A);
    platform::goto_xy(7, 3);
    platform::write_text("inside");
    State saved = state();
    uint32_t blocks = platform::heap_blocks_in_use();
    textui::push_screen();
    EXPECT_EQ(textui::saved_screens, 1);
    // One saved screen takes one heap block, and the pop must release it; the count below has to
    // be back where it began.
    EXPECT_EQ(platform::heap_blocks_in_use(), blocks + 1);
    scribble(0x47);
    textui::pop_screen();
    expect_same(state(), saved);
    EXPECT_EQ(textui::saved_screens, 0);
    EXPECT_EQ(platform::heap_blocks_in_use(), blocks);
}

TEST_F(SaveStack, ScreensComeBackInStackOrder) {
    platform::write_text("first");
    State first = state();
    textui::push_screen();
    scribble(0x17);
    // Taken after the first push, so the two saved screens differ and a pop in the wrong order
    // shows up.
    State second = state();
    textui::push_screen();
    scribble(0x71);
    textui::pop_screen();
    expect_same(state(), second);
    textui::pop_screen();
    expect_same(state(), first);
}

TEST_F(SaveStack, ShowSavedScreenRedrawsAndKeepsTheTop) {
    platform::write_text("desktop");
    State desktop = state();
    textui::push_screen();
    scribble(0x1F);
    textui::show_saved_screen();
    expect_same(state(), desktop);
    EXPECT_EQ(textui::saved_screens, 1);
    scribble(0x2F);
    // The second call proves that the first only copied the top entry to the screen and left both
    // its content and its place on the stack as they were.
    textui::show_saved_screen();
    expect_same(state(), desktop);
}

TEST_F(SaveStack, PopAllEmptiesTheStackAndShowsTheOldest) {
    platform::write_text("oldest");
    State oldest = state();
    uint32_t blocks = platform::heap_blocks_in_use();
    for (int i = 0; i < 3; ++i) {
        textui::push_screen();
        // A different attribute for each level (0x10, 0x11, 0x12) tells the saved screens apart,
        // so only the oldest can match at the end.
        scribble(uint8_t(0x10 + i));
    }
    textui::pop_all_screens();
    expect_same(state(), oldest);
    EXPECT_EQ(textui::saved_screens, 0);
    EXPECT_EQ(platform::heap_blocks_in_use(), blocks);
}

TEST_F(Screen, PushWithoutMemoryEndsWithTheHeapError) {
    // The limit has to be set before the start, which takes it over, and is removed right after so
    // that it does not reach later tests.
    setenv("VELDANO_HEAP_LIMIT", "6000", 1);
    start("");
    unsetenv("VELDANO_HEAP_LIMIT");
    // -1 means that the call returned. The cells alone take 80 * 25 * 2 = 4000 bytes, so 6000 hold
    // one saved screen; a second would need over 8000 and ends the program with code 203.
    EXPECT_EQ(halt_code([] { textui::push_screen(); }), -1);
    EXPECT_EQ(halt_code([] { textui::push_screen(); }), 203);
}

// ---------------------------------------------------------------- desktop and end of a run

TEST_F(Screen, DesktopFillsRowsOneToTwentyFourWithoutScrolling) {
    start("");
    textui::fill_desktop();
    for (int row = 1; row <= 24; ++row) {
        EXPECT_EQ(row_text(row), std::string(80, char(0xB1))) << "row " << row;
        EXPECT_TRUE(attrs_are(1, row, 80, 0x70)) << "row " << row;
    }
    // Row 25 keeps blanks but has the desktop's attribute. Were the picture moved up by a line
    // while it is drawn, the pattern would not fill row 1 to row 24 exactly.
    EXPECT_EQ(row_text(25), std::string(80, ' '));
    EXPECT_TRUE(attrs_are(1, 25, 80, 0x70));
    EXPECT_EQ(platform::where_x(), 1);
    EXPECT_EQ(platform::where_y(), 25);
    // The desktop's 0x70 is used for its cells only; later text is again written with 0x0F.
    EXPECT_EQ(platform::text_attr(), 0x0F);
}

// Global because the closer is a plain function without an argument; each test that counts sets it
// to zero first.
int closer_calls;
void count_closer() { ++closer_calls; }

TEST_F(Screen, ShutdownClosesGraphicsEmptiesTheStackAndClears) {
    start("");
    closer_calls = 0;
    textui::set_graphics_closer(count_closer);
    textui::fill_desktop();
    textui::push_screen();
    // Two entries, so that taking off just the top one would not be enough.
    textui::push_screen();
    // Hidden on purpose: the shutdown has to give back the visible cursor, 0x0607.
    textui::set_cursor(false);
    textui::text_shutdown();
    // Taken out before the checks, so that a later test does not call this counter.
    textui::set_graphics_closer(nullptr);
    EXPECT_EQ(closer_calls, 1);
    EXPECT_EQ(textui::saved_screens, 0);
    EXPECT_EQ(platform::bios_video_mode(), 3);
    EXPECT_EQ(platform::cursor_type(), 0x0607);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(row_text(row), std::string(80, ' ')) << "row " << row;
}

TEST_F(Screen, LeavingGraphicsShowsTheSavedTextScreen) {
    start("");
    closer_calls = 0;
    textui::set_graphics_closer(count_closer);
    platform::write_text("menu");
    std::vector<uint8_t> menu = video_copy();
    textui::push_screen();
    // Clears the text screen after saving it, so the menu can only come back from the stack.
    platform::clr_scr();
    textui::leave_graphics();
    textui::set_graphics_closer(nullptr);
    EXPECT_EQ(closer_calls, 1);
    EXPECT_EQ(video_copy(), menu);
    // Leaving graphics shows the saved screen but keeps it, so whoever pushed it must still pop
    // it.
    EXPECT_EQ(textui::saved_screens, 1);
}

// ---------------------------------------------------------------- file state

class FileState : public Screen {
protected:
    void SetUp() override {
        start("");
        dir_ = test_support::fresh_temp_dir("veldano_fs_");
        std::filesystem::create_directories(dir_);
    }
    // The folder goes first and the base class ends the display last.
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        Screen::TearDown();
    }
    std::filesystem::path dir_;
};

TEST_F(FileState, ExistingFileIsOneAndStaysUnchanged) {
    std::filesystem::path p = dir_ / "VELDANO.HLP";
    std::ofstream(p) << "3\r\nabc\r\n";
    // 1 stands for a file that is there. The content is read back afterwards because a test that
    // opened the file for creation would have emptied it.
    EXPECT_EQ(textui::file_state(p.string()), 1);
    std::ifstream in(p);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "3\r\nabc\r\n");
}

TEST_F(FileState, NewValidNameIsTwoAndLeavesNoFile) {
    std::filesystem::path p = dir_ / "NOWY.TXT";
    // 2 stands for a name that is free and could be used. Trying it out may create the file for a
    // moment, but it must be gone on return.
    EXPECT_EQ(textui::file_state(p.string()), 2);
    EXPECT_FALSE(std::filesystem::exists(p));
}

TEST_F(FileState, InvalidNamesAreZero) {
    // 0 stands for names under which no file can be made: empty, blank, a folder reference, or a
    // path through a folder that does not exist.
    for (const std::string& name : std::vector<std::string>{"", " ", "..", (dir_ / "no_such_dir" / "x.txt").string()})
        EXPECT_EQ(textui::file_state(name), 0) << "'" << name << "'";
}

// Names created in the folder while f runs, seen by the kernel's notification.
std::vector<std::string> created_during(const std::filesystem::path& dir, const std::function<void()>& f) {
    // Without IN_NONBLOCK the last read would wait for ever once the queue is empty; with it, read
    // fails and ends the loop.
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return {"(no inotify)"};
    // The watch must be set before f runs. It also catches a file that f erases again, which a
    // look at the folder afterwards would miss.
    inotify_add_watch(fd, dir.c_str(), IN_CREATE);
    f();
    std::vector<std::string> names;
    alignas(inotify_event) char buf[4096];
    // One read can bring several events. Each is a header followed by len bytes of name, so the
    // step to the next event differs from one to the next.
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        for (char* p = buf; p < buf + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
            names.emplace_back(reinterpret_cast<inotify_event*>(p)->name);
    close(fd);
    return names;
}

// The create-and-erase test runs only in the folder where the program lies:
// elsewhere (the current folder of a program that could not find its own)
// an absent name is told from the folder alone.
TEST_F(FileState, FilesAreCreatedForTheTestOnlyInTheProgramsFolder) {
    const std::filesystem::path own = dir_ / "bin", other = dir_ / "work";
    std::filesystem::create_directories(own);
    std::filesystem::create_directories(other);
    // The display was started by SetUp without this path; it is stopped and started again because
    // the program's folder comes from the path given at the start.
    stop();
    start("", 3, false, (own / "veldano").string());
    // -1 is none of the expected states, so a call that does not happen cannot pass.
    int state = -1;
    EXPECT_TRUE(created_during(other, [&] { state = textui::file_state((other / "VELDANO.HLP").string()); }).empty());
    EXPECT_EQ(state, 2);
    // Exactly one creation is expected here, and the folder is empty again afterwards: the file
    // was made and erased.
    EXPECT_EQ(created_during(own, [&] { state = textui::file_state((own / "VELDANO.HLP").string()); }),
              std::vector<std::string>{"VELDANO.HLP"});
    EXPECT_EQ(state, 2);
    EXPECT_TRUE(std::filesystem::is_empty(own));
    EXPECT_EQ(textui::file_state((other / "no_such_dir" / "VELDANO.HLP").string()), 0);
}

struct LayoutCase {
    const char* program;  // the program's path under the case's folder
    const char* share;    // a folder made beside it, or ""
    bool created;         // the test creates and erases the help file beside the program
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.program << " with " << c.share; }

// An installation is never written into, even by a superuser: there an
// absent help file is told from its folder alone.
TEST_F(FileState, NoFileIsCreatedBesideAnInstalledProgram) {
    // clang-format off
    const LayoutCase cases[] = {
        // program                 made beside it              created
        {"usr/bin/veldano",        "usr/share/veldano",        false},
        {"opt/v/bin/veldano",      "opt/v/share/veldano",      false},
        {"usr/bin/veldano",        "",                         true},   // no data folder: a build folder named bin
        {"usr/bin/veldano",        "usr/share/other",          true},
        {"build/bin/veldano",      "build/bin/share/veldano",  true},
        {"build-dev/veldano",      "share/veldano",            true},
    };
    // clang-format on
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        const std::filesystem::path root = dir_ / "layout";
        // Rows share folders: the usr/share/veldano of the first row would turn the third, which
        // expects no data folder, into an installation.
        std::filesystem::remove_all(root);
        const std::filesystem::path program = root / c.program;
        // Only the folder is made; the program file itself need not exist for its path to count.
        std::filesystem::create_directories(program.parent_path());
        if (*c.share) std::filesystem::create_directories(root / c.share);
        stop();
        start("", 3, false, program.string());
        int state = -1;
        const std::vector<std::string> created = created_during(program.parent_path(), [&] {
            state = textui::file_state((program.parent_path() / "VELDANO.HLP").string());
        });
        EXPECT_EQ(state, 2);
        // A program counts as installed when it lies in a folder named bin with share/veldano
        // beside that folder. build/bin/share/veldano lies inside bin and build-dev is not named
        // bin, so both of these still create the file.
        EXPECT_EQ(created, c.created ? std::vector<std::string>{"VELDANO.HLP"} : std::vector<std::string>{});
        EXPECT_FALSE(std::filesystem::exists(program.parent_path() / "VELDANO.HLP"));
    }
}

// What a folder holds, entry by entry: type, mode, size, content or link target.
std::string describe(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    // lstat looks at the entry itself, so a link is described as a link, even one whose target is
    // missing.
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0) return "missing folder";
    // The mode is noted before the folder is opened up for listing, and set back at the end, so
    // the description holds the folder's own mode.
    std::string out = "folder " + std::to_string(st.st_mode & 07777) + "\n";
    ::chmod(dir.c_str(), 0700);  // a folder we may list, for the look only
    std::vector<std::string> lines;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        struct stat es;
        ::lstat(e.path().c_str(), &es);
        std::string line =
            e.path().filename().string() + " " + std::to_string(es.st_mode) + " " + std::to_string(es.st_size);
        if (S_ISLNK(es.st_mode)) line += " -> " + fs::read_symlink(e.path()).string();
        // Only regular files are read: opening a fifo for reading would wait for a writer.
        if (S_ISREG(es.st_mode)) {
            ::chmod(e.path().c_str(), es.st_mode | 0400);
            std::ifstream in(e.path(), std::ios::binary);
            line += " '" + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) + "'";
            ::chmod(e.path().c_str(), es.st_mode & 07777);
        }
        lines.push_back(line);
    }
    // The order in which a folder lists its entries is not defined; sorting makes two descriptions
    // comparable as text.
    std::sort(lines.begin(), lines.end());
    for (const std::string& l : lines) out += l + "\n";
    ::chmod(dir.c_str(), st.st_mode & 07777);
    return out;
}

// Runs the file test in a child that holds no privileges (root gives them up
// as nobody), so that permissions count as they do for a student; a hang in
// open becomes a failure. Returns the state, or -1 when the child could not
// give up root.
int file_state_unprivileged(const std::string& name) {
    const pid_t pid = fork();
    if (pid == 0) {
        // If the file test hangs, SIGALRM ends the child after ten seconds and the parent reports
        // 100 + 14 = 114, which matches no expected state.
        alarm(10);
        // The order matters: after setuid the process is no longer root and could change neither
        // its groups nor its group id. 99 is kept for a failure here.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        // _exit leaves out the exit handlers and buffers copied from the parent. The state travels
        // as an exit status, so it has to lie in 0..255 and must not be 99.
        _exit(textui::file_state(name));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 99) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

struct EntryCase {
    const char* name;
    // Set only after make has filled the folder, since modes such as 0555 would keep an ordinary
    // user from putting anything in.
    mode_t folder_mode;
    std::function<void(const std::filesystem::path&)> make;  // fills the folder; the name tested is VELDANO.HLP
    // What an unprivileged user gets. A folder of mode 0111 cannot be listed but a known name in
    // it can be opened, hence 1; with mode 0000 the name cannot even be looked up, hence 0.
    int state;
};

void write_file(const std::filesystem::path& p, mode_t mode) {
    // The stream is a temporary and closes at the end of this statement, so the text is written
    // before the mode takes rights away. Setting the mode separately also makes it independent of
    // the umask.
    std::ofstream(p, std::ios::binary) << "3\r\npomoc\r\n";
    ::chmod(p.c_str(), mode);
}

// clang-format off
const EntryCase entry_cases[] = {
//   name                                folder  what stands under the name                                                                state
    {"write_only_file",                  0777,   [](const auto& d) { write_file(d / "VELDANO.HLP", 0222); },                                textui::file_unreadable},
    {"write_only_file_in_locked_folder", 0555,   [](const auto& d) { write_file(d / "VELDANO.HLP", 0622); },                                textui::file_unreadable},
    {"dangling_link",                    0777,   [](const auto& d) { std::filesystem::create_symlink(d / "target.hlp", d / "VELDANO.HLP"); }, textui::file_unreadable},
    {"folder_of_the_name",               0777,   [](const auto& d) { std::filesystem::create_directory(d / "VELDANO.HLP"); },               textui::file_unreadable},
    {"fifo",                             0777,   [](const auto& d) { ::mkfifo((d / "VELDANO.HLP").c_str(), 0666); },                        1},
    {"file_in_unreadable_folder",        0111,   [](const auto& d) { write_file(d / "VELDANO.HLP", 0644); },                                1},
    {"unsearchable_folder",              0000,   [](const auto& d) { write_file(d / "VELDANO.HLP", 0644); },                                0},
    {"normal_file",                      0755,   [](const auto& d) { write_file(d / "VELDANO.HLP", 0644); },                                1},
    {"absent_in_writable_folder",        0777,   [](const auto&) {},                                                                        2},
};
// clang-format on

TEST_F(FileState, EveryEntryIsLeftAsItWasAndTheProgramGoesOn) {
    for (const EntryCase& c : entry_cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path d = dir_ / c.name;
        // The parent folder is then opened to others with 0755, or the child running as nobody
        // could not reach any case.
        std::filesystem::create_directory(d);
        ::chmod(dir_.c_str(), 0755);
        c.make(d);
        ::chmod(d.c_str(), c.folder_mode);
        // Taken after the folder has its final mode, so that a changed mode counts as a difference
        // as well.
        const std::string before = describe(d);
        // For the fifo a plain open for reading would block with no writer there, so the expected
        // 1 also shows that the call does not wait.
        const int state = file_state_unprivileged((d / "VELDANO.HLP").string());
        if (state == -1) GTEST_SKIP() << "root could not give up its privileges here";
        EXPECT_EQ(state, c.state);
        // Catches side effects the state does not tell. Creating a file through the dangling link,
        // for one, would leave a new target.hlp in the folder. The folder is opened again after
        // this so that TearDown can remove it.
        EXPECT_EQ(describe(d), before);
        ::chmod(d.c_str(), 0700);
    }
}

}  // namespace
}  // namespace textui_test
