// The teacher's catalogue file: what a good file gives, the one-line message
// of every kind of bad file, and the order the tableau checks compute.
#include "numeric/catalogue_file.h"
#include "tests/support/language.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace numeric_test {
namespace {

using numeric::Real;
using numeric::UserCatalogue;
using test_support::InLanguage;
// The messages under test exist in English and Polish. Tests that compare literal English text
// switch to this value first, and the tests that run both languages compare against it to pick the
// expected string.
constexpr lang::Language en = lang::Language::english;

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

// Runs both stages a file goes through: parsing under the name cat.txt, which then starts each
// message, and finishing, which among other things resolves the compare names. If parsing fails,
// the && skips the second stage, so error keeps the parser's message. A caller that reuses a
// catalogue for the same block names must empty it first, or the names clash.
bool read(const std::string& text, UserCatalogue& c, std::string& error) {
    return numeric::read_catalogue(text, "cat.txt", c, error) && numeric::finish_catalogue(c, error);
}

TEST(CatalogueFile, TheSampleGivesItsProblemEquationAndMethods) {
    UserCatalogue c;
    std::string error;
    // An ASSERT rather than an EXPECT, because the lines below index into the vectors that a
    // failed read would leave short.
    ASSERT_TRUE(read(sample, c, error)) << error;

    ASSERT_EQ(c.problems.size(), 1u);
    const numeric::UserProblem& p = c.problems[0];
    EXPECT_EQ(p.name, "Logistic");
    EXPECT_FALSE(p.family_only);
    EXPECT_TRUE(p.has_exact);
    EXPECT_EQ(p.t0, 0);
    EXPECT_EQ(p.t_end, 8);
    // Block P gives y0 = 0.1 and an exact solution as well, and the two have to agree at t0.
    // Comparing with the long double 0.1L, not the double 0.1, matters because the two constants
    // differ where long double is wider.
    EXPECT_EQ(p.y0, 0.1L);  // 1/(1 + 9) = 0.1 to the last bit
    EXPECT_TRUE(p.auto_window);
    // [t0, T] and the exact solution's range 0.1 .. 1/(1 + 9e-8), 5 % wider.
    const Real hi = 1 / (1 + 9 * std::exp(Real(-8)));
    // The solution rises over the whole interval, so its extremes are its end values. With hi
    // about 0.99699 the spread is about 0.89699 and 5 % of it 0.04485, which makes the window run
    // from about 0.05515 to about 1.04184.
    const Real spread = hi - 0.1L;
    EXPECT_EQ(p.window.t_min, 0);
    EXPECT_EQ(p.window.t_max, 8);
    // The y limits come out of several rounded operations, so they are compared within 1e-15. The
    // t limits above take no margin and can be compared exactly.
    EXPECT_NEAR(static_cast<double>(p.window.y_min), static_cast<double>(0.1L - 0.05L * spread), 1e-15);
    EXPECT_NEAR(static_cast<double>(p.window.y_max), static_cast<double>(hi + 0.05L * spread), 1e-15);
    // The heading and the four lines below it. The definition keeps the lines as typed, with their
    // indentation and trailing comments.
    ASSERT_EQ(p.definition.size(), 5u);
    EXPECT_EQ(p.definition[0], "problem Logistic");
    EXPECT_EQ(p.definition[4], "  window = auto            # or: window = t0 T ymin ymax");

    ASSERT_EQ(c.equations.size(), 1u);
    EXPECT_EQ(c.equations[0].name, "Wahadlo");
    // An equation block has a window but no t0, T or y0, so there is no single solution to
    // integrate, only the family of curves.
    EXPECT_TRUE(c.equations[0].family_only);
    EXPECT_EQ(c.equations[0].window.t_min, -5);
    EXPECT_EQ(c.equations[0].window.y_max, 4);

    ASSERT_EQ(c.methods.size(), 2u);
    EXPECT_EQ(c.methods[0].name, "Ralston");
    // The declared order must agree with the coefficients: for this tableau b2*c2 = 3/4 * 2/3 =
    // 1/2, which is the condition of order 2, while b2*c2^2 = 1/3 holds too but b3 does not exist
    // to meet the remaining one of order 3.
    EXPECT_EQ(c.methods[0].order, 2);
    EXPECT_EQ(c.methods[0].tableau.stages, 2);
    // Indices count from 0, so a[1][0] is the row of stage 2, its first entry. The expected
    // quotient is formed in long double; a double 2.0 / 3 would differ in the last bits where long
    // double is wider.
    EXPECT_EQ(c.methods[0].tableau.a[1][0], 2.0L / 3);
    // The block declares no order, so this 4 was worked out from its coefficients.
    EXPECT_EQ(c.methods[1].order, 4);
    EXPECT_EQ(c.methods[1].tableau.a[3][2], 1);
    EXPECT_EQ(c.methods[1].tableau.c[3], 1);
    // The blank line after the block is not part of its definition.
    EXPECT_EQ(c.methods[1].definition.size(), 6u);
    // Nor is the compare line after the last block: F1 on it shows the block alone.
    EXPECT_EQ(c.equations[0].definition.back(), "  window = -5 5 -4 4");

    ASSERT_TRUE(c.has_compare);
    // Ids 1 to 6 belong to the built-in methods, and the file's own follow in the order of their
    // blocks: Ralston becomes 7 and Klasyczna 8, while Euler is 1 and Heun 5.
    EXPECT_EQ(c.compare[0], 1);
    EXPECT_EQ(c.compare[1], 7);
    EXPECT_EQ(c.compare[2], 5);
    EXPECT_EQ(c.compare[3], 8);
}

// The rows of a may stand on lines of their own, or after ';' on one line.
TEST(CatalogueFile, TheRowsOfATakeSemicolonsAsNewLines) {
    // One tableau in three layouts. The first, with a line for each row, is the reference for the
    // other two.
    UserCatalogue lines, semicolons, mixed;
    std::string error;
    ASSERT_TRUE(read("method M\n  a = 1/2\n      0, 1/2\n      0, 0, 1\n  b = 1/6, 1/3, 1/3, 1/6\n", lines, error));
    ASSERT_TRUE(read("method M\n  a = 1/2; 0, 1/2; 0, 0, 1\n  b = 1/6, 1/3, 1/3, 1/6\n", semicolons, error)) << error;
    // The first row ends in ';' and a line break at once. The pair must count as one separator: an
    // empty row between them would shift the rows below.
    ASSERT_TRUE(read("method M\n  a = 1/2;\n      0, 1/2; 0, 0, 1\n  b = 1/6, 1/3, 1/3, 1/6\n", mixed, error)) << error;
    for (const UserCatalogue* c : {&semicolons, &mixed}) {
        EXPECT_EQ(c->methods.at(0).order, 4);
        // Only the entries below the diagonal are compared, since an explicit method has no
        // others. Row 0 has none, so the inner loop skips it.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < i; ++j)
                EXPECT_EQ(c->methods[0].tableau.a[i][j], lines.methods.at(0).tableau.a[i][j]) << i << j;
    }
}

// The name labels a failure only. Each block is called M in the text that is read, so the names
// here are free to hold what a catalogue name might not.
struct OrderCase {
    const char* name;
    const char* tableau;  // the lines after "method NAME"
    // The highest order whose conditions the coefficients meet, including those of all lower
    // orders.
    int order;
};

// No case declares an order, so the reader has to compute it. Ralston 4 alone gives c; for the
// others the nodes follow from the row sums of a. The wrong RK4 shows how a single entry costs
// three orders: with 1/2 in the last row the nodes are 0, 1/2, 1/2, 1/2, and the sum of b*c is
// 5/12 instead of 1/2, so only order 1 is left.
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
        // A new catalogue for each case, because a second block named M in the same one would be
        // refused as a name already taken.
        UserCatalogue c;
        std::string error;
        ASSERT_TRUE(read(std::string("method M\n") + k.tableau, c, error)) << k.name << ": " << error;
        // The order is checked on two paths: the value the reader stored with the method, and
        // below it a direct computation from the stored tableau.
        EXPECT_EQ(c.methods[0].order, k.order) << k.name;
        EXPECT_EQ(numeric::order_of(c.methods[0].tableau), k.order) << k.name;
    }
}

