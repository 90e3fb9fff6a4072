// The machine and every package started in the program's own order, a way to
// run a teaching screen against a key script, and readers of what it shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/plot.h"
#include "graphics/startup.h"
#include "modes/detail/screens.h"
#include "modes/modes.h"
#include "numeric/numeric.h"
#include "platform/platform.h"
#include "textui/keys.h"
#include "textui/number_text.h"
#include "textui/screen.h"
#include "tests/support/program_start.h"

namespace modes_test {

class Screen : public ::testing::Test {
protected:
    void start(const std::string& keys, const std::string& printer = "", bool mono = false) {
        platform::Options o;
        o.headless = true;
        o.keys = keys;
        o.printer = printer;
        std::string err;
        ASSERT_TRUE(platform::start(o, err)) << err;
        started_ = true;
        test_support::start_packages_in_program_order(mono);
        textui::push_screen();
    }

    void TearDown() override {
        if (!started_) return;
        if (graphics::graphics_active) graphics::stop_graphics();
        textui::pop_all_screens();
        platform::stop();
        started_ = false;
    }

    // Runs a screen; the exit code it halts with, or -1 when it returns.
    static int run(const std::function<void()>& screen) {
        try {
            screen();
        } catch (const platform::Halt& h) {
            return h.code;
        }
        return -1;
    }

    static int pixel(int x, int y) {
        const platform::Display d = platform::display();
        return d.pixels[y * d.width + x];
    }
    static std::vector<uint8_t> framebuffer() {
        const platform::Display d = platform::display();
        return std::vector<uint8_t>(d.pixels, d.pixels + d.width * d.height);
    }
    // Pixels of one colour inside a rectangle, ends included.
    static int count_colour(int x1, int y1, int x2, int y2, int colour) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += pixel(x, y) == colour;
        return n;
    }
    static int count_in_area(const graphics::PlotArea& a, int colour) {
        return count_colour(a.x1, a.y1, a.x2, a.y2, colour);
    }

    static const std::vector<platform::DrawnText>& texts() { return platform::drawn_texts(); }
    // Index of the last text equal to s, or -1.
    static int last_index(const std::string& s, int from = 0) {
        const auto& all = texts();
        for (int i = int(all.size()) - 1; i >= from; --i)
            if (all[i].text == s) return i;
        return -1;
    }
    static int count_text(const std::string& s, int from = 0) {
        const auto& all = texts();
        int n = 0;
        for (int i = from; i < int(all.size()); ++i) n += all[i].text == s;
        return n;
    }
    // The text drawn last at (x, y), "" when none.
    static std::string text_at(int x, int y, int from = 0) {
        const auto& all = texts();
        for (int i = int(all.size()) - 1; i >= from; --i)
            if (all[i].x == x && all[i].y == y) return all[i].text;
        return {};
    }
    static std::vector<std::string> texts_starting(const std::string& prefix, int from = 0) {
        std::vector<std::string> out;
        const auto& all = texts();
        for (int i = from; i < int(all.size()); ++i)
            if (all[i].text.compare(0, prefix.size(), prefix) == 0) out.push_back(all[i].text);
        return out;
    }

    // Absolute pixel of a world point in window w.
    static void window_pixel(int w, numeric::Real t, numeric::Real y, int& x_out, int& y_out) {
        const graphics::PlotArea& a = modes::detail::state.windows[w].area;
        const numeric::PlotRange& r = numeric::plot_ranges[w];
        int16_t px = 0, py = 0;
        graphics::world_to_pixel(r.t_min, r.t_max, r.y_min, r.y_max, t, y, 0, int16_t(a.x2 - a.x1),
                                 int16_t(a.y2 - a.y1), 0, px, py);
        x_out = a.x1 + px;
        y_out = a.y1 + py;
    }

    static numeric::Real exact(numeric::Real t) {
        numeric::Real t_out = 0, y = 0;
        numeric::exact_solution(t, t_out, y, false);
        return y;
    }

private:
    bool started_ = false;
};

// n copies of a key token.
inline std::string repeat(const std::string& key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += key + " ";
    return s;
}

}  // namespace modes_test
