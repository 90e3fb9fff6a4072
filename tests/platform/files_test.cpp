// Program path, parameters, the file search along a directory list and
// path names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "platform/detail/pieces.h"
#include "platform/platform.h"
#include "tests/platform/platform_fixture.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// Each test gets a fresh scratch tree and runs with work as its current folder, so relative names
// and the first place fsearch looks both lead into that tree. SetUp places files of the same name
// in several folders, so a result shows which folder was chosen.
class Files : public platform_test::Machine {
protected:
    platform_test::TempDir tmp;
    // Read while the fixture is constructed, which is before SetUp changes the folder; TearDown
    // needs the old value.
    fs::path saved_cwd = fs::current_path();

    void SetUp() override {
        Machine::SetUp();
        for (const char* dir : {"a", "b", "c", "work"}) fs::create_directory(tmp.path / dir);
        touch("b/EGAVGA.BGI");
        touch("c/EGAVGA.BGI");
        touch("work/LOCAL.BGI");
        fs::create_directory(tmp.path / "a" / "CGA.BGI");  // a directory is no file
        touch("c/CGA.BGI");
        fs::current_path(tmp.path / "work");
    }
    // The old folder is restored while tmp still exists, because members are destroyed after
    // TearDown. The base class is torn down last, in the reverse order of SetUp.
    void TearDown() override {
        fs::current_path(saved_cwd);
        Machine::TearDown();
    }
    // The name is relative to the scratch tree and its folder must already exist, since ofstream
    // creates none. The temporary stream closes at the end of the statement, so the file is
    // complete before the next step.
    void touch(const std::string& name) { std::ofstream(tmp / name) << "x"; }
};

TEST_F(Files, SearchLooksInTheCurrentDirectoryThenAlongTheList) {
    const std::string a = tmp / "a", b = tmp / "b", c = tmp / "c";
    // A hit in the current folder comes back as the bare name, with no folder in front.
    EXPECT_EQ(fsearch("LOCAL.BGI", a + ":" + b), "LOCAL.BGI");
    // Folder a has no such file, and b stands before c in the list, so the copy in b wins.
    EXPECT_EQ(fsearch("EGAVGA.BGI", a + ":" + b + ":" + c), b + "/EGAVGA.BGI");
    // The two empty entries yield no hit, and the entry that already ends in a slash gets no
    // second one.
    EXPECT_EQ(fsearch("EGAVGA.BGI", "::" + c + "/:" + b), c + "/EGAVGA.BGI");
    // The entry in a is a directory, so the search passes over it and goes on to c.
    EXPECT_EQ(fsearch("CGA.BGI", a + ":" + c), c + "/CGA.BGI");
    EXPECT_EQ(fsearch("HERC.BGI", a + ":" + b + ":" + c), "");
    EXPECT_EQ(fsearch("EGAVGA.BGI", ""), "");
    // An empty name gives an empty result, although joining it to b would name an existing folder.
    EXPECT_EQ(fsearch("", b), "");
}

