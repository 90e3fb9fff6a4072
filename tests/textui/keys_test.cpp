// Keyboard reads, the prompt tone, Esc polling, key bars and the message window.
#include <vector>

#include "fixture.h"
#include "numeric/numeric.h"
#include "tones.h"

namespace textui_test {
namespace {

// Every test starts with an empty key script. A test either pushes its keys itself or calls stop
// and then start with a script of its own.
class Keys : public Screen {
protected:
    void SetUp() override { start(keys_); }
    std::string keys_;
};

// ---------------------------------------------------------------- alert

struct AlertCase {
    int16_t count;
    Tones tones;
};
void PrintTo(const AlertCase& c, std::ostream* os) { *os << "count " << c.count; }

class Alert : public Keys, public ::testing::WithParamInterface<AlertCase> {};

// The count runs down to 1 and an odd value sounds 782, an even one 586, so the last tone is 782
// whatever the count: 3 gives 782, 586, 782. Zero and negative counts make neither a tone nor the
// closing pause.
TEST_P(Alert, SoundsTonesFromTheOddCountThenPauses) {
    tone_log_clear();
    textui::alert(GetParam().count);
    EXPECT_EQ(sounded(), GetParam().tones);
    EXPECT_EQ(pause_after_last(), GetParam().tones.empty() ? 0 : 50);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Counts, Alert, ::testing::Values(
    AlertCase{ 1, {{782, 70}}},
    AlertCase{ 2, {{586, 70}, {782, 70}}},
    AlertCase{ 3, {{782, 70}, {586, 70}, {782, 70}}},
    AlertCase{ 0, {}},
    AlertCase{-4, {}}));
// clang-format on

// ---------------------------------------------------------------- read_key and take_key

struct ReadCase {
    const char* keys;
    uint8_t key_char;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << '"' << c.keys << '"'; }

class ReadKey : public Screen, public ::testing::WithParamInterface<ReadCase> {};

// The last key of the burst wins in both directions: "Up+x" gives X, while "x+Down" gives 0 and
// not the earlier X.
TEST_P(ReadKey, LastKeyOfTheBurstUpperCased) {
    start(GetParam().keys);
    tone_log_clear();
    textui::read_key();
    EXPECT_EQ(textui::key_char, GetParam().key_char);
    EXPECT_FALSE(platform::key_pressed());
    // One tone sounds for a read, not for each key: "Up+Up+Up" also gives one.
    EXPECT_EQ(sounded(), (Tones{{782, 70}}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, ReadKey, ::testing::Values(
    ReadCase{"a",          'A'},
    ReadCase{"a+b",        'B'},
    ReadCase{"Up",         0},
    ReadCase{"Up+Up+Up",   0},
    ReadCase{"Up+x",       'X'},
    ReadCase{"x+Down",     0},
    ReadCase{"Esc",        27},
    ReadCase{"Enter",      13},
    ReadCase{"1",          '1'}));
// clang-format on

TEST_F(Keys, ReadKeyDropsKeysTypedBeforeIt) {
    stop();
    start("b");
    // Both keys are in the queue before the read starts: a plain character and the two-byte Up
    // arrow. read_key has to drop the arrow's bytes too and then take the "b" from the script.
    platform::push_key('a');
    platform::push_key(0, 72);
    textui::read_key();
    EXPECT_EQ(textui::key_char, 'B');
}

TEST_F(Keys, ReadKeySoundsItsToneBeforeWaiting) {
    // the script is empty: the program halts in the wait, after the tone
    tone_log_clear();
    EXPECT_EQ(halt_code([] { textui::read_key(); }), 3);
    EXPECT_EQ(sounded(), (Tones{{782, 70}}));
}

TEST_F(Keys, TakeKeyKeepsTheWaitingKey) {
    // Unlike read_key, take_key accepts a key that was typed earlier. The script is empty, so if
    // the key were dropped the wait would end the program and the test would fail.
    platform::push_key('q');
    tone_log_clear();
    textui::take_key();
    EXPECT_EQ(textui::key_char, 'Q');
    EXPECT_EQ(sounded(), (Tones{{782, 70}}));
}

// ---------------------------------------------------------------- Esc polling

TEST_F(Keys, CheckEscapeWithoutAKeyIsFalseAndSilent) {
    numeric::calc_status = 0;
    tone_log_clear();
    EXPECT_FALSE(textui::check_escape());
    // A computation may poll many times, so a poll that finds no key must make no sound.
    EXPECT_TRUE(sounded().empty());
    EXPECT_EQ(numeric::calc_status, 0);
}

TEST_F(Keys, CheckEscapeConsumesAnotherKeyAfterOneTone) {
    numeric::calc_status = 0;
    platform::push_key('x');
    tone_log_clear();
    // A key other than Esc is taken out of the queue, sounds one tone and stays readable in
    // key_char, but the computation goes on: calc_status keeps its 0.
    EXPECT_FALSE(textui::check_escape());
    EXPECT_EQ(sounded(), (Tones{{782, 70}}));
    EXPECT_EQ(textui::key_char, 'X');
    EXPECT_FALSE(platform::key_pressed());
    EXPECT_EQ(numeric::calc_status, 0);
}

TEST_F(Keys, CheckEscapeOnEscStopsTheComputation) {
    numeric::calc_status = 0;
    platform::push_key(27);
    EXPECT_TRUE(textui::check_escape());
    // The value -2 marks a computation stopped by the user. check_escape both returns true and
    // sets it, so code further up can see the stop without the return value.
    EXPECT_EQ(numeric::calc_status, -2);
}

TEST_F(Keys, CheckEscapeSeesAKeyPressedDuringAComputation) {
    stop();
    start("wait:2 Esc");
    numeric::calc_status = 0;
    // The limit of ten polls ends the loop if the Esc from the script is never noticed; the test
    // then fails instead of running on.
    int polls = 0;
    while (!textui::check_escape() && polls < 10) ++polls;
    EXPECT_EQ(numeric::calc_status, -2);
    EXPECT_LT(polls, 10);
}

TEST_F(Keys, EscStopsAnIntegrationPassThroughTheInstalledPoll) {
    // The numeric variables are global and shared by the tests of one process, so they are set
    // afresh before the pass.
    numeric::reset_numeric_state();
    numeric::problem_index = 1;
    numeric::t_start = 0;
    numeric::t_end = 1;
    numeric::calc_status = 0;
    // This hook is how the integration pass comes to look at the keyboard. The Esc pushed next is
    // already waiting when the pass makes its first poll.
    numeric::set_escape_poll(textui::check_escape);
    platform::push_key(27);
    tone_log_clear();
    numeric::integrate_range(1, 1, 1, 8);
    EXPECT_EQ(numeric::calc_status, -2);
    EXPECT_FALSE(platform::key_pressed());
    // A single tone shows that one key was read during the whole pass, however many polls were
    // made.
    EXPECT_EQ(sounded(), (Tones{{782, 70}}));
}

TEST_F(Keys, WaitEscapeSoundsForEveryKey) {
    stop();
    start("a Up Esc");
    tone_log_clear();
    textui::wait_escape();
    EXPECT_EQ(textui::key_char, 27);
    // One tone for each of the three keys shows that neither the letter nor the arrow ended the
    // wait.
    EXPECT_EQ(sounded().size(), 3u);
}

// ---------------------------------------------------------------- key bars

struct BarCase {
    int16_t number;
    const char* text;
    int col;
    std::vector<std::pair<int, int>> spans;
};
void PrintTo(const BarCase& c, std::ostream* os) { *os << "key bar " << c.number; }

// clang-format off
const BarCase bar_cases[] = {
    { 2, "Esc - rezygnacja     Enter - wybor     F1 - informacja ", 14, {{14, 3}, {35, 5}, {53, 2}}},
    { 5, "Enter - wybor",                                           34, {{34, 5}}},
    { 8, "Esc - powrot     Enter - wybor     F1 - informacja",      15, {{15, 3}, {32, 5}, {50, 2}}},
    {10, "Esc - powrot",                                            35, {{35, 3}}},
    {13, "nacisnij dowolny klawisz",                                28, {{28, 24}}},
    { 4, "",                                                        1,  {}},
    {99, "",                                                        1,  {}},
    { 0, "",                                                        1,  {}},
};
// clang-format on

struct BarDisplay {
    bool mono;
    uint8_t hot;
};
void PrintTo(const BarDisplay& c, std::ostream* os) { *os << (c.mono ? "monochrome" : "colour"); }

// Each of the eight bars is tested on both displays, which makes sixteen tests.
class KeyBar : public Screen, public ::testing::WithParamInterface<std::tuple<BarCase, BarDisplay>> {};

TEST_P(KeyBar, WritesItsTextAndPaintsTheKeyNames) {
    const auto& [bar, display] = GetParam();
    start("", 3, display.mono);
    // Fills the row with marks first, so any cell the bar fails to write shows up. This matters
    // most for the empty bars, which still have to blank the row.
    textui::put_text(1, 25, std::string(80, '#'));
    textui::show_keybar(bar.number);
    std::string expected = std::string(std::size_t(bar.col - 1), ' ') + bar.text;
    expected.resize(80, ' ');
    EXPECT_EQ(row_text(25), expected);
    // The attribute for key names depends on the display, while the rest of the bar is 0x70 on
    // both.
    EXPECT_EQ(textui::detail::state.keybar_hot, display.hot);
    for (int col = 1; col <= 80; ++col) {
        bool hot = false;
        for (auto [first, length] : bar.spans) hot = hot || (col >= first && col < first + length);
        EXPECT_EQ(attr(col, 25), hot ? display.hot : 0x70) << "column " << col;
    }
    EXPECT_EQ(platform::where_x(), 6);
    EXPECT_EQ(platform::where_y(), 25);
    EXPECT_EQ(platform::text_attr(), 0x0F);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bars, KeyBar, ::testing::Combine(::testing::ValuesIn(bar_cases),
    ::testing::Values(BarDisplay{false, 0x74}, BarDisplay{true, 0x0F})));
// clang-format on

// ---------------------------------------------------------------- message window

TEST_F(Keys, MessageBoxIsJustWideEnoughAndWaitsForEsc) {
    stop();
    start("");
    // The cursor is made visible first, so the hidden shape checked at the end must come from
    // show_message.
    textui::set_cursor(true);
    EXPECT_EQ(halt_code([] { textui::show_message("Brak pliku X"); }), 3);
    // half = 6: columns 34..46, widened to 33 for the even length
    EXPECT_EQ(ch(33, 21), 0xDA);
    EXPECT_EQ(ch(46, 21), 0xBF);
    EXPECT_EQ(ch(33, 23), 0xC0);
    EXPECT_EQ(ch(46, 23), 0xD9);
    // The column to the left of the box must not hold a corner, so the box is no wider than the
    // message needs.
    EXPECT_NE(ch(32, 21), 0xDA);
    EXPECT_EQ(text(34, 22, 12), "Brak pliku X");
    EXPECT_TRUE(attrs_are(34, 22, 12, 0x4F));
    EXPECT_EQ(text(35, 25, 12), "Esc - powrot");
    EXPECT_EQ(platform::cursor_type(), 0x2000);
}

// A path far longer than a line, as a deep program directory gives: it loses
// its beginning, so that the file's name stays; a text without a path is cut
// at its end.
TEST_F(Keys, MessageOverALineIsHeldToOneRowOfTheBox) {
    // The path is 1 + 150 + 16 = 167 characters long, and the widest box has 78 cells inside.
    // "Brak pliku " and the three dots take 14 of them, which leaves the last 64 characters of the
    // path.
    const std::string deep = "/" + std::string(150, 'd') + "/bin/VELDANO.HLP";
    const std::string words(200, 'w');
    struct Cut {
        std::string text, shown;
    };
    for (const Cut& c : {Cut{"Brak pliku " + deep, "Brak pliku ..." + deep.substr(deep.size() - 64)},
                         Cut{"Blad pliku " + deep, "Blad pliku ..." + deep.substr(deep.size() - 64)},
                         Cut{"Brak pliku VELDANO.HLP", "Brak pliku VELDANO.HLP"}, Cut{words, words.substr(0, 78)}}) {
        stop();
        start("");
        EXPECT_EQ(halt_code([&] { textui::show_message(c.text); }), 3);
        EXPECT_NE(row_text(22).find(c.shown), std::string::npos) << row_text(22);
    }
    // The screen still shows the last case, the text of 200 letters, so these checks are for the
    // box at its full width, from column 1 to column 80.
    EXPECT_EQ(ch(1, 21), 0xDA);
    EXPECT_EQ(ch(80, 21), 0xBF);
    EXPECT_EQ(ch(1, 22), 0xB3);
    EXPECT_EQ(ch(80, 22), 0xB3);
    EXPECT_EQ(ch(1, 23), 0xC0);
    EXPECT_EQ(ch(80, 23), 0xD9);
    EXPECT_EQ(text(35, 25, 12), "Esc - powrot");
}

// A catalogue's line tells what to write at its end: wider than the screen,
// it goes on a second row, wrapped at a blank, and nothing of it is lost; a
// line that fits is shown as show_message shows it.
TEST_F(Keys, AWrappedMessageKeepsItsEndOnASecondRow) {
    // The first row ends after "only to", at 74 characters. The next word with its blank would
    // make 83, more than the 78 that fit, so it opens the second row.
    const std::string notice =
        "week1.txt:36:8: Ralston 4 decimals: the conditions of order 4 hold only to 6.6e-09: "
        "type exact fractions or sqrt(5)";
    stop();
    start("");
    EXPECT_EQ(halt_code([&] { textui::show_wrapped_message(notice); }), 3);
    const std::string first = "week1.txt:36:8: Ralston 4 decimals: the conditions of order 4 hold only to";
    EXPECT_NE(row_text(21).find(first), std::string::npos) << row_text(21);
    EXPECT_NE(row_text(22).find("6.6e-09: type exact fractions or sqrt(5)"), std::string::npos) << row_text(22);
    // The box of rows 20..23 around both rows, its corners above each other.
    int left = 1;
    while (left < 80 && ch(left, 20) != 0xDA) ++left;
    // The search goes right from the left corner, so the box may have any width; the lower corners
    // and the sides are then checked in the two columns found.
    int right = left + 1;
    while (right < 80 && ch(right, 20) != 0xBF) ++right;
    EXPECT_EQ(ch(left, 23), 0xC0);
    EXPECT_EQ(ch(right, 23), 0xD9);
    for (const int row : {21, 22}) {
        EXPECT_EQ(ch(left, row), 0xB3) << row;
        EXPECT_EQ(ch(right, row), 0xB3) << row;
    }
    EXPECT_EQ(text(35, 25, 12), "Esc - powrot");

    std::vector<uint8_t> once;
    // The plain message comes first because its screen is the pattern for the other. The
    // comparison covers all of video memory, so the box, its colours and the key bar must agree as
    // well.
    for (const bool wrapped : {false, true}) {
        stop();
        start("");
        EXPECT_EQ(halt_code([&] {
                      if (wrapped)
                          textui::show_wrapped_message("Katalog wczytany ponownie: cat.txt");
                      else
                          textui::show_message("Katalog wczytany ponownie: cat.txt");
                  }),
                  3);
        const std::vector<uint8_t> screen(platform::video_memory(), platform::video_memory() + platform::video_bytes);
        if (!wrapped)
            once = screen;
        else
            EXPECT_EQ(screen, once);
    }
}

// A run of blanks counts as one where words are joined, and a line may fill the width exactly.
// With width 5, "abcdefghijkl mn" gives "abcde" and "fghij", and the remaining "kl" still takes
// "mn" on its line. An empty text gives one empty line, not none.
TEST(WrapWords, LinesBreakAtBlanksAndAWordWiderThanALineIsCut) {
    struct Case {
        const char* text;
        std::size_t width;
        std::vector<std::string> lines;
    };
    // clang-format off
    // the text, the width, the lines
    const Case cases[] = {
        {"",                        10, {""}},
        {"one two three",           20, {"one two three"}},
        {"one two three",            7, {"one two", "three"}},
        {"one  two   three four",    9, {"one two", "three", "four"}},
        {"abcdefghijkl mn",          5, {"abcde", "fghij", "kl mn"}},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(textui::wrap_words(c.text, c.width), c.lines) << c.text;
}

TEST_F(Keys, MessageBoxRestoresTheScreenAndTheCursor) {
    stop();
    start("x Enter Esc");
    textui::show_keybar(8);
    textui::set_cursor(true);
    // Taken after the key bar is drawn, because the message puts its own bar in row 25 and has to
    // bring this one back.
    std::vector<uint8_t> before(platform::video_memory(), platform::video_memory() + platform::video_bytes);
    tone_log_clear();
    textui::show_message("Komunikat");
    EXPECT_EQ(std::vector<uint8_t>(platform::video_memory(), platform::video_memory() + platform::video_bytes), before);
    EXPECT_EQ(platform::cursor_type(), 0x0607);
    // The message's saved screen has been popped again, so nothing is left on the stack after the
    // return.
    EXPECT_EQ(textui::saved_screens, 0);
    // Three tones also show that the letter and Enter were read without closing the box, and that
    // Esc alone did so.
    EXPECT_EQ(sounded().size(), 3u);  // one tone for every key read
}

}  // namespace
}  // namespace textui_test
