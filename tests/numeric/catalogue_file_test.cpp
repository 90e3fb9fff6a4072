// The teacher's catalogue file: what a good file gives, the one-line message
// of every kind of bad file, and the order the tableau checks compute.
#include "numeric/catalogue_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace numeric_test {
namespace {

using numeric::Real;
using numeric::UserCatalogue;

constexpr const char* sample = R"(# Lesson 3
problem Logistic
  f      = y*(1 - y)
  exact  = 1/(1 + 9*exp(-t))
  t0 = 0   T = 8   y0 = 0.1
  window = auto            # or: window = t0 T ymin ymax
method Ralston
  order = 2
  c = 0, 2/3
  a = 2/3
  b = 1/4, 3/4
method Klasyczna
  c = 0, 1/2, 1/2, 1
  a = 1/2
      0, 1/2
      0, 0, 1
  b = 1/6, 1/3, 1/3, 1/6

equation Wahadlo
  f = -sin(y) + t/10
  window = -5 5 -4 4
compare = Euler, Ralston, Heun, Klasyczna
)";

bool read(const std::string& text, UserCatalogue& c, std::string& error) {
    return numeric::read_catalogue(text, "cat.txt", c, error) && numeric::finish_catalogue(c, error);
}

TEST(CatalogueFile, TheSampleGivesItsProblemEquationAndMethods) {
    UserCatalogue c;
    std::string error;
    ASSERT_TRUE(read(sample, c, error)) << error;

    ASSERT_EQ(c.problems.size(), 1u);
    const numeric::UserProblem& p = c.problems[0];
    EXPECT_EQ(p.name, "Logistic");
    EXPECT_FALSE(p.family_only);
    EXPECT_TRUE(p.has_exact);
    EXPECT_EQ(p.t0, 0);
    EXPECT_EQ(p.t_end, 8);
    EXPECT_EQ(p.y0, 0.1L);  // 1/(1 + 9) = 0.1 to the last bit
    EXPECT_TRUE(p.auto_window);
    // [t0, T] and the exact solution's range 0.1 .. 1/(1 + 9e-8), 5 % wider.
    const Real hi = 1 / (1 + 9 * std::exp(Real(-8)));
    const Real spread = hi - 0.1L;
    EXPECT_EQ(p.window.t_min, 0);
    EXPECT_EQ(p.window.t_max, 8);
    EXPECT_NEAR(static_cast<double>(p.window.y_min), static_cast<double>(0.1L - 0.05L * spread), 1e-15);
    EXPECT_NEAR(static_cast<double>(p.window.y_max), static_cast<double>(hi + 0.05L * spread), 1e-15);
    ASSERT_EQ(p.definition.size(), 5u);
    EXPECT_EQ(p.definition[0], "problem Logistic");
    EXPECT_EQ(p.definition[4], "  window = auto            # or: window = t0 T ymin ymax");

    ASSERT_EQ(c.equations.size(), 1u);
    EXPECT_EQ(c.equations[0].name, "Wahadlo");
    EXPECT_TRUE(c.equations[0].family_only);
    EXPECT_EQ(c.equations[0].window.t_min, -5);
    EXPECT_EQ(c.equations[0].window.y_max, 4);

    ASSERT_EQ(c.methods.size(), 2u);
    EXPECT_EQ(c.methods[0].name, "Ralston");
    EXPECT_EQ(c.methods[0].order, 2);
    EXPECT_EQ(c.methods[0].tableau.stages, 2);
    EXPECT_EQ(c.methods[0].tableau.a[1][0], 2.0L / 3);
    EXPECT_EQ(c.methods[1].order, 4);
    EXPECT_EQ(c.methods[1].tableau.a[3][2], 1);
    EXPECT_EQ(c.methods[1].tableau.c[3], 1);
    // The blank line after the block is not part of its definition.
    EXPECT_EQ(c.methods[1].definition.size(), 6u);

    ASSERT_TRUE(c.has_compare);
    EXPECT_EQ(c.compare[0], 1);
    EXPECT_EQ(c.compare[1], 7);
    EXPECT_EQ(c.compare[2], 5);
    EXPECT_EQ(c.compare[3], 8);
}

