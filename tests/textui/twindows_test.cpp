// The TWindows package: start-up, the documentation pages and their reader,
// the error report, the key wait, the beep and the PATH search.
#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"
#include "fixture.h"
#include "tones.h"

namespace textui_test {
namespace {

using textui::doc_pages;

// Reads a 16-bit value stored low byte first, so the bytes 30, 0 give 30. The operands are
// promoted to int by the shift, hence the cast back to uint16_t.
uint16_t word_at(uint32_t at) { return uint16_t(doc_pages[at] | (doc_pages[at + 1] << 8)); }

// ---------------------------------------------------------------- the stored table

struct PageEntry {
    // Offset counts bytes from the end of the directory, not from the start of the table. Height
    // counts empty lines too. The entries must stay in page order without gaps, because the tests
    // take page n from index n - 1.
    int page, offset, width, height;
};

// clang-format off
// page  offset  width  height
constexpr PageEntry page_entries[] = {
    { 1,    0, 22,  8}, { 2,  107, 16,  5}, { 3,  142, 20,  7}, { 4,  216, 20,  7},
    { 5,  290, 20,  7}, { 6,  360, 26,  8}, { 7,  449, 20,  7}, { 8,  534, 12,  5},
    { 9,  563, 18,  7}, {10,  633, 18,  7}, {11,  703, 18,  8}, {12,  777, 15,  6},
    {13,  833, 13,  5}, {14,  863, 15,  7}, {15,  924, 16,  8}, {16,  989, 15,  6},
    {17, 1048, 13,  5}, {18, 1078, 15,  7}, {19, 1139, 16,  8}, {20, 1198, 13,  6},
    {21, 1250, 13,  5}, {22, 1280, 15,  7}, {23, 1337, 16,  8}, {24, 1396, 13,  5},
    {25, 1435, 13,  5}, {26, 1465, 16,  8}, {27, 1524, 63, 21}, {28, 2006, 66, 21},
    {29, 2630, 14, 15}, {30, 2722, 14, 15},
};
// clang-format on

TEST(DocPagesTable, HeaderHoldsThirtyPagesAndTheUnreadWord) {
    EXPECT_EQ(word_at(0), 30);
    EXPECT_EQ(word_at(2), 5442);
}

TEST(DocPagesTable, DirectoryGivesEveryPageItsOffsetWidthAndHeight) {
    for (const PageEntry& e : page_entries) {
        // Four header bytes come first, then four bytes per page: an offset word, a width byte and
        // a height byte. Page 30 has its entry at 4 + 4 * 29 = 120, so the directory ends just
        // before byte 124.
        uint32_t at = 4 + 4 * uint32_t(e.page - 1);
        EXPECT_EQ(word_at(at), e.offset) << "page " << e.page;
        EXPECT_EQ(doc_pages[at + 2], e.width) << "page " << e.page;
        EXPECT_EQ(doc_pages[at + 3], e.height) << "page " << e.page;
    }
}

// The stored widths and offsets agree with the lines themselves: each page
// ends where the next begins and its longest line is its width.
TEST(DocPagesTable, LinesFillEachPageExactly) {
    // The first byte after the header and the 30 directory entries, 124; page offsets are added to
    // it.
    const uint32_t base = 4 + 4 * 30;
    for (const PageEntry& e : page_entries) {
        uint32_t at = base + uint32_t(e.offset);
        int longest = 0;
        for (int i = 0; i < e.height; ++i) {
            longest = std::max<int>(longest, doc_pages[at]);
            // Steps over the length byte and the characters it announces. An empty line is a
            // single zero byte and moves the position by one.
            at += 1 + doc_pages[at];
        }
        EXPECT_EQ(longest, e.width) << "page " << e.page;
        // Since pages count from 1 and the array from 0, index e.page is the following page: page
        // 1 must end at 124 + 107 = 231, where page 2 starts. Page 30 has no successor and would
        // index past the array, so its end is the size of the whole table.
        uint32_t end = e.page < 30 ? base + uint32_t(page_entries[e.page].offset) : textui::doc_pages_size;
        EXPECT_EQ(at, end) << "page " << e.page;
    }
    EXPECT_EQ(textui::doc_pages_size, base + 2814u);
}

// ---------------------------------------------------------------- the reader

class DocReader : public Screen {
protected:
    // The script holds no keys, because reading valid pages must not reach the key wait of the
    // error report.
    void SetUp() override { start(""); }
    // All lines of a page as the panels read it, up to the end mark.
    static std::vector<std::string> read_page(const uint8_t* table, uint16_t page) {
        std::vector<std::string> lines;
        std::string line;
        // Opens the page and delivers its first line in one call, so that line is stored before
        // the loop starts.
        textui::get_firstline(table, page, line);
        lines.push_back(line);
        for (;;) {
            textui::get_nextline(line);
            // The end mark has to be tested before the line is stored: the call that sets it also
            // returns an empty line, which would otherwise be counted as part of the page. The
            // mark is the loop's sole exit, since an empty line may be ordinary content.
            if (textui::page_end == 1) break;
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(DocReader, FirstPageReadsAsItsTableau) {
    std::vector<std::string> expected = {"",
                                         "        Metoda",
                                         "",
                                         " 1/2 | 1/2",
                                         " 1/2 |  0  1/2",
                                         "  1  |  0   0   1",
                                         " ----|----------------",
                                         "     | 1/6 1/3 1/3 1/6"};
    EXPECT_EQ(read_page(doc_pages, 1), expected);
}

TEST_F(DocReader, PageTwentyNineHasFifteenLinesEndingWithTheColumnLabel) {
    std::vector<std::string> expected = {"",
                                         "     BLAD",
                                         " w p. koncowym",
                                         "",
                                         "MET.  y-ydokl",
                                         "",
                                         "",
                                         "",
                                         "",
                                         "",
                                         "    MAX BLAD",
                                         "   w wezlach",
                                         " dy = y-ydokl",
                                         "",
                                         "MET."};
    EXPECT_EQ(read_page(doc_pages, 29), expected);
}

TEST_F(DocReader, LastPageIsReadable) {
    std::vector<std::string> lines = read_page(doc_pages, 30);
    // ASSERT stops the test here on a short page, because the indexes 4 and 14 below would
    // otherwise run past the vector.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[4], "Okno  y-ydokl");
    EXPECT_EQ(lines[14], "Okno");
}

TEST_F(DocReader, EveryPageYieldsItsHeightInLines) {
    for (const PageEntry& e : page_entries)
        EXPECT_EQ(read_page(doc_pages, uint16_t(e.page)).size(), std::size_t(e.height)) << "page " << e.page;
}

// The third line of page 1 is empty, yet the end mark stays 0 and the next call goes on with the
// fourth line. Callers must therefore test page_end and not the text.
TEST_F(DocReader, EmptyLinesInsideAPageDoNotEndIt) {
    std::string line;
    textui::get_firstline(doc_pages, 1, line);
    textui::get_nextline(line);
    textui::get_nextline(line);
    EXPECT_EQ(line, "");
    EXPECT_EQ(textui::page_end, 0);
    textui::get_nextline(line);
    EXPECT_EQ(line, " 1/2 | 1/2");
}

TEST_F(DocReader, AfterTheLastLineEveryCallReturnsAnEmptyLineWithTheEndMark) {
    std::string line;
    textui::get_firstline(doc_pages, 2, line);
    // Page 2 has five lines: one came from get_firstline and four come from this loop.
    for (int i = 0; i < 4; ++i) textui::get_nextline(line);
    EXPECT_EQ(line, "");  // the last line of page 2 is empty itself
    EXPECT_EQ(textui::page_end, 0);
    for (int i = 0; i < 3; ++i) {
        // A non-empty value shows that the call itself empties the string, even when the page is
        // long finished.
        line = "x";
        textui::get_nextline(line);
        EXPECT_EQ(line, "");
        EXPECT_EQ(textui::page_end, 1);
    }
}

// The end mark is set by the call after the last line, not together with that line, so it is still
// 0 when "abc" has been delivered.
TEST_F(DocReader, PageOfOneLineEndsAtTheFirstNextLine) {
    // one page: offset 0, width 3, height 1; then the line "abc"
    const uint8_t table[] = {1, 0, 0, 0, 0, 0, 3, 1, 3, 'a', 'b', 'c'};
    std::string line;
    textui::get_firstline(table, 1, line);
    EXPECT_EQ(line, "abc");
    EXPECT_EQ(textui::page_end, 0);
    textui::get_nextline(line);
    EXPECT_EQ(line, "");
    EXPECT_EQ(textui::page_end, 1);
}

// The reading position is kept between calls and belongs to the reader, not to the caller's
// string. Two pages can't be read in turns: opening page 8 drops page 29, and the next line is the
// second of page 8.
TEST_F(DocReader, ANewFirstLineAbandonsThePreviousPage) {
    std::string line;
    textui::get_firstline(doc_pages, 29, line);
    textui::get_nextline(line);
    textui::get_firstline(doc_pages, 8, line);
    textui::get_nextline(line);
    EXPECT_EQ(line, " K1 = f(t,y)");
}

// ---------------------------------------------------------------- the error report

class TWindowsError : public Screen {};

class BadPageNumber : public TWindowsError, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(BadPageNumber, EndsWithThePageMessageOnAClearedScreen) {
    start("Enter");
    // An unusual attribute and some text are put on the screen first, so the checks below prove
    // that the report clears both.
    platform::set_text_attr(0x1E);
    platform::write_text("something on the screen");
    // Marks the log just before the failing call, so that sounded() returns the tones of the
    // report alone.
    tone_log_clear();
    std::string line;
    // The scripted Enter ends the report's key wait, and the program then halts with code 1.
    EXPECT_EQ(halt_code([&] { textui::get_firstline(doc_pages, GetParam(), line); }), 1);
    EXPECT_EQ(text(1, 1, 69), "Komunikat pakietu TWindows:-  Niewlasciwy numer stronicy dokumentacji");
    EXPECT_TRUE(attrs_are(1, 1, 80, 0x07));
    // The message fills columns 1 to 69; the remaining 11 columns of the row must be blank.
    EXPECT_EQ(text(70, 1, 11), std::string(11, ' '));
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(row_text(row), std::string(80, ' ')) << "row " << row;
    EXPECT_EQ(platform::where_y(), 3);  // the line ended, then one empty line
    EXPECT_EQ(sounded(), (Tones{{782, 50}, {586, 50}, {782, 50}}));
}

// The values are the one below the first page, the one just past the last page, and the largest a
// uint16_t can hold.
INSTANTIATE_TEST_SUITE_P(PageOutsideTable, BadPageNumber, ::testing::Values(0, 31, 65535));

TEST_F(TWindowsError, PageThirtyIsStillInside) {
    start("");
    std::string line = "x";
    // halt_code gives -1 when the call returns without halting. The first line of page 30 is
    // empty, so the change from "x" to "" shows that it was really read.
    EXPECT_EQ(halt_code([&] { textui::get_firstline(doc_pages, 30, line); }), -1);
    EXPECT_EQ(line, "");
}

// Because the reader keeps its position between calls, this test needs the fixture to leave no
// page open from an earlier test in the same process.
TEST_F(TWindowsError, NextLineBeforeAnyFirstLineEndsWithItsOwnMessage) {
    start("Enter");
    std::string line;
    EXPECT_EQ(halt_code([&] { textui::get_nextline(line); }), 1);
    EXPECT_EQ(text(1, 1, 72), "Komunikat pakietu TWindows:-  get_nextline  bez wywolania  get_firstline");
}

TEST_F(TWindowsError, WaitsForAKeyBeforeEnding) {
    start("");  // no key: the script runs out in the wait
    // Code 3 instead of 1 shows that the report was stopped inside its wait. The message is
    // already on the screen at that point.
    EXPECT_EQ(halt_code([] { textui::twindows_check(false, 12); }), 3);
    EXPECT_EQ(text(1, 1, 63), "Komunikat pakietu TWindows:-  Niewlasciwy wykaz klawiszy wyboru");
}

// With a true condition the code is ignored: nothing is cleared, no key is awaited and the call
// returns.
TEST_F(TWindowsError, TrueConditionReturnsWithoutATrace) {
    start("");
    platform::write_text("kept");
    EXPECT_EQ(halt_code([] { textui::twindows_check(true, 10); }), -1);
    EXPECT_EQ(text(1, 1, 4), "kept");
}

// clang-format off
// code  message
const std::pair<int, const char*> twindows_messages[] = {
    { 2, "Niewlasciwe wywolanie  open_window"},
    { 3, "Proba uzycia okna bez otwierania"},
    { 4, "Niewlasciwe wywolanie  set_border"},
    { 5, "Niewlasciwy numer kolumny tekstu"},
    { 6, "Niewlasciwy numer wiersza tekstu"},
    { 7, "Niezgodnosc parametrow  load_window"},
    { 8, "Wymagane zamkniecie okien tymczaowych"},
    { 9, "Przepelnienie lub fragmentacja pamieci"},
    {10, "Niewlasciwy numer stronicy dokumentacji"},
    {11, "Niewlasciwe wywolanie procedury  test_key"},
    {12, "Niewlasciwy wykaz klawiszy wyboru"},
    {13, "get_nextline  bez wywolania  get_firstline"},
};
// clang-format on

TEST_F(TWindowsError, EveryCodeShowsItsMessage) {
    for (auto [code, message] : twindows_messages) {
        // Every code halts the program, so each round needs its own start, with a fresh Enter for
        // the wait, and its own stop.
        start("Enter");
        // The init-capture makes a plain copy, since C++17 doesn't let a lambda capture a
        // structured binding by name.
        EXPECT_EQ(halt_code([code = code] { textui::twindows_check(false, uint8_t(code)); }), 1);
        std::string expected = std::string("Komunikat pakietu TWindows:-  ") + message;
        // Reads one column more than the message, so a longer text with the same beginning would
        // fail. For code 10 that is 70 columns for 69 characters.
        EXPECT_EQ(text(1, 1, int(expected.size()) + 1), expected + " ") << "code " << code;
        stop();
    }
}

// ---------------------------------------------------------------- start-up

struct StartMode {
    int mode;
    uint8_t attr;
    uint16_t cursor;  // after reset_text_screen
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StartMode. Without it a failing case would be shown as raw bytes.
void PrintTo(const StartMode& c, std::ostream* os) { *os << "mode " << c.mode; }

class TWindowsStart : public Screen, public ::testing::WithParamInterface<StartMode> {};

TEST_P(TWindowsStart, ClearsTheScreenInTheColourSetOfTheMode) {
    // start_machine leaves init_TWindows to the test, so that old text can be written first and
    // seen to vanish.
    start_machine("", GetParam().mode);
    platform::write_text("old");
    textui::init_TWindows();
    EXPECT_EQ(platform::bios_video_mode(), GetParam().mode);
    EXPECT_EQ(platform::text_attr(), GetParam().attr);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(row_text(row), std::string(80, ' '));
        EXPECT_TRUE(attrs_are(1, row, 80, GetParam().attr)) << "row " << row;
    }
    EXPECT_TRUE(textui::detail::state.beep_on);
    // Must follow the attribute checks, because it sets the attribute back to 0x07. That is a
    // visible change in mode 3, which starts with 0x17; the other two modes have 0x07 already.
    textui::reset_text_screen();
    EXPECT_EQ(platform::text_attr(), 0x07);
    EXPECT_EQ(platform::cursor_type(), GetParam().cursor);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Modes, TWindowsStart, ::testing::Values(
    //        mode  attribute  cursor
    StartMode{3,    0x17,      0x0607},
    StartMode{7,    0x07,      0x0C0D},
    StartMode{2,    0x07,      0x0607}));
// clang-format on

class FortyColumns : public Screen, public ::testing::WithParamInterface<int> {};

TEST_P(FortyColumns, AreRefusedWithThreeBeepsAndColourText) {
    start_machine("", GetParam());
    tone_log_clear();
    // The refusal halts with code 0, unlike the error report with its 1, and leaves the machine in
    // mode 3.
    EXPECT_EQ(halt_code([] { textui::init_TWindows(); }), 0);
    EXPECT_EQ(platform::bios_video_mode(), 3);
    EXPECT_EQ(sounded(), (Tones{{782, 50}, {586, 50}, {782, 50}}));
}

INSTANTIATE_TEST_SUITE_P(Modes, FortyColumns, ::testing::Values(0, 1));

// ---------------------------------------------------------------- key wait and beep

class TWindowsKeys : public Screen {};

// The tone depends on the count still to go: odd gives 782 Hz, even 586 Hz. beep(2) counts 2, 1
// and sounds 586 then 782, while three beeps begin with 782; the last tone is 782 either way.
TEST_F(TWindowsKeys, BeepAlternatesTonesFromTheOddCount) {
    start("");
    tone_log_clear();
    textui::beep(2);
    EXPECT_EQ(sounded(), (Tones{{586, 50}, {782, 50}}));
    // The clock moved 130 ms in all: two tones of 50 and a wait of 30. This has to be read before
    // the next tone_log_clear, which moves the time mark.
    EXPECT_EQ(pause_after_last(), 30);
    tone_log_clear();
    textui::beep(0);
    EXPECT_TRUE(sounded().empty());
}

TEST_F(TWindowsKeys, LastKeyOfABurstCounts) {
    // The plus signs join the keys into one burst, waiting together. wait_key takes all three,
    // keeps the last and stores it as a capital.
    start("a+b+c");
    textui::wait_key();
    EXPECT_EQ(textui::last_key, 'C');
    EXPECT_EQ(textui::detail::state.last_scan, 0);
    EXPECT_EQ(textui::detail::state.last_code, 'C');
    EXPECT_FALSE(platform::key_pressed());
}

TEST_F(TWindowsKeys, ExtendedKeyKeepsItsSecondCode) {
    start("Up");
    textui::wait_key();
    EXPECT_EQ(textui::last_key, 0);
    EXPECT_EQ(textui::detail::state.last_scan, 72);
    // The scan code is the high byte and the character the low byte: 72 is 0x48, and with
    // character 0 this gives 0x4800.
    EXPECT_EQ(textui::detail::state.last_code, 0x4800);
}

TEST_F(TWindowsKeys, AltGSwitchesTheBeepOffAndOnAgain) {
    // The space keeps the two presses apart, unlike a burst, so each wait_key takes one of them
    // and switches the beep once.
    start("AltG AltG");
    textui::wait_key();
    EXPECT_EQ(textui::detail::state.last_code, 0x2200);
    EXPECT_FALSE(textui::detail::state.beep_on);
    tone_log_clear();
    textui::beep(3);
    EXPECT_TRUE(sounded().empty());
    textui::wait_key();
    EXPECT_TRUE(textui::detail::state.beep_on);
    // The log needs no new mark here, since the silent beep(3) added nothing to it.
    textui::beep(1);
    EXPECT_EQ(sounded(), (Tones{{782, 50}}));
}

// ---------------------------------------------------------------- PATH search

class PathDir : public Screen {
protected:
    // Replaces the base SetUp, so it has to call start itself.
    void SetUp() override {
        start("");
        // getenv may return null, from which no std::string may be built. The value is copied,
        // because a later setenv can invalidate the returned pointer.
        old_path_ = getenv("PATH") ? getenv("PATH") : "";
        dir_ = test_support::fresh_temp_dir("veldano_path_");
        std::filesystem::create_directories(dir_);
        // The temporary stream is closed at the end of the statement, so the file exists before a
        // search begins.
        std::ofstream(dir_ / "Veldano_Probe.bgi") << "x";
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a changed PATH would reach later tests.
        setenv("PATH", old_path_.c_str(), 1);
        std::filesystem::remove_all(dir_);
        Screen::TearDown();
    }
    std::string old_path_;
    std::filesystem::path dir_;
};

TEST_F(PathDir, FileInAPathDirectoryGivesThatDirectoryWithoutItsSlash) {
    // The missing directory in front must be passed over without ending the search. It takes 21
    // characters with its colon, which leaves 58 of the 79 searched for the temporary path.
    setenv("PATH", ("/nonexistent_veldano:" + dir_.string()).c_str(), 1);
    std::string dir = "old";
    textui::path_dir("Veldano_Probe.bgi", dir);
    EXPECT_EQ(dir, dir_.string());
}

// The spelling differs from the probe file in case alone, so the test relies on a case-sensitive
// file system.
TEST_F(PathDir, NameIsSearchedAsGivenBecauseNamesAreCaseSensitive) {
    setenv("PATH", dir_.string().c_str(), 1);
    std::string dir = "old";
    textui::path_dir("VELDANO_PROBE.BGI", dir);
    EXPECT_EQ(dir, "");
}

// A failed search empties the string; the caller's "old" must not survive as if it were a result.
TEST_F(PathDir, FileFoundNowhereGivesAnEmptyDirectory) {
    setenv("PATH", dir_.string().c_str(), 1);
    std::string dir = "old";
    textui::path_dir("veldano_absent_file.bgi", dir);
    EXPECT_EQ(dir, "");
}

TEST_F(PathDir, OnlyTheFirstSeventyNineCharactersOfPathAreSearched) {
    // The filler is 81 characters long, so the 79 searched end inside it and the directory behind
    // the colon is never reached.
    std::string filler = "/" + std::string(80, 'x');
    setenv("PATH", (filler + ":" + dir_.string()).c_str(), 1);
    std::string dir = "old";
    textui::path_dir("Veldano_Probe.bgi", dir);
    EXPECT_EQ(dir, "");
    // The counter-check: with a short first entry the same directory is found, so the miss above
    // came from the length. The temporary path may have at most 76 characters here, as "/a:" uses
    // three.
    setenv("PATH", ("/a:" + dir_.string()).c_str(), 1);
    textui::path_dir("Veldano_Probe.bgi", dir);
    EXPECT_EQ(dir, dir_.string());
}

}  // namespace
}  // namespace textui_test
