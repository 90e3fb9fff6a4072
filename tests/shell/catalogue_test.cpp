// The teacher's catalogue file in the running program: its problems in the
// lists and on every screen, with the numbers of the built-in ones they copy;
// a bad named file stops the start, a bad default one is reported once.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/shell/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using shell_test::ProgramRun;
using shell_test::run_program;
using shell_test::Snapshot;

// A copy of C written with the same formulas, its constants named by
// parameters and a note for F1; a problem without an exact solution and one
// whose f fails at t = 0.5; a copy of the classical Runge-Kutta method, and
// methods of five and six stages.
constexpr const char* problems = R"(problem Kopia C
  note = The problem C with its constants named: w is the frequency of the solution and s its shift.
         y(t) = sin(w*t) + s
  w = pi
  s = 0.1    # przesunięcie
  f = w*cos(w*t)
  exact = sin(w*t) + s
  t0 = 0   T = 0.75
  window = 0 0.75 s 1.1
problem Tlumienie
  f = -y + sin(3*t)
  t0 = 0   T = 6   y0 = 1
problem Biegun
  f = 1/(t - 0.5)
  t0 = 0   T = 1   y0 = 0
  window = 0 1 -5 5
equation Wahadlo
  f = -sin(y) + t/10
  window = -6 6 -4 4
method Klasyczna
  c = 0, 1/2, 1/2, 1
  a = 1/2
      0, 1/2
      0, 0, 1
  b = 1/6, 1/3, 1/3, 1/6
method Merson
  c = 0, 1/3, 1/3, 1/2, 1
  a = 1/3
      1/6, 1/6
      1/8, 0, 3/8
      1/2, 0, -3/2, 2
  b = 1/6, 0, 0, 2/3, 1/6
method Dormand-Prince 5
  a = 1/5
      3/40, 9/40
      44/45, -56/15, 32/9
      19372/6561, -25360/2187, 64448/6561, -212/729
      9017/3168, -355/33, 46732/5247, 49/176, -5103/18656
  b = 35/384, 0, 500/1113, 125/192, -2187/6784, 11/84
compare = Euler, Merson, Heun, Klasyczna
)";

struct ScreenCase {
    const char* name;
    const char* builtin_keys;  // the screen of C
    const char* copy_keys;     // the same screen of the copy
};

class CatalogueProgram : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(file) << problems; }

    // Runs both key scripts and hands each pair of snapshots to check.
    template <typename Check>
    void expect_same_screens(const ScreenCase& c, Check check) const {
        const ProgramRun builtin = run(c.builtin_keys);
        const ProgramRun copy = run(c.copy_keys);
        ASSERT_EQ(builtin.snaps.size(), copy.snaps.size()) << c.name;
        for (std::size_t i = 0; i < builtin.snaps.size(); ++i)
            check(copy.snaps[i], builtin.snaps[i], std::string(c.name) + " " + std::to_string(i));
    }

    ProgramRun run(const std::string& keys) const {
        return run_program(keys, {{"XDG_CONFIG_HOME", (dir.path / "config").string()}}, {"--catalogue", file});
    }

    test_support::TempDir dir{"veldano-catalogue-"};
    std::string file = dir.path / "lesson.txt";
};

// The texts of a graphics snapshot without the title bar, which names the
// problem, and the exact solution's formula, which the file may write with
// its parameters.
std::vector<std::string> texts_below_title(const Snapshot& s) {
    std::vector<std::string> out;
    for (const std::string& t : s.texts)
        if (t.rfind("text 320 13 ", 0) != 0 && t.find("\"y(t) = ") == std::string::npos) out.push_back(t);
    return out;
}

// The title the screen shows now: the last one drawn.
std::string title_of(const Snapshot& s) {
    std::string title;
    for (const std::string& t : s.texts)
        if (t.rfind("text 320 13 ", 0) == 0) title = t.substr(t.find('"'));
    return title;
}

