// The program's heap: blocks with a byte limit and the heap-error hook.
#include <cstdlib>

#include "platform/detail/pieces.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr int heap_overflow = 203;
// What an unlimited heap reports as free: more than the program ever asks for.
constexpr uint64_t unlimited_report = 16u * 1024 * 1024;
// Blocks are counted in the 8-byte granules of the classic heap manager.
constexpr uint64_t granule = 8;

// Every block is on one list, so that the end of a run can hand all of them
// back, as the machine did when a program ended.
struct Header {
    uint64_t size;  // rounded
    uint64_t pad;   // keeps the block 16-byte aligned
    Header* prev;
    Header* next;
};

struct HeapState {
    uint64_t limit;  // 0: unlimited
    uint64_t used;
    uint32_t blocks;
    HeapErrorHook hook;
    Header* newest;
};
constinit HeapState state{};

uint64_t rounded(uint32_t size) { return (uint64_t{size} + granule - 1) / granule * granule; }

uint64_t free_bytes() {
    const uint64_t total = state.limit ? state.limit : unlimited_report;
    return state.used < total ? total - state.used : 0;
}

}  // namespace

HeapErrorHook set_heap_error_hook(HeapErrorHook hook) {
    const HeapErrorHook previous = state.hook;
    state.hook = hook;
    return previous;
}

void* heap_alloc(uint32_t size) {
    const uint64_t bytes = rounded(size);
    void* raw = nullptr;
    if (!state.limit || bytes <= free_bytes()) raw = std::malloc(sizeof(Header) + bytes);
    if (!raw) {
        if (state.hook && state.hook(size) == 1) return nullptr;
        halt(heap_overflow);
    }
    auto* header = static_cast<Header*>(raw);
    header->size = bytes;
    header->prev = state.newest;
    header->next = nullptr;
    if (state.newest) state.newest->next = header;
    state.newest = header;
    state.used += bytes;
    ++state.blocks;
    return header + 1;
}

void heap_free(void* block) {
    if (!block) return;
    Header* header = static_cast<Header*>(block) - 1;
    if (header->prev) header->prev->next = header->next;
    if (header->next) header->next->prev = header->prev;
    if (state.newest == header) state.newest = header->prev;
    state.used -= header->size;
    --state.blocks;
    std::free(header);
}

uint32_t mem_avail() {
    const uint64_t free = free_bytes();
    return free > UINT32_MAX ? UINT32_MAX : uint32_t(free);
}

// Blocks are freed in stack order, so the free memory is never fragmented.
uint32_t max_avail() { return mem_avail(); }

uint32_t heap_blocks_in_use() { return state.blocks; }

namespace detail {

void heap_start(uint64_t limit_bytes) {
    heap_reset();
    state.limit = limit_bytes;
}

// The end of a run frees every block still held; their owners are started
// afresh before they are used again.
void heap_reset() {
    while (state.newest) {
        Header* older = state.newest->prev;
        std::free(state.newest);
        state.newest = older;
    }
    state = HeapState{};
}

}  // namespace detail
}  // namespace platform
