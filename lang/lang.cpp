// Language choice and the lookup in the English message table.
#include "lang/lang.h"

#include <algorithm>
#include <cstdlib>

#include "lang/detail/messages.h"

namespace lang {

namespace {

struct State {
    Language language;
};
constinit State state{};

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
    const detail::Entry* it = std::lower_bound(first, last, polish, [&](const detail::Entry& e, std::string_view text) {
        return e.context != context ? e.context < context : e.polish < text;
    });
    if (it == last || it->context != context || it->polish != polish) return {};
    return it->english;
}

std::string_view trc(std::string_view context, std::string_view polish) {
    if (!english()) return polish;
    const std::string_view text = english_of(context, polish);
    return text.empty() ? polish : text;
}

std::string_view tr(std::string_view polish) { return trc({}, polish); }

std::string fill(std::string_view pattern, std::string_view value) {
    std::string out(pattern);
    const std::size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, value);
    return out;
}

Language language_of_locale(std::string_view lc_all, std::string_view lc_messages, std::string_view lang) {
    std::string_view locale = !lc_all.empty() ? lc_all : !lc_messages.empty() ? lc_messages : lang;
    return locale.substr(0, 2) == "en" ? Language::english : Language::polish;
}

bool choose_language(std::string_view option, Language& out, std::string& error) {
    if (!option.empty()) {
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