TEST_F(CatalogueProgram, UserProblemsFollowAToMWithTheirHotKeysAndDefinitions) {
    const ProgramRun r = run("Enter Down Enter snap Up Up Up F1 snap Esc Esc K");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Snapshot& list = r.snaps.at(0);
    EXPECT_EQ(list.text(12, 19, 30), "Kopia C  y' = w*cos(w*t)      ");
    EXPECT_EQ(list.text(12, 20, 30), "Tlumienie  y' = -y + sin(3*t) ");
    EXPECT_EQ(list.text(12, 21, 30), "Biegun  y' = 1/(t - 0.5)      ");
    // The equation block has no row: it is for the family screen alone.
    EXPECT_FALSE(list.shows("Wahadlo"));
    // A teacher's problem takes its hot key from the letters of its name, in
    // either case, the first one free; never from its formula. Row 7 is B:
    // its B is hot, the blank after it is not.
    const int hot = list.attr(12, 7);
    const int normal = list.attr(13, 7);
    ASSERT_NE(hot, normal);
    EXPECT_EQ(list.attr(12, 19), normal) << "K of Kopia C is taken by problem K";
    EXPECT_EQ(list.attr(13, 19), hot) << "its o, as O";
    EXPECT_EQ(list.attr(12, 20), hot) << "T of Tlumienie";
    EXPECT_EQ(list.attr(12, 21), normal) << "B is taken by problem B";
    EXPECT_TRUE(list.attrs_are(13, 21, 3, normal)) << "i, e and g are taken";
    EXPECT_EQ(list.attr(16, 21), hot) << "the u of Biegun";
    EXPECT_TRUE(list.attrs_are(17, 21, 23, normal)) << "nothing of the formula 1/(t - 0.5)";

    // The note first, wrapped to the window at a blank, then the parameters
    // with their values and the block without its note; all in ASCII.
    const Snapshot& help = r.snaps.at(1);
    int top = 1;
    while (top < 25 && help.text(11, top, 7) != "The pro") ++top;
    ASSERT_LT(top, 25) << help.row_text(4);
    // clang-format off
    const char* rows[] = {
        "The problem C with its constants named: w is the frequency  ",
        "of the solution and s its shift.                            ",
        "y(t) = sin(w*t) + s                                         ",
        "                                                            ",
        "Parametry:  w = pi = 3.141593  s = 0.1                      ",
        "                                                            ",
        "problem Kopia C                                             ",
        "  w = pi                                                    ",
        "  s = 0.1    # przesuniecie                                 ",
        "  f = w*cos(w*t)                                            ",
    };
    // clang-format on
    for (int i = 0; i < int(std::size(rows)); ++i) EXPECT_EQ(help.text(11, top + i, 60), rows[i]) << i;
    EXPECT_TRUE(help.shows("  window = 0 0.75 s 1.1"));
    EXPECT_EQ(help.text(72, top, 1), help.text(72, top + 1, 1)) << "the frame's edge stays whole";
    EXPECT_EQ(help.text(35, 25, 12), "Esc - powrot");
}

TEST_F(CatalogueProgram, ACopyOfCShowsTheNumbersOfCOnEveryScreen) {
    // clang-format off
    const ScreenCase cases[] = {
        {"family",       "Enter R Down Down Enter snap",                 "Enter R Up Up Up Enter snap"},
        {"primer",       "Enter E Down Down Enter Up Enter Space Space Space Space snap Space snap",
                         "Enter E Up Up Up Enter Up Enter Space Space Space Space snap Space snap"},
        {"step lengths", "Enter D Down Down Enter Up Enter snap Enter snap",
                         "Enter D Up Up Up Enter Up Enter snap Enter snap"},
        {"orders 1..4",  "Enter 1 Down Down Enter snap Space snap Enter Enter Enter snap",
                         "Enter 1 Up Up Up Enter snap Space snap Enter Enter Enter snap"},
        {"orders 1..2",  "Enter 2 Down Down Enter snap Space snap",
                         "Enter 2 Up Up Up Enter snap Space snap"},
    };
    // clang-format on
    for (const ScreenCase& c : cases)
        expect_same_screens(c, [](const Snapshot& copy, const Snapshot& builtin, const std::string& where) {
            EXPECT_EQ(texts_below_title(copy), texts_below_title(builtin)) << where;
            EXPECT_EQ(title_of(copy).substr(0, 10), "\"Kopia C: ") << where;
        });
}