TEST_F(Files, ExpandGivesTheFullPathWithoutDotComponents) {
    // Asked of the system rather than built from tmp, because the system may report the folder
    // with symbolic links resolved.
    const std::string work = fs::current_path().string();
    struct Case {
        const char* name;
        std::string full;
    };
    // Dot components are removed in the text alone: x does not exist in work, yet x/.. cancels
    // out. A closing slash is kept, doubled slashes become one, and .. at the root stays at the
    // root.
    const Case cases[] = {
        {"VELDANO.HLP", work + "/VELDANO.HLP"},
        {"./x/../y.txt", work + "/y.txt"},
        {"/usr/./lib/../bin/", "/usr/bin/"},
        {"/a//b", "/a/b"},
        {"/..", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(fexpand(c.name), c.full) << c.name;
}

// The extension starts at the last dot after the last slash, so x.tar.gz splits into x.tar and
// .gz, while the dot in dir.d/name belongs to the folder. In each row the three parts joined
// together give the path back.
TEST_F(Files, SplitKeepsTheDirectorysSlashAndTheExtensionsDot) {
    struct Case {
        const char *path, *dir, *name, *ext;
    };
    // clang-format off
    const Case cases[] = {
        {"/usr/local/bin/VELDANO.HLP", "/usr/local/bin/", "VELDANO", ".HLP"},
        {"VELDANO",                    "",                "VELDANO", ""},
        {"/opt/veldano/",              "/opt/veldano/",   "",        ""},
        {"dir.d/name",                 "dir.d/",          "name",    ""},
        {"x.tar.gz",                   "",                "x.tar",   ".gz"},
        {"/",                          "/",               "",        ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        const PathParts p = fsplit(c.path);
        EXPECT_EQ(p.dir, c.dir) << c.path;
        EXPECT_EQ(p.name, c.name) << c.path;
        EXPECT_EQ(p.ext, c.ext) << c.path;
    }
}

// The steps depend on each other: the same path is absent, created, readable, erased and absent
// again.
TEST_F(Files, CreateOpenAndEraseAFile) {
    const std::string path = tmp / "a/probe.tmp";
    EXPECT_FALSE(file_open_read(path));
    EXPECT_TRUE(file_create(path));
    EXPECT_TRUE(file_open_read(path));
    EXPECT_TRUE(file_erase(path));
    EXPECT_FALSE(file_open_read(path));
    // The second erase finds nothing to remove and must report that as a failure.
    EXPECT_FALSE(file_erase(path));
    // Creating a file does not create the folders that lead to it.
    EXPECT_FALSE(file_create(tmp / "no/such/dir/x"));
    EXPECT_FALSE(file_open_read(tmp / "a"));  // a directory cannot be read as a file
    EXPECT_FALSE(file_open_read(""));
}

// Parameters count from 1 and index 0 is the program path, which param_count leaves out. An index
// past the end gives an empty string.
TEST_F(Files, ParametersAndProgramPathComeFromTheOptions) {
    Options options;
    options.args = {"-m", "second"};
    options.program_path = "/opt/veldano/bin/veldano";
    restart(options);
    EXPECT_EQ(param_count(), 2);
    EXPECT_EQ(param_str(1), "-m");
    EXPECT_EQ(param_str(2), "second");
    EXPECT_EQ(param_str(3), "");
    EXPECT_EQ(param_str(0), "/opt/veldano/bin/veldano");
    EXPECT_EQ(program_path(), "/opt/veldano/bin/veldano");

    // A restart without options must drop the earlier parameters and path; the path then comes
    // from the running executable.
    restart();
    EXPECT_EQ(param_count(), 0);
    EXPECT_EQ(param_str(1), "");
    // Compares the files themselves and not the text, since /proc/self/exe is a link whose name
    // differs from that of its target.
    EXPECT_TRUE(fs::equivalent(program_path(), "/proc/self/exe"));
}

// Without /proc the program finds itself as the shell found it: by the path
// in argv[0], or along PATH for a bare name (an empty entry is the current
// folder); only an executable file counts.
TEST_F(Files, ProgramPathWithoutProcFromArgvZeroAndPath) {
    const fs::path dir = test_support::fresh_temp_dir("veldano_argv0_");
    fs::create_directories(dir / "plain");
    fs::create_directories(dir / "bin");
    // A folder bearing the program's name, which a lookup by mere existence would take for the
    // program.
    fs::create_directories(dir / "folder" / "veldano");
    // ofstream creates a file without execute permission, so this one has the right name but does
    // not count.
    std::ofstream(dir / "plain" / "veldano") << "not a program";
    std::ofstream(dir / "bin" / "veldano") << "#!/bin/sh\n";
    // Adds the execute permission that sets this file apart from the one in plain.
    fs::permissions(dir / "bin" / "veldano", fs::perms::owner_all);
    const std::string cwd = fs::current_path().string();
    const std::string plain = (dir / "plain").string(), bin = (dir / "bin").string(),
                      folder = (dir / "folder").string();
    // A name with a slash is only made absolute, and its file need not exist. A bare name walks
    // the list: in the third row /nonexistent is missing, folder holds a directory, plain holds a
    // file that cannot be executed, so bin answers. Without a hit, or with an empty argv0, the
    // result is empty.
    struct Case {
        std::string argv0, path_list, expected;
    };
    // clang-format off
    const Case cases[] = {
        {"/opt/veldano/bin/veldano", "",                                 "/opt/veldano/bin/veldano"},
        {"build/../bin/veldano",     "",                                 cwd + "/bin/veldano"},
        {"veldano",                  "/nonexistent:" + folder + ":" + plain + ":" + bin, bin + "/veldano"},
        {"veldano",                  "/nonexistent:" + plain,           ""},
        {"veldano",                  "",                                 ""},
        {"",                         bin,                                ""},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(detail::program_path_from(c.argv0, c.path_list), c.expected) << c.argv0 << " along " << c.path_list;
    // The empty entries of the next list stand for the current folder, so the program must lie
    // there. The result still has to be the full path.
    fs::current_path(dir / "bin");
    EXPECT_EQ(detail::program_path_from("veldano", "/nonexistent::"), bin + "/veldano");
    // Leaves the folder before it is deleted, so the process does not stay in a removed directory.
    fs::current_path(cwd);
    fs::remove_all(dir);
}

// Where the help file is looked for: an installed program in PREFIX/bin with
// its data in PREFIX/share/veldano, and a folder VELDANO_DATA_DIR may name.
class DataFile : public Files {
protected:
    void SetUp() override {
        Files::SetUp();
        // A value inherited from the shell that runs the tests would otherwise steer the lookup.
        unsetenv("VELDANO_DATA_DIR");
        for (const char* dir : {"usr/bin", "usr/share/veldano", "data"}) fs::create_directories(tmp.path / dir);
        Options options;
        // No program file is created here; the lookup needs just the folder part of this path.
        options.program_path = tmp / "usr/bin/veldano";
        restart(options);
    }
    void TearDown() override {
        unsetenv("VELDANO_DATA_DIR");
        Files::TearDown();
    }
    // Every entry under the scratch tree, to show that the search wrote nothing.
    std::vector<std::string> entries() const {
        std::vector<std::string> all;
        for (const auto& e : fs::recursive_directory_iterator(tmp.path)) all.push_back(e.path().string());
        // Directory iteration has no fixed order, so two listings can be compared only after
        // sorting.
        std::sort(all.begin(), all.end());
        return all;
    }
};

// The order is the override, then the program's folder, then share. If the file is in none of
// them, the path beside the program is returned all the same, so the caller has a name to report.
TEST_F(DataFile, TheOverrideThenBesideTheProgramThenShare) {
    struct Case {
        const char* name;
        const char* data_dir;  // VELDANO_DATA_DIR, nullptr for unset
        std::vector<const char*> files;
        const char* found;
    };
    // clang-format off
    const Case cases[] = {
        // name                  VELDANO_DATA_DIR   help files present                                              found
        {"nowhere",              nullptr,           {},                                                             "usr/bin/H"},
        {"share only",           nullptr,           {"usr/share/veldano/H"},                                        "usr/share/veldano/H"},
        {"beside wins",          nullptr,           {"usr/bin/H", "usr/share/veldano/H"},                           "usr/bin/H"},
        {"override wins",        "data",            {"data/H", "usr/bin/H", "usr/share/veldano/H"},                 "data/H"},
        {"override with slash",  "data/",           {"data/H", "usr/bin/H"},                                        "data/H"},
        {"override lacks it",    "data",            {"usr/share/veldano/H"},                                        "usr/share/veldano/H"},
        {"empty override",       "",                {"usr/share/veldano/H"},                                        "usr/share/veldano/H"},
        {"override nowhere",     "data",            {},                                                             "usr/bin/H"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one tree, so files left by the row before must go first. Removing a
        // missing file is no error.
        for (const char* f : {"usr/bin/H", "usr/share/veldano/H", "data/H"}) fs::remove(tmp / f);
        for (const char* f : c.files) touch(f);
        // Unset and empty are separate cases. An empty value is passed on as it is, because joined
        // to tmp it would name the scratch folder itself.
        if (!c.data_dir)
            unsetenv("VELDANO_DATA_DIR");
        else
            setenv("VELDANO_DATA_DIR", *c.data_dir ? (tmp / c.data_dir).c_str() : "", 1);
        // Taken after the row's files are in place, so a difference could come only from the
        // lookup.
        const std::vector<std::string> before = entries();
        EXPECT_EQ(find_data_file("H"), tmp / c.found);
        EXPECT_EQ(entries(), before);
    }
}

TEST_F(DataFile, AnyEntryBesideTheProgramCountsEvenOneThatCannotBeRead) {
    // A dangling link is the user's own entry: it is named, never replaced
    // by the installed copy, and the help viewer reports it.
    touch("usr/share/veldano/H");
    // The target is never created. An existence test that follows links would call this entry
    // absent and go on to the copy in share.
    fs::create_symlink(tmp / "nothing", tmp / "usr/bin/H");
    EXPECT_EQ(find_data_file("H"), tmp / "usr/bin/H");
    // The lookup must not have created the target through the link either.
    EXPECT_FALSE(fs::exists(tmp / "nothing"));
}

// Files::SetUp made work the current folder, so the override . means work, and the result is its
// full path rather than ./H.
TEST_F(DataFile, ARelativeOverrideIsTakenFromTheCurrentFolder) {
    touch("work/H");
    setenv("VELDANO_DATA_DIR", ".", 1);
    EXPECT_EQ(find_data_file("H"), tmp / "work/H");
}

// A caller of get_env cannot tell an unset variable from an empty one, as both read as an empty
// string.
TEST_F(Files, EnvironmentValuesAreEmptyWhenUnset) {
    setenv("VELDANO_TEST_VALUE", "a:b", 1);
    EXPECT_EQ(get_env("VELDANO_TEST_VALUE"), "a:b");
    unsetenv("VELDANO_TEST_VALUE");
    EXPECT_EQ(get_env("VELDANO_TEST_VALUE"), "");
}

}  // namespace
