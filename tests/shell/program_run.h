// Runs the real program headless with a key script and reads its snapshots:
// the screens a person would have seen, cell by cell.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace shell_test {

// Starts the program in a child process, waits for it to end, then turns the files it wrote into
// values that tests can compare. run_program makes a temporary folder, runs the program with its
// snapshots and output going there, and hands each .txt snapshot to read_snapshot. That parses the
// mode line and then, by mode, the cell and attribute grids or just the drawn texts and tones.
// Columns and rows are 1-based in the queries, while the vectors behind them are 0-based.
struct Snapshot {
    std::string mode;                     // "text" or "graphics WxH"
    std::vector<std::u32string> rows;     // 25 rows of 80 cells (text mode)
    std::vector<std::vector<int>> attrs;  // 25 rows of 80 attributes
    int cursor_col = 0, cursor_row = 0;
    bool cursor_visible = false;
    std::vector<std::string> texts;  // graphics mode: the drawn texts
    std::string tones;               // the tones line without its "tones" word

    bool text_mode() const { return mode == "text"; }
    // Cells col..col+length-1 of a row (1-based), as UTF-8.
    std::string text(int col, int row, int length) const;
    std::string row_text(int row) const { return text(1, row, 80); }
    // A column or row of 0 wraps to a huge index, so at() throws std::out_of_range for it just as
    // for one past the end.
    int attr(int col, int row) const { return attrs.at(std::size_t(row - 1)).at(std::size_t(col - 1)); }
    bool attrs_are(int col, int row, int length, int a) const {
        for (int i = 0; i < length; ++i)
            if (attr(col + i, row) != a) return false;
        return true;
    }
    // Also true when there are no rows, as in a graphics snapshot, so check text_mode() first.
    bool blank() const {
        for (const std::u32string& r : rows)
            if (r.find_first_not_of(U' ') != std::u32string::npos) return false;
        return true;
    }
    // How many of the drawn texts (graphics mode) read line, whole.
    int count_texts(const std::string& line) const {
        int n = 0;
        // The quotes are part of the search, so "12" does not count a drawn "112"; a line adds at
        // most one.
        for (const std::string& t : texts) n += t.find("\"" + line + "\"") != std::string::npos ? 1 : 0;
        return n;
    }
    // Searches row by row, so a text that runs over from one row to the next is not found.
    bool shows(const std::string& s) const {
        for (int r = 1; r <= int(rows.size()); ++r)
            if (row_text(r).find(s) != std::string::npos) return true;
        return false;
    }
};

struct ProgramRun {
    int exit_code = -1;
    // In file name order. last() needs at least one entry, so test for empty before calling it.
    std::vector<Snapshot> snaps;
    std::string err;       // what the program wrote on stderr
    std::string out;       // ... and on stdout
    std::string last_png;  // the bytes of the last snapshot's picture
    // The screen as the program left it (the snapshot taken at its end).
    const Snapshot& last() const { return snaps.back(); }
};

inline std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        // Three bytes, as for the box characters: U+2554 becomes E2 95 94.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

inline std::u32string from_utf8(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = c;
        int extra = 0;
        // The lead byte tells how many continuation bytes follow, each adding six bits: CF 80
        // gives 0x0F, then 0x3C0, which is π.
        if (c >= 0xF0)
            cp = c & 0x07, extra = 3;
        else if (c >= 0xE0)
            cp = c & 0x0F, extra = 2;
        else if (c >= 0xC0)
            cp = c & 0x1F, extra = 1;
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        out += cp;
    }
    return out;
}

inline std::string Snapshot::text(int col, int row, int length) const {
    std::string out;
    const std::u32string& r = rows.at(std::size_t(row - 1));
    for (int i = 0; i < length; ++i) out += utf8(r.at(std::size_t(col - 1 + i)));
    return out;
}

