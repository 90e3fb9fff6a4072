// Options, start and end of the machine, and the program's end handlers.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/detail/machine.h"
#include "platform/detail/pieces.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Turns the command line into Options and holds the running machine in one shared record. start()
// clears what an earlier run left, overlays the environment, starts a headless or window backend,
// then brings up heap, text, printer and stop signals. The rest of the platform reaches the
// backend, the options and the quit flag through the accessors at the end. stop() takes it all
// down and tells whether output was lost. Both clear the exit and quit handlers, so these must be
// set after start().
struct StartState {
    bool started;
    Options options;
    std::unique_ptr<Backend> backend;
    ExitHandler exit_handler;
    QuitHandler quit_handler;
    bool quit_requested;
    bool output_lost;
};
constinit StartState state{};

std::string self_exe() {
#ifdef __EMSCRIPTEN__
    // Under node /proc/self/exe is node itself; the program is its argv[0].
    return {};
#endif
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink adds no terminating zero, so the count sets the length. A failure gives an empty
    // string, on which parse_command_line() searches by argv[0] instead.
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

bool env_is(const char* name, std::string_view value) {
    const char* v = std::getenv(name);
    return v && value == v;
}

// The video mode the program finds at start; the 80- and 40-column modes only.
int start_mode_from_env() {
    const char* v = std::getenv("VELDANO_VIDEO_MODE");
    if (!v || !*v) return 3;
    char* end = nullptr;
    const long mode = std::strtol(v, &end, 10);
    // Text after the number, as in "7x", discards it, and so does a mode outside the list, such as
    // 4; both give 3.
    if (*end != '\0') return 3;
    switch (mode) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 7:
            return int(mode);
        default:
            return 3;
    }
}

uint64_t heap_limit_from_env() {
    const char* v = std::getenv("VELDANO_HEAP_LIMIT");
    if (!v || !*v) return 0;
    char* end = nullptr;
    // strtoull reports overflow through errno but never clears it, so an older error would
    // otherwise reject a good limit.
    errno = 0;
    const unsigned long long limit = std::strtoull(v, &end, 10);
    if (*end != '\0' || errno != 0) return 0;
    return limit;
}

// The program's own options; every other word of two dashes is a typo.
struct KnownOption {
    std::string_view name;
    bool takes_value;
    bool Options::*flag;
    std::string Options::*text;  // --catalogue gathers its values apart
};
// clang-format off
// name              value  flag                   text
constexpr KnownOption known_options[] = {
    {"--headless",     false, &Options::headless,    nullptr},
    {"--quiet",        false, &Options::quiet,       nullptr},
    {"--help",         false, &Options::help,        nullptr},
    {"--version",      false, &Options::version,     nullptr},
    {"--keys",         true,  nullptr,               &Options::keys},
    {"--snapshot-dir", true,  nullptr,               &Options::snapshot_dir},
    {"--printer",      true,  nullptr,               &Options::printer},
    {"--lang",         true,  nullptr,               &Options::lang},
    {"--catalogue",    true,  nullptr,               nullptr},
    {"--screen-keys",  false, &Options::screen_keys, nullptr},
};
// clang-format on

// Edits (insert, delete, replace) that turn a into b.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    // One row of the usual table is enough: after pass i, row[j] is the distance from the first i
    // characters of a to the first j of b.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before the overwrite, because it is the diagonal neighbour of the next column.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The known option a typo most likely meant: one that starts with it, else
// the closest within a third of its length; "" when none is near.
std::string_view nearest_option(std::string_view typed) {
    std::string_view best;
    // The dashes do not count, and the limit is at least 2: "--hedless" has 7 letters, 7 / 3 = 2,
    // so the bound starts at 3 and the distance 1 to --headless passes. A name shorter than two
    // characters would wrap the subtraction.
    std::size_t best_distance = std::max<std::size_t>(2, (typed.size() - 2) / 3) + 1;
    for (const KnownOption& o : known_options) {
        // A single letter after the dashes is too little for a prefix match. Table order decides
        // between several: "--he" gives --headless, not --help.
        if (typed.size() > 3 && o.name.substr(0, typed.size()) == typed) return o.name;
        const std::size_t d = edit_distance(typed, o.name);
        if (d < best_distance) best = o.name, best_distance = d;
    }
    return best;
}

void reset_all() {
    // This destroys the backend without calling its stop(), so start() and stop() do that first.
    state.backend.reset();
    state.started = false;
    state.options = Options{};
    state.exit_handler = nullptr;
    state.quit_handler = nullptr;
    state.quit_requested = false;
    state.output_lost = false;
    detail::text_reset();
    detail::keyboard_reset();
    detail::printer_reset();
    detail::heap_reset();
    detail::headless_reset();
    detail::graph_reset();
}

}  // namespace

