// The key script of --keys: key names, characters, clicks, bursts, held keys,
// snapshots, pictures, the screen's numbers and the window's close button.
#include "platform/detail/key_script.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace platform::detail {
namespace {

using Key = ScriptKey;
using Step = ScriptStep;

// clang-format off
struct NamedKey { const char* name; uint8_t ch, scan; };
// A ch of 0 marks an extended key: push_key then queues two bytes, the 0 and the scan code. Where
// ch is set, the scan code is never queued.
constexpr NamedKey named_keys[] = {
    // name         ch  scan
    {"Enter",       13,  0},
    {"Esc",         27,  0},
    {"Space",       32,  0},
    {"Tab",          9,  0},
    {"Backspace",    8,  0},
    {"Up",           0, 72},
    {"Down",         0, 80},
    {"Left",         0, 75},
    {"Right",        0, 77},
    {"PgUp",         0, 73},
    {"PgDn",         0, 81},
    {"Home",         0, 71},
    {"End",          0, 79},
    {"Ins",          0, 82},
    {"Del",          0, 83},
    {"F1",           0, 59},
    {"F2",           0, 60},
    {"F3",           0, 61},
    {"F4",           0, 62},
    {"F5",           0, 63},
    {"F6",           0, 64},
    {"F7",           0, 65},
    {"F8",           0, 66},
    {"F9",           0, 67},
    {"F10",          0, 68},
    {"AltG",         0, 34},
};
// clang-format on

bool same_name(std::string_view a, const char* b) {
    const std::string_view bv = b;
    if (a.size() != bv.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, so the match does not depend on the locale.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(bv[i])) return false;
    }
    return true;
}

// click:COL,ROW, 1-based, inside the 80x25 cells.
bool parse_click(std::string_view name, Key& key) {
    const std::string cell(name.substr(6));
    int col = 0, row = 0, used = 0;
    // The %n count catches text left after the row, and the character check refuses the signs and
    // blanks that %d would skip or accept. So 80,25 passes, while 81,1 and +5,3 fail.
    if (std::sscanf(cell.c_str(), "%d,%d%n", &col, &row, &used) != 2 || size_t(used) != cell.size() ||
        cell.find_first_not_of("0123456789,") != std::string::npos || col < 1 || col > text_cols || row < 1 ||
        row > text_rows)
        return false;
    // The zero ch with scan_click is what deliver() looks for to call push_click; push_key would
    // drop the pair.
    key = {0, scan_click, col, row};
    return true;
}

bool parse_key(std::string_view name, Key& key) {
    if (name.size() > 6 && name.substr(0, 6) == "click:") return parse_click(name, key);
    // A single character is taken before the names are tried and keeps its case, unlike them. The
    // cast keeps bytes above 127 from comparing as negative.
    if (name.size() == 1 && uint8_t(name[0]) >= 32) {
        key = {uint8_t(name[0]), 0};
        return true;
    }
    for (const NamedKey& k : named_keys) {
        if (same_name(name, k.name)) {
            key = {k.ch, k.scan};
            return true;
        }
    }
    return false;
}

// "a+b" is one burst; a '+' where a key is expected is the key itself.
bool parse_burst(std::string_view token, std::vector<Key>& keys) {
    size_t at = 0;
    while (at < token.size()) {
        // Searching from a leading '+' would find that same '+' and give an empty key, so it is
        // taken as one character. In "a++" the first key is a, the next '+' separates, and the
        // last is the key itself.
        size_t end = token[at] == '+' ? at + 1 : token.find('+', at);
        if (end == std::string_view::npos) end = token.size();
        Key key;
        if (!parse_key(token.substr(at, end - at), key)) return false;
        keys.push_back(key);
        at = end;
        if (at < token.size()) {
            // A separator needs a key after it: "a+" fails here, and so does "+a", where a follows
            // the '+' key directly.
            if (token[at] != '+' || at + 1 == token.size()) return false;
            ++at;
        }
    }
    return !keys.empty();
}

}  // namespace

// Appends to steps, so a failure leaves those parsed before the bad token. A hold waits for the
// next key or close token; snapshots and pictures in between leave it alone.
bool parse_key_script(std::string_view script, std::vector<Step>& steps, std::string& error) {
    int hold = 0;
    size_t at = 0;
    while (at < script.size()) {
        if (script[at] == ' ' || script[at] == '\t' || script[at] == '\n') {
            ++at;
            continue;
        }
        size_t end = script.find_first_of(" \t\n", at);
        if (end == std::string_view::npos) end = script.size();
        const std::string_view token = script.substr(at, end - at);
        at = end;
        if (token == "snap") {
            steps.push_back({true, {}, 0});
        } else if (token == "picture" || token == "picture:paper") {
            // The last field is the number arm_snaps() reads: 1 for the screen style, 2 for paper,
            // 3 below for the numbers.
            steps.push_back({false, {}, 0, false, token == "picture" ? 1 : 2});
        } else if (token == "numbers") {
            steps.push_back({false, {}, 0, false, 3});
        } else if (token == "close") {
            steps.push_back({false, {}, hold, true});
            hold = 0;
        } else if (token.size() > 5 && token.substr(0, 5) == "wait:") {
            const std::string count(token.substr(5));
            char* stop = nullptr;
            const long n = std::strtol(count.c_str(), &stop, 10);
            // The upper bound keeps the count within int and also refuses the clamped value strtol
            // returns on overflow.
            if (*stop != '\0' || n < 0 || n > 1000000000) {
                error = "key script: bad token '" + std::string(token) + "'";
                return false;
            }
            // A zero count would mean no hold, and polls deliver only held steps, so wait:0
            // becomes one poll. A blocking read delivers the step whatever its count.
            hold = n < 1 ? 1 : int(n);
        } else {
            Step step{false, {}, hold};
            if (!parse_burst(token, step.keys)) {
                error = "key script: unknown key '" + std::string(token) + "'";
                return false;
            }
            steps.push_back(std::move(step));
            hold = 0;
        }
    }
    return true;
}

}  // namespace platform::detail
