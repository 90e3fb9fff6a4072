// The whole program at a printer that stops taking data, or is closed away
// in the middle of a page: every run ends, in order, and the teacher sees
// that the page did not print.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sys/ioctl.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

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

// ---------------------------------------------------------------- stop signals

struct SignalCase {
    const char* name;
    int signal_number;
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class StopSignal : public ::testing::TestWithParam<SignalCase> {};

// A signal in the middle of a page: the page ends with its abort line, as
// when the window is closed, so the printer file holds no half dump; then
// the program ends by that signal.
TEST_P(StopSignal, EndsThePageWithItsAbortLineThenTheProgram) {
    const SignalCase& c = GetParam();
    TempDir tmp;
    const std::string keys = "Enter 1 Enter D Esc Esc Esc T";
    // The whole dump of the same screen, printed into a file.
    RunSpec whole_run;
    whole_run.program = VELDANO_PROGRAM;
    whole_run.cwd = tmp.path;
    whole_run.args = {"--headless", "--keys", keys, "--printer", (tmp.path / "whole.prn").string()};
    whole_run.env = base_env();
    ASSERT_EQ(run(whole_run, tmp.path / "whole.txt").exit_code, 0);
    const std::string whole = read_file(tmp.path / "whole.prn");
    ASSERT_GT(whole.size(), 20000u);

    // A printer of one small page of room, read only after the signal.
    const fs::path printer = tmp.path / "lpt1";
    ASSERT_EQ(mkfifo(printer.c_str(), 0600), 0);
    const int reader = open(printer.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int room = fcntl(reader, F_SETPIPE_SZ, 4096);
    ASSERT_GT(room, 0);
    RunSpec request = whole_run;
    request.args = {"--headless", "--keys", keys, "--printer", printer.string()};
    request.env.emplace_back("VELDANO_PRINTER_TIMEOUT_MS", "20000");
    const pid_t pid = start_run(request, tmp.path / "stderr.txt");
    // The signal comes while the dump waits for room, in the middle of its page.
    const auto full_by = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int queued = 0; queued < room && std::chrono::steady_clock::now() < full_by;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (ioctl(reader, FIONREAD, &queued) != 0) break;
    }
    kill(pid, c.signal_number);
    std::string paper;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    char buf[4096];
    for (;;) {
        const ssize_t n = read(reader, buf, sizeof buf);
        if (n > 0) {
            paper.append(buf, std::size_t(n));
        } else if (n == 0 || std::chrono::steady_clock::now() > deadline) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    close(reader);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number)
        << "status " << status << ": " << read_file(tmp.path / "stderr.txt");

    ASSERT_GT(paper.size(), abort_line.size());
    const std::size_t printed = paper.size() - abort_line.size();
    EXPECT_EQ(paper.substr(printed), abort_line);
    EXPECT_GE(printed, 4096u);
    EXPECT_LT(printed, whole.size());
    EXPECT_EQ(paper.substr(0, printed), whole.substr(0, printed));
    EXPECT_EQ(paper.substr(printed - 18, 18), std::string(16, '\0') + "\r\n") << "the page ends after a whole line";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(
    SignalCase{"SIGTERM", SIGTERM},
    SignalCase{"SIGINT",  SIGINT},
    SignalCase{"SIGHUP",  SIGHUP}),
    [](const ::testing::TestParamInfo<SignalCase>& p) { return std::string(p.param.name); });
// clang-format on

// ---------------------------------------------------------------- the print queue

// A stand-in lp first on PATH: each run leaves its arguments and the bytes it
// was given in the record folder, and ends with the case's exit code.
struct QueueCase {
    const char* name;
    const char* printer;  // --printer, or "" to name it in VELDANO_PRINTER instead
    const char* env_printer;
    bool lp_present;
    int lp_exit;
    const char* keys;  // each "D" prints; "snap" after it shows what followed
    int jobs;          // lp runs
    const char* args;  // lp's arguments
    bool alarm;        // the first snapshot shows the printer alarm
};

// clang-format off
const QueueCase queue_cases[] = {
    // name              printer     env           lp     exit keys                                     jobs args        alarm
    {"DefaultQueue",     "lp:",      "",           true,  0,   "Enter 1 Enter D snap Esc Esc Esc T",     1,   "",          false},
    {"NamedQueue",       "lp:laser", "",           true,  0,   "Enter 1 Enter D snap Esc Esc Esc T",     1,   "-d laser",  false},
    {"QueueFromEnv",     "",         "lp:office",  true,  0,   "Enter 1 Enter D snap Esc Esc Esc T",     1,   "-d office", false},
    {"EveryDumpAJob",    "lp:",      "",           true,  0,   "Enter 1 Enter D Space D snap Esc Esc Esc T", 2, "",        false},
    {"LpFails",          "lp:",      "",           true,  1,   "Enter 1 Enter D snap Esc Esc Esc Esc T", 1,   "",          true},
    {"NoLp",             "lp:",      "",           false, 0,   "Enter 1 Enter D snap Esc Esc Esc Esc T", 0,   "",          true},
};
// clang-format on

void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.name; }

