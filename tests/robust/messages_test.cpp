// What the program says when a folder, a catalogue or a printer setting goes
// wrong: the real reason, in one short line, never a misleading one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "tests/robust/program_runner.h"

namespace {

using namespace robust;

// Runs the program headless once per table row and checks its exit code and what it writes to
// stderr. Each row fills a fresh temporary folder first. The test then puts that folder's path in
// place of "{tmp}" in arguments, environment values and expected messages, takes write permission
// away where asked, and starts the program. Stderr must hold the expected parts in order and none
// of the forbidden ones, and a row may also ask for a text on a snapshot.
struct Case {
    const char* name;
    std::function<void(const fs::path& tmp)> make;  // fills the case's folder before the run
    std::vector<std::string> args;                  // "{tmp}" is the case's folder
    std::vector<std::pair<std::string, std::string>> env;
    const char* keys;
    int exit_code;
    std::vector<std::string> err;     // parts of stderr, in this order
    std::vector<std::string> no_err;  // what stderr must not say
    const char* shows = "";           // a text of the last snapshot, when there is one
    const char* read_only = "";       // a folder under {tmp} made read-only for the run
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failure would dump the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A default catalogue whose number has half a million digits.
void huge_number_catalogue(const fs::path& tmp) {
    fs::create_directories(tmp / "config/veldano");
    std::ofstream(tmp / "config/veldano/catalogue.txt")
        << "problem P\n  f = -y + " << std::string(500000, '9') << "\n  t0 = 0  T = 1  y0 = 1\n";
}

// Must stay above the table, which copies it during initialization. Rows that set shows need this
// folder, because the test reads snapshots from there.
const std::string shots = "{tmp}/shots";

// clang-format off
const Case cases[] = {
    {"PictureIntoAReadOnlyFolder",
     [](const fs::path& tmp) { fs::create_directory(tmp / "ro"); },
     {"--snapshot-dir", shots}, {{"VELDANO_PICTURES", "{tmp}/ro/pictures"}}, "Enter picture Esc", 6,
     {"veldano: picture could not be written ({tmp}/ro/pictures: "}, {"No such file"}, "", "ro"},
    {"SnapshotFolderADanglingLink",
     [](const fs::path& tmp) { fs::create_symlink(tmp / "gone", tmp / "link"); },
     {"--snapshot-dir", "{tmp}/link"}, {}, "snap Esc", 6,
     {"({tmp}/link is a link to a folder that is not there)"}, {"File exists"}},
    {"SnapshotFolderUnderAFile",
     [](const fs::path& tmp) { std::ofstream(tmp / "file") << "x"; },
     {"--snapshot-dir", "{tmp}/file/shots"}, {}, "snap Esc", 6,
     {"({tmp}/file is not a folder)"}, {"Not a directory"}},
    {"DefaultCatalogueWithAHugeNumber", huge_number_catalogue,
     {"--snapshot-dir", shots}, {{"XDG_CONFIG_HOME", "{tmp}/config"}}, "Enter snap Esc K", 0,
     {"catalogue.txt:2:12: liczba 9999999999999999... jest poza zakresem\n"}, {},
     "liczba 9999999999999999... jest poza zakresem"},
    {"AnEmptyPrinterOverridesTheVariable", [](const fs::path&) {},
     {"--snapshot-dir", shots, "--printer", ""}, {{"VELDANO_PRINTER", "{tmp}/printer.prn"}}, "Enter 1 Enter D snap Esc Esc Esc K", 0,
     {"veldano: not printed: no printer named: see --printer\n"}, {}, " AWARIA DRUKARKI ? "},
    {"APagePrintedIsNotMentioned", [](const fs::path&) {},
     {"--printer", "{tmp}/page.prn"}, {}, "Enter 1 Enter D Esc Esc K", 0,
     {}, {"veldano"}},
    {"AScriptThatRunsOutSaysSo", [](const fs::path&) {},
     {}, {}, "Enter", 3,
     {"veldano: the key script ran out while the program waited for a key\n"}, {}},
};
// clang-format on

class Messages : public ::testing::TestWithParam<Case> {};

TEST_P(Messages, SayWhatWentWrong) {
    const Case& c = GetParam();
    TempDir tmp;
    const std::string t = tmp.path.string();
    // Comes before the permission change below, since make creates the folder that is then made
    // read-only.
    c.make(tmp.path);
    RunSpec request;
    request.program = VELDANO_PROGRAM;
    request.cwd = tmp.path;
    request.args = {"--headless", "--keys", c.keys};
    for (const std::string& a : c.args) request.args.push_back(replace_all(a, "{tmp}", t));
    request.env = base_env();
    for (const auto& [name, value] : c.env) request.env.emplace_back(name, replace_all(value, "{tmp}", t));
    const bool superuser = geteuid() == 0;
    if (*c.read_only) {
        // Permission bits do not stop root from writing, so a root run asks the runner for a
        // read-only folder instead.
        if (superuser)
            request.read_only.push_back(tmp.path / c.read_only);
        else
            fs::permissions(tmp.path / c.read_only, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const RunResult r = run(request, tmp.path / "stderr.txt");
    // This code means the read-only folder could not be set up, so the checks below would say
    // nothing about the program.
    if (superuser && r.exit_code == exit_no_read_only) GTEST_SKIP() << "no private mounts here";
    EXPECT_EQ(sanitizer_report(r.err), "");
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    std::size_t at = 0;
    for (const std::string& part : c.err) {
        const std::size_t found = r.err.find(replace_all(part, "{tmp}", t), at);
        EXPECT_NE(found, std::string::npos) << part << " in:\n" << r.err;
        // The next part is searched for after this one, which enforces the order. A missing part
        // leaves the position alone, so later parts are still checked.
        if (found != std::string::npos) at = found + part.size();
    }
    // These parts are compared as written, without "{tmp}" being replaced.
    for (const std::string& part : c.no_err) EXPECT_EQ(r.err.find(part), std::string::npos) << r.err;
    // Every message is one line a terminal shows whole.
    for (std::size_t begin = 0, end; (end = r.err.find('\n', begin)) != std::string::npos; begin = end + 1)
        EXPECT_LE(end - begin, 300u) << r.err.substr(begin, 300);
    if (*c.shows) {
        const std::vector<Snapshot> snaps = read_snapshots(tmp.path / "shots");
        ASSERT_FALSE(snaps.empty());
        // One matching snapshot is enough, whichever it is.
        EXPECT_TRUE(std::any_of(snaps.begin(), snaps.end(), [&](const Snapshot& s) { return s.shows(c.shows); }))
            << c.shows;
    }
    // Only the row with an empty --printer names this file, through VELDANO_PRINTER; its presence
    // would mean the variable had won over the argument.
    EXPECT_FALSE(fs::exists(tmp.path / "printer.prn"));
}

// The row names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Messages, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
