// VELDANO.HLP and VELDANO-EN.HLP as the help viewer reads them: the counts
// line, 40 topics, lines the viewer can show, and texts that match the
// catalogue and the methods; the English file has the numbers and formulas
// of the Polish one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/convergence.h"
#include "numeric/numeric.h"

namespace {

std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct HelpFile {
    std::vector<int> counts;
    std::vector<std::vector<std::string>> topics;  // topics[k - 1]
    std::vector<std::string> errors;
};

HelpFile parse(const std::string& data) {
    HelpFile h;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < data.size()) {
        const std::size_t lf = data.find('\n', start);
        if (lf == std::string::npos) {
            h.errors.push_back("last line without CR LF");
            break;
        }
        if (lf == start || data[lf - 1] != '\r') h.errors.push_back("line without CR LF at byte " + std::to_string(lf));
        lines.push_back(data.substr(start, lf > start ? lf - start - 1 : 0));
        start = lf + 1;
    }
    if (lines.empty()) return h;
    std::istringstream first(lines[0]);
    for (int n; first >> n;) h.counts.push_back(n);
    std::size_t next = 1;
    for (int n : h.counts) {
        std::vector<std::string> topic;
        for (int i = 0; i < n && next < lines.size(); ++i) topic.push_back(lines[next++]);
        h.topics.push_back(topic);
    }
    if (next != lines.size()) h.errors.push_back("lines after the last topic");
    return h;
}

// The words a file uses where the tests look for a problem, an exact
// solution and an order.
struct HelpLanguage {
    const char* name;
    const char* source;
    const char* beside_program;
    const char* problem_heading;  // "ZAGADNIENIE A"
    const char* exact_name;       // "ydokl(t) = ..."
    const char* order_word;       // "rzad 4"
};
void PrintTo(const HelpLanguage& c, std::ostream* os) { *os << c.name; }

// clang-format off
// language  file in the tree          file beside the program          problem         exact     order
const HelpLanguage languages[] = {
    {"polish",  VELDANO_HELP_SOURCE,    VELDANO_HELP_BESIDE_PROGRAM,    "ZAGADNIENIE ", "ydokl",  "rzad "},
    {"english", VELDANO_HELP_EN_SOURCE, VELDANO_HELP_EN_BESIDE_PROGRAM, "PROBLEM ",     "y_exact", "order "},
};
// clang-format on

const HelpFile& file_of(const HelpLanguage& language) {
    static std::map<std::string, HelpFile> files;
    auto [it, fresh] = files.try_emplace(language.source);
    if (fresh) it->second = parse(read_file(language.source));
    return it->second;
}

std::string topic_text(const HelpFile& h, int k) {
    std::string t;
    for (const std::string& l : h.topics.at(std::size_t(k - 1))) t += l + "\n";
    return t;
}

class HelpFile_ : public testing::TestWithParam<HelpLanguage> {
protected:
    const HelpFile& help() const { return file_of(GetParam()); }
    std::string topic_text(int k) const { return ::topic_text(help(), k); }
};

TEST_P(HelpFile_, FortyTopicsAsTheirCountsSay) {
    const HelpFile& h = help();
    EXPECT_TRUE(h.errors.empty()) << h.errors.front();
    ASSERT_EQ(h.counts.size(), 40u);
    for (int k = 1; k <= 40; ++k) {
        EXPECT_GE(h.counts[k - 1], 1) << "topic " << k;
        EXPECT_LE(h.counts[k - 1], 80) << "topic " << k;
        EXPECT_EQ(int(h.topics[k - 1].size()), h.counts[k - 1]) << "topic " << k;
    }
}

TEST_P(HelpFile_, LinesFitTheViewerInPrintableAscii) {
    const HelpFile& h = help();
    for (std::size_t k = 0; k < h.topics.size(); ++k)
        for (const std::string& l : h.topics[k]) {
            EXPECT_LE(l.size(), 60u) << "topic " << k + 1 << ": " << l;
            for (char c : l) EXPECT_TRUE(c >= 32 && c < 127) << "topic " << k + 1 << ": " << l;
        }
}

TEST_P(HelpFile_, InformationTopicHasSeveralFullPages) {
    const std::vector<std::string>& t = help().topics.at(8);
    EXPECT_GT(t.size(), 40u);
    // Every page starts with its heading, so that PgDn and PgUp land on one.
    for (std::size_t page = 0; page * 20 < t.size(); ++page)
        EXPECT_EQ(t[page * 20].rfind("VELDANO - ", 0), 0u) << "page " << page + 1 << ": " << t[page * 20];
}

