// The catalogue reader on any file: it accepts a catalogue the lists can
// show, or refuses it with one line that names the file and the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "numeric/catalogue_file.h"

// Broken promises end in abort(), which the fuzzer reports as a crash; a properly refused input is
// an ordinary return 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    numeric::UserCatalogue catalogue;
    std::string error;
    // finish_catalogue() runs only after a successful read, and a refusal by either step has to
    // meet the same rule for its message.
    if (!numeric::read_catalogue(text, "fuzz.txt", catalogue, error) || !numeric::finish_catalogue(catalogue, error)) {
        if (error.rfind("fuzz.txt:", 0) != 0 || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    // An accepted catalogue must leave no message behind.
    if (!error.empty()) std::abort();
    if (catalogue.problems.size() > std::size_t(numeric::max_user_problems) ||
        catalogue.methods.size() > std::size_t(numeric::max_user_methods) ||
        catalogue.equations.size() > std::size_t(numeric::max_user_equations))
        std::abort();
    for (const numeric::UserMethod& m : catalogue.methods)
        if (m.tableau.stages < 1 || m.tableau.stages > numeric::max_stages || m.order < 1 ||
            m.order > numeric::max_checked_order || m.name.empty() || m.name.size() > numeric::max_name_length)
            std::abort();
    // Written as !(a > b) rather than a <= b so that a NaN bound aborts too: with t0 = 0 and t_end
    // NaN the comparison is false and its negation true.
    for (const numeric::UserProblem& p : catalogue.problems)
        if (p.name.empty() || p.name.size() > numeric::max_name_length || !(p.t_end > p.t0) ||
            !(p.window.t_max > p.window.t_min) || !(p.window.y_max > p.window.y_min))
            std::abort();
    return 0;
}
