// Pictures of the screen: scaled, recoloured for paper when asked, named by
// the time, and written whole or not at all.
#include "platform/picture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/detail/render.h"
#include "platform/png.h"
#include "platform/small_file.h"

namespace platform {
namespace {

// clang-format off
// screen colour   0   1  2  3  4  5  6  7  8  9 10 11 12 13 14 15
constexpr uint8_t paper_colours[16] = {
                  15,  1, 2, 3, 4, 5, 6, 0, 8, 1, 2, 3, 4, 5, 6, 0,
};
// clang-format on

struct PictureState {
    std::string screen_name;
    NumbersSource numbers;
};
PictureState pictures;

bool is_dir(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_PICTURES_DIR from the user's folder list, as xdg-user-dir reads it.
std::string xdg_pictures_dir(const std::string& home) {
    std::string config = get_env("XDG_CONFIG_HOME");
    if (config.empty()) config = home + "/.config";
    // A small regular file, opened without blocking: a FIFO there must not stop the picture.
    SmallFile in;
    if (!open_small_file(in, config + "/user-dirs.dirs", 64 * 1024)) return {};
    std::string line, found;
    while (found.empty() && read_small_file_line(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0) value.replace(0, 5, home);
        found = value;
    }
    close_small_file(in);
    return found;
}

}  // namespace

uint8_t paper_colour(uint8_t colour) { return paper_colours[colour & 0x0F]; }

std::vector<uint8_t> picture_of(const Display& d, PictureStyle style) {
    std::vector<uint8_t> screen;
    int width = 0, height = 0;
    detail::render_display(d, screen, width, height);
    std::vector<uint8_t> out(size_t(picture_width) * picture_height, style == PictureStyle::paper ? 15 : 0);
    if (width <= 0 || height <= 0) return out;
    // Nearest screen pixel: rows of 350 or 400 become blocks of two or three
    // picture rows, never a blur.
    // A handout shows the screen's content: the key bar's rows are paper.
    const int content_rows = style == PictureStyle::paper ? height - std::clamp(d.key_bar_rows, 0, height) : height;
    for (int y = 0; y < picture_height; ++y) {
        const int screen_row = y * height / picture_height;
        if (screen_row >= content_rows) break;
        const uint8_t* row = &screen[size_t(screen_row) * size_t(width)];
        uint8_t* to = &out[size_t(y) * picture_width];
        for (int x = 0; x < picture_width; ++x) {
            const uint8_t c = row[x * width / picture_width] & 0x0F;
            to[x] = style == PictureStyle::paper ? paper_colour(c) : c;
        }
    }
    return out;
}

std::string picture_path(const std::string& dir, std::time_t when, int n, std::string_view what,
                         std::string_view extension) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = (dir.empty() ? std::string(".") : dir) + "/veldano-" + stamp;
    if (!what.empty()) base += "-" + std::string(what);
    if (n > 1) base += "-" + std::to_string(n);
    return base + std::string(extension);
}

void set_screen_name(std::string_view what) {
    // The name goes into a path: nothing of it may lead elsewhere.
    pictures.screen_name.assign(what);
    for (char& c : pictures.screen_name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!plain) c = '_';
    }
}

const std::string& screen_name() { return pictures.screen_name; }

std::string picture_what(PictureStyle style) {
    std::string what = pictures.screen_name;
    if (style == PictureStyle::paper) what += what.empty() ? "paper" : "-paper";
    return what;
}

void set_numbers_source(NumbersSource source) { pictures.numbers = source; }

std::string screen_numbers() { return pictures.numbers != nullptr ? pictures.numbers() : std::string(); }

std::string desktop_pictures_dir() {
    std::string chosen = get_env("VELDANO_PICTURES");
    if (!chosen.empty()) return chosen;
    const std::string home = get_env("HOME");
    if (!home.empty()) {
        std::string xdg = xdg_pictures_dir(home);
        if (is_dir(xdg)) return xdg;
        if (is_dir(home + "/Pictures")) return home + "/Pictures";
    }
    return ".";
}

namespace {

// The bytes as a new file in dir, named for now and what it shows, under the
// first name of the moment no file holds: runs that save at the same second
// each get a name of their own.
bool save_new(const std::vector<uint8_t>& bytes, const std::string& dir, const std::string& what,
              std::string_view extension, std::string& path_out, std::string& error) {
    path_out.clear();
    if (!make_folder(dir, error)) return false;
    const std::time_t when = std::time(nullptr);
    if (write_file_new([&](int n) { return picture_path(dir, when, n, what, extension); }, bytes, path_out, error))
        return true;
    error = path_out + ": " + error;
    return false;
}

}  // namespace

bool save_picture(const Display& d, PictureStyle style, const std::string& dir, std::string& path_out,
                  std::string& error) {
    const std::vector<uint8_t> picture = picture_of(d, style);
    std::vector<uint8_t> png;
    if (!png_bytes(picture_width, picture_height, picture.data(), png, error)) {
        path_out.clear();
        return false;
    }
    return save_new(png, dir, picture_what(style), ".png", path_out, error);
}

bool save_numbers(const std::string& csv, const std::string& dir, std::string& path_out, std::string& error) {
    return save_new(std::vector<uint8_t>(csv.begin(), csv.end()), dir, pictures.screen_name, ".csv", path_out, error);
}

}  // namespace platform
