// The title screen, the main menu, the problem and method lists and the
// orderly ends, as the running program shows them.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <tuple>
#include <utility>

#include <string>
#include <vector>

#include "tests/shell/program_run.h"

namespace {

using shell_test::ProgramRun;
using shell_test::run_program;
using shell_test::Snapshot;

// clang-format off
const std::vector<std::string> banner = {
    "__        __   R/          ________     __             __        __  __",
    "\\R\\      /R/  R/          /RRRRRRRR    /R/    _        \\R\\      /R/  \\R\\  ",
    " \\R\\    /R/  R/          ]RR/         /R/  __]R[__      \\R\\    /R/    \\R\\ ",
    "  \\R\\  /R/               ]RR[______  ]R[   RRRRRRR       \\R\\  /R/      ]R[",
    "   \\R\\/R/       RRRRR    ]RRRRRRRRR  ]R[     ]R[          \\R\\/R/       ]R[",
    "    ]RR[        RRRRR    ]RR[        ]R[     ]R[           ]RR[        ]R[",
    "    ]RR[                 ]RR[         \\R\\    ]R\\___   R[   ]RR[       /R/ ",
    "    ]RR[                 ]RR[          \\R\\    \\RRRR   R[   ]RR[      /R/  ",
    "                                                     R/  ",
};
// clang-format on
const std::string start_line = "                     Esc - koniec      Enter - start                     ";

// The common check for a proper finish: code 0, a cleared text screen and the cursor back on. The
// emptiness test must stand before last(), which needs at least one snapshot.
bool orderly_end(const ProgramRun& r) {
    return r.exit_code == 0 && !r.snaps.empty() && r.last().text_mode() && r.last().blank() && r.last().cursor_visible;
}

// ---------------------------------------------------------------- title screen

TEST(TitleScreen, BannerStartLineAndBoxesInColour) {
    // `snap` stores the title screen as snaps[0]; the snapshot of the end follows it, which is why
    // this test does not use last().
    ProgramRun r = run_program("snap Esc");
    ASSERT_EQ(r.exit_code, 0);
    ASSERT_GE(r.snaps.size(), 1u);
    const Snapshot& s = r.snaps[0];
    ASSERT_TRUE(s.text_mode());
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE("banner row " + std::to_string(6 + i));
        EXPECT_EQ(s.text(3, 6 + i, int(banner[i].size())), banner[i]);
        // An attribute holds the background in its high digit and the foreground in its low one.
        // The 75 cells are columns 3 to 77; the next two checks take columns 2 and 78, so a banner
        // painted too wide fails.
        EXPECT_TRUE(s.attrs_are(3, 6 + i, 75, 0x6E));
        EXPECT_EQ(s.attr(2, 6 + i), 0x67);
        EXPECT_EQ(s.attr(78, 6 + i), 0x67);
    }
    EXPECT_EQ(s.text(5, 25, 73), start_line);
    EXPECT_TRUE(s.attrs_are(5, 25, 73, 0x6F));
    EXPECT_EQ(s.attr(4, 25), 0x67);
    // The authorship lines are white on brown, centred.
    for (int row : {2, 4}) {
        const std::string t = s.row_text(row);
        const std::size_t first = t.find_first_not_of(' '), last = t.find_last_not_of(' ');
        ASSERT_NE(first, std::string::npos) << row;
        const int length = int(last - first + 1);
        // first counts from 0 and columns from 1, hence the + 1. A line of 20 characters must
        // start at 41 - 10 = 31 and end at 50; one of 21 also starts at 31 and ends at 51.
        EXPECT_EQ(int(first) + 1, 41 - length / 2) << row;
        EXPECT_TRUE(s.attrs_are(int(first) + 1, row, length, 0x6F)) << row;
    }
    // Box of the long title: columns 24..58, rows 16..20, white frame on blue.
    EXPECT_EQ(s.text(24, 16, 1), "┌");
    EXPECT_EQ(s.text(58, 16, 1), "┐");
    EXPECT_EQ(s.text(24, 20, 1), "└");
    EXPECT_EQ(s.text(58, 20, 1), "┘");
    EXPECT_EQ(s.attr(24, 16), 0x1F);
    for (int row = 17; row <= 19; ++row) {
        // The 33 cells between the side lines, columns 25 to 57. The test asks for some text on
        // each row without fixing its wording.
        const std::string inside = s.text(25, row, 33);
        EXPECT_NE(inside.find_first_not_of(' '), std::string::npos) << row;
        EXPECT_EQ(s.text(24, row, 1), "│");
        EXPECT_EQ(s.text(58, row, 1), "│");
    }
    // The name box: columns 30..52, rows 21..23.
    EXPECT_EQ(s.text(30, 21, 1), "┌");
    EXPECT_EQ(s.text(52, 23, 1), "┘");
    EXPECT_EQ(s.text(34, 22, 15), "PROGRAM VELDANO");
    EXPECT_EQ(s.attr(34, 22), 0x1F);
    // The title screen hides the cursor, while orderly_end wants it visible, so the program has to
    // turn it back on before it ends.
    EXPECT_FALSE(s.cursor_visible);
}

