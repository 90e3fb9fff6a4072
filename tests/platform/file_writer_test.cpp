// The atomic file writer: the file appears whole under its name, and what it
// writes first is always a new entry of its own, never one planted there.
#include <gtest/gtest.h>

#include <sys/stat.h>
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

}  // namespace