// The conditions of orders 2..4 worked out one by one in double: the oracle
// of the largest miss.
double miss_to_order_4(const numeric::Tableau& t) {
    // The nodes are rebuilt from the row sums of a instead of taken from the tableau, which keeps
    // the oracle independent of what the reader stored as c. The arrays are zeroed, since the
    // loops add to them, and hold max_stages entries, which the stage count may not exceed.
    const int s = t.stages;
    double c[numeric::max_stages] = {}, ac[numeric::max_stages] = {}, acc[numeric::max_stages] = {},
           aac[numeric::max_stages] = {};
    // Only j < i is read: in an explicit method a stage depends on the stages before it. Stage 1
    // therefore keeps the node 0.
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < i; ++j) c[i] += double(t.a[i][j]);
    // ac is the product of a with the nodes and acc that of a with their squares. For the
    // classical RK4 with nodes 0, 1/2, 1/2, 1 this gives ac = 0, 0, 1/4, 1/2 and acc = 0, 0, 1/8,
    // 1/4.
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < i; ++j) {
            ac[i] += double(t.a[i][j]) * c[j];
            acc[i] += double(t.a[i][j]) * c[j] * c[j];
        }
    // Applies a once more, to ac. For RK4 the last stage alone gets a value, 1 * 1/4, and weighted
    // with b4 = 1/6 it gives the 1/24 that the last condition wants.
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < i; ++j) aac[i] += double(t.a[i][j]) * ac[j];
    double sums[8] = {};
    // Weights each elementary sum with b. The index of a sum is the link to its target in wanted,
    // so the two lists must stay in the same order.
    for (int i = 0; i < s; ++i) {
        const double b = double(t.b[i]);
        sums[0] += b * c[i];
        sums[1] += b * c[i] * c[i];
        sums[2] += b * ac[i];
        sums[3] += b * c[i] * c[i] * c[i];
        sums[4] += b * c[i] * ac[i];
        sums[5] += b * acc[i];
        sums[6] += b * aac[i];
    }
    // Entry 0 is the condition of order 2, entries 1 and 2 those of order 3, and entries 3 to 6
    // those of order 4. The sum of b is not among them, since the reader refuses a tableau whose
    // weights do not sum to 1.
    const double wanted[7] = {1.0 / 2, 1.0 / 3, 1.0 / 6, 1.0 / 4, 1.0 / 8, 1.0 / 12, 1.0 / 24};
    double worst = 0;
    // The largest absolute miss counts. With the weights 0.1666667 and 0.3333333 the sum of b*c is
    // still 0.5, but that of b*c^2 misses by about 1.7e-8 and that of b*c^3 by 2.5e-8, so the
    // result is 2.5e-8.
    for (int k = 0; k < 7; ++k) worst = std::max(worst, std::fabs(sums[k] - wanted[k]));
    return worst;
}

// Pairs a tableau with the order it truly has and the one it almost has. The two are equal when no
// higher order is nearly met; the warning may still be set then, as in the case of the mistyped
// row.
struct NearOrderCase {
    const char* name;
    const char* tableau;  // the lines after "method NAME"
    int order, near_order;
    const char* warning;  // in English, the residual as %s
};

// The order is the one the conditions give to 1e-12; coefficients typed to a
// few digits that meet a higher order's conditions to 1e-6 are told so, with
// that order and their largest miss. A method without c and order whose
// coefficients give order 1 is told that a typo is likely.
TEST(CatalogueFile, CoefficientsTypedToAFewDigitsAreToldWhatTheyNearlyReach) {
    // The warnings in the table are English text, so the language has to be set before the first
    // read composes one.
    const InLanguage in(en);
    // clang-format off
    const NearOrderCase cases[] = {
        {"Ralston 4 to 8 digits",
         "  c = 0, 0.4, 0.45573725, 1\n"
         "  a = 0.4\n"
         "      0.29697761, 0.15875964\n"
         "      0.21810040, -3.05096516, 3.83286476\n"
         "  b = 0.17476028, -0.55148066, 1.20553560, 0.17118478\n",
         1, 4, "the conditions of order 4 hold only to %s: type exact fractions or sqrt(5)"},
        {"RK4 to 7 digits",
         "  a = 1/2; 0, 1/2; 0, 0, 1\n  b = 0.1666667, 0.3333333, 0.3333333, 0.1666667\n",
         2, 4, "the conditions of order 4 hold only to %s: type exact fractions or sqrt(5)"},
        {"RK4 in fractions",
         "  a = 1/2; 0, 1/2; 0, 0, 1\n  b = 1/6, 1/3, 1/3, 1/6\n", 4, 4, ""},
        {"Ralston 4 with roots",
         "  c = 0, 2/5, 7/8 - 3*sqrt(5)/16, 1\n"
         "  a = 2/5\n"
         "      (-2889 + 1428*sqrt(5))/1024, (3785 - 1620*sqrt(5))/1024\n"
         "      (-3365 + 2094*sqrt(5))/6040, (-975 - 3046*sqrt(5))/2552, (467040 + 203968*sqrt(5))/240845\n"
         "  b = (263 + 24*sqrt(5))/1812, (125 - 1000*sqrt(5))/3828, "
         "(3426304 + 1661952*sqrt(5))/5924787, (30 - 4*sqrt(5))/123\n", 4, 4, ""},
        {"RK4 with a typo",
         "  a = 1/2; 0, 1/2; 0, 0, 1/2\n  b = 1/6, 1/3, 1/3, 1/6\n",
         1, 1, "order 1 without c or order: a typo in a row?"},
        {"the same with its c", "  c = 0, 1/2, 1/2, 1/2\n  a = 1/2; 0, 1/2; 0, 0, 1/2\n  b = 1/6, 1/3, 1/3, 1/6\n",
         1, 1, ""},
        {"Euler", "  b = 1\n", 1, 1, ""},
    };
    // clang-format on
    for (const NearOrderCase& k : cases) {
        UserCatalogue c;
        std::string error;
        ASSERT_TRUE(read(std::string("method M\n") + k.tableau, c, error)) << k.name << ": " << error;
        // The reader keeps the order and the warning with the method, while the residual is only
        // in the result of check_order. That is why the check is run again here on the stored
        // tableau.
        const numeric::UserMethod& m = c.methods.at(0);
        const numeric::OrderCheck check = numeric::check_order(m.tableau);
        EXPECT_EQ(m.order, k.order) << k.name;
        EXPECT_EQ(check.order, k.order) << k.name;
        EXPECT_EQ(check.near_order, k.near_order) << k.name;
        std::string warning = k.warning;
        // Both cases that come here nearly reach order 4, the order the oracle is written for. A
        // case that nearly reaches another order would need an oracle of its own.
        if (k.near_order > k.order) {
            const double oracle = miss_to_order_4(m.tableau);
            // The tolerance is relative, because the residual is itself tiny: for a miss of 2.5e-8
            // it allows 2.5e-14. That leaves room for the rounding of the oracle, which works in
            // double.
            EXPECT_NEAR(double(check.residual), oracle, oracle * 1e-6) << k.name;
            // These two bounds check the table, not the reader: a miss below 1e-12 would count as
            // a condition met, and one above 1e-6 would not be near enough for the warning.
            EXPECT_GT(oracle, 1e-12) << k.name;
            EXPECT_LT(oracle, 1e-6) << k.name;
            char residual[32];
            // Two significant digits, as the warning prints them, so the miss of about 2.5e-8
            // becomes 2.5e-08.
            std::snprintf(residual, sizeof residual, "%.2g", oracle);
            // The case must have %s in its warning. Without it find returns npos, and replace
            // throws std::out_of_range.
            warning.replace(warning.find("%s"), 2, residual);
        } else {
            // Compared exactly: where no higher order is nearly met the residual is a plain zero,
            // not a small remainder.
            EXPECT_EQ(check.residual, 0) << k.name;
        }
        EXPECT_EQ(m.order_warning, warning) << k.name;
        // A warning reaches the user as a notice of the catalogue, placed at the method's name:
        // "method " takes seven characters, so M stands in column 8. With no warning the list must
        // be empty, which also rules out stray notices of other kinds.
        EXPECT_EQ(c.notices,
                  warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{"cat.txt:1:8: M: " + warning})
            << k.name;
    }
    // Declared as the order the coefficients nearly reach: the error says why.
    UserCatalogue c;
    std::string error;
    EXPECT_FALSE(
        read("method M\n  a = 1/2; 0, 1/2; 0, 0, 1\n  b = 0.1666667, 0.3333333, 0.3333333, 0.1666667\n"
             "  order = 4\n",
             c, error));
    // 84 is the length of the expected text below, which ends just before the nearly reached
    // order. What follows is left out of the comparison; a change of the wording needs a new
    // length.
    EXPECT_EQ(error.substr(0, 84),
              "cat.txt:4:11: order = 4 is declared, the order conditions give 2; the conditions of ");
}

