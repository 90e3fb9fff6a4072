// One start of the machine and of the packages the graphics layer needs, in
// the program's start order, and readers of the screen and the printer file.
#pragma once

#include "tests/support/halt_code.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/detail/state.h"
#include "graphics/dump.h"
#include "graphics/vports.h"
#include "graphics/plot.h"
#include "graphics/startup.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "textui/twindows.h"
#include "textui/keys.h"
#include "textui/screen.h"

namespace graphics_test {

using test_support::halt_code;

class Graphics : public ::testing::Test {
protected:
    // Starts headless; printer "" leaves the printer not ready, "file" gives a
    // fresh file of this test, anything else is used as the printer path.
    void start(const std::string& keys = "Esc", const std::string& printer = "file", bool mono = false) {
        platform::Options o;
        o.headless = true;
        o.keys = keys;
        if (printer == "file") {
            printer_path_ = temp_path("printer.prn");
            std::remove(printer_path_.c_str());
            o.printer = printer_path_;
        } else {
            o.printer = printer;
        }
        std::string err;
        ASSERT_TRUE(platform::start(o, err)) << err;
        started_ = true;
        shell::start_packages(mono ? shell::Display::monochrome : shell::Display::colour);
    }
    // The machine with a full-screen viewport at 640x350, as a teaching screen has it.
    void start_screen(const std::string& keys = "Esc", const std::string& printer = "file") {
        start(keys, printer);
        graphics::init_VPorts(0, 0, "");
        graphics::set_graphics_background(0);
        graphics::open_screen_viewport(vp_, 0, "", "");
    }
    void TearDown() override {
        if (started_) platform::stop();
        started_ = false;
        unsetenv("VELDANO_HEAP_LIMIT");
    }

    static std::string temp_path(const std::string& name) {
        const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string base = std::string(t->test_suite_name()) + "_" + t->name();
        for (char& c : base)
            if (c == '/') c = '_';
        return (::testing::TempDir() + "veldano_" + std::to_string(getpid()) + "_" + base + "_" + name);
    }
    std::vector<uint8_t> printed() const {
        std::ifstream in(printer_path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static int pixel(int x, int y) {
        const platform::Display d = platform::display();
        if (!d.graphics || x < 0 || y < 0 || x >= d.width || y >= d.height) return -1;
        return d.pixels[y * d.width + x];
    }
    static std::vector<uint8_t> frame() {
        const platform::Display d = platform::display();
        return {d.pixels, d.pixels + size_t(d.width) * d.height};
    }
    static std::string row_text(int row) {
        std::string s;
        for (int col = 1; col <= 80; ++col) s += char(platform::video_memory()[(row - 1) * 160 + (col - 1) * 2]);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    // The texts drawn since graphics mode was entered that read exactly text.
    static std::vector<platform::DrawnText> texts(const std::string& text) {
        std::vector<platform::DrawnText> out;
        for (const auto& t : platform::drawn_texts())
            if (t.text == text) out.push_back(t);
        return out;
    }

    graphics::Viewport* vp_ = nullptr;
    std::string printer_path_;

private:
    bool started_ = false;
};

}  // namespace graphics_test
