// A teacher's equation that cannot be evaluated never ends the program: the
// screen shows a message window naming the problem, the expression, t and y
// and the reason, Esc goes back to the list, and the run ends as any other;
// a family whose solutions blow up ends its curves instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/shell/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using shell_test::ProgramRun;
using shell_test::run_program;

constexpr const char* lesson = R"(problem Root
  f = -sqrt(y)
  t0 = 0  T = 4  y0 = 1
  window = 0 4 -2 2
problem Pole
  f = 1/(t - 1)
  t0 = 0  T = 2  y0 = 0
  window = 0 2 -5 5
problem Blow
  f = y^2
  exact = 1/(1 - t)
  t0 = 0  T = 2
  window = 0 2 -10 10
problem Burst
  f = y^2
  t0 = 0  T = 2  y0 = 1
  window = 0 2 -10 10
equation Expy
  f = exp(y)
  window = 0 10 -5 5
equation Quartic
  f = y^4
  window = 0 10 -5 5
method DP6
  a = 1/5
      3/40, 9/40
      44/45, -56/15, 32/9
      19372/6561, -25360/2187, 64448/6561, -212/729
      9017/3168, -355/33, 46732/5247, 49/176, -5103/18656
  b = 35/384, 0, 500/1113, 125/192, -2187/6784, 11/84
)";

// The file's problems follow A..M in the lists: 13 Downs reach the first.
const std::string to_root = "Down Down Down Down Down Down Down Down Down Down Down Down Down";

struct FaultCase {
    const char* name;
    std::string keys;    // up to the message window
    const char* back;    // from the list the screen was chosen from to the question to quit
    const char* where;   // its first line, from the problem's name
    const char* reason;  // its second line
};

class LessonFault : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(file) << lesson; }
    ProgramRun run(const std::string& keys, const char* language = "pl") const {
        return run_program(keys, {{"XDG_CONFIG_HOME", (dir.path / "config").string()}},
                           {"--catalogue", file, "--lang", language});
    }
    test_support::TempDir dir{"veldano-lesson-"};
    std::string file = dir.path / "lesson.txt";
};

TEST_F(LessonFault, EachScreenShowsTheMessageAndEscGoesBackToTheList) {
    const FaultCase cases[] = {
        {"the root of a negative number, orders 1..4", "Enter 1 " + to_root + " Enter", "Esc Esc",
         "Root: nie mozna obliczyc f(t, y) dla t = 2.00000, y = -1.00000", "pierwiastek z liczby ujemnej"},
        {"a pole inside the interval, orders 1..2", "Enter 2 " + to_root + " Down Enter", "Esc Esc",
         "Pole: nie mozna obliczyc f(t, y) dla t = 1.00000", "dzielenie przez zero"},
        {"a pole in the exact solution, orders 1..4", "Enter 1 " + to_root + " Down Down Enter", "Esc Esc",
         "Blow: nie mozna obliczyc rozwiazania dokladnego dla t = 1.00000", "dzielenie przez zero"},
        {"a pole at N = 2, the step sizes with Euler", "Enter D " + to_root + " Down Enter Enter", "Esc Esc Esc",
         "Pole: nie mozna obliczyc f(t, y) dla t = 1.00000", "dzielenie przez zero"},
        {"a pole at N = 2, the primer with Euler", "Enter E " + to_root + " Down Enter Enter Space Space Enter",
         "Esc Esc Esc", "Pole: nie mozna obliczyc f(t, y) dla t = 1.00000", "dzielenie przez zero"},
    };
    for (const FaultCase& c : cases) {
        const ProgramRun r = run(c.keys + " snap Esc snap " + c.back + " T");
        ASSERT_GE(r.snaps.size(), 2u) << c.name;
        const auto& message = r.snaps[0];
        EXPECT_TRUE(message.text_mode()) << c.name;
        EXPECT_TRUE(message.shows(c.where)) << c.name << "\n" << message.row_text(18);
        EXPECT_TRUE(message.shows(c.reason)) << c.name << "\n" << message.row_text(19);
        EXPECT_TRUE(message.shows("Esc - powrot")) << c.name;
        EXPECT_TRUE(r.snaps[1].shows("Wybierz")) << c.name << ": Esc goes back to the list";
        EXPECT_EQ(r.exit_code, 0) << c.name;
        EXPECT_EQ(r.err.find("run-time error"), std::string::npos) << c.name << ": " << r.err;
    }
}

TEST_F(LessonFault, TheMessageSpeaksTheProgramsLanguage) {
    const ProgramRun r = run("Enter 1 " + to_root + " Enter snap Enter Esc Esc Y", "en");
    ASSERT_GE(r.snaps.size(), 1u);
    EXPECT_TRUE(r.snaps[0].shows("Root: f(t, y) cannot be computed at t = 2.00000, y = -1.00000"));
    EXPECT_TRUE(r.snaps[0].shows("square root of a negative number"));
    EXPECT_EQ(r.exit_code, 0);
}