// A whole catalogue text and the complete message it must give. Lines and columns count from 1: in
// "  f = y + x" the unknown x stands in column 11. A fault with no place of its own, such as a
// missing entry, names only a line, usually that of the block's heading.
struct BadFile {
    const char* text;
    const char* message;
};

// Some cases hold numbers that long double can store but a screen cannot use. Where long double
// has a 15-bit exponent, exp(11356) is about 7e4931 and still finite, so the refusal has to come
// from the check of the range and not from an overflow in the expression. The group with two
// faults fixes which of them is told first, so a change in the order of the checks shows up here.
TEST(CatalogueFile, EveryErrorIsOneLineWithFileLineAndWhat) {
    const InLanguage in(en);
    // clang-format off
    const BadFile cases[] = {
        // names and syntax
        {"equation Q\n  f = y\n  window = 0 1 0 1\n  t0 = 0\n",       "cat.txt:4:3: unknown name 't0' in an equation block"},
        {"method M\n  b = 1\n  exact = t\n",                          "cat.txt:3:3: unknown name 'exact' in a method block: a method has only c, a, b, order and note"},
        {"problme P\n",                                               "cat.txt:1:1: unknown name 'problme' (problem, equation or method expected)"},
        {"  f = y\n",                                                 "cat.txt:1:3: f stands outside a problem, equation or method block"},
        {"problem P\n  f = y*(1 - y\n  t0 = 0 T = 1 y0 = 1\n",          "cat.txt:2:15: ')' expected at the end"},
        {"problem P\n  f = y + x\n  t0 = 0 T = 1 y0 = 1\n",             "cat.txt:2:11: unknown name 'x'"},
        {"problem P\n  f = y\n  t0 = 0 T = 1 y0 = 1\n  just words\n",  "cat.txt:4:3: syntax error: only the rows of a and a note go on over lines without '='"},
        {"problem P\n  f = y\n  t0 = 0 T = 1 y0 = 1 = 2\n",            "cat.txt:3:23: syntax error: a name is expected before '='"},
        {"problem P\n  f =\n",                                        "cat.txt:2:6: no value given for f"},
        {"problem P\n  f = y\n  f = t\n",                             "cat.txt:3:3: f is given twice"},
        {"problem P\n  f = y\n  t0 = 0 T = 1 y0 = 1\n  window = 0 1 2\n", "cat.txt:4:12: window needs four numbers t_min t_max y_min y_max (or auto)"},
        {"problem P\n  f = y\n  t0 = 0 T = 1 y0 = 1\n  window = 0 1 2 1\n", "cat.txt:4:18: window: y_max must be greater than y_min"},
        {"problem \n",                                                "cat.txt:1: a name is expected after the keyword"},
        {"problem A\n",                                               "cat.txt:1:9: the name A is already taken"},
        {"method Runge-Kutta\n  b = 1\n",                            "cat.txt:1:8: Runge-Kutta is a built-in method's name (Runge-Kutta (4,4)): call this one Runge-Kutta 1, for instance"},
        {"method 3\n",                                               "cat.txt:1:8: the name 3 is already taken"},
        {"method A very long name of a method\n",                     "cat.txt:1:8: the name is too long: at most 20 characters"},
        {"problem P\n  f = y\n  t0 = 0 T = 1 y0 = 1 \xc3\xa9\n",       "cat.txt:3:23: a character outside ASCII (accents only in comments and notes)"},
        // missing and inconsistent values
        {"problem P\n  f = y\n  T = 1\n",                             "cat.txt:1: problem P has no t0"},
        {"problem P\n  exact = t\n",                                  "cat.txt:1: problem P has no f"},
        {"problem P\n  f = y\n  t0 = 0 T = 1\n",                      "cat.txt:1: problem P has no y0 (and no exact solution)"},
        {"problem P\n  f = y\n  t0 = 1 T = 1 y0 = 1\n",               "cat.txt:3:14: T must be greater than t0"},
        {"problem P\n  f = y\n  exact = exp(t)\n  t0 = 0 T = 1 y0 = 1.001\n", "cat.txt:4:21: y0 = 1.001 but exact gives 1 at t0"},
        {"problem P\n  f = y\n  exact = y\n  t0 = 0 T = 1\n",         "cat.txt:3:11: exact is a function of t alone"},
        {"problem P\n  f = y\n  exact = 1/t\n  t0 = 0 T = 1\n",       "cat.txt:3:11: exact gives division by zero at t0"},
        {"problem P\n  f = 1/(t - 0.5)\n  t0 = 0 T = 1 y0 = 0\n",      "cat.txt:1: window = auto: f gives division by zero near t = 0.4990234375"},
        // ranges that no screen can draw
        {"problem P\n  f = 0\n  t0 = -1e4000  T = 1e4000  y0 = 1\n",  "cat.txt:3:21: the interval from t0 to T is too large or too small to draw"},
        {"problem P\n  f = 0\n  t0 = 0  T = 1e4931  y0 = 1\n",        "cat.txt:3:15: the interval from t0 to T is too large or too small to draw"},
        {"problem P\n  f = 0\n  t0 = 0 T = 1 y0 = 0\n  window = -1e4932 1e4932 -1 1\n", "cat.txt:4:12: window: the t range is too large or too small to draw"},
        {"problem P\n  f = 0\n  t0 = 0 T = 1 y0 = 0\n  window = 0 1 -1e4932 1e4932\n", "cat.txt:4:16: window: the y range is too large or too small to draw"},
        {"problem P\n  f = 0\n  t0 = 0 T = 1 y0 = 0\n  window = 0 1 1e3000 2e3000\n", "cat.txt:4:16: window: the y range is too large or too small to draw"},
        {"problem P\n  f = 0\n  t0 = 0 T = 1 y0 = 0\n  window = 0 1e-4930 -1 1\n", "cat.txt:4:12: window: the t range is too large or too small to draw"},
        {"equation Q\n  f = y\n  window = 0 1 -1e4932 1e4932\n",     "cat.txt:3:16: window: the y range is too large or too small to draw"},
        {"problem P\n  f = y\n  exact = exp(t)\n  t0 = 0 T = 11356\n", "cat.txt:3:11: window = auto: the solution's values are too large to draw"},
        {"problem P\n  f = y\n  exact = exp(t)\n  t0 = 0 T = 11356\n  window = auto\n", "cat.txt:5:12: window = auto: the solution's values are too large to draw"},
        {"problem P\n  f = 1e4931\n  t0 = 0 T = 1 y0 = 0\n",           "cat.txt:2:7: window = auto: the solution's values are too large to draw"},
        {"equation Q\n  f = y\n",                                     "cat.txt:1: equation Q has no window"},
        {"equation Q\n  f = y\n  window = auto\n",                    "cat.txt:3:12: an equation needs its window as four numbers"},
        // constants
        {"problem P\n  f = y\n  t0 = 0 T = 1/0 y0 = 1\n",             "cat.txt:3:15: division by zero in a constant"},
        {"method M\n  b = 1/2, 1/(2 - 2)\n",                          "cat.txt:2:13: division by zero in a constant"},
        {"problem P\n  f = y\n  t0 = t T = 1 y0 = 1\n",               "cat.txt:3:8: t has no value here: a constant is expected"},
        // tableaux
        {"method M\n  a = 1/2, 1/2\n  b = 1/2, 1/2\n",                "cat.txt:2:12: the tableau is not explicit: the row of stage 2 has 2 entries, 1 below the diagonal"},
        {"method M\n  a = 0, 1\n      1, 0\n  b = 1/2, 1/2\n",         "cat.txt:2:10: the tableau is not explicit: a(1,2) is not 0"},
        {"method M\n  a = 1\n  b = 1/2, 1/4\n",                       "cat.txt:3:7: the weights b sum to 0.75, not 1"},
        {"method M\n  c = 0, 1/2\n  a = 1\n  b = 1/2, 1/2\n",          "cat.txt:2:10: c of stage 2 is 0.5 but its row of a sums to 1"},
        {"method M\n  c = 0, 1\n  a = 1\n  b = 1/2, 1/2\n  order = 3\n", "cat.txt:5:11: order = 3 is declared, the order conditions give 2"},
        {"method M\n  b = 1/2, 1/2\n",                                "cat.txt:1: method M has no a"},
        {"method M\n  a = 1\n",                                       "cat.txt:1: method M has no b"},
        {"method M\n  a = 1\n      1, 1\n  b = 1/2, 1/2\n",            "cat.txt:3: too many rows: a has 2 rows, but a method of 2 stages has 1 row below the diagonal"},
        {"method M\n  b = 1/7, 1/7, 1/7, 1/7, 1/7, 1/7, 1/7\n",        "cat.txt:2:37: too many entries: b has 7, at most 6 stages"},
        {"method M\n  a = 1/2\n  b = 1/3, 1/3, 1/3\n",               "cat.txt:2: a has 1 row, but a method of 3 stages has 2 rows below the diagonal"},
        {"method M\n  a = 1/2\n      1\n  b = 1/3, 1/3, 1/3\n",      "cat.txt:3: the row of stage 3 has 1 entry, 2 expected"},
        {"method M\n  c = 0\n  a = 1\n  b = 1/2, 1/2\n",             "cat.txt:2:7: c has 1 entry, b has 2 entries"},
        {"method M\n  a = 1\n  b = 1/2, 1/2\n  order = 1.5\n",        "cat.txt:4:11: order must be a whole number from 1"},
        // of two faults in a tableau, the one of b's entries, then a, then c, then b's sum, then the order
        {"method M\n  a = 1/2, 1/2\n  b = 1/2, 1/0\n",                "cat.txt:3:13: division by zero in a constant"},
        {"method M\n  a = 1/2, 1/2\n  b = 1/2, 1/4\n",                "cat.txt:2:12: the tableau is not explicit: the row of stage 2 has 2 entries, 1 below the diagonal"},
        {"method M\n  c = 0, 1/2\n  a = 1\n  b = 1/2, 1/4\n",          "cat.txt:2:10: c of stage 2 is 0.5 but its row of a sums to 1"},
        {"method M\n  a = 1\n  b = 1/2, 1/4\n  order = 3\n",          "cat.txt:3:7: the weights b sum to 0.75, not 1"},
        {"method M\n  a = 1\n  b = 1/2, 1/2\nmethod M\n",              "cat.txt:4:8: the name M is already taken"},
        {"compare = Euler, Heun\n",                                   "cat.txt:1:11: compare names 2 methods, 4 are needed"},
        {"compare = Euler, Heun, Runge, Ralstn\n",                    "cat.txt:1:31: compare: no method is named Ralstn"},
    };
    // clang-format on
    for (const BadFile& k : cases) {
        // The cases reuse the names P and M, so each needs an empty catalogue; otherwise the
        // second one would fail over its name.
        UserCatalogue c;
        std::string error;
        EXPECT_FALSE(read(k.text, c, error)) << k.text;
        // The full text is compared, so an extra line, a second message or a shifted column fails
        // the test as surely as a wrong word.
        EXPECT_EQ(error, k.message) << k.text;
    }
}

