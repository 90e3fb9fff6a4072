// Long names of a teacher's catalogue on every screen: each title keeps the
// problem's name, the method's name and N, gives way in its formula with a
// '~', and never runs over its frame; the list rows that are cut say so.
#include "tests/modes/fixture.h"

#include <cmath>
#include <string>

#include "numeric/catalogue_file.h"

namespace modes_test {
namespace {

using graphics::plot_top;

// A name of twenty characters, a formula far wider than the title bar, an
// exact solution wider than its window, and a method of twenty characters.
constexpr const char* catalogue = R"(problem Bardzo dluga nazwa X
  f = cos(t) + 2*t + 3*t^2 + 4*t^3 + 5*t^4 + 6*t^5 + 7*t^6 + 8*t^7 + 9*t^8 + 10*t^9
  exact = 1 + sin(t) + t^2 + t^3 + t^4 + t^5 + t^6 + t^7 + t^8 + t^9 + t^10
  t0 = 0   T = 0.5
method Dlugo nazwana metoda
  a = 2/3
  b = 1/4, 3/4
compare = Euler, Dlugo nazwana metoda, Heun, Runge-Kutta
)";
constexpr const char* name = "Bardzo dluga nazwa X";
constexpr const char* method = "Dlugo nazwana metoda (2,2)";

struct Span {
    int first, last;  // pixel columns, ends included
};

// Where a drawn text lies, by its justification, in the default font.
Span span_of(const platform::DrawnText& t) {
    const int w = 8 * int(t.text.size());
    const int left = t.horiz == platform::center_text ? t.x - w / 2 : t.horiz == platform::right_text ? t.x - w : t.x;
    return {left, left + w - 1};
}

int round_px(long double x) { return int(std::nearbyintl(x)); }

class LongNames : public Screen {
protected:
    void SetUp() override {
        numeric::UserCatalogue c;
        std::string error;
        ASSERT_TRUE(numeric::read_catalogue(catalogue, "long.txt", c, error)) << error;
        ASSERT_TRUE(numeric::finish_catalogue(c, error)) << error;
        numeric::set_user_catalogue(std::move(c));
    }
    void TearDown() override {
        Screen::TearDown();
        numeric::set_user_catalogue({});
    }

    // The title bar's text: the last drawn on its row.
    static const platform::DrawnText* title_bar_text() {
        const platform::DrawnText* found = nullptr;
        for (const platform::DrawnText& t : texts())
            if (t.y == 13 && t.horiz == platform::center_text) found = &t;
        return found;
    }

    // The title bar's frame stands at x = 10 and 629 over its rows: outside
    // it and on the pixel just inside it nothing is drawn.
    static void expect_title_bar_whole(const std::string& where) {
        for (int y = 5; y < plot_top - 3; ++y) {
            EXPECT_EQ(pixel(10, y), 15) << where << " y " << y;
            EXPECT_EQ(pixel(629, y), 15) << where << " y " << y;
            for (int x : {0, 5, 9, 11, 628, 630, 635, 639})
                EXPECT_EQ(pixel(x, y), 0) << where << " x " << x << " y " << y;
        }
        const platform::DrawnText* t = title_bar_text();
        ASSERT_NE(t, nullptr) << where;
        const Span s = span_of(*t);
        EXPECT_GE(s.first, 12) << where << ": " << t->text;
        EXPECT_LE(s.last, 627) << where << ": " << t->text;
    }

    // Window w's title box: its text inside the box's inner rectangle, and
    // the columns between the box and the window's border clear of it.
    static void expect_window_title_inside(int w, const std::string& text_start, const std::string& where) {
        const graphics::PanelFrac& f = modes::detail::state.windows[w].frac;
        const int x1 = round_px(platform::get_max_x() * f.left), x2 = round_px(platform::get_max_x() * f.right);
        int h = platform::get_max_y() - plot_top;
        if (graphics::keybar_reserved) h -= graphics::keybar_height;
        const int ytop = plot_top + round_px(h * f.top);
        const platform::DrawnText* found = nullptr;
        for (const platform::DrawnText& t : texts())
            if (t.text.rfind(text_start, 0) == 0 && t.x > x1 && t.x < x2 && t.y > ytop && t.y < ytop + 14) found = &t;
        ASSERT_NE(found, nullptr) << where << ": no title starting " << text_start;
        const Span s = span_of(*found);
        EXPECT_GE(s.first, x1 + 4) << where << ": " << found->text;
        EXPECT_LE(s.last, x2 - 4) << where << ": " << found->text;
        const int text_colour = pixel(x1 + 2, ytop + 4);  // the box's left edge
        for (int y = ytop + 4; y <= ytop + 12; ++y)
            for (int x : {x1 + 1, x1 + 3, x2 - 3, x2 - 1})
                EXPECT_NE(pixel(x, y), text_colour) << where << " " << x << "," << y;
    }
};

TEST_F(LongNames, TheListRowOfALongFormulaEndsWithTheMark) {
    const std::string_view row = numeric::problem_list_line(numeric::first_user_entry);
    ASSERT_EQ(row.size(), 57u);
    EXPECT_EQ(row.substr(0, 29), "Bardzo dluga nazwa X  y' = co");
    EXPECT_EQ(row.back(), '~');
}

TEST_F(LongNames, EveryTitleKeepsTheNameTheMethodAndNAndStaysInItsFrame) {
    const std::string label_start = std::string(name) + ":  y' = cos(t)";
    struct Case {
        const char* screen;
        std::function<void()> run;
        std::string title_end;  // what the title bar ends with
    };
    const int16_t* compare = numeric::user_catalogue().compare;
    const Case cases[] = {
        {"family", [] { modes::family_of_solutions(); }, ""},
        {"primer", [] { modes::method_primer(); }, ""},
        {"step lengths", [] { modes::compare_step_lengths(30); }, std::string("  -  metoda: ") + method},
        {"orders 1..4", [compare] { modes::compare_methods(compare, 29); }, "  -  1 krok"},
    };
    for (const Case& c : cases) {
        start("");
        numeric::problem_index = int16_t(numeric::first_user_entry);
        numeric::method_index = int16_t(numeric::first_user_method);
        modes::step_count = 1;
        EXPECT_EQ(run(c.run), platform::exit_no_more_keys) << c.screen;
        const platform::DrawnText* title = title_bar_text();
        ASSERT_NE(title, nullptr) << c.screen;
        EXPECT_EQ(title->text.rfind(label_start, 0), 0u) << c.screen << ": " << title->text;
        EXPECT_NE(title->text.find('~'), std::string::npos) << c.screen << ": " << title->text;
        EXPECT_EQ(title->text.size() - title->text.find('~'), 1 + c.title_end.size())
            << c.screen << ": " << title->text;
        EXPECT_EQ(title->text.substr(title->text.size() - c.title_end.size()), c.title_end) << c.screen;
        expect_title_bar_whole(c.screen);
        if (std::string(c.screen) == "family") expect_window_title_inside(1, "y(t) = 1 + sin(t)", c.screen);
        if (std::string(c.screen) == "primer")
            expect_window_title_inside(1, std::string(method) + "  -  1 krok", c.screen);
        if (std::string(c.screen) == "orders 1..4") {
            expect_window_title_inside(2, "2.  Dlugo nazwana", c.screen);
            for (const platform::DrawnText& t : texts()) {
                if (t.text.rfind("2.  Dlugo", 0) == 0) {
                    EXPECT_EQ(t.text.substr(t.text.size() - 6), " (2,2)") << t.text;
                }
            }
        }
        Screen::TearDown();
    }
}

}  // namespace
}  // namespace modes_test
