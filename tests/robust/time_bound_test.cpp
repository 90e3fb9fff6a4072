// The headless hang bound: VELDANO_MAX_VIRTUAL_MS of virtual time without a
// key ends the run with its own exit code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

struct BoundEnv {
    explicit BoundEnv(const char* value) {
        if (value)
            setenv("VELDANO_MAX_VIRTUAL_MS", value, 1);
        else
            unsetenv("VELDANO_MAX_VIRTUAL_MS");
    }
    ~BoundEnv() {
        unsetenv("VELDANO_MAX_VIRTUAL_MS");
        platform::stop();
    }
};

void start_headless(const std::string& keys) {
    platform::Options o;
    o.headless = true;
    o.keys = keys;
    std::string error;
    ASSERT_TRUE(platform::start(o, error)) << error;
}

// Polls until the run is halted; its code, or -1 after `limit` polls.
int poll_until_halt(long limit) {
    try {
        for (long i = 0; i < limit; ++i)
            while (platform::key_pressed()) platform::read_key();
    } catch (const platform::Halt& h) {
        return h.code;
    }
    return -1;
}

TEST(TimeBound, PollsWithoutAKeyEndTheRunJustPastTheBound) {
    BoundEnv env("50");
    start_headless("");
    EXPECT_EQ(poll_until_halt(1000), platform::exit_virtual_time_bound);
    EXPECT_EQ(platform::now_ms(), 51u);
}

TEST(TimeBound, DelaysCountAsVirtualTime) {
    BoundEnv env("50");
    start_headless("");
    platform::delay(30);
    int code = -1;
    try {
        platform::delay(30);
    } catch (const platform::Halt& h) {
        code = h.code;
    }
    EXPECT_EQ(code, platform::exit_virtual_time_bound);
}

TEST(TimeBound, EachKeyStartsTheBoundAgain) {
    BoundEnv env("50");
    start_headless("wait:40 a wait:40 b");
    EXPECT_EQ(poll_until_halt(1000), platform::exit_virtual_time_bound);
    // b came at 80 ms: the bound is measured from there.
    EXPECT_EQ(platform::now_ms(), 131u);
}

TEST(TimeBound, NoBoundWithoutTheVariable) {
    BoundEnv env(nullptr);
    start_headless("");
    EXPECT_EQ(poll_until_halt(200000), -1);
}

TEST(TimeBound, ABoundThatIsNoNumberIsRefusedAtStart) {
    for (const char* bad : {"x", "-5", "10ms", "99999999999999999999999"}) {
        BoundEnv env(bad);
        platform::Options o;
        o.headless = true;
        std::string error;
        EXPECT_FALSE(platform::start(o, error)) << bad;
        EXPECT_NE(error.find("VELDANO_MAX_VIRTUAL_MS"), std::string::npos) << bad;
    }
}

// The family of solutions polls for far longer than a second of virtual time.
TEST(TimeBound, TheWholeProgramEndsWithTheBoundCodeDuringAComputation) {
    BoundEnv env("1000");
    std::vector<std::string> args = {"veldano", "--headless", "--keys", "Enter R Enter"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(shell::run(int(args.size()), argv.data()), platform::exit_virtual_time_bound);
}

}  // namespace