TEST_F(CatalogueProgram, WithoutAnExactSolutionTheErrorsAreAgainstTheReference) {
    const ProgramRun r = run("Enter 1 Up Up Enter snap");
    ASSERT_GE(r.snaps.size(), 1u);
    const Snapshot& s = r.snaps.at(0);
    EXPECT_EQ(title_of(s), "\"Tlumienie:  y' = -y + sin(3*t)  -  1 krok\"");
    EXPECT_EQ(s.count_texts("MET.  y-yodn"), 1);
    EXPECT_EQ(s.count_texts(" dy = y-yodn"), 1);
    // One Euler step of 6 from y = 1 gives -5; y(6) = sin(18)/10 - 3cos(18)/10 + 1.3exp(-6).
    EXPECT_EQ(s.count_texts("1.   -4.7300286"), 1);
    for (const char* line : {"1. -", "4. -", "1. t -", "  dy -"}) EXPECT_EQ(s.count_texts(line), 0) << line;
}

TEST_F(CatalogueProgram, AFailingRightHandSideShowsItsMessageAndTheProgramGoesOn) {
    // Runge's stage at the middle of one step is f(0.5) = 1/0.
    const ProgramRun r = run("Enter 1 Up Enter snap Esc Esc Esc T");
    ASSERT_GE(r.snaps.size(), 1u);
    EXPECT_TRUE(r.snaps[0].shows("Biegun: nie mozna obliczyc f(t, y) dla t = 0.50000")) << r.snaps[0].row_text(18);
    EXPECT_TRUE(r.snaps[0].shows("dzielenie przez zero"));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err.find("run-time error"), std::string::npos) << r.err;
}

TEST_F(CatalogueProgram, UserEquationsJoinTheFamilyCycleAfterX) {
    // From Biegun, the last user problem, Space goes to Wahadlo, then to A.
    const ProgramRun r = run("Enter R Up Enter Space snap Space snap");
    ASSERT_GE(r.snaps.size(), 2u);
    EXPECT_EQ(title_of(r.snaps[0]), "\"Wahadlo:  y' = -sin(y) + t/10\"");
    EXPECT_EQ(title_of(r.snaps[1]), "\"A:  y' = pi*sin(pi*t) + 1/8\"");
}

// The texts that carry numbers of the computation: the panels' values and
// errors, not the titles and pages that name a method, nor where they stand
// (a method's own pages give its panel another width).
std::vector<std::string> values_of(const Snapshot& s) {
    std::vector<std::string> out;
    for (const std::string& t : s.texts) {
        const std::string text = t.substr(t.find('"'));
        const std::size_t eq = text.find(" = ");
        const std::size_t number = eq == std::string::npos ? eq : text.find_first_not_of(' ', eq + 3);
        const bool value = number != std::string::npos && (std::isdigit(text[number]) || text[number] == '-');
        const bool error =
            text.size() > 4 && text[2] == '.' && text[3] == ' ' && text[4] != ' ' && !std::isalpha(text[4]);
        const bool wide_error = text.size() > 5 && text[2] == '.' && text.substr(3, 2) == "  " && text[5] == ' ';
        if (value || error || wide_error || text.rfind("\"  dy ", 0) == 0) out.push_back(text);
    }
    return out;
}

