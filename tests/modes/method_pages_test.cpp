// The primer's pages of a teacher's method, made from its tableau: the
// coefficients as written, sums without their zero terms and with their
// signs, and decimals where the fractions would not fit the panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/detail/screens.h"
#include "numeric/catalogue_file.h"

namespace {

using modes::detail::Page;

numeric::UserMethod method_of(const std::string& text) {
    numeric::UserCatalogue c;
    std::string error;
    EXPECT_TRUE(numeric::read_catalogue(text, "test", c, error)) << error;
    return c.methods.at(0);
}

TEST(MethodPages, RalstonAsTheFileWritesIt) {
    const std::vector<Page> pages =
        modes::detail::user_method_pages(method_of("method R\n  a = 2/3\n  b = 1/4, 3/4\n"));
    ASSERT_EQ(pages.size(), 4u);  // the tableau, two stages, the result
    EXPECT_EQ(pages[0], (Page{"", "      Metoda", "", " 2/3 | 2/3", " ----|--------", "     | 1/4 3/4"}));
    EXPECT_EQ(pages[1], (Page{"", "     K1 = f(t,y)", "", "      Wartosci", ""}));
    EXPECT_EQ(pages[2], (Page{"", "   K2 = f(argt,argy)", " argt = t + 2/3*h", " argy = y + h*2/3*K1", "",
                              "      Wartosci", ""}));
    EXPECT_EQ(pages[3], (Page{"", "     Rozw. numeryczne", "", "        t := t + h", " y := y + h*(1/4*K1 + 3/4*K2)",
                              "", "          Wyniki", ""}));
}

TEST(MethodPages, SumsDropZerosAndKeepTheirSigns) {
    const std::vector<Page> pages = modes::detail::user_method_pages(
        method_of("method M\n  a = 1/3\n      1/6, 1/6\n      1/8, 0, 3/8\n      1/2, 0, -3/2, 2\n"
                  "  b = 1/6, 0, 0, 2/3, 1/6\n"));
    ASSERT_EQ(pages.size(), 7u);
    // Five stages: no blank line under the heading or around "Wartosci".
    // A c left out is its row's one entry, or the sum as a decimal.
    EXPECT_EQ(pages[0][2], "  1/3   | 1/3");
    EXPECT_EQ(pages[0][3], " 0.3333 | 1/6 1/6");
    EXPECT_EQ(pages[0][5], "   1    | 1/2  0  -3/2  2 ");
    EXPECT_EQ(pages[5], (Page{"", "   K5 = f(argt,argy)", " argt = t + h", " argy = y + h*(1/2*K1 - 3/2*K3",
                              "               + 2*K4)", "      Wartosci"}));
    EXPECT_EQ(pages[6][3], " y := y + h*(1/6*K1 + 2/3*K4");
    EXPECT_EQ(pages[6][4], "             + 1/6*K5)");
}

TEST(MethodPages, WideFractionsBecomeShortDecimalsThatFit) {
    const std::vector<Page> pages =
        modes::detail::user_method_pages(method_of("method DP\n  a = 1/5\n      3/40, 9/40\n      44/45, -56/15, 32/9\n"
                                                   "      19372/6561, -25360/2187, 64448/6561, -212/729\n"
                                                   "      9017/3168, -355/33, 46732/5247, 49/176, -5103/18656\n"
                                                   "  b = 35/384, 0, 500/1113, 125/192, -2187/6784, 11/84\n"));
    ASSERT_EQ(pages.size(), 8u);
    for (const Page& page : pages)
        for (const std::string& line : page) EXPECT_LE(line.size(), 34u) << line;
    EXPECT_EQ(pages[0][2], " .2  |  .2 ");
    EXPECT_EQ(pages[0][8], "     | .091  0   .45 .65  -.32 .13");
}

// Sums that wrap take rows of their own: four stages keep their blank lines
// only while the last stage's values and the result's error stay on the
// panel (Ralston's fourth-order method with sqrt(5) would write its K4 over
// the frame), and five or six stages always drop them and pair their slopes.
TEST(MethodPages, PagesDropTheirBlankLinesWhenTheyWouldRunOffThePanel) {
    struct Case {
        const char* name;
        const char* text;
        bool compact, pairs;
    };
    // clang-format off
    // name, the method block, no blank lines, slopes two to a row
    const Case cases[] = {
        {"classical", "method RK\n  a = 1/2\n      0, 1/2\n      0, 0, 1\n  b = 1/6, 1/3, 1/3, 1/6\n", false, false},
        {"Ralston 4 with sqrt(5)",
         "method R4\n  c = 0, 2/5, 7/8 - 3*sqrt(5)/16, 1\n  a = 2/5\n"
         "      (-2889 + 1428*sqrt(5))/1024, (3785 - 1620*sqrt(5))/1024\n"
         "      (-3365 + 2094*sqrt(5))/6040, (-975 - 3046*sqrt(5))/2552, (467040 + 203968*sqrt(5))/240845\n"
         "  b = (263 + 24*sqrt(5))/1812, (125 - 1000*sqrt(5))/3828, 1024*(3346 + 1623*sqrt(5))/5924787,"
         " (30 - 4*sqrt(5))/123\n", true, false},
        {"five stages", "method M\n  a = 1/3\n      1/6, 1/6\n      1/8, 0, 3/8\n      1/2, 0, -3/2, 2\n"
                        "  b = 1/6, 0, 0, 2/3, 1/6\n", true, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        const numeric::UserMethod m = method_of(c.text);
        const modes::detail::MethodLayout layout = modes::detail::user_method_layout(m);
        EXPECT_EQ(layout.compact, c.compact) << c.name;
        EXPECT_EQ(layout.pairs, c.pairs) << c.name;
        const std::vector<Page> pages = modes::detail::user_method_pages(m);
        // The tableau's heading has a blank line under it only in the roomy layout.
        EXPECT_EQ(pages.at(0).at(2).empty(), !c.compact) << c.name;
    }
    // The Ralston sums wrap: the stage of K4 takes two lines for argy.
    const std::vector<Page> pages = modes::detail::user_method_pages(method_of(cases[1].text));
    EXPECT_EQ(pages.at(4), (Page{"", "   K4 = f(argt,argy)", " argt = t + h", " argy = y + h*(.218*K1 - 3.05*K2",
                                 "               + 3.83*K3)", "      Wartosci"}));
}

}  // namespace
