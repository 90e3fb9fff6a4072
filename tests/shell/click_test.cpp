// Clicks (a mouse button, a tap) at the program's key waits: on a menu's or
// list's row, on an answer of the Yes/No dialog, on a key name of a key-hint
// line, on a teaching screen's picture. Each script of clicks must show the
// screens its script of keys shows.
#include <gtest/gtest.h>

#include <string>

#include "tests/shell/program_run.h"

namespace {

using shell_test::ProgramRun;
using shell_test::run_program;
using shell_test::Snapshot;

struct ClickCase {
    const char* what;
    const char* clicks;
    const char* keys;
};

// clang-format off
// The main menu's items stand on rows 8..14 in columns 21..58; a list's item
// k on row 5 + k; the quit question's answers on row 19 from columns 54
// ("Tak") and 61 ("Nie"); a text key bar's "Esc" from column 14 or 15 of
// row 25, the graphic bars' "Esc" in columns 8..11 of rows 24 and 25.
// what                                clicks                                                  keys
const ClickCase cases[] = {
    {"menu row moves the bar",          "Enter click:30,10 snap K",                              "Enter Down Down snap K"},
    {"menu row under the bar chooses",  "Enter click:22,10 click:57,10 snap Esc K",              "Enter Down Down Enter snap Esc K"},
    {"frame edge is the menu's",        "Enter click:21,12 snap K",                              "Enter Down Down Down Down snap K"},
    {"outside the menu nothing",        "Enter click:20,10 click:30,15 click:30,7 snap K",       "Enter snap K"},
    {"list row chooses the problem",    "Enter R click:30,9 click:30,9 snap Esc Esc K",          "Enter R Down Down Down Enter snap Esc Esc K"},
    {"list key bar Esc",                "Enter R click:15,25 snap K",                            "Enter R Esc snap K"},
    {"list key bar F1 and Enter",       "Enter R click:54,25 snap Esc click:37,25 snap Esc Esc K",
                                                                                                 "Enter R F1 snap Esc Enter snap Esc Esc K"},
    {"menu key bar words only",         "Enter click:18,25 click:22,25 snap K",                  "Enter snap K"},
    {"quit answer Tak in two clicks",   "Enter Esc click:55,19 snap click:58,19",                "Enter Esc Left snap Enter"},
    {"quit answer Nie chosen at once",  "Enter Esc click:65,19 snap K",                          "Enter Esc Enter snap K"},
    {"quit dialog off the answers",     "Enter Esc click:59,19 click:55,18 click:40,19 snap t",  "Enter Esc snap t"},
    {"help line PgDn PgUp and Esc",     "Enter Enter click:38,25 snap click:32,25 snap click:23,25 snap K",
                                                                                                 "Enter Enter PgDn snap PgUp snap Esc snap K"},
    {"family picture acts as Space",    "Enter R Enter click:40,10 snap Esc Esc K",              "Enter R Enter Space snap Esc Esc K"},
    {"graphic key bar Esc",             "Enter R Enter click:9,25 snap click:30,6 click:8,24 snap K",
                                                                                                 "Enter R Enter Esc snap Enter Esc snap K"},
    {"comparison picture is Space",     "Enter 1 Enter click:2,2 snap Esc Esc K",                "Enter 1 Enter Space snap Esc Esc K"},
    {"primer stage goes on",            "Enter E Enter Enter click:40,20 snap Esc Esc Esc K",    "Enter E Enter Enter Space snap Esc Esc Esc K"},
    {"title screen ignores a click",    "click:40,10 snap Enter snap K",                          "x snap Enter snap K"},
};
// clang-format on

void expect_same_screens(const ProgramRun& got, const ProgramRun& want, const std::string& what) {
    EXPECT_EQ(got.exit_code, want.exit_code) << what;
    ASSERT_EQ(got.snaps.size(), want.snaps.size()) << what;
    for (std::size_t i = 0; i < got.snaps.size(); ++i) {
        const Snapshot& a = got.snaps[i];
        const Snapshot& b = want.snaps[i];
        EXPECT_EQ(a.mode, b.mode) << what << ", snapshot " << i + 1;
        EXPECT_TRUE(a.rows == b.rows) << what << ", snapshot " << i + 1;
        EXPECT_EQ(a.attrs, b.attrs) << what << ", snapshot " << i + 1;
        EXPECT_EQ(a.texts, b.texts) << what << ", snapshot " << i + 1;
        EXPECT_EQ(a.tones, b.tones) << what << ", snapshot " << i + 1;
        EXPECT_EQ(a.cursor_col, b.cursor_col) << what << ", snapshot " << i + 1;
        EXPECT_EQ(a.cursor_row, b.cursor_row) << what << ", snapshot " << i + 1;
    }
}

TEST(Clicks, ShowWhatTheKeysTheyStandForShow) {
    for (const ClickCase& c : cases) expect_same_screens(run_program(c.clicks), run_program(c.keys), c.what);
}

TEST(Clicks, OnTheTitleScreenTheKeyBarsWordsAct) {
    // "Esc - koniec      Enter - start" from column 25 of row 25.
    ProgramRun enter = run_program("click:46,25 snap K");
    ASSERT_FALSE(enter.snaps.empty());
    EXPECT_TRUE(enter.snaps[0].shows("Oferta programu VELDANO"));
    ProgramRun esc = run_program("click:26,25");
    EXPECT_EQ(esc.exit_code, 0);
    EXPECT_TRUE(esc.last().blank());
}

}  // namespace