struct OrderCase {
    const char* name;
    const char* tableau;  // the lines after "method NAME"
    int order;
};

TEST(CatalogueFile, TheOrderComesFromTheOrderConditions) {
    // clang-format off
    const OrderCase cases[] = {
        {"Euler",     "  b = 1\n", 1},
        {"Midpoint",  "  a = 1/2\n  b = 0, 1\n", 2},
        {"Ralston 2", "  a = 2/3\n  b = 1/4, 3/4\n", 2},
        {"Heun 3",    "  a = 1/3\n      0, 2/3\n  b = 1/4, 0, 3/4\n", 3},
        {"Kutta 3",   "  a = 1/2\n      -1, 2\n  b = 1/6, 2/3, 1/6\n", 3},
        {"RK4",       "  a = 1/2\n      0, 1/2\n      0, 0, 1\n  b = 1/6, 1/3, 1/3, 1/6\n", 4},
        {"3/8 rule",  "  a = 1/3\n      -1/3, 1\n      1, -1, 1\n  b = 1/8, 3/8, 3/8, 1/8\n", 4},
        {"Ralston 4", "  c = 0, 2/5, 7/8 - 3*sqrt(5)/16, 1\n"
                      "  a = 2/5\n"
                      "      (-2889 + 1428*sqrt(5))/1024, (3785 - 1620*sqrt(5))/1024\n"
                      "      (-3365 + 2094*sqrt(5))/6040, (-975 - 3046*sqrt(5))/2552, (467040 + 203968*sqrt(5))/240845\n"
                      "  b = (263 + 24*sqrt(5))/1812, (125 - 1000*sqrt(5))/3828, "
                      "(3426304 + 1661952*sqrt(5))/5924787, (30 - 4*sqrt(5))/123\n", 4},
        {"DP5 in six stages",
                      "  a = 1/5\n"
                      "      3/40, 9/40\n"
                      "      44/45, -56/15, 32/9\n"
                      "      19372/6561, -25360/2187, 64448/6561, -212/729\n"
                      "      9017/3168, -355/33, 46732/5247, 49/176, -5103/18656\n"
                      "  b = 35/384, 0, 500/1113, 125/192, -2187/6784, 11/84\n", 5},
        {"Square a",  "  a = 0, 0\n      1, 0\n  b = 1/2, 1/2\n", 2},
        {"Wrong RK4", "  a = 1/2\n      0, 1/2\n      0, 0, 1/2\n  b = 1/6, 1/3, 1/3, 1/6\n", 1},
        {"Only consistent", "  a = 1\n  b = 1/4, 3/4\n", 1},
    };
    // clang-format on
    for (const OrderCase& k : cases) {
        UserCatalogue c;
        std::string error;
        ASSERT_TRUE(read(std::string("method M\n") + k.tableau, c, error)) << k.name << ": " << error;
        EXPECT_EQ(c.methods[0].order, k.order) << k.name;
        EXPECT_EQ(numeric::order_of(c.methods[0].tableau), k.order) << k.name;
    }
}

struct BadFile {
    const char* text;
    const char* message;
};

