// The key script the program writes for the screen it ends on (--screen-keys):
// the fewest keys, no hot letters; played from the start it shows the same
// picture, and in English it leads to the same place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/shell/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using shell_test::ProgramRun;
using shell_test::run_program;

// Three problems of the teacher's, an equation for the family screen and a
// method: the lists grow, the family's cycle too.
constexpr const char* lesson_file = R"(problem Kopia C
  f = pi*cos(pi*t)
  exact = sin(pi*t) + 0.1
  t0 = 0   T = 0.75
  window = 0 0.75 0.1 1.1
problem Tlumienie
  f = -y + sin(3*t)
  t0 = 0   T = 6   y0 = 1
problem Ostatni
  f = -2*y
  t0 = 0   T = 1   y0 = 1
equation Wahadlo
  f = -sin(y) + t/10
  window = -6 6 -4 4
method Klasyczna
  c = 0, 1/2, 1/2, 1
  a = 1/2
      0, 1/2
      0, 0, 1
  b = 1/6, 1/3, 1/3, 1/6
)";

enum class Catalogue { none, lesson, broken_default };

struct ScreenCase {
    const char* name;
    const char* keys;         // a way there, with hot letters
    const char* screen_keys;  // what the program writes for it
    Catalogue catalogue = Catalogue::none;
    const char* shows = nullptr;  // the keys of the picture the script shows, when not `keys`'s
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class ScreenKeys : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.path / "config" / "veldano");
        std::ofstream(dir.path / "lesson.txt") << lesson_file;
        std::ofstream(dir.path / "config" / "veldano" / "catalogue.txt") << "problem Zly\n  f = y +\n";
    }

    ProgramRun run(const std::string& keys, const char* lang, bool screen_keys) const {
        std::vector<std::string> args = {"--lang", lang};
        if (screen_keys) args.push_back("--screen-keys");
        std::vector<std::pair<std::string, std::string>> env = {{"XDG_CONFIG_HOME", (dir.path / "no-config").string()}};
        if (GetParam().catalogue == Catalogue::lesson) {
            args.push_back("--catalogue");
            args.push_back((dir.path / "lesson.txt").string());
        }
        if (GetParam().catalogue == Catalogue::broken_default) env[0].second = (dir.path / "config").string();
        return run_program(keys, env, args);
    }

    test_support::TempDir dir{"veldano-screen-keys-"};
};

TEST_P(ScreenKeys, FewestKeysToTheSamePicture) {
    const ScreenCase& c = GetParam();
    const ProgramRun there = run(c.keys, "pl", true);
    ASSERT_EQ(there.exit_code, 3) << there.err;
    EXPECT_EQ(there.out, std::string(c.screen_keys) + "\n");

    const ProgramRun link = run(c.screen_keys, "pl", false);
    ASSERT_EQ(link.exit_code, 3) << link.err;
    const ProgramRun shown = c.shows ? run(c.shows, "pl", false) : there;
    ASSERT_FALSE(shown.last_png.empty());
    EXPECT_TRUE(link.last_png == shown.last_png) << "the script's screen is not the picture of " << shown.last().mode;

    // The same keys in English reach the same place: it writes them again.
    const ProgramRun english = run(c.screen_keys, "en", true);
    EXPECT_EQ(english.out, std::string(c.screen_keys) + "\n");
}

std::string times(const char* key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(" ") + key;
    return s;
}

const std::string spaces14 = times("Space", 14), spaces23 = times("Space", 23), spaces11 = times("Space", 11);
const std::string enters10 = times("Enter", 10);
const std::string to_x = "Enter R Enter" + spaces23, x_keys = "Enter Down Enter Up Enter" + spaces11;
const std::string to_a_again = "Enter R Up Up Up Enter" + spaces14;
const std::string d_at_1024 = "Enter 1 Down Down Down Enter" + enters10;
const std::string d_at_1024_keys = "Enter Up Up Up Enter Down Down Down Enter" + enters10;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Screens, ScreenKeys, ::testing::Values(
    //         name              keys  screen_keys  catalogue  (the picture of)
    ScreenCase{"title",          "",   ""},
    ScreenCase{"menu_last_item", "Enter Up", "Enter Up"},
    ScreenCase{"quit_yes",       "Enter Down Esc Left", "Enter Down Esc Left"},
    ScreenCase{"quit_no",        "Enter Esc", "Enter Esc"},
    ScreenCase{"information_2",  "Enter I PgDn", "Enter Enter PgDn"},
    // the index of F1 and a topic opened from it lead to the page under them
    ScreenCase{"help_index",     "Enter I PgDn F1 Down Enter PgDn", "Enter Enter PgDn", Catalogue::none, "Enter I PgDn"},
    // F1's help over a list leads to the list
    ScreenCase{"help_of_a_list", "Enter 1 Down Down F1", "Enter Up Up Up Enter Down Down",
               Catalogue::none, "Enter 1 Down Down"},
    ScreenCase{"method_list",    "Enter D Enter Down Down", "Enter Down Down Down Enter Enter Down Down"},
    // the family from the list item nearest the equation: X from M
    ScreenCase{"family_x",       to_x.c_str(), x_keys.c_str()},
    ScreenCase{"family_wrapped", to_a_again.c_str(), "Enter Down Enter Enter"},
    // the primer: Runge-Kutta on C at N = 5, the fourth Space of its walk
    ScreenCase{"primer_stage",   "Enter E Down Down Enter Down Down Down Down Down Enter "
                                 "Esc Enter Esc Enter Esc Space Space Space Space",
                                 "Enter Down Down Enter Down Down Enter Up Enter "
                                 "Esc Enter Esc Enter Esc Space Space Space Space"},
    ScreenCase{"primer_broken",  "Enter E Enter Enter Space Esc", "Enter Down Down Enter Enter Enter Space Esc"},
    ScreenCase{"primer_done",    "Enter E Enter Enter Space Space", "Enter Down Down Enter Enter Enter Space Space"},
    ScreenCase{"step_lengths",   "Enter D Enter Up Enter Space Enter Enter Space Enter",
                                 "Enter Down Down Down Enter Enter Up Enter Space Enter Enter Space Enter"},
    // eight Spaces: every window drawn twice
    ScreenCase{"step_lengths_8", "Enter D Enter Enter Space Space Space Space Space Space Space Space",
                                 "Enter Down Down Down Enter Enter Enter Space Space Space Space Space Space Space Space"},
    ScreenCase{"comparison",     d_at_1024.c_str(), d_at_1024_keys.c_str()},
    ScreenCase{"comparison_1_2", "Enter 2 Enter Space Space Space", "Enter Up Up Enter Enter Enter Enter"},
    ScreenCase{"broken_default", "Enter Esc 1 Enter", "Enter Esc Up Up Up Enter Enter", Catalogue::broken_default},
    ScreenCase{"warning_window", "Enter", "Enter", Catalogue::broken_default},
    // the teacher's: the equation after the problems, the last problem, the method
    ScreenCase{"family_lesson",  "Enter R Up Enter Space", "Enter Down Enter Up Enter Space", Catalogue::lesson},
    ScreenCase{"primer_lesson",  "Enter E Up Enter Up Enter Space", "Enter Down Down Enter Up Enter Up Enter Space",
               Catalogue::lesson}),
    [](const ::testing::TestParamInfo<ScreenCase>& param) { return std::string(param.param.name); });
// clang-format on

}  // namespace
