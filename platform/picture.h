// Pictures of the screen for handouts: the display as a PNG of square pixels
// at 4:3, as the monitor shows it, in the screen's colours or in a paper
// style that prints well.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace platform {

constexpr int picture_width = 1280;
constexpr int picture_height = 960;

enum class PictureStyle { screen, paper };

// The display scaled to picture_width x picture_height, each screen pixel a
// sharp block; colour numbers of the 16-colour palette. The paper style
// leaves out the key bar: its rows are paper, the picture keeps its size.
std::vector<uint8_t> picture_of(const Display& d, PictureStyle style);

// The colour a screen colour takes in the paper style: white paper for the
// background, black for the light greys and white, the dark versions of the
// bright colours.
uint8_t paper_colour(uint8_t colour);

// dir/veldano-YYYYMMDD-HHMMSS-WHAT.png at the local time when, WHAT saying
// what the picture shows (left out when empty); the n-th name of that
// moment (n = 2, 3, ...) has -n before the extension.
std::string picture_path(const std::string& dir, std::time_t when, int n = 1, std::string_view what = {},
                         std::string_view extension = ".png");

// What a picture in that style shows, as its name says it after the stamp:
// the screen's name, and "paper" for the paper style.
std::string picture_what(PictureStyle style);

// What the screen shows now, for the names of its pictures and numbers
// ("orders-1-4-A-N8"), set by the program above; any character but an ASCII
// letter, digit, '-' or '_' is taken as '_'. Empty: the plain stamp.
void set_screen_name(std::string_view what);
const std::string& screen_name();

// The numbers of the screen shown now as CSV text, from the program above;
// empty when it shows none.
using NumbersSource = std::string (*)();
void set_numbers_source(NumbersSource source);
std::string screen_numbers();

// The folder for pictures of a run in the window: VELDANO_PICTURES, else the
// user's pictures folder (XDG PICTURES, ~/Pictures), else the current folder.
std::string desktop_pictures_dir();

// Saves the display now as a picture in dir under the first name of the
// moment that no file holds, claimed in one step; path_out names the file,
// error says why when it could not be written (and nothing is left then).
bool save_picture(const Display& d, PictureStyle style, const std::string& dir, std::string& path_out,
                  std::string& error);

// Saves the screen's numbers (screen_numbers, not empty) as a CSV file in
// dir, named as the pictures are; otherwise as save_picture.
bool save_numbers(const std::string& csv, const std::string& dir, std::string& path_out, std::string& error);

}  // namespace platform