inline Snapshot read_snapshot(const std::filesystem::path& file) {
    std::ifstream in(file);
    Snapshot s;
    std::string line;
    std::getline(in, line);
    s.mode = line.rfind("mode ", 0) == 0 ? line.substr(5) : line;
    if (s.text_mode()) {
        // The count is tested before getline, so the loop stops without swallowing the first
        // attribute line.
        for (int r = 0; r < 25 && std::getline(in, line); ++r) s.rows.push_back(from_utf8(line));
        for (int r = 0; r < 25 && std::getline(in, line); ++r) {
            std::vector<int> a;
            // Two hex digits per cell: "1F70" gives 0x1F and 0x70. An odd digit at the end is
            // dropped.
            for (std::size_t i = 0; i + 2 <= line.size(); i += 2)
                a.push_back(std::stoi(line.substr(i, 2), nullptr, 16));
            s.attrs.push_back(a);
        }
        std::getline(in, line);
        std::istringstream cur(line);
        std::string word, vis;
        cur >> word >> s.cursor_col >> s.cursor_row >> vis;
        s.cursor_visible = vis == "visible";
    }
    while (std::getline(in, line)) {
        // "tones 782:70" is kept as "782:70", a bare "tones" as an empty string. Text lines are
        // stored whole, quotes included, which count_texts relies on.
        if (line.rfind("tones", 0) == 0)
            s.tones = line.size() > 6 ? line.substr(6) : "";
        else if (line.rfind("text ", 0) == 0)
            s.texts.push_back(line);
    }
    return s;
}

// Runs the program with these keys, extra environment variables and plain
// arguments; VELDANO_* variables of the test's own environment are cleared.
// Without headless it runs with no display to open a window on.
inline ProgramRun run_program(const std::string& keys, const std::vector<std::pair<std::string, std::string>>& env = {},
                              const std::vector<std::string>& args = {}, bool headless = true) {
    // mkdtemp fills in the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/veldano-shell-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    const std::filesystem::path shots = dir / "shots";
    const std::filesystem::path err_file = dir / "stderr.txt";
    const std::filesystem::path out_file = dir / "stdout.txt";

    std::vector<std::string> argv_s = {VELDANO_PROGRAM, "--headless", "--keys", keys, "--snapshot-dir", shots.string()};
    if (!headless) argv_s.erase(argv_s.begin() + 1);
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    pid_t pid = fork();
    if (pid == 0) {
        // Cleared before env is applied, so a variable the test passes itself survives.
        for (const char* v :
             {"VELDANO_VIDEO", "VELDANO_VIDEO_MODE", "VELDANO_FAULT", "VELDANO_HEAP_LIMIT", "VELDANO_DATA_DIR",
              "VELDANO_PRINTER", "VELDANO_SOUND", "VELDANO_CATALOGUE", "DISPLAY", "WAYLAND_DISPLAY"})
            unsetenv(v);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        if (std::FILE* f = std::freopen(err_file.c_str(), "w", stderr)) (void)f;
        if (std::FILE* f = std::freopen(out_file.c_str(), "w", stdout)) (void)f;
        std::vector<char*> argv;
        // These pointers refer into argv_s, which must stay unchanged until execv.
        for (std::string& a : argv_s) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied from
        // the test process.
        _exit(127);
    }
    ProgramRun run;
    int status = 0;
    // Output goes to files, not pipes, so the child cannot stall on a full pipe while this waits.
    waitpid(pid, &status, 0);
    // Death by a signal is reported as the shell does: signal 11 gives 139.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

    std::vector<std::filesystem::path> files;
    if (std::filesystem::exists(shots))
        for (const auto& e : std::filesystem::directory_iterator(shots))
            if (e.path().extension() == ".txt") files.push_back(e.path());
    // Directory order is unspecified; sorting puts 001.txt before 002.txt and makes last() the
    // final screen.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) run.snaps.push_back(read_snapshot(f));
    std::ifstream err(err_file);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    std::ifstream out(out_file);
    run.out.assign(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
    if (!files.empty()) {
        std::ifstream png(std::filesystem::path(files.back()).replace_extension(".png"), std::ios::binary);
        run.last_png.assign(std::istreambuf_iterator<char>(png), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove_all(dir);
    return run;
}

}  // namespace shell_test
