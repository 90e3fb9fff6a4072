// The cost of one evaluation of f inside a full integration pass of 16384
// steps, the longest the comparison screens run.
#include "numeric/numeric.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int16_t steps = 16384;

void integrate_pass(benchmark::State& state) {
    const auto problem = static_cast<int16_t>(state.range(0));
    const auto method = static_cast<int16_t>(state.range(1));
    numeric::reset_numeric_state();
    numeric::set_escape_poll(nullptr);
    numeric::problem_index = problem;
    numeric::method_index = method;
    numeric::set_problem_window(problem, numeric::plot_ranges[1]);
    const numeric::PlotRange window = numeric::plot_ranges[1];

    numeric::reset_rhs_evaluations();
    for (auto _ : state) {
        // The pass widens the window: give every pass the same start.
        numeric::plot_ranges[1] = window;
        numeric::integrate_range(problem, 1, method, steps);
        benchmark::DoNotOptimize(numeric::plot_ranges[1]);
    }
    const auto evaluations = static_cast<double>(numeric::rhs_evaluations());
    state.counters["evals"] = benchmark::Counter(evaluations, benchmark::Counter::kAvgIterations);
    state.counters["time_per_f"] =
        benchmark::Counter(evaluations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(std::string(1, static_cast<char>('A' + problem - 1)) + " " +
                   std::string(numeric::method_name(method)));
}

// Problems A (trigonometric in t), D (one cosine) and J (two exponentials
// and a stiff pull) against every method.
BENCHMARK(integrate_pass)
    ->ArgNames({"problem", "method"})
    ->ArgsProduct({{1, 4, 10}, {1, 2, 3, 4, 5, 6}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
