// A teacher's right-hand side against the built-in equation of the same form:
// the whole integration pass of 16384 classical Runge-Kutta steps, so the
// ratio of the two times is what the screens feel. The compiled postfix
// program is to stay within three times the built-in cost.
#include "numeric/catalogue_file.h"
#include "numeric/numeric.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int16_t steps = 16384;
constexpr int16_t rk4 = 6;

// The user copies, in the order of the built-in problems they copy; each
// formula is written in the form the built-in one computes.
struct Copy {
    int16_t builtin;
    const char* body;  // the block after its header line
};
// clang-format off
constexpr Copy copies[] = {
    { 1, "  f = sin(pi*t)*pi + 0.125\n  exact = -cos(pi*t) + 0.125*t + 1\n  t0 = 0 T = 1\n  window = 0 1 0 2.125\n"},
    { 7, "  f = 10*t + 2\n  exact = (5*t + 2)*t + 2\n  t0 = 0 T = 3\n  window = 0 3 2 53\n"},
    { 9, "  f = t*(-20)*y^2\n  exact = 1/(t*t*10 + 1)\n  t0 = 0 T = 1\n  window = 0 1 0.09 1\n"},
    {10, "  f = -10*(y - (5 - (5 + t)*exp(-t))) + (4 + t)*exp(-t)\n"
         "  exact = 5 - (5 + t)*exp(-t) + exp(-10*t)*5\n  t0 = 0 T = 2\n  window = 0 2 1.3 5\n"},
    {11, "  f = y - 2*t/y\n  exact = sqrt(2*t + 1)\n  t0 = 0 T = 4\n  window = 0 4 1 3\n"},
};
// clang-format on
constexpr int copy_count = sizeof copies / sizeof copies[0];

void load_copies() {
    std::string text;
    for (const Copy& c : copies) {
        text += "problem copy ";
        text += static_cast<char>('A' + c.builtin - 1);
        text += "\n";
        text += c.body;
    }
    numeric::UserCatalogue catalogue;
    std::string error;
    if (!numeric::read_catalogue(text, "bench", catalogue, error)) throw error;
    numeric::set_user_catalogue(catalogue);
}

void pass(benchmark::State& state, int16_t problem) {
    numeric::reset_numeric_state();
    numeric::set_escape_poll(nullptr);
    numeric::problem_index = problem;
    numeric::set_problem_window(problem, numeric::plot_ranges[1]);
    const numeric::PlotRange window = numeric::plot_ranges[1];
    for (auto _ : state) {
        numeric::plot_ranges[1] = window;
        numeric::integrate_range(problem, 1, rk4, steps);
        benchmark::DoNotOptimize(numeric::plot_ranges[1]);
    }
    state.counters["time_per_f"] = benchmark::Counter(static_cast<double>(steps) * 4 * state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(std::string(numeric::equation_label(problem)));
}

void builtin_rhs(benchmark::State& state) { pass(state, copies[state.range(0)].builtin); }

void user_rhs(benchmark::State& state) {
    load_copies();
    pass(state, static_cast<int16_t>(numeric::first_user_entry + state.range(0)));
}

// eval_rhs alone, at the points of a pass: the cost of f without a method.
void calls(benchmark::State& state, int16_t problem) {
    numeric::reset_numeric_state();
    numeric::problem_index = problem;
    numeric::set_problem_window(problem, numeric::plot_ranges[1]);
    const numeric::Real h = (numeric::t_end - numeric::t_start) / steps;
    numeric::Real y = 1;
    for (auto _ : state) {
        for (int i = 0; i < steps; ++i) {
            numeric::Real f = 0;
            numeric::eval_rhs(problem, numeric::t_start + i * h, y, f);
            benchmark::DoNotOptimize(f);
        }
    }
    state.counters["time_per_f"] = benchmark::Counter(static_cast<double>(steps) * state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(std::string(numeric::equation_label(problem)));
}

void builtin_calls(benchmark::State& state) { calls(state, copies[state.range(0)].builtin); }

void user_calls(benchmark::State& state) {
    load_copies();
    calls(state, static_cast<int16_t>(numeric::first_user_entry + state.range(0)));
}

BENCHMARK(builtin_rhs)->DenseRange(0, copy_count - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(user_rhs)->DenseRange(0, copy_count - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(builtin_calls)->DenseRange(0, copy_count - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(user_calls)->DenseRange(0, copy_count - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