// The script has no `snap`, yet orderly_end needs a snapshot: the one taken at the end serves. The
// loop then shows that the menu was not drawn on the way out.
TEST(TitleScreen, EscEndsAtOnceWithAClearedScreen) {
    ProgramRun r = run_program("Esc");
    EXPECT_TRUE(orderly_end(r));
    for (const Snapshot& s : r.snaps) EXPECT_FALSE(s.shows("Oferta programu"));
}

TEST(TitleScreen, OtherKeysOnlySoundTheToneAgain) {
    ProgramRun r = run_program("snap x snap Space snap F1 snap Esc");
    ASSERT_EQ(r.exit_code, 0);
    ASSERT_GE(r.snaps.size(), 4u);
    // Stops at four to leave out the cleared screen of the end. The same single tone entry in all
    // four shows that a snapshot lists the tones since the one before, not those of the whole run.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.snaps[i].rows, r.snaps[0].rows);
        EXPECT_EQ(r.snaps[i].attrs, r.snaps[0].attrs);
        EXPECT_EQ(r.snaps[i].tones, "782:70");
    }
}

TEST(TitleScreen, SnapshotOfTheFirstScreenIsText) {
    ProgramRun r = run_program("snap Esc");
    EXPECT_EQ(r.exit_code, 0);
    ASSERT_FALSE(r.snaps.empty());
    EXPECT_EQ(r.snaps[0].mode, "text");
}

// ---------------------------------------------------------------- main menu

const std::vector<std::string> menu_texts = {" Informacje",
                                             " Rodzina rozwiazan",
                                             " Elementarz metod",
                                             " porownywanie wplywu Dlugosci kroku",
                                             " porownywanie metod rzedow 1..4",
                                             " porownywanie metod rzedow 1..2",
                                             " Koniec"};

TEST(MainMenu, FrameTitleItemsAndKeyBar) {
    ProgramRun r = run_program("Enter snap K");
    ASSERT_EQ(r.exit_code, 0);
    const Snapshot& s = r.snaps.at(0);
    EXPECT_EQ(s.text(21, 5, 1), "╔");
    EXPECT_EQ(s.text(58, 5, 1), "╗");
    EXPECT_EQ(s.text(21, 15, 1), "╚");
    EXPECT_EQ(s.text(58, 15, 1), "╝");
    // The cells just outside two opposite corners still show the desktop, so the frame is no
    // larger than columns 21 to 58 and rows 5 to 15.
    EXPECT_EQ(s.text(20, 5, 1), "▒");
    EXPECT_EQ(s.text(59, 15, 1), "▒");
    EXPECT_EQ(s.text(29, 6, 23), "Oferta programu VELDANO");
    for (int k = 0; k < 7; ++k) {
        // The frame leaves columns 22 to 57 inside, 36 cells. Shorter items must be filled with
        // spaces to that width, or the bar would not cover the whole line.
        std::string padded = menu_texts[k];
        padded.resize(36, ' ');
        EXPECT_EQ(s.text(22, 8 + k, 36), padded) << k + 1;
    }
    // The bar on item 1; the other items in the menu colours with red hot letters.
    EXPECT_TRUE(s.attrs_are(22, 8, 36, 0x1F));
    // Item texts begin with a space, so column 22 has the plain menu colour and the hot letter
    // stands in column 23.
    EXPECT_EQ(s.attr(22, 9), 0x70);
    EXPECT_EQ(s.attr(23, 9), 0x74);  // R
    EXPECT_EQ(s.text(15, 25, 50), "Esc - powrot     Enter - wybor     F1 - informacja");
    // The red cells are the key names alone. "Esc - powrot" and five spaces take 17 cells, which
    // puts "Enter" at 15 + 17 = 32; another 18 cells put "F1" at 50.
    EXPECT_TRUE(s.attrs_are(15, 25, 3, 0x74));
    EXPECT_TRUE(s.attrs_are(32, 25, 5, 0x74));
    EXPECT_TRUE(s.attrs_are(50, 25, 2, 0x74));
    EXPECT_EQ(s.attr(18, 25), 0x70);
}

struct HotKeyCase {
    const char* key;
    const char* shows;  // a text of the screen the key opens
};
void PrintTo(const HotKeyCase& c, std::ostream* os) { *os << "key " << c.key; }

class MainMenuHotKey : public ::testing::TestWithParam<HotKeyCase> {};

// No Enter follows the hot key, so the snapshot shows that the key alone opens the item. The
// script stops inside that screen without quitting, so the exit code is not tested here.
TEST_P(MainMenuHotKey, OpensItsItemAtOnce) {
    const HotKeyCase& c = GetParam();
    ProgramRun r = run_program(std::string("Enter ") + c.key + " snap");
    ASSERT_FALSE(r.snaps.empty());
    EXPECT_TRUE(r.snaps[0].shows(c.shows)) << c.key;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, MainMenuHotKey, ::testing::Values(
    //          key   what it opens
    HotKeyCase{"I",  "VELDANO - CZEGO UCZY PROGRAM"},
    HotKeyCase{"i",  "VELDANO - CZEGO UCZY PROGRAM"},
    HotKeyCase{"R",  "RODZINA ROZWIAZAN"},
    HotKeyCase{"E",  "ELEMENTARZ METOD"},
    HotKeyCase{"D",  "POROWNYWANIE WPLYWU DLUGOSCI KROKU"},
    HotKeyCase{"d",  "POROWNYWANIE WPLYWU DLUGOSCI KROKU"},
    HotKeyCase{"1",  "POROWNYWANIE METOD RZEDOW 1..4"},
    HotKeyCase{"2",  "POROWNYWANIE METOD RZEDOW 1..2"}));
