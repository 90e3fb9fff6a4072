// VELDANO.HLP and VELDANO-EN.HLP as the help viewer reads them: the counts
// line, 40 topics, lines the viewer can show, and texts that match the
// catalogue and the methods; the English file has the numbers and formulas
// of the Polish one.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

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

// clang-format off
// language  file in the tree          file beside the program          problem         exact     order
const HelpLanguage languages[] = {
    {"polish",  VELDANO_HELP_SOURCE,    VELDANO_HELP_BESIDE_PROGRAM,    "ZAGADNIENIE ", "ydokl",  "rzad "},
    {"english", VELDANO_HELP_EN_SOURCE, VELDANO_HELP_EN_BESIDE_PROGRAM, "PROBLEM ",     "yexact", "order "},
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
        EXPECT_NE(text.find("K" + std::to_string(numeric::stage_counts[m]) + " = f("), std::string::npos);
        EXPECT_EQ(text.find("K" + std::to_string(numeric::stage_counts[m] + 1) + " = f("), std::string::npos);
    }
}

TEST_P(HelpFile_, TheBuildPlacesTheSameFileBesideTheProgram) {
    EXPECT_EQ(read_file(GetParam().beside_program), read_file(GetParam().source));
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpFile_, testing::ValuesIn(languages),
                         [](const testing::TestParamInfo<HelpLanguage>& param) {
                             return std::string(param.param.name);
                         });

std::vector<std::string> numbers_in(const std::string& text) {
    static const std::regex number(R"(\d+(\.\d+)?)");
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
            for (std::size_t p; (p = line.find("ydokl")) != std::string::npos;) line.replace(p, 5, "yexact");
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

}  // namespace
