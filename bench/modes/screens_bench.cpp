// One full redraw of each teaching screen into the headless framebuffer (or
// the window, with --window), against two floors: the evaluations of f and of
// the exact solution the redraw makes, and the ones it needs, one for every
// distinct argument (t alone for an f in t alone).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "graphics/plot.h"
#include "graphics/startup.h"
#include "modes/detail/screens.h"
#include "modes/modes.h"
#include "numeric/numeric.h"
#include "numeric/tracer.h"
#include "platform/platform.h"
#include "textui/screen.h"
#include "tests/support/program_start.h"

namespace {

using Real = long double;

constexpr int primer_runs = 40;

// The primer waits for Space at every stage: every wait of every run and
// repetition finds one, however often the benchmarks are repeated.
void press_space() {
    if (!platform::key_pressed()) platform::push_key(' ');
}

void start_program(bool window) {
    platform::Options o;
    o.headless = !window;
    std::string err;
    if (!platform::start(o, err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        std::exit(1);
    }
    platform::set_key_read_hook(press_space);
    test_support::start_packages_in_program_order();
    textui::push_screen();
    graphics::start_graphics();
}

// Seconds per call of f and of the exact solution of problem k, measured on
// a sweep over its window: the sine's argument reduction costs more far out.
struct Costs {
    double f_s, exact_s;
};
Costs measure_costs(int16_t k) {
    numeric::problem_index = k;
    numeric::PlotRange& r = numeric::plot_ranges[4];
    numeric::set_problem_window(k, r);
    const Real t0 = numeric::t_start, dt = (numeric::t_end - numeric::t_start) / 100000;
    const Real y0 = r.y_min, dy = (r.y_max - r.y_min) / 997;
    constexpr int calls = 200000;
    Real sink = 0;
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        Real f = 0;
        const Real y = y0 + (i % 997) * dy;
        numeric::eval_rhs(k, t0 + (i % 100000) * dt, y, f);
        sink += f;
    }
    auto middle = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        Real t_out = 0, y_out = 0;
        numeric::exact_solution(t0 + (i % 100000) * dt, t_out, y_out, false);
        sink += y_out;
    }
    auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(sink);
    const double f_s = std::chrono::duration<double>(middle - begin).count() / calls;
    const double e_s = std::chrono::duration<double>(end - middle).count() / calls;
    return {f_s, e_s};
}

// The evaluations of one redraw: made, and needed (distinct arguments).
struct Evaluations {
    double f_made, exact_made, f_needed, exact_needed;
};

struct Seen {
    bool t_alone;
    long f, exact;
    std::set<std::array<unsigned char, 20>> f_args, exact_args;
};
Seen seen;

void note(bool exact, Real t, Real y) {
    std::array<unsigned char, 20> key{};
    std::memcpy(key.data(), &t, 10);
    if (exact) {
        ++seen.exact;
        seen.exact_args.insert(key);
        return;
    }
    if (!seen.t_alone) std::memcpy(key.data() + 10, &y, 10);
    ++seen.f;
    seen.f_args.insert(key);
}

// Runs one redraw more, untimed, and counts what it evaluates.
Evaluations count_evaluations(int16_t problem, const std::function<void()>& redraw) {
    seen = Seen{};
    seen.t_alone = numeric::rhs_in_t_alone(problem);
    numeric::set_evaluation_observer(note);
    redraw();
    numeric::set_evaluation_observer(nullptr);
    return {double(seen.f), double(seen.exact), double(seen.f_args.size()), double(seen.exact_args.size())};
}

// Call after the timed loop: the time per redraw over both floors.
void report(benchmark::State& state, int16_t problem, const Evaluations& e, double elapsed_s_per_iter) {
    const Costs c = measure_costs(problem);
    const double made_ms = (e.f_made * c.f_s + e.exact_made * c.exact_s) * 1e3;
    const double needed_ms = (e.f_needed * c.f_s + e.exact_needed * c.exact_s) * 1e3;
    state.counters["f_made"] = e.f_made;
    state.counters["f_needed"] = e.f_needed;
    state.counters["exact_made"] = e.exact_made;
    state.counters["exact_needed"] = e.exact_needed;
    state.counters["made_ms"] = made_ms;
    state.counters["needed_ms"] = needed_ms;
    state.counters["over_made"] = elapsed_s_per_iter * 1e3 / made_ms;
    state.counters["over_needed"] = elapsed_s_per_iter * 1e3 / needed_ms;
}

// Wall time of the timed loop per iteration.
struct Stopwatch {
    std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
    double per_iteration(const benchmark::State& state) const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() /
               double(state.iterations());
    }
};

// A redraw from nothing: no values kept from an earlier one.
void comparison_at(int16_t problem, int16_t n) {
    numeric::forget_shared_values();
    numeric::problem_index = problem;
    modes::step_count = n;
    modes::detail::comparison_pass(modes::methods_order_1_to_4, 29);
}

void start_comparison() {
    numeric::track_stages = false;
    modes::layout_windows(4, 29, 29, 15);
}

void method_comparison(benchmark::State& state) {
    const auto problem = int16_t(state.range(0));
    const auto n = int16_t(state.range(1));
    start_comparison();
    const Stopwatch watch;
    for (auto _ : state) comparison_at(problem, n);
    const double elapsed = watch.per_iteration(state);
    report(state, problem, count_evaluations(problem, [&] { comparison_at(problem, n); }), elapsed);
    state.SetLabel(std::string(1, char('A' + problem - 1)) + " N=" + std::to_string(n));
}

