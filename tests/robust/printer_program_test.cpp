// The whole program at a printer that stops taking data, or is closed away
// in the middle of a page: every run ends, in order, and the teacher sees
// that the page did not print.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/robust/program_runner.h"

namespace {

using namespace robust;

enum class Sink {
    stuck_pipe,  // a pipe of one page that its reader never empties
    file,        // a regular file
};

struct Case {
    const char* name;
    Sink sink;
    const char* time_out_ms;  // VELDANO_PRINTER_TIMEOUT_MS
    const char* keys;
    int exit_code;
    bool alarm_snapped;      // the snapshot taken at the first wait after the dump shows the alarm
    const char* paper_ends;  // what the printer file ends with, nullptr when not looked at
};

const std::string abort_line = "*** Wyprowadzanie obrazu przerwano ***\r\n";
const std::string quit = " Esc Esc Esc Esc T";  // the alarm, the screen, the list, the menu, "Tak"

// clang-format off
const Case cases[] = {
    // name                  sink              time-out  keys                                                    exit alarm  paper ends
    {"WriteTimesOut",        Sink::stuck_pipe, "100",    "Enter 1 Enter D snap",                                  0, true,  nullptr},
    {"EscWhileAWriteWaits",  Sink::stuck_pipe, "60000",  "Enter 1 Enter D wait:20 Esc snap",                      0, true,  nullptr},
    {"WindowClosedInAWrite", Sink::stuck_pipe, "60000",  "Enter 1 Enter D wait:20 close",                         0, false, nullptr},
    {"WindowClosedMidPage",  Sink::file,       "",       "Enter 1 Enter D wait:3 close",                          0, false, abort_line.c_str()},
};
// clang-format on

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StuckPrinter : public ::testing::TestWithParam<Case> {};

TEST_P(StuckPrinter, TheRunEndsInOrderAndShowsThePageFailed) {
    const Case& c = GetParam();
    TempDir tmp;
    const fs::path cwd = tmp.path / "cwd";
    const fs::path shots = tmp.path / "shots";
    const fs::path printer = tmp.path / "lpt1";
    fs::create_directory(cwd);
    int reader = -1;
    if (c.sink == Sink::stuck_pipe) {
        ASSERT_EQ(mkfifo(printer.c_str(), 0600), 0);
        reader = open(printer.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        // One page of room: the dump fills it in its first lines and waits.
        ASSERT_GT(fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    }

    std::string keys = c.keys;
    if (c.alarm_snapped) keys += quit;
    RunSpec request;
    request.program = VELDANO_PROGRAM;
    request.cwd = cwd;
    request.args = {"--headless", "--keys", keys, "--snapshot-dir", shots.string(), "--printer", printer.string()};
    request.env = base_env();
    if (*c.time_out_ms) request.env.emplace_back("VELDANO_PRINTER_TIMEOUT_MS", c.time_out_ms);
    // A write that does not end shows as this limit, far below the 60 s time-outs.
    request.wall_limit_s = 30;
    const RunResult res = run(request, tmp.path / "stderr.txt");
    if (reader >= 0) close(reader);

    EXPECT_FALSE(res.timed_out);
    EXPECT_EQ(sanitizer_report(res.err), "");
    EXPECT_EQ(res.exit_code, c.exit_code) << res.err;
    const std::vector<Snapshot> snaps = read_snapshots(shots);
    ASSERT_FALSE(snaps.empty());
    if (c.alarm_snapped) {
        ASSERT_GE(snaps.size(), 2u);
        EXPECT_TRUE(snaps.front().shows(" AWARIA DRUKARKI ? "));
    }
    // The orderly end: the text screen cleared, the cursor back.
    EXPECT_TRUE(snaps.back().text_mode() && snaps.back().blank() && snaps.back().cursor_visible());
    if (c.paper_ends) {
        const std::string paper = read_file(printer);
        const std::string end = c.paper_ends;
        ASSERT_GE(paper.size(), end.size());
        EXPECT_EQ(paper.substr(paper.size() - end.size()), end);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StuckPrinter, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
