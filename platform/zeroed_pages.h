// Zeroed memory that a package keeps for the whole run (the numerical core's
// tables). Header only, so that the packages built without the platform take
// their pages the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace platform {

// Never given back. On Linux in huge pages where the system gives them out:
// a fresh process then takes a few page faults for a large table instead of
// one for every small page it touches, which in a virtual machine cost
// microseconds each. nullptr when there is no memory.
inline void* zeroed_pages(std::size_t bytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    constexpr std::size_t huge_page = std::size_t(2) << 20;
    const std::size_t length = (bytes + huge_page - 1) / huge_page * huge_page + huge_page;
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    // From the first boundary of a huge page inside; a hint only.
    const std::size_t past = reinterpret_cast<std::uintptr_t>(p) % huge_page;
    char* start = static_cast<char*>(p) + (past == 0 ? 0 : huge_page - past);
    madvise(start, length - huge_page, MADV_HUGEPAGE);
    return start;
#else
    return std::calloc(bytes, 1);
#endif
}

}  // namespace platform
