// veldano-print: turns the printer byte stream of screen dumps into the pages
// a printer would give, as PNG pictures or as a PDF of paper sheets, for
// users without a dot-matrix printer.
#pragma once

#include <cstdio>

namespace print_program {

constexpr int usage_error = 2;

// The whole program on its arguments (argv[0] is the program name); returns
// the exit code.
int run_print(int argc, const char* const* argv, std::FILE* err);

}  // namespace print_program
