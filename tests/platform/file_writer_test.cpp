// The atomic file writer: the file appears whole under its name, and what it
// writes first is always a new entry of its own, never one planted there.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/detail/pieces.h"
#include "platform/platform.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

const std::vector<uint8_t> picture = {'P', 'N', 'G', '!'};

// The temporary names the writer is made to try, one per attempt; past the
// end of the list, the last one again.
std::vector<std::string> names_to_try;
std::string next_name(const std::string& /*path*/, int attempt) {
    return names_to_try[std::min(size_t(attempt), names_to_try.size() - 1)];
}

class FileWriter : public ::testing::Test {
protected:
    TempDir dir;
    const std::string target = dir / "out.png";
    const std::string victim = dir / "victim";

    void SetUp() override { std::ofstream(victim) << "the teacher's notes"; }
    void TearDown() override { platform::detail::use_temporary_names(nullptr); }
};

TEST_F(FileWriter, AnEntryAlreadyUnderTheTemporaryNameIsNeverOpened) {
    // A symbolic link, a hard link, a dangling link and another writer's file,
    // each where the writer looks first; then a free name.
    ASSERT_EQ(symlink(victim.c_str(), (dir / "t-symlink").c_str()), 0);
    ASSERT_EQ(link(victim.c_str(), (dir / "t-hardlink").c_str()), 0);
    ASSERT_EQ(symlink((dir / "made-through-a-link").c_str(), (dir / "t-dangling").c_str()), 0);
    std::ofstream(dir / "t-other") << "another writer's half";
    names_to_try = {dir / "t-symlink", dir / "t-hardlink", dir / "t-dangling", dir / "t-other", dir / "t-free"};
    platform::detail::use_temporary_names(next_name);

    std::string error;
    ASSERT_TRUE(platform::write_file_replacing(target, picture, error)) << error;
    EXPECT_EQ(read_file(target), "PNG!");
    EXPECT_EQ(read_file(victim), "the teacher's notes");
    EXPECT_EQ(read_file(dir / "t-other"), "another writer's half");
    EXPECT_EQ(fs::read_symlink(dir / "t-symlink"), victim);
    struct stat st {};
    ASSERT_EQ(stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
    // Nothing was left or made beside them; the free name became the file.
    EXPECT_EQ(entries(dir.path),
              (std::set<std::string>{"out.png", "victim", "t-symlink", "t-hardlink", "t-dangling", "t-other"}));
}

TEST_F(FileWriter, WhenEveryNameIsTakenNothingIsWritten) {
    std::ofstream(target) << "yesterday's picture";
    ASSERT_EQ(link(victim.c_str(), (dir / "t-hardlink").c_str()), 0);
    names_to_try = {dir / "t-hardlink"};
    platform::detail::use_temporary_names(next_name);

    std::string error;
    EXPECT_FALSE(platform::write_file_replacing(target, picture, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(read_file(target), "yesterday's picture");
    EXPECT_EQ(read_file(victim), "the teacher's notes");
}

// Its own names: never one a second writer or a planted link could share,
// such as NAME.part.
TEST_F(FileWriter, ItsOwnTemporaryNamesLeaveALinkAtAFixedNameAlone) {
    ASSERT_EQ(link(victim.c_str(), (target + ".part").c_str()), 0);
    std::string error;
    for (int round = 0; round < 3; ++round)
        ASSERT_TRUE(platform::write_file_replacing(target, picture, error)) << error;
    EXPECT_EQ(read_file(target), "PNG!");
    EXPECT_EQ(read_file(victim), "the teacher's notes");
    EXPECT_EQ(entries(dir.path), (std::set<std::string>{"out.png", "out.png.part", "victim"}));
}

// A new file takes the first name nothing holds, and whatever holds the
// names before it (a file, links to a file and to nowhere) stays as it was.
TEST_F(FileWriter, ANewFileTakesTheFirstFreeNameAndReplacesNothing) {
    std::ofstream(dir / "p-1.png") << "the first picture";
    ASSERT_EQ(symlink(victim.c_str(), (dir / "p-2.png").c_str()), 0);
    ASSERT_EQ(symlink((dir / "made-through-a-link").c_str(), (dir / "p-3.png").c_str()), 0);
    ASSERT_EQ(link(victim.c_str(), (dir / "p-4.png").c_str()), 0);
    std::string path, error;
    const auto name_of = [&](int n) { return (dir / ("p-" + std::to_string(n) + ".png")); };
    ASSERT_TRUE(platform::write_file_new(name_of, picture, path, error)) << error;
    EXPECT_EQ(path, dir / "p-5.png");
    EXPECT_EQ(read_file(path), "PNG!");
    EXPECT_EQ(read_file(dir / "p-1.png"), "the first picture");
    EXPECT_EQ(read_file(victim), "the teacher's notes");
    EXPECT_FALSE(fs::exists(dir / "made-through-a-link"));
    EXPECT_EQ(entries(dir.path),
              (std::set<std::string>{"p-1.png", "p-2.png", "p-3.png", "p-4.png", "p-5.png", "victim"}));
}

// Writers at the same moment never share a name: each finds its own bytes
// under the name it was given.
TEST_F(FileWriter, NewFilesWrittenAtOnceEachKeepTheirOwnName) {
    constexpr int writers = 24;
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        const pid_t pid = fork();
        if (pid == 0) {
            const std::vector<uint8_t> own(4096, uint8_t('a' + w % 26));
            std::string path, error;
            const bool written = platform::write_file_new(
                [&](int n) { return (dir / ("shot-" + std::to_string(n) + ".png")); }, own, path, error);
            _exit(written && read_file(path) == std::string(own.begin(), own.end()) ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> expected = {"victim"};
    for (int n = 1; n <= writers; ++n) expected.insert("shot-" + std::to_string(n) + ".png");
    EXPECT_EQ(entries(dir.path), expected);
}

TEST_F(FileWriter, ANewFileThatCannotBeWrittenLeavesNothing) {
    std::string path, error;
    EXPECT_FALSE(platform::write_file_new([&](int) { return (dir / "no-such-folder/p.png"); }, picture, path, error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_EQ(entries(dir.path), (std::set<std::string>{"victim"}));
}

}  // namespace
