/*
 * Prints a convergence table: for one problem and a range of methods it computes a row per step
 * count and writes aligned text or CSV. run_table has parse fill a Request, writes the header,
 * then runs through the methods and their step counts, comparing neighbouring rows for the
 * observed order. The language and the catalogue are global state set by parse, and names are
 * looked up through them later, so parse must come first. The table goes to out and errors to err,
 * and failures travel back as exit codes.
 */
#include "tools/table/table.h"

#include "lang/lang.h"
#include "platform/csv.h"
#include "numeric/catalogue_file.h"
#include "numeric/convergence.h"
#include "numeric/numeric.h"
#include "platform/halt.h"

#include <algorithm>
#include <cfloat>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace table {

namespace {

using numeric::ConvergenceRow;
using numeric::Real;

// Two to the power 14, so the default doubling ends exactly on it, and it fits the int16_t that
// holds a step count.
constexpr int max_steps = 16384;
constexpr std::string_view usage =
    "usage: veldano-table [--csv] [--lang en|pl] [--catalogue FILE] PROBLEM [METHOD|all] [N ...]";
constexpr std::string_view csv_header = "problem,method,N,h,y_num,y_exact,end_error,max_error,t_max_error,order";
// A problem without an exact solution is measured against its reference.
constexpr std::string_view csv_header_reference =
    "problem,method,N,h,y_num,y_ref,end_error,max_error,t_max_error,order";

// The methods are a closed range of numbers: one chosen method has first_method equal to
// last_method. parse replaces the default last_method, so that methods of a catalogue are
// included.
struct Request {
    bool csv = false;
    bool catalogue = false;
    int16_t problem = 0;
    int16_t first_method = 1;
    int16_t last_method = numeric::method_count;
    std::vector<int16_t> steps;
};

// A plain decimal number in 1..limit; anything else (signs, blanks, digits
// beyond the limit) is refused.
bool parse_count(std::string_view s, int limit, int16_t& value) {
    if (s.empty()) return false;
    // The limit is tested after each digit, which keeps v small however long the text is: with
    // limit 16384, "99999999" is refused at 99999. Leading zeros pass, so "0010" is 10.
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > limit) return false;
    }
    if (v < 1) return false;
    // The cast is exact as long as the limit passed in is no more than 32767.
    value = static_cast<int16_t>(v);
    return true;
}

// Changes the letters A to Z only; other bytes, such as those of accented letters, stay as they
// are and must match exactly.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A method by its number, or by its name as the method list shows it (in
// either language for the built-in ones, without the bracket), in either case.
bool parse_method(std::string_view s, int16_t& method) {
    // Names are tried before numbers, so a method whose name reads as a number is found by that
    // name first. The second name form is tried whatever language is in force.
    const std::string wanted = lower(s);
    for (int m = 1; m <= numeric::method_total(); ++m) {
        if (lower(numeric::method_list_name(m)) == wanted || lower(numeric::method_list_name(m, true)) == wanted) {
            method = static_cast<int16_t>(m);
            return true;
        }
    }
    return parse_count(s, numeric::method_total(), method);
}

bool parse_problem(std::string_view s, int16_t& problem) {
    // The teacher's problems by name, in either case.
    const auto& problems = numeric::user_catalogue().problems;
    // These come before the letters and numbers, so a catalogue problem named "a" hides the
    // built-in problem A. Among equal names the first one wins.
    for (std::size_t u = 0; u < problems.size(); ++u) {
        if (lower(problems[u].name) == lower(s)) {
            // The place in the catalogue becomes a problem number from first_user_entry upwards;
            // problem_name turns it back.
            problem = static_cast<int16_t>(numeric::first_user_entry + u);
            return true;
        }
    }
    // A single letter counts from A as 1, so "C" and "c" both give 3. A letter past the last
    // built-in problem falls through to parse_count, which refuses it.
    if (s.size() == 1) {
        const char c = s[0];
        if (c >= 'A' && c < 'A' + numeric::ivp_count) {
            problem = static_cast<int16_t>(c - 'A' + 1);
            return true;
        }
        if (c >= 'a' && c < 'a' + numeric::ivp_count) {
            problem = static_cast<int16_t>(c - 'a' + 1);
            return true;
        }
    }
    // Numbers reach the built-in problems only; those of a catalogue go by name.
    return parse_count(s, numeric::ivp_count, problem);
}

