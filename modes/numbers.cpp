// The numbers of the teaching screen on show, for a spreadsheet (Ctrl+F12 and
// the key script's numbers): every value its panel shows, with its label,
// the problem, the method, N and the language; and what the screen shows,
// for the names of its pictures and numbers.
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "lang/lang.h"
#include "modes/detail/screens.h"
#include "numeric/catalogue_file.h"
#include "platform/csv.h"
#include "platform/picture.h"
#include "platform/platform.h"

namespace modes {

namespace {

struct NumbersState {
    std::string file_word;  // "orders-1-4", as the shell names the screen
    std::string title;      // the screen's title in the language shown
    std::vector<detail::PanelNumber> numbers;
};
constinit NumbersState shown{};

// The problem in a file's name: its letter, or the teacher's name.
std::string problem_word(int16_t k) {
    if (k >= 1 && k <= numeric::equation_count) return std::string(1, char('A' + k - 1));
    const std::string_view label = numeric::equation_label(k);
    return std::string(label.substr(0, label.find(':')));
}

// A value as the panel shows it: a number stays a number for the
// spreadsheet, anything else is text.
std::string value_field(const std::string& value) {
    if (value.empty() || value == detail::no_error) return value;
    errno = 0;
    char* end = nullptr;
    std::strtold(value.c_str(), &end);
    if (errno == 0 && end == value.c_str() + value.size()) return value;
    return platform::csv_field(value);
}

}  // namespace

void name_screen(std::string_view file_word, std::string_view title) {
    shown.file_word = file_word;
    shown.title = title;
}

namespace detail {

void name_shown(int16_t steps) {
    std::string what = shown.file_word + "-" + problem_word(numeric::problem_index);
    if (steps > 0) what += "-N" + std::to_string(steps);
    platform::set_screen_name(what);
}

void begin_numbers(int16_t steps) {
    shown.numbers.clear();
    name_shown(steps);
}

void note_number(PanelNumber number) {
    const std::size_t first = number.value.find_first_not_of(' ');
    number.value = first == std::string::npos ? std::string() : number.value.substr(first);
    number.value.erase(number.value.find_last_not_of(' ') + 1);
    shown.numbers.push_back(std::move(number));
}

void forget_window_numbers(int16_t k) {
    std::erase_if(shown.numbers, [k](const PanelNumber& n) { return n.window == k; });
}

void keep_listed_slopes(int16_t step, int16_t stage) {
    std::erase_if(shown.numbers, [step, stage](const PanelNumber& n) {
        const bool listed = n.step == step && n.stage > 0 && n.stage < stage && n.quantity.starts_with('K');
        return !listed;
    });
}

}  // namespace detail

std::string screen_numbers_csv() {
    if (!platform::graphics_on() || shown.numbers.empty()) return {};
    const std::string language = lang::english() ? "en" : "pl";
    const std::string problem = platform::csv_field(numeric::equation_label(numeric::problem_index));
    const std::string title = platform::csv_field(shown.title);
    std::string csv = "language,screen,problem,method,N,window,step,stage,quantity,value\r\n";
    for (const detail::PanelNumber& n : shown.numbers) {
        // One row: the fields in the header's order.
        const std::string fields[] = {language,
                                      title,
                                      problem,
                                      platform::csv_field(lang::tr(numeric::method_name(n.method))),
                                      std::to_string(n.steps),
                                      std::to_string(n.window),
                                      n.step > 0 ? std::to_string(n.step) : std::string(),
                                      n.stage > 0 ? std::to_string(n.stage) : std::string(),
                                      platform::csv_field(n.quantity),
                                      value_field(n.value)};
        for (const std::string& field : fields) {
            if (&field != &fields[0]) csv += ',';
            csv += field;
        }
        csv += "\r\n";
    }
    return csv;
}

}  // namespace modes
