// The language of the interface: Polish, the program's own, or English from
// the compiled message table. Every text the user sees passes through tr or trc.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text for the message table where it stands in a table; the lookup is
// made where the text is shown.
#define N_(text) text
#define NC_(context, text) text

namespace lang {

enum class Language : uint8_t { polish, english };

void set_language(Language language);
Language language();
bool english();

// The text in the chosen language. A Polish text stands for itself; a text
// the message table does not hold is shown as it is.
std::string_view tr(std::string_view polish);
// The same for a text whose English depends on where it stands.
std::string_view trc(std::string_view context, std::string_view polish);
// The English of a text, whatever the language chosen; empty when none.
std::string_view english_of(std::string_view context, std::string_view polish);

// The pattern with its "%s" replaced by the value (where the words of a
// language put it).
std::string fill(std::string_view pattern, std::string_view value);
// The same with several: each "%s" in turn takes the next value.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);
// n and the word in the form that goes with it ("1 wiersz", "2 wiersze",
// "5 wierszy"; "1 row", "2 rows"): the three Polish forms, each marked for
// the message table, and in English the one form or the other.
std::string counted(long n, std::string_view one, std::string_view few, std::string_view many);

// UTF-8 text as the screens can show it: the Polish letters without their
// marks ("Chlodzenie" for "Chłodzenie"), any other character that is not
// ASCII as '?'.
std::string ascii_folded(std::string_view utf8);

// --lang VALUE, else VELDANO_LANG, else the locale (LC_ALL, LC_MESSAGES,
// LANG, the first one set): English for "en*", Polish for everything else.
// An option or VELDANO_LANG that is neither "en" nor "pl" is refused.
bool choose_language(std::string_view option, Language& out, std::string& error);
Language language_of_locale(std::string_view lc_all, std::string_view lc_messages, std::string_view lang);

}  // namespace lang