// A name of 20 characters and numbers with exponents make a line wider than
// the screen: it goes on a second row, the reason under it, every row
// inside the window's frame.
TEST(LessonFaultWindow, ALongLineWrapsInsideTheFrame) {
    test_support::TempDir dir{"veldano-lesson-"};
    const std::string file = dir.path / "lesson.txt";
    std::ofstream(file) << "problem Pierwiastek ujemnyXY\n  f = -sqrt(y) - 1000*t\n"
                           "  t0 = -1000   T = 3000   y0 = 1\n  window = -1000 3000 -3e9 2\n";
    for (const char* language : {"pl", "en"}) {
        const ProgramRun r = run_program(
            "Enter 1 " + to_root + " Enter snap Esc Esc Esc " + (language[0] == 'p' ? "T" : "Y"),
            {{"XDG_CONFIG_HOME", (dir.path / "config").string()}}, {"--catalogue", file, "--lang", language});
        ASSERT_GE(r.snaps.size(), 1u) << language;
        const auto& message = r.snaps[0];
        const bool pl = language[0] == 'p';
        EXPECT_TRUE(message.shows(pl ? "Pierwiastek ujemnyXY: nie mozna obliczyc f(t, y) dla t = 1666.66667,"
                                     : "Pierwiastek ujemnyXY: f(t, y) cannot be computed at t = 1666.66667,"))
            << message.row_text(17);
        EXPECT_TRUE(message.shows("y = -9.9E+0008")) << message.row_text(18);
        EXPECT_TRUE(message.shows(pl ? "pierwiastek z liczby ujemnej" : "square root of a negative number"));
        // Each row of the window has its two sides, the text between them.
        auto sides = [&](int row) {
            const std::string text = message.row_text(row);
            int n = 0;
            for (std::size_t at = text.find("\u2502"); at != std::string::npos; at = text.find("\u2502", at + 1)) ++n;
            return n;
        };
        for (const int row : {17, 18, 20}) EXPECT_EQ(sides(row), 2) << row << ": " << message.row_text(row);
        EXPECT_EQ(r.exit_code, 0) << language;
    }
}

// Without an exact solution and with a blow-up inside the interval there is
// no reference either: the panel says so and shows the end values.
TEST_F(LessonFault, WithoutAReferenceThePanelSaysSoAndShowsTheEndValues) {
    const ProgramRun r = run("Enter 1 " + to_root + " Down Down Down Enter snap Esc Esc Esc T");
    ASSERT_GE(r.snaps.size(), 1u);
    const shell_test::Snapshot& s = r.snaps[0];
    EXPECT_EQ(s.count_texts("   WARTOSC"), 1);
    EXPECT_EQ(s.count_texts("MET.  y"), 1);
    EXPECT_EQ(s.count_texts(" brak yodn"), 1);
    // One Euler step of 2 from y = 1: 1 + 2*1.
    EXPECT_EQ(s.count_texts("1.    3.0000000"), 1);
    EXPECT_EQ(s.count_texts("1. t -"), 1);
    EXPECT_EQ(s.count_texts("  dy -"), 4);
    EXPECT_EQ(r.exit_code, 0);
}

// The family ends a curve whose trial step cannot be evaluated or leaves the
// reals, for the file's equations and the built-in ones alike.
TEST_F(LessonFault, FamiliesOfBlowingUpSolutionsNeverEndTheProgram) {
    // The equations alone: Space from A past X reaches them (Blow's exact
    // solution would stop the family with its message on the way).
    const std::string text = lesson;
    std::ofstream(file) << text.substr(text.find("equation Expy"));
    std::string spaces_to_expy;
    for (int i = 0; i < 24; ++i) spaces_to_expy += " Space";
    const FaultCase cases[] = {
        {"exp(y)", "Enter Down Enter Enter" + spaces_to_expy, "Esc", "Expy:  y' = exp(y)", ""},
        {"y^4", "Enter Down Enter Enter" + spaces_to_expy + " Space", "Esc", "Quartic:  y' = y^4", ""},
        {"problem I in the primer with a 6-stage method",
         "Enter E I Enter Up Enter Space Space Space Space Space Space Space Space", "Esc Esc Esc",
         "I:  y' = -20*t*y^2", ""},
    };
    for (const FaultCase& c : cases) {
        const ProgramRun r = run(c.keys + " snap Esc Esc " + c.back + " T");
        ASSERT_GE(r.snaps.size(), 1u) << c.name;
        bool titled = false;
        for (const std::string& t : r.snaps[0].texts) titled = titled || t.find(c.where) != std::string::npos;
        EXPECT_TRUE(titled) << c.name;
        EXPECT_EQ(r.exit_code, 0) << c.name;
        EXPECT_EQ(r.err.find("run-time error"), std::string::npos) << c.name << ": " << r.err;
    }
}

}  // namespace
