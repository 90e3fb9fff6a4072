// The message window of a teacher's equation that could not be evaluated:
// the screen's computation has stopped, the program goes on.
#include <string>
#include <string_view>
#include <vector>

#include "graphics/startup.h"
#include "lang/lang.h"
#include "modes/detail/screens.h"
#include "numeric/catalogue_file.h"
#include "platform/platform.h"
#include "textui/keys.h"
#include "textui/number_text.h"
#include "textui/screen.h"

namespace modes::detail {

namespace {

// The formatted number can come padded with blanks on the left; they are cut so that it follows "t
// = " directly.
std::string value_text(Real v) {
    bool exponent = false;
    std::string s = textui::short_number_text(v, 10, exponent);
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

}  // namespace

// Without a fault it returns false and touches nothing. Otherwise it leaves graphics, waits for
// Esc or Enter and returns true, on which family_of_solutions returns without stopping graphics
// itself.
bool report_lesson_fault() {
    if (numeric::calc_status != numeric::status_fault) return false;
    const numeric::LessonFault& fault = numeric::lesson_fault();
    const numeric::UserCatalogue& c = numeric::user_catalogue();
    // A problem number below first_user_entry wraps to a huge index, so the size test also catches
    // it and the name stays empty.
    const std::size_t u = std::size_t(fault.problem - numeric::first_user_entry);
    const std::string name = u < c.problems.size() ? c.problems[u].name : std::string();
    std::string where = name;
    if (fault.in_exact) {
        where +=
            std::string(lang::tr(N_(": nie mozna obliczyc rozwiazania dokladnego dla t = "))) + value_text(fault.t);
    } else {
        where += std::string(lang::tr(N_(": nie mozna obliczyc f(t, y) dla t = "))) + value_text(fault.t) +
                 ", y = " + value_text(fault.y);
    }
    graphics::stop_graphics();
    textui::push_screen();
    const std::string_view reason = lang::tr(numeric::fault_reason_text(fault.reason));
    // A long name and long numbers take two rows, the reason a third.
    // "y = -2.1E+0009" stays on one row.
    std::string bound = where;
    // The replacement is also three characters long, so line widths stay true and the search
    // resumes at + 3.
    for (std::size_t at = bound.find(" = "); at != std::string::npos; at = bound.find(" = ", at + 3))
        bound.replace(at, 3, "\x01=\x01");
    std::vector<std::string> lines = textui::wrap_words(bound, platform::text_cols - 2);
    for (std::string& line : lines)
        for (std::size_t at = line.find('\x01'); at != std::string::npos; at = line.find('\x01', at)) line[at] = ' ';
    if (lines.size() == 1) {
        textui::open_frame(where, reason, textui::dialog_colors, 2, 79, 17, 20);
    } else {
        textui::open_frame(lines[0], lines[1], textui::dialog_colors, 2, 79, 16, 21);
        // A reason of 21 characters starts at column (83 - 21) / 2 = 31 and ends at 51, about
        // midway between 2 and 79.
        textui::put_text(int16_t((83 - int(reason.size())) / 2), 20, reason);
    }
    textui::show_keybar(textui::keybar_back);
    do {
        textui::read_key();
    } while (textui::key_char != key_esc && textui::key_char != key_enter);
    textui::pop_screen();
    // Left set, the status would make the next call report the same fault again.
    numeric::calc_status = numeric::status_ok;
    return true;
}

}  // namespace modes::detail
