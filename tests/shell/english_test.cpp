// The English interface as a person sees it: the same screens as in Polish
// with the same keys and the same numbers, every text from the message table and
// every text inside its frame, box or panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "lang/detail/messages.h"
#include "tests/shell/program_run.h"

namespace {

using shell_test::ProgramRun;
using shell_test::run_program;
using shell_test::Snapshot;

ProgramRun run_in(const char* language, const std::string& keys,
                  const std::vector<std::pair<std::string, std::string>>& env = {}) {
    return run_program(keys, env, {"--lang", language});
}

// ---------------------------------------------------------------- what a screen holds

std::vector<std::string> numbers_in(const std::string& text) {
    static const std::regex number(R"([-+]?\d+(\.\d+)?(E[-+]\d+)?)");
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it) found.push_back(it->str());
    return found;
}

std::string upper_trimmed(std::string_view text) {
    std::string out(text.substr(std::min(text.size(), text.find_first_not_of(' '))));
    out.erase(out.find_last_not_of(' ') + 1);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

// A line with every English text of the catalogue that holds digits put back
// as its Polish one, as it stands and as a list's title in capitals: the
// digits of a name ("Heun 3rd order", "Space - steps + 1") are not numbers
// the screen computed.
std::string with_polish_texts(std::string line) {
    static const std::vector<std::pair<std::string, std::string>> texts = [] {
        std::vector<std::pair<std::string, std::string>> found;
        for (std::size_t i = 0; i < lang::detail::messages_en_size; ++i) {
            const lang::detail::Entry& e = lang::detail::messages_en[i];
            if (e.english.find_first_of("0123456789") == std::string_view::npos || e.english == e.polish) continue;
            found.emplace_back(e.english, e.polish);
            if (upper_trimmed(e.english).size() > 1)
                found.emplace_back(upper_trimmed(e.english), upper_trimmed(e.polish));
        }
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        return found;
    }();
    for (const auto& [english, polish] : texts)
        for (std::size_t at = 0; (at = line.find(english, at)) != std::string::npos; at += polish.size())
            line.replace(at, english.size(), polish);
    return line;
}

// The quoted text of a snapshot's "text X Y HJUST VJUST COLOR SIZE "TEXT"" line.
struct DrawnText {
    int x, y, hjust, vjust, color, size;
    std::string text;
    int left, top, right, bottom;  // the box it covers, right and bottom exclusive
};

DrawnText drawn(const std::string& line) {
    DrawnText d{};
    std::sscanf(line.c_str(), "text %d %d %d %d %d %d", &d.x, &d.y, &d.hjust, &d.vjust, &d.color, &d.size);
    const std::size_t open = line.find('"');
    d.text = line.substr(open + 1, line.size() - open - 2);
    const int w = 8 * d.size * int(d.text.size()), h = 8 * d.size;
    d.left = d.hjust == 0 ? d.x : d.hjust == 1 ? d.x - w / 2 : d.x - w;
    d.top = d.vjust == 2 ? d.y : d.vjust == 1 ? d.y - h / 2 : d.y - h;
    d.right = d.left + w;
    d.bottom = d.top + h;
    return d;
}

std::vector<DrawnText> drawn_texts(const Snapshot& s) {
    std::vector<DrawnText> out;
    for (const std::string& l : s.texts) out.push_back(drawn(l));
    return out;
}

std::vector<std::string> screen_lines(const Snapshot& s) {
    std::vector<std::string> out;
    if (s.text_mode())
        for (int r = 1; r <= 25; ++r) out.push_back(s.row_text(r));
    else
        for (const DrawnText& d : drawn_texts(s)) out.push_back(d.text);
    return out;
}

std::string lower(std::string word) {
    for (char& c : word)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return word;
}

// Words of the Polish texts that no English text uses, in either case
// ("PROGRAM" is English too): none of them may be left on an English screen.
const std::set<std::string>& polish_only_words() {
    static const std::set<std::string> words = [] {
        static const std::regex word("[A-Za-z]{3,}");
        std::set<std::string> polish, english;
        for (std::size_t i = 0; i < lang::detail::messages_en_size; ++i) {
            const lang::detail::Entry& e = lang::detail::messages_en[i];
            for (auto [text, into] : {std::pair{e.polish, &polish}, std::pair{e.english, &english}}) {
                const std::string t(text);
                for (std::sregex_iterator it(t.begin(), t.end(), word), end; it != end; ++it)
                    into->insert(lower(it->str()));
            }
        }
        std::set<std::string> only;
        for (const std::string& w : polish)
            if (!english.count(w)) only.insert(w);
        return only;
    }();
    return words;
}

// A Polish name given as such (Polish: "Modyfikacja") is no leak.
std::string polish_word_in(const std::string& shown) {
    static const std::regex word("[A-Za-z]{3,}"), quoted_polish("Polish: \"[^\"]*\"");
    const std::string line = std::regex_replace(shown, quoted_polish, "");
    for (std::sregex_iterator it(line.begin(), line.end(), word), end; it != end; ++it)
        if (polish_only_words().count(lower(it->str()))) return it->str();
    return {};
}

// ---------------------------------------------------------------- frames and boxes

// Frame characters by style: corners (upper left, upper right, lower left,
// lower right), sides, top, bottom, title-line ends (right, left).
struct FrameStyle {
    std::u32string corners;
    char32_t side, top, bottom, right_end, left_end;
};
const FrameStyle frame_styles[] = {
    {U"┌┐└┘", U'│', U'─', U'─', U'┤', U'├'},
    {U"╓╖╙╜", U'║', U'─', U'─', U'╢', U'╟'},
    {U"╒╕╘╛", U'│', U'═', U'═', U'╡', U'╞'},
    {U"╔╗╚╝", U'║', U'═', U'═', U'╣', U'╠'},
};

// Where a frame's edges run from its upper left corner, and the first cell
// that breaks them (col 0 for a whole frame).
struct FrameTrace {
    int right, bottom;
    int break_col, break_row;
};

FrameTrace trace_frame(const Snapshot& s, const FrameStyle& f, int c, int r) {
    auto at = [&](int x, int y) { return s.rows.at(std::size_t(y - 1)).at(std::size_t(x - 1)); };
    FrameTrace t{c, r, 0, 0};
    int c2 = c + 1;
    while (c2 < 80 && at(c2, r) == f.top) ++c2;
    if (at(c2, r) != f.corners[1]) return {c2, r, c2, r};
    int r2 = r + 1;
    while (r2 < 25 && (at(c, r2) == f.side || at(c, r2) == f.left_end)) ++r2;
    if (at(c, r2) != f.corners[2]) return {c2, r2, c, r2};
    t = {c2, r2, 0, 0};
    for (int y = r + 1; y < r2 && !t.break_col; ++y)
        if (at(c2, y) != (at(c, y) == f.left_end ? f.right_end : f.side)) t.break_col = c2, t.break_row = y;
    for (int x = c + 1; x < c2 && !t.break_col; ++x)
        if (at(x, r2) != f.bottom) t.break_col = x, t.break_row = r2;
    if (!t.break_col && at(c2, r2) != f.corners[3]) t.break_col = c2, t.break_row = r2;
    return t;
}

// A text that runs out of its frame breaks one of its edges. A frame may be
// broken only where a whole frame above it covers it.
std::string broken_frame(const Snapshot& s) {
    struct Rect {
        int left, top, right, bottom;
    };
    std::vector<Rect> whole;
    std::vector<std::pair<Rect, FrameTrace>> broken;
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c)
            for (const FrameStyle& f : frame_styles) {
                if (s.rows.at(std::size_t(r - 1)).at(std::size_t(c - 1)) != f.corners[0]) continue;
                const FrameTrace t = trace_frame(s, f, c, r);
                if (t.break_col)
                    broken.emplace_back(Rect{c, r, t.right, t.bottom}, t);
                else
                    whole.push_back({c, r, t.right, t.bottom});
            }
    for (const auto& [frame, t] : broken) {
        bool covered = false;
        for (const Rect& w : whole)
            covered = covered || (t.break_col >= w.left && t.break_col <= w.right && t.break_row >= w.top &&
                                  t.break_row <= w.bottom);
        if (!covered)
            return "the frame at column " + std::to_string(frame.left) + ", row " + std::to_string(frame.top) +
                   " is broken at column " + std::to_string(t.break_col) + ", row " + std::to_string(t.break_row);
    }
    return {};
}

