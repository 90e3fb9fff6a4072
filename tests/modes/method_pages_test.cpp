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

}  // namespace