// The views need not end in a null character, so the lengths are passed along as precisions. The
// result is the exit code, which lets a caller report and return in one statement.
int fail(std::FILE* err, std::string_view what, std::string_view arg, std::string_view hint) {
    std::fprintf(err, "veldano-table: %.*s '%.*s' (%.*s)\n", int(what.size()), what.data(), int(arg.size()), arg.data(),
                 int(hint.size()), hint.data());
    return usage_error;
}

// Not an exit code but a signal from parse, which run_table turns into the help text.
constexpr int help_shown = -1;
constexpr int runtime_error = 1;

// A table that never reached its reader is a failure, not a success.
int lost_output(std::FILE* err, int error_number) {
    std::fprintf(err, "veldano-table: the table could not be written (%s)\n", std::strerror(error_number));
    return output_error;
}

// Everything written so far has reached the file, or the loss is reported.
int flushed(std::FILE* out, std::FILE* err) {
    // ferror also catches a loss in an earlier write when this flush itself succeeds. errno is
    // cleared first, so an old value is not taken for the reason; if it stays 0, a plain I/O error
    // is named.
    errno = 0;
    if (std::fflush(out) != 0 || std::ferror(out)) return lost_output(err, errno != 0 ? errno : EIO);
    return 0;
}

// Returns 0 when the request is complete, help_shown for --help, else the
// exit code after the error.
int parse(int argc, const char* const* argv, Request& request, std::FILE* err) {
    // The arguments are first only collected. The language, the catalogue and last the names are
    // settled after the loop, so an option may stand behind the problem that depends on it.
    std::vector<std::string_view> positional;
    numeric::UserCatalogue catalogue;
    std::vector<std::string> catalogue_files;
    std::string_view language_option;
    bool options = true;  // until "--": a teacher's name may start with '-'
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options && arg == "--") {
            options = false;
            continue;
        }
        if (!options) {
            positional.push_back(arg);
            continue;
        }
        // A dash followed by a digit is not treated as an option: "-5" goes to the positional
        // arguments, and as a step count it gets the message about the range.
        if (arg == "--csv") {
            request.csv = true;
        } else if (arg == "--lang" || arg.substr(0, 7) == "--lang=") {
            if (arg == "--lang" && i + 1 >= argc) return fail(err, "missing language after", arg, usage);
            language_option = arg == "--lang" ? std::string_view(argv[++i]) : arg.substr(7);
            // An empty language_option means that no --lang was given, so "--lang=" with nothing
            // behind it has to be refused here.
            if (language_option.empty()) return fail(err, "missing language after", "--lang", usage);
        } else if (arg == "--catalogue") {
            if (i + 1 >= argc) return fail(err, "missing file after", arg, usage);
            // Loading waits until the language is set, because the messages of the files depend on
            // it.
            catalogue_files.emplace_back(argv[++i]);
            request.catalogue = true;
        } else if (arg == "--help")
            return help_shown;
        else if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9'))
            return fail(err, "unknown option", arg, usage);
        else
            positional.push_back(arg);
    }
    // The language of the names and headers, chosen as the program chooses it.
    lang::Language language{};
    std::string error;
    if (!lang::choose_language(language_option, language, error)) {
        std::fprintf(err, "veldano-table: %s\n", error.c_str());
        return usage_error;
    }
    lang::set_language(language);
    // The files' messages are in that language too.
    for (const std::string& file : catalogue_files) {
        // The files are gathered into one catalogue, and the first one that fails ends the run
        // before the global catalogue is replaced.
        if (!numeric::load_catalogue_file(file, catalogue, error)) {
            std::fprintf(err, "%s\n", error.c_str());
            return usage_error;
        }
    }
    // Without --catalogue the built-in entries alone, whatever ran before.
    if (!numeric::finish_catalogue(catalogue, error)) {
        std::fprintf(err, "%s\n", error.c_str());
        return usage_error;
    }
    // From here on parse_problem and problem_name see the new entries, so this must come before
    // the first name is looked up.
    numeric::set_user_catalogue(std::move(catalogue));
    // Tested this late, a missing problem is reported only when the language and the catalogue
    // files are in order.
    if (positional.empty()) {
        std::fprintf(err, "%.*s\n", int(usage.size()), usage.data());
        return usage_error;
    }
    if (!parse_problem(positional[0], request.problem))
        return fail(err, "unknown problem", positional[0],
                    request.catalogue ? "A-M, 1-13 or a problem of the catalogue" : "A-M or 1-13");
    // The range for "all" or for no method at all. It is read after the catalogue has been
    // installed.
    request.last_method = numeric::method_total();
    if (positional.size() > 1 && positional[1] != "all") {
        int16_t m = 0;
        if (!parse_method(positional[1], m))
            return fail(err, "unknown method", positional[1],
                        numeric::method_total() > numeric::method_count
                            ? "1-6, a method's name, a method of the catalogue or all"
                            : "1-6, a method's name or all");
        request.first_method = m;
        request.last_method = m;
    }
    // Step counts start at the third argument, so a method or "all" must stand before them: "A all
    // 10 20" asks for two rows per method, while in "A 10" the 10 is read as a method.
    for (std::size_t i = 2; i < positional.size(); ++i) {
        int16_t n = 0;
        if (!parse_count(positional[i], max_steps, n))
            return fail(err, "bad step count", positional[i], "a whole number in 1..16384");
        request.steps.push_back(n);
    }
    // Without step counts there are 15 rows per method: 1, 2, 4 and so on up to 16384. The counter
    // is an int because its last doubling gives 32768, too large for int16_t.
    if (request.steps.empty())
        for (int n = 1; n <= max_steps; n *= 2) request.steps.push_back(static_cast<int16_t>(n));
    return 0;
}