// clang-format on

TEST(MainMenu, KeyKEndsAtOnce) { EXPECT_TRUE(orderly_end(run_program("Enter K"))); }

TEST(MainMenu, EscAsksTheQuitQuestionWithNiePreselected) {
    // The second Enter accepts the preselected answer and K then leaves from the menu. Were
    // \"Tak\" preselected, the program would end at that Enter.
    ProgramRun r = run_program("Enter Esc snap Enter K");
    ASSERT_EQ(r.exit_code, 0);
    const Snapshot& s = r.snaps.at(0);
    EXPECT_EQ(s.text(13, 18, 1), "┌");
    EXPECT_EQ(s.text(67, 18, 1), "┐");
    EXPECT_EQ(s.text(13, 20, 1), "└");
    EXPECT_EQ(s.text(67, 20, 1), "┘");
    // The 52 cells fill columns 15 to 66. "Tak" starts 40 cells in, at column 55, and "Nie" 47
    // cells in, at column 62; the selection also takes the space on either side, so it covers 61
    // to 65.
    EXPECT_EQ(s.text(15, 19, 52), " Czy koniec pracy programu VELDANO?     Tak    Nie  ");
    EXPECT_TRUE(s.attrs_are(61, 19, 5, 0x74));  // "Nie" selected
    EXPECT_EQ(s.attr(54, 19), 0x47);
    EXPECT_EQ(s.attr(55, 19), 0x4F);  // the T of "Tak"
    // The cursor stands on the first cell of the selected answer, not on its first letter.
    EXPECT_EQ(s.cursor_col, 61);
    EXPECT_EQ(s.cursor_row, 19);
    EXPECT_EQ(s.text(34, 25, 13), "Enter - wybor");
    // The menu stays visible under the question.
    EXPECT_EQ(s.text(29, 6, 23), "Oferta programu VELDANO");
}

TEST(MainMenu, NieKeepsTheMenuWithTheBarWhereItWas) {
    // Back from the problem list the bar is on item 3; Esc is ignored by the
    // question, which must be answered.
    ProgramRun r = run_program("Enter E Esc Esc Esc Enter snap K");
    ASSERT_EQ(r.exit_code, 0);
    const Snapshot& s = r.snaps.at(0);
    // The first Esc closes the problem list, the second asks the question, the third is ignored
    // and Enter answers \"Nie\". Item 1 is on row 8, so item 3 is on row 10.
    EXPECT_TRUE(s.attrs_are(22, 10, 36, 0x1F));
    EXPECT_EQ(s.attr(22, 8), 0x70);
    EXPECT_EQ(s.text(13, 19, 3), "▒▒▒");  // the question is gone
    EXPECT_EQ(s.text(15, 25, 12), "Esc - powrot");
}

class QuitAnswer : public ::testing::TestWithParam<const char*> {};

// A script that failed to quit would run out while the program waits for a key and end with code
// 3, so orderly_end also catches an answer that was misread or ignored.
TEST_P(QuitAnswer, EndsTheProgramInOrder) { EXPECT_TRUE(orderly_end(run_program(GetParam()))) << GetParam(); }

// Covers the letter in both cases, moving to \"Tak\" with Left, and the menu's last item. Up from
// item 1 wraps to item 7, and six times Down reaches it as 1 + 6.
INSTANTIATE_TEST_SUITE_P(Keys, QuitAnswer,
                         ::testing::Values("Enter Esc t", "Enter Esc T", "Enter Esc Left Enter", "Enter Esc K Enter",
                                           "Enter Up Enter", "Enter Down Down Down Down Down Down Enter"));

TEST(MainMenu, NieBringsTheBarBackToWhereItWasAtEsc) {
    ProgramRun r = run_program("Enter Down Down Down Down Esc Enter snap K");
    ASSERT_EQ(r.exit_code, 0);
    // Four times Down puts the bar on item 5, row 8 + 4 = 12. Row 8 is checked too, because a menu
    // that started afresh would have its bar there.
    EXPECT_TRUE(r.snaps.at(0).attrs_are(22, 12, 36, 0x1F));
    EXPECT_EQ(r.snaps.at(0).attr(22, 8), 0x70);
}

// The letter answers by itself, without Enter: the desktop is already back where the question
// stood when the snapshot is taken.
TEST(MainMenu, NInTheQuestionMeansNie) {
    ProgramRun r = run_program("Enter Esc n snap K");
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.snaps.at(0).attrs_are(22, 8, 36, 0x1F));
    EXPECT_EQ(r.snaps.at(0).text(13, 19, 3), "▒▒▒");
}