// A message quotes the file's words only as far as one line holds: the
// reason after a huge number or name stays, and the line stays short.
TEST(CatalogueFile, AHugeWordInTheFileIsCutInItsMessage) {
    const InLanguage in(en);
    struct Case {
        // The texts are built at run time from long strings, so the struct has to own them instead
        // of pointing to literals.
        std::string text;
        std::string message;
    };
    // Round brackets ask for a count and a character; braces would mean a list of characters. The
    // number has half a million digits, far beyond the range of long double, so it fails for its
    // size and not for its syntax.
    const std::string digits(500000, '9'), name(1000, 'x');
    for (const Case& k : {
             // The reason after the number must survive the cut. In the second case the cut falls
             // inside the quoted name, so its closing quote goes with the rest.
             Case{"problem P\n  f = y + " + digits + "\n  t0 = 0 T = 1 y0 = 1\n",
                  "cat.txt:2:11: the number 9999999999999999... is out of range"},
             Case{"problem P\n  f = y + " + name + "\n  t0 = 0 T = 1 y0 = 1\n",
                  "cat.txt:2:11: unknown name 'xxxxxxxxxxxxxxx..."},
         }) {
        UserCatalogue c;
        std::string error;
        EXPECT_FALSE(read(k.text, c, error));
        EXPECT_EQ(error, k.message);
    }
}

// Parameters are constants of their block, each of those above it, and every
// value of the block may use them; F1 lists them with their values.
// A parameter may be named as an entry in other case (a force F beside f,
// the span T0 beside t0): only where the block lacks that entry is it taken
// for the entry misspelt.
TEST(CatalogueFile, AParameterInAnEntrysOtherCaseStandsBesideTheEntry) {
    UserCatalogue c;
    std::string error;
    // F and T0 differ from the entries f and t0 only in case, and both entries are present, so
    // they are read as parameters. Had T0 been taken for a misspelt t0, the read would fail;
    // instead T = T0 gives the end 3.
    ASSERT_TRUE(read("problem P\n  F = 2\n  T0 = 3\n  f = -F*y\n  t0 = 0  T = T0  y0 = 1\n", c, error)) << error;
    ASSERT_EQ(c.problems.at(0).parameters.size(), 2u);
    EXPECT_EQ(c.problems[0].parameters[0].name, "F");
    EXPECT_EQ(c.problems[0].t_end, 3);
}