TEST_F(CatalogueProgram, TheirMethodsFollowTheSixWithDefinitionsOnF1) {
    const ProgramRun r = run("Enter E Enter snap Down Down Down Down Down Down F1 snap Esc Esc Esc K");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Every bracket in one column, pushed right by the longest name.
    const Snapshot& list = r.snaps.at(0);
    EXPECT_TRUE(list.shows("Euler            (1,1)"));
    EXPECT_TRUE(list.shows("Runge-Kutta      (4,4)"));
    EXPECT_TRUE(list.shows("Klasyczna        (4,4)"));
    EXPECT_TRUE(list.shows("Merson           (4,5)"));
    EXPECT_TRUE(list.shows("Dormand-Prince 5 (5,6)"));
    EXPECT_TRUE(r.snaps.at(1).shows("method Klasyczna"));
    EXPECT_TRUE(r.snaps.at(1).shows("  b = 1/6, 1/3, 1/3, 1/6"));
}

TEST_F(CatalogueProgram, ACopyOfTheClassicalMethodShowsItsNumbers) {
    // clang-format off
    const ScreenCase cases[] = {
        {"primer",       "Enter E Down Down Enter Down Down Down Down Down Enter Space Space Space snap Space snap Space snap",
                         "Enter E Down Down Enter Down Down Down Down Down Down Enter Space Space Space snap Space snap Space snap"},
        {"step lengths", "Enter D Down Down Enter Down Down Down Down Down Enter snap Space snap Enter snap",
                         "Enter D Down Down Enter Down Down Down Down Down Down Enter snap Space snap Enter snap"},
    };
    // clang-format on
    for (const ScreenCase& c : cases)
        expect_same_screens(c, [](const Snapshot& copy, const Snapshot& builtin, const std::string& where) {
            EXPECT_FALSE(values_of(copy).empty()) << where;
            EXPECT_EQ(values_of(copy), values_of(builtin)) << where;
        });
}

// Seven problems and fourteen methods, the most a file may give, fill the
// lists to the last row but one: the key bar keeps row 25, the first title
// stays, and with six problems both titles do.
TEST(CatalogueLists, TheFullestListsKeepTheKeyBar) {
    test_support::TempDir dir{"veldano-catalogue-"};
    for (const int count : {6, 7}) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "problem P" + std::to_string(i) + "\n  f = -y\n  t0 = 0  T = 1  y0 = 1\n";
        for (int i = 0; i < 7 + count; ++i) text += "method M" + std::to_string(i) + "\n  a = 2/3\n  b = 1/4, 3/4\n";
        const std::string file = dir.path / "lesson.txt";
        std::ofstream(file) << text;
        const ProgramRun r =
            run_program("Enter E snap Enter snap", {{"XDG_CONFIG_HOME", (dir.path / "config").string()}},
                        {"--catalogue", file, "--lang", "pl"});
        ASSERT_GE(r.snaps.size(), 2u) << count;
        for (const Snapshot& s : {r.snaps[0], r.snaps[1]}) {
            EXPECT_NE(s.row_text(25).find("Esc - rezygnacja"), std::string::npos) << count << ": " << s.row_text(25);
            EXPECT_NE(s.row_text(24).find("\u255A"), std::string::npos) << count << ": " << s.row_text(24);
            EXPECT_TRUE(s.shows("ELEMENTARZ METOD")) << count;
        }
        EXPECT_EQ(r.snaps[0].shows("Wybierz zagadnienie poczatkowe"), count == 6);
        EXPECT_TRUE(r.snaps[0].shows("P" + std::to_string(count - 1) + "  y' = -y"));
        EXPECT_TRUE(r.snaps[1].shows("M" + std::to_string(6 + count)));
    }
}

