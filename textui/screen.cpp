// Text screen services: colour sets, direct video writes, the screen save
// stack, framed windows, the Yes/No dialog, the desktop and the end of a run.
#include <algorithm>
#include <cstring>
#include <string>

#include "lang/lang.h"
#include "platform/platform.h"
#include "textui/detail/text.h"
#include "textui/screen.h"
#include "textui/keys.h"

namespace textui {

// Keeps the text screen: it writes characters and attributes straight into video memory, stacks
// whole screens on the heap, and builds frames and the Yes/No dialog on top of both.
// init_text_services must run first, after monochrome is set, since it picks the colour sets and
// empties the stack. Windows follow one pattern: push_screen, draw, then pop_screen or
// show_saved_screen to bring back what lay beneath. The graphics side takes part through a single
// closer callback, called before the text screen is restored.
bool monochrome;
int16_t yes_no_choice = 0;
// Also the index of the next free slot in screen.saved; the top of the stack is at saved_screens -
// 1.
int16_t saved_screens;
FrameColors menu_colors, dialog_colors;

namespace {

// One saved screen as it lies in its heap block.
constexpr uint32_t saved_screen_bytes = 4011;
// The first 4000 bytes hold the picture, 80 x 25 cells of two bytes. The fields after it are
// packed without gaps: the link at 4007 takes 4 bytes and ends the block at 4011.
constexpr int at_cursor_col = 4000;
constexpr int at_cursor_row = 4001;
constexpr int at_window_top_left = 4002;
constexpr int at_window_bottom_right = 4004;
constexpr int at_attribute = 4006;
constexpr int at_previous = 4007;

// The links between saved screens are kept beside the blocks: a 64-bit
// address does not fit the block's 4-byte link field, which holds the depth.
constexpr int max_saved_screens = 64;

// saved[0] is the oldest screen. Slots from saved_screens upwards are null, as pop_screen clears
// each one it frees.
struct ScreenState {
    uint8_t* saved[max_saved_screens];
    GraphicsCloser graphics_closer;
};
constinit ScreenState screen{};

// clang-format off
//                       monochrome   colour
constexpr FrameColors menu_set[2]   = {0x0307F7F7, 0x73F11140};
constexpr FrameColors help_set[2]   = {0x70070000, 0x10717777};
constexpr FrameColors dialog_set[2] = {0x0007F7F7, 0x40F4FFFF};

// Frame characters: upper-left, upper-right, lower-left, lower-right, right
// side, left side, top (and line under the titles), bottom, right and left end
// of the title line.
constexpr uint8_t frame_styles[7][10] = {
    {0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xB3, 0xC4, 0xC4, 0xB4, 0xC3},  // single line
    {0xD6, 0xB7, 0xD3, 0xBD, 0xBA, 0xBA, 0xC4, 0xC4, 0xB6, 0xC7},  // double sides
    {0xD5, 0xB8, 0xD4, 0xBE, 0xB3, 0xB3, 0xCD, 0xCD, 0xB5, 0xC6},  // double top and bottom
    {0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xBA, 0xCD, 0xCD, 0xB9, 0xCC},  // double line
    {0xDE, 0xDD, 0xDE, 0xDD, 0xDD, 0xDE, 0xDF, 0xDC, 0xDD, 0xDE},  // half blocks
    {0xDC, 0xDC, 0xDF, 0xDF, 0xDB, 0xDB, 0xDC, 0xDF, 0xDB, 0xDB},  // thick blocks
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},  // no visible frame
};
// clang-format on

enum FramePart {
    // These names index the columns of frame_styles, so their order has to match the order of the
    // bytes in each row there.
    upper_left,
    upper_right,
    lower_left,
    lower_right,
    right_side,
    left_side,
    top_edge,
    bottom_edge,
    title_right_end,
    title_left_end
};

// Changes the character only; the cell keeps the attribute it was cleared with.
void put_char(int col, int row, uint8_t ch) {
    char c = char(ch);
    put_text(int16_t(col), int16_t(row), std::string_view(&c, 1));
}

}  // namespace

// Video mode 7 is the monochrome text mode, whose memory lies at segment B000 instead of B800.
// Slots are set to null without freeing blocks, so this belongs before the first push_screen.
void init_text_services() {
    detail::state.screen_segment = platform::bios_video_mode() == 7 ? 0xB000 : 0xB800;
    detail::state.text_background = 0;
    detail::state.text_foreground = 15;
    if (!monochrome) {
        platform::text_color(15);
        platform::text_background(0);
    }
    int set = monochrome ? 0 : 1;
    menu_colors = menu_set[set];
    detail::state.help_colors = help_set[set];
    dialog_colors = dialog_set[set];
    saved_screens = 0;
    yes_no_choice = 0;
    std::fill(std::begin(screen.saved), std::end(screen.saved), nullptr);
}

