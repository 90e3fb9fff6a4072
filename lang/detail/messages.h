// The English message table, compiled from lang/en.po at build time.
#pragma once

#include <cstddef>
#include <string_view>

namespace lang::detail {

struct Entry {
    std::string_view context, polish, english;
};

extern const Entry messages_en[];
extern const std::size_t messages_en_size;

}  // namespace lang::detail
