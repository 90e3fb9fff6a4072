// VELDANO.HLP as the help viewer reads it: the counts line, 40 topics, lines
// the viewer can show, and texts that match the catalogue and the methods.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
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

const HelpFile& help() {
    static const HelpFile h = parse(read_file(VELDANO_HELP_SOURCE));
    return h;
}

std::string topic_text(int k) {
    std::string t;
    for (const std::string& l : help().topics.at(std::size_t(k - 1))) t += l + "\n";
    return t;
}

TEST(HelpFile, FortyTopicsAsTheirCountsSay) {
    const HelpFile& h = help();
    EXPECT_TRUE(h.errors.empty()) << h.errors.front();
    ASSERT_EQ(h.counts.size(), 40u);
    for (int k = 1; k <= 40; ++k) {
        EXPECT_GE(h.counts[k - 1], 1) << "topic " << k;
        EXPECT_LE(h.counts[k - 1], 80) << "topic " << k;
        EXPECT_EQ(int(h.topics[k - 1].size()), h.counts[k - 1]) << "topic " << k;
    }
}

TEST(HelpFile, LinesFitTheViewerInPrintableAscii) {
    const HelpFile& h = help();
    for (std::size_t k = 0; k < h.topics.size(); ++k)
        for (const std::string& l : h.topics[k]) {
            EXPECT_LE(l.size(), 60u) << "topic " << k + 1 << ": " << l;
            for (char c : l) EXPECT_TRUE(c >= 32 && c < 127) << "topic " << k + 1 << ": " << l;
        }
}

TEST(HelpFile, InformationTopicHasSeveralFullPages) {
    const std::vector<std::string>& t = help().topics.at(8);
    EXPECT_GT(t.size(), 40u);
    // Every page starts with its heading, so that PgDn and PgUp land on one.
    for (std::size_t page = 0; page * 20 < t.size(); ++page)
        EXPECT_EQ(t[page * 20].rfind("VELDANO - ", 0), 0u) << "page " << page + 1 << ": " << t[page * 20];
}

// The problem topics state the problem as the lists and the plots show it.
TEST(HelpFile, ProblemTopicsStateEquationAndExactSolution) {
    for (int k = 1; k <= numeric::ivp_count; ++k) {
        SCOPED_TRACE("problem " + std::to_string(k));
        const std::string text = topic_text(9 + k);
        const char letter = char('A' + k - 1);
        EXPECT_EQ(text.rfind(std::string("ZAGADNIENIE ") + letter, 0), 0u) << text;

        std::string line(numeric::problem_list_line(k));
        for (std::size_t p; (p = line.find('\xe3')) != std::string::npos;) line.replace(p, 1, "pi");
        std::string rhs = line.substr(line.find("y' = ") + 5);
        rhs = rhs.substr(0, rhs.find(','));
        rhs.erase(rhs.find_last_not_of(' ') + 1);
        EXPECT_NE(text.find("y' = " + rhs), std::string::npos) << rhs;

        const std::string exact(numeric::exact_label(k));
        EXPECT_NE(text.find("ydokl(t) = " + exact.substr(7)), std::string::npos) << exact;
    }
}

TEST(HelpFile, MethodTopicsNameOrderAndStages) {
    for (int m = 1; m <= numeric::method_count; ++m) {
        SCOPED_TRACE("method " + std::to_string(m));
        const std::string name(numeric::method_name(m));
        const std::string bracket = name.substr(name.find('('));  // "(p,s)"
        const std::string text = topic_text(22 + m);
        EXPECT_NE(text.find(bracket), std::string::npos);
        EXPECT_NE(text.find(std::string("rzad ") + bracket[1]), std::string::npos);
        EXPECT_NE(text.find("K" + std::to_string(numeric::stage_counts[m]) + " = f("), std::string::npos);
        EXPECT_EQ(text.find("K" + std::to_string(numeric::stage_counts[m] + 1) + " = f("), std::string::npos);
    }
}

TEST(HelpFile, TheBuildPlacesTheSameFileBesideTheProgram) {
    EXPECT_EQ(read_file(VELDANO_HELP_BESIDE_PROGRAM), read_file(VELDANO_HELP_SOURCE));
}

}  // namespace
