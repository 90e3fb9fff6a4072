// A test's messages in the language it names; Polish, the program's own,
// again when it ends.
#pragma once

#include "lang/lang.h"

namespace test_support {

struct InLanguage {
    explicit InLanguage(lang::Language language) { lang::set_language(language); }
    ~InLanguage() { lang::set_language(lang::Language::polish); }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
};

}  // namespace test_support
