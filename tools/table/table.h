// veldano-table: the end and nodal errors of the methods on one problem as
// the step count doubles, for teachers preparing a lesson.
#pragma once

#include <cstdio>

namespace table {

constexpr int usage_error = 2;

// Runs the program on its arguments (argv[0] is the program name); returns
// the exit code. Results go to out, the one-line errors to err.
int run_table(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace table