// First reads a text whose parameter order is wrong, then the same text with one line moved. The
// expected numbers follow from the parameters: start = 20 + 70 = 90, T = 4*5 = 20, and the window
// 0 T_end room start+5 becomes 0 20 20 95.
TEST(CatalogueFile, ParametersNameTheConstantsOfAProblem) {
    // rise stands below the parameter that uses it.
    constexpr const char* text = R"(problem Cooling
  k = ln(2)/5        # the half-life is 5 minutes
  room = 20
  start = room + rise
  rise = 70
  f = -k*(y - room)
  exact = room + (start - room)*exp(-k*t)
  t0 = 0   T = 4*5   y0 = start
  window = 0 T_end room start+5
  T_end = 20
)";
    UserCatalogue c;
    std::string error;
    // Checks only that the text is refused, in whatever language is set. The wording is checked in
    // the block below, where English is chosen.
    EXPECT_FALSE(read(text, c, error));
    {
        const InLanguage in(en);
        // The refused read may have left part of its work in the catalogue, so it is replaced
        // before the same text is read again.
        c = UserCatalogue{};
        read(text, c, error);
        EXPECT_EQ(error, "cat.txt:4:18: rise is given only further down: a parameter may use only those above it");
    }

    // Parameters use those above them; the other entries use any.
    std::string fixed = text;
    // 12 is the length of the line, with its two blanks and the line break. Erasing fewer
    // characters would leave a remnant that fails to parse.
    fixed.erase(fixed.find("  rise = 70\n"), 12);
    // The position is searched after the erasure, since removing text shifts what stands behind
    // it. The parameters now come in the order k, room, rise, start, T_end. T_end stays below the
    // window that uses it, which is allowed because the window is an entry, not a parameter.
    fixed.insert(fixed.find("  start ="), "  rise = 70\n");
    c = UserCatalogue{};
    ASSERT_TRUE(read(fixed, c, error)) << error;
    const numeric::UserProblem& p = c.problems.at(0);
    // Computed with the same operations in the same type as the text ln(2)/5, so that the value
    // can be compared exactly further down.
    const Real k = std::log(Real(2)) / 5;
    ASSERT_EQ(p.parameters.size(), 5u);
    EXPECT_EQ(p.parameters[0].name, "k");
    EXPECT_EQ(p.parameters[0].text, "ln(2)/5");
    EXPECT_EQ(p.parameters[0].value, k);
    // Index 3 is start, after rise was moved above it: 20 + 70.
    EXPECT_EQ(p.parameters[3].value, 90);
    EXPECT_EQ(p.y0, 90);
    EXPECT_EQ(p.t_end, 20);
    EXPECT_EQ(p.window.y_min, 20);
    EXPECT_EQ(p.window.y_max, 95);
    Real v = 0;
    numeric::EvalFault fault{};
    // Takes t = 0 and y = 30, so f is -k*(30 - 20), about -1.386. The parameters are already part
    // of the stored expression; the caller hands over only t and y.
    ASSERT_TRUE(numeric::evaluate(p.f, 0, 30, v, fault));
    EXPECT_EQ(v, -k * 10);
    // One half-life after the start the difference to the room has halved: 20 + 70*exp(-ln 2) =
    // 55. The 0 for y has no effect, since an exact solution is a function of t alone.
    ASSERT_TRUE(numeric::evaluate(p.exact, 5, 0, v, fault));
    // Doubles near 55 lie about 7e-15 apart, so this tolerance in effect asks for 55 after the
    // conversion. It forgives only errors smaller than a double can show.
    EXPECT_NEAR(static_cast<double>(v), 55.0, 1e-15);
    // The expressions as written are what the screens show.
    EXPECT_EQ(p.f_text, "-k*(y - room)");

    // Installs the catalogue for the whole program; the help lines are then read from the
    // installed one and not from c.
    numeric::set_user_catalogue(c);
    // Refers into the installed catalogue, so it may be used only until the next call of
    // set_user_catalogue.
    const std::vector<std::string>& help = numeric::user_catalogue().problems.at(0).help;
    ASSERT_GE(help.size(), 3u);
    // The heading is Polish because no language is chosen in this scope. A parameter typed as a
    // plain number is shown once, as in room = 20; one typed as an expression also gets its value,
    // for k with seven significant digits.
    EXPECT_EQ(help[0],
              "Parametry:  k = ln(2)/5 = 0.1386294  room = 20  rise = 70  start = room + rise = 90  T_end = 20");
    EXPECT_EQ(help[1], "");
    EXPECT_EQ(help[2], "problem Cooling");
    // The installed catalogue outlives the test, so an empty one is put back for the tests that
    // run after it.
    numeric::set_user_catalogue({});
}

// One faulty text with its message in both languages. The position is the same in each pair, since
// it depends on the text alone: in "  f = -2y" the y stands in column 9. The weights 0,25, 0,75
// show why a decimal comma is guessed: they read as 0, 25, 0 and 75, which sum to 100.
struct MessageCase {
    const char* text;
    const char* english;
    const char* polish;
};

