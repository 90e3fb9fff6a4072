// One start of the machine and the text packages for every test, in the
// program's own start order, and readers of what the screen shows.
#pragma once

#include "tests/support/halt_code.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "textui/twindows.h"
#include "textui/screen.h"
#include "textui/menu.h"
#include "textui/detail/text.h"
#include "textui/help.h"
#include "textui/keys.h"

namespace textui_test {

using test_support::halt_code;

class Screen : public ::testing::Test {
protected:
    // Starts headless with a key script in the given start video mode; the
    // program path is the running test's own unless one is given.
    void start(const std::string& keys, int mode = 3, bool mono = false, const std::string& program_path = "") {
        setenv("VELDANO_VIDEO_MODE", std::to_string(mode).c_str(), 1);
        platform::Options o;
        o.headless = true;
        o.keys = keys;
        o.program_path = program_path;
        std::string err;
        ASSERT_TRUE(platform::start(o, err)) << err;
        started_ = true;
        textui::init_TWindows();
        textui::monochrome = mono;
        textui::init_text_services();
        textui::init_list_menu();
        textui::init_help();
    }
    // Starts the machine only, for the start-up of TWindows itself.
    void start_machine(const std::string& keys, int mode) {
        setenv("VELDANO_VIDEO_MODE", std::to_string(mode).c_str(), 1);
        platform::Options o;
        o.headless = true;
        o.keys = keys;
        std::string err;
        ASSERT_TRUE(platform::start(o, err)) << err;
        started_ = true;
    }
    void TearDown() override { stop(); }
    void stop() {
        // Screens a test left saved (or a halt left behind) go back to the heap.
        if (started_) textui::pop_all_screens();
        if (started_) platform::stop();
        started_ = false;
        unsetenv("VELDANO_VIDEO_MODE");
    }

    static uint8_t ch(int col, int row) { return platform::video_memory()[(row - 1) * 160 + (col - 1) * 2]; }
    static uint8_t attr(int col, int row) { return platform::video_memory()[(row - 1) * 160 + (col - 1) * 2 + 1]; }
    static std::string text(int col, int row, int length) {
        std::string s;
        for (int i = 0; i < length; ++i) s += char(ch(col + i, row));
        return s;
    }
    static std::string row_text(int row) { return text(1, row, 80); }
    // True when every cell of the span has this attribute.
    static bool attrs_are(int col, int row, int length, uint8_t a) {
        for (int i = 0; i < length; ++i)
            if (attr(col + i, row) != a) return false;
        return true;
    }

private:
    bool started_ = false;
};

}  // namespace textui_test
