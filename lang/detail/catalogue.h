// The compiled English catalogue, generated from lang/en.po at build time.
#pragma once

#include <cstddef>
#include <string_view>

namespace lang::detail {

struct Entry {
    std::string_view context, polish, english;
};

extern const Entry catalogue_en[];
extern const std::size_t catalogue_en_size;

}  // namespace lang::detail
