// The help viewer over small help files written for each test.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "tests/support/temp_dir.h"
#include "fixture.h"
#include "tones.h"

namespace textui_test {
namespace {

// Takes the whole of video memory, characters and attributes alike, so comparing two copies finds
// a changed colour as well as a changed letter.
std::vector<uint8_t> video_copy() {
    return std::vector<uint8_t>(platform::video_memory(), platform::video_memory() + platform::video_bytes);
}

// The text names both the topic and the line within it, as in "temat 2 wiersz 1", so a page that
// starts at the wrong line or in the wrong topic cannot match by chance.
std::string topic_line(int topic, int i) { return "temat " + std::to_string(topic) + " wiersz " + std::to_string(i); }

// SetUp prepares the folder and the path but does not start the machine: each test first writes
// its file, then calls open with the key script it needs.
class Help : public Screen {
protected:
    void SetUp() override {
        dir_ = test_support::fresh_temp_dir("veldano_help_");
        std::filesystem::create_directories(dir_);
        // Points the viewer at a name where nothing stands yet, so a test that writes no file gets
        // the missing-file case.
        textui::help_path = (dir_ / "VELDANO.HLP").string();
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        Screen::TearDown();
    }
    // A help file whose topic k has counts[k-1] lines named by topic_line.
    void write_topics(const std::vector<int>& counts) {
        std::string data;
        for (int c : counts) data += std::to_string(c) + " ";
        data += "\r\n";
        for (std::size_t t = 0; t < counts.size(); ++t)
            for (int i = 1; i <= counts[t]; ++i) data += topic_line(int(t + 1), i) + "\r\n";
        write_raw(data);
    }
    // Binary mode keeps the bytes as given. The stream is a temporary, closed at the end of the
    // statement, so the file is complete before the viewer opens it.
    void write_raw(const std::string& data) { std::ofstream(textui::help_path, std::ios::binary) << data; }
    // Starts, shows the desktop and its key bar, and sets topic k for item k.
    void open(const std::string& keys) {
        // The order matters: the desktop, the key bar and the cursor must be in place before the
        // copy is taken, since expect_restored compares the screen with that copy after the viewer
        // has returned.
        start(keys);
        textui::fill_desktop();
        textui::show_keybar(8);
        // Items 1 to 9 get topics 1 to 9: the arguments are the number of items, an offset and a
        // step, and item k gets offset + k * step.
        textui::set_help_topics(9, 0, 1);
        textui::set_cursor(true);
        before_ = video_copy();
        saved_before_ = textui::saved_screens;
    }
    // The viewer's page is on screen once the key script ran out in it.
    void show_until_script_ends(uint8_t item) {
        // Code 3 is how the headless program ends when it waits for a key and the script has none
        // left. The halt leaves the viewer in the middle of its wait, so its page is still in
        // video memory for the checks. A viewer that returned would give -1 and fail here.
        EXPECT_EQ(halt_code([item] { textui::show_help(item); }), 3);
    }
    // Checks the frame and text of a page that shows the given number of lines, beginning with
    // line first of the topic. The frame is centred and an odd line goes to the upper half: for 7
    // lines a = 3 and b = 4, so the frame runs from row 8 to row 16; for 20 lines it runs from row
    // 2 to row 23.
    void expect_page(int topic, int first, int lines) {
        int a = lines / 2, b = lines - a;
        int top = 12 - b, bottom = 13 + a;
        EXPECT_EQ(ch(9, top), 0xDA) << "top " << top;
        EXPECT_EQ(ch(72, top), 0xBF);
        EXPECT_EQ(ch(9, bottom), 0xC0) << "bottom " << bottom;
        EXPECT_EQ(ch(72, bottom), 0xD9);
        // The desktop's fill character directly above and below the frame shows that the box is no
        // taller than its text needs.
        EXPECT_EQ(ch(9, top - 1), 0xB1);
        if (bottom < 24) {
            EXPECT_EQ(ch(9, bottom + 1), 0xB1);
        }
        for (int i = 1; i <= lines; ++i) {
            std::string line = topic_line(topic, first + i - 1);
            EXPECT_EQ(text(11, top + i, int(line.size())), line) << "row " << top + i;
            // The text begins in column 11, but the colour is checked over columns 10 to 71, the
            // full inside of the frame, so cells after a short line count too.
            EXPECT_TRUE(attrs_are(10, top + i, 62, 0x17)) << "row " << top + i;
        }
    }
    // The pairs in hot are offset and length counted from the bar's first character, not screen
    // columns. A bar of 12 characters starts in column (80 - 12) / 2 + 1 = 35, so {0, 3} means
    // columns 35 to 37.
    void expect_bar(const std::string& bar, std::vector<std::pair<int, int>> hot) {
        int col = (80 - int(bar.size())) / 2 + 1;
        // The expected row is padded to all 80 columns, so remains of a longer bar shown before
        // would be found.
        std::string expected = std::string(std::size_t(col - 1), ' ') + bar;
        expected.resize(80, ' ');
        EXPECT_EQ(row_text(25), expected);
        for (int c = 1; c <= 80; ++c) {
            bool is_hot = false;
            for (auto [first, length] : hot) is_hot = is_hot || (c >= col + first && c < col + first + length);
            EXPECT_EQ(attr(c, 25), is_hot ? 0x74 : 0x70) << "column " << c;
        }
    }
    // What the viewer must put back: the screen as open left it, the count of saved screens, the
    // visible cursor's shape and the text attribute. A screen saved but not popped shows in the
    // count even when the picture is right.
    void expect_restored() {
        EXPECT_EQ(video_copy(), before_);
        EXPECT_EQ(textui::saved_screens, saved_before_);
        EXPECT_EQ(platform::cursor_type(), 0x0607);
        EXPECT_EQ(platform::text_attr(), 0x0F);
    }
    std::filesystem::path dir_;
    std::vector<uint8_t> before_;
    int saved_before_ = 0;
};

const std::string first_bar = "Esc - powrot   PgDn - strona nastepna";
// The offsets used for this bar are {15, 4} for "PgDn" and {19, 5} for "/PgUp", so the slash is
// painted like the key names.
const std::string middle_bar = "Esc - powrot   PgDn/PgUp - strona nastepna/strona poprzednia";
const std::string last_bar = "Esc - powrot   PgUp - strona poprzednia";

// ---------------------------------------------------------------- one page

TEST_F(Help, SevenLinesStandInTheMiddleOfTheScreen) {
    // Topic 2 is asked for, so the three lines of topic 1 have to be skipped before the page
    // begins.
    write_topics({3, 7});
    open("");
    show_until_script_ends(2);
    expect_page(2, 1, 7);  // frame rows 8..16, text rows 9..15
    // These rows are written out as numbers so that they do not depend on the formula in
    // expect_page.
    EXPECT_EQ(ch(9, 8), 0xDA);
    EXPECT_EQ(ch(9, 16), 0xC0);
    EXPECT_EQ(text(35, 25, 12), "Esc - powrot");
    expect_bar("Esc - powrot", {{0, 3}});
    // open made the cursor visible, so this shape shows that the viewer has hidden it while the
    // page stands.
    EXPECT_EQ(platform::cursor_type(), 0x2000);
}

TEST_F(Help, TwentyLinesFillOnePage) {
    // Twenty lines are the most one page holds; the frame then reaches from row 2 to row 23 and
    // leaves row 25 to the key bar.
    write_topics({20});
    open("");
    show_until_script_ends(1);
    expect_page(1, 1, 20);
    EXPECT_EQ(ch(9, 2), 0xDA);
    EXPECT_EQ(ch(9, 23), 0xC0);
}

TEST_F(Help, FirstTopicStartsOnTheSecondLine) {
    write_topics({2, 4});
    open("");
    show_until_script_ends(1);
    expect_page(1, 1, 2);
}

TEST_F(Help, CountsMayRunOverSeveralLines) {
    // The count of topic 1 stands on the first line and that of topic 2 on the second. Once the
    // wanted count is found, the rest of its line is passed over and the topics begin on the next
    // line.
    write_raw("1\r\n2 rest of the count line\r\nfirst topic\r\n" + topic_line(2, 1) + "\r\n" + topic_line(2, 2) +
              "\r\n");
    open("");
    show_until_script_ends(2);
    expect_page(2, 1, 2);
}

TEST_F(Help, LongLinesAreCutToSixtyCharacters) {
    write_raw("1\r\n" + std::string(60, 'a') + "bbbb\r\n");
    open("");
    show_until_script_ends(1);
    // A page of one line has its text in row 12. Reading 61 cells takes in column 71, the last one
    // inside the frame, which must stay blank rather than hold the first "b".
    EXPECT_EQ(text(11, 12, 61), std::string(60, 'a') + " ");
}

TEST_F(Help, OnePageOnlyEndsOnEsc) {
    write_topics({5});
    // The script ends with Esc, so show_help is called directly and is expected to return. If it
    // went on waiting after the Esc, the halt would leave the test uncaught and fail it.
    open("x PgDn Enter Up Esc");
    textui::show_help(1);
    expect_restored();
}

TEST_F(Help, KeysTypedAheadAreDropped) {
    write_topics({5});
    open("");
    // This Esc is waiting before the viewer opens. If it were not dropped, show_help would return
    // at once and the expected code 3 would become -1.
    platform::push_key(27);
    show_until_script_ends(1);
    expect_page(1, 1, 5);
}

// ---------------------------------------------------------------- several pages

TEST_F(Help, FortyFiveLinesMakeThreePages) {
    // 45 lines divide into pages of 20, 20 and 5.
    write_topics({1, 45});
    open("");
    show_until_script_ends(2);
    expect_page(2, 1, 20);
    expect_bar(first_bar, {{0, 3}, {15, 4}});
    // A topic of several pages takes two saved screens; a topic of one page takes one, as the
    // index tests below count.
    EXPECT_EQ(textui::saved_screens, saved_before_ + 2);
}

TEST_F(Help, MiddlePageHasBothDirections) {
    write_topics({45});
    open("PgDn");
    show_until_script_ends(1);
    expect_page(1, 21, 20);
    expect_bar(middle_bar, {{0, 3}, {15, 4}, {19, 5}});
    EXPECT_EQ(textui::saved_screens, saved_before_ + 2);
}

TEST_F(Help, LastPageHoldsTheRest) {
    write_topics({45});
    open("PgDn PgDn");
    show_until_script_ends(1);
    // The last page is framed to its own five lines, from row 9 to row 15, and does not keep the
    // height of a full page.
    expect_page(1, 41, 5);
    expect_bar(last_bar, {{0, 3}, {15, 4}});
}

// A key script for the topic of 45 lines and the page it must end on, so first_line is 1, 21 or
// 41.
struct PagingCase {
    const char* keys;
    int first_line;  // of the page on screen
    int lines;
};
// GoogleTest prints a parameter through this function, so a failed case is named by its keys and
// not by its raw bytes.
void PrintTo(const PagingCase& c, std::ostream* os) { *os << '"' << c.keys << '"'; }

class HelpPaging : public Help, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(HelpPaging, StopsAtTheFirstAndLastPage) {
    write_topics({45});
    open(GetParam().keys);
    show_until_script_ends(1);
    expect_page(1, GetParam().first_line, GetParam().lines);
    // The count stays the same however often the page is turned, so paging does not pile up saved
    // screens.
    EXPECT_EQ(textui::saved_screens, saved_before_ + 2);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, HelpPaging, ::testing::Values(
    //          keys                    first  lines
    PagingCase{"PgUp",                  1,     20},
    PagingCase{"PgDn PgDn PgDn",        41,    5},
    PagingCase{"PgDn PgDn PgUp",        21,    20},
    PagingCase{"PgDn PgUp PgUp",        1,     20},
    PagingCase{"Q Q",                   41,    5},    // Q shares PgDn's code
    PagingCase{"Q I",                   1,     20},   // I shares PgUp's
    PagingCase{"Down x Enter PgDn",     21,    20}));
// clang-format on

TEST_F(Help, FortyLinesMakeTwoFullPages) {
    write_topics({40});
    open("PgDn PgDn");
    show_until_script_ends(1);
    expect_page(1, 21, 20);
    expect_bar(last_bar, {{0, 3}, {15, 4}});
}

TEST_F(Help, EscOnAnyPageRestoresEverything) {
    write_topics({45});
    open("PgDn PgDn PgUp Esc");
    textui::show_help(1);
    expect_restored();
}

// ---------------------------------------------------------------- no help, missing and damaged files

TEST_F(Help, ItemWithoutTopicShowsNothing) {
    write_topics({5});
    open("");
    // Items 1 to 3 lose the topics open gave them, while item 12 lies beyond the nine entries open
    // set. Both -1 and 0 mean that there is no topic.
    textui::set_help_topics(3, -1, 0);  // items 1..3: -1
    tone_log_clear();
    // Here -1 is halt_code's own value for a plain return. The script is empty, so a viewer that
    // waited for a key would end with 3 instead.
    EXPECT_EQ(halt_code([] { textui::show_help(2); }), -1);
    EXPECT_EQ(halt_code([] { textui::show_help(12); }), -1);  // never set: 0
    EXPECT_EQ(video_copy(), before_);
    EXPECT_TRUE(sounded().empty());
}

TEST_F(Help, MissingFileShowsItsFullName) {
    open("");
    std::string message = "Brak pliku " + textui::help_path;
    show_until_script_ends(1);
    // The box fits the message, whose length depends on the temporary folder, so its edges are
    // computed. An even length takes one more column on the left: 12 characters give half = 6 and
    // columns 33 and 46, with the text in 34 to 45; 13 characters give columns 33 and 47.
    int half = (int(message.size()) + 1) / 2;
    int left = 40 - half, right = 40 + half;
    if (message.size() % 2 == 0) --left;
    EXPECT_EQ(ch(left, 21), 0xDA);
    EXPECT_EQ(ch(right, 23), 0xD9);
    EXPECT_EQ(text((left + right - int(message.size()) + 2) / 2, 22, int(message.size())), message);
    EXPECT_EQ(text(35, 25, 12), "Esc - powrot");
    EXPECT_FALSE(std::filesystem::exists(textui::help_path));  // the existence test left nothing behind
}

TEST_F(Help, MissingFileReturnsAfterEsc) {
    open("Esc");
    textui::show_help(1);
    expect_restored();
}

// One damaged file and the item asked for, which is also the topic number under the table open
// sets. The name becomes part of the test's name, so it may hold letters, digits and underscores
// but no blanks.
struct Damage {
    const char* name;
    std::string data;
    uint8_t item;
};
void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

class DamagedHelp : public Help, public ::testing::WithParamInterface<Damage> {};

// The counts can be wrong in themselves or promise more than the file has. In "too_few_lines" the
// counts 2 and 3 call for five lines and four are there, so topic 2 lacks its last line.
TEST_P(DamagedHelp, IsReportedAndTheProgramGoesOn) {
    write_raw(GetParam().data);
    open("");
    std::string message = "Blad pliku " + textui::help_path;
    EXPECT_EQ(halt_code([this] { textui::show_help(GetParam().item); }), 3);
    int half = (int(message.size()) + 1) / 2;
    int left = 40 - half, right = 40 + half;
    if (message.size() % 2 == 0) --left;
    EXPECT_EQ(text((left + right - int(message.size()) + 2) / 2, 22, int(message.size())), message);
}

TEST_P(DamagedHelp, ReturnsAfterEscWithTheScreenRestored) {
    write_raw(GetParam().data);
    open("Esc");
    textui::show_help(GetParam().item);
    expect_restored();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, DamagedHelp, ::testing::Values(
    Damage{"word_in_counts",     "3 x 5\r\na\r\nb\r\nc\r\n",                2},
    Damage{"counts_run_out",     "1\r\nonly line\r\n",                       2},
    Damage{"too_few_lines",      "2 3\r\na\r\nb\r\nc\r\nd\r\n",             2},
    Damage{"empty_file",         "",                                         1},
    Damage{"number_glued",       "2x 3\r\na\r\nb\r\n",                       1},
    Damage{"negative_count",     "-2\r\na\r\n",                              1}),
    [](const auto& case_info) { return std::string(case_info.param.name); });
// clang-format on

TEST_F(Help, DirectoryInPlaceOfTheFileIsDamaged) {
    // A folder takes the very name of the help file: the name exists, but there are no lines to
    // read from it.
    std::filesystem::create_directories(textui::help_path);
    open("Esc");
    textui::show_help(1);
    expect_restored();
}

// An entry that stands under the name but cannot be read is reported as
// damaged, and neither it nor what it points to is touched.
TEST_F(Help, UnreadableEntryIsDamagedAndLeftAsItWas) {
    const std::filesystem::path target = dir_ / "elsewhere.hlp";
    // The link points to a name that does not exist. A check that follows links would call the
    // file missing, but the entry itself is there, so the message must be the one for a damaged
    // file.
    std::filesystem::create_symlink(target, textui::help_path);
    open("");
    show_until_script_ends(1);
    EXPECT_NE(row_text(22).find("Blad pliku"), std::string::npos) << row_text(22);
    EXPECT_TRUE(std::filesystem::is_symlink(textui::help_path));
    EXPECT_EQ(std::filesystem::read_symlink(textui::help_path), target);
    // Opening the link in a mode that creates files would have made the target; its absence shows
    // that the viewer did not do so.
    EXPECT_FALSE(std::filesystem::exists(target));
}

// What is not a small regular file is refused before it is read: a FIFO
// would hang the viewer, a device or a huge file would fill the memory.
struct NotAHelpFile {
    const char* name;
    std::function<std::string(const std::filesystem::path&)> make;  // returns the path to use
};

// Writes a valid file with one topic and then stretches it with zero bytes, so its size is the one
// thing that can make the viewer refuse it. The limit is 1 << 20 bytes, 1048576: a file of that
// size is shown and one byte more is refused.
std::string huge_file(const std::filesystem::path& dir, std::uintmax_t size) {
    const std::filesystem::path p = dir / "VELDANO.HLP";
    std::ofstream(p, std::ios::binary) << "1\r\n" << topic_line(1, 1) << "\r\n";
    std::filesystem::resize_file(p, size);
    return p.string();
}

// clang-format off
const NotAHelpFile not_help_files[] = {
    {"fifo",             [](const auto& d) { ::mkfifo((d / "VELDANO.HLP").c_str(), 0666); return (d / "VELDANO.HLP").string(); }},
    {"endless_device",   [](const auto&)   { return std::string("/dev/zero"); }},
    {"one_byte_too_big", [](const auto& d) { return huge_file(d, (1u << 20) + 1); }},
};
// clang-format on

TEST_F(Help, WhatIsNotASmallRegularFileIsDamaged) {
    for (const NotAHelpFile& c : not_help_files) {
        SCOPED_TRACE(c.name);
        textui::help_path = c.make(dir_);
        open("");
        // The default action of the alarm signal ends the process; alarm(0) below cancels it once
        // the viewer has come to its wait.
        alarm(20);  // a viewer that blocks fails here instead of hanging the run
        show_until_script_ends(1);
        alarm(0);
        EXPECT_NE(row_text(22).find("Blad pliku " + textui::help_path), std::string::npos) << row_text(22);
        stop();
        // The name must be free for the next case. A FIFO left here would make huge_file block
        // when it opens the name for writing. Where nothing stands under the name, remove does
        // nothing.
        std::filesystem::remove(dir_ / "VELDANO.HLP");
    }
}

// Bytes this process has read so far, from the kernel's count.
long bytes_read_so_far() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = -1;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

TEST_F(Help, AFileOfTheLimitIsShownAndReadOnlyAsFarAsTheTopic) {
    textui::help_path = huge_file(dir_, 1u << 20);
    open("");
    const long before = bytes_read_so_far();
    show_until_script_ends(1);
    const long after = bytes_read_so_far();
    // The page is checked before the possible skip, so that part of the test also runs where no
    // count of bytes is available.
    expect_page(1, 1, 1);
    if (before < 0) GTEST_SKIP() << "no read count in /proc here";
    // The margin of 64 KiB leaves room for other reads, such as those of the count itself, yet is
    // a sixteenth of the file's size, so reading the file whole would fail.
    EXPECT_LT(after - before, 64 * 1024);
}

// ---------------------------------------------------------------- topic table

TEST_F(Help, TopicTableMapsItemsToTopics) {
    write_topics({1, 1, 1, 2});
    open("");
    textui::set_help_topics(7, 1, 1);  // item k: topic k + 1
    // Item 3 becomes topic 1 + 3 * 1 = 4, the one topic here with two lines.
    show_until_script_ends(3);
    expect_page(4, 1, 2);
}

TEST_F(Help, CountZeroSetsEntryZero) {
    write_topics({1, 1, 3});
    open("");
    // With a count of 0 the offset alone goes into entry 0, so item 0 shows topic 3.
    textui::set_help_topics(0, 3, 0);
    show_until_script_ends(0);
    expect_page(3, 1, 3);
}

TEST_F(Help, TopicOutsideTheSignedByteIsARangeError) {
    open("");
    // Item 1 would get 100 + 20 = 120, which fits, but item 2 gets 140, above the 127 a signed
    // byte can hold, and the program ends with code 201.
    EXPECT_EQ(halt_code([] { textui::set_help_topics(2, 100, 20); }), 201);
}

// ---------------------------------------------------------------- the index of all topics, F1 on a page

// Forty topics: each topic's first line, "temat K wiersz 1", is its title.
// The index has two columns of 20 entries of 19 cells (the longest title
// and a blank on each side): its frame spans columns 19 to 60 and rows 1 to
// 24, the entries rows 4 to 23 from columns 20 and 41.
class HelpIndex : public Help {
protected:
    void write_forty(int lines = 3) { write_topics(std::vector<int>(textui::help_topic_count, lines)); }
    // Topics run down the left column and then the right one: topic 22 is in column 41, row 4 + 21
    // % 20 = 5.
    static int entry_col(int k) { return k <= 20 ? 20 : 41; }
    static int entry_row(int k) { return 4 + (k - 1) % 20; }
    void expect_index(int bar_on) {
        EXPECT_EQ(ch(19, 1), 0xC9);
        EXPECT_EQ(ch(60, 24), 0xBC);
        EXPECT_EQ(text(31, 2, 19), "Spis tematow pomocy");
        // An attribute byte holds the background in its upper half and the text colour in its
        // lower half. Both are taken from the menu's colours, so the index is expected to look
        // like a menu.
        const uint8_t normal =
            uint8_t(textui::frame_back(textui::menu_colors) * 16 + textui::frame_text(textui::menu_colors));
        const uint8_t bar =
            uint8_t(textui::frame_bar_back(textui::menu_colors) * 16 + textui::frame_bar_text(textui::menu_colors));
        // Checks every entry and not just the one under the bar, so a second bar left behind by a
        // move would be found.
        for (int k = 1; k <= textui::help_topic_count; ++k) {
            const std::string entry = " " + topic_line(k, 1);
            EXPECT_EQ(text(entry_col(k), entry_row(k), int(entry.size())), entry) << k;
            EXPECT_TRUE(attrs_are(entry_col(k), entry_row(k), 19, k == bar_on ? bar : normal)) << k;
        }
        expect_bar("Esc - powrot   Enter - wybor", {{0, 3}, {15, 5}});
    }
};

TEST_F(HelpIndex, F1OnAPageListsEveryTopicWithTheBarOnThePagesOwn) {
    write_forty();
    open("F1");
    show_until_script_ends(2);
    expect_index(2);
    EXPECT_EQ(textui::saved_screens, saved_before_ + 2);  // the viewer's, the index's
}

struct IndexWalk {
    const char* keys;
    int topic;  // whose page is shown
};

class HelpIndexWalk : public HelpIndex, public ::testing::WithParamInterface<IndexWalk> {};

// The walk starts from the page of topic 2, so the bar starts on entry 2: "F1 Down Right Enter"
// goes from 2 to 3 and then across to 23.
TEST_P(HelpIndexWalk, EnterShowsTheTopicUnderTheBar) {
    write_forty();
    open(GetParam().keys);
    show_until_script_ends(2);
    expect_page(GetParam().topic, 1, 3);
    expect_bar("Esc - powrot", {{0, 3}});
    // Three screens are saved at this point: one by the first page, one by the index and one by
    // the page opened from it.
    EXPECT_EQ(textui::saved_screens, saved_before_ + 3);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, HelpIndexWalk, ::testing::Values(
    //        keys                              topic shown
    IndexWalk{"F1 Enter",                       2},
    IndexWalk{"F1 Down Enter",                  3},
    IndexWalk{"F1 Up Up Enter",                 40},   // up from the first wraps to the last
    IndexWalk{"F1 Right Enter",                 22},   // across to the other column
    IndexWalk{"F1 Right Left Left Enter",       22},
    IndexWalk{"F1 Up Up Down Enter",            1},    // down from the last wraps to the first
    IndexWalk{"F1 Down Right Enter Esc Enter",  23},   // the bar stays where it was
    IndexWalk{"F1 Enter F1 Down Enter",         3},    // F1 there goes back to the index
    IndexWalk{"F1 click:45,5 click:45,5",       22},   // a click moves the bar, a second opens
    IndexWalk{"F1 click:70,5 click:45,6 Enter", 23}));  // a click beside the entries does nothing
// clang-format on

TEST_F(HelpIndex, EscOnATopicGoesBackToTheIndexAndEscThereToThePage) {
    // Three runs with one more Esc each time, as each Esc closes a single level: first the topic's
    // page, then the index, then the page from which F1 was pressed.
    write_forty();
    open("F1 Down Enter Esc");
    show_until_script_ends(2);
    expect_index(3);
    stop();
    write_forty();
    open("F1 Down Enter Esc Esc");
    show_until_script_ends(2);
    expect_page(2, 1, 3);
    expect_bar("Esc - powrot", {{0, 3}});
    EXPECT_EQ(textui::saved_screens, saved_before_ + 1);
    stop();
    write_forty();
    open("F1 Down Enter Esc Esc Esc");
    textui::show_help(2);
    expect_restored();
}

TEST_F(HelpIndex, TheIndexOverAPageOfSeveralGoesBackToThatPage) {
    std::vector<int> counts(textui::help_topic_count, 1);
    // Topic 1 gets three pages and the others one line each; the file still has all the topics,
    // which the index needs.
    counts[0] = 45;
    write_topics(counts);
    open("PgDn F1 Esc");
    show_until_script_ends(1);
    expect_page(1, 21, 20);
    expect_bar(middle_bar, {{0, 3}, {15, 4}, {19, 5}});
    EXPECT_EQ(textui::saved_screens, saved_before_ + 2);
}

TEST_F(HelpIndex, TheSecondCodeOfF1AsACharacterOpensNothing) {
    write_forty();
    // F1 arrives as a zero byte followed by 59, and 59 is also the code of ";". Unlike Q and I,
    // which turn pages, this character must not act as the key.
    open(";");  // the code of F1's second byte, typed as a character
    show_until_script_ends(2);
    expect_page(2, 1, 3);
    EXPECT_EQ(textui::saved_screens, saved_before_ + 1);
}

TEST_F(HelpIndex, TitlesAreTheFirstLinesWithWordsUpToAGapOfTwoBlanks) {
    std::string data;
    // Topic 3 gets three lines because its first is empty and its title stands on the second; the
    // other topics have one line.
    for (int k = 1; k <= textui::help_topic_count; ++k) data += k == 3 ? "3 " : "1 ";
    data += "\r\n";
    for (int k = 1; k <= textui::help_topic_count; ++k)
        data += k == 1   ? "HEADING (1,1)     order 1, one stage\r\n"
                : k == 3 ? "\r\n   INDENTED TITLE  (note)\r\nbody\r\n"
                         : topic_line(k, 1) + "\r\n";
    write_raw(data);
    open("F1");
    show_until_script_ends(2);
    // The title of topic 1 ends at the gap before "order 1", and single blanks inside it are kept.
    // Titles are filled with blanks to the column's width of 19, set by entries such as "temat 40
    // wiersz 1".
    EXPECT_EQ(text(20, 4, 19), " HEADING (1,1)     ");
    EXPECT_EQ(text(20, 6, 19), " INDENTED TITLE    ");
}

TEST_F(HelpIndex, AFileWithoutEveryTopicIsReportedAndThePageStays) {
    // Topic 2 can be shown from this file, but the index needs a title for each of the forty
    // topics and finds three.
    write_topics({3, 3, 3});
    open("F1");
    show_until_script_ends(2);
    EXPECT_NE(row_text(22).find("Blad pliku " + textui::help_path), std::string::npos) << row_text(22);
    stop();
    write_topics({3, 3, 3});
    open("F1 Esc");
    show_until_script_ends(2);
    expect_page(2, 1, 3);
    // Esc closes the message alone: the page of topic 2 is still open and holds the one saved
    // screen.
    EXPECT_EQ(textui::saved_screens, saved_before_ + 1);
}

}  // namespace
}  // namespace textui_test
