// The pieces of the key script to a screen, against oracles of their own: the
// step counts against the count of binary digits, the step-length screen's
// keys against every key sequence tried in turn.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "shell/detail/shell_detail.h"

namespace {

using shell::detail::Keys;

std::string joined(const Keys& keys) {
    std::string s;
    for (std::string_view k : keys) s += (s.empty() ? "" : " ") + std::string(k);
    return s;
}

// The screens' rule for Space and Enter, written again.
int after(int n, bool enter, int limit) {
    const int next = enter ? int(static_cast<int16_t>(n * 2)) : n + 1;
    return next > limit || next < 0 ? 1 : next;
}

struct BarCase {
    int from, to, count;
    const char* keys;
};
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.from << " to " << c.to << " of " << c.count; }

class BarKeys : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarKeys, TheShorterWayRound) {
    Keys keys;
    shell::detail::add_bar_keys(keys, GetParam().from, GetParam().to, GetParam().count);
    EXPECT_EQ(joined(keys), GetParam().keys);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, BarKeys, ::testing::Values(
    //      from  to  count  keys
    BarCase{1,    1,  7,     ""},
    BarCase{1,    4,  7,     "Down Down Down"},
    BarCase{1,    5,  7,     "Up Up Up"},           // past item 1 to 7, 6, 5
    BarCase{1,    7,  7,     "Up"},
    BarCase{1,    2,  2,     "Down"},               // as far either way: Down
    BarCase{1,    13, 13,    "Up"},
    BarCase{1,    8,  14,    "Down Down Down Down Down Down Down"},
    BarCase{1,    9,  7,     ""}));                 // no such item
// clang-format on

// The fewest keys from 1 to n while no doubling passes the limit: a doubling
// for every binary digit after the first, one more step for every other 1.
TEST(StepKeys, EveryCountInTheFewestKeys) {
    for (const int limit : {8, 16, 16384}) {
        for (int n = 1; n <= limit; n += n == 1024 ? 15000 : 1) {
            Keys keys;
            shell::detail::add_step_keys(keys, n, limit);
            int at = 1;
            for (std::string_view k : keys) at = after(at, k == "Enter", limit);
            ASSERT_EQ(at, n) << joined(keys) << " (limit " << limit << ")";
            const int digits = std::bit_width(unsigned(n));
            ASSERT_EQ(int(keys.size()), digits - 1 + std::popcount(unsigned(n)) - 1) << n << ": " << joined(keys);
        }
    }
    Keys none;
    shell::detail::add_step_keys(none, 17, 16);
    EXPECT_TRUE(none.empty());
}

// The step-length screen after its entry: windows 1..4 with 1, 2, 4, 8 steps,
// N = 8; each key gives the next window the new count.
struct StepLengths {
    int16_t windows[5] = {0, 1, 2, 4, 8};
    int16_t next = 0;
    int steps = 8;
    bool operator==(const StepLengths& o) const {
        for (int w = 1; w <= 4; ++w)
            if (windows[w] != o.windows[w]) return false;
        return next == o.next && steps == o.steps;
    }
};
StepLengths press(StepLengths s, bool enter) {
    s.steps = after(s.steps, enter, 16384);
    s.next = int16_t(s.next % 4 + 1);
    s.windows[s.next] = int16_t(s.steps);
    return s;
}
StepLengths played(const std::vector<bool>& keys) {
    StepLengths s;
    for (bool enter : keys) s = press(s, enter);
    return s;
}

// The fewest keys to a state, by trying every sequence up to max_keys long.
int fewest_keys(const StepLengths& target, int max_keys) {
    std::vector<StepLengths> level{StepLengths{}};
    for (int n = 0; n <= max_keys; ++n) {
        std::vector<StepLengths> next;
        for (const StepLengths& s : level) {
            if (s == target) return n;
            next.push_back(press(s, false));
            next.push_back(press(s, true));
        }
        level.swap(next);
    }
    return -1;
}

TEST(StepLengthKeys, TheFewestKeysToTheSameWindows) {
    // Every history of up to 9 keys, and a few long ones that pass 16384.
    std::vector<std::vector<bool>> histories;
    for (int length = 0; length <= 9; ++length)
        for (unsigned bits = 0; bits < (1u << length); ++bits) {
            std::vector<bool> h;
            for (int i = 0; i < length; ++i) h.push_back((bits >> i) & 1);
            histories.push_back(h);
        }
    for (int spaces = 0; spaces < 4; ++spaces) {
        std::vector<bool> h(11, true);  // 8 * 2^11 = 16384
        h.insert(h.end(), std::size_t(spaces), false);
        h.push_back(true);
        histories.push_back(h);
    }
    for (const std::vector<bool>& h : histories) {
        const StepLengths target = played(h);
        Keys keys;
        ASSERT_TRUE(shell::detail::add_step_length_keys(keys, target.windows, target.next));
        std::vector<bool> as_pressed;
        for (std::string_view k : keys) as_pressed.push_back(k == "Enter");
        ASSERT_TRUE(played(as_pressed) == target) << joined(keys);
        ASSERT_EQ(int(keys.size()), fewest_keys(target, int(h.size()))) << joined(keys);
    }
}

TEST(StepLengthKeys, WindowsNoKeysLeaveAreRefused) {
    const int16_t never[5] = {0, 9, 2, 4, 5};  // window 4 would keep its 8
    Keys keys;
    EXPECT_FALSE(shell::detail::add_step_length_keys(keys, never, 1));
    const int16_t apart[5] = {0, 9, 10, 30, 31};  // 10 is no key away from 30
    EXPECT_FALSE(shell::detail::add_step_length_keys(keys, apart, 4));
    EXPECT_TRUE(keys.empty());
}

}  // namespace
