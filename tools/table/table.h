// veldano-table: the end and nodal errors of the methods on one problem as
// the step count doubles, for teachers preparing a lesson.
#pragma once

#include <cstdio>

namespace table {

constexpr int output_error = 1;  // the table could not be written
constexpr int usage_error = 2;

// Runs the program on its arguments (argv[0] is the program name); returns
// the exit code. Results go to out, the one-line errors to err.
// Every write is checked: a table that cannot be written all is a one-line
// error and output_error.
int run_table(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// Closes out after the run; a failing close turns success into output_error.
int close_output(int code, std::FILE* out, std::FILE* err);

}  // namespace table