// The problem topics state the problem as the lists and the plots show it.
TEST_P(HelpFile_, ProblemTopicsStateEquationAndExactSolution) {
    for (int k = 1; k <= numeric::ivp_count; ++k) {
        SCOPED_TRACE("problem " + std::to_string(k));
        const std::string text = topic_text(9 + k);
        const char letter = char('A' + k - 1);
        EXPECT_EQ(text.rfind(GetParam().problem_heading + std::string(1, letter), 0), 0u) << text;

        std::string line(numeric::problem_list_line(k));
        for (std::size_t p; (p = line.find('\xe3')) != std::string::npos;) line.replace(p, 1, "pi");
        std::string rhs = line.substr(line.find("y' = ") + 5);
        rhs = rhs.substr(0, rhs.find(','));
        rhs.erase(rhs.find_last_not_of(' ') + 1);
        EXPECT_NE(text.find("y' = " + rhs), std::string::npos) << rhs;

        const std::string exact(numeric::exact_label(k));
        EXPECT_NE(text.find(GetParam().exact_name + std::string("(t) = ") + exact.substr(7)), std::string::npos)
            << exact;
    }
}

TEST_P(HelpFile_, MethodTopicsNameOrderAndStages) {
    for (int m = 1; m <= numeric::method_count; ++m) {
        SCOPED_TRACE("method " + std::to_string(m));
        const std::string name(numeric::method_name(m));
        const std::string bracket = name.substr(name.find('('));  // "(p,s)"
        const std::string text = topic_text(22 + m);
        EXPECT_NE(text.find(bracket), std::string::npos);
        EXPECT_NE(text.find(GetParam().order_word + std::string(1, bracket[1])), std::string::npos);
        EXPECT_NE(text.find("K" + std::to_string(numeric::stage_count(m)) + " = f("), std::string::npos);
        EXPECT_EQ(text.find("K" + std::to_string(numeric::stage_count(m) + 1) + " = f("), std::string::npos);
    }
}

TEST_P(HelpFile_, TheBuildPlacesTheSameFileBesideTheProgram) {
    EXPECT_EQ(read_file(GetParam().beside_program), read_file(GetParam().source));
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpFile_, testing::ValuesIn(languages),
                         [](const testing::TestParamInfo<HelpLanguage>& param) {
                             return std::string(param.param.name);
                         });

// An ordinal ("Heun 3rd order") is a word, not a number.
std::vector<std::string> numbers_in(const std::string& text) {
    static const std::regex number(R"(\d+(\.\d+)?(?!(st|nd|rd|th)\b))", std::regex::icase);
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it) found.push_back(it->str());
    std::sort(found.begin(), found.end());
    return found;
}

// A translation that drops or changes a number, a formula or a tableau line
// teaches something else.
TEST(HelpFileEnglish, EveryTopicHasTheNumbersAndFormulasOfThePolishOne) {
    const HelpFile& pl = file_of(languages[0]);
    const HelpFile& en = file_of(languages[1]);
    ASSERT_EQ(pl.topics.size(), en.topics.size());
    for (int k = 1; k <= int(pl.topics.size()); ++k) {
        SCOPED_TRACE("topic " + std::to_string(k));
        const std::string english = topic_text(en, k);
        EXPECT_EQ(numbers_in(topic_text(pl, k)), numbers_in(english));
        // Indented lines are the formulas and tableaux: the same, but for the
        // name of the exact solution and "in" for "w".
        for (std::string line : pl.topics[std::size_t(k - 1)]) {
            if (line.rfind("   ", 0) != 0 || line.find_first_of("=|") == std::string::npos) continue;
            for (std::size_t p; (p = line.find("ydokl")) != std::string::npos;) line.replace(p, 5, "y_exact");
            for (std::size_t p; (p = line.find(" w [")) != std::string::npos;) line.replace(p, 4, " in [");
            EXPECT_NE(english.find(line), std::string::npos) << line;
        }
    }
}

// The main menu's hot keys are the ones the English information topic names.
TEST(HelpFileEnglish, InformationNamesTheEnglishHotKeys) {
    const std::string text = topic_text(file_of(languages[1]), 9);
    EXPECT_NE(text.find("(I, F, P, S, 1, 2, Q)"), std::string::npos);
    EXPECT_NE(text.find("\"Yes\" or Y"), std::string::npos);
}

// A topic as one line of words, so that a phrase may run over a line end.
std::string topic_words(const HelpLanguage& language, int k) {
    std::string t = topic_text(file_of(language), k);
    for (char& c : t)
        if (c == '\n') c = ' ';
    return t;
}

constexpr int16_t problem_j = 10, problem_m = 13;

// A phrase of a help text in both languages.
struct Phrase {
    const char* polish;
    const char* english;
};

