// Run-time faults end through the fault window, from a teaching screen and
// from a text screen; other exit codes pass through unchanged.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/shell/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using shell_test::ProgramRun;
using shell_test::run_program;
using shell_test::Snapshot;
using test_support::TempDir;

const std::string report_line = "Poinformuj o tym bledzie autorow systemu.";

// The window of the fault table on rows 17..20, the key bar, and after one
// key a cleared screen, the cursor visible and exit code 0.
void expect_fault_window(const ProgramRun& r, const std::string& text) {
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_GE(r.snaps.size(), 2u);
    const Snapshot& s = r.snaps[r.snaps.size() - 2];
    ASSERT_TRUE(s.text_mode()) << s.mode;
    EXPECT_EQ(s.text(3, 17, 1), "┌");
    EXPECT_EQ(s.text(78, 17, 1), "┐");
    EXPECT_EQ(s.text(3, 20, 1), "└");
    EXPECT_EQ(s.text(78, 20, 1), "┘");
    EXPECT_EQ(s.text(3, 20, 1) + s.text(4, 20, 1), "└─");  // the line under the titles is the bottom edge
    const int col1 = (3 + 78 - int(text.size()) + 2) / 2;
    const int col2 = (3 + 78 - int(report_line.size()) + 2) / 2;
    EXPECT_EQ(s.text(col1, 18, int(text.size())), text);
    EXPECT_EQ(s.text(col2, 19, int(report_line.size())), report_line);
    EXPECT_EQ(s.attr(col1, 18), 0x4F);
    EXPECT_EQ(s.text(28, 25, 24), "nacisnij dowolny klawisz");
    EXPECT_TRUE(s.attrs_are(28, 25, 24, 0x74));
    const Snapshot& end = r.last();
    EXPECT_TRUE(end.text_mode());
    EXPECT_TRUE(end.blank());
    EXPECT_TRUE(end.cursor_visible);
    // Nothing but the one log line of a scripted run: no sanitizer report.
    EXPECT_EQ(r.err.rfind("veldano: run-time error ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find(" reported in its window\n"), std::string::npos) << r.err;
}

struct FaultCase {
    const char* fault;  // VELDANO_FAULT
    const char* text;   // the window's first line
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << "VELDANO_FAULT=" << c.fault; }

// clang-format off
const FaultCase fault_cases[] = {
    //  VELDANO_FAULT    window text
    {"div",           "Dzielenie przez zero"},
    {"div-sse",       "Dzielenie przez zero"},
    {"intdiv",        "Dzielenie przez zero"},
    {"range",         "Blad fatalny!"},
    {"stack",         "Wyczerpano pojemnosc stosu programu"},
    {"heap",          "Brak pamieci"},
    {"overflow",      "Nadmiar zmiennopozycyjny"},
    {"overflow-sse",  "Nadmiar zmiennopozycyjny"},
    {"invalid",       "Niewlasciwa wartosc argumentu funkcji"},
    {"invalid-sse",   "Niewlasciwa wartosc argumentu funkcji"},
};
// clang-format on

class FaultWindow : public ::testing::TestWithParam<FaultCase> {};

// The fault strikes at the first key wait of the method primer, on its
// graphics screen: the text screen comes back first.
TEST_P(FaultWindow, FromAGraphicsScreen) {
    ProgramRun r = run_program("Enter E Enter Enter snap x", {{"VELDANO_FAULT", GetParam().fault}});
    expect_fault_window(r, GetParam().text);
    // The desktop under the window: the graphics screen is gone.
    EXPECT_EQ(r.snaps[r.snaps.size() - 2].text(1, 1, 1), "▒");
}

// The same at the first key wait of the main menu.
TEST_P(FaultWindow, FromATextScreen) {
    ProgramRun r = run_program("Enter snap Space", {{"VELDANO_FAULT", std::string(GetParam().fault) + "@menu"}});
    expect_fault_window(r, GetParam().text);
    EXPECT_EQ(r.snaps[r.snaps.size() - 2].text(29, 6, 23), "Oferta programu VELDANO");
}

std::string fault_case_name(const ::testing::TestParamInfo<FaultCase>& param_info) {
    std::string name = param_info.param.fault;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, FaultWindow, ::testing::ValuesIn(fault_cases), fault_case_name);

// A trap in the program's own arithmetic, deep under the frames of a
// teaching screen and the main menu, which hold strings and the saved
// screens: a teacher's method whose second stage lies 1.1e4932 steps away
// overflows the extended reals on problem A (a teacher's own equation would
// report its fault in a message window instead). The window comes as for a
// fault on purpose, and the sanitizer build's leak check at the exit finds
// nothing those frames held lost.
TEST(FaultWindow, FromATrapInAComputation) {
    TempDir dir;
    // Its order declared, so that the file's notice of an order-1 method
    // does not join the one line on stderr.
    std::ofstream(dir / "catalogue.txt") << "method Zoom\n"
                                            "  a = 1.1e4932\n"
                                            "  b = 0, 1\n"
                                            "  order = 1\n";
    ProgramRun r = run_program("Enter D Enter Up Enter snap Enter x", {}, {"--catalogue", dir / "catalogue.txt"});
    expect_fault_window(r, "Nadmiar zmiennopozycyjny");
}

// operator new's failure: sanitizer allocators end the program themselves.
TEST(FaultWindow, OperatorNewOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends a failed operator new itself";
#else
    ProgramRun r = run_program("Enter E Enter Enter snap x", {{"VELDANO_FAULT", "new"}});
    expect_fault_window(r, "Brak pamieci");
#endif
}

// The heap too small for the desktop: the fault strikes on the title screen.
TEST(FaultWindow, HeapExhaustedBySavingTheDesktop) {
    ProgramRun r = run_program("Enter snap x", {{"VELDANO_HEAP_LIMIT", "4000"}});
    expect_fault_window(r, "Brak pamieci");
}

TEST(FaultWindow, AnOrderlyEndShowsNothing) {
    ProgramRun r = run_program("Enter K", {{"VELDANO_FAULT", "div"}});
    EXPECT_EQ(r.exit_code, 0);
    for (const Snapshot& s : r.snaps) EXPECT_FALSE(s.shows("Poinformuj"));
}

// A package error ends with its own message and exit code 1; the exit
// handler adds nothing.
TEST(FaultWindow, PackageErrorPassesThroughWithCodeOne) {
    ProgramRun r = run_program("Enter E Enter Enter x", {{"VELDANO_HEAP_LIMIT", "4100"}});
    EXPECT_EQ(r.exit_code, 1);
    ASSERT_FALSE(r.snaps.empty());
    EXPECT_TRUE(r.last().shows("Komunikat pakietu VPorts:-"));
    for (const Snapshot& s : r.snaps) EXPECT_FALSE(s.shows("Poinformuj"));
}

}  // namespace
