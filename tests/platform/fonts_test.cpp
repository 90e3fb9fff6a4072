// The fonts and code page 437.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/platform.h"

namespace {

using namespace platform;

// The two ends of the table are both blank but differ: code 0 maps to a plain space, code 255 to
// the no-break space.
TEST(CodePage437, MapsTheClassicSymbolsAndLetters) {
    struct Case {
        uint8_t code;
        char32_t unicode;
    };
    // clang-format off
    const Case cases[] = {
        {  0, U' '},  {  1, U'☺'}, {  3, U'♥'}, { 15, U'☼'}, { 16, U'►'}, { 24, U'↑'},
        { 31, U'▼'},  {' ', U' '}, {'A', U'A'}, {'~', U'~'}, {127, U'⌂'}, {128, U'Ç'},
        {158, U'₧'},  {176, U'░'}, {177, U'▒'}, {178, U'▓'}, {196, U'─'}, {201, U'╔'},
        {219, U'█'},  {220, U'▄'}, {221, U'▌'}, {222, U'▐'}, {223, U'▀'}, {225, U'ß'},
        {227, U'π'},  {236, U'∞'}, {248, U'°'}, {254, U'■'}, {255, U'\u00A0'},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(cp437_to_unicode(c.code), c.unicode) << int(c.code);
    // The bytes are 'a', 196, 227 and 1, so a control code inside a string comes out as its symbol
    // (☺), not as a control character.
    EXPECT_EQ(cp437_to_utf8("a\xC4\xE3\x01"), "a─π☺");
}

TEST(Fonts, EveryVisibleCharacterHasAGlyphInBothFonts) {
    // Codes 0, 32 and 255 are left out because the next test requires them to be blank.
    for (int code = 1; code < 255; ++code) {
        if (code == ' ') continue;
        int text_bits = 0, graphics_bits = 0;
        // Row values are not negative, so the sum is 0 just when each row is empty.
        for (int y = 0; y < text_font_height; ++y) text_bits += text_glyph(uint8_t(code))[y];
        for (int y = 0; y < 8; ++y) graphics_bits += graphics_glyph(uint8_t(code))[y];
        EXPECT_NE(text_bits, 0) << "text font, code " << code;
        EXPECT_NE(graphics_bits, 0) << "graphics font, code " << code;
    }
}

TEST(Fonts, BlanksAndBlocksLookAsTheyShould) {
    for (uint8_t code : {uint8_t(0), uint8_t(' '), uint8_t(255)}) {
        for (int y = 0; y < text_font_height; ++y) EXPECT_EQ(text_glyph(code)[y], 0) << int(code);
        for (int y = 0; y < 8; ++y) EXPECT_EQ(graphics_glyph(code)[y], 0) << int(code);
    }
    for (int y = 0; y < text_font_height; ++y) {
        EXPECT_EQ(text_glyph(219)[y], 0xFF);
        // The upper half block ends after row 7, so the rows below it must be blank.
        EXPECT_EQ(text_glyph(223)[y], y < 8 ? 0xFF : 0x00) << y;
        // Code 221 is the left half block and 0xF0 its row: the high bit is the leftmost pixel.
        EXPECT_EQ(text_glyph(221)[y], 0xF0) << y;
    }
    for (int y = 0; y < 8; ++y) EXPECT_EQ(graphics_glyph(219)[y], 0xFF);
    // A horizontal frame line runs across the whole cell.
    bool full_row = false;
    // Which row carries the line is left open; one full row is enough.
    for (int y = 0; y < text_font_height; ++y) full_row |= text_glyph(196)[y] == 0xFF;
    EXPECT_TRUE(full_row);
}

// Distinct letters must not share a picture: pi once came out as the identity sign.
TEST(Fonts, NoTwoMathematicalSignsShareAGlyph) {
    const uint8_t signs[] = {224, 225, 226, 227, 228, 229, 230, 231, 232, 233,
                             234, 235, 236, 237, 238, 239, 240, 241, 242, 243};
    for (const uint8_t a : signs)
        for (const uint8_t b : signs) {
            // Takes each pair once and skips a sign against itself, which would compare equal. The
            // 20 signs make 190 pairs.
            if (a >= b) continue;
            EXPECT_NE(std::memcmp(graphics_glyph(a), graphics_glyph(b), 8), 0) << int(a) << " " << int(b);
            EXPECT_NE(std::memcmp(text_glyph(a), text_glyph(b), text_font_height), 0) << int(a) << " " << int(b);
        }
}

}  // namespace