bool parse_command_line(int argc, char** argv, Options& out, std::string& error) {
    out = Options{};
    out.program_path = self_exe();
    // Without /proc the program is found as the shell found it.
    if (out.program_path.empty() && argc > 0) out.program_path = detail::program_path_from(argv[0], get_env("PATH"));
    out.headless = env_is("VELDANO_VIDEO", "headless");
    bool plain_only = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!plain_only && arg == "--") {
            plain_only = true;
            continue;
        }
        if (!plain_only && arg == "-h") {
            out.help = true;
            continue;
        }
        if (plain_only || arg.size() < 3 || arg.substr(0, 2) != "--") {
            out.args.emplace_back(arg);
            continue;
        }
        std::string_view name = arg, value;
        // The split is at the first "=", so "--keys=a=b" gives --keys the value "a=b".
        const size_t eq = arg.find('=');
        if (eq != std::string_view::npos) name = arg.substr(0, eq);
        const KnownOption* known = nullptr;
        for (const KnownOption& o : known_options)
            if (o.name == name) known = &o;
        if (!known) {
            error = "unknown option " + std::string(name);
            const std::string_view nearest = nearest_option(name);
            error += nearest.empty() ? " (see --help)" : " (did you mean " + std::string(nearest) + "?)";
            return false;
        }
        if (!known->takes_value) {
            if (eq != std::string_view::npos) {
                error = "option " + std::string(name) + " takes no value";
                return false;
            }
            out.*(known->flag) = true;
            continue;
        }
        // --catalogue has no text member, so it is singled out before known->text is followed.
        // Each use appends an entry, while repeating another option overwrites its value.
        std::string* target = name == "--catalogue" ? &out.catalogues.emplace_back() : &(out.*(known->text));
        if (eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < argc) {
            // The next word is taken whatever it looks like: "--keys --quiet" makes "--quiet" the
            // keys.
            value = argv[++i];
        } else {
            error = "option " + std::string(name) + " needs a value";
            return false;
        }
        *target = value;
        // An empty --printer is "no printer", not "ask the environment".
        if (name == "--printer") out.printer_named = true;
    }
    return true;
}

bool start(const Options& options, std::string& error) {
    if (state.backend) state.backend->stop();
    reset_all();
    state.options = options;
    if (state.options.program_path.empty()) state.options.program_path = self_exe();
    if (env_is("VELDANO_VIDEO", "headless")) state.options.headless = true;
    if (env_is("VELDANO_SOUND", "off")) state.options.quiet = true;
    if (!state.options.printer_named && state.options.printer.empty())
        state.options.printer = get_env("VELDANO_PRINTER");

    std::unique_ptr<Backend> backend =
        state.options.headless ? make_headless_backend(state.options) : make_window_backend(state.options);
    if (!backend) {
        error = "this build has no window backend; run with --headless";
        reset_all();
        return false;
    }
    // The backend is still a local here: one that fails to start is destroyed on return, and
    // current_backend() never hands it out.
    if (!backend->start(error)) {
        reset_all();
        return false;
    }
    state.backend = std::move(backend);
    detail::heap_start(heap_limit_from_env());
    detail::text_start(start_mode_from_env());
    // A printer that cannot be opened does not fail the start; printer_status_byte() tries it
    // again later.
    detail::printer_open(state.options.printer);
    detail::install_stop_signals();
    state.started = true;
    return true;
}

bool stop() {
    if (state.backend) state.backend->stop();
    // Read after the backend's stop(), so that a loss reported during it counts, and before
    // reset_all() clears the flag.
    const bool written = !state.output_lost;
    reset_all();
    return written;
}

// Does not return: the exception unwinds the stack to whatever catches Halt.
void halt(int code) { throw Halt{code}; }

ExitHandler set_exit_handler(ExitHandler handler) {
    const ExitHandler previous = state.exit_handler;
    state.exit_handler = handler;
    return previous;
}

ExitHandler exit_handler() { return state.exit_handler; }

QuitHandler set_quit_handler(QuitHandler handler) {
    const QuitHandler previous = state.quit_handler;
    state.quit_handler = handler;
    return previous;
}

void request_quit() {
    // Set before the handler runs, so that a waiting printer write gives up even when the handler
    // simply returns. With no handler set, halt() throws and the caller does not get control back.
    state.quit_requested = true;
    if (state.quit_handler)
        state.quit_handler();
    else
        halt(0);
}

// Null until start() has succeeded and again after stop(), so callers check it; ownership stays
// with the state.
Backend* current_backend() { return state.backend.get(); }

namespace detail {

const Options& options() { return state.options; }

bool quit_requested() { return state.quit_requested; }

void report_lost_output(const std::string& what, const std::string& error) {
    std::fprintf(stderr, "veldano: %s could not be written (%s)\n", what.c_str(), error.c_str());
    state.output_lost = true;
}

void present_now() {
    if (state.backend) state.backend->present();
}

}  // namespace detail
}  // namespace platform
