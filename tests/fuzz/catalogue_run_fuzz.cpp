// Every problem and method of an accepted catalogue through a short run, as
// the convergence table runs them: a teacher's formula either gives numbers
// or ends with a run-time error code, never with anything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "numeric/catalogue_file.h"
#include "numeric/convergence.h"
#include "numeric/numeric.h"
#include "platform/halt.h"

namespace {

// A run-time error of the screens' error window.
bool run_time_error(int code) { return code >= 200 && code <= 255; }

void run(int16_t problem, int16_t method, int16_t n) {
    try {
        const numeric::ConvergenceRow row = numeric::convergence_row(problem, method, n);
        if (row.problem != problem || row.method != method || row.n != n) std::abort();
    } catch (const platform::Halt& halt) {
        if (!run_time_error(halt.code)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    numeric::UserCatalogue catalogue;
    std::string error;
    if (!numeric::read_catalogue(text, "fuzz.txt", catalogue, error) || !numeric::finish_catalogue(catalogue, error))
        return 0;
    const auto problems = int16_t(catalogue.problems.size());
    numeric::set_user_catalogue(std::move(catalogue));
    numeric::reset_numeric_state();
    // Each method of the file on problem A, and each problem of the file
    // with Euler, the classical method and each method of the file.
    for (int16_t m = numeric::first_user_method; m <= numeric::method_total(); ++m) run(1, m, 3);
    for (int16_t k = 0; k < problems; ++k) {
        const auto problem = int16_t(numeric::first_user_entry + k);
        for (int16_t m = 1; m <= numeric::method_total(); m = m == 1 ? int16_t(numeric::method_count) : int16_t(m + 1))
            run(problem, m, 4);
    }
    numeric::set_user_catalogue({});
    return 0;
}