bool overlap(const DrawnText& a, const DrawnText& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The two layers of a key bar stand at one point: their letters must not
// fall on the same cells.
bool layers_collide(const DrawnText& a, const DrawnText& b) {
    for (int x = std::max(a.left, b.left); x < std::min(a.right, b.right); x += 8) {
        const char ca = a.text[std::size_t((x - a.left) / 8)], cb = b.text[std::size_t((x - b.left) / 8)];
        if (ca != ' ' && cb != ' ') return true;
    }
    return false;
}

constexpr int screen_w = 640, screen_h = 350;
// Below the title bar and above the key bar nothing reaches past the inner
// right edge of the panel.
constexpr int title_bar_bottom = 26, key_bar_top = 325, panel_inner_right = 622;

// Checks a graphics screen in English against the same screen in Polish:
// every text within the screen, no text past the panel's inner edge that
// does not stand there in Polish, the key-bar layers apart, and no two texts
// overlapping that do not overlap in Polish (where a later text replaces an
// earlier one in a cleared place).
std::string misplaced_text(const Snapshot& pl, const Snapshot& en) {
    const std::vector<DrawnText> p = drawn_texts(pl), e = drawn_texts(en);
    if (p.size() != e.size()) return "the screens draw different numbers of texts";
    for (std::size_t i = 0; i < e.size(); ++i) {
        const DrawnText& d = e[i];
        if (d.left < 0 || d.top < 0 || d.right > screen_w || d.bottom > screen_h) return "off the screen: " + d.text;
        if (d.top >= title_bar_bottom && d.bottom <= key_bar_top && d.right > std::max(panel_inner_right, p[i].right))
            return "past the panel's edge: " + d.text;
    }
    for (std::size_t i = 0; i < e.size(); ++i)
        for (std::size_t j = i + 1; j < e.size(); ++j) {
            if (!overlap(e[i], e[j])) continue;
            // A bar's key names are drawn right before its descriptions.
            const bool layers = j == i + 1 && e[i].top >= key_bar_top && e[i].x == e[j].x && e[i].y == e[j].y;
            if (layers && layers_collide(e[i], e[j])) return "key-bar layers collide: " + e[i].text;
            if (!layers && !overlap(p[i], p[j])) return "\"" + e[i].text + "\" overlaps \"" + e[j].text + "\"";
        }
    return {};
}

// ---------------------------------------------------------------- the scenario table

struct Scenario {
    const char* name;
    const char* keys;  // arrows, Enter, Space, Esc and D only: the same in both languages
    const char* fault = nullptr;
};
void PrintTo(const Scenario& c, std::ostream* os) { *os << c.name; }

// clang-format off
const Scenario scenarios[] = {
    {"title_and_main_menu",     "snap Enter snap"},
    {"quit_question",           "Enter Esc snap"},
    {"problem_list",            "Enter Down Enter snap"},
    {"method_list",             "Enter Down Down Enter Enter snap"},
    {"one_page_help",           "Enter Down F1 snap"},
    {"menu_help_topics",        "Enter F1 snap Esc Down F1 snap Esc Down F1 snap Esc Down F1 snap Esc Down F1 snap "
                                "Esc Down F1 snap Esc Down F1 snap Esc"},
    {"problem_help_topics",     "Enter Down Down Enter F1 snap Esc Down F1 snap Esc Down F1 snap Esc Down F1 snap Esc "
                                "Down F1 snap Esc Down F1 snap Esc Down F1 snap Esc Down F1 snap Esc Down F1 snap Esc "
                                "Down F1 snap Esc Down F1 snap Esc Down F1 snap Esc Down F1 snap Esc"},
    {"method_help_topics",      "Enter Down Down Enter Enter F1 snap Esc Down F1 snap Esc Down F1 snap Esc Down F1 "
                                "snap Esc Down F1 snap Esc Down F1 snap Esc"},
    {"information_pages",       "Enter Enter snap PgDn snap PgDn snap PgDn snap"},
    {"family_of_solutions",     "Enter Down Enter Enter snap Space snap"},
    {"primer_runge_kutta",      "Enter Down Down Enter Enter Up Enter snap Space snap Space snap Space snap Space snap "
                                "Space snap Enter snap"},
    {"primer_euler",            "Enter Down Down Enter Down Enter Enter snap Space snap Space snap Enter snap"},
    {"step_lengths_heun_on_j",  "Enter Down Down Down Enter Up Up Up Up Enter Down Down Down Down Enter snap Space "
                                "snap Enter snap"},
    {"step_lengths_modified_euler_on_m", "Enter Down Down Down Enter Up Enter Down Enter snap Enter snap"},
    {"comparison_1_4_on_m",     "Enter Down Down Down Down Enter Up Enter snap Enter snap Enter snap"},
    {"comparison_1_2_on_a",     "Enter Down Down Down Down Down Enter Enter snap Space snap"},
    {"printer_alarm",           "Enter Down Down Down Down Enter Enter D snap Esc snap"},
    {"fault_window",            "Enter Down Down Down Down Enter Enter snap", "div"},
};
// clang-format on

// Each scenario runs once per language for all the checks of the table.
const std::pair<ProgramRun, ProgramRun>& runs_of(const Scenario& scenario) {
    static std::map<std::string, std::pair<ProgramRun, ProgramRun>> runs;
    auto [it, fresh] = runs.try_emplace(scenario.name);
    if (fresh) {
        std::vector<std::pair<std::string, std::string>> env;
        if (scenario.fault) env.emplace_back("VELDANO_FAULT", scenario.fault);
        it->second = {run_in("pl", scenario.keys, env), run_in("en", scenario.keys, env)};
    }
    return it->second;
}

class BothLanguages : public testing::TestWithParam<Scenario> {
protected:
    void SetUp() override {
        ASSERT_FALSE(pl.snaps.empty());
        ASSERT_EQ(pl.snaps.size(), en.snaps.size()) << en.err;
        ASSERT_EQ(pl.exit_code, en.exit_code);
    }
    const ProgramRun& pl = runs_of(GetParam()).first;
    const ProgramRun& en = runs_of(GetParam()).second;
};

TEST_P(BothLanguages, SameScreensWithTheSameNumbers) {
    for (std::size_t k = 0; k < pl.snaps.size(); ++k) {
        SCOPED_TRACE("snapshot " + std::to_string(k + 1));
        const Snapshot &p = pl.snaps[k], &e = en.snaps[k];
        ASSERT_EQ(p.mode, e.mode);
        const std::vector<std::string> pl_lines = screen_lines(p), en_lines = screen_lines(e);
        ASSERT_EQ(pl_lines.size(), en_lines.size());
        // A text screen's help pages are other texts; the menus, lists and
        // the plots carry the same numbers line by line.
        const std::string bar = e.text_mode() ? e.row_text(25) : "";
        const bool help_page = bar.find("Esc - back") != std::string::npos && bar.find("Enter") == std::string::npos;
        for (std::size_t i = 0; i < pl_lines.size() && !help_page; ++i)
            EXPECT_EQ(numbers_in(pl_lines[i]), numbers_in(with_polish_texts(en_lines[i]))) << pl_lines[i] << "\n"
                                                                                           << en_lines[i];
        EXPECT_EQ(p.tones, e.tones);
    }
}

TEST_P(BothLanguages, EnglishScreensHoldNoPolishWord) {
    for (std::size_t k = 0; k < en.snaps.size(); ++k)
        for (const std::string& line : screen_lines(en.snaps[k]))
            EXPECT_EQ(polish_word_in(line), "") << "snapshot " << k + 1 << ": " << line;
}

TEST_P(BothLanguages, EveryEnglishTextStaysInItsFrameBoxOrPanel) {
    for (std::size_t k = 0; k < en.snaps.size(); ++k) {
        SCOPED_TRACE("snapshot " + std::to_string(k + 1));
        const Snapshot& e = en.snaps[k];
        if (e.text_mode()) {
            EXPECT_EQ(broken_frame(pl.snaps[k]), "");  // the check itself holds for the Polish screens
            EXPECT_EQ(broken_frame(e), "");
            EXPECT_EQ(e.text(80, 25, 1), " ") << e.row_text(25);
        } else {
            EXPECT_EQ(misplaced_text(pl.snaps[k], pl.snaps[k]), "");
            EXPECT_EQ(misplaced_text(pl.snaps[k], e), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BothLanguages, testing::ValuesIn(scenarios),
                         [](const testing::TestParamInfo<Scenario>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------- English in particular

TEST(EnglishMainMenu, TitleItemsAndKeyBar) {
    const ProgramRun r = run_in("en", "Enter snap");
    const Snapshot& s = r.snaps.at(0);
    EXPECT_TRUE(s.shows("VELDANO main menu"));
    for (const char* item :
         {" Information", " Family of solutions", " Primer: a method stage by stage", " Step size and error",
          " 1..4: compare orders 1 to 4", " 1..2: compare orders 1 and 2", " Quit"})
        EXPECT_TRUE(s.shows(item)) << item;
    // Esc in the main menu asks whether to quit.
    EXPECT_TRUE(s.shows("Esc - quit     Enter - select     F1 - help"));
    // The frame keeps the Polish menu's width: columns 21 to 58.
    EXPECT_EQ(s.text(21, 5, 1), "╔");
    EXPECT_EQ(s.text(58, 5, 1), "╗");
}

struct HotKeyCase {
    const char* keys;
    const char* shows;
};
void PrintTo(const HotKeyCase& c, std::ostream* os) { *os << '"' << c.keys << '"'; }

class EnglishHotKey : public testing::TestWithParam<HotKeyCase> {};

// Every item keeps a hot key of its own in English: the first capital or
// digit not taken by an item above it.
TEST_P(EnglishHotKey, OpensItsItemAtOnce) {
    const ProgramRun r = run_in("en", GetParam().keys);
    ASSERT_FALSE(r.snaps.empty());
    bool shown = false;
    for (const std::string& line : screen_lines(r.snaps.front()))
        shown = shown || line.find(GetParam().shows) != std::string::npos;
    EXPECT_TRUE(shown) << GetParam().keys;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, EnglishHotKey, testing::Values(
    //          keys                     what it opens
    HotKeyCase{"Enter I snap",           "VELDANO - WHAT THE PROGRAM TEACHES"},
    HotKeyCase{"Enter f snap",           "FAMILY OF SOLUTIONS"},
    HotKeyCase{"Enter P snap",           "PRIMER: A METHOD STAGE BY STAGE"},
    HotKeyCase{"Enter s snap",           "STEP SIZE AND ERROR"},
    HotKeyCase{"Enter 1 snap",           "1..4: COMPARE ORDERS 1 TO 4"},
    HotKeyCase{"Enter 2 snap",           "1..2: COMPARE ORDERS 1 AND 2"},
    HotKeyCase{"Enter P Enter E snap",   "Euler (1,1)  -  1 step"},
    HotKeyCase{"Enter P Enter S snap",   "End-Slope Euler (1,2)  -  1 step"},
    HotKeyCase{"Enter P Enter M snap",   "Midpoint (2,2)  -  1 step"},
    HotKeyCase{"Enter P Enter i snap",   "Improved Euler (2,2)  -  1 step"},
    HotKeyCase{"Enter P Enter H snap",   "Heun 3rd order (3,3)  -  1 step"},
    HotKeyCase{"Enter P Enter R snap",   "Runge-Kutta (4,4)  -  1 step"},
    // the order in a bracket is no hot key: the list stays
    HotKeyCase{"Enter P Enter 1 snap",   "Choose a method (order,stages)"}));
// clang-format on

// The English names of the methods, alike in the list and on every kind of
// screen that names them: the list's lines are 21 columns, the brackets in
// one column.
TEST(EnglishMethodNames, TheListAndTheScreensNameThemAlike) {
    const ProgramRun list = run_in("en", "Enter P Enter snap");
    const Snapshot& s = list.snaps.at(0);
    const char* lines[] = {"Euler           (1,1)", "End-Slope Euler (1,2)", "Midpoint        (2,2)",
                           "Improved Euler  (2,2)", "Heun 3rd order  (3,3)", "Runge-Kutta     (4,4)"};
    for (int m = 0; m < 6; ++m) EXPECT_EQ(s.text(30, 6 + m, 21), lines[m]) << s.row_text(6 + m);

    struct Screen {
        const char* keys;
        std::vector<const char*> texts;
    };
    const Screen screens[] = {
        {"Enter 2 Enter snap",
         {"1.  Euler (1,1)", "2.  End-Slope Euler (1,2)", "3.  Midpoint (2,2)", "4.  Improved Euler (2,2)"}},
        {"Enter 1 Enter snap",
         {"1.  Euler (1,1)", "2.  Midpoint (2,2)", "3.  Heun 3rd order (3,3)", "4.  Runge-Kutta (4,4)"}},
        {"Enter S Enter S snap", {"A:  y' = pi*sin(pi*t) + 1/8  -  method: End-Slope Euler (1,2)"}},
    };
    for (const Screen& screen : screens) {
        const ProgramRun r = run_in("en", screen.keys);
        ASSERT_FALSE(r.snaps.empty()) << screen.keys;
        const std::vector<std::string> shown = screen_lines(r.snaps.front());
        for (const char* text : screen.texts)
            EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << screen.keys << ": " << text;
    }
}

TEST(EnglishMainMenu, QKeyEndsAtOnce) {
    const ProgramRun r = run_in("en", "Enter Q");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.last().text_mode() && r.last().blank());
}

TEST(EnglishQuitQuestion, YesNoFieldsAndTheKeysThatAnswer) {
    const ProgramRun r = run_in("en", "Enter Esc snap N snap Esc y");
    ASSERT_EQ(r.snaps.size(), 3u);
    const Snapshot& q = r.snaps[0];
    // The question of 15 characters: the frame spans columns 23 to 56.
    EXPECT_EQ(q.text(25, 19, 31), " Quit VELDANO?     Yes    No   ");
    EXPECT_EQ(q.text(23, 18, 1), "┌");
    EXPECT_EQ(q.text(56, 18, 1), "┐");
    EXPECT_EQ(q.row_text(25).find("Y - yes     N - no     Enter - select"), 21u);
    // N keeps the program, y ends it.
    EXPECT_TRUE(r.snaps[1].shows("VELDANO main menu"));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.last().blank());
}

TEST(EnglishQuitQuestion, TheTOfTakAnswersNothing) {
    const ProgramRun r = run_in("en", "Enter Esc T snap Enter Q");
    ASSERT_GE(r.snaps.size(), 1u);
    EXPECT_TRUE(r.snaps[0].shows("Quit VELDANO?"));
}

TEST(EnglishHelp, F1ShowsTheTopicOfTheEnglishFile) {
    const ProgramRun r = run_in("en", "Enter Down F1 snap");
    EXPECT_TRUE(r.snaps.at(0).shows("FAMILY OF SOLUTIONS"));
    EXPECT_TRUE(r.snaps.at(0).shows("Esc - back"));
}

TEST(EnglishFaultWindow, TextsOfTheRunTimeError) {
    const ProgramRun r = run_in("en", "Enter P Enter Enter snap x", {{"VELDANO_FAULT", "div"}});
    const Snapshot& s = r.snaps.at(0);
    EXPECT_TRUE(s.shows("Division by zero"));
    EXPECT_TRUE(s.shows("Please report this error to the program's authors."));
    EXPECT_TRUE(s.shows("press any key"));
    EXPECT_EQ(r.exit_code, 0);
}

// ---------------------------------------------------------------- the help index

// The topics of a help file beside the program, each as its lines.
std::vector<std::vector<std::string>> help_topics(const char* file) {
    std::ifstream in(std::filesystem::path(VELDANO_PROGRAM).parent_path() / file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::vector<std::vector<std::string>> topics;
    std::istringstream counts(lines.at(0));
    std::size_t next = 1;
    for (std::size_t n; counts >> n; next += n)
        topics.emplace_back(lines.begin() + long(next), lines.begin() + long(std::min(next + n, lines.size())));
    return topics;
}

// F1 on a help page lists every topic; each opens from there, in either
// language, the ones no menu item leads to as well.
TEST(HelpIndex, EveryTopicOpensFromTheIndexInBothLanguages) {
    struct Language {
        const char *name, *file, *quit_key;
    };
    for (const Language& language : {Language{"pl", "VELDANO.HLP", "K"}, Language{"en", "VELDANO-EN.HLP", "Q"}}) {
        SCOPED_TRACE(language.name);
        const std::vector<std::vector<std::string>> topics = help_topics(language.file);
        ASSERT_EQ(topics.size(), 40u);
        // F1 on the first menu item shows topic 2; the index opens on it.
        std::string keys = "Enter F1 F1 Up";
        for (std::size_t k = 1; k <= topics.size(); ++k) keys += " Enter snap Esc Down";
        // Back from the index to the page, from the page to the menu; quit.
        const ProgramRun r = run_in(language.name, keys + " Esc Esc " + language.quit_key);
        ASSERT_EQ(r.snaps.size(), topics.size() + 1) << r.err;
        EXPECT_EQ(r.exit_code, 0);
        for (std::size_t k = 1; k <= topics.size(); ++k) {
            const Snapshot& s = r.snaps[k - 1];
            const std::vector<std::string>& topic = topics[k - 1];
            // Its first page, whole, and the viewer's key bar, not the index's.
            for (std::size_t i = 0; i < std::min<std::size_t>(topic.size(), 20); ++i)
                if (topic[i].find_first_not_of(' ') != std::string::npos) {
                    EXPECT_TRUE(s.shows(topic[i])) << "topic " << k << ": " << topic[i];
                }
            EXPECT_EQ(s.row_text(25).find("Enter"), std::string::npos) << "topic " << k;
        }
    }
}

// ---------------------------------------------------------------- the documents' key scripts

// The keys of the first command in a document that holds marker, as the shell
// reads them: its lines joined where they end in a backslash (or in the \e
// of a manual page), the words between its first and its last double quote.
std::string document_keys(const char* document, const std::string& marker) {
    std::ifstream in(document);
    std::string line, command;
    while (std::getline(in, line)) {
        if (command.empty() && line.find(marker) == std::string::npos) continue;
        std::size_t cut = 0;
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\\e") == 0)
            cut = 2;
        else if (!line.empty() && line.back() == '\\')
            cut = 1;
        command += line.substr(0, line.size() - cut);
        if (cut == 0) break;
    }
    const std::size_t open = command.find('"'), close = command.rfind('"');
    if (open == std::string::npos || close <= open) return {};
    std::istringstream words(command.substr(open + 1, close - open - 1));
    std::string keys;
    for (std::string word; words >> word;) keys += (keys.empty() ? "" : " ") + word;
    return keys;
}

struct DocumentScript {
    const char* document;
    const char* marker;  // a piece of the command's first line
    std::vector<const char*> languages;
};

void PrintTo(const DocumentScript& c, std::ostream* os) { *os << c.document << ": " << c.marker; }

// A headless example of the documents ends the program in order (exit code
// 0) in every language it is given for, as a reader who types it sees.
TEST(Documents, TheirHeadlessExamplesEndInOrder) {
    // clang-format off
    // document, the command's first line, the languages it ends in
    const DocumentScript cases[] = {
        {"README.md",          "build/bin/veldano --headless --lang en",      {"en"}},
        {"README.md",          "bash scripts/run.sh --headless --keys",       {"pl", "en"}},
        {"HACKING.md",         "build-dev/bin/veldano --headless --keys",     {"pl", "en"}},
        {"data/man/veldano.1", "veldano \\-\\-headless \\-\\-keys",           {"pl", "en"}},
    };
    // clang-format on
    for (const DocumentScript& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        const std::string keys = document_keys(c.document, c.marker);
        ASSERT_FALSE(keys.empty());
        for (const char* language : c.languages) {
            const ProgramRun r = run_in(language, keys);
            EXPECT_EQ(r.exit_code, 0) << language << ": " << keys << "\n" << r.err;
        }
    }
}

// The handout's command as the guide gives it ends the program in order in
// either language, with the eight pictures.
TEST(TeachersGuide, TheHandoutCommandEndsInOrderInBothLanguages) {
    const std::string keys = document_keys("docs/teachers.md", "VELDANO_PICTURES=handout veldano --headless");
    ASSERT_FALSE(keys.empty()) << "no handout command in docs/teachers.md";
    for (const char* language : {"pl", "en"}) {
        char pattern[] = "/tmp/veldano-handout-XXXXXX";
        const std::filesystem::path pictures = mkdtemp(pattern);
        const ProgramRun r = run_in(language, keys, {{"VELDANO_PICTURES", pictures.string()}});
        EXPECT_EQ(r.exit_code, 0) << language << ": " << r.err;
        std::size_t made = 0;
        for (const auto& e : std::filesystem::directory_iterator(pictures)) made += e.path().extension() == ".png";
        EXPECT_EQ(made, 8u) << language;
        std::filesystem::remove_all(pictures);
    }
}

// The guide's --screen-keys example prints the script it says it prints.
TEST(TeachersGuide, TheScreenKeysExamplePrintsWhatTheGuideSays) {
    const std::string keys = document_keys("docs/teachers.md", "--screen-keys");
    ASSERT_FALSE(keys.empty());
    std::ifstream guide("docs/teachers.md");
    const std::string text((std::istreambuf_iterator<char>(guide)), std::istreambuf_iterator<char>());
    const std::size_t said = text.find("prints `");
    ASSERT_NE(said, std::string::npos);
    const std::size_t from = said + 8;
    const std::string printed = text.substr(from, text.find('`', from) - from);
    for (const char* language : {"pl", "en"}) {
        const ProgramRun r = run_program(keys, {}, {"--lang", language, "--screen-keys"});
        EXPECT_EQ(r.out, printed + "\n") << language;
    }
}

TEST(CommandLine, UnknownLanguageIsExitCodeTwo) {
    const ProgramRun r = run_in("fr", "Enter");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("--lang"), std::string::npos) << r.err;
}

TEST(CommandLine, LangTakesItsValueEitherWayAndBeatsTheVariable) {
    const ProgramRun joined = run_program("Enter snap", {{"VELDANO_LANG", "pl"}}, {"--lang=en"});
    EXPECT_TRUE(joined.snaps.at(0).shows("VELDANO main menu"));
    const ProgramRun missing = run_program("Enter", {}, {"--lang"});
    EXPECT_EQ(missing.exit_code, 2);
    const ProgramRun bad_variable = run_program("Enter", {{"VELDANO_LANG", "de"}});
    EXPECT_EQ(bad_variable.exit_code, 2);
    EXPECT_NE(bad_variable.err.find("VELDANO_LANG"), std::string::npos) << bad_variable.err;
}

TEST(CommandLine, VeldanoLangAndLocaleChooseEnglish) {
    for (const auto& env :
         std::vector<std::pair<std::string, std::string>>{{"VELDANO_LANG", "en"}, {"LANG", "en_GB.UTF-8"}}) {
        const ProgramRun r = run_program("Enter snap", {env});
        ASSERT_FALSE(r.snaps.empty()) << env.first;
        EXPECT_TRUE(r.snaps[0].shows("VELDANO main menu")) << env.first;
    }
    const ProgramRun polish = run_program("Enter snap", {{"LANG", "C.UTF-8"}});
    EXPECT_TRUE(polish.snaps.at(0).shows("Oferta programu VELDANO"));
}

}  // namespace
