// The pace of a computation's keyboard polls in the window: few clock reads,
// and a visit to the window system at least about once a millisecond.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/detail/poll_pace.h"

namespace {

using namespace platform::detail;

struct Pace {
    uint64_t reads = 0, visits = 0;
    uint64_t longest_gap_ns = 0;  // between visits, and from the start to the first
};

// polls polls, spacing_ns apart each (or spacing_ns until switch_at, then
// later_ns), after a key wait at time 0.
Pace run(int polls, uint64_t spacing_ns, int switch_at = -1, uint64_t later_ns = 0) {
    PollPace p;
    poll_restart(p, 0);
    Pace seen;
    uint64_t now = 0, last_visit = 0;
    for (int i = 0; i < polls; ++i) {
        now += (switch_at >= 0 && i >= switch_at) ? later_ns : spacing_ns;
        if (!poll_reads_clock(p)) continue;
        ++seen.reads;
        if (!poll_visits(p, now)) continue;
        ++seen.visits;
        seen.longest_gap_ns = std::max(seen.longest_gap_ns, now - last_visit);
        last_visit = now;
    }
    seen.longest_gap_ns = std::max(seen.longest_gap_ns, now - last_visit);
    return seen;
}

struct PaceCase {
    const char* name;
    uint64_t spacing_ns;  // between polls
    uint64_t max_reads;   // clock reads for 200,000 polls at most
    uint64_t max_gap_ns;  // between visits at most
};

TEST(PollPace, FewClockReadsAndAVisitAboutEveryMillisecond) {
    // clang-format off
    const PaceCase cases[] = {
        // name               spacing  reads   gap
        {"redraw, 100 ns",      100,     400,  1'110'000},
        {"heavy step, 2 us",   2000,    8000,  1'110'000},
        {"slow step, 300 us", 300000, 200000,  1'200'000},
    };
    // clang-format on
    for (const PaceCase& c : cases) {
        const Pace p = run(200000, c.spacing_ns);
        EXPECT_LE(p.reads, c.max_reads) << c.name;
        EXPECT_LE(p.longest_gap_ns, c.max_gap_ns) << c.name;
        EXPECT_GE(p.visits, 200000 * c.spacing_ns / c.max_gap_ns) << c.name;
    }
}

TEST(PollPace, PollsThatSlowDownStillVisitWithinAMillisecondOrSo) {
    // 100 ns polls let the stride grow to its largest; then each poll takes
    // ten times as long.
    const Pace p = run(400000, 100, 200000, 1000);
    EXPECT_LE(p.longest_gap_ns, 1'200'000u);
}

TEST(PollPace, AfterAKeyWaitTheFirstPollReadsTheClock) {
    PollPace p;
    poll_restart(p, 0);
    for (int i = 0; i < 5000; ++i)
        if (poll_reads_clock(p)) poll_visits(p, uint64_t(i) * 10);
    ASSERT_GT(p.stride, 1);
    poll_restart(p, 10'000'000);
    EXPECT_TRUE(poll_reads_clock(p));
    // The wait has just taken the window's events: no visit at once.
    EXPECT_FALSE(poll_visits(p, 10'000'100));
    EXPECT_TRUE(poll_visits(p, 11'000'100));
}

}  // namespace