// The faults a teacher makes most, each told with what to write instead,
// in the language of the screens.
TEST(CatalogueFile, MessagesSayWhatToWriteInEitherLanguage) {
    // clang-format off
    const MessageCase cases[] = {
        {"problem P\n  y(0) = 1\n",
         "cat.txt:2:3: write y0 = 1 and t0 = 0",
         "cat.txt:2:3: napisz y0 = 1 oraz t0 = 0"},
        {"problem P\n  t0 = 1  y(1) = 2.5  T = 3\n",
         "cat.txt:2:11: write y0 = 2.5 and t0 = 1",
         "cat.txt:2:11: napisz y0 = 2.5 oraz t0 = 1"},
        {"problem P\n  f = -2y\n",
         "cat.txt:2:9: missing '*' between 2 and y?",
         "cat.txt:2:9: brak '*' miedzy 2 a y?"},
        {"problem P\n  f = y*exp(-2t)\n",
         "cat.txt:2:15: missing '*' between 2 and t?",
         "cat.txt:2:15: brak '*' miedzy 2 a t?"},
        {"problem P\n  f = y\n  t0 = 0  T = 0,5  y0 = 1\n",
         "cat.txt:3:16: write 0.5: a comma separates numbers",
         "cat.txt:3:16: napisz 0.5: przecinek oddziela liczby"},
        {"problem Ch\xc5\x82odzenie\n",
         "cat.txt:1:9: the name may hold only ASCII characters: write Chlodzenie",
         "cat.txt:1:9: nazwa moze zawierac tylko znaki ASCII: napisz Chlodzenie"},
        {"problem P\n  f = -k*y   # \xc5\xbc\n  k\xc5\x82 = 2\n",
         "cat.txt:3:4: a character outside ASCII (accents only in comments and notes)",
         "cat.txt:3:4: znak spoza ASCII (ogonki tylko w komentarzach i notatkach)"},
        {"problem P\n  t = 2\n",
         "cat.txt:2:3: t is a variable: a parameter needs another name",
         "cat.txt:2:3: t jest zmienna: parametr potrzebuje innej nazwy"},
        {"problem P\n  f = y\n  exp = 2\n",
         "cat.txt:3:3: exp is a function: a parameter needs another name",
         "cat.txt:3:3: exp jest funkcja: parametr potrzebuje innej nazwy"},
        {"equation Q\n  pi = 3\n",
         "cat.txt:2:3: pi is a constant: a parameter needs another name",
         "cat.txt:2:3: pi jest stala: parametr potrzebuje innej nazwy"},
        {"problem P\n  f = y\n  e = 2.718\n",
         "cat.txt:3:3: e is a constant: a parameter needs another name",
         "cat.txt:3:3: e jest stala: parametr potrzebuje innej nazwy"},
        {"problem P\n  k = 2*k\n",
         "cat.txt:2:9: unknown name 'k'",
         "cat.txt:2:9: nieznana nazwa 'k'"},
        {"method Heun\n  a = 1\n  b = 1/2, 1/2\n",
         "cat.txt:1:8: Heun is a built-in method's name (Heun 3rd order (3,3)): call this one Heun 2, for instance",
         "cat.txt:1:8: Heun to nazwa metody wbudowanej (Heun (3,3)): nazwij te na przyklad Heun 2"},
        {"method end-slope EULER\n  a = 1\n  b = 0, 1\n",
         "cat.txt:1:8: end-slope EULER is a built-in method's name (End-Slope Euler (1,2)): call this one end-slope EULER 2, for instance",
         "cat.txt:1:8: end-slope EULER to nazwa metody wbudowanej (Modyfikacja (1,2)): nazwij te na przyklad end-slope EULER 2"},
        {"compare = Euler, Heun, Runge, Ralstn\n",
         "cat.txt:1:31: compare: no method is named Ralstn",
         "cat.txt:1:31: compare: zadna metoda nie nazywa sie Ralstn"},
        {"compare = Euler\n",
         "cat.txt:1:11: compare names 1 method, 4 are needed",
         "cat.txt:1:11: compare wymienia 1 metode, potrzeba 4"},
        {"compare = Euler, Heun\n",
         "cat.txt:1:11: compare names 2 methods, 4 are needed",
         "cat.txt:1:11: compare wymienia 2 metody, potrzeba 4"},
        {"compare = Euler, Heun, Runge, Euler, Heun\n",
         "cat.txt:1:11: compare names 5 methods, 4 are needed",
         "cat.txt:1:11: compare wymienia 5 metod, potrzeba 4"},
        {"method M\n  a = 2/3\n  b = 1/4 3/4\n",
         "cat.txt:3:11: separate the numbers of a row with commas",
         "cat.txt:3:11: oddziel liczby wiersza przecinkami"},
        // the full square written with blanks: b tells it first
        {"method M\n  a = 0 0\n      2/3 0\n  b = 1/4 3/4\n",
         "cat.txt:4:11: separate the numbers of a row with commas",
         "cat.txt:4:11: oddziel liczby wiersza przecinkami"},
        {"method M\n  a = 1/2 1/2\n  b = 0, 1\n",
         "cat.txt:2:11: separate the numbers of a row with commas",
         "cat.txt:2:11: oddziel liczby wiersza przecinkami"},
        // a row's missing comma or number is named before the row is counted
        {"method M\n  a = 1/2\n      0  1/2\n      0, 0, 1\n  b = 1/6, 1/3, 1/3, 1/6\n",
         "cat.txt:3:10: separate the numbers of a row with commas",
         "cat.txt:3:10: oddziel liczby wiersza przecinkami"},
        {"method M\n  a = 1/2\n      0, , 1/2\n      0, 0, 1\n  b = 1/6, 1/3, 1/3, 1/6\n",
         "cat.txt:3:10: a number is missing here: a comma stands between two numbers",
         "cat.txt:3:10: brak tu liczby: przecinek stoi miedzy dwiema liczbami"},
        {"method M\n  c = 0 2/3, 2/3\n  a = 2/3\n  b = 1/4, 3/4\n",
         "cat.txt:2:9: separate the numbers of a row with commas",
         "cat.txt:2:9: oddziel liczby wiersza przecinkami"},
        {"method M\n  a = 2/3\n  b = 1/4, 3/4,\n",
         "cat.txt:3:16: a number is missing here: a comma stands between two numbers",
         "cat.txt:3:16: brak tu liczby: przecinek stoi miedzy dwiema liczbami"},
        {"problem k=2 or 3\n  f = -y\n",
         "cat.txt:1:10: a block's name may not hold '='",
         "cat.txt:1:10: nazwa bloku nie moze zawierac '='"},
        // a decimal comma where a list takes commas between its numbers
        {"method M\n  a = 0,5\n  b = 0, 1\n",
         "cat.txt:2:8: write 0.5: a comma separates numbers",
         "cat.txt:2:8: napisz 0.5: przecinek oddziela liczby"},
        {"method M\n  a = 1/2\n      0, 0,5\n      0, 0, 1\n  b = 1/6, 1/3, 1/3, 1/6\n",
         "cat.txt:3:11: write 0.5: a comma separates numbers",
         "cat.txt:3:11: napisz 0.5: przecinek oddziela liczby"},
        {"method M\n  c = 0, 0,25\n  a = 1/4\n  b = 0, 1\n",
         "cat.txt:2:11: write 0.25: a comma separates numbers",
         "cat.txt:2:11: napisz 0.25: przecinek oddziela liczby"},
        {"problem P\n  f = -y\n  t0 = 0  T = 1  y0 = 1\n  window = 0 1 0,5 1\n",
         "cat.txt:4:17: write 0.5: a comma separates numbers",
         "cat.txt:4:17: napisz 0.5: przecinek oddziela liczby"},
        // an entry with a capital letter, where the block lacks it
        {"problem P\n  F = -y\n  t0 = 0  T = 1  y0 = 1\n",
         "cat.txt:2:3: unknown name 'F': names are case-sensitive, write f",
         "cat.txt:2:3: nieznana nazwa 'F': wielkosc liter ma znaczenie, napisz f"},
        {"problem P\n  f = -y\n  t0 = 0  T = 1  Y0 = 1\n",
         "cat.txt:3:18: unknown name 'Y0': names are case-sensitive, write y0",
         "cat.txt:3:18: nieznana nazwa 'Y0': wielkosc liter ma znaczenie, napisz y0"},
        {"method M\n  a = 2/3\n  B = 1/4, 3/4\n",
         "cat.txt:3:3: unknown name 'B': names are case-sensitive, write b",
         "cat.txt:3:3: nieznana nazwa 'B': wielkosc liter ma znaczenie, napisz b"},
        {"method M\n  s = sqrt(5)\n  a = 2/3\n  b = 1/4, 3/4\n",
         "cat.txt:2:3: unknown name 's' in a method block: a method has only c, a, b, order and note",
         "cat.txt:2:3: nieznana nazwa 's' w bloku method: metoda ma tylko c, a, b, order i note"},
        // the names of other books and of Pascal
        {"problem P\n  f = log(t + 1)\n",
         "cat.txt:2:7: unknown function 'log': write ln (the natural logarithm) or log10",
         "cat.txt:2:7: nieznana funkcja 'log': napisz ln (logarytm naturalny) lub log10"},
        {"problem P\n  f = 1 + tg(t)\n",
         "cat.txt:2:11: unknown function 'tg': write tan",
         "cat.txt:2:11: nieznana funkcja 'tg': napisz tan"},
        {"problem P\n  f = arctg(y)\n",
         "cat.txt:2:7: unknown function 'arctg': write atan",
         "cat.txt:2:7: nieznana funkcja 'arctg': napisz atan"},
        {"problem P\n  f = sqr(y)\n",
         "cat.txt:2:7: unknown function 'sqr': a square is written ^2, as in y^2",
         "cat.txt:2:7: nieznana funkcja 'sqr': kwadrat pisze sie ^2, jak y^2"},
        {"problem P\n  f = sinus(t)\n",
         "cat.txt:2:7: unknown function 'sinus'",
         "cat.txt:2:7: nieznana funkcja 'sinus'"},
        {"method M\n  a = 2/3\n  b = 0,25, 0,75\n",
         "cat.txt:3:8: the weights b sum to 100, not 1: is 0,25 meant as 0.25? A comma separates numbers",
         "cat.txt:3:8: wagi b sumuja sie do 100, nie do 1: czy 0,25 to 0.25? Przecinek oddziela liczby"},
        {"method M\n  a = 1/2\n  b = 1/3, 1/3, 1/3\n",
         "cat.txt:2: a has 1 row, but a method of 3 stages has 2 rows below the diagonal",
         "cat.txt:2: a ma 1 wiersz, a metoda o 3 etapach ma pod przekatna 2 wiersze"},
        {"method M\n  a = 1/2; 0, 1/2; 0, 0, 1; 1, 1, 1, 1\n  b = 1/6, 1/3, 1/3, 1/6\n",
         "cat.txt:2: too many rows: a has 4 rows, but a method of 4 stages has 3 rows below the diagonal",
         "cat.txt:2: za duzo wierszy: a ma 4 wiersze, a metoda o 4 etapach ma pod przekatna 3 wiersze"},
        {"method M\n  a = 1\n      1\n      1\n      1\n      1\n  b = 1\n",
         "cat.txt:2: too many rows: a has 5 rows, but a method of 1 stage has 0 rows below the diagonal",
         "cat.txt:2: za duzo wierszy: a ma 5 wierszy, a metoda o 1 etapie ma pod przekatna 0 wierszy"},
        {"method M\n  c = 0\n  a = 1\n  b = 1/2, 1/2\n",
         "cat.txt:2:7: c has 1 entry, b has 2 entries",
         "cat.txt:2:7: c ma 1 wpis, b ma 2 wpisy"},
        {"  note = a note\n",
         "cat.txt:1:3: note stands outside a problem, equation or method block",
         "cat.txt:1:3: note stoi poza blokiem problem, equation lub method"},
        {"problem P\n  note = one\n  f = y\n  note = two\n",
         "cat.txt:4:3: note is given twice",
         "cat.txt:4:3: note podano dwukrotnie"},
    };
    // clang-format on
    for (const MessageCase& k : cases) {
        // Each text is read once in each language, because the message is composed while the fault
        // is found and cannot be translated afterwards.
        for (const lang::Language language : {lang::Language::english, lang::Language::polish}) {
            const InLanguage in(language);
            // Created inside the inner loop, so the second language starts from an empty catalogue
            // and meets the same fault as the first.
            UserCatalogue c;
            std::string error;
            EXPECT_FALSE(read(k.text, c, error)) << k.text;
            EXPECT_EQ(error, language == en ? k.english : k.polish) << k.text;
        }
    }
}

