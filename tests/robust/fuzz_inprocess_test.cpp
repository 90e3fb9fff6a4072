// The program in this process, as main runs it, with random key streams that
// end by the orderly way out: afterwards no screen may be left on the save
// stack and no heap block held. The sanitizers watch this process as a whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "tests/robust/key_fuzz.h"
#include "tests/robust/program_runner.h"
#include "textui/screen.h"

namespace {

using namespace robust;

int run_program(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return shell::run(int(args.size()), argv.data());
}

TEST(InProcessFuzz, OrderlyEndsLeaveNoScreenAndNoBlock) {
    const long runs = env_number("VELDANO_FUZZ_RUNS", 12);
    const int keys = int(env_number("VELDANO_FUZZ_KEYS", 300));
    const uint64_t seed = uint64_t(env_number("VELDANO_FUZZ_SEED", 8));
    for (const char* v :
         {"VELDANO_VIDEO_MODE", "VELDANO_FAULT", "VELDANO_HEAP_LIMIT", "VELDANO_PRINTER", "VELDANO_VIDEO"})
        unsetenv(v);
    setenv("VELDANO_MAX_VIRTUAL_MS", "600000", 1);
    TempDir dir;
    const std::string printer = (dir.path / "printer.out").string();

    for (long i = 0; i < runs; ++i) {
        KeyFuzzer fuzz(run_seed(seed ^ 0x1badb002u, i));
        const std::string script = fuzz.script(keys) + " " + quit_suffix;
        std::remove(printer.c_str());  // a printer file keeps every run's dumps: start each run on a fresh one
        const int code = run_program({"veldano", "--headless", "--keys", script, "--printer", printer});
        const std::string where = "run " + std::to_string(i) + " of seed " + std::to_string(seed) + ", repeat with:\n" +
                                  VELDANO_PROGRAM + " --headless --keys " + quoted(script);
        ASSERT_EQ(code, 0) << where;
        ASSERT_EQ(textui::saved_screens, 0) << where;
        ASSERT_EQ(platform::headless_heap_blocks_at_stop(), 0u) << where;
        ASSERT_EQ(platform::heap_blocks_in_use(), 0u) << where;
    }
    unsetenv("VELDANO_MAX_VIRTUAL_MS");
    // Only the printer file is left behind.
    const std::vector<std::string> left = entries(dir.path);
    EXPECT_TRUE(left.empty() || left == std::vector<std::string>{"printer.out"});
}

}  // namespace