// ---------------------------------------------------------------- problem and method lists

TEST(ProblemList, PlacementTitlesAndKeyBar) {
    ProgramRun r = run_program("Enter R snap Esc K");
    ASSERT_EQ(r.exit_code, 0);
    const Snapshot& s = r.snaps.at(0);
    // 57-character items: the frame spans columns 11..69, rows 2..19.
    EXPECT_EQ(s.text(11, 2, 1), "╔");
    EXPECT_EQ(s.text(69, 2, 1), "╗");
    EXPECT_EQ(s.text(11, 19, 1), "╚");
    EXPECT_EQ(s.text(69, 19, 1), "╝");
    // Titles are centred on the frame: 17 characters from column 32 end at 48, and the middle, 40,
    // is also the middle of 11 and 69.
    EXPECT_EQ(s.text(32, 3, 17), "RODZINA ROZWIAZAN");
    EXPECT_EQ(s.text(27, 4, 28), "Wybierz rownanie rozniczkowe");
    // The 24 are cells, not bytes: each π is one cell but two bytes in UTF-8, so the size of this
    // literal would be too large a length.
    EXPECT_EQ(s.text(12, 6, 24), "A  y' = π*sin(π*t) + 1/8");
    // Item k stands on row 5 + k, so J, the tenth, is on row 15 and M, the thirteenth, on row 18.
    EXPECT_EQ(s.text(12, 15, 56), "J  y' = -10*(y-f(t)) + f'(t),   f(t) = 5 - (5+t)*exp(-t)");
    EXPECT_EQ(s.text(12, 18, 56), "M  y' = 10*(y-f(t)) + f'(t),    f(t) = 5 - (5+t)*exp(-t)");
    EXPECT_TRUE(s.attrs_are(12, 6, 57, 0x1F));
    EXPECT_EQ(s.text(14, 25, 16), "Esc - rezygnacja");
}

// The primer uses the same kind of list but asks for an initial value problem, so both title lines
// are checked again for this mode.
TEST(ProblemList, InitialValueProblemTitleForThePrimer) {
    ProgramRun r = run_program("Enter E snap Esc K");
    ASSERT_EQ(r.exit_code, 0);
    const Snapshot& s = r.snaps.at(0);
    EXPECT_EQ(s.text(33, 3, 16), "ELEMENTARZ METOD");
    EXPECT_EQ(s.text(26, 4, 30), "Wybierz zagadnienie poczatkowe");
}

TEST(MethodList, PlacementAndTitles) {
    ProgramRun r = run_program("Enter D Enter snap Esc Esc K");
    ASSERT_EQ(r.exit_code, 0);
    const Snapshot& s = r.snaps.at(0);
    // The long mode title widens the frame to columns 22..57.
    EXPECT_EQ(s.text(22, 2, 1), "╔");
    EXPECT_EQ(s.text(57, 2, 1), "╗");
    EXPECT_EQ(s.text(22, 12, 1), "╚");
    EXPECT_EQ(s.text(25, 4, 30), " Wybierz metode Rungego-Kutty ");
    // The 34 characters fill columns 23 to 56 and leave no spare cell inside the frame; a longer
    // title would move the frame and with it the columns tested here.
    EXPECT_EQ(s.text(23, 3, 34), "POROWNYWANIE WPLYWU DLUGOSCI KROKU");
    const char* methods[] = {"Euler         (1,1)", "Modyfikacja   (1,2)", "Runge         (2,2)",
                             "Euler-Cauchy  (2,2)", "Heun          (3,3)", "Runge-Kutta   (4,4)"};
    // The items are 19 cells wide and centred in a frame that the title made wider, so they start
    // at column 31 and not next to the frame.
    for (int m = 0; m < 6; ++m) EXPECT_EQ(s.text(31, 6 + m, 19), methods[m]) << m + 1;
    EXPECT_TRUE(s.attrs_are(31, 6, 19, 0x1F));
    EXPECT_EQ(s.text(14, 25, 16), "Esc - rezygnacja");
}

// Choosing a problem, leaving the method list with Esc and choosing the
// problem again: the problem list keeps C, the method list starts on item 1.
TEST(MethodList, ReopensOnItemOneAfterEsc) {
    // Down twice puts the problem bar on C and, after Enter, the method bar on item 3. Esc drops
    // the method choice but keeps the problem, which the two snapshots show one after the other.
    ProgramRun r = run_program("Enter E Down Down Enter Down Down Esc snap Enter snap Esc Esc K");
    ASSERT_EQ(r.exit_code, 0);
    ASSERT_GE(r.snaps.size(), 2u);
    EXPECT_TRUE(r.snaps[0].attrs_are(12, 8, 57, 0x1F));  // C in the problem list
    EXPECT_TRUE(r.snaps[1].attrs_are(31, 6, 19, 0x1F));  // Euler
    // Row 8 is item 3, where the bar stood before Esc; it must have the plain colour again.
    EXPECT_EQ(r.snaps[1].attr(33, 8), 0x70);
}

