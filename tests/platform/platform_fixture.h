// A headless machine for each test, started with the test's own options.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "tests/support/temp_dir.h"

namespace platform_test {

class Machine : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"VELDANO_VIDEO", "VELDANO_VIDEO_MODE", "VELDANO_HEAP_LIMIT", "VELDANO_PRINTER"})
            unsetenv(name);
        restart();
    }
    void TearDown() override { platform::stop(); }

    // Starts again headless; the machine is that of a fresh program.
    void restart(platform::Options options = {}) {
        platform::stop();
        options.headless = true;
        std::string error;
        ASSERT_TRUE(platform::start(options, error)) << error;
    }
    void restart_with_keys(const std::string& keys, const std::string& snapshot_dir = {}) {
        platform::Options options;
        options.keys = keys;
        options.snapshot_dir = snapshot_dir;
        restart(options);
    }
};

using test_support::TempDir;

// The cell (col, row), 1-based: character and attribute.
inline uint8_t char_at(int col, int row) { return platform::video_memory()[(row - 1) * 160 + (col - 1) * 2]; }
inline uint8_t attr_at(int col, int row) { return platform::video_memory()[(row - 1) * 160 + (col - 1) * 2 + 1]; }

inline std::string row_text(int row, int from = 1, int to = 80) {
    std::string s;
    for (int col = from; col <= to; ++col) s += char(char_at(col, row));
    return s;
}

}  // namespace platform_test
