// Runs the built program in a child process with an exact environment, a
// working directory of its own and a wall-clock safety limit, and reads back
// what a person would have seen: exit code, stderr and the snapshots.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace robust {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- snapshots

struct Snapshot {
    std::string mode;                // "text" or "graphics WxH"
    std::vector<std::string> rows;   // text mode: 25 rows, UTF-8
    std::vector<std::string> attrs;  // text mode: 25 rows of 160 hex digits
    std::string cursor;              // text mode: "cursor COL ROW visible|hidden"
    std::vector<std::string> texts;  // graphics mode: the "text ..." lines
    bool has_tones = false;
    std::string tones;               // the tones line after its word
    std::vector<std::string> stray;  // lines that fit no part of the format

    bool text_mode() const { return mode == "text"; }
    bool shows(const std::string& s) const {
        for (const std::string& r : rows)
            if (r.find(s) != std::string::npos) return true;
        for (const std::string& t : texts)
            if (t.find(s) != std::string::npos) return true;
        return false;
    }
    // The attribute of cell (col, row), 1-based; -1 outside the text screen.
    int attr(int col, int row) const {
        if (row < 1 || row > int(attrs.size()) || col < 1 || 2 * col > int(attrs[std::size_t(row - 1)].size()))
            return -1;
        return std::stoi(attrs[std::size_t(row - 1)].substr(std::size_t(2 * (col - 1)), 2), nullptr, 16);
    }
    bool blank() const {
        for (const std::string& r : rows)
            if (r.find_first_not_of(' ') != std::string::npos) return false;
        return true;
    }
    bool cursor_visible() const { return cursor.size() > 8 && cursor.substr(cursor.size() - 8) == " visible"; }
};

inline std::size_t utf8_length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

inline Snapshot parse_snapshot(const std::string& data) {
    Snapshot s;
    std::istringstream in(data);
    std::string line;
    std::getline(in, line);
    s.mode = line.rfind("mode ", 0) == 0 ? line.substr(5) : "?" + line;
    if (s.text_mode()) {
        for (int r = 0; r < 25 && std::getline(in, line); ++r) s.rows.push_back(line);
        for (int r = 0; r < 25 && std::getline(in, line); ++r) s.attrs.push_back(line);
        std::getline(in, s.cursor);
    }
    while (std::getline(in, line)) {
        if (line == "tones" || line.rfind("tones ", 0) == 0) {
            s.has_tones = true;
            s.tones = line.size() > 6 ? line.substr(6) : "";
        } else if (!s.text_mode() && line.rfind("text ", 0) == 0)
            s.texts.push_back(line);
        else
            s.stray.push_back(line);
    }
    return s;
}

// What is wrong with a snapshot's form; "" when it is sound.
inline std::string snapshot_fault(const Snapshot& s) {
    if (!s.has_tones) return "no tones line";
    if (!s.stray.empty()) return "stray line: " + s.stray.front();
    if (s.text_mode()) {
        if (s.rows.size() != 25 || s.attrs.size() != 25) return "not 25 rows";
        for (const std::string& r : s.rows)
            if (utf8_length(r) != 80) return "row not 80 cells: " + r;
        for (const std::string& a : s.attrs)
            if (a.size() != 160 || a.find_first_not_of("0123456789ABCDEF") != std::string::npos)
                return "bad attribute row: " + a;
        int col = 0, row = 0;
        char vis[16] = {};
        if (std::sscanf(s.cursor.c_str(), "cursor %d %d %15s", &col, &row, vis) != 3 || col < 1 || col > 80 ||
            row < 1 || row > 25)
            return "bad cursor: " + s.cursor;
        return "";
    }
    int width = 0, height = 0;
    if (std::sscanf(s.mode.c_str(), "graphics %dx%d", &width, &height) != 2 || width != 640 ||
        (height != 200 && height != 350 && height != 480))
        return "bad mode: " + s.mode;
    return "";
}

// ---------------------------------------------------------------- one run

