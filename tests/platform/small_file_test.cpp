// The small-file reader refuses what is not a small regular file, whole or
// line by line, with the reason in words, and never blocks on the way.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/small_file.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

constexpr std::size_t cap = 1024;

// What the reader makes of a path, read whole and line by line: the text
// (the lines joined by LF), or the reason.
struct Outcome {
    std::string whole, lines;
};

Outcome read_both(const std::string& path, std::size_t max_bytes) {
    Outcome o;
    std::string text, why;
    o.whole = platform::read_small_file(path, max_bytes, text, why) ? text : "refused: " + why;
    platform::SmallFile f;
    if (platform::open_small_file(f, path, max_bytes)) {
        std::string line;
        while (platform::read_small_file_line(f, line)) o.lines += line + "\n";
    }
    if (!f.why.empty()) o.lines = "refused: " + f.why;
    platform::close_small_file(f);
    return o;
}

// The same in a child that holds no privileges (root gives them up as
// nobody), so that permissions count as they do for a student; a reader that
// blocks is ended by the alarm. Empty when the child could not give up root.
std::string read_unprivileged(const std::string& path, std::size_t max_bytes) {
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        alarm(10);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        const Outcome o = read_both(path, max_bytes);
        const std::string report = o.whole + "\n--\n" + o.lines;
        _exit(write(out[1], report.data(), report.size()) == ssize_t(report.size()) ? 0 : 1);
    }
    close(out[1]);
    std::string report;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) report.append(buf, std::size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 99) return "";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child ended with status " + std::to_string(status);
    return report;
}

void write_file(const fs::path& p, const std::string& bytes, mode_t mode = 0644) {
    std::ofstream(p, std::ios::binary) << bytes;
    ::chmod(p.c_str(), mode);
}

struct Refusal {
    const char* name;
    std::function<std::string(const fs::path&)> make;  // returns the path to read
    const char* why;
};

// clang-format off
const Refusal refusals[] = {
//   name              what stands at the path                                                                               reason
    {"fifo",           [](const fs::path& d) { ::mkfifo((d / "f").c_str(), 0666); return (d / "f").string(); },              "not a regular file"},
    {"device",         [](const fs::path&)   { return std::string("/dev/zero"); },                                           "not a regular file"},
    {"folder",         [](const fs::path& d) { fs::create_directory(d / "f"); return (d / "f").string(); },                  "not a regular file"},
    {"dangling_link",  [](const fs::path& d) { fs::create_symlink(d / "gone", d / "f"); return (d / "f").string(); },        "No such file or directory"},
    {"over_the_cap",   [](const fs::path& d) { write_file(d / "f", std::string(cap + 1, 'x')); return (d / "f").string(); }, "larger than 1 KiB"},
    // The system gives no size for it: the reads themselves find the cap.
    {"size_unknown",   [](const fs::path&)   { return std::string("/proc/self/smaps"); },                                    "larger than 1 KiB"},
    {"unreadable",     [](const fs::path& d) { write_file(d / "f", "1\n", 0200); return (d / "f").string(); },               "Permission denied"},
};
// clang-format on

TEST(SmallFile, WhatIsNotASmallRegularFileIsRefusedWithItsReason) {
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ::chmod(dir.path.c_str(), 0755);
        const std::string report = read_unprivileged(c.make(dir.path), cap);
        if (report.empty()) GTEST_SKIP() << "root could not give up its privileges here";
        const std::string refused = std::string("refused: ") + c.why;
        EXPECT_EQ(report, refused + "\n--\n" + refused);
    }
}

// A file of the cap is read whole, and its lines as they stand: CR LF or LF,
// an empty line kept, a last line without its LF.
TEST(SmallFile, AFileOfTheCapIsReadWholeAndLineByLine) {
    TempDir dir;
    std::string bytes = "one\r\n\ntwo\n";
    bytes += std::string(cap - bytes.size() - 1, 'x') + "\r";
    write_file(dir.path / "f", bytes);
    const Outcome o = read_both(dir / "f", cap);
    EXPECT_EQ(o.whole, bytes);
    EXPECT_EQ(o.lines, "one\n\ntwo\n" + std::string(cap - 11, 'x') + "\n");
}

}  // namespace
