#include "tools/table/table.h"

#include "numeric/convergence.h"
#include "numeric/numeric.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace table {

namespace {

using numeric::ConvergenceRow;
using numeric::Real;

constexpr int max_steps = 16384;
constexpr std::string_view usage = "usage: veldano-table [--csv] PROBLEM [METHOD|all] [N ...]";
constexpr std::string_view csv_header = "problem,method,N,h,y_num,y_exact,end_error,max_error,t_max_error,order";

struct Request {
    bool csv = false;
    int16_t problem = 0;
    int16_t first_method = 1;
    int16_t last_method = numeric::method_count;
    std::vector<int16_t> steps;
};

// A plain decimal number in 1..limit; anything else (signs, blanks, digits
// beyond the limit) is refused.
bool parse_count(std::string_view s, int limit, int16_t& value) {
    if (s.empty()) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > limit) return false;
    }
    if (v < 1) return false;
    value = static_cast<int16_t>(v);
    return true;
}

bool parse_problem(std::string_view s, int16_t& problem) {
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
    return parse_count(s, numeric::ivp_count, problem);
}

int fail(std::FILE* err, std::string_view what, std::string_view arg, std::string_view hint) {
    std::fprintf(err, "veldano-table: %.*s '%.*s' (%.*s)\n", int(what.size()), what.data(), int(arg.size()), arg.data(),
                 int(hint.size()), hint.data());
    return usage_error;
}

constexpr int help_shown = -1;

// A table that never reached its reader is a failure, not a success.
int lost_output(std::FILE* err, int error_number) {
    std::fprintf(err, "veldano-table: the table could not be written (%s)\n", std::strerror(error_number));
    return output_error;
}

// Everything written so far has reached the file, or the loss is reported.
int flushed(std::FILE* out, std::FILE* err) {
    errno = 0;
    if (std::fflush(out) != 0 || std::ferror(out)) return lost_output(err, errno != 0 ? errno : EIO);
    return 0;
}

// Returns 0 when the request is complete, help_shown for --help, else the
// exit code after the error.
int parse(int argc, const char* const* argv, Request& request, std::FILE* err) {
    std::vector<std::string_view> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--csv")
            request.csv = true;
        else if (arg == "--help")
            return help_shown;
        else if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9'))
            return fail(err, "unknown option", arg, usage);
        else
            positional.push_back(arg);
    }
    if (positional.empty()) {
        std::fprintf(err, "%.*s\n", int(usage.size()), usage.data());
        return usage_error;
    }
    if (!parse_problem(positional[0], request.problem))
        return fail(err, "unknown problem", positional[0], "A-M or 1-13");
    if (positional.size() > 1 && positional[1] != "all") {
        int16_t m = 0;
        if (!parse_count(positional[1], numeric::method_count, m))
            return fail(err, "unknown method", positional[1], "1-6 or all");
        request.first_method = m;
        request.last_method = m;
    }
    for (std::size_t i = 2; i < positional.size(); ++i) {
        int16_t n = 0;
        if (!parse_count(positional[i], max_steps, n))
            return fail(err, "bad step count", positional[i], "a whole number in 1..16384");
        request.steps.push_back(n);
    }
    if (request.steps.empty())
        for (int n = 1; n <= max_steps; n *= 2) request.steps.push_back(static_cast<int16_t>(n));
    return 0;
}

char letter(int16_t problem) { return static_cast<char>('A' + problem - 1); }

void write_header(std::FILE* out, bool csv) {
    if (csv) {
        std::fprintf(out, "%.*s\n", int(csv_header.size()), csv_header.data());
        return;
    }
    std::fprintf(out, "%-2s %-18s %5s %18s %18s %18s %18s %18s %18s %7s\n", "P", "method", "N", "h", "y_num", "y_exact",
                 "end_error", "max_error", "t_max_error", "order");
}

void write_row(std::FILE* out, bool csv, const ConvergenceRow& r, bool has_order, Real order) {
    if (csv) {
        // 21 significant digits give every extended value back unchanged.
        std::fprintf(out, "%c,%d,%d,%.21Lg,%.21Lg,%.21Lg,%.21Lg,%.21Lg,%.21Lg,", letter(r.problem), r.method, r.n, r.h,
                     r.y_num, r.y_exact, r.end_error, r.max_error, r.t_max_error);
        if (has_order) std::fprintf(out, "%.21Lg", order);
        std::fprintf(out, "\n");
        return;
    }
    const std::string_view name = numeric::method_name(r.method);
    std::fprintf(out, "%-2c %-18.*s %5d %18.10Le %18.10Le %18.10Le %18.10Le %18.10Le %18.10Le", letter(r.problem),
                 int(name.size()), name.data(), r.n, r.h, r.y_num, r.y_exact, r.end_error, r.max_error, r.t_max_error);
    if (has_order) std::fprintf(out, " %7.4Lf", order);
    std::fprintf(out, "\n");
}

}  // namespace

int run_table(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    Request request;
    if (const int code = parse(argc, argv, request, err); code == help_shown) {
        std::fprintf(out, "%.*s\n", int(usage.size()), usage.data());
        std::fprintf(out,
                     "PROBLEM is A-M or 1-13, METHOD 1-6 or all (default), N in 1..16384\n"
                     "(default 1 2 4 ... 16384).\n");
        return flushed(out, err);
    } else if (code != 0) {
        return code;
    }

    numeric::reset_numeric_state();
    write_header(out, request.csv);
    for (int16_t m = request.first_method; m <= request.last_method; ++m) {
        ConvergenceRow previous{};
        bool first = true;
        for (int16_t n : request.steps) {
            const ConvergenceRow row = numeric::convergence_row(request.problem, m, n);
            Real order = 0;
            const bool has_order = !first && numeric::observed_order(previous, row, order);
            write_row(out, request.csv, row, has_order, order);
            if (std::ferror(out)) return flushed(out, err);
            previous = row;
            first = false;
        }
    }
    return flushed(out, err);
}

int close_output(int code, std::FILE* out, std::FILE* err) {
    errno = 0;
    const bool closed = std::fclose(out) == 0;
    if (code == 0 && !closed) return lost_output(err, errno != 0 ? errno : EIO);
    return code;
}

}  // namespace table