// Ralston's fourth-order method with sqrt(5): its sums wrap onto second
// lines, and every stage's values and the result's error still stand inside
// the panel, whose frame runs along y = 321 (a text row is 8 pixels high).
TEST(CatalogueLists, AFourStageMethodWithLongSumsKeepsItsValuesInThePanel) {
    test_support::TempDir dir{"veldano-catalogue-"};
    const std::string file = dir.path / "lesson.txt";
    std::ofstream(file) << "problem Cooling\n  f = -0.1386*(y - 20)\n  t0 = 0  T = 30  y0 = 90\n"
                           "method Ralston 4\n  c = 0, 2/5, 7/8 - 3*sqrt(5)/16, 1\n  a = 2/5\n"
                           "      (-2889 + 1428*sqrt(5))/1024, (3785 - 1620*sqrt(5))/1024\n"
                           "      (-3365 + 2094*sqrt(5))/6040, (-975 - 3046*sqrt(5))/2552, "
                           "(467040 + 203968*sqrt(5))/240845\n"
                           "  b = (263 + 24*sqrt(5))/1812, (125 - 1000*sqrt(5))/3828, "
                           "1024*(3346 + 1623*sqrt(5))/5924787, (30 - 4*sqrt(5))/123\n";
    const std::string to_cooling = "Down Down Down Down Down Down Down Down Down Down Down Down Down";
    const ProgramRun r =
        run_program("Enter E " + to_cooling + " Enter Up Enter Space snap Space snap Space snap Space snap",
                    {{"XDG_CONFIG_HOME", (dir.path / "config").string()}}, {"--catalogue", file});
    ASSERT_GE(r.snaps.size(), 4u);
    bool k4_shown = false;
    for (const Snapshot& s : r.snaps) {
        for (const std::string& t : s.texts) {
            int x = 0, y = 0;
            if (std::sscanf(t.c_str(), "text %d %d", &x, &y) != 2 || x < 340 || y == 337) continue;
            EXPECT_LE(y, 312) << t;
            if (t.find("\"  K4 = ") != std::string::npos) k4_shown = true;
        }
    }
    EXPECT_TRUE(k4_shown);
    EXPECT_EQ(r.exit_code, 3);  // the script ends while the program waits
}

TEST_F(CatalogueProgram, FiveAndSixStagesKeepThePanelAboveTheKeyBar) {
    for (const char* method : {"Down Down Down Down Down Down Down", "Up"}) {
        const std::string keys = std::string("Enter E Down Down Enter ") + method +
                                 " Enter Space snap Space snap Space snap Space snap Space snap Space snap Space snap";
        const ProgramRun r = run(keys);
        ASSERT_GE(r.snaps.size(), 6u) << method;
        bool last_stage_shown = false;
        for (const Snapshot& s : r.snaps) {
            for (const std::string& t : s.texts) {
                int x = 0, y = 0;
                if (std::sscanf(t.c_str(), "text %d %d", &x, &y) != 2 || x < 340 || y == 337) continue;
                EXPECT_LE(y, 320) << method << ": " << t;
                if (t.find("\"   Etap 5\"") != std::string::npos) last_stage_shown = true;
            }
        }
        EXPECT_TRUE(last_stage_shown) << method;
    }
}

TEST_F(CatalogueProgram, TheCopyInTheComparisonOfOrdersShowsTheErrorsOfRungeKutta) {
    // The same problems without the compare line: window 4 is Runge-Kutta (4,4).
    const std::string plain = (dir.path / "plain.txt").string();
    std::string text = problems;
    text.erase(text.find("compare ="));
    std::ofstream(plain) << text;
    auto window_4 = [](const Snapshot& s) {
        std::vector<std::string> rows;
        // Its end error and the t of its largest error; not its title.
        for (const std::string& t : s.texts) {
            const std::string v = t.substr(t.find('"'));
            if (v.rfind("\"4.", 0) == 0 && v.find("(4,4)") == std::string::npos) rows.push_back(v);
        }
        return rows;
    };
    for (const char* keys : {"Enter 1 Down Down Enter snap", "Enter 1 Down Down Enter Enter Enter snap"}) {
        const ProgramRun copy = run(keys);
        const ProgramRun builtin =
            run_program(keys, {{"XDG_CONFIG_HOME", (dir.path / "config").string()}}, {"--catalogue", plain});
        ASSERT_GE(copy.snaps.size(), 1u);
        ASSERT_GE(builtin.snaps.size(), 1u);
        EXPECT_GE(window_4(copy.snaps[0]).size(), 2u) << keys;  // every pass adds its two
        EXPECT_EQ(window_4(copy.snaps[0]), window_4(builtin.snaps[0])) << keys;
    }
}

