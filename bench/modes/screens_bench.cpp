// One full redraw of each teaching screen into the headless framebuffer,
// against the floor of the evaluations of f and of the exact solution that
// the redraw has to make.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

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

void start_program() {
    platform::Options o;
    o.headless = true;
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

// Exact values one window needs: the range pass's start, the 101 points of
// the curve, the node plotter's start and reference at every node, and the
// end bar's exact end and its two reference nodes.
long exact_per_window(int n) { return 1 + 101 + 1 + (n + 1) + 1 + 2; }

// Call after the timed loop: the time per redraw over the floor.
void report(benchmark::State& state, int16_t problem, double f_per_iter, long exact_per_iter,
            double elapsed_s_per_iter) {
    const Costs c = measure_costs(problem);
    const double floor_ms = (f_per_iter * c.f_s + double(exact_per_iter) * c.exact_s) * 1e3;
    state.counters["f_evals"] = f_per_iter;
    state.counters["exact_evals"] = double(exact_per_iter);
    state.counters["floor_ms"] = floor_ms;
    state.counters["over_floor"] = elapsed_s_per_iter * 1e3 / floor_ms;
}

// Wall time of the timed loop per iteration.
struct Stopwatch {
    std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
    double per_iteration(const benchmark::State& state) const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() /
               double(state.iterations());
    }
};

void method_comparison(benchmark::State& state) {
    const auto problem = int16_t(state.range(0));
    const auto n = int16_t(state.range(1));
    numeric::problem_index = problem;
    numeric::track_stages = false;
    modes::detail::state.window_count = 4;
    modes::layout_windows(4, 29, 29, 15);
    numeric::reset_rhs_evaluations();
    const Stopwatch watch;
    for (auto _ : state) {
        modes::step_count = n;
        modes::detail::comparison_pass(modes::methods_order_1_to_4, 29);
    }
    const double elapsed = watch.per_iteration(state);
    const double f = double(numeric::rhs_evaluations()) / double(state.iterations());
    report(state, problem, f, 4 * exact_per_window(n), elapsed);
    state.SetLabel(std::string(1, char('A' + problem - 1)) + " N=" + std::to_string(n));
}

void step_length_window(benchmark::State& state) {
    const auto problem = int16_t(state.range(0));
    const auto n = int16_t(state.range(1));
    numeric::problem_index = problem;
    numeric::method_index = 6;
    modes::detail::step_lengths_entry(30);
    numeric::reset_rhs_evaluations();
    const Stopwatch watch;
    for (auto _ : state) {
        // What one Space or Enter does: a fresh range, then one window.
        modes::step_count = n;
        modes::detail::state.mark_nodes = n <= 20 ? 1 : 0;
        numeric::set_problem_window(problem, numeric::plot_ranges[2]);
        modes::detail::draw_step_window(2);
    }
    const double elapsed = watch.per_iteration(state);
    const double f = double(numeric::rhs_evaluations()) / double(state.iterations());
    report(state, problem, f, exact_per_window(n), elapsed);
    state.SetLabel(std::string(1, char('A' + problem - 1)) + " N=" + std::to_string(n) + " Runge-Kutta");
}

void family_picture(benchmark::State& state) {
    const auto k = int16_t(state.range(0));
    modes::detail::state.window_count = 1;
    modes::layout_windows(1, 2, 1, 0);
    numeric::reset_rhs_evaluations();
    numeric::reset_trace_counts();
    modes::detail::state.cells_skipped = 0;
    const Stopwatch watch;
    for (auto _ : state) {
        numeric::problem_index = k;
        modes::detail::family_picture();
    }
    const double elapsed = watch.per_iteration(state);
    const double iterations = double(state.iterations());
    const numeric::TraceCounts& c = numeric::trace_counts();
    const double f = double(numeric::rhs_evaluations()) / iterations;
    report(state, k, f, k <= 13 ? 101 : 0, elapsed);
    state.counters["curves"] = double(c.curves) / iterations;
    state.counters["accepted"] = double(c.accepted) / iterations;
    state.counters["rejected"] = double(c.rejected) / iterations;
    state.counters["skipped"] = double(modes::detail::state.cells_skipped) / iterations;
    state.SetLabel(std::string(1, char('A' + k - 1)));
}

void primer_animation(benchmark::State& state) {
    numeric::problem_index = 1;
    numeric::method_index = 6;
    modes::detail::state.window_count = 1;
    for (int m = 0; m < 7; ++m) modes::detail::slope_divisors[m] = modes::detail::slope_divisor_values[m];
    numeric::reset_rhs_evaluations();
    const Stopwatch watch;
    for (auto _ : state) {
        modes::step_count = 8;
        modes::detail::primer_pass();
    }
    const double elapsed = watch.per_iteration(state);
    const double f = double(numeric::rhs_evaluations()) / double(state.iterations());
    // The exact curve, the start, and per step the bar's end and the error.
    report(state, 1, f, 101 + 1 + 8 * 2, elapsed);
    state.SetLabel("A Runge-Kutta N=8, family included");
}

}  // namespace

BENCHMARK(method_comparison)->ArgsProduct({{1, 10}, {1, 1024, 16384}})->Unit(benchmark::kMillisecond);
BENCHMARK(step_length_window)->ArgsProduct({{1, 10}, {1, 1024, 16384}})->Unit(benchmark::kMillisecond);
BENCHMARK(family_picture)->DenseRange(1, 24)->Unit(benchmark::kMillisecond);
BENCHMARK(primer_animation)->Iterations(primer_runs)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    start_program();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    graphics::stop_graphics();
    platform::stop();
    return 0;
}
