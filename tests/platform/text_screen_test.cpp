// The text screen: video memory layout, window, cursor, attribute and the
// console write semantics.
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/platform/platform_fixture.h"

namespace {

using namespace platform;
using platform_test::attr_at;
using platform_test::char_at;
using platform_test::row_text;

// Writes through the console calls and reads the result back from raw video memory, the cell and
// row helpers and display(). Two coordinate systems meet here, both counted from 1: goto_xy,
// where_x and where_y are relative to the current window, while char_at, attr_at, row_text and the
// cursor in display() are relative to the screen. A write into a window's last cell scrolls at
// once, not at the next character, and several tests depend on that.
class TextScreen : public platform_test::Machine {};

TEST_F(TextScreen, CellIsCharacterThenAttributeAtRowTimes160PlusColumnTimes2) {
    struct Case {
        // The offset counts from zero-based positions: column 40, row 13 gives 12 * 160 + 39 * 2 =
        // 1998.
        int col, row, offset;
    };
    // clang-format off
    const Case cases[] = {
        { 1,  1,    0},
        { 2,  1,    2},
        {80,  1,  158},
        { 1,  2,  160},
        {40, 13, 1998},
        {79, 25, 3996},  // the last cell would scroll the screen away
    };
    // clang-format on
    for (const Case& c : cases) {
        goto_xy(c.col, c.row);
        set_text_attr(0x1E);
        write_char('Q');
        EXPECT_EQ(video_memory()[c.offset], 'Q') << c.col << "," << c.row;
        EXPECT_EQ(video_memory()[c.offset + 1], 0x1E) << c.col << "," << c.row;
    }
}

TEST_F(TextScreen, StartsClearedInLightGreyWithCursorHome) {
    EXPECT_EQ(bios_video_mode(), 3);
    EXPECT_EQ(text_attr(), 0x07);
    for (int i = 0; i < video_bytes; i += 2) {
        // ASSERT ends the test at the first wrong cell instead of reporting up to 2000 of them.
        ASSERT_EQ(video_memory()[i], ' ');
        ASSERT_EQ(video_memory()[i + 1], 0x07);
    }
    EXPECT_EQ(where_x(), 1);
    EXPECT_EQ(where_y(), 1);
}

TEST_F(TextScreen, Writing1920CharactersFillsRows1To24WithoutScrolling) {
    // i / 80 is the zero-based row, so each row gets one letter: row 24 has i / 80 = 23, which is
    // X. The last character wraps the cursor to row 25, which exists, so nothing scrolls.
    for (int i = 0; i < 1920; ++i) write_char(uint8_t('A' + i / 80 % 26));
    EXPECT_EQ(row_text(1), std::string(80, 'A'));
    EXPECT_EQ(row_text(24), std::string(80, 'X'));
    EXPECT_EQ(row_text(25), std::string(80, ' '));
    EXPECT_EQ(where_x(), 1);
    EXPECT_EQ(where_y(), 25);
}

TEST_F(TextScreen, WritingPastTheBottomRightCellScrollsTheScreenUp) {
    for (int i = 0; i < 2000; ++i) write_char(uint8_t('A' + i / 80 % 26));
    // The scroll has already happened, with the 2000th character and under attribute 0x07. This
    // change therefore colours the '!' but not the blank line it lands on.
    set_text_attr(0x1F);
    write_char('!');
    // Rows 1..25 held A..Y; one scroll later row 1 holds B and row 24 Y.
    EXPECT_EQ(row_text(1), std::string(80, 'B'));
    EXPECT_EQ(row_text(24), std::string(80, 'Y'));
    EXPECT_EQ(char_at(1, 25), '!');
    EXPECT_EQ(row_text(25, 2), std::string(79, ' '));
    // The line scrolled in takes the attribute in force when it appeared.
    EXPECT_EQ(attr_at(80, 25), 0x07);
    EXPECT_EQ(where_x(), 2);
    EXPECT_EQ(where_y(), 25);
}

TEST_F(TextScreen, ASmallWindowWrapsAndScrollsOnlyItself) {
    // One character short of the 2000 cells: the last cell stays blank and the screen does not
    // scroll.
    for (int i = 0; i < 2000 - 1; ++i) write_char('.');
    text_window(11, 5, 20, 7);  // 10 columns, 3 rows
    EXPECT_EQ(where_x(), 1);
    EXPECT_EQ(where_y(), 1);
    set_text_attr(0x4E);
    // 31 characters for 30 cells: J fills the last cell and scrolls the digits out, then + starts
    // the fresh bottom line, leaving the cursor at column 2 of row 3.
    write_text("0123456789abcdefghijABCDEFGHIJ+");
    EXPECT_EQ(row_text(5, 11, 20), "abcdefghij");
    EXPECT_EQ(row_text(6, 11, 20), "ABCDEFGHIJ");
    EXPECT_EQ(row_text(7, 11, 20), "+         ");
    EXPECT_EQ(attr_at(20, 7), 0x4E);
    EXPECT_EQ(where_x(), 2);
    EXPECT_EQ(where_y(), 3);
    // Around the window nothing moved.
    EXPECT_EQ(row_text(4), std::string(80, '.'));
    EXPECT_EQ(row_text(8), std::string(80, '.'));
    EXPECT_EQ(row_text(5, 1, 10), std::string(10, '.'));
    EXPECT_EQ(row_text(7, 21, 80), std::string(60, '.'));
}

TEST_F(TextScreen, ControlCharactersMoveTheCursorInsideTheWindow) {
    for (int i = 0; i < 2000 - 1; ++i) write_char('.');
    text_window(5, 10, 14, 12);
    clr_scr();
    // CR returns to column 1 without erasing, so X replaces the a while b and c stay.
    write_text("abc\rX");
    EXPECT_EQ(row_text(10, 5, 8), "Xbc ");
    write_char('\n');
    EXPECT_EQ(where_x(), 2);  // LF keeps the column
    EXPECT_EQ(where_y(), 2);
    write_text("\r\b\b");
    EXPECT_EQ(where_x(), 1);  // BS stops at the window's left edge
    // The first BS has nowhere to go, q lands in column 1, and of the next two BS one steps back
    // and one stays, so z overwrites q.
    write_text("\bq\b\bz");
    EXPECT_EQ(row_text(11, 5, 6), "z ");
    write_text("\n\n\n");  // the second LF at the bottom scrolls
    EXPECT_EQ(where_y(), 3);
    // The first LF went from row 2 to the bottom row and the other two scrolled, which carried z
    // from screen row 11 to 10 and then out of the window.
    EXPECT_EQ(row_text(10, 5, 6), "  ");
    EXPECT_EQ(char_at(5, 9), '.');
    EXPECT_EQ(row_text(10, 1, 4), "....");
    EXPECT_EQ(char_at(15, 10), '.');
}

TEST_F(TextScreen, BellSoundsAShortToneAndWritesNothing) {
    write_char(7);
    EXPECT_EQ(char_at(1, 1), ' ');
    EXPECT_EQ(where_x(), 1);
    ASSERT_EQ(headless_tones().size(), 1u);
    // Pitch and length are left open; the test asks for one logged tone that is not empty.
    EXPECT_GT(headless_tones()[0].freq_hz, 0);
    EXPECT_GT(headless_tones()[0].duration_ms, 0u);
}

TEST_F(TextScreen, WriteLineEndsWithCarriageReturnAndLineFeed) {
    goto_xy(10, 3);
    write_line("ab");
    EXPECT_EQ(row_text(3, 10, 11), "ab");
    EXPECT_EQ(where_x(), 1);
    EXPECT_EQ(where_y(), 4);
}

TEST_F(TextScreen, TextColorAndBackgroundKeepTheirOwnBits) {
    struct Case {
        uint8_t before;
        bool foreground;
        // The foreground call replaces bits 0 to 3 and bit 7, the background call bits 4 to 6. So
        // 0x17 with background 4 keeps 0x07 and adds 0x40, giving 0x47.
        int color;
        uint8_t after;
    };
    // clang-format off
    const Case cases[] = {
        {0x17, true,    14, 0x1E},
        {0x17, true,  0x8F, 0x9F},  // blink comes with the foreground
        {0x9F, true,     1, 0x11},
        {0x17, true,    31, 0x1F},  // bit 4 of a colour is dropped
        {0x17, false,    4, 0x47},
        {0x9E, false,    7, 0xFE},  // blink and foreground stay
        {0x17, false,   15, 0x77},  // only the low three bits count
        {0x17, false,    8, 0x07},
    };
    // clang-format on
    for (const Case& c : cases) {
        set_text_attr(c.before);
        if (c.foreground)
            text_color(c.color);
        else
            text_background(c.color);
        EXPECT_EQ(text_attr(), c.after) << std::hex << int(c.before) << " " << c.foreground << " " << c.color;
    }
}

TEST_F(TextScreen, ClearingFillsOnlyTheWindowInTheCurrentAttribute) {
    for (int i = 0; i < 2000 - 1; ++i) write_char('#');
    text_window(3, 2, 6, 3);
    set_text_attr(0x70);
    clr_scr();
    EXPECT_EQ(row_text(2, 2, 7), "#    #");
    EXPECT_EQ(attr_at(6, 3), 0x70);
    EXPECT_EQ(attr_at(7, 3), 0x07);
    EXPECT_EQ(row_text(1, 3, 6), "####");
    EXPECT_EQ(row_text(4, 3, 6), "####");

    // The full window comes back first, so that goto_xy(75, 10) means the screen position and the
    // clearing runs to column 80.
    text_window(1, 1, 80, 25);
    goto_xy(75, 10);
    set_text_attr(0x1F);
    // The cursor's own cell is cleared too: columns 75 to 80 go blank, 74 keeps its '#', and the
    // cursor stays put.
    clr_eol();
    EXPECT_EQ(row_text(10, 74, 80), "#      ");
    EXPECT_EQ(attr_at(80, 10), 0x1F);
    EXPECT_EQ(char_at(1, 11), '#');
    EXPECT_EQ(where_x(), 75);
}

TEST_F(TextScreen, WindowAndCursorRequestsOutsideTheScreenAreIgnored) {
    text_window(10, 5, 30, 15);
    // Each entry breaks one rule: left below 1, top below 1, right past 80, bottom past 25, left
    // beyond right.
    const TextWindow bad[] = {{0, 5, 30, 15}, {10, 0, 30, 15}, {10, 5, 81, 15}, {10, 5, 30, 26}, {31, 5, 30, 15}};
    for (const TextWindow& w : bad) text_window(w.left, w.top, w.right, w.bottom);
    const TextWindow w = current_text_window();
    EXPECT_EQ(w.left, 10);
    EXPECT_EQ(w.top, 5);
    EXPECT_EQ(w.right, 30);
    EXPECT_EQ(w.bottom, 15);

    // The window spans 10 to 30 by 5 to 15, that is 21 columns by 11 rows, so this is its last
    // cell. The three requests below each step just outside it.
    goto_xy(21, 11);
    EXPECT_EQ(where_x(), 21);
    EXPECT_EQ(where_y(), 11);
    goto_xy(22, 1);
    goto_xy(1, 12);
    goto_xy(0, 1);
    EXPECT_EQ(where_x(), 21);
    EXPECT_EQ(where_y(), 11);
    write_char('E');
    // E was written on row 15, the window's last cell, and the scroll that followed at once lifted
    // it to 14.
    EXPECT_EQ(char_at(30, 14), 'E');
    EXPECT_EQ(display().cursor_col, 10);  // wrapped to the window's next line...
    EXPECT_EQ(display().cursor_row, 15);  // ...which scrolled back to its bottom
}

TEST_F(TextScreen, TextModeResetsWindowAttributeScreenAndCursor) {
    text_window(2, 2, 10, 10);
    set_text_attr(0x4F);
    write_text("xyz");
    set_cursor_type(0x2000);
    set_text_mode(7);
    EXPECT_EQ(bios_video_mode(), 7);
    // set_text_mode changes the current mode and leaves the remembered start mode alone.
    EXPECT_EQ(start_video_mode(), 3);
    EXPECT_EQ(text_attr(), 0x07);
    EXPECT_EQ(char_at(2, 2), ' ');
    EXPECT_EQ(attr_at(2, 2), 0x07);
    const TextWindow w = current_text_window();
    EXPECT_EQ(w.left, 1);
    EXPECT_EQ(w.right, 80);
    EXPECT_EQ(w.bottom, 25);
    EXPECT_EQ(display().cursor_col, 1);
    EXPECT_EQ(display().cursor_row, 1);
    // The shape is the default of mode 7, so the mode change also undid the hidden cursor set
    // above.
    EXPECT_EQ(cursor_type(), 0x0C0D);
}

TEST_F(TextScreen, CursorShapeDefaultsByModeAndHidesWithBit13) {
    EXPECT_EQ(cursor_type(), 0x0607);
    set_cursor_type(0x2000);
    EXPECT_EQ(display().cursor_shape, 0x2000);
    set_cursor_type(0x0C0D);
    EXPECT_EQ(cursor_type(), 0x0C0D);
    set_text_mode(3);
    EXPECT_EQ(cursor_type(), 0x0607);
}

TEST_F(TextScreen, TheDisplayShowsVideoMemoryAndTheAbsoluteCursor) {
    text_window(41, 11, 80, 25);
    goto_xy(3, 2);
    const Display d = display();
    EXPECT_FALSE(d.graphics);
    EXPECT_EQ(d.cells, video_memory());
    // Window origin plus relative position minus 1: 41 + 3 - 1 = 43, and 11 + 2 - 1 = 12 for the
    // row.
    EXPECT_EQ(d.cursor_col, 43);
    EXPECT_EQ(d.cursor_row, 12);
}

}  // namespace
