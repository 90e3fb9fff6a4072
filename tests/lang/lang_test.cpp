// The choice of the language and the lookup in the English message table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "lang/detail/messages.h"
#include "lang/lang.h"

namespace {

using lang::Language;

// The three locale values in their order of precedence. An empty string means that the variable is
// not set.
struct LocaleCase {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    Language expected;
};

// The first value that is not empty decides alone, with no falling through to the next. LC_ALL "C"
// gives Polish even though both other variables name English, and any locale that is not an "en"
// one gives Polish too.
TEST(LanguageOfLocale, EnglishOnlyForEnLocalesTheFirstSetOneDecides) {
    // clang-format off
    const LocaleCase cases[] = {
        {"",            "",            "",            Language::polish},   // nothing set
        {"",            "",            "C",           Language::polish},
        {"",            "",            "C.UTF-8",     Language::polish},
        {"",            "",            "POSIX",       Language::polish},
        {"",            "",            "pl_PL.UTF-8", Language::polish},
        {"",            "",            "de_DE.UTF-8", Language::polish},
        {"",            "",            "en_US.UTF-8", Language::english},
        {"",            "",            "en",          Language::english},
        {"",            "en_GB.UTF-8", "pl_PL.UTF-8", Language::english},  // LC_MESSAGES before LANG
        {"",            "pl_PL.UTF-8", "en_US.UTF-8", Language::polish},
        {"en_US.UTF-8", "pl_PL.UTF-8", "pl_PL.UTF-8", Language::english},  // LC_ALL first
        {"C",           "en_GB.UTF-8", "en_US.UTF-8", Language::polish},
    };
    // clang-format on
    for (const LocaleCase& c : cases)
        EXPECT_EQ(lang::language_of_locale(c.lc_all, c.lc_messages, c.lang), c.expected)
            << c.lc_all << "|" << c.lc_messages << "|" << c.lang;
}

// Unlike LocaleCase this tells nullptr from an empty string, because the variables are really set
// in the environment and both states are tried. For refused rows the expected language is not
// looked at.
struct ChoiceCase {
    const char* option;
    const char* veldano_lang;  // nullptr: unset
    const char* locale;        // LANG; nullptr: unset
    bool accepted;
    Language expected;
};

// Names must match exactly, so "EN" is refused. A bad name is an error and not a reason to try the
// next source: "de" in the variable is refused although the locale after it would give English.
TEST(ChooseLanguage, OptionBeforeVariableBeforeLocaleAndUnknownNamesRefused) {
    // clang-format off
    const ChoiceCase cases[] = {
        {"en", "pl",    "pl_PL.UTF-8", true,  Language::english},
        {"pl", "en",    "en_US.UTF-8", true,  Language::polish},
        {"",   "en",    "pl_PL.UTF-8", true,  Language::english},
        {"",   "pl",    "en_US.UTF-8", true,  Language::polish},
        {"",   nullptr, "en_US.UTF-8", true,  Language::english},
        {"",   nullptr, nullptr,       true,  Language::polish},
        {"",   "",      "en_US.UTF-8", true,  Language::english},  // an empty variable counts as unset
        {"fr", nullptr, nullptr,       false, Language::polish},
        {"EN", nullptr, nullptr,       false, Language::polish},
        {"",   "de",    "en_US.UTF-8", false, Language::polish},
    };
    // clang-format on
    for (const ChoiceCase& c : cases) {
        // The pointers are tested first because appending a null pointer to a std::string is
        // undefined.
        SCOPED_TRACE(std::string(c.option) + "|" + (c.veldano_lang ? c.veldano_lang : "-") + "|" +
                     (c.locale ? c.locale : "-"));
        // Both outrank LANG. Left set by the machine running the test, they would decide in place
        // of the locale column.
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        if (c.veldano_lang)
            setenv("VELDANO_LANG", c.veldano_lang, 1);
        else
            unsetenv("VELDANO_LANG");
        if (c.locale)
            setenv("LANG", c.locale, 1);
        else
            unsetenv("LANG");
        Language chosen = Language::polish;
        std::string error;
        EXPECT_EQ(lang::choose_language(c.option, chosen, error), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(chosen, c.expected);
        } else {
            // A refusal must come with a text saying why.
            EXPECT_FALSE(error.empty());
        }
    }
    // The last row leaves "de" and an English locale behind, which tests run later in this process
    // would otherwise see.
    unsetenv("VELDANO_LANG");
    unsetenv("LANG");
}

// For tests that switch the language, which is shared by the whole process.
class Lookup : public testing::Test {
protected:
    // Runs after a failed assertion as well, so the next test starts in Polish in either case.
    void TearDown() override { lang::set_language(Language::polish); }
};

TEST_F(Lookup, PolishTextsStandForThemselves) {
    lang::set_language(Language::polish);
    EXPECT_EQ(lang::tr(" Koniec"), " Koniec");
    EXPECT_EQ(lang::trc("key bar", "Esc - powrot"), "Esc - powrot");
}

// The Polish text, blanks included, is the key together with its context. When no entry matches,
// the text comes back unchanged, as the formula and the unknown context show.
TEST_F(Lookup, EnglishComesFromTheMessageTableByContext) {
    lang::set_language(Language::english);
    EXPECT_EQ(lang::tr(" Koniec"), " Quit");
    EXPECT_EQ(lang::trc("key bar", "Esc - powrot"), "Esc - back");
    EXPECT_EQ(lang::trc("yes/no dialog", "    Tak    Nie  "), "    Yes    No   ");
    // A formula is not in the message table and reads alike in both languages.
    EXPECT_EQ(lang::tr("y(t) = sin(t)"), "y(t) = sin(t)");
    // The same text under another context is another entry.
    EXPECT_EQ(lang::trc("no such context", " Koniec"), " Koniec");
}

// The value replaces %s wherever the template has it, so a translation may move it. A template
// without %s comes back as it is and the value is dropped.
TEST_F(Lookup, FillPutsTheValueWhereTheLanguagePutsIt) {
    EXPECT_EQ(lang::fill(" Czy koniec pracy programu %s? ", "VELDANO"), " Czy koniec pracy programu VELDANO? ");
    EXPECT_EQ(lang::fill(" Quit the %s program? ", "VELDANO"), " Quit the VELDANO program? ");
    EXPECT_EQ(lang::fill("no place", "VELDANO"), "no place");
}

// The table is searched by halving: it must be sorted and hold each text once.
TEST(MessageTable, SortedUniqueAndPlainAscii) {
    // Keeps an empty or cut-off table from passing just because the loop has little or nothing to
    // check.
    ASSERT_GT(lang::detail::messages_en_size, 100u);
    for (std::size_t i = 0; i < lang::detail::messages_en_size; ++i) {
        const lang::detail::Entry& e = lang::detail::messages_en[i];
        EXPECT_FALSE(e.english.empty()) << e.polish;
        for (char c : e.english) EXPECT_TRUE(c >= 32 && c < 127) << e.english;
        if (i == 0) continue;
        const lang::detail::Entry& before = lang::detail::messages_en[i - 1];
        // Context is compared first and the Polish text second. The comparison is strict, so a
        // repeated pair fails just like one out of order.
        EXPECT_TRUE(before.context < e.context || (before.context == e.context && before.polish < e.polish))
            << before.polish << " / " << e.polish;
        // Goes through the real lookup, so the order checked here is also shown to be the one the
        // search expects.
        EXPECT_EQ(lang::english_of(e.context, e.polish), e.english);
    }
}

}  // namespace
