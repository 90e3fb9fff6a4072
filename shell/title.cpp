// The title screen with its formula banner, and the main menu with its quit
// question.
#include <string>

#include "lang/lang.h"
#include "platform/platform.h"
#include "shell/detail/shell_detail.h"
#include "shell/shell.h"
#include "textui/screen.h"
#include "textui/menu.h"
#include "textui/help.h"
#include "textui/keys.h"

namespace shell {

namespace {

constexpr uint8_t key_enter = 13;
constexpr uint8_t key_esc = 27;

// clang-format off
// y' = f(t,y) in large letters: rows 6..14 from column 3
constexpr std::string_view banner[] = {
    "__        __   R/          ________     __             __        __  __",
    "\\R\\      /R/  R/          /RRRRRRRR    /R/    _        \\R\\      /R/  \\R\\  ",
    " \\R\\    /R/  R/          ]RR/         /R/  __]R[__      \\R\\    /R/    \\R\\ ",
    "  \\R\\  /R/               ]RR[______  ]R[   RRRRRRR       \\R\\  /R/      ]R[",
    "   \\R\\/R/       RRRRR    ]RRRRRRRRR  ]R[     ]R[          \\R\\/R/       ]R[",
    "    ]RR[        RRRRR    ]RR[        ]R[     ]R[           ]RR[        ]R[",
    "    ]RR[                 ]RR[         \\R\\    ]R\\___   R[   ]RR[       /R/ ",
    "    ]RR[                 ]RR[          \\R\\    \\RRRR   R[   ]RR[      /R/  ",
    "                                                     R/  ",
};

// row  authorship line
constexpr std::string_view authorship[] = {
    /* 2 */ N_("VELDANO - program dydaktyczny"),
    /* 4 */ N_("metody numeryczne rownan rozniczkowych zwyczajnych"),
};

// row  the long title, inside the box of columns 24..58
constexpr std::string_view long_title[] = {
    /* 17 */ N_("Metody Rungego-Kutty"),
    /* 18 */ N_("rozwiazywania zagadnien"),
    /* 19 */ N_("poczatkowych  y' = f(t,y)"),
};

constexpr std::string_view start_line =
    N_("                     Esc - koniec      Enter - start                     ");

//                                        monochrome   colour
constexpr textui::FrameColors banner_set[] = {0x0007F7F7, 0x66032EE7};
// Background times 16 plus text colour, as in show_title(): 0x1F is 1 * 16 + 15, 0x0F is 0 * 16 +
// 15.
constexpr uint8_t subtitle_attr[]          = {0x0F,       0x1F};
// clang-format on

constexpr int banner_top = 6;
// The 75 painted cells from column 3 end at column 77.
constexpr int banner_col = 3;
constexpr int banner_cells = 75;

// Index into the two-entry tables above, which must keep monochrome first.
int colour_set() { return textui::monochrome ? 0 : 1; }

}  // namespace

// Picks the banner colours through textui::monochrome, so that flag has to be settled before this
// runs. Item 1 is where the bar stands when main_menu() first opens.
void init_title_menu() {
    detail::state.banner_colors = banner_set[colour_set()];
    detail::state.menu_item = 1;
    detail::state.where = detail::Where::title;
    detail::state.warned = 0;
}

void put_centred_attr(int16_t row, uint16_t attr, std::string_view text) {
    // The halving drops the remainder: 29 characters give 41 - 14 = 27 and fill columns 27..55.
    // The byte count serves as the cell count, here and for the painted run below.
    const int16_t col = int16_t(41 - int(text.size()) / 2);
    textui::put_text(col, row, text);
    textui::put_attr(col, row, int16_t(text.size()), uint8_t(attr));
    platform::goto_xy(76, row);
}

void show_title(textui::FrameColors colors) {
    // Window and colours are set before the clearing, which works with the current ones.
    platform::text_window(1, 1, 80, 25);
    platform::text_background(textui::frame_back(colors));
    platform::text_color(textui::frame_text(colors));
    platform::clr_scr();
    textui::set_cursor(false);

    const uint8_t banner_attr = uint8_t(textui::frame_back(colors) * 16 + textui::frame_hot(colors));
    for (int i = 0; i < int(std::size(banner)); ++i) {
        textui::put_text(banner_col, int16_t(banner_top + i), banner[i]);
        // Paints the full width whatever the length of the row's string, so the strip has one even
        // edge.
        textui::put_attr(banner_col, int16_t(banner_top + i), banner_cells, banner_attr);
    }
    const uint16_t white_attr = uint16_t(textui::frame_back(colors) * 16 + 15);
    put_centred_attr(2, white_attr, lang::tr(authorship[0]));
    put_centred_attr(4, white_attr, lang::tr(authorship[1]));
    put_centred_attr(25, white_attr, lang::tr(start_line));
}

// Each frame is opened before anything is written inside it. The first takes rows 16..20, which
// leaves 17..19 for the three title lines; the second follows directly below from row 21.
void detail::show_title_boxes() {
    textui::open_frame("", "", detail::state.title_colors, 24, 58, 16, 20);
    const uint8_t attr = subtitle_attr[colour_set()];
    for (int i = 0; i < int(std::size(long_title)); ++i)
        put_centred_attr(int16_t(17 + i), attr, lang::tr(long_title[i]));
    textui::open_frame(lang::tr("PROGRAM VELDANO"), "", detail::state.title_colors, 30, 52, 21, 23);
}

// Keys other than Enter and Esc are swallowed. Esc shuts the text screen down before halting with
// code 0; Enter goes on to the desktop.
void title_wait() {
    do {
        textui::read_key();
    } while (textui::key_char != key_enter && textui::key_char != key_esc);
    if (textui::key_char == key_esc) {
        textui::text_shutdown();
        platform::halt(0);
    }
    textui::fill_desktop();
    // Pushed only after the fill, so the pushed screen is the desktop and not the title.
    textui::push_screen();
}

// Returns nothing: the choice is left in detail::state.menu_item, from 1 up. A confirmed Esc is
// reported as item count, so the last entry of items has to be the one that ends the program.
void main_menu(std::string_view name, int16_t count, const std::string_view* items) {
    textui::set_cursor(false);
    const std::string title = lang::fill(lang::tr("Oferta programu %s"), name);
    const std::string question = lang::fill(lang::tr(" Czy koniec pracy programu %s? "), name);
    for (;;) {
        textui::menu_restore = false;
        textui::set_help_topics(count, 1, 1);
        textui::show_keybar(textui::keybar_menu);
        // Set before each wait, here and at the question, so that the state names the screen the
        // keys go to.
        detail::state.where = detail::Where::main_menu;
        // The same variable gives the starting bar position and receives the choice.
        textui::list_menu(40, 5, title, "", items, count, detail::state.menu_item, textui::menu_colors,
                          detail::state.menu_item);
        if (detail::state.menu_item != 0) break;
        textui::show_keybar(textui::keybar_enter);
        detail::state.where = detail::Where::quit_question;
        if (textui::ask_yes_no(question, 18, true) == 1) {
            // With five items, Esc and a yes leave 5, just as if the last item had been chosen.
            detail::state.menu_item = count;
            break;
        }
        textui::show_saved_screen();
        // Esc wrote 0 into the choice; "Nie" brings the bar back where it was.
        detail::state.menu_item = textui::menu_bar_item;
    }
    // Both ways out of the loop pass here, so the flag is off only while this menu runs.
    textui::menu_restore = true;
}

}  // namespace shell
