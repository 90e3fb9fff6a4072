// The whole program, run many times headless with long random key streams:
// it must end only with a documented code, report nothing through the
// sanitizers, never hang, leave a sound screen and write nowhere but to its
// printer and its snapshots.
//
// Short in CI; longer by hand with VELDANO_FUZZ_RUNS, VELDANO_FUZZ_KEYS,
// VELDANO_FUZZ_SEED, VELDANO_FUZZ_JOBS (parallel runs) and VELDANO_FUZZ_PROGRAM
// (a copy of the program, so that a long run survives rebuilds).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "tests/robust/key_fuzz.h"
#include "tests/robust/program_runner.h"

namespace {

using namespace robust;

// Virtual milliseconds without a key after which a run counts as hung: far
// beyond the longest computation of a teaching screen.
constexpr const char* hang_bound_ms = "600000";
// Real seconds, where the bound above is virtual time: it ends a run whose virtual clock no longer
// advances. The polling loop in the test enforces it through each run's deadline.
constexpr int wall_limit_s = 300;

// One run from its making to its verdict. The unique_ptr makes it movable but not copyable, so
// exactly one FuzzRun owns the folder that the four path helpers below build on.
struct FuzzRun {
    long index = 0;
    uint64_t seed = 0;
    std::string script;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    bool quits = false;  // the script ends with the orderly way out
    std::unique_ptr<TempDir> dir;
    pid_t pid = 0;
    std::chrono::steady_clock::time_point deadline;
};

fs::path cwd_of(const FuzzRun& r) { return r.dir->path / "cwd"; }
fs::path shots_of(const FuzzRun& r) { return r.dir->path / "shots"; }
fs::path printer_of(const FuzzRun& r) { return r.dir->path / "printer.out"; }
fs::path err_of(const FuzzRun& r) { return r.dir->path / "stderr.txt"; }

FuzzRun make_run(uint64_t series_seed, long index, int keys) {
    FuzzRun r;
    r.index = index;
    r.seed = run_seed(series_seed, index);
    KeyFuzzer fuzz(r.seed);
    r.quits = fuzz.next() % 2 == 0;
    // The display configurations the program starts in.
    const uint64_t config = fuzz.next() % 8;
    r.script = fuzz.script(keys);
    if (r.quits) r.script += std::string(" ") + quit_suffix;
    r.dir = std::make_unique<TempDir>();
    fs::create_directory(cwd_of(r));
    r.args = {"--headless",          "--keys", r.script, "--snapshot-dir", shots_of(r).string(), "--printer",
              printer_of(r).string()};
    // A quarter of the runs has the teacher's entries in its lists.
    if (config == 4 || config == 5) {
        r.args.push_back("--catalogue");
        r.args.push_back(fs::absolute("tests/robust/catalogue.txt").string());
    }
    if (config == 1) r.args.push_back("/m");
    // The key script of whatever screen the run ends on is written too.
    if (config % 2 == 0) r.args.push_back("--screen-keys");
    r.env = base_env();
    r.env.emplace_back("VELDANO_MAX_VIRTUAL_MS", hang_bound_ms);
    if (config == 2) r.env.emplace_back("VELDANO_VIDEO_MODE", "7");
    if (config == 3) r.env.emplace_back("VELDANO_VIDEO_MODE", "2");
    return r;
}

// An empty variable counts as unset.
std::string program() {
    const char* copy = std::getenv("VELDANO_FUZZ_PROGRAM");
    return copy && *copy ? copy : VELDANO_PROGRAM;
}

std::string repro(const FuzzRun& r) {
    std::ostringstream out;
    // Only the program's own variables are printed; the rest of the base environment would bury
    // the command.
    for (const auto& [name, value] : r.env)
        if (name.rfind("VELDANO_", 0) == 0) out << name << "=" << value << " ";
    out << program();
    for (const std::string& a : r.args) out << " " << quoted(a);
    return out.str();
}

// Everything wrong with a finished run; "" when it is sound.
std::string judge(const FuzzRun& r, const RunResult& res) {
    std::ostringstream why;
    const std::string report = sanitizer_report(res.err);
    if (!report.empty()) why << "sanitizer report:\n" << report << "\n";
    if (res.timed_out) why << "wall-clock safety limit of " << wall_limit_s << " s reached\n";
    if (res.exit_code == 4) why << "hang: the virtual-time bound was reached\n";
    if (r.quits ? res.exit_code != 0 : (res.exit_code != 0 && res.exit_code != 3))
        why << "exit code " << res.exit_code << (r.quits ? " after the way out (expected 0)" : "") << "\n";
    const std::string err = besides_script_end(res.err, res.exit_code);
    if (report.empty() && !err.empty()) why << "stderr: " << err.substr(0, 2000) << "\n";

    const std::vector<Snapshot> snaps = read_snapshots(shots_of(r));
    if (snaps.empty()) {
        why << "no final snapshot\n";
    } else {
        for (std::size_t i = 0; i < snaps.size(); ++i) {
            const std::string fault = snapshot_fault(snaps[i]);
            if (!fault.empty()) why << "snapshot " << i + 1 << ": " << fault << "\n";
            if (snaps[i].shows("Poinformuj o tym bledzie"))
                why << "snapshot " << i + 1 << " shows a run-time error window\n";
        }
        const Snapshot& last = snaps.back();
        if (res.exit_code == 0 && !(last.text_mode() && last.blank() && last.cursor_visible()))
            why << "exit 0 without the cleared text screen and visible cursor\n";
    }
    // Printer output is whole dumps, each starting with the line spacing command.
    const std::string printed = read_file(printer_of(r));
    if (!printed.empty() && printed.rfind("\x1b\x33\x18", 0) != 0) why << "printer output does not start a dump\n";
    if (!entries(cwd_of(r)).empty()) why << "files left in the working directory\n";
    const std::vector<std::string> expected = {"cwd", "printer.out", "shots", "stderr.txt"};
    std::vector<std::string> found = entries(r.dir->path);
    if (found != expected && found != std::vector<std::string>{"cwd", "printer.out", "stderr.txt"})
        why << "unexpected files beside the run\n";
    return why.str();
}

TEST(ProgramFuzz, RandomKeyStreamsEndCleanly) {
    const long runs = env_number("VELDANO_FUZZ_RUNS", 40);
    const int keys = int(env_number("VELDANO_FUZZ_KEYS", 300));
    const uint64_t seed = uint64_t(env_number("VELDANO_FUZZ_SEED", 8));
    const long jobs = env_number("VELDANO_FUZZ_JOBS", 2);

    std::vector<FuzzRun> active;
    long next = 0, finished = 0, keys_sent = 0, quit_early = 0, printed = 0, in_graphics = 0;
    std::string failure;
    // After the first failure no run is started, but those under way are still waited for and
    // judged, so no child process outlives the loop.
    while ((next < runs && failure.empty()) || !active.empty()) {
        while (next < runs && failure.empty() && long(active.size()) < jobs) {
            FuzzRun r = make_run(seed, next++, keys);
            RunSpec request{program(), r.args, r.env, cwd_of(r), {}, wall_limit_s};
            r.pid = start_run(request, err_of(r));
            r.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wall_limit_s);
            active.push_back(std::move(r));
        }
        bool any = false;
        for (std::size_t i = 0; i < active.size();) {
            FuzzRun& r = active[i];
            int status = 0;
            RunResult res;
            // WNOHANG returns 0 while the child still runs, so one slow run does not hold up the
            // others.
            pid_t done = waitpid(r.pid, &status, WNOHANG);
            if (done != r.pid && std::chrono::steady_clock::now() > r.deadline) {
                kill(r.pid, SIGKILL);
                // The killed child is waited for without WNOHANG, which reaps it and fills in
                // status before it is decoded below.
                waitpid(r.pid, &status, 0);
                res.timed_out = true;
                done = r.pid;
            }
            if (done != r.pid) {
                ++i;
                continue;
            }
            any = true;
            res.exit_code = decode_status(status);
            res.err = read_file(err_of(r));
            const std::string why = judge(r, res);
            // Only the first failure is kept; later ones from parallel runs are dropped.
            if (!why.empty() && failure.empty()) {
                failure = "run " + std::to_string(r.index) + " of series seed " + std::to_string(seed) +
                          " (VELDANO_FUZZ_SEED=" + std::to_string(seed) + ")\n" + why + "repeat with:\n" + repro(r);
            }
            if (!r.quits && res.exit_code == 0) ++quit_early;
            if (fs::exists(printer_of(r)) && fs::file_size(printer_of(r)) > 0) ++printed;
            const std::vector<Snapshot> snaps = read_snapshots(shots_of(r));
            if (!snaps.empty() && !snaps.back().text_mode()) ++in_graphics;
            // The number asked for, not the exact count: a closing burst can overshoot, so 299
            // keys plus a burst of 6 makes 305 for 300, and the way out is not counted.
            keys_sent += keys;
            if (++finished % 100 == 0) {
                std::printf("fuzz: %ld runs done, %ld keys\n", finished, keys_sent);
                std::fflush(stdout);
            }
            // Destroys the run and its TempDir and leaves r dangling, so everything read from the
            // folder must come before. The next run moves into slot i, which is why i does not
            // advance here.
            active.erase(active.begin() + long(i));
        }
        // Sleeps only after a pass in which no run ended; otherwise the freed slot is filled at
        // once.
        if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(failure.empty()) << failure;
    std::printf(
        "fuzz: %ld runs of about %d keys (%ld keys), seed %llu: %ld ended by a random quit, %ld printed, "
        "%ld ended on a graphics screen\n",
        finished, keys, keys_sent, static_cast<unsigned long long>(seed), quit_early, printed, in_graphics);
}

}  // namespace
