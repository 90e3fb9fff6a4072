// Runs at the same moment into one folder: each keeps what it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/robust/program_runner.h"

namespace {

using namespace robust;

// Pictures saved in the same second get names of their own: as many
// pictures as runs, each a whole picture, and no run fails for another.
TEST(Races, PicturesSavedAtOnceAreAllKept) {
    constexpr int runs = 24;
    TempDir tmp;
    const fs::path pictures = tmp.path / "pictures";
    std::vector<pid_t> started;
    for (int i = 0; i < runs; ++i) {
        RunSpec request;
        request.program = VELDANO_PROGRAM;
        request.cwd = tmp.path;
        // Two pictures a run, the second of the same screen in the paper style.
        request.args = {"--headless", "--keys", "picture picture:paper Esc"};
        request.env = base_env();
        request.env.emplace_back("VELDANO_PICTURES", pictures.string());
        started.push_back(start_run(request, tmp.path / ("stderr-" + std::to_string(i) + ".txt")));
    }
    for (int i = 0; i < runs; ++i) {
        int status = 0;
        waitpid(started[std::size_t(i)], &status, 0);
        EXPECT_EQ(decode_status(status), 0) << read_file(tmp.path / ("stderr-" + std::to_string(i) + ".txt"));
    }
    const std::vector<std::string> names = entries(pictures);
    EXPECT_EQ(names.size(), std::size_t(2 * runs));
    for (const std::string& name : names) {
        EXPECT_EQ(name.rfind("veldano-", 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".png") << name;
        const std::string png = read_file(pictures / name);
        EXPECT_EQ(png.substr(1, 3), "PNG") << name;
        EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND") << name;
    }
}

}  // namespace