TEST(CatalogueFile, AFileThatCannotBeReadIsNamedWithoutALine) {
    // A name that no test creates. The blanks in it show that the path is quoted in the message as
    // it stands.
    const std::string missing = ::testing::TempDir() + "/veldano no such catalogue.txt";
    for (const lang::Language language : {lang::Language::english, lang::Language::polish}) {
        const InLanguage in(language);
        UserCatalogue c;
        std::string error;
        // Loads by path instead of through read(), because the fault lies in opening the file. The
        // message starts with the path where the other errors have file and line.
        EXPECT_FALSE(numeric::load_catalogue_file(missing, c, error));
        EXPECT_EQ(error, missing + (language == en ? ": cannot be read (no such file)"
                                                   : ": nie mozna odczytac pliku (nie ma takiego pliku)"));
    }
}

// A note goes on over the lines indented deeper than its first, '=' and
// all, keeps its blank lines inside, and is not part of the definition;
// Polish letters in notes and comments are shown without their marks.
TEST(CatalogueFile, ANoteComesFirstOnF1AndTheDefinitionAfterIt) {
    // How far a note goes depends on its own indentation: the first starts in column 3, the second
    // in column 5, and each ends at the next line that is not indented deeper. The literal is
    // split before "agodny" because a hex escape takes in all hex digits that follow, and the a
    // would become part of it.
    constexpr const char* text =
        "problem Logistic\n"
        "  note = Growth that levels off: y' = r*y*(1 - y).\n"
        "           With r = 1 the curve turns at y = 1/2.\n"
        "\n"
        "         Por\xc3\xb3wnaj z wykresem  # a comment of the note\n"
        "  f = y*(1 - y)      # wzrost \xc5\x82"
        "agodny\n"
        "  t0 = 0   T = 8   y0 = 0.1\n"
        "method Ralston\n"
        "    note = Ralston's second-order method,\n"
        "      the error smallest of its kind.\n"
        "  a = 2/3\n"
        "  b = 1/4, 3/4\n";
    UserCatalogue c;
    std::string error;
    ASSERT_TRUE(read(text, c, error)) << error;
    const numeric::UserProblem& p = c.problems.at(0);
    // The blank line inside the note stays as an empty string, while the comment at the end of the
    // last line is dropped along with the blanks before it.
    EXPECT_EQ(p.note, (std::vector<std::string>{"Growth that levels off: y' = r*y*(1 - y).",
                                                "With r = 1 the curve turns at y = 1/2.", "", "Porownaj z wykresem"}));
    // The lines of the note are gone, but the comment after f stays, with its Polish letter
    // replaced. The definition thus shows comments that the note leaves out.
    EXPECT_EQ(p.definition, (std::vector<std::string>{"problem Logistic", "  f = y*(1 - y)      # wzrost lagodny",
                                                      "  t0 = 0   T = 8   y0 = 0.1"}));
    EXPECT_TRUE(p.parameters.empty()) << "r and y in the note are no entries";
    const numeric::UserMethod& m = c.methods.at(0);
    EXPECT_EQ(m.note, (std::vector<std::string>{"Ralston's second-order method,", "the error smallest of its kind."}));
    // The heading, a and b; the two lines of the note do not count.
    EXPECT_EQ(m.definition.size(), 3u);

    numeric::set_user_catalogue(c);
    const std::vector<std::string>& help = numeric::user_catalogue().methods.at(0).help;
    // The note, an empty line, then the definition. There is no line of parameters at the top, as
    // a method block takes none.
    EXPECT_EQ(help, (std::vector<std::string>{"Ralston's second-order method,", "the error smallest of its kind.", "",
                                              "method Ralston", "  a = 2/3", "  b = 1/4, 3/4"}));
    numeric::set_user_catalogue({});
}

// A compare line names the built-in methods as the method list shows them
// in either language, in any case; a name of neither list (or with its
// bracket) is none.
TEST(CatalogueFile, CompareTakesTheListNamesOfEitherLanguage) {
    struct Compare {
        const char* names;
        // The ids in the order the names are given. Only the first is used to tell a refused line,
        // so a refused case needs a 0 there.
        int16_t ids[4];  // 0: the line is refused
    };
    // clang-format off
    const Compare cases[] = {
        {"Euler, End-Slope Euler, Midpoint, Improved Euler",  {1, 2, 3, 4}},
        {"Euler, Modyfikacja, Runge, Euler-Cauchy",           {1, 2, 3, 4}},
        {"Heun 3rd order, Heun, Runge-Kutta, Midpoint",       {5, 5, 6, 3}},
        {"euler, end-slope euler, MIDPOINT, improved Euler",  {1, 2, 3, 4}},
        {"heun, HEUN 3RD ORDER, runge-kutta, euler-cauchy",   {5, 5, 6, 4}},
        {"Euler, Modified Euler, Runge, Heun",                {0, 0, 0, 0}},
        {"Euler, Midpoint (2,2), Runge, Heun",                {0, 0, 0, 0}},
    };
    // clang-format on
    for (const Compare& k : cases) {
        UserCatalogue c;
        std::string error;
        // Calls the two stages apart instead of using read(). Parsing must accept even unknown
        // names, so that a refusal is known to come from the step that looks them up.
        ASSERT_TRUE(numeric::read_catalogue(std::string("compare = ") + k.names + "\n", "cat.txt", c, error)) << error;
        const bool resolved = numeric::finish_catalogue(c, error);
        EXPECT_EQ(resolved, k.ids[0] != 0) << k.names << ": " << error;
        // After a refusal the ids in compare mean nothing, so they are not looked at.
        if (!resolved) continue;
        // The same id may stand twice: Heun 3rd order and Heun are the English and the Polish list
        // name of method 5, and both are accepted in one line.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.compare[i], k.ids[i]) << k.names;
    }
}