TEST(CatalogueFile, EveryErrorIsOneLineWithFileLineAndWhat) {
    // clang-format off
    const BadFile cases[] = {
        // names and syntax
        {"problem P\n  f = y\n  t0 = 0  T = 1  y0 = 1\n  g = 2\n",     "cat.txt:4: unknown name 'g' in a problem block (column 3)"},
        {"method M\n  b = 1\n  exact = t\n",                          "cat.txt:3: unknown name 'exact' in a method block (column 3)"},
        {"problme P\n",                                               "cat.txt:1: unknown name 'problme' (problem, equation or method expected) (column 1)"},
        {"  f = y\n",                                                 "cat.txt:1: f stands outside a problem, equation or method block (column 3)"},
        {"problem P\n  f = y*(1 - y\n  t0 = 0 T = 1 y0 = 1\n",          "cat.txt:2: ')' expected at the end (column 15)"},
        {"problem P\n  f = y + x\n  t0 = 0 T = 1 y0 = 1\n",             "cat.txt:2: unknown name 'x' (column 11)"},
        {"problem P\n  f = y\n  t0 = 0 T = 1 y0 = 1\n  just words\n",  "cat.txt:4: syntax error: only the rows of a continue on lines without '=' (column 1)"},
        {"problem P\n  f = y\n  t0 = 0 T = 1 y0 = 1 = 2\n",            "cat.txt:3: syntax error: a name is expected before '=' (column 23)"},
        {"problem P\n  f =\n",                                        "cat.txt:2: no value given for f (column 6)"},
        {"problem P\n  f = y\n  f = t\n",                             "cat.txt:3: f is given twice"},
        {"problem P\n  f = y\n  t0 = 0 T = 1 y0 = 1\n  window = 0 1 2\n", "cat.txt:4: window needs four numbers t_min t_max y_min y_max (or auto) (column 12)"},
        {"problem P\n  f = y\n  t0 = 0 T = 1 y0 = 1\n  window = 0 1 2 1\n", "cat.txt:4: window: y_max must be greater than y_min (column 18)"},
        {"problem \n",                                                "cat.txt:1: a name is expected after the keyword"},
        {"problem A\n",                                               "cat.txt:1: the name A is already taken (column 9)"},
        {"method Runge-Kutta\n",                                      "cat.txt:1: the name Runge-Kutta is already taken (column 8)"},
        {"method A very long name of a method\n",                     "cat.txt:1: the name is too long: at most 20 characters (column 8)"},
        {"problem P\n  f = y\n  t0 = 0 T = 1 y0 = 1 \xc3\xa9\n",       "cat.txt:3: a character outside printable ASCII (column 23)"},
        // missing and inconsistent values
        {"problem P\n  f = y\n  T = 1\n",                             "cat.txt:1: problem P has no t0"},
        {"problem P\n  exact = t\n",                                  "cat.txt:1: problem P has no f"},
        {"problem P\n  f = y\n  t0 = 0 T = 1\n",                      "cat.txt:1: problem P has no y0 (and no exact solution)"},
        {"problem P\n  f = y\n  t0 = 1 T = 1 y0 = 1\n",               "cat.txt:3: T must be greater than t0 (column 14)"},
        {"problem P\n  f = y\n  exact = exp(t)\n  t0 = 0 T = 1 y0 = 1.001\n", "cat.txt:4: y0 = 1.001 but exact gives 1 at t0 (column 21)"},
        {"problem P\n  f = y\n  exact = y\n  t0 = 0 T = 1\n",         "cat.txt:3: exact is a function of t alone (column 11)"},
        {"problem P\n  f = y\n  exact = 1/t\n  t0 = 0 T = 1\n",       "cat.txt:3: exact gives division by zero at t0 (column 11)"},
        {"problem P\n  f = 1/(t - 0.5)\n  t0 = 0 T = 1 y0 = 0\n",      "cat.txt:1: window = auto: f gives division by zero near t = 0.4990234375"},
        // ranges that no screen can draw
        {"problem P\n  f = 0\n  t0 = -1e4000  T = 1e4000  y0 = 1\n",  "cat.txt:3: the interval from t0 to T is too large or too small to draw (column 21)"},
        {"problem P\n  f = 0\n  t0 = 0  T = 1e4931  y0 = 1\n",        "cat.txt:3: the interval from t0 to T is too large or too small to draw (column 15)"},
        {"problem P\n  f = 0\n  t0 = 0 T = 1 y0 = 0\n  window = -1e4932 1e4932 -1 1\n", "cat.txt:4: window: the t range is too large or too small to draw (column 12)"},
        {"problem P\n  f = 0\n  t0 = 0 T = 1 y0 = 0\n  window = 0 1 -1e4932 1e4932\n", "cat.txt:4: window: the y range is too large or too small to draw (column 16)"},
        {"problem P\n  f = 0\n  t0 = 0 T = 1 y0 = 0\n  window = 0 1 1e3000 2e3000\n", "cat.txt:4: window: the y range is too large or too small to draw (column 16)"},
        {"problem P\n  f = 0\n  t0 = 0 T = 1 y0 = 0\n  window = 0 1e-4930 -1 1\n", "cat.txt:4: window: the t range is too large or too small to draw (column 12)"},
        {"equation Q\n  f = y\n  window = 0 1 -1e4932 1e4932\n",     "cat.txt:3: window: the y range is too large or too small to draw (column 16)"},
        {"problem P\n  f = y\n  exact = exp(t)\n  t0 = 0 T = 11356\n", "cat.txt:3: window = auto: the solution's values are too large to draw (column 11)"},
        {"problem P\n  f = y\n  exact = exp(t)\n  t0 = 0 T = 11356\n  window = auto\n", "cat.txt:5: window = auto: the solution's values are too large to draw (column 12)"},
        {"problem P\n  f = 1e4931\n  t0 = 0 T = 1 y0 = 0\n",           "cat.txt:2: window = auto: the solution's values are too large to draw (column 7)"},
        {"equation Q\n  f = y\n",                                     "cat.txt:1: equation Q has no window"},
        {"equation Q\n  f = y\n  window = auto\n",                    "cat.txt:3: an equation needs its window as four numbers (column 12)"},
        // constants
        {"problem P\n  f = y\n  t0 = 0 T = 1/0 y0 = 1\n",             "cat.txt:3: division by zero in a constant (column 15)"},
        {"method M\n  b = 1/2, 1/(2 - 2)\n",                          "cat.txt:2: division by zero in a constant (column 13)"},
        {"problem P\n  f = y\n  t0 = t T = 1 y0 = 1\n",               "cat.txt:3: t has no value here: a constant is expected (column 8)"},
        // tableaux
        {"method M\n  a = 1/2, 1/2\n  b = 1/2, 1/2\n",                "cat.txt:2: the tableau is not explicit: the row of stage 2 has 2 entries, 1 below the diagonal (column 12)"},
        {"method M\n  a = 0, 1\n      1, 0\n  b = 1/2, 1/2\n",         "cat.txt:2: the tableau is not explicit: a(1,2) is not 0 (column 10)"},
        {"method M\n  a = 1\n  b = 1/2, 1/4\n",                       "cat.txt:3: the weights b sum to 0.75, not 1 (column 7)"},
        {"method M\n  c = 0, 1/2\n  a = 1\n  b = 1/2, 1/2\n",          "cat.txt:2: c of stage 2 is 0.5 but its row of a sums to 1 (column 10)"},
        {"method M\n  c = 0, 1\n  a = 1\n  b = 1/2, 1/2\n  order = 3\n", "cat.txt:5: order = 3 is declared, the order conditions give 2 (column 11)"},
        {"method M\n  b = 1/2, 1/2\n",                                "cat.txt:1: method M has no a"},
        {"method M\n  a = 1\n",                                       "cat.txt:1: method M has no b"},
        {"method M\n  a = 1\n      1, 1\n  b = 1/2, 1/2\n",            "cat.txt:3: too many entries: a has 2 rows, 2 stages have 1 below the diagonal"},
        {"method M\n  b = 1/7, 1/7, 1/7, 1/7, 1/7, 1/7, 1/7\n",        "cat.txt:2: too many entries: b has 7, at most 6 stages (column 37)"},
        {"method M\n  a = 1/2\n  b = 1/3, 1/3, 1/3\n",               "cat.txt:2: a has 1 rows, 3 stages need 2"},
        {"method M\n  a = 1/2\n      1\n  b = 1/3, 1/3, 1/3\n",      "cat.txt:3: the row of stage 3 has 1 entries, 2 expected"},
        {"method M\n  c = 0\n  a = 1\n  b = 1/2, 1/2\n",             "cat.txt:2: c has 1 entries, b has 2 (column 7)"},
        {"method M\n  a = 1\n  b = 1/2, 1/2\n  order = 1.5\n",        "cat.txt:4: order must be a whole number from 1 (column 11)"},
        // of two faults in a tableau, the one of b's entries, then a, then c, then b's sum, then the order
        {"method M\n  a = 1/2, 1/2\n  b = 1/2, 1/0\n",                "cat.txt:3: division by zero in a constant (column 13)"},
        {"method M\n  a = 1/2, 1/2\n  b = 1/2, 1/4\n",                "cat.txt:2: the tableau is not explicit: the row of stage 2 has 2 entries, 1 below the diagonal (column 12)"},
        {"method M\n  c = 0, 1/2\n  a = 1\n  b = 1/2, 1/4\n",          "cat.txt:2: c of stage 2 is 0.5 but its row of a sums to 1 (column 10)"},
        {"method M\n  a = 1\n  b = 1/2, 1/4\n  order = 3\n",          "cat.txt:3: the weights b sum to 0.75, not 1 (column 7)"},
        {"method M\n  a = 1\n  b = 1/2, 1/2\nmethod M\n",              "cat.txt:4: the name M is already taken (column 8)"},
        {"compare = Euler, Heun\n",                                   "cat.txt:1: compare names 2 methods, 4 are needed (column 11)"},
        {"compare = Euler, Heun, Runge, Ralstn\n",                    "cat.txt:1: compare: no method is named Ralstn"},
    };
    // clang-format on
    for (const BadFile& k : cases) {
        UserCatalogue c;
        std::string error;
        EXPECT_FALSE(read(k.text, c, error)) << k.text;
        EXPECT_EQ(error, k.message) << k.text;
    }
}