TEST(MethodList, ReopensOnTheMethodJustShown) {
    // The primer: Esc ends its animation, Esc again leaves it.
    ProgramRun r = run_program("Enter E Enter Down Enter Esc Esc snap Esc Esc K");
    ASSERT_EQ(r.exit_code, 0);
    const Snapshot& s = r.snaps.at(0);
    // The primer draws on a graphics screen, whose snapshot has no attribute rows. Stopping here
    // gives a clear failure instead of an exception from the check below.
    ASSERT_TRUE(s.text_mode());
    EXPECT_TRUE(s.attrs_are(31, 7, 19, 0x1F));  // Modyfikacja
    EXPECT_EQ(s.text(25, 4, 30), " Wybierz metode Rungego-Kutty ");
}

struct FamilyCase {
    int spaces;   // equations moved on in the family of solutions
    int bar_row;  // where the problem list then opens
};
void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.spaces << " spaces"; }

class ProblemListAfterFamily : public ::testing::TestWithParam<FamilyCase> {};

// The family starts on equation A and each Space goes one further, so 2 spaces reach C on row 6 +
// 2 = 8 and 12 reach M on row 18. One more reaches N, and the list falls back to row 6.
TEST_P(ProblemListAfterFamily, OpensOnTheLastProblemOrOnItemOne) {
    std::string keys = "Enter R Enter";
    for (int i = 0; i < GetParam().spaces; ++i) keys += " Space";
    ProgramRun r = run_program(keys + " Esc snap Esc K");
    ASSERT_EQ(r.exit_code, 0);
    const Snapshot& s = r.snaps.at(0);
    ASSERT_TRUE(s.text_mode());
    EXPECT_TRUE(s.attrs_are(12, GetParam().bar_row, 57, 0x1F));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Spaces, ProblemListAfterFamily, ::testing::Values(
    //         spaces  bar row
    FamilyCase{ 2,     8},    // C
    FamilyCase{12,    18},    // M, the last of the list
    FamilyCase{13,     6}));  // N is not in the list: item 1
// clang-format on

struct HelpCase {
    // The whole script, with its `snap` and closing keys, because the cases stand at different
    // depths: one Esc for the help, one for each open list, then K.
    const char* keys;
    const char* shows;
};
void PrintTo(const HelpCase& c, std::ostream* os) { *os << '"' << c.keys << '"'; }

class ListHelp : public ::testing::TestWithParam<HelpCase> {};

// Moving the bar before F1 tells a topic chosen by the item from a fixed one. Up from the first
// problem wraps to M, and Up from the first method to the sixth.
TEST_P(ListHelp, F1ShowsTheTopicOfTheItemUnderTheBar) {
    ProgramRun r = run_program(GetParam().keys);
    ASSERT_EQ(r.exit_code, 0);
    const Snapshot& s = r.snaps.at(0);
    EXPECT_TRUE(s.shows(GetParam().shows)) << GetParam().keys;
    EXPECT_EQ(s.text(35, 25, 12), "Esc - powrot");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Topics, ListHelp, ::testing::Values(
    //        keys                                           topic's first line
    HelpCase{"Enter Down F1 snap Esc K",                     "RODZINA ROZWIAZAN"},
    HelpCase{"Enter Up F1 snap Esc K",                       "KONIEC"},
    HelpCase{"Enter E Down Down F1 snap Esc Esc K",          "ZAGADNIENIE C"},
    HelpCase{"Enter R Up F1 snap Esc Esc K",                 "ZAGADNIENIE M"},
    HelpCase{"Enter E Enter F1 snap Esc Esc Esc K",          "METODA EULERA (1,1)"},
    HelpCase{"Enter D Enter Up F1 snap Esc Esc Esc K",       "METODA RUNGEGO-KUTTY (4,4)"}));
// clang-format on

TEST(Informacje, ShowsTopicNineWithItsPages) {
    // Six snapshots: page 1, page 1 after PgUp, page 2, page 4, page 4 after one PgDn too many,
    // and the menu after Esc. A key added to the script shifts the indexes below.
    ProgramRun r = run_program("Enter Enter snap PgUp snap PgDn snap PgDn PgDn snap PgDn snap Esc snap K");
    ASSERT_EQ(r.exit_code, 0);
    ASSERT_GE(r.snaps.size(), 6u);
    const std::string first = "Esc - powrot   PgDn - strona nastepna";
    const std::string middle = "Esc - powrot   PgDn/PgUp - strona nastepna/strona poprzednia";
    const std::string last = "Esc - powrot   PgUp - strona poprzednia";
    // The bar is centred and its column depends on its length, so the spaces on both sides are cut
    // off before comparing. A blank row gives an empty string.
    auto bar = [](const Snapshot& s) {
        std::string t = s.row_text(25);
        t.erase(0, t.find_first_not_of(' '));
        t.erase(t.find_last_not_of(' ') + 1);
        return t;
    };
    EXPECT_TRUE(r.snaps[0].shows("strona 1"));
    EXPECT_EQ(bar(r.snaps[0]), first);
    EXPECT_EQ(r.snaps[1].rows, r.snaps[0].rows);  // PgUp on page 1 changes nothing
    EXPECT_TRUE(r.snaps[2].shows("strona 2"));
    // A page in the middle names both keys, while the first and last pages leave out the one that
    // would do nothing.
    EXPECT_EQ(bar(r.snaps[2]), middle);
    EXPECT_TRUE(r.snaps[3].shows("strona 4"));
    EXPECT_EQ(bar(r.snaps[3]), last);
    EXPECT_EQ(r.snaps[4].rows, r.snaps[3].rows);  // PgDn on the last page neither
    // A page of 20 lines: frame rows 2..23, text from column 11.
    EXPECT_EQ(r.snaps[0].text(9, 2, 1), "┌");
    EXPECT_EQ(r.snaps[0].text(72, 23, 1), "┘");
    EXPECT_EQ(r.snaps[0].text(11, 3, 28), "VELDANO - CZEGO UCZY PROGRAM");
    // Esc: back in the main menu with the bar on " Informacje".
    EXPECT_EQ(r.snaps[5].text(29, 6, 23), "Oferta programu VELDANO");
    EXPECT_TRUE(r.snaps[5].attrs_are(22, 8, 36, 0x1F));
}

