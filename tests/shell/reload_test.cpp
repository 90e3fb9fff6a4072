// The catalogue read again while the program runs: at a return to the main
// menu a changed file replaces the catalogue, a broken one keeps the old and
// says so once, and a default file that is gone leaves the built-in lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "numeric/catalogue_file.h"
#include "platform/platform.h"
#include "shell/detail/shell_detail.h"
#include "shell/shell.h"
#include "tests/support/temp_dir.h"

namespace {

using Said = std::vector<std::string>;

// The message window holds 78 characters: a longer line keeps the file's
// own name and drops its folders.
Said one_line(const std::string& path, const std::string& rest) {
    const std::string whole = path + rest;
    return {whole.size() <= 78 ? whole : path.substr(path.rfind('/') + 1) + rest};
}

std::string problem_names() {
    std::string names;
    for (const numeric::UserProblem& p : numeric::user_catalogue().problems) names += p.name + ";";
    return names;
}

class Reload : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Options o;
        o.headless = true;
        // Every message window waits for its Esc.
        o.keys = "Esc Esc Esc Esc Esc Esc Esc Esc";
        std::string err;
        ASSERT_TRUE(platform::start(o, err)) << err;
        shell::start_packages(shell::Display::colour);
    }
    void TearDown() override {
        numeric::set_user_catalogue({});
        platform::stop();
    }
    // Each version a different length, so that its stamp differs however
    // soon it follows.
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    test_support::TempDir dir{"veldano-reload-"};
};

constexpr const char* first = "problem Pierwszy\n  f = y\n  t0 = 0  T = 1  y0 = 1\n";
constexpr const char* second = "problem Drugi\n  f = -y\n  t0 = 0  T = 2  y0 = 1\n";
constexpr const char* broken = "problem Trzeci\n  f = -2y\n  t0 = 0  T = 2  y0 = 1\n";
constexpr const char* fourth = "problem Czwarty\n  f = y/2\n  t0 = 0  T = 3  y0 = 1\n";

TEST_F(Reload, AChangedNamedFileIsReadAgainABrokenOneKeepsTheOldAndIsToldOnce) {
    const std::string file = dir / "lesson.txt";
    write(file, first);
    ASSERT_TRUE(shell::detail::load_catalogues({file}));
    EXPECT_EQ(problem_names(), "Pierwszy;");
    EXPECT_EQ(shell::detail::reload_catalogues(), Said{}) << "nothing changed";

    write(file, second);
    EXPECT_EQ(shell::detail::reload_catalogues(), Said{"Katalog wczytany ponownie: lesson.txt"});
    EXPECT_EQ(problem_names(), "Drugi;");
    EXPECT_EQ(shell::detail::reload_catalogues(), Said{});

    write(file, broken);
    const Said told = shell::detail::reload_catalogues();
    EXPECT_EQ(told, one_line(file, ":2:9: brak '*' miedzy 2 a y?"));
    EXPECT_EQ(problem_names(), "Drugi;") << "the old catalogue stays";
    EXPECT_EQ(shell::detail::reload_catalogues(), Said{}) << "told once";
    EXPECT_EQ(problem_names(), "Drugi;");

    write(file, fourth);
    EXPECT_EQ(shell::detail::reload_catalogues(), Said{"Katalog wczytany ponownie: lesson.txt"});
    EXPECT_EQ(problem_names(), "Czwarty;");

    // A named file that is gone is a file that cannot be read.
    std::filesystem::remove(file);
    EXPECT_EQ(shell::detail::reload_catalogues(), one_line(file, ": nie mozna odczytac pliku (nie ma takiego pliku)"));
    EXPECT_EQ(problem_names(), "Czwarty;");
}

TEST_F(Reload, TheDefaultFileMayComeAndGo) {
    const std::string config = dir / "config";
    std::filesystem::create_directories(config + "/veldano");
    const std::string file = config + "/veldano/catalogue.txt";
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string before = saved != nullptr ? saved : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    ASSERT_TRUE(shell::detail::load_catalogues({}));
    EXPECT_EQ(problem_names(), "");
    EXPECT_EQ(shell::detail::reload_catalogues(), Said{});
    write(file, first);
    EXPECT_EQ(shell::detail::reload_catalogues(), Said{"Katalog wczytany ponownie: catalogue.txt"});
    EXPECT_EQ(problem_names(), "Pierwszy;");
    std::filesystem::remove(file);
    EXPECT_EQ(shell::detail::reload_catalogues(),
              Said{"Nie ma juz pliku catalogue.txt: tylko wbudowane problemy i metody"});
    EXPECT_EQ(problem_names(), "");
    EXPECT_EQ(shell::detail::reload_catalogues(), Said{});

    if (saved != nullptr)
        setenv("XDG_CONFIG_HOME", before.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