struct RunSpec {
    std::string program;                                   // path of the program to run
    std::vector<std::string> args;                         // after the program name
    std::vector<std::pair<std::string, std::string>> env;  // the whole environment
    fs::path cwd;                                          // working directory
    // Paths made read-only for the child only (a private bind mount), for
    // permission tests under a superuser.
    std::vector<fs::path> read_only;
    int wall_limit_s = 120;  // safety only; a hang shows as the virtual-time bound first
};

struct RunResult {
    int exit_code = -1;      // 128 + signal when killed by one
    bool timed_out = false;  // the wall-clock safety limit struck
    std::string err;         // stderr
};

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// In the child: a private mount namespace where the given paths are
// read-only. False when the system does not allow it.
inline bool make_read_only(const std::vector<fs::path>& paths) {
    if (paths.empty()) return true;
    if (unshare(CLONE_NEWNS) != 0) return false;
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    for (const fs::path& p : paths) {
        if (mount(p.c_str(), p.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
        if (mount(nullptr, p.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) return false;
    }
    return true;
}

constexpr int exit_no_read_only = 125;  // the child could not set up its read-only paths

// Starts the run; the child's stderr goes to err_file.
inline pid_t start_run(const RunSpec& request, const fs::path& err_file) {
    std::vector<std::string> argv_s = {request.program};
    argv_s.insert(argv_s.end(), request.args.begin(), request.args.end());
    std::vector<std::string> env_s;
    for (const auto& [name, value] : request.env) env_s.push_back(name + "=" + value);
    // Everything the child needs is prepared before fork: the child only execs.
    std::vector<char*> argv, envp;
    for (std::string& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 2);
        const int null_fd = open("/dev/null", O_RDWR);
        if (null_fd >= 0) {
            dup2(null_fd, 0);
            dup2(null_fd, 1);
        }
        if (!make_read_only(request.read_only)) _exit(exit_no_read_only);
        if (chdir(request.cwd.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

inline int decode_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

inline RunResult run(const RunSpec& request, const fs::path& err_file) {
    RunResult r;
    const pid_t pid = start_run(request, err_file);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(request.wall_limit_s);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            r.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    r.exit_code = decode_status(status);
    r.err = read_file(err_file);
    return r;
}

// The snapshots of a snapshot directory, in order.
inline std::vector<Snapshot> read_snapshots(const fs::path& dir) {
    std::vector<fs::path> files;
    if (fs::exists(dir))
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<Snapshot> out;
    for (const fs::path& f : files) out.push_back(parse_snapshot(read_file(f)));
    return out;
}

// The sanitizers' reports, or "" when stderr holds none.
inline std::string sanitizer_report(const std::string& err) {
    for (const char* mark :
         {"ERROR: AddressSanitizer", "runtime error:", "LeakSanitizer", "ERROR: UndefinedBehavior"}) {
        const std::size_t at = err.find(mark);
        if (at != std::string::npos) return err.substr(at > 200 ? at - 200 : 0, 3000);
    }
    return "";
}

// The environment a run starts from: no VELDANO_* of the caller's, leak
// checks on, a plain PATH.
inline std::vector<std::pair<std::string, std::string>> base_env() {
    return {
        {"PATH", "/usr/local/bin:/usr/bin:/bin"},
        {"HOME", "/nonexistent"},
        {"ASAN_OPTIONS", "detect_leaks=1"},
        {"UBSAN_OPTIONS", "print_stacktrace=1"},
    };
}

using test_support::TempDir;

// The line a headless run ends with when its key script ran out (exit 3).
inline const std::string script_end_line = "veldano: the key script ran out while the program waited for a key\n";

// stderr without that line, which a run of exit code 3 is expected to write.
inline std::string besides_script_end(const std::string& err, int exit_code) {
    const std::size_t at = err.rfind(script_end_line);
    if (exit_code != 3 || at == std::string::npos) return err;
    return err.substr(0, at) + err.substr(at + script_end_line.size());
}

// s with every from replaced by to.
inline std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// The names in a directory, sorted.
inline std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

}  // namespace robust