void expect_phrases(int topic, std::initializer_list<Phrase> phrases) {
    const std::string polish = topic_words(languages[0], topic), english = topic_words(languages[1], topic);
    for (const Phrase& p : phrases) {
        EXPECT_NE(polish.find(p.polish), std::string::npos) << p.polish;
        EXPECT_NE(english.find(p.english), std::string::npos) << p.english;
    }
}

// The stability limits the topic of J gives, against the program's own
// numbers: at the margin the end error is as large as the solution, one
// step more and it is smaller.
TEST(HelpFileNumbers, StabilityLimitsOfJAreWhatTheTableShows) {
    numeric::reset_numeric_state();
    expect_phrases(9 + problem_j,
                   {{"Euler, Runge i Euler-Cauchy: h < 0.2 (N > 10)", "Improved Euler: h < 0.2 (N > 10)"},
                    {"Heun (3,3): h < 0.251", "Heun 3rd order (3,3): h < 0.251"},
                    {"Runge-Kutta (4,4): h < 0.278 (oba N >= 8)", "Runge-Kutta (4,4): h < 0.278 (both N >= 8)"},
                    {"Modyfikacja: h < 0.1 (N > 20)", "End-Slope Euler: h < 0.1 (N > 20)"},
                    {"przy N = 10 (Modyfikacja: N = 20), blad nie maleje",
                     "at N = 10 (End-Slope Euler: N = 20), the error does not shrink"},
                    {"Heun przy N = 8", "Heun at N = 8"}});
    struct Margin {
        int16_t method, n;
        bool as_large_as_the_solution;
    };
    // clang-format off
    const Margin margins[] = {
        {1, 10, true}, {1, 11, false},   // Euler
        {3, 10, true}, {3, 11, false},   // Runge
        {4, 10, true}, {4, 11, false},   // Euler-Cauchy
        {2, 20, true}, {2, 21, false},   // Modyfikacja
        {5,  7, true}, {5,  8, true}, {5, 9, false},  // Heun
        {6,  7, true}, {6,  8, false},   // Runge-Kutta
    };
    // clang-format on
    for (const Margin& m : margins) {
        const numeric::ConvergenceRow row = numeric::convergence_row(problem_j, m.method, m.n);
        EXPECT_EQ(std::fabs(row.end_error) >= std::fabs(row.y_exact), m.as_large_as_the_solution)
            << "method " << m.method << ", N = " << m.n << ": end error " << double(row.end_error);
    }
}

// Every end error the topic of M quotes is the table's, to its two digits.
TEST(HelpFileNumbers, ErrorsQuotedForMAreTheTablesNumbers) {
    numeric::reset_numeric_state();
    EXPECT_EQ(topic_words(languages[0], 9 + problem_m).find("zadna metoda"), std::string::npos);
    EXPECT_EQ(topic_words(languages[1], 9 + problem_m).find("no method"), std::string::npos);
    struct Quote {
        int16_t method, n;
        const char* number;
        Phrase phrase;
    };
    // clang-format off
    const Quote quotes[] = {
        {6,  1024, "2.1e-2", {"Runge-Kutta (4,4) ma w t = 2 blad 2.1e-2 przy N = 1024", "the error 2.1e-2 at t = 2 with N = 1024"}},
        {6, 16384, "3.2e-7", {"3.2e-7 przy N = 16384",                                  "3.2e-7 with N = 16384"}},
        {5, 16384, "6.7e-4", {"Heun (3,3) 6.7e-4 przy N = 16384",                       "Heun 3rd order (3,3) 6.7e-4 with N = 16384"}},
        {3, 16384, "2.5",    {"Runge o 2.5",                                            "Midpoint by 2.5"}},
        {1, 16384, "8.2e3",  {"Euler o 8.2e3",                                          "Euler by 8.2e3"}},
    };
    // clang-format on
    for (const Quote& q : quotes) {
        expect_phrases(9 + problem_m, {q.phrase});
        const long double quoted = std::strtold(q.number, nullptr);
        const long double half_digit = 0.05L * std::pow(10.0L, std::floor(std::log10(quoted)));
        const numeric::ConvergenceRow row = numeric::convergence_row(problem_m, q.method, q.n);
        EXPECT_LE(std::fabs(std::fabs(row.end_error) - quoted), half_digit)
            << q.number << ": the table gives " << double(row.end_error);
    }
}

// Alt+G is told for what it does: it switches only the package error's
// three tones; the short tone at every key wait stays.
TEST(HelpFileNumbers, AltGIsToldForWhatItSilences) {
    expect_phrases(9, {{"wylacza i wlacza tylko potrojny sygnal bledu pakietu; krotki sygnal zostaje.",
                        "switches only the three-tone internal-error alarm off and on; the short tone stays."},
                       {"veldano --quiet", "veldano --quiet"}});
}

}  // namespace
