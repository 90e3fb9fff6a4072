// Libraries that only some runs use (the window's, the PDF's) are opened at
// their first use, so that a run without them does not wait for the loader
// to map them and everything they depend on. Only a soname is ever opened:
// the system's search path finds it, never a path of the user's.
#pragma once

#include <string>

namespace platform {

// The library, or nullptr with a one-line reason that names it.
void* open_library(const char* soname, std::string& error);
void close_library(void* handle);
// The library's function of that name, or nullptr with a one-line reason
// (an older version than the one built for).
void* library_function(void* handle, const char* soname, const char* name, std::string& error);

// Points f at the library's function of that name; false with the reason
// when the library has none.
template <typename F>
bool take_function(void* handle, const char* soname, const char* name, F*& f, std::string& error) {
    f = reinterpret_cast<F*>(library_function(handle, soname, name, error));
    return f != nullptr;
}

// Opens the library and lets take(handle) fetch its functions; a library
// that lacks one is closed again. False with the reason in error.
template <typename Take>
bool open_functions(const char* soname, std::string& error, Take take) {
    void* handle = open_library(soname, error);
    if (!handle) return false;
    if (take(handle)) return true;
    close_library(handle);
    return false;
}

}  // namespace platform