// The reverse of parse_problem: 3 gives "C", and a number from first_user_entry upwards gives the
// name in the catalogue. It needs a number that parse_problem accepted.
std::string problem_name(int16_t problem) {
    if (problem >= numeric::first_user_entry)
        return numeric::user_catalogue().problems[static_cast<std::size_t>(problem - numeric::first_user_entry)].name;
    return std::string(1, static_cast<char>('A' + problem - 1));
}

// A method as the screens name it, in the language in force.
std::string_view method_title(int m) { return lang::tr(numeric::method_name(m)); }

using platform::csv_field;

// Column widths of the text table: at least as wide as the header's words.
struct Widths {
    int problem = 2;
    int method = 18;
};

// Taken over the whole range of requested methods, so that the columns line up from the first
// method to the last. The sizes are bytes, which is also how printf counts its widths.
Widths widths_of(const Request& request) {
    Widths w;
    w.problem = std::max(w.problem, static_cast<int>(problem_name(request.problem).size()));
    for (int m = request.first_method; m <= request.last_method; ++m)
        w.method = std::max(w.method, static_cast<int>(method_title(m).size()));
    return w;
}

// clang-format off
// the text table's column headings (P, N and h read alike in both languages)
constexpr const char* heading_method      = NC_("table", "metoda");
constexpr const char* heading_y_exact     = NC_("table", "ydokl");
constexpr const char* heading_y_reference = NC_("table", "yodn");
constexpr const char* heading_end_error   = NC_("table", "blad_koncowy");
constexpr const char* heading_max_error   = NC_("table", "blad_max");
constexpr const char* heading_t_max_error = NC_("table", "t_blad_max");
constexpr const char* heading_order       = NC_("table", "rzad");
// clang-format on

std::string heading(const char* polish) { return std::string(lang::trc("table", polish)); }

