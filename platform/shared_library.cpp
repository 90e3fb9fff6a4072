// The loader behind platform/shared_library.h.
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace platform {

// Wraps dlopen, dlsym and dlclose so that a failed load or lookup comes back as nullptr with a
// one-line reason naming the library.
void* open_library(const char* soname, std::string& error) {
    // RTLD_NOW resolves undefined symbols here, so a missing one fails the load, not a later call.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = std::string("cannot load ") + soname + " (" + (why ? why : "not found") + ")";
    }
    return handle;
}

void close_library(void* handle) { dlclose(handle); }

void* library_function(void* handle, const char* soname, const char* name, std::string& error) {
    void* f = dlsym(handle, name);
    if (!f) error = std::string("cannot load ") + soname + " (it has no " + name + ")";
    return f;
}

}  // namespace platform