class PrintQueue : public ::testing::TestWithParam<QueueCase> {};

TEST_P(PrintQueue, EachFinishedDumpGoesToLpAsAPdfPage) {
    const QueueCase& c = GetParam();
    TempDir tmp;
    const fs::path cwd = tmp.path / "cwd", shots = tmp.path / "shots", bin = tmp.path / "bin",
                   record = tmp.path / "record";
    for (const fs::path& d : {cwd, bin, record}) fs::create_directory(d);
    if (c.lp_present) {
        std::ofstream(bin / "lp") << "#!/bin/sh\n"
                                  << "n=$(ls '" << record.string() << "' | grep -c '[.]pdf$')\n"
                                  << "cat > '" << record.string() << "'/$n.pdf\n"
                                  << "echo \"$*\" > '" << record.string() << "'/$n.args\n"
                                  << "exit " << c.lp_exit << "\n";
        fs::permissions(bin / "lp", fs::perms::owner_all);
    }
    RunSpec request;
    request.program = VELDANO_PROGRAM;
    request.cwd = cwd;
    request.args = {"--headless", "--keys", c.keys, "--snapshot-dir", shots.string()};
    if (*c.printer) request.args.insert(request.args.end(), {"--printer", c.printer});
    request.env = base_env();
    std::erase_if(request.env, [](const auto& e) { return e.first == "PATH"; });
    request.env.emplace_back("PATH", bin.string() + ":/usr/bin:/bin");
    if (*c.env_printer) request.env.emplace_back("VELDANO_PRINTER", c.env_printer);
    request.wall_limit_s = 60;
    const RunResult res = run(request, tmp.path / "stderr.txt");

    EXPECT_FALSE(res.timed_out);
    EXPECT_EQ(sanitizer_report(res.err), "");
    EXPECT_EQ(res.exit_code, 0) << res.err;
    const std::vector<Snapshot> snaps = read_snapshots(shots);
    ASSERT_GE(snaps.size(), 2u);
    EXPECT_EQ(snaps.front().shows(" AWARIA DRUKARKI ? "), c.alarm);
    int jobs = 0;
    for (; fs::exists(record / (std::to_string(jobs) + ".pdf")); ++jobs) {
        SCOPED_TRACE(jobs);
        const std::string args = read_file(record / (std::to_string(jobs) + ".args"));
        EXPECT_EQ(args, std::string(c.args) + "\n");
        // One A4 page, the dump in it.
        const std::string pdf = read_file(record / (std::to_string(jobs) + ".pdf"));
        EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
        EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
        std::size_t pages = 0;
        for (std::size_t at = pdf.find("/MediaBox [ 0 0 595.2756 841.8898 ]"); at != std::string::npos;
             at = pdf.find("/MediaBox", at + 1))
            ++pages;
        EXPECT_EQ(pages, 1u);
    }
    EXPECT_EQ(jobs, c.jobs);
    // Nothing is left in the program's folder: the page went to lp only.
    EXPECT_TRUE(entries(cwd).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintQueue, ::testing::ValuesIn(queue_cases),
                         [](const ::testing::TestParamInfo<QueueCase>& p) { return std::string(p.param.name); });

}  // namespace