TEST_F(CatalogueProgram, TheCompareLineNamesTheFourMethodsOfOrders1To4) {
    const ProgramRun r = run("Enter 1 Enter snap");
    ASSERT_GE(r.snaps.size(), 1u);
    std::vector<std::string> titles;
    for (const std::string& t : r.snaps[0].texts)
        if (t.find("\"2.  M") != std::string::npos || t.find("\"4.  K") != std::string::npos)
            titles.push_back(t.substr(t.find('"')));
    EXPECT_EQ(titles, (std::vector<std::string>{"\"2.  Merson (4,5)\"", "\"4.  Klasyczna (4,4)\""}));
}

TEST_F(CatalogueProgram, ABadNamedFileStopsTheStartWithItsLine) {
    std::ofstream(file) << "problem P\n  f = y +\n";
    const ProgramRun r = run("Enter K");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, file + ":2:10: wyrazenie konczy sie za wczesnie\n");
    EXPECT_TRUE(r.snaps.empty());
}

TEST_F(CatalogueProgram, TheDefaultFileIsReadWhenNoneIsNamed) {
    const std::filesystem::path config = dir.path / "config" / "veldano";
    std::filesystem::create_directories(config);
    std::filesystem::copy_file(file, config / "catalogue.txt");
    const ProgramRun r =
        run_program("Enter Down Enter snap Esc K", {{"XDG_CONFIG_HOME", (dir.path / "config").string()}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(r.snaps.at(0).shows("Tlumienie  y' = -y + sin(3*t)"));
}

TEST_F(CatalogueProgram, ABrokenDefaultFileIsShownOnceAndTheBuiltInCatalogueRuns) {
    const std::filesystem::path config = dir.path / "config" / "veldano";
    std::filesystem::create_directories(config);
    std::ofstream(config / "catalogue.txt") << "method M\n  a = 1\n  b = 1/2, 1/4\n";
    const ProgramRun r =
        run_program("Enter snap Esc Down Enter snap Esc K", {{"XDG_CONFIG_HOME", (dir.path / "config").string()}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string line = (config / "catalogue.txt").string() + ":3:7: wagi b sumuja sie do 0.75, nie do 1";
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    // The window holds the line, or the file's own name and the rest.
    const std::string shown = line.size() > 78 ? "catalogue.txt:3:7: wagi b sumuja sie do 0.75" : line.substr(0, 40);
    EXPECT_TRUE(r.snaps.at(0).shows(shown)) << r.snaps.at(0).row_text(22);
    EXPECT_FALSE(r.snaps.at(1).shows("Tlumienie"));
    EXPECT_TRUE(r.snaps.at(1).shows("M  y' = 10*(y-f(t))"));
}

// VELDANO_CATALOGUE names the default file in place of the one in the
// config folder, and it is read as that one: a broken file is shown, the
// built-in catalogue runs.
TEST_F(CatalogueProgram, VeldanoCatalogueNamesTheDefaultFile) {
    const std::filesystem::path config = dir.path / "config" / "veldano";
    std::filesystem::create_directories(config);
    std::ofstream(config / "catalogue.txt") << "problem Zly\n  f = y +\n";
    const std::vector<std::pair<std::string, std::string>> env = {{"XDG_CONFIG_HOME", (dir.path / "config").string()},
                                                                  {"VELDANO_CATALOGUE", file}};
    const ProgramRun good = run_program("Enter Down Enter snap Esc K", env);
    ASSERT_EQ(good.exit_code, 0) << good.err;
    EXPECT_TRUE(good.snaps.at(0).shows("Tlumienie  y' = -y + sin(3*t)"));

    std::ofstream(file) << "method M\n  a = 1\n  b = 1/2, 1/4\n";
    const ProgramRun broken = run_program("Enter snap Esc Down Enter snap Esc K", env);
    ASSERT_EQ(broken.exit_code, 0) << broken.err;
    EXPECT_TRUE(broken.snaps.at(0).shows("lesson.txt:3:7: wagi b sumuja sie do 0.75"))
        << broken.snaps.at(0).row_text(22);
    EXPECT_TRUE(broken.snaps.at(1).shows("M  y' = 10*(y-f(t))"));
}

// The file changes while the program runs: here the printer writes its dump
// into it, so that the return to the main menu finds a broken catalogue.
TEST_F(CatalogueProgram, ABrokenSavedVersionIsToldOnceAtTheMainMenuAndTheOldOneStays) {
    const ProgramRun r =
        run_program("Enter 1 Up Up Up Enter D Esc Esc snap Esc Down Enter snap Esc snap K",
                    {{"XDG_CONFIG_HOME", (dir.path / "config").string()}}, {"--catalogue", file, "--printer", file});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_GE(r.snaps.size(), 3u);
    EXPECT_TRUE(r.snaps[0].shows("lesson.txt:")) << r.snaps[0].row_text(22);
    EXPECT_TRUE(r.snaps[0].shows("znak spoza ASCII")) << r.snaps[0].row_text(22);
    EXPECT_NE(r.err.find(": znak spoza ASCII (ogonki tylko w komentarzach i notatkach)\n"), std::string::npos) << r.err;
    EXPECT_TRUE(r.snaps[1].shows("Biegun  y' = 1/(t - 0.5)")) << "the catalogue read at the start stays";
    EXPECT_FALSE(r.snaps[2].shows("lesson.txt")) << "told once";
    EXPECT_TRUE(r.snaps[2].shows("Oferta programu VELDANO"));
}

// A method with neither c nor order whose coefficients give order 1 is likely
// a typo: the default file's notice stands in the message window after the
// title, and on stderr.
TEST_F(CatalogueProgram, ATypoRowOfTheDefaultFileGetsANoticeAtTheStart) {
    const std::filesystem::path config = dir.path / "config" / "veldano";
    std::filesystem::create_directories(config);
    // RK4 with 1/2 for the last 1.
    std::ofstream(config / "catalogue.txt") << "method Literowka\n  a = 1/2\n      0, 1/2\n      0, 0, 1/2\n"
                                               "  b = 1/6, 1/3, 1/3, 1/6\n"
                                               "method Dobra\n  a = 1/2\n  b = 0, 1\n";
    const ProgramRun r = run_program("Enter snap Esc E Enter Down Down Down Down Down Down F1 snap Esc Esc Esc K",
                                     {{"XDG_CONFIG_HOME", (dir.path / "config").string()}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string notice = "catalogue.txt:1:8: Literowka: rzad 1 bez c i order: literowka w wierszu?";
    EXPECT_NE(r.err.find("veldano: " + (config / notice).string() + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Dobra"), std::string::npos) << "a method of order 2 needs no notice";
    ASSERT_GE(r.snaps.size(), 2u);
    EXPECT_TRUE(r.snaps[0].shows(notice)) << r.snaps[0].row_text(22);
    EXPECT_TRUE(r.snaps[1].shows("! rzad 1 bez c i order: literowka w wierszu?")) << "F1 says it above the method";
    EXPECT_TRUE(r.snaps[1].shows("method Literowka"));
}

}  // namespace