// The CSV form is one fixed line of column names, the same in both languages. The "#" lines are
// for the text form alone.
void write_header(std::FILE* out, const Request& request, const Widths& w) {
    const numeric::TrueSolution truth = numeric::true_solution(request.problem);
    const bool reference = truth == numeric::TrueSolution::reference;
    // The return keeps the notes below out of CSV output, where they would break the rule of one
    // header line and then rows.
    if (request.csv) {
        const std::string_view header = reference ? csv_header_reference : csv_header;
        std::fprintf(out, "%.*s\n", int(header.size()), header.data());
        return;
    }
    if (reference)
        std::fprintf(out, "# %s\n",
                     std::string(lang::tr(N_("yodn: rozwiazanie odniesienia, obliczone przez program "
                                             "(brak rozwiazania dokladnego)")))
                         .c_str());
    else if (truth == numeric::TrueSolution::no_reference)
        std::fprintf(out, "# %s\n",
                     std::string(lang::tr(N_("brak rozwiazania odniesienia: rozwiazania nie da sie wyznaczyc "
                                             "w calym przedziale")))
                         .c_str());
    // The observed order is read against the order of the method itself.
    if (request.catalogue) {
        for (int m = request.first_method; m <= request.last_method; ++m) {
            const std::string_view name = method_title(m);
            std::fprintf(out, "# %.*s: %s %d\n", int(name.size()), name.data(), heading(heading_order).c_str(),
                         numeric::method_order(m));
            // Built-in methods have no entry in the catalogue, so without this test the index
            // below would fall outside its list.
            if (m < numeric::first_user_method) continue;
            const std::string& warning =
                numeric::user_catalogue().methods.at(std::size_t(m - numeric::first_user_method)).order_warning;
            if (!warning.empty()) std::fprintf(out, "#   %s\n", warning.c_str());
        }
    }
    // The widths here must match those in write_row. The headings are translated at this point and
    // not in their constants, because the language is known only after parse.
    std::fprintf(out, "%-*s %-*s %5s %18s %18s %18s %18s %18s %18s %7s\n", w.problem, "P", w.method,
                 heading(heading_method).c_str(), "N", "h", "y_num",
                 heading(reference ? heading_y_reference : heading_y_exact).c_str(), heading(heading_end_error).c_str(),
                 heading(heading_max_error).c_str(), heading(heading_t_max_error).c_str(),
                 heading(heading_order).c_str());
}

void write_row(std::FILE* out, const Request& request, const Widths& w, const ConvergenceRow& r, bool has_order,
               Real order) {
    const std::string problem = problem_name(r.problem);
    // Without an exact solution only the numerical value means anything.
    const bool exact = numeric::has_true_solution(r.problem);
    // The L formats expect long double, here and in the text form, so a change of Real needs these
    // formats changed with it.
    if (request.csv) {
        // Enough significant digits to give every value back unchanged: 21
        // for the extended real, 36 for the web build's binary128.
        constexpr int digits = LDBL_DECIMAL_DIG;
        // CSV carries the name from the method list, a form that parse_method accepts, while the
        // text table shows the longer title.
        const std::string method = numeric::method_list_name(r.method, lang::english());
        std::fprintf(out, "%s,%s,%d,%.*Lg,%.*Lg,", csv_field(problem).c_str(), csv_field(method).c_str(), r.n, digits,
                     r.h, digits, r.y_num);
        // Both branches write four fields with their commas. Without an exact solution a row still
        // has its ten columns, with the four and the order empty.
        if (exact)
            std::fprintf(out, "%.*Lg,%.*Lg,%.*Lg,%.*Lg,", digits, r.y_exact, digits, r.end_error, digits, r.max_error,
                         digits, r.t_max_error);
        else
            std::fprintf(out, ",,,,");
        // The order is the last field, so leaving it out gives an empty field after the comma
        // already written.
        if (has_order && exact) std::fprintf(out, "%.*Lg", digits, order);
        std::fprintf(out, "\n");
        return;
    }
    const std::string_view name = method_title(r.method);
    // The name is a view, so its length is passed as precision beside the column width.
    std::fprintf(out, "%-*s %-*.*s %5d %18.10Le %18.10Le", w.problem, problem.c_str(), w.method, int(name.size()),
                 name.data(), r.n, r.h, r.y_num);
    if (exact)
        std::fprintf(out, " %18.10Le %18.10Le %18.10Le %18.10Le", r.y_exact, r.end_error, r.max_error, r.t_max_error);
    else
        std::fprintf(out, " %18s %18s %18s %18s", "-", "-", "-", "-");
    if (has_order && exact) std::fprintf(out, " %7.4Lf", order);
    std::fprintf(out, "\n");
}

}  // namespace

