// The program: start-up of every package in order, display detection, the
// title screen, the main menu loop with its lists, and the end of the run.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/vports.h"
#include "graphics/plot.h"
#include "graphics/startup.h"
#include "lang/lang.h"
#include "modes/modes.h"
#include "numeric/catalogue_file.h"
#include "numeric/numeric.h"
#include "platform/checked.h"
#include "platform/headless.h"
#include "platform/picture.h"
#include "platform/platform.h"
#include "printout/printout.h"
#include "shell/detail/shell_detail.h"
#include "shell/shell.h"
#include "textui/twindows.h"
#include "textui/screen.h"
#include "textui/menu.h"
#include "textui/help.h"
#include "textui/keys.h"
#include "version/version.h"

namespace shell {

namespace detail {
constinit ModuleState state{};
}

namespace {

constexpr std::string_view program_name = "VELDANO";
// The help file of each language lies beside the program.
std::string help_file_name() { return lang::english() ? "VELDANO-EN.HLP" : "VELDANO.HLP"; }
constexpr int16_t item_quit = 7;

// The items are padded to one width, a blank more than the longest, so that
// the bar is as wide on every row; the lists that follow a choice are titled
// with the item in capitals.
// clang-format off
// item  main-menu text
constexpr std::string_view menu_items[] = {
    /* 1 */ N_(" Informacje"),
    /* 2 */ N_(" Rodzina rozwiazan"),
    /* 3 */ N_(" Elementarz metod"),
    /* 4 */ N_(" porownywanie wplywu Dlugosci kroku"),
    /* 5 */ N_(" porownywanie metod rzedow 1..4"),
    /* 6 */ N_(" porownywanie metod rzedow 1..2"),
    /* 7 */ N_(" Koniec"),
};

//                                       monochrome   colour
constexpr textui::FrameColors title_set[] = {0x0007FFF7, 0x1003FF67};

// entry                                  stage  error  numeric  exact  family  (entry 0 unused)
constexpr int16_t colour_solution_colours[] = {0, 14,    12,    14,      11,    7};
constexpr int16_t mono_solution_colours[]   = {0, 7,     15,    15,      15,    7};
// clang-format on

constexpr std::string_view family_title2 = N_("Wybierz rownanie rozniczkowe");
constexpr std::string_view ivp_title2 = N_("Wybierz zagadnienie poczatkowe");
constexpr std::string_view method_title2 = N_(" Wybierz metode Rungego-Kutty ");
constexpr int16_t step_panel_page = 30;
constexpr int16_t method_panel_page = 29;

// The usage as the manual page gives it.
constexpr std::string_view usage_text =
    "usage: veldano [--headless] [--quiet] [--keys SCRIPT] [--snapshot-dir DIR] [--printer PATH] [--lang en|pl] "
    "[--catalogue FILE] [--screen-keys] [ARG]\n"
    "\n"
    "  --headless          run without a window or sound, on a virtual clock\n"
    "  --quiet             the speaker stays silent (timing as with sound)\n"
    "  --keys SCRIPT       headless: the keys to deliver, tokens separated by blanks\n"
    "  --snapshot-dir DIR  headless: write every snapshot there as NNN.png and NNN.txt\n"
    "  --printer PATH      where the printer output goes: a file or a device, or\n"
    "                      lp: (lp:QUEUE) for the system's print queue; \"\" for none\n"
    "  --lang en|pl        the language of the screens (else VELDANO_LANG, else the\n"
    "                      locale: English for en*, Polish for everything else)\n"
    "  --catalogue FILE    the teacher's problems and methods (several allowed); else\n"
    "                      $XDG_CONFIG_HOME/veldano/catalogue.txt when it exists\n"
    "  --screen-keys       at the end, print the key script that leads from the title\n"
    "                      to the last screen\n"
    "  ARG                 a second character M or m (/m, -M) selects monochrome colours\n"
    "  --version           print the version and end\n"
    "  -h, --help          print this text and end\n"
    "\n"
    "Environment variables, exit codes and files: man veldano.\n";

// The catalogue files as last read, each with its stamp, so that one stat
// of each at a return to the main menu sees that the teacher saved it again.
struct CatalogueFiles {
    std::vector<std::string> paths;  // the named files, or the default one
    bool named;
    std::vector<platform::FileStamp> stamps;
};

struct LoopState {
    std::string mode_title;
    bool headless;
    bool screen_keys;  // print the key script of the last screen at the end
    // A broken default catalogue, or the notices of a good one: shown once
    // after the title, a message window each.
    std::vector<std::string> start_messages;
    CatalogueFiles files;
};
constinit LoopState loop{};

}  // namespace

int16_t detail::problem_of_item(int16_t item) {
    return item <= numeric::ivp_count ? item : int16_t(item - numeric::ivp_count + numeric::equation_count);
}

int16_t detail::item_of_problem(int16_t k) {
    // The family screen may leave an equation without a list row: item 0
    // opens the list on its first row.
    if (k <= numeric::ivp_count) return k;
    if (k <= numeric::equation_count) return 0;
    return int16_t(k - numeric::equation_count + numeric::ivp_count);
}

int16_t detail::problem_list_count() { return int16_t(numeric::ivp_count + numeric::user_catalogue().problems.size()); }

namespace {

using detail::item_of_problem;
using detail::problem_of_item;
using detail::Where;

// The first row of a list and its second title: with a teacher's entries a
// list may need every row, so it starts on the first row and, with the most
// entries, drops its second title, keeping its frame off the key bar.
int16_t list_top(int16_t count, std::string_view& title2) {
    constexpr int16_t last_row = 24;  // row 25 is the key bar's
    if (count + 6 <= last_row) return 2;
    if (count + 5 > last_row) title2 = {};
    return 1;
}

void problem_list(std::string_view title2) {
    const auto& user = numeric::user_catalogue().problems;
    const int16_t count = detail::problem_list_count();
    detail::state.where = Where::problem_list;
    std::string_view lines[numeric::ivp_count + numeric::max_user_problems];
    for (int16_t item = 1; item <= count; ++item) lines[item - 1] = numeric::problem_list_line(problem_of_item(item));
    textui::show_keybar(textui::keybar_list);
    textui::set_help_topics(numeric::ivp_count, 9, 1);
    for (std::size_t u = 0; u < user.size(); ++u)
        textui::set_help_text(int16_t(numeric::ivp_count + 1 + u), &user[u].help);
    // The teacher's problems take their hot keys from their names alone.
    int16_t names[numeric::ivp_count + numeric::max_user_problems] = {};
    for (std::size_t u = 0; u < user.size() && numeric::ivp_count + u < std::size(names); ++u)
        names[numeric::ivp_count + u] = int16_t(user[u].name.size());
    int16_t item = item_of_problem(numeric::problem_index);
    std::string_view second = lang::tr(title2);
    const int16_t top = list_top(count, second);
    textui::list_menu(40, top, loop.mode_title, second, lines, count, item, textui::menu_colors, item,
                      std::span<const int16_t>(names, std::size_t(count)));
    numeric::problem_index = item == 0 ? int16_t(0) : problem_of_item(item);
}

void method_list() {
    // The six, then the teacher's methods (7 and up), all as wide as the
    // widest so that the bar keeps one width.
    const int16_t count = numeric::method_total();
    std::string texts[numeric::method_count + numeric::max_user_methods];
    std::size_t width = 0;
    // All brackets stand in one column, that of the built-in ones in the
    // language shown, or further right for a teacher's longer name.
    std::string names[numeric::method_count + numeric::max_user_methods];
    std::string brackets[numeric::method_count + numeric::max_user_methods];
    int16_t name_lengths[numeric::method_count + numeric::max_user_methods] = {};
    std::size_t bracket = 0;
    for (int m = 1; m <= count; ++m) {
        const std::string_view menu =
            m <= numeric::method_count ? lang::tr(numeric::method_menu(m)) : numeric::method_menu(m);
        const std::size_t open = menu.rfind('(');
        names[m - 1] = std::string(menu.substr(0, open));
        brackets[m - 1] = std::string(menu.substr(open));
        if (m <= numeric::method_count) {
            bracket = std::max(bracket, open);
            continue;
        }
        names[m - 1].erase(names[m - 1].find_last_not_of(' ') + 1);
        name_lengths[m - 1] = int16_t(names[m - 1].size());
        bracket = std::max(bracket, names[m - 1].size() + 1);
    }
    for (int m = 1; m <= count; ++m) {
        names[m - 1].resize(std::max(bracket, names[m - 1].size()), ' ');
        texts[m - 1] = names[m - 1] + brackets[m - 1];
    }
    for (int m = 1; m <= count; ++m) width = std::max(width, texts[m - 1].size());
    std::string_view lines[numeric::method_count + numeric::max_user_methods];
    for (int m = 1; m <= count; ++m) {
        texts[m - 1].resize(width, ' ');
        lines[m - 1] = texts[m - 1];
    }
    textui::show_keybar(textui::keybar_list);
    detail::state.where = Where::method_list;
    textui::set_help_topics(18, 22, 1);
    const auto& user = numeric::user_catalogue().methods;
    for (std::size_t u = 0; u < user.size(); ++u)
        textui::set_help_text(int16_t(numeric::first_user_method + u), &user[u].help);
    std::string_view second = lang::tr(method_title2);
    const int16_t top = list_top(count, second);
    textui::list_menu(40, top, loop.mode_title, second, lines, count, numeric::method_index, textui::menu_colors,
                      numeric::method_index, std::span<const int16_t>(name_lengths, std::size_t(count)));
}

void run_family() {
    numeric::problem_index = 1;
    do {
        problem_list(family_title2);
        detail::state.where = Where::screen;
        if (numeric::problem_index != 0) modes::family_of_solutions();
        textui::set_cursor(false);
    } while (numeric::problem_index != 0);
}

void run_one_method(bool primer) {
    numeric::problem_index = 1;
    numeric::method_index = 1;
    do {
        modes::step_count = 1;
        problem_list(ivp_title2);
        if (numeric::problem_index == 0) break;
        do {
            modes::step_count = 1;
            method_list();
            if (numeric::method_index != 0) {
                detail::state.where = Where::screen;
                if (primer)
                    modes::method_primer();
                else
                    modes::compare_step_lengths(step_panel_page);
            }
            textui::set_cursor(false);
        } while (numeric::method_index != 0);
    } while (numeric::problem_index != 0);
}

void run_comparison(const int16_t methods[4]) {
    numeric::problem_index = 1;
    problem_list(ivp_title2);
    while (numeric::problem_index != 0) {
        detail::state.where = Where::screen;
        modes::compare_methods(methods, method_panel_page);
        textui::set_cursor(false);
        problem_list(ivp_title2);
    }
}

std::string mode_title_of(std::string_view item) {
    std::string title;
    for (char c : item.substr(item.find_first_not_of(' '))) title += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return title;
}

// clang-format off
// menu item: the word of its screen in the names of pictures and numbers
constexpr std::string_view screen_words[] = {"", "", "family", "primer", "steps", "orders-1-4", "orders-1-2", ""};
// clang-format on

void dispatch() {
    modes::name_screen(platform::checked_at(screen_words, detail::state.menu_item), loop.mode_title);
    switch (detail::state.menu_item) {
        case 1:
            detail::state.where = Where::information;
            textui::set_help_topics(1, 9, 0);
            textui::show_help(1);
            break;
        case 2:
            run_family();
            break;
        case 3:
            run_one_method(true);
            break;
        case 4:
            run_one_method(false);
            break;
        case 5:
            // The catalogue's compare line names its own four.
            run_comparison(numeric::user_catalogue().has_compare ? numeric::user_catalogue().compare
                                                                 : modes::methods_order_1_to_4);
            break;
        case 6:
            run_comparison(modes::methods_order_1_to_2);
            break;
        default:
            break;
    }
}

// The catalogue where the teacher keeps it when no file is named; the web
// page names the one it found.
std::string default_catalogue_path() {
    std::string named = platform::get_env("VELDANO_CATALOGUE");
    if (!named.empty()) return named;
    std::string config = platform::get_env("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') {
        const std::string home = platform::get_env("HOME");
        if (home.empty()) return {};
        config = home + "/.config";
    }
    return config + "/veldano/catalogue.txt";
}

std::vector<platform::FileStamp> stamps_of(const std::vector<std::string>& paths) {
    std::vector<platform::FileStamp> stamps;
    stamps.reserve(paths.size());
    for (const std::string& path : paths) stamps.push_back(platform::file_stamp(path));
    return stamps;
}

bool read_catalogues(const std::vector<std::string>& paths, numeric::UserCatalogue& catalogue, std::string& error) {
    for (const std::string& path : paths)
        if (!numeric::load_catalogue_file(path, catalogue, error)) return false;
    return numeric::finish_catalogue(catalogue, error);
}

// The message window holds one line: a long one keeps the file's own name
// rather than its folders.
std::string one_line(const std::string& message, const std::string& path) {
    const std::size_t cut = path.rfind('/');
    if (message.size() <= std::size_t(platform::text_cols - 2) || cut == std::string::npos ||
        message.compare(0, path.size(), path) != 0)
        return message;
    return message.substr(cut + 1);
}

std::string file_name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

// Files named with --catalogue must be right, or the program does not start
// (false, with the error on stderr). The default file is optional: when it
// is broken the program starts with the built-in catalogue and says why once.
// The notices of a good file go to stderr, and for the default file to the
// message window too.
bool detail::load_catalogues(const std::vector<std::string>& named) {
    numeric::UserCatalogue catalogue;
    std::string error;
    loop.files = CatalogueFiles{};
    loop.start_messages.clear();
    loop.files.named = !named.empty();
    if (loop.files.named) {
        loop.files.paths = named;
        loop.files.stamps = stamps_of(named);
        if (!read_catalogues(named, catalogue, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        for (const std::string& notice : catalogue.notices) std::fprintf(stderr, "%s\n", notice.c_str());
        numeric::set_user_catalogue(std::move(catalogue));
        return true;
    }
    numeric::set_user_catalogue({});
    const std::string path = default_catalogue_path();
    if (path.empty()) return true;
    loop.files.paths = {path};
    loop.files.stamps = stamps_of(loop.files.paths);
    if (!loop.files.stamps[0].exists) return true;
    if (!read_catalogues(loop.files.paths, catalogue, error)) {
        std::fprintf(stderr, "veldano: %s\n", error.c_str());
        loop.start_messages.push_back(one_line(error, path));
        return true;
    }
    for (const std::string& notice : catalogue.notices) {
        std::fprintf(stderr, "veldano: %s\n", notice.c_str());
        loop.start_messages.push_back(one_line(notice, path));
    }
    numeric::set_user_catalogue(std::move(catalogue));
    return true;
}

std::vector<std::string> detail::reload_catalogues() {
    std::vector<std::string> said;
    CatalogueFiles& files = loop.files;
    if (files.paths.empty()) return said;
    std::vector<platform::FileStamp> now = stamps_of(files.paths);
    if (now == files.stamps) return said;
    // A broken version is told once: the next return finds it as it was.
    const bool was_there = std::any_of(files.stamps.begin(), files.stamps.end(),
                                       [](const platform::FileStamp& stamp) { return stamp.exists; });
    files.stamps = std::move(now);
    const std::string& path = files.paths.front();
    const char* prefix = files.named ? "" : "veldano: ";
    numeric::UserCatalogue catalogue;
    std::string error;
    if (!files.named && !files.stamps[0].exists) {
        if (!was_there) return said;
        numeric::set_user_catalogue({});
        said.push_back(
            lang::fill(lang::tr("Nie ma juz pliku %s: tylko wbudowane problemy i metody"), file_name_of(path)));
    } else if (!read_catalogues(files.paths, catalogue, error)) {
        std::fprintf(stderr, "%s%s\n", prefix, error.c_str());
        said.push_back(one_line(error, path));
    } else {
        std::string names;
        for (const std::string& p : files.paths) names += (names.empty() ? "" : ", ") + file_name_of(p);
        said.push_back(lang::fill(lang::tr("Katalog wczytany ponownie: %s"), names));
        for (const std::string& notice : catalogue.notices) {
            std::fprintf(stderr, "%s%s\n", prefix, notice.c_str());
            said.push_back(one_line(notice, path));
        }
        numeric::set_user_catalogue(std::move(catalogue));
    }
    // The windows stand before the main menu: a script that ends in one
    // leads there.
    if (!said.empty()) detail::state.where = Where::main_menu;
    for (const std::string& message : said) textui::show_wrapped_message(message);
    return said;
}

namespace {

void main_program() {
    set_display_colours();
    show_title(detail::state.banner_colors);
    detail::show_title_boxes();
    textui::help_path = help_file_name();
    detail::state.where = Where::title;
    title_wait();
    textui::help_path = platform::find_data_file(help_file_name());
    for (const std::string& message : loop.start_messages) {
        detail::state.where = Where::warning;
        ++detail::state.warned;
        textui::show_wrapped_message(message);
    }
    loop.start_messages.clear();

    start_run_state();
    detail::state.menu_item = 1;
    textui::set_cursor(false);

    // The menu keeps its width in either language (a shorter translation is
    // padded to the Polish width).
    std::size_t width = 0;
    for (std::string_view item : menu_items) width = std::max({width, item.size() + 1, lang::tr(item).size() + 1});
    std::string padded[detail::main_menu_count];
    std::string_view items[detail::main_menu_count];
    for (int k = 0; k < detail::main_menu_count; ++k) {
        padded[k] = lang::tr(menu_items[k]);
        padded[k].resize(width, ' ');
        items[k] = padded[k];
    }
    while (detail::state.menu_item != item_quit) {
        // A catalogue saved while the program runs is read again here: one
        // stat of each file.
        detail::reload_catalogues();
        main_menu(program_name, detail::main_menu_count, items);
        loop.mode_title = mode_title_of(lang::tr(platform::checked_at(menu_items, detail::state.menu_item - 1)));
        dispatch();
    }
    textui::text_shutdown();
}

// Runs the program; the code of a Halt is the exit code.
int guarded_program() {
    try {
        start_packages(Display::detect);
        main_program();
        return 0;
    } catch (const platform::Halt& h) {
        return h.code;
    }
}

}  // namespace

int detail::end_program(int code) {
    detail::note_run_ending();
    const int fault = code;
    try {
        if (platform::ExitHandler handler = platform::exit_handler()) handler(code);
        if (code >= 100) std::fprintf(stderr, "veldano: run-time error %d\n", code);
    } catch (const platform::Halt& h) {
        code = h.code;
    }
    // Scripted runs keep a log of the faults their error window reported, so
    // that a test driving the program can tell them from an orderly end.
    if (loop.headless && fault >= 200 && fault <= 255 && code == 0)
        std::fprintf(stderr, "veldano: run-time error %d reported in its window\n", fault);
    if (loop.screen_keys) std::printf("%s\n", screen_keys().c_str());
    // The screen as the run leaves it, for whoever reads the snapshots.
    if (loop.headless && code != platform::exit_no_more_keys && code != platform::exit_output_lost)
        platform::headless_snapshot();
    detail::remove_fault_traps();
    // A run whose snapshots or window dump were lost does not end as a success.
    if (!platform::stop()) code = platform::exit_output_lost;
    // Asked to end by a signal during a print: the parent sees that signal.
    platform::end_by_stop_signal();
    return code;
}

bool monochrome_display(int start_mode, std::string_view argument) {
    if (start_mode == 7) return true;
    argument = argument.substr(0, 4);
    return argument.size() >= 2 && std::toupper(static_cast<unsigned char>(argument[1])) == 'M';
}

void start_packages(Display display) {
    textui::init_TWindows();
    graphics::init_vports_package();

    detail::state.video_mode = platform::start_video_mode();
    textui::monochrome = display == Display::detect
                             ? monochrome_display(detail::state.video_mode, platform::param_str(1))
                             : display == Display::monochrome;
    detail::state.title_colors = title_set[textui::monochrome ? 0 : 1];

    textui::init_text_services();
    numeric::set_escape_poll(textui::check_escape);

    platform::set_exit_handler(report_exit);
    // Closing the window ends the run as " Koniec" does.
    platform::set_quit_handler([] {
        textui::text_shutdown();
        platform::halt(0);
    });
    graphics::init_driver_dir_fallback();
    // Ctrl+F12 and the key script's numbers ask the teaching screen for them.
    platform::set_numbers_source(modes::screen_numbers_csv);

    graphics::init_graphic_keybars();
    graphics::init_plot_style();
    textui::init_list_menu();
    textui::init_help();
    init_title_menu();
}

void set_display_colours() {
    for (int c = 1; c <= 5; ++c)
        modes::solution_colours[c] = textui::monochrome ? mono_solution_colours[c] : colour_solution_colours[c];
    graphics::axis_thickness = 1;
}

void start_run_state() {
    numeric::reset_numeric_state();
    numeric::t_end = 1;
    numeric::t_start = 0;
    numeric::init_problem_constants();
    numeric::problem_index = 1;
    numeric::method_index = 1;
    modes::step_count = 1;
    modes::init_comparison_windows();
}

bool queue_page(const platform::PrintedPage& page, std::string& error) {
    if (!page.queued) return true;
    std::vector<uint8_t> pdf;
    if (!printout::stream_to_pdf(page.bytes, pdf, error)) {
        error = "the page for the print queue: " + error;
        return false;
    }
    return platform::send_to_print_queue(page.queue, pdf, error);
}

int run(int argc, char** argv, platform::PageHandler pages) {
    platform::Options options;
    std::string error;
    if (!platform::parse_command_line(argc, argv, options, error)) {
        std::fprintf(stderr, "veldano: %s\n", error.c_str());
        return 2;
    }
    if (options.version) return version::print(stdout, "veldano");
    if (options.help) {
        std::fwrite(usage_text.data(), 1, usage_text.size(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    lang::Language language{};
    if (!lang::choose_language(options.lang, language, error)) {
        std::fprintf(stderr, "veldano: %s\n", error.c_str());
        return 2;
    }
    lang::set_language(language);
    loop = LoopState{};
    if (!detail::load_catalogues(options.catalogues)) return 2;
    detail::prepare_requested_fault();
    platform::set_page_handler(pages);
    if (!platform::start(options, error)) {
        // Headless, only a bad key script or setting can refuse the start.
        if (options.headless) {
            std::fprintf(stderr, "veldano: %s\n", error.c_str());
            return 2;
        }
        std::fprintf(stderr, "veldano: %s; --headless runs without one\n", error.c_str());
        return 1;
    }
    loop.headless = options.headless;
    loop.screen_keys = options.screen_keys;

    detail::install_fault_traps();
    return detail::end_program(guarded_program());
}

}  // namespace shell
