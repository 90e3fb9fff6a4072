// The shortest key script from the title screen to where the program waits:
// a link to a screen is this script played at the start. It uses the arrows,
// Enter, Space, Esc and PgDn only, never a hot letter, so that it leads to
// the same screen in either language.
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "modes/modes.h"
#include "numeric/catalogue_file.h"
#include "numeric/numeric.h"
#include "shell/detail/shell_detail.h"
#include "shell/shell.h"
#include "textui/help.h"
#include "textui/menu.h"
#include "textui/screen.h"

namespace shell {

namespace detail {

namespace {

constexpr std::string_view enter = "Enter", space = "Space", esc = "Esc";
constexpr int comparison_limit = 16384;
// The step-length screen's entry: windows 1..4 and the step count it leaves.
constexpr int16_t entry_steps[5] = {0, 1, 2, 4, 8};
constexpr int entry_last_steps = 8;

// The step count after Space or Enter, as the screens change it.
int next_steps(int n, bool doubled, int limit) {
    const int next = doubled ? int(int16_t(n * 2)) : n + 1;
    return next > limit || next < 0 ? 1 : next;
}

std::string_view step_key(bool doubled) { return doubled ? enter : space; }

// Breadth first over the step counts 1..limit from `from`: the fewest keys
// to each, and the key and count each is reached by.
struct StepPaths {
    std::vector<int> keys, before;
    std::vector<bool> doubled;
};
StepPaths step_paths(int from, int limit) {
    StepPaths p{std::vector<int>(std::size_t(limit) + 1, -1), std::vector<int>(std::size_t(limit) + 1, 0),
                std::vector<bool>(std::size_t(limit) + 1, false)};
    std::vector<int> queue{from};
    p.keys[std::size_t(from)] = 0;
    for (std::size_t at = 0; at < queue.size(); ++at) {
        const int n = queue[at];
        // Doubling first: of two ways as short, the one of fewer small steps.
        for (const bool doubled : {true, false}) {
            const int next = next_steps(n, doubled, limit);
            if (p.keys[std::size_t(next)] >= 0) continue;
            p.keys[std::size_t(next)] = p.keys[std::size_t(n)] + 1;
            p.before[std::size_t(next)] = n;
            p.doubled[std::size_t(next)] = doubled;
            queue.push_back(next);
        }
    }
    return p;
}

}  // namespace

void add_bar_keys(Keys& keys, int from, int to, int count) {
    if (count < 1 || to < 1 || to > count) return;
    const int down = ((to - from) % count + count) % count;
    const int up = count - down;
    if (down <= up)
        keys.insert(keys.end(), std::size_t(down), "Down");
    else
        keys.insert(keys.end(), std::size_t(up), "Up");
}

void add_step_keys(Keys& keys, int n, int limit) {
    if (n < 1 || n > limit) return;
    const StepPaths p = step_paths(1, limit);
    Keys path;
    for (int at = n; at != 1; at = p.before[std::size_t(at)]) path.push_back(step_key(p.doubled[std::size_t(at)]));
    keys.insert(keys.end(), path.rbegin(), path.rend());
}

bool add_step_length_keys(Keys& keys, const int16_t window_steps[5], int16_t next_window) {
    if (next_window == 0) return true;
    if (next_window < 1 || next_window > 4) return false;
    constexpr int limit = comparison_limit;
    auto key_between = [](int from, int to, std::string_view& key) {
        for (const bool doubled : {true, false}) {
            if (next_steps(from, doubled, limit) == to) {
                key = step_key(doubled);
                return true;
            }
        }
        return false;
    };

    // Fewer than four keys: the windows after the last one drawn still show
    // the entry's counts, and each key drew the next window.
    Keys best;
    bool found = false;
    if (next_window < 4) {
        bool fits = true;
        Keys few;
        int before = entry_last_steps;
        for (int w = 1; w <= 4 && fits; ++w) {
            std::string_view key;
            if (w > next_window)
                fits = window_steps[w] == entry_steps[w];
            else if ((fits = key_between(before, window_steps[w], key)))
                few.push_back(key);
            before = window_steps[w];
        }
        if (fits) {
            best = few;
            found = true;
        }
    }

    // Four keys or more: the last four drew the four windows in turn, ending
    // with next_window; any keys before them lead to a count one key short
    // of the first of the four, in a number of keys that ends the turn there.
    int last4[4];
    for (int i = 0; i < 4; ++i) last4[i] = window_steps[(next_window + i) % 4 + 1];
    Keys tail;
    bool chained = true;
    for (int i = 0; i + 1 < 4 && chained; ++i) {
        std::string_view key;
        chained = key_between(last4[i], last4[i + 1], key);
        tail.push_back(key);
    }
    if (chained) {
        // Breadth first over (step count, keys modulo 4) from the entry.
        const auto states = std::size_t(limit + 1) * 4;
        std::vector<int> keys_to(states, -1), from_state(states, 0);
        std::vector<bool> doubled_to(states, false);
        auto index = [](int n, int turn) { return std::size_t(n) * 4 + std::size_t(turn); };
        std::vector<std::size_t> queue{index(entry_last_steps, 0)};
        keys_to[queue[0]] = 0;
        for (std::size_t at = 0; at < queue.size(); ++at) {
            const int n = int(queue[at] / 4), turn = int(queue[at] % 4);
            for (const bool doubled : {true, false}) {
                const std::size_t next = index(next_steps(n, doubled, limit), (turn + 1) % 4);
                if (keys_to[next] >= 0) continue;
                keys_to[next] = keys_to[queue[at]] + 1;
                from_state[next] = int(queue[at]);
                doubled_to[next] = doubled;
                queue.push_back(next);
            }
        }
        const int turn = next_window % 4;
        int best_before = -1;
        bool best_doubled = false;
        for (int n = 1; n <= limit; ++n) {
            const int k = keys_to[index(n, turn)];
            if (k < 0 || (best_before >= 0 && k >= keys_to[index(best_before, turn)])) continue;
            for (const bool doubled : {true, false}) {
                if (next_steps(n, doubled, limit) != last4[0]) continue;
                best_before = n;
                best_doubled = doubled;
                break;
            }
        }
        if (best_before >= 0 && (!found || keys_to[index(best_before, turn)] + 4 < int(best.size()))) {
            Keys path;
            for (std::size_t at = index(best_before, turn); keys_to[at] > 0; at = std::size_t(from_state[at]))
                path.push_back(step_key(doubled_to[at]));
            best.assign(path.rbegin(), path.rend());
            best.push_back(step_key(best_doubled));
            best.insert(best.end(), tail.begin(), tail.end());
            found = true;
        }
    }
    if (found) keys.insert(keys.end(), best.begin(), best.end());
    return found;
}

}  // namespace detail

namespace {

using detail::Keys;
using detail::Where;

// The list item to start the family screen from and the Spaces that lead
// from its equation to `equation`: the fewest keys in all.
void add_family_keys(Keys& keys, int16_t equation) {
    const int count = detail::problem_list_count();
    const int total = numeric::equation_total();
    int best_item = 1, best_keys = INT_MAX, best_spaces = 0;
    for (int item = 1; item <= count; ++item) {
        Keys bar;
        detail::add_bar_keys(bar, 1, item, count);
        const int spaces = ((equation - detail::problem_of_item(int16_t(item))) % total + total) % total;
        if (int(bar.size()) + spaces < best_keys) {
            best_keys = int(bar.size()) + spaces;
            best_item = item;
            best_spaces = spaces;
        }
    }
    detail::add_bar_keys(keys, 1, best_item, count);
    keys.push_back(detail::enter);
    keys.insert(keys.end(), std::size_t(best_spaces), detail::space);
}

// The problem list of a screen's item, with the bar on the problem chosen
// (or, waiting there, on the one under the bar).
void add_problem_keys(Keys& keys) {
    const bool waiting = detail::state.where == Where::problem_list;
    detail::add_bar_keys(keys, 1, waiting ? textui::menu_bar_item : detail::item_of_problem(numeric::problem_index),
                         detail::problem_list_count());
}

void add_primer_keys(Keys& keys) {
    // A new step count needs the key loop: Esc leaves the stage walk for it.
    Keys steps;
    detail::add_step_keys(steps, modes::step_count, modes::primer_step_limit(numeric::method_index));
    for (std::string_view key : steps) {
        keys.push_back(detail::esc);
        keys.push_back(key);
    }
    keys.insert(keys.end(), std::size_t(modes::screen_place.primer_spaces), detail::space);
    if (modes::screen_place.primer_broken) keys.push_back(detail::esc);
}

Keys screen_key_list() {
    const detail::ModuleState& st = detail::state;
    Keys keys;
    if (st.where == Where::title) return keys;
    keys.push_back(detail::enter);
    if (st.where == Where::warning) return keys;
    keys.insert(keys.end(), std::size_t(st.warned), detail::esc);
    const bool in_menu = st.where == Where::main_menu || st.where == Where::quit_question;
    const int item = in_menu ? textui::menu_bar_item : st.menu_item;
    detail::add_bar_keys(keys, 1, item, detail::main_menu_count);
    if (st.where == Where::main_menu) return keys;
    if (st.where == Where::quit_question) {
        keys.push_back(detail::esc);
        if (textui::yes_no_choice == 1) keys.push_back("Left");
        return keys;
    }
    keys.push_back(detail::enter);
    if (item == 1) {
        if (textui::help_page > 1) keys.insert(keys.end(), std::size_t(textui::help_page - 1), "PgDn");
        return keys;
    }
    if (item == 2) {
        if (st.where == Where::screen)
            add_family_keys(keys, numeric::problem_index);
        else
            add_problem_keys(keys);
        return keys;
    }
    add_problem_keys(keys);
    if (st.where == Where::problem_list) return keys;
    keys.push_back(detail::enter);
    if (item == 3 || item == 4) {
        const bool waiting = st.where == Where::method_list;
        detail::add_bar_keys(keys, 1, waiting ? textui::menu_bar_item : numeric::method_index, numeric::method_total());
        if (waiting) return keys;
        keys.push_back(detail::enter);
        if (item == 3)
            add_primer_keys(keys);
        else
            detail::add_step_length_keys(keys, modes::screen_place.window_steps, modes::screen_place.next_window);
        return keys;
    }
    detail::add_step_keys(keys, modes::step_count, detail::comparison_limit);
    return keys;
}

}  // namespace

std::string screen_keys() {
    std::string script;
    for (std::string_view key : screen_key_list()) {
        if (!script.empty()) script += ' ';
        script += key;
    }
    return script;
}

}  // namespace shell
