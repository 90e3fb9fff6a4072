// Every test sees the program in Polish, its own language, whatever the
// locale of the machine that runs it; a test that wants English asks for it
// with --lang en. Programs the tests start inherit the same environment.
#include <cstdlib>
#include <initializer_list>

namespace {

const bool locale_cleared = [] {
    for (const char* name : {"VELDANO_LANG", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
    return true;
}();

}  // namespace
