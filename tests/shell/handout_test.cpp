// Handouts: the pictures and the numbers of a screen say in their names what
// they show, and the numbers file holds every value of the panel as the
// panel shows it, with its label, the problem, the method, N and the language.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shell/program_run.h"

namespace {

using shell_test::ProgramRun;
using shell_test::run_program;
using shell_test::Snapshot;

struct Folder {
    std::filesystem::path path;
    Folder() {
        char pattern[] = "/tmp/veldano-handout-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    // The names of the files made, without the stamp veldano-YYYYMMDD-HHMMSS-.
    std::set<std::string> made() const {
        std::set<std::string> names;
        const std::regex stamp("veldano-[0-9]{8}-[0-9]{6}-(.*)");
        for (const auto& e : std::filesystem::directory_iterator(path)) {
            std::smatch m;
            const std::string name = e.path().filename().string();
            names.insert(std::regex_match(name, m, stamp) ? m[1].str() : name);
        }
        return names;
    }
    std::string read(const std::string& ending) const {
        for (const auto& e : std::filesystem::directory_iterator(path)) {
            const std::string name = e.path().filename().string();
            if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
                std::ifstream in(e.path(), std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return {};
    }
};

// The fields of the CSV's records (RFC 4180: quoted fields, doubled quotes,
// CRLF line ends).
std::vector<std::vector<std::string>> csv_records(const std::string& text) {
    std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                records.back().back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                records.back().back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            records.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            records.emplace_back(1);
        } else {
            records.back().back() += c;
        }
    }
    if (records.back().size() == 1 && records.back()[0].empty()) records.pop_back();
    return records;
}

// Whether the screen drew a text that starts with start and ends with end,
// the blanks before either left out.
bool drawn(const Snapshot& s, std::string start, const std::string& end) {
    start.erase(0, start.find_first_not_of(' '));
    for (const std::string& t : s.texts) {
        std::string text = t.substr(t.find('"') + 1, t.rfind('"') - t.find('"') - 1);
        text.erase(0, text.find_first_not_of(' '));
        if (text.rfind(start, 0) == 0 && text.size() >= start.size() + end.size() &&
            text.compare(text.size() - end.size(), end.size(), end) == 0)
            return true;
    }
    return false;
}

TEST(Handout, PicturesAndNumbersSayWhatTheyShowInTheirNames) {
    Folder pictures;
    const ProgramRun r = run_program(
        "Enter R Enter picture picture:paper numbers Esc Esc "
        "1 Enter Enter picture picture:paper numbers Esc Esc "
        "D Enter Enter picture numbers Esc Esc Esc K",
        {{"VELDANO_PICTURES", pictures.path.string()}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(pictures.made(), (std::set<std::string>{"family-A.png", "family-A-paper.png", "orders-1-4-A-N2.png",
                                                      "orders-1-4-A-N2-paper.png", "orders-1-4-A-N2.csv",
                                                      "steps-A-N8.png", "steps-A-N8.csv"}));
    // The family has no panel: no numbers, and one line says so.
    EXPECT_NE(r.err.find("veldano: numbers: this screen shows none\n"), std::string::npos) << r.err;
}

struct PanelCase {
    const char* name;
    const char* language;
    const char* keys;  // ends on the screen with its numbers
    std::size_t rows;
    const char *screen, *first_method, *first_quantity;
};

TEST(Handout, TheNumbersHoldEveryPanelValueAsThePanelShowsIt) {
    // clang-format off
    const PanelCase cases[] = {
        {"orders 1..4", "pl", "Enter 1 Enter Enter snap numbers Esc Esc K", 12,
         "POROWNYWANIE METOD RZEDOW 1..4", "Euler (1,1)", "blad w punkcie koncowym"},
        {"orders 1..4 in English", "en", "Enter 1 Enter Enter snap numbers Esc Esc Q", 12,
         "1..4: COMPARE ORDERS 1 TO 4", "Euler (1,1)", "error at the end point"},
        {"step lengths", "pl", "Enter D Enter Enter snap numbers Esc Esc Esc K", 12,
         "POROWNYWANIE WPLYWU DLUGOSCI KROKU", "Euler (1,1)", "blad w punkcie koncowym"},
        {"primer", "pl", "Enter E Enter Down Enter Space Space snap numbers Esc Esc Esc Esc K", 4,
         "ELEMENTARZ METOD", "Modyfikacja (1,2)", "K1"},
    };
    // clang-format on
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        Folder pictures;
        const ProgramRun r =
            run_program(c.keys, {{"VELDANO_PICTURES", pictures.path.string()}}, {"--lang", c.language});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        ASSERT_GE(r.snaps.size(), 1u);
        const Snapshot& shown = r.snaps[0];
        const std::vector<std::vector<std::string>> records = csv_records(pictures.read(".csv"));
        ASSERT_EQ(records.size(), c.rows + 1);
        EXPECT_EQ(records[0], (std::vector<std::string>{"language", "screen", "problem", "method", "N", "window",
                                                        "step", "stage", "quantity", "value"}));
        EXPECT_EQ(records[1][3], c.first_method);
        EXPECT_EQ(records[1][8], c.first_quantity);
        for (std::size_t i = 1; i < records.size(); ++i) {
            const std::vector<std::string>& f = records[i];
            ASSERT_EQ(f.size(), 10u) << i;
            EXPECT_EQ(f[0], c.language);
            EXPECT_EQ(f[1], c.screen);
            EXPECT_EQ(f[2], "A:  y' = pi*sin(pi*t) + 1/8");
            ASSERT_FALSE(f[9].empty()) << i;
            // Each value stands in the panel as written: "2. " before an end
            // error, "2. t " before a t, "dy " before a largest error, its
            // label and " = " in the primer.
            const std::string window = f[5] + ".";
            const bool found = f[6].empty() ? drawn(shown, window, f[9]) || drawn(shown, window + " t", f[9]) ||
                                                  drawn(shown, "  dy", f[9])
                                            : drawn(shown, f[8] + " =", f[9]);
            EXPECT_TRUE(found) << "row " << i << ": " << f[8] << " " << f[9];
        }
    }
}

struct PrimerCase {
    const char* name;
    const char* keys;                            // ends on the primer with its numbers
    std::vector<std::vector<std::string>> rows;  // step, stage, quantity, value
};

// The panel clears what a step showed when the next stage or the step's
// result comes: the numbers hold only what stays, under the step it belongs to.
TEST(Handout, ThePrimersNumbersAreThoseOfTheStepOnShow) {
    const PrimerCase cases[] = {
        {"the slope of stage 1 stays listed over stage 2",
         "Enter E Enter Down Enter Space Space numbers Esc Esc Esc Esc K",
         {{"1", "1", "K1", "0.12500"},
          {"1", "2", "argt", "1.00000"},
          {"1", "2", "argy", "0.12500"},
          {"1", "2", "K2", "0.12500"}}},
        {"step 1's result while step 2 waits",
         "Enter E Enter Enter Space Space Space Space Space numbers Esc Esc Esc Esc K",
         {{"1", "", "t", "0.50000"}, {"1", "", "y", "0.06250"}, {"1", "", "Blad = y - ydokl", "-1.00000"}}},
        {"step 2's first stage",
         "Enter E Enter Enter Space Space Space Space Space Space numbers Esc Esc Esc Esc K",
         {{"2", "1", "t", "0.50000"}, {"2", "1", "y", "0.06250"}, {"2", "1", "K1", "3.26659"}}},
        {"the last step's result",
         "Enter E Enter Enter Space Space Space Space Space Space Space numbers Esc Esc Esc K",
         {{"2", "", "t", "1.00000"}, {"2", "", "y", "1.69580"}, {"2", "", "Blad = y - ydokl", "-0.42920"}}},
    };
    for (const PrimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Folder pictures;
        const ProgramRun r = run_program(c.keys, {{"VELDANO_PICTURES", pictures.path.string()}}, {"--lang", "pl"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::vector<std::vector<std::string>> records = csv_records(pictures.read(".csv"));
        ASSERT_EQ(records.size(), c.rows.size() + 1);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const std::vector<std::string>& f = records[i + 1];
            ASSERT_EQ(f.size(), 10u) << i;
            EXPECT_EQ((std::vector<std::string>{f[6], f[7], f[8], f[9]}), c.rows[i]) << "row " << i + 1;
        }
    }
}

}  // namespace
