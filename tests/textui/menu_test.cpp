// The list selection menu: placement, hot keys, the key loop and closing.
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/temp_dir.h"
#include "fixture.h"

namespace textui_test {
namespace {

// clang-format off
const std::string_view main_items[] = {
    " Informacje                         ",
    " Rodzina rozwiazan                  ",
    " Elementarz metod                   ",
    " porownywanie wplywu Dlugosci kroku ",
    " porownywanie metod rzedow 1..4     ",
    " porownywanie metod rzedow 1..2     ",
    " Koniec                             ",
};
// clang-format on

class Menu : public Screen {
protected:
    // The desktop lies beneath every menu, as in the program.
    void open(const std::string& keys, bool mono = false) {
        start(keys, 3, mono);
        textui::fill_desktop();
        textui::push_screen();
    }
    int16_t main_menu(int16_t current = 1) {
        int16_t result = -1;
        textui::list_menu(40, 5, "Oferta programu VELDANO", "", main_items, 7, current, textui::menu_colors, result);
        return result;
    }
};

// ---------------------------------------------------------------- the main menu on screen

TEST_F(Menu, MainMenuStandsWhereTheProgramShowsIt) {
    open("");
    EXPECT_EQ(halt_code([this] { main_menu(); }), 3);
    // menu colours: style 3 (double line), frame white on light grey
    EXPECT_EQ(ch(21, 5), 0xC9);
    EXPECT_EQ(ch(58, 5), 0xBB);
    EXPECT_EQ(ch(21, 15), 0xC8);
    EXPECT_EQ(ch(58, 15), 0xBC);
    EXPECT_EQ(ch(21, 7), 0xCC);  // line under the title
    EXPECT_EQ(ch(20, 5), 0xB1);
    EXPECT_EQ(ch(59, 15), 0xB1);
    EXPECT_EQ(ch(21, 16), 0xB1);
    EXPECT_EQ(text(29, 6, 23), "Oferta programu VELDANO");
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(text(22, 7 + k, 36), main_items[k - 1]) << "item " << k;
    EXPECT_EQ(platform::cursor_type(), 0x2000);
    EXPECT_EQ(platform::where_x(), 22);
    EXPECT_EQ(platform::where_y(), 8);
}

struct MenuLook {
    bool mono;
    uint8_t normal, hot, bar;
};
void PrintTo(const MenuLook& c, std::ostream* os) { *os << (c.mono ? "monochrome" : "colour"); }

class MenuColours : public Menu, public ::testing::WithParamInterface<MenuLook> {};

TEST_P(MenuColours, BarOnTheCurrentItemAndHotLettersElsewhere) {
    open("", GetParam().mono);
    EXPECT_EQ(halt_code([this] { main_menu(1); }), 3);
    const MenuLook& look = GetParam();
    EXPECT_TRUE(attrs_are(22, 8, 36, look.bar));
    const char hot_letters[] = "IRED12K";  // item k's letter
    for (int k = 2; k <= 7; ++k) {
        int pos = int(main_items[k - 1].find(hot_letters[k - 1]));
        for (int i = 0; i < 36; ++i)
            EXPECT_EQ(attr(22 + i, 7 + k), i == pos ? look.hot : look.normal) << "item " << k << " cell " << i;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Displays, MenuColours, ::testing::Values(
    //       mono   normal hot   bar
    MenuLook{false, 0x70,  0x74, 0x1F},
    MenuLook{true,  0x07,  0x0F, 0x70}));
// clang-format on

TEST_F(Menu, DownMovesTheBarAndRepaintsTheItemLeft) {
    open("Down");
    EXPECT_EQ(halt_code([this] { main_menu(1); }), 3);
    EXPECT_TRUE(attrs_are(22, 9, 36, 0x1F));
    EXPECT_EQ(attr(22, 8), 0x70);
    EXPECT_EQ(attr(23, 8), 0x74);  // the I of " Informacje" is hot again
    EXPECT_TRUE(attrs_are(24, 8, 34, 0x70));
    EXPECT_EQ(platform::where_y(), 9);
}

// ---------------------------------------------------------------- keys

struct MenuKeys {
    const char* keys;
    int16_t current;
    int16_t result;
    int16_t bar;  // item under the bar when the menu closed
};
void PrintTo(const MenuKeys& c, std::ostream* os) { *os << '"' << c.keys << '"'; }

// clang-format off
const MenuKeys menu_keys[] = {
    // keys              current  result  bar
    {"Enter",            1,       1,  1},
    {"Enter",            4,       4,  4},
    {"Esc",              3,       0,  3},
    {"Down Down Esc",    1,       0,  3},   // Esc leaves the bar where it was moved
    {"Down Enter",       1,       2,  2},
    {"Down Down Up Enter", 1,     2,  2},
    {"Up Enter",         1,       7,  7},   // from the first item to the last
    {"Down Enter",       7,       1,  1},   // and round again
    {"Enter",            9,       1,  1},   // outside 1..count starts on item 1
    {"Enter",            0,       1,  1},
    {"I",                5,       1,  1},
    {"r",                1,       2,  2},
    {"E",                1,       3,  3},
    {"D",                1,       4,  4},
    {"d",                1,       4,  4},
    {"1",                1,       5,  5},
    {"2",                1,       6,  6},
    {"K",                1,       7,  7},
    {"k",                1,       7,  7},
    {"X Enter",          1,       1,  1},   // no item offers X
    {"x Z Enter",        2,       2,  2},
    {"Left Right Home Enter", 3,  3,  3},   // other extended keys do nothing
    {"F1 Enter",         2,       2,  2},   // no help topics set: F1 shows nothing
};
// clang-format on

class MenuKeyTable : public Menu, public ::testing::WithParamInterface<MenuKeys> {};

TEST_P(MenuKeyTable, ChoosesTheItem) {
    open(GetParam().keys);
    EXPECT_EQ(main_menu(GetParam().current), GetParam().result);
    EXPECT_EQ(textui::menu_bar_item, GetParam().bar);
}

INSTANTIATE_TEST_SUITE_P(Main, MenuKeyTable, ::testing::ValuesIn(menu_keys));

TEST_F(Menu, HotKeyMovesTheBarBeforeClosing) {
    open("D");
    textui::menu_restore = false;
    EXPECT_EQ(main_menu(1), 4);
    EXPECT_TRUE(attrs_are(22, 11, 36, 0x1F));
    EXPECT_EQ(attr(22, 8), 0x70);
    EXPECT_EQ(attr(23, 8), 0x74);
}

TEST_F(Menu, KeysTypedAheadAreDropped) {
    open("Enter");
    platform::push_key('K');
    EXPECT_EQ(main_menu(1), 1);
}

// ---------------------------------------------------------------- help on F1

class MenuHelp : public Menu {
protected:
    void SetUp() override {
        dir_ = test_support::fresh_temp_dir("veldano_menu_help_");
        std::filesystem::create_directories(dir_);
        textui::help_path = (dir_ / "VELDANO.HLP").string();
        // topics 1..3; item 2 of the main menu shows topic 3
        std::ofstream(textui::help_path, std::ios::binary) << "1 1 2\r\nt1\r\nt2\r\npomoc 3a\r\npomoc 3b\r\n";
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        Menu::TearDown();
    }
    std::filesystem::path dir_;
};

TEST_F(MenuHelp, F1ShowsTheTopicOfTheItemUnderTheBar) {
    open("Down F1");
    textui::set_help_topics(7, 1, 1);
    EXPECT_EQ(halt_code([this] { main_menu(1); }), 3);
    EXPECT_EQ(text(11, 12, 8), "pomoc 3a");
    EXPECT_EQ(text(11, 13, 8), "pomoc 3b");
    EXPECT_EQ(text(35, 25, 12), "Esc - powrot");
}

TEST_F(MenuHelp, AfterHelpTheBarIsWhereItWas) {
    open("Down F1 Esc Enter");
    textui::set_help_topics(7, 1, 1);
    textui::menu_restore = false;
    EXPECT_EQ(main_menu(1), 2);
    EXPECT_TRUE(attrs_are(22, 9, 36, 0x1F));
    EXPECT_EQ(text(22, 12, 8), " porowny");  // the menu is back where the help stood
}

// ---------------------------------------------------------------- closing

TEST_F(Menu, ClosingRestoresTheDesktopWhenAsked) {
    open("Enter");
    std::vector<uint8_t> desktop(platform::video_memory(), platform::video_memory() + platform::video_bytes);
    main_menu();
    EXPECT_EQ(std::vector<uint8_t>(platform::video_memory(), platform::video_memory() + platform::video_bytes),
              desktop);
    EXPECT_EQ(textui::saved_screens, 1);
    EXPECT_EQ(platform::cursor_type(), 0x2000);
}

TEST_F(Menu, WithoutRestoreTheMenuStays) {
    open("Enter");
    textui::menu_restore = false;
    main_menu();
    EXPECT_EQ(text(29, 6, 23), "Oferta programu VELDANO");
    EXPECT_EQ(textui::saved_screens, 1);
}

// ---------------------------------------------------------------- counts and placement

TEST_F(Menu, CountZeroDrawsNothingAndKeepsTheResult) {
    open("");
    std::vector<uint8_t> before(platform::video_memory(), platform::video_memory() + platform::video_bytes);
    int16_t result = 42;
    EXPECT_EQ(halt_code([&] { textui::list_menu(40, 5, "T", "", main_items, 0, 1, textui::menu_colors, result); }), -1);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(std::vector<uint8_t>(platform::video_memory(), platform::video_memory() + platform::video_bytes), before);
}

std::vector<std::string> numbered_items(int count) {
    std::vector<std::string> items;
    for (int k = 1; k <= count; ++k) items.push_back(" pozycja " + std::string(k < 10 ? " " : "") + std::to_string(k));
    return items;
}

TEST_F(Menu, OnlyTwentyTwoOfTwentyFiveItemsAreShown) {
    open("Up Enter");
    std::vector<std::string> texts = numbered_items(25);
    std::vector<std::string_view> items(texts.begin(), texts.end());
    int16_t result = -1;
    textui::menu_restore = false;
    textui::list_menu(40, 1, "", "", items.data(), 25, 1, textui::menu_colors, result);
    EXPECT_EQ(result, 22);  // Up from item 1 reaches the last shown item
    // no titles: frame rows 1..24, items on rows 2..23
    EXPECT_EQ(ch(32, 1), 0xC9);
    EXPECT_EQ(ch(32, 24), 0xC8);
    EXPECT_EQ(text(35, 23, 11), " pozycja 22");
    EXPECT_EQ(row_text(25), std::string(80, ' '));  // the desktop's blank row is untouched
}

TEST_F(Menu, FrameNearTheBottomIsMovedUp) {
    open("");
    std::vector<std::string> texts = numbered_items(13);
    std::vector<std::string_view> items(texts.begin(), texts.end());
    int16_t result = -1;
    EXPECT_EQ(halt_code([&] {
                  textui::list_menu(40, 20, "RODZINA ROZWIAZAN", "Wybierz zagadnienie poczatkowe", items.data(), 13, 1,
                                    textui::menu_colors, result);
              }),
              3);
    // two titles: frame rows 8..25, titles on 9 and 10, line on 11, items on 12..24
    int left = 40 - 16, right = 40 + 15;  // width 30 + 1 = 31
    EXPECT_EQ(ch(left, 8), 0xC9);
    EXPECT_EQ(ch(right, 25), 0xBC);
    EXPECT_EQ(ch(left, 11), 0xCC);
    EXPECT_EQ(text(32, 9, 17), "RODZINA ROZWIAZAN");  // (24 + 55 - 17 + 2) div 2
    EXPECT_EQ(text(left + 1, 10, 30), "Wybierz zagadnienie poczatkowe");
    for (int k = 1; k <= 13; ++k) EXPECT_EQ(text(35, 11 + k, 11), texts[std::size_t(k - 1)]) << "item " << k;
}

TEST_F(Menu, LongTitleWidensTheFrameAndTheItemsStayCentred) {
    open("");
    const std::string_view items[] = {" Alfa     ", " ANNA 2   "};
    const std::string title(40, 'W');
    int16_t result = -1;
    EXPECT_EQ(halt_code([&] { textui::list_menu(40, 3, title, "", items, 2, 1, textui::menu_colors, result); }), 3);
    // a = 41: columns 19..60; items from (19 + 60 - 10) div 2 + 1 = 35
    EXPECT_EQ(ch(19, 3), 0xC9);
    EXPECT_EQ(ch(60, 3), 0xBB);
    EXPECT_EQ(text(20, 4, 40), title);
    EXPECT_EQ(text(35, 6, 10), " Alfa     ");
    EXPECT_EQ(text(35, 7, 10), " ANNA 2   ");
}

struct SharedLetter {
    const char* keys;
    int16_t result;
};
void PrintTo(const SharedLetter& c, std::ostream* os) { *os << '"' << c.keys << '"'; }

class SharedHotLetter : public Menu, public ::testing::WithParamInterface<SharedLetter> {};

TEST_P(SharedHotLetter, ServesTheFirstItemOnly) {
    open(GetParam().keys);
    // both begin with A; the second takes its N, the third has no hot key
    const std::string_view items[] = {" Alfa", " ANNA", " Axa"};
    int16_t result = -1;
    textui::list_menu(40, 3, "", "", items, 3, 3, textui::menu_colors, result);
    EXPECT_EQ(result, GetParam().result);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, SharedHotLetter, ::testing::Values(
    SharedLetter{"a",        1},
    SharedLetter{"A",        1},
    SharedLetter{"n",        2},
    SharedLetter{"x Enter",  3}));
// clang-format on

// A teacher's entries take their hot keys from the letters of their names,
// in either case, never from the formula after them; without a free letter
// an entry has none. The first two rows keep the list's rule.
TEST_F(Menu, ATeachersEntryTakesItsHotKeyFromItsNameAlone) {
    open("");
    const std::string_view items[] = {"A  y' = 1  ", "B  y' = 2  ", "ab  y' = X1", "Cc  y' = 7 ", "xy  y' = 9Z"};
    const int16_t names[] = {0, 0, 2, 2, 2};
    int16_t result = -1;
    EXPECT_EQ(halt_code([&] {
                  textui::list_menu(40, 3, "", "", items, 5, 1, textui::menu_colors, result,
                                    std::span<const int16_t>(names));
              }),
              3);
    const int col = 35;  // (32 + 48 - 11) div 2 + 1: the items' first column
    ASSERT_EQ(text(col, 4, 11), "A  y' = 1  ");
    const uint8_t normal = attr(col + 1, 5), hot = attr(col, 5);
    ASSERT_NE(hot, normal);
    // ab: a and b are taken by A and B, and nothing of "y' = X1" is hot.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(attr(col + i, 6), normal) << "ab, column " << i;
    // Cc: its C.
    EXPECT_EQ(attr(col, 7), hot);
    // xy: its lower-case x, not the Z or the 9 of its formula.
    EXPECT_EQ(attr(col, 8), hot);
    for (int i = 1; i < 11; ++i) EXPECT_EQ(attr(col + i, 8), normal) << "xy, column " << i;
}

struct NameKey {
    const char* keys;
    int16_t result;
};
void PrintTo(const NameKey& c, std::ostream* os) { *os << '"' << c.keys << '"'; }

class NameHotKey : public Menu, public ::testing::WithParamInterface<NameKey> {};

TEST_P(NameHotKey, ChoosesInEitherCase) {
    open(GetParam().keys);
    const std::string_view items[] = {"A  y' = 1  ", "ab  y' = X1", "xy  y' = 9Z"};
    const int16_t names[] = {0, 2, 2};
    int16_t result = -1;
    textui::list_menu(40, 3, "", "", items, 3, 1, textui::menu_colors, result, std::span<const int16_t>(names));
    EXPECT_EQ(result, GetParam().result);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, NameHotKey, ::testing::Values(
    NameKey{"x",        3},
    NameKey{"X",        3},
    NameKey{"b",        2},   // A took ab's a: its b
    NameKey{"9 Enter",  1},
    NameKey{"z Enter",  1}));
// clang-format on

}  // namespace
}  // namespace textui_test