int run_table(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    Request request;
    // parse has already reported its error when it returns a code other than 0 or help_shown, so
    // that code is passed on without another message.
    if (const int code = parse(argc, argv, request, err); code == help_shown) {
        std::fprintf(out, "%.*s\n", int(usage.size()), usage.data());
        std::fprintf(out,
                     "PROBLEM is A-M or 1-13, METHOD 1-6, a method's name as the method list\n"
                     "shows it or all (default), N in 1..16384 (default 1 2 4 ... 16384).\n"
                     "--lang en|pl: the language of the names and headings (else VELDANO_LANG,\n"
                     "else the locale). --catalogue FILE (several allowed) adds the problems and\n"
                     "methods of a catalogue file, named by their names.\n");
        return flushed(out, err);
    } else if (code != 0) {
        return code;
    }

    numeric::reset_numeric_state();
    const Widths widths = widths_of(request);
    write_header(out, request, widths);
    for (int16_t m = request.first_method; m <= request.last_method; ++m) {
        // Started afresh for each method, so an order is never worked out from rows of two
        // different methods.
        ConvergenceRow previous{};
        bool first = true;
        for (int16_t n : request.steps) {
            ConvergenceRow row{};
            // convergence_row reports trouble in two ways: a thrown Halt, caught here, and a
            // status that has to be checked after it returns. Either one ends the run, leaving
            // later methods out, while rows already written stay in the output.
            try {
                row = numeric::convergence_row(request.problem, m, n);
            } catch (const platform::Halt& halt) {
                // A teacher's f failed on the way: what the screens would
                // report in their run-time error window.
                const std::string_view name = method_title(m);
                std::fprintf(err, "veldano-table: run-time error %d in %s with %.*s, N = %d\n", halt.code,
                             problem_name(request.problem).c_str(), int(name.size()), name.data(), n);
                return runtime_error;
            }
            // Must be tested before the row is used, since after such a fault its numbers are not
            // a result.
            if (numeric::calc_status == numeric::status_fault) {
                // A teacher's f or exact solution could not be evaluated: the
                // screens' message, on standard error.
                const numeric::LessonFault& fault = numeric::lesson_fault();
                const std::string_view name = method_title(m);
                // A fault in the exact solution depends on t alone, one in f on t and y, hence the
                // two forms. Six significant digits keep both well within the buffer.
                char at[96];
                if (fault.in_exact)
                    std::snprintf(at, sizeof at, "%.6Lg", fault.t);
                else
                    std::snprintf(at, sizeof at, "%.6Lg, y = %.6Lg", fault.t, fault.y);
                const std::string_view where =
                    fault.in_exact ? lang::tr(N_(": nie mozna obliczyc rozwiazania dokladnego dla t = "))
                                   : lang::tr(N_(": nie mozna obliczyc f(t, y) dla t = "));
                const std::string_view reason = lang::tr(numeric::fault_reason_text(fault.reason));
                std::fprintf(err, "veldano-table: %s%.*s%s: %.*s (%.*s, N = %d)\n",
                             problem_name(request.problem).c_str(), int(where.size()), where.data(), at,
                             int(reason.size()), reason.data(), int(name.size()), name.data(), n);
                return runtime_error;
            }
            Real order = 0;
            // On the first row previous is still empty, and the test of first keeps observed_order
            // from being called with it. With step counts 10 20 40, the row for 20 is compared
            // with 10 and the row for 40 with 20.
            const bool has_order = !first && numeric::observed_order(previous, row, order);
            write_row(out, request, widths, row, has_order, order);
            // Stops as soon as the output is broken, instead of computing further rows that nobody
            // would receive.
            if (std::ferror(out)) return flushed(out, err);
            previous = row;
            first = false;
        }
    }
    return flushed(out, err);
}

// fclose writes out what is still buffered, so a loss may show up only here. It replaces code only
// when that is 0; an earlier error was already reported and keeps its own code. The stream must
// not be used after this call.
int close_output(int code, std::FILE* out, std::FILE* err) {
    errno = 0;
    const bool closed = std::fclose(out) == 0;
    if (code == 0 && !closed) return lost_output(err, errno != 0 ? errno : EIO);
    return code;
}

}  // namespace table