void set_cursor(bool visible) {
    uint16_t shape = cursor_shape_off;
    if (visible) shape = platform::bios_video_mode() == 7 ? cursor_shape_mono : cursor_shape_colour;
    platform::set_cursor_type(shape);
    detail::state.cursor_visible = visible ? 1 : 0;
}

// Goes from harmless checks to the one that touches the disk. The entry check comes before the
// creation test, so that file_create is reached only for a name under which nothing was found.
uint8_t file_state(std::string_view name) {
    if (name.empty() || name == " " || name == "..") return 0;
    if (platform::file_open_read(name)) return 1;
    // Whatever stands under the name is left exactly as it is.
    if (platform::file_entry_exists(name)) return file_unreadable;
    // Files are created for the test only where the program itself lies,
    // and never in an installation.
    if (!platform::in_program_dir(name) || platform::program_installed()) return platform::file_name_free(name) ? 2 : 0;
    // Creating the file tests the name and the right to write there in one go; failure counts as
    // an invalid name.
    if (!platform::file_create(name)) return 0;
    // The entry is ours; should it stay behind, the program still goes on.
    platform::file_erase(name);
    return 2;
}

// Stores the picture together with cursor, window and attribute, so that pop_screen can put back
// the full state. A full stack or a failed allocation ends the program, and callers need no error
// check.
void push_screen() {
    if (saved_screens >= max_saved_screens) platform::halt(heap_error);
    auto* block = static_cast<uint8_t*>(platform::heap_alloc(saved_screen_bytes));
    if (block == nullptr) platform::halt(heap_error);
    std::memcpy(block, platform::video_memory(), platform::video_bytes);
    platform::TextWindow w = platform::current_text_window();
    block[at_cursor_col] = uint8_t(platform::where_x());
    block[at_cursor_row] = uint8_t(platform::where_y());
    // Window edges are kept counted from 0 and pop_screen adds the 1 again: the full screen 1, 1,
    // 80, 25 is stored as 0, 0, 79, 24.
    block[at_window_top_left] = uint8_t(w.left - 1);
    block[at_window_top_left + 1] = uint8_t(w.top - 1);
    block[at_window_bottom_right] = uint8_t(w.right - 1);
    block[at_window_bottom_right + 1] = uint8_t(w.bottom - 1);
    block[at_attribute] = platform::text_attr();
    uint32_t previous = uint32_t(saved_screens);
    // Copied bytewise because offset 4007 is not aligned for a 4-byte value.
    std::memcpy(block + at_previous, &previous, sizeof previous);
    screen.saved[saved_screens] = block;
    ++saved_screens;
}

// Does nothing on an empty stack, so an extra call does no harm to the screen.
void pop_screen() {
    if (saved_screens <= 0) return;
    uint8_t* block = screen.saved[saved_screens - 1];
    std::memcpy(platform::video_memory(), block, platform::video_bytes);
    platform::text_window(block[at_window_top_left] + 1, block[at_window_top_left + 1] + 1,
                          block[at_window_bottom_right] + 1, block[at_window_bottom_right + 1] + 1);
    platform::goto_xy(block[at_cursor_col], block[at_cursor_row]);
    platform::set_text_attr(block[at_attribute]);
    screen.saved[saved_screens - 1] = nullptr;
    platform::heap_free(block);
    --saved_screens;
}

void pop_all_screens() {
    while (saved_screens > 0) pop_screen();
}

// Shows the top screen and keeps it on the stack, so the depth stays the same and the caller still
// owes a pop. On an empty stack the pop does nothing and the push saves the present screen,
// raising the depth to 1.
void show_saved_screen() {
    pop_screen();
    push_screen();
}

void put_attr(int16_t col, int16_t row, int16_t count, uint8_t attr) {
    uint8_t* video = platform::video_memory();
    // A row takes 160 bytes and the attribute follows its character: column 3 of row 2 is at 160 +
    // 4 + 1 = 165. Cells before the screen are skipped and the loop stops at its end, but a run
    // past column 80 goes on in the next row.
    int at = (row - 1) * 160 + (col - 1) * 2 + 1;
    for (int i = 0; i < count; ++i, at += 2) {
        if (at < 0) continue;
        if (at >= platform::video_bytes) break;
        video[at] = attr;
    }
}