// Notepad on Windows saves UTF-8 with a byte order mark and CRLF line ends,
// and a teacher may indent with tabs: the file reads as the plain one does.
TEST(CatalogueFile, AFileSavedOnWindowsReadsAsThePlainOne) {
    // The reference for the text below, with the same entries, blanks for tabs and plain line
    // ends. The note is already spelt without the Polish mark that the other text has.
    const std::string plain =
        "problem Cooling\n  note = Stygniecie kawy\n  k = 0.1\n  f = -k*(y - 20)\n"
        "  t0 = 0   T = 30   y0 = 90\n";
    // Tabs stand both before an entry and between entries on one line. The literal is split after
    // \x99 because the c that follows is a hex digit and would be read as part of the escape.
    const std::string windows =
        "\xEF\xBB\xBFproblem Cooling\r\n\tnote = Stygni\xC4\x99"
        "cie kawy\r\n\tk = 0.1\r\n"
        "\tf = -k*(y - 20)\r\n\tt0 = 0\tT = 30\ty0 = 90\r\n";
    UserCatalogue a, b;
    std::string error;
    ASSERT_TRUE(read(plain, a, error)) << error;
    ASSERT_TRUE(read(windows, b, error)) << error;
    ASSERT_EQ(b.problems.size(), 1u);
    // The name is found only if the byte order mark was dropped: left in place, it would stand
    // before the keyword problem, and the heading would not be recognised.
    EXPECT_EQ(b.problems[0].name, "Cooling");
    EXPECT_EQ(b.problems[0].note, a.problems[0].note);
    // Equal texts also show that no carriage return stays at the end of an expression, where it
    // would appear on the screens.
    EXPECT_EQ(b.problems[0].f_text, a.problems[0].f_text);
    EXPECT_EQ(b.problems[0].y0, 90);
    EXPECT_EQ(b.problems[0].t_end, 30);
    // Only at the start of the file is the mark not text.
    EXPECT_FALSE(read("problem P\n  f = -y \xEF\xBB\xBF\n", a, error));
}

TEST(CatalogueFile, AtMostSevenProblemsAndFourteenMethodsFitTheLists) {
    const InLanguage in(en);
    std::string problems;
    for (int i = 1; i <= 8; ++i) problems += "problem P" + std::to_string(i) + "\n  f = y\n  t0 = 0 T = 1 y0 = 1\n";
    UserCatalogue c;
    std::string error;
    EXPECT_FALSE(read(problems, c, error));
    EXPECT_EQ(error, "cat.txt:22: too many problems: 7 fit beside the built-in ones");

    std::string methods;
    for (int i = 1; i <= 15; ++i) methods += "method M" + std::to_string(i) + "\n  b = 1\n";
    // Clears what the refused read may have left, so that the limit of methods is met by itself.
    c = UserCatalogue{};
    EXPECT_FALSE(read(methods, c, error));
    EXPECT_EQ(error, "cat.txt:29: too many methods: 14 fit beside the built-in ones");
}

TEST(CatalogueFile, SeveralFilesAddUpAndAnUnreadableOneSaysSo) {
    const InLanguage in(en);
    const std::string dir = ::testing::TempDir();
    const std::string first = dir + "/veldano_cat_1.txt";
    const std::string second = dir + "/veldano_cat_2.txt";
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the file is loaded. The first file has Windows line ends, the second plain ones.
    std::ofstream(first) << "method Ralston\r\n  a = 2/3\r\n  b = 1/4, 3/4\r\n";
    std::ofstream(second) << "method Ralston\n  b = 1\n";
    UserCatalogue c;
    std::string error;
    // The same catalogue goes into each of the loads below, which is how several files add up and
    // how a name in one file can clash with that of another.
    ASSERT_TRUE(numeric::load_catalogue_file(first, c, error)) << error;
    EXPECT_EQ(c.methods.size(), 1u);
    EXPECT_FALSE(numeric::load_catalogue_file(second, c, error));
    // The clash is reported for the file that was read later, with the place of the name in that
    // file.
    EXPECT_EQ(error, second + ":1:8: the name Ralston is already taken");
    EXPECT_FALSE(numeric::load_catalogue_file(dir + "/no such file.txt", c, error));
    EXPECT_EQ(error, dir + "/no such file.txt: cannot be read (no such file)");
    std::remove(first.c_str());
    std::remove(second.c_str());
}

// What is not a small regular file is refused with one line: a FIFO would
// hang the start, a device or a huge file fill the memory.
TEST(CatalogueFile, WhatIsNotASmallTextFileCannotBeRead) {
    const InLanguage in(en);
    // mkdtemp writes the final name over the six X characters, so the argument has to be an array
    // that can be written to and not a string literal.
    char pattern[] = "/tmp/veldano-cat-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string fifo = dir + "/fifo.txt", big = dir + "/big.txt";
    // Opening a FIFO for reading waits until some process opens it for writing, and none does
    // here. The reader has to look at the type of the file before it opens it in the usual way.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(big) << "method Ralston\n  a = 2/3\n  b = 1/4, 3/4\n";
    // Extends the file with zero bytes to 1048577, one more than 1 MiB. It begins with a valid
    // method, and its size is just over the limit, so the message must come from the size check
    // and not from parsing.
    std::filesystem::resize_file(big, (1u << 20) + 1);
    struct Case {
        std::string path, why;
    };
    // A pipe, a device and a directory share one reason, and only the regular file gets as far as
    // the check of its size.
    for (const Case& c : {Case{fifo, "not a regular file"}, Case{"/dev/zero", "not a regular file"},
                          Case{dir, "not a regular file"}, Case{big, "larger than 1 MiB"}}) {
        UserCatalogue cat;
        std::string error;
        alarm(20);  // a reader that blocks fails here instead of hanging the run
        EXPECT_FALSE(numeric::load_catalogue_file(c.path, cat, error));
        // Cancels the pending signal, so each path has its own 20 seconds and no later test is
        // ended by an old alarm.
        alarm(0);
        EXPECT_EQ(error, c.path + ": cannot be read (" + c.why + ")");
    }
    std::filesystem::remove_all(dir);
}

// The samples of both languages are the same catalogue under their names:
// their compare lines name the built-in methods in either language.
TEST(CatalogueFile, TheSamplesBesideTheHelpFileReadCleanlyAndAlike) {
    UserCatalogue english, polish;
    std::string error;
    // The path is relative, so the test has to run in the directory that holds shell.
    ASSERT_TRUE(numeric::load_catalogue_file("shell/catalogue-sample.txt", english, error)) << error;
    // Loading a file only parses it; the compare names are resolved here, once all files are in.
    // The ids compared at the end are set by this step.
    ASSERT_TRUE(numeric::finish_catalogue(english, error)) << error;
    ASSERT_TRUE(numeric::load_catalogue_file("shell/catalogue-sample-pl.txt", polish, error)) << error;
    ASSERT_TRUE(numeric::finish_catalogue(polish, error)) << error;
    for (const UserCatalogue* c : {&english, &polish}) {
        // The sizes are asserted before the elements are used, since the indices below reach up to
        // the last one.
        ASSERT_EQ(c->problems.size(), 2u);
        EXPECT_FALSE(c->problems[1].has_exact);
        EXPECT_EQ(c->equations.size(), 1u);
        ASSERT_EQ(c->methods.size(), 3u);
        EXPECT_EQ(c->methods[2].order, 4);
        EXPECT_EQ(c->methods[2].definition.back(), "  b = 1/8, 3/8, 3/8, 1/8");  // not the compare line under it
        ASSERT_TRUE(c->has_compare);
    }
    // The names of the problems may differ between the languages, so the expressions are compared
    // instead, as they are typed in the files.
    for (std::size_t k = 0; k < 2; ++k) EXPECT_EQ(english.problems[k].f_text, polish.problems[k].f_text);
    // Equal ids mean equal methods, whichever language's name the line uses, and for the file's
    // own methods also the same order of blocks.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(english.compare[i], polish.compare[i]);
    EXPECT_EQ(english.compare[2], 5);  // Heun 3rd order, Heun
}

}  // namespace
}  // namespace numeric_test
