// Language choice and the lookup in the English message table.
#include "lang/lang.h"

#include <algorithm>
#include <cstdlib>

#include "lang/detail/messages.h"

namespace lang {

namespace {

// Keeps the interface language in one shared state and turns Polish texts into what the user sees.
// choose_language settles a language from the option, the environment or the locale but only hands
// it back; lookups follow it once set_language has stored it. tr goes through trc, which returns
// the Polish text itself or searches the English table through english_of. fill and counted build
// longer messages, and ascii_folded reduces UTF-8 to ASCII.
struct State {
    Language language;
};
// Zero initialisation gives Language::polish, the first enumerator, so lookups before set_language
// return the Polish text.
constinit State state{};

// Unset and empty variables both come back as an empty view, since a string_view must not be built
// from null.
std::string_view env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

bool named_language(std::string_view name, Language& out) {
    if (name == "en") {
        out = Language::english;
        return true;
    }
    if (name == "pl") {
        out = Language::polish;
        return true;
    }
    return false;
}

}  // namespace

void set_language(Language language) { state.language = language; }
Language language() { return state.language; }
bool english() { return state.language == Language::english; }

std::string_view english_of(std::string_view context, std::string_view polish) {
    const detail::Entry* first = detail::messages_en;
    const detail::Entry* last = first + detail::messages_en_size;
    // The binary search relies on messages_en being sorted by context, then by Polish text; an
    // entry out of order could be missed.
    const detail::Entry* it = std::lower_bound(first, last, polish, [&](const detail::Entry& e, std::string_view text) {
        return e.context != context ? e.context < context : e.polish < text;
    });
    // lower_bound gives the first entry not below the key, which may be a mere neighbour, so both
    // fields are compared.
    if (it == last || it->context != context || it->polish != polish) return {};
    return it->english;
}

std::string_view trc(std::string_view context, std::string_view polish) {
    if (!english()) return polish;
    const std::string_view text = english_of(context, polish);
    return text.empty() ? polish : text;
}

std::string_view tr(std::string_view polish) { return trc({}, polish); }

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    const std::string_view* next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Values are appended to out and not scanned again, so a "%s" inside a value stays. With
        // too few values the remaining "%s" stay as text; surplus values are dropped.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && next != values.end()) {
            out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string fill(std::string_view pattern, std::string_view value) {
    return fill(pattern, std::initializer_list<std::string_view>{value});
}

std::string counted(long n, std::string_view one, std::string_view few, std::string_view many) {
    std::string_view form = many;
    // In Polish 22 has units 2 and tens 22 and takes few, while 112 has tens 12 and takes many.
    const long tens = n % 100, units = n % 10;
    if (n == 1)
        form = one;
    else if (!english() && units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        form = few;
    return std::to_string(n) + " " + std::string(tr(form));
}

namespace {

// clang-format off
// The Polish letters in UTF-8 (two bytes) and their plain forms.
struct FoldedLetter { char first, second, plain; };
constexpr FoldedLetter polish_letters[] = {
    {'\xc4', '\x85', 'a'}, {'\xc4', '\x84', 'A'}, {'\xc4', '\x87', 'c'}, {'\xc4', '\x86', 'C'},
    {'\xc4', '\x99', 'e'}, {'\xc4', '\x98', 'E'}, {'\xc5', '\x82', 'l'}, {'\xc5', '\x81', 'L'},
    {'\xc5', '\x84', 'n'}, {'\xc5', '\x83', 'N'}, {'\xc3', '\xb3', 'o'}, {'\xc3', '\x93', 'O'},
    {'\xc5', '\x9b', 's'}, {'\xc5', '\x9a', 'S'}, {'\xc5', '\xba', 'z'}, {'\xc5', '\xb9', 'Z'},
    {'\xc5', '\xbc', 'z'}, {'\xc5', '\xbb', 'Z'},
};
// clang-format on

}  // namespace

std::string ascii_folded(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += utf8[i++];
            continue;
        }
        // Stays '?' for a character outside the table or a lead byte cut off at the end.
        char plain = '?';
        if (i + 1 < utf8.size())
            for (const FoldedLetter& l : polish_letters)
                if (utf8[i] == l.first && utf8[i + 1] == l.second) plain = l.plain;
        out += plain;
        // The whole sequence is one character: its continuation bytes go with it.
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return out;
}

Language language_of_locale(std::string_view lc_all, std::string_view lc_messages, std::string_view lang) {
    // The first non-empty setting decides alone: LC_ALL "C" gives Polish even when LANG is
    // "en_US".
    std::string_view locale = !lc_all.empty() ? lc_all : !lc_messages.empty() ? lc_messages : lang;
    return locale.substr(0, 2) == "en" ? Language::english : Language::polish;
}

bool choose_language(std::string_view option, Language& out, std::string& error) {
    if (!option.empty()) {
        // A refused value leaves out untouched and fills error, without falling through to the
        // next source.
        if (named_language(option, out)) return true;
        error = "--lang takes en or pl, not " + std::string(option);
        return false;
    }
    const std::string_view from_env = env("VELDANO_LANG");
    if (!from_env.empty()) {
        if (named_language(from_env, out)) return true;
        error = "VELDANO_LANG takes en or pl, not " + std::string(from_env);
        return false;
    }
    out = language_of_locale(env("LC_ALL"), env("LC_MESSAGES"), env("LANG"));
    return true;
}

}  // namespace lang
