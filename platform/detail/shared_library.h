// Libraries that only some runs use (the window's, the PDF's) are opened at
// their first use, so that a run without them does not wait for the loader
// to map them and everything they depend on. Only a soname is ever opened:
// the system's search path finds it, never a path of the user's.
#pragma once

#include <dlfcn.h>

#include <string>

namespace platform::detail {

// The library, or nullptr with a one-line reason that names it.
inline void* open_library(const char* soname, std::string& error) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = std::string("cannot load ") + soname + " (" + (why ? why : "not found") + ")";
    }
    return handle;
}

// Points f at the library's function of that name; false with a one-line
// reason when the library has none (an older version than the one built for).
template <typename F>
bool take_function(void* handle, const char* soname, const char* name, F*& f, std::string& error) {
    f = reinterpret_cast<F*>(dlsym(handle, name));
    if (f) return true;
    error = std::string("cannot load ") + soname + " (it has no " + name + ")";
    return false;
}

// Opens the library and lets take(handle) fetch its functions; a library
// that lacks one is closed again. False with the reason in error.
template <typename Take>
bool open_functions(const char* soname, std::string& error, Take take) {
    void* handle = open_library(soname, error);
    if (!handle) return false;
    if (take(handle)) return true;
    dlclose(handle);
    return false;
}

}  // namespace platform::detail