// A message quotes the file's words only as far as one line holds: the
// reason after a huge number or name stays, and the line stays short.
TEST(CatalogueFile, AHugeWordInTheFileIsCutInItsMessage) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::string digits(500000, '9'), name(1000, 'x');
    for (const Case& k : {
             Case{"problem P\n  f = y + " + digits + "\n  t0 = 0 T = 1 y0 = 1\n",
                  "cat.txt:2: the number 9999999999999999... is out of range (column 11)"},
             Case{"problem P\n  f = y + " + name + "\n  t0 = 0 T = 1 y0 = 1\n",
                  "cat.txt:2: unknown name 'xxxxxxxxxxxxxxx... (column 11)"},
         }) {
        UserCatalogue c;
        std::string error;
        EXPECT_FALSE(read(k.text, c, error));
        EXPECT_EQ(error, k.message);
    }
}

// A compare line names the built-in methods as the method list shows them
// in either language; a name of neither list (or with its bracket) is none.
TEST(CatalogueFile, CompareTakesTheListNamesOfEitherLanguage) {
    struct Compare {
        const char* names;
        int16_t ids[4];  // 0: the line is refused
    };
    // clang-format off
    const Compare cases[] = {
        {"Euler, End-Slope Euler, Midpoint, Improved Euler",  {1, 2, 3, 4}},
        {"Euler, Modyfikacja, Runge, Euler-Cauchy",           {1, 2, 3, 4}},
        {"Heun 3rd order, Heun, Runge-Kutta, Midpoint",       {5, 5, 6, 3}},
        {"Euler, Modified Euler, Runge, Heun",                {0, 0, 0, 0}},
        {"Euler, Midpoint (2,2), Runge, Heun",                {0, 0, 0, 0}},
    };
    // clang-format on
    for (const Compare& k : cases) {
        UserCatalogue c;
        std::string error;
        ASSERT_TRUE(numeric::read_catalogue(std::string("compare = ") + k.names + "\n", "cat.txt", c, error)) << error;
        const bool resolved = numeric::finish_catalogue(c, error);
        EXPECT_EQ(resolved, k.ids[0] != 0) << k.names << ": " << error;
        if (!resolved) continue;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.compare[i], k.ids[i]) << k.names;
    }
}