// --forget-between-redraws: each redraw of a tour starts from nothing, as
// without the values kept across redraws.
bool forget_between_redraws = false;

// What a teacher shows: Enter after Enter, N = 1, 2, 4, ..., 16384; or with
// one Space at 2, N = 1, 2, 3, 6, ..., 12288 (threes set).
void comparison_tour(benchmark::State& state) {
    const auto problem = int16_t(state.range(0));
    const bool threes = state.range(1) != 0;
    std::vector<int> counts = {1, 2};
    for (int n = threes ? 3 : 4; n <= (threes ? 12288 : 16384); n *= 2) counts.push_back(n);
    start_comparison();
    // Each redraw may take the values of the ones before.
    const auto tour = [&] {
        numeric::forget_shared_values();
        numeric::problem_index = problem;
        for (int n : counts) {
            if (forget_between_redraws) numeric::forget_shared_values();
            modes::step_count = int16_t(n);
            modes::detail::comparison_pass(modes::methods_order_1_to_4, 29);
        }
    };
    const Stopwatch watch;
    for (auto _ : state) tour();
    const double elapsed = watch.per_iteration(state);
    report(state, problem, count_evaluations(problem, tour), elapsed);
    state.SetLabel(std::string(1, char('A' + problem - 1)) + (threes ? " N=1,2,3,6..12288, " : " N=1,2,4..16384, ") +
                   std::to_string(counts.size()) + " redraws");
}

void step_length_window(benchmark::State& state) {
    const auto problem = int16_t(state.range(0));
    const auto n = int16_t(state.range(1));
    numeric::problem_index = problem;
    numeric::method_index = 6;
    modes::detail::step_lengths_entry(30);
    // What one Space or Enter does: a fresh range, then one window.
    const auto redraw = [&] {
        numeric::forget_shared_values();
        modes::step_count = n;
        modes::detail::state.mark_nodes = n <= 20 ? 1 : 0;
        numeric::set_problem_window(problem, numeric::plot_ranges[2]);
        modes::detail::draw_step_window(2);
    };
    const Stopwatch watch;
    for (auto _ : state) redraw();
    const double elapsed = watch.per_iteration(state);
    report(state, problem, count_evaluations(problem, redraw), elapsed);
    state.SetLabel(std::string(1, char('A' + problem - 1)) + " N=" + std::to_string(n) + " Runge-Kutta");
}

void family_picture(benchmark::State& state) {
    const auto k = int16_t(state.range(0));
    modes::layout_windows(1, 2, 1, 0);
    numeric::reset_trace_counts();
    modes::detail::state.cells_skipped = 0;
    const auto picture = [&] {
        numeric::problem_index = k;
        modes::detail::family_picture();
    };
    const Stopwatch watch;
    for (auto _ : state) picture();
    const double elapsed = watch.per_iteration(state);
    const double iterations = double(state.iterations());
    const numeric::TraceCounts c = numeric::trace_counts();
    const double skipped = double(modes::detail::state.cells_skipped);
    report(state, k, count_evaluations(k, picture), elapsed);
    state.counters["curves"] = double(c.curves) / iterations;
    state.counters["accepted"] = double(c.accepted) / iterations;
    state.counters["rejected"] = double(c.rejected) / iterations;
    state.counters["skipped"] = skipped / iterations;
    state.SetLabel(std::string(1, char('A' + k - 1)));
}

void primer_animation(benchmark::State& state) {
    numeric::problem_index = 1;
    numeric::method_index = 6;
    for (int m = 0; m < 7; ++m) modes::detail::slope_divisors[m] = modes::detail::slope_divisor_values[m];
    const auto pass = [] {
        modes::step_count = 8;
        modes::detail::primer_pass();
    };
    const Stopwatch watch;
    for (auto _ : state) pass();
    const double elapsed = watch.per_iteration(state);
    report(state, 1, count_evaluations(1, pass), elapsed);
    state.SetLabel("A Runge-Kutta N=8, family included");
}

}  // namespace

BENCHMARK(method_comparison)->ArgsProduct({{1, 10}, {1, 1024, 12288, 16384}})->Unit(benchmark::kMillisecond);
BENCHMARK(comparison_tour)->ArgsProduct({{1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(step_length_window)->ArgsProduct({{1, 10}, {1, 1024, 16384}})->Unit(benchmark::kMillisecond);
BENCHMARK(family_picture)->DenseRange(1, 24)->Unit(benchmark::kMillisecond);
BENCHMARK(primer_animation)->Iterations(primer_runs)->Unit(benchmark::kMillisecond);

// Takes the option name out of the command line: true when it was there.
bool take_option(int& argc, char** argv, std::string_view name) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) != name) continue;
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        return true;
    }
    return false;
}

// --window draws into the program's window (a display is needed) instead of
// the headless framebuffer: the cost of the window's keyboard polls and
// picture. --no-huge-pages keeps the process from transparent huge pages;
// --fresh-redraw makes one comparison redraw of A at N = 16384 and ends,
// which timed as a whole process is the cost of a redraw in a fresh process.
int main(int argc, char** argv) {
    const bool window = take_option(argc, argv, "--window");
    forget_between_redraws = take_option(argc, argv, "--forget-between-redraws");
    if (take_option(argc, argv, "--no-huge-pages")) {
#ifdef __linux__
        prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
#endif
    }
    const bool fresh_redraw = take_option(argc, argv, "--fresh-redraw");
    start_program(window);
    if (fresh_redraw) {
        start_comparison();
        comparison_at(1, 16384);
        graphics::stop_graphics();
        platform::stop();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    graphics::stop_graphics();
    platform::stop();
    return 0;
}