// ---------------------------------------------------------------- display detection

struct DisplayCase {
    // Passed as VELDANO_VIDEO_MODE, the screen mode the program is to believe it finds.
    const char* video_mode;
    const char* argument;  // "" for none
    bool monochrome;
};
void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << "VELDANO_VIDEO_MODE=" << c.video_mode << ", argument \"" << c.argument << '"';
}

class Display : public ::testing::TestWithParam<DisplayCase> {};

// Mode 7 gives monochrome by itself. In mode 3 the second character of the argument decides: "/m",
// "-M" and "xM" select monochrome, while "M", "Mx" and "/c" do not.
TEST_P(Display, ChoosesTheColourSets) {
    const DisplayCase& c = GetParam();
    std::vector<std::string> args;
    // An empty entry means no argument at all; passing "" instead would test a different command
    // line.
    if (*c.argument) args.push_back(c.argument);
    ProgramRun r = run_program("snap Enter snap K", {{"VELDANO_VIDEO_MODE", c.video_mode}}, args);
    ASSERT_EQ(r.exit_code, 0);
    ASSERT_GE(r.snaps.size(), 2u);
    const Snapshot& title = r.snaps[0];
    const Snapshot& menu = r.snaps[1];
    if (c.monochrome) {
        EXPECT_TRUE(title.attrs_are(3, 6, 75, 0x0F));
        EXPECT_TRUE(title.attrs_are(5, 25, 73, 0x0F));
        EXPECT_EQ(title.attr(24, 16), 0x0F);           // title box frame
        EXPECT_EQ(title.attr(34, 22), 0x0F);           // "PROGRAM VELDANO"
        // 0x70 marks the bar here but an ordinary item in colour, so the bar and the item below it
        // are both checked to tell the two sets apart.
        EXPECT_TRUE(menu.attrs_are(22, 8, 36, 0x70));  // menu bar
        EXPECT_EQ(menu.attr(22, 9), 0x07);
        EXPECT_EQ(menu.attr(15, 25), 0x0F);  // key names of the bar
    } else {
        EXPECT_TRUE(title.attrs_are(3, 6, 75, 0x6E));
        EXPECT_EQ(title.attr(24, 16), 0x1F);
        EXPECT_TRUE(menu.attrs_are(22, 8, 36, 0x1F));
        EXPECT_EQ(menu.attr(22, 9), 0x70);
        EXPECT_EQ(menu.attr(15, 25), 0x74);
    }
    EXPECT_TRUE(orderly_end(r));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Arguments, Display, ::testing::Values(
    //          mode  argument  monochrome
    DisplayCase{"7",  "",       true},
    DisplayCase{"7",  "ab",     true},    // mode 7 whatever the argument
    DisplayCase{"3",  "",       false},
    DisplayCase{"3",  "/m",     true},
    DisplayCase{"3",  "/M",     true},
    DisplayCase{"3",  "-M",     true},
    DisplayCase{"3",  "xM",     true},
    DisplayCase{"3",  "/mono",  true},    // held to four characters
    DisplayCase{"3",  "M",      false},   // one character never selects it
    DisplayCase{"3",  "m",      false},
    DisplayCase{"3",  "Mx",     false},
    DisplayCase{"3",  "/c",     false}));
// clang-format on

// ---------------------------------------------------------------- the command line