TEST(CatalogueFile, AtMostSevenProblemsAndFourteenMethodsFitTheLists) {
    std::string problems;
    for (int i = 1; i <= 8; ++i) problems += "problem P" + std::to_string(i) + "\n  f = y\n  t0 = 0 T = 1 y0 = 1\n";
    UserCatalogue c;
    std::string error;
    EXPECT_FALSE(read(problems, c, error));
    EXPECT_EQ(error, "cat.txt:22: too many problems: 7 fit beside the built-in ones");

    std::string methods;
    for (int i = 1; i <= 15; ++i) methods += "method M" + std::to_string(i) + "\n  b = 1\n";
    c = UserCatalogue{};
    EXPECT_FALSE(read(methods, c, error));
    EXPECT_EQ(error, "cat.txt:29: too many methods: 14 fit beside the built-in ones");
}

TEST(CatalogueFile, SeveralFilesAddUpAndAnUnreadableOneSaysSo) {
    const std::string dir = ::testing::TempDir();
    const std::string first = dir + "/veldano_cat_1.txt";
    const std::string second = dir + "/veldano_cat_2.txt";
    std::ofstream(first) << "method Ralston\r\n  a = 2/3\r\n  b = 1/4, 3/4\r\n";
    std::ofstream(second) << "method Ralston\n  b = 1\n";
    UserCatalogue c;
    std::string error;
    ASSERT_TRUE(numeric::load_catalogue_file(first, c, error)) << error;
    EXPECT_EQ(c.methods.size(), 1u);
    EXPECT_FALSE(numeric::load_catalogue_file(second, c, error));
    EXPECT_EQ(error, second + ":1: the name Ralston is already taken (column 8)");
    EXPECT_FALSE(numeric::load_catalogue_file(dir + "/no such file.txt", c, error));
    EXPECT_EQ(error, dir + "/no such file.txt:0: cannot be read (No such file or directory)");
    std::remove(first.c_str());
    std::remove(second.c_str());
}