// Attributes are left alone, so the colours must come from an earlier clear or from put_attr.
// Clipping works as in put_attr.
void put_text(int16_t col, int16_t row, std::string_view text) {
    uint8_t* video = platform::video_memory();
    int at = (row - 1) * 160 + (col - 1) * 2;
    for (std::size_t i = 0; i < text.size(); ++i, at += 2) {
        if (at < 0) continue;
        if (at >= platform::video_bytes) break;
        video[at] = uint8_t(text[i]);
    }
}

void put_centred(std::string_view text, uint8_t row, uint8_t& col) {
    // Eleven characters start at column 69 / 2 + 1 = 35, with the odd blank on the right. The
    // column goes back to the caller, who can then colour or extend the text.
    col = uint8_t((80 - int(text.size())) / 2 + 1);
    put_text(col, row, text);
}

void open_frame(std::string_view title1, std::string_view title2, FrameColors colors, int16_t left, int16_t right,
                int16_t top, int16_t bottom) {
    platform::text_background(frame_back(colors));
    const uint8_t* style = frame_styles[std::min(frame_style(colors), 6)];

    // h is the distance from the top border to the first content row: 1 without titles, 3 with one
    // and 4 with two, counting the line under the titles.
    int h = 1;
    if (!title1.empty() && !title2.empty())
        h = 4;
    else if (!title1.empty() || !title2.empty())
        h = 3;

    int l = left, r = right;
    int longest = int(std::max(title1.size(), title2.size()));
    // Widens the frame until the longer title just fits inside. With l = 30, r = 40 and 15
    // characters, a is 6, so l becomes 27 and r 43, leaving 15 columns between the borders.
    int a = longest + l - r + 1;
    if (a > 0) {
        l -= a - a / 2;
        r += a / 2;
    }
    keep_within_screen(l, r);

    // The three clears only lay down attributes, from the outside in: border, content, title area.
    // The characters put in later take on these colours, so the order of the clears matters.
    platform::text_color(frame_frame(colors));
    platform::text_window(l, top, r, bottom);
    platform::clr_scr();
    if (h < bottom - top) {
        platform::text_color(frame_text(colors));
        platform::text_window(l + 1, top + h, r - 1, bottom - 1);
        platform::clr_scr();
    }
    if (h > 1) {
        platform::text_color(frame_title(colors));
        platform::text_window(l + 1, top + 1, r - 1, top + h - 2);
        platform::clr_scr();
    }
    // Back to the full screen, as the cursor position set at the end is given in screen
    // coordinates.
    platform::text_window(1, 1, 80, 25);

    for (int row = top + 1; row <= bottom - 1; ++row) {
        put_char(l, row, style[left_side]);
        put_char(r, row, style[right_side]);
    }
    // Without titles h is 1 and this line falls on the top border; the corners are written
    // afterwards so that they replace the line's ends.
    put_char(l, top + h - 1, style[title_left_end]);
    put_char(r, top + h - 1, style[title_right_end]);
    put_char(l, top, style[upper_left]);
    put_char(r, top, style[upper_right]);
    put_char(l, bottom, style[lower_left]);
    put_char(r, bottom, style[lower_right]);
    for (int col = l + 1; col <= r - 1; ++col) {
        put_char(col, top, style[top_edge]);
        put_char(col, top + h - 1, style[top_edge]);
        put_char(col, bottom, style[bottom_edge]);
    }

    if (!title1.empty()) put_text(int16_t((l + r - int(title1.size()) + 2) / 2), int16_t(top + 1), title1);
    if (!title2.empty()) put_text(int16_t((l + r - int(title2.size()) + 2) / 2), int16_t(top + h - 2), title2);

    // Leaves the cursor on the first content cell and the text colour set, ready for the caller to
    // write.
    platform::goto_xy(l + 1, top + h);
    platform::text_color(frame_text(colors));
}