TEST(CommandLine, MissingOptionValueIsExitCodeTwo) {
    // --snapshot-dir takes the last argument as its value, so --printer lacks one.
    ProgramRun r = run_program("Esc", {}, {"--printer"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("--printer"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// A misspelled option stops the run before anything starts, with one line
// that names it; the catalogue it meant is not read in silence.
TEST(CommandLine, AMisspelledOptionIsExitCodeTwoWithOneLine) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--catalog", "tests/robust/catalogue.txt"}, {"--quite"}, {"--mono"}}) {
        ProgramRun r = run_program("Enter snap Esc T", {}, args);
        EXPECT_EQ(r.exit_code, 2) << args[0];
        EXPECT_EQ(r.err.rfind("veldano: unknown option " + args[0], 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.snaps.empty()) << args[0];
    }
}

TEST(CommandLine, NoDisplayIsExitCodeOneWithOneLine) {
    // The last argument drops --headless, and run_program clears DISPLAY and WAYLAND_DISPLAY, so
    // the run finds no display even when the tests are started from a desktop.
    ProgramRun r = run_program("Esc", {}, {}, false);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.snaps.empty());
}

TEST(CommandLine, BadHeadlessSettingsAreExitCodeTwoWithTheirOwnMessage) {
    // The first element spells out its type so that the list has one to deduce; the second can
    // then be written in plain braces.
    for (const auto& [keys, env, word] :
         {std::tuple<std::string, std::vector<std::pair<std::string, std::string>>, std::string>{
              "wait:x Esc", {}, "wait"},
          {"Esc", {{"VELDANO_MAX_VIRTUAL_MS", "soon"}}, "VELDANO_MAX_VIRTUAL_MS"}}) {
        ProgramRun r = run_program(keys, env);
        EXPECT_EQ(r.exit_code, 2) << keys;
        EXPECT_NE(r.err.find(word), std::string::npos) << r.err;
        // The advice to use --headless belongs to the missing display. A bad setting must be
        // reported by its own name, not mistaken for that case.
        EXPECT_EQ(r.err.find("--headless"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// What the program prints on stdout for these arguments, and its exit code.
std::pair<std::string, int> printed(const std::string& args) {
    // A shell splits args into words, and 2>&1 adds stderr to the same text, so an unexpected
    // warning also breaks the comparison. Use it for arguments that make the program print and
    // end, as no key script is passed.
    std::FILE* p = popen((std::string(VELDANO_PROGRAM) + " " + args + " 2>&1").c_str(), "r");
    std::string out;
    char buf[512];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = pclose(p);
    // -1 stands for a program ended by a signal; it cannot equal a real exit code.
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The first synopsis of the manual page as a usage line: ".OP --keys script"
// is "[--keys script]", ".RI [ arg ]" is "[arg]".
std::string manual_synopsis() {
    std::ifstream page("data/man/veldano.1");
    std::string line, synopsis;
    bool inside = false;
    while (std::getline(page, line)) {
        for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
        if (line == ".SY veldano") {
            inside = true;
            synopsis = "veldano";
        } else if (inside && line == ".YS") {
            break;
        } else if (inside && line.rfind(".OP ", 0) == 0) {
            synopsis += " [" + line.substr(4) + "]";
        } else if (inside && line.rfind(".RI [ ", 0) == 0 && line.size() > 8 && line.substr(line.size() - 2) == " ]") {
            synopsis += " [" + line.substr(6, line.size() - 8) + "]";
        } else if (inside) {
            synopsis += " <" + line + ">";  // a macro this reader does not know fails the comparison
        }
    }
    return synopsis;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The usage names the options and their arguments as the manual page does,
// in its order; only the case of the argument names differs.
TEST(CommandLine, HelpPrintsTheUsageTheManualPageGives) {
    const std::string synopsis = manual_synopsis();
    ASSERT_NE(synopsis.find("--headless"), std::string::npos) << "no synopsis in data/man/veldano.1: " << synopsis;
    for (const char* args : {"--help", "--headless --help /m", "-h"}) {
        const auto [out, code] = printed(args);
        EXPECT_EQ(code, 0) << args;
        EXPECT_EQ(lower(out.substr(0, out.find('\n'))), "usage: " + synopsis) << args;
    }
}

TEST(CommandLine, VersionPrintsTheProgramsNameAndTheProjectVersion) {
    // The version macro must be a string literal, since it is joined to its neighbours at compile
    // time. The pair compares the text and the exit code together.
    EXPECT_EQ(printed("--version"), std::make_pair(std::string("veldano " VELDANO_VERSION_NUMBER "\n"), 0));
    // After "--" it is a plain argument and the program starts as usual.
    EXPECT_EQ(run_program("Esc", {}, {"--", "--version"}).exit_code, 0);
}

// ---------------------------------------------------------------- lost snapshots

struct LostRun {
    // As in run_program: the program's own code, or 128 plus the number of the signal that ended
    // it.
    int exit_code;
    std::string err;
    std::vector<std::string> left;  // what the snapshot folder holds afterwards
};

// Runs the program with its snapshots going to shots; file_limit_bytes > 0
// makes every file larger than that fail to be written, as on a full disk.
LostRun run_with_snapshots(const std::string& keys, const std::string& shots, rlim_t file_limit_bytes) {
    // This folder holds stderr alone. The snapshot folder belongs to the caller and outlives the
    // call, so the test can reuse it.
    char pattern[] = "/tmp/veldano-lost-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    const std::filesystem::path err_file = dir / "stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        unsetenv("VELDANO_VIDEO");
        if (std::FILE* f = std::freopen(err_file.c_str(), "w", stderr)) (void)f;
        if (file_limit_bytes > 0) {
            // Both an ignored signal and a resource limit carry over execl, so they can be set up
            // here for the program that follows.
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the program
            const rlimit limit{file_limit_bytes, file_limit_bytes};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execl(VELDANO_PROGRAM, VELDANO_PROGRAM, "--headless", "--keys", keys.c_str(), "--snapshot-dir", shots.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    LostRun run{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), {}, {}};
    std::ifstream err(err_file);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    // With an error code the iterator yields nothing for a folder that is missing or cannot exist,
    // such as one below /dev/null; without it the constructor would throw.
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(shots, ignored)) run.left.push_back(e.path().filename());
    std::filesystem::remove_all(dir);
    return run;
}

// A snapshot that cannot be written whole is said on stderr, leaves no part
// of a file behind and ends the run with 6: at a `snap`, at the end of the
// script and at the orderly end.
TEST(Snapshots, LostSnapshotIsOneLineNoPartialFileAndCodeSix) {
    char pattern[] = "/tmp/veldano-shots-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    struct Case {
        const char* keys;
        std::string shots;
        rlim_t limit;
    };
    // A text snapshot has 25 rows of 80 attributes at two digits each, 4000 bytes, so 2048 is too
    // little for it but ample for the one line on stderr. The last case sets no limit: no folder
    // can be made under a device file.
    for (const Case& c :
         {Case{"Enter snap Esc T", (dir / "full").string(), 2048}, Case{"Enter", (dir / "full").string(), 2048},
          Case{"Enter K", (dir / "full").string(), 2048}, Case{"Enter snap Esc T", "/dev/null/shots", 0}}) {
        SCOPED_TRACE(std::string(c.keys) + " into " + c.shots);
        // Clears what the case before may have left, so that r.left tells of this run alone.
        std::filesystem::remove_all(dir / "full");
        const LostRun r = run_with_snapshots(c.keys, c.shots, c.limit);
        // Without the loss these scripts would end with 0, or with 3 for the bare \"Enter\"; code
        // 6 takes precedence over both.
        EXPECT_EQ(r.exit_code, 6);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("veldano: snapshot " + c.shots + "/001.", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(" could not be written ("), std::string::npos) << r.err;
        // The message is evaluated on failure alone, so front() is not called on an empty list.
        EXPECT_TRUE(r.left.empty()) << r.left.front();
    }
    std::filesystem::remove_all(dir);
}

// A folder that holds the snapshots of an earlier, longer run: this run's
// numbers start at 001 and nothing older is left to be read as its last
// screen; files that are not snapshots stay as they were.
TEST(Snapshots, AnEarlierRunsSnapshotsAreCleared) {
    char pattern[] = "/tmp/veldano-old-shots-XXXXXX";
    const std::filesystem::path shots = mkdtemp(pattern);
    for (int n = 1; n <= 6; ++n)
        for (const char* ext : {".txt", ".png"}) std::ofstream(shots / ("00" + std::to_string(n) + ext)) << "old";
    std::ofstream(shots / "1000.txt") << "old";
    const std::vector<std::string> kept = {"notes.txt", "12.txt", "007.png.bak", "veldano-20260101-120000.png",
                                           "x.png"};
    for (const std::string& name : kept) std::ofstream(shots / name) << "mine";
    std::filesystem::create_directory(shots / "008.txt");

    const LostRun r = run_with_snapshots("Enter snap Esc T", shots.string(), 0);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::string> left = r.left, expected = kept;
    expected.insert(expected.end(), {"001.png", "001.txt", "002.png", "002.txt", "008.txt"});
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    std::ifstream last(shots / "002.txt");
    std::string first_line;
    std::getline(last, first_line);
    EXPECT_EQ(first_line, "mode text");
    std::filesystem::remove_all(shots);
}

// A quiet classroom: no tone at any key wait, the run otherwise the same.
TEST(CommandLine, QuietRunsListNoTones) {
    const ProgramRun loud = run_program("Enter snap Esc T");
    ASSERT_FALSE(loud.snaps.empty());
    // The loud run must have tones at all, or the comparison with the quiet runs would prove
    // nothing.
    EXPECT_FALSE(loud.snaps.front().tones.empty());
    // The option and the environment variable are two ways to the same silence, held to the same
    // checks.
    for (const ProgramRun& quiet : {run_program("Enter snap Esc T", {}, {"--quiet"}),
                                    run_program("Enter snap Esc T", {{"VELDANO_SOUND", "off"}})}) {
        EXPECT_EQ(quiet.exit_code, loud.exit_code);
        // Stops on a different count, because the loop indexes both runs with the same i.
        ASSERT_EQ(quiet.snaps.size(), loud.snaps.size());
        for (std::size_t i = 0; i < quiet.snaps.size(); ++i) {
            EXPECT_EQ(quiet.snaps[i].tones, "") << "snapshot " << i + 1;
            EXPECT_EQ(quiet.snaps[i].rows, loud.snaps[i].rows) << "snapshot " << i + 1;
        }
    }
}

// A script too short for its run ends with code 3 and says so, in one line.
TEST(CommandLine, ScriptEndWhileWaitingPassesCodeThree) {
    ProgramRun r = run_program("Enter");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.err, "veldano: the key script ran out while the program waited for a key\n");
    EXPECT_EQ(run_program("Enter K").err, "");
}

}  // namespace