// What is not a small regular file is refused with one line: a FIFO would
// hang the start, a device or a huge file fill the memory.
TEST(CatalogueFile, WhatIsNotASmallTextFileCannotBeRead) {
    char pattern[] = "/tmp/veldano-cat-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string fifo = dir + "/fifo.txt", big = dir + "/big.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(big) << "method Ralston\n  a = 2/3\n  b = 1/4, 3/4\n";
    std::filesystem::resize_file(big, (1u << 20) + 1);
    struct Case {
        std::string path, why;
    };
    for (const Case& c : {Case{fifo, "not a regular file"}, Case{"/dev/zero", "not a regular file"},
                          Case{dir, "not a regular file"}, Case{big, "larger than 1 MiB"}}) {
        UserCatalogue cat;
        std::string error;
        alarm(20);  // a reader that blocks fails here instead of hanging the run
        EXPECT_FALSE(numeric::load_catalogue_file(c.path, cat, error));
        alarm(0);
        EXPECT_EQ(error, c.path + ":0: cannot be read (" + c.why + ")");
    }
    std::filesystem::remove_all(dir);
}

// The samples of both languages are the same catalogue under their names:
// their compare lines name the built-in methods in either language.
TEST(CatalogueFile, TheSamplesBesideTheHelpFileReadCleanlyAndAlike) {
    UserCatalogue english, polish;
    std::string error;
    ASSERT_TRUE(numeric::load_catalogue_file("shell/catalogue-sample.txt", english, error)) << error;
    ASSERT_TRUE(numeric::finish_catalogue(english, error)) << error;
    ASSERT_TRUE(numeric::load_catalogue_file("shell/catalogue-sample-pl.txt", polish, error)) << error;
    ASSERT_TRUE(numeric::finish_catalogue(polish, error)) << error;
    for (const UserCatalogue* c : {&english, &polish}) {
        ASSERT_EQ(c->problems.size(), 2u);
        EXPECT_FALSE(c->problems[1].has_exact);
        EXPECT_EQ(c->equations.size(), 1u);
        ASSERT_EQ(c->methods.size(), 3u);
        EXPECT_EQ(c->methods[2].order, 4);
        ASSERT_TRUE(c->has_compare);
    }
    for (std::size_t k = 0; k < 2; ++k) EXPECT_EQ(english.problems[k].f_text, polish.problems[k].f_text);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(english.compare[i], polish.compare[i]);
    EXPECT_EQ(english.compare[2], 5);  // Heun 3rd order, Heun
}

}  // namespace
}  // namespace numeric_test