// Returns 1 for yes and 2 for no, starting with the bar on no. Esc answers no, or is ignored when
// must_answer is set. The screen beneath is saved on entry and put back before the return.
int16_t ask_yes_no(std::string_view question, int16_t row, bool must_answer) {
    push_screen();
    int16_t choice = 2;
    const uint8_t selected = monochrome ? 0x70 : 0x74;
    const uint8_t unselected = monochrome ? 0x07 : 0x47;
    const uint8_t hot = monochrome ? 0x0F : 0x4F;

    int n = int(question.size());
    // A question of 20 characters gives left 21 and right 59, centred on column 40. The 18 extra
    // columns make room for the margin and the 16 characters of answers.
    int16_t left = int16_t((62 - n) / 2);
    int16_t right = int16_t(left + n + 18);
    open_frame("", "", dialog_colors, left, right, row, int16_t(row + 2));
    // The fields hold the words at the same cells in every language; their
    // first letters answer at once.
    const std::string_view answers = lang::trc("yes/no dialog", "    Tak    Nie  ");
    // A translation must keep the first letters at offsets 4 and 11, since the answer keys, the
    // bar and the click areas all rely on them.
    const uint8_t yes_key = upper_ascii(uint8_t(answers[4])), no_key = upper_ascii(uint8_t(answers[11]));
    std::string line(question);
    line += answers;
    put_text(int16_t(left + 2), int16_t(row + 1), line);

    // Each field is five cells wide, the word with a blank on either side, so the hot letter is at
    // the field's second cell. With left 21 and n = 20 the fields start at columns 46 and 53.
    const int16_t tak = int16_t(left + n + 5), nie = int16_t(left + n + 12), answer_row = int16_t(row + 1);
    // Repaints both fields each time and publishes the choice in yes_no_choice. The hot letter is
    // coloured after its field, which would otherwise cover it, and only on the answer without the
    // bar.
    auto show_choice = [&] {
        yes_no_choice = choice;
        if (choice == 2) {
            put_attr(tak, answer_row, 5, unselected);
            put_attr(int16_t(tak + 1), answer_row, 1, hot);
            put_attr(nie, answer_row, 5, selected);
            platform::goto_xy(nie, answer_row);
        } else {
            put_attr(tak, answer_row, 5, selected);
            platform::goto_xy(tak, answer_row);
            put_attr(nie, answer_row, 5, unselected);
            put_attr(int16_t(nie + 1), answer_row, 1, hot);
        }
    };
    show_choice();

    platform::flush_keys();
    int16_t answer = 0;
    while (answer == 0) {
        bool extended = false;
        uint8_t key = read_menu_key(extended);
        if (extended && key == platform::scan_click) {
            // A click on an answer chooses it; on the one chosen it answers.
            const platform::Cell cell = platform::last_click();
            if (cell.row != answer_row) continue;
            int16_t clicked = 0;
            if (cell.col >= tak && cell.col < tak + 5) clicked = 1;
            if (cell.col >= nie && cell.col < nie + 5) clicked = 2;
            if (clicked == 0) continue;
            if (clicked == choice) {
                answer = choice;
            } else {
                choice = clicked;
                show_choice();
            }
            // Skips the key switch, so the click's code is not read as a key; the loop condition
            // then sees any answer given.
            continue;
        }
        switch (key) {
            case scan_right:  // also the letter M, whose code it shares
                if (choice == 1) {
                    choice = 2;
                    show_choice();
                }
                break;
            case scan_left:  // also K
                if (choice == 2) {
                    choice = 1;
                    show_choice();
                }
                break;
            case key_enter:
                answer = choice;
                break;
            case key_esc:
                if (!must_answer) answer = 2;
                break;
            default:
                if (upper_ascii(key) == yes_key)
                    answer = 1;
                else if (upper_ascii(key) == no_key)
                    answer = 2;
                break;
        }
    }
    // Zero tells other code that no dialog is open any more.
    yes_no_choice = 0;
    pop_screen();
    return answer;
}

void set_graphics_closer(GraphicsCloser closer) { screen.graphics_closer = closer; }

// The graphics screen has to close first, as the saved text picture is then copied into video
// memory. That picture stays on the stack.
void leave_graphics() {
    if (screen.graphics_closer != nullptr) screen.graphics_closer();
    show_saved_screen();
}

// Popping every screen frees its block and ends with the oldest saved state. The clear comes last,
// so none of the restored pictures stays visible.
void text_shutdown() {
    if (screen.graphics_closer != nullptr) screen.graphics_closer();
    platform::set_text_mode(platform::start_video_mode());
    if (saved_screens > 0) pop_all_screens();
    set_cursor(true);
    platform::clr_scr();
}

void fill_desktop() {
    platform::text_color(0);
    platform::text_background(7);
    platform::clr_scr();
    // 1920 cells are 24 rows of 80, which leaves row 25 plain for the key-hint bar.
    for (int i = 0; i < 1920; ++i) platform::write_char(0xB1);
    platform::text_color(15);
    platform::text_background(0);
}

}  // namespace textui
