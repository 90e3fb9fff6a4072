// The heap: the byte limit, the free-memory reports and the heap-error hook.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/platform.h"
#include "tests/platform/platform_fixture.h"

namespace {

using namespace platform;

// Checks what the heap reports after requests, frees, refusals and a restart, with a limit passed
// through the environment or without one. A refused request ends in a null pointer or in a Halt,
// which halt_code_of_alloc() turns into a number. The hook below decides which: it returns
// hook_answer and leaves the refused size in last_request, so a test sets the answer before it
// asks.
uint32_t last_request = 0;
int hook_answer = 0;
int hook_record(uint32_t size) {
    last_request = size;
    return hook_answer;
}

class Heap : public platform_test::Machine {
protected:
    // The variable matters only while restart() runs; clearing it afterwards keeps the limit out
    // of later starts.
    void limit(const char* bytes) {
        setenv("VELDANO_HEAP_LIMIT", bytes, 1);
        restart();
        unsetenv("VELDANO_HEAP_LIMIT");
    }
    // Gives -1 when the request succeeds; that block then stays in use, as its pointer is dropped.
    static int halt_code_of_alloc(uint32_t size) {
        try {
            heap_alloc(size);
        } catch (const Halt& h) {
            return h.code;
        }
        return -1;
    }
};

TEST_F(Heap, BlocksCountAgainstTheLimitInEightByteUnits) {
    limit("20000");
    EXPECT_EQ(mem_avail(), 20000u);
    void* screen = heap_alloc(4011);
    ASSERT_NE(screen, nullptr);
    // 4011 is rounded up to 502 units of 8, which is 4016 bytes.
    EXPECT_EQ(mem_avail(), 20000u - 4016u);
    EXPECT_EQ(max_avail(), mem_avail());
    void* strip = heap_alloc(8);
    EXPECT_EQ(mem_avail(), 20000u - 4024u);
    EXPECT_EQ(heap_blocks_in_use(), 2u);
    heap_free(strip);
    heap_free(screen);
    EXPECT_EQ(mem_avail(), 20000u);
    EXPECT_EQ(heap_blocks_in_use(), 0u);
}

TEST_F(Heap, ARequestBeyondTheLimitEndsTheProgramWith203) {
    limit("10000");
    void* a = heap_alloc(9000);
    // 9000 is 1125 whole units, so 1000 bytes remain and 1001 is too much.
    EXPECT_EQ(halt_code_of_alloc(1001), 203);
    void* b = heap_alloc(1000);  // exactly what is left
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(mem_avail(), 0u);
    heap_free(b);
    heap_free(a);
}

TEST_F(Heap, TheHookAnswering1MakesTheRequestReturnNothing) {
    limit("10000");
    last_request = 0;
    hook_answer = 1;
    EXPECT_EQ(set_heap_error_hook(&hook_record), nullptr);
    EXPECT_EQ(heap_alloc(10001), nullptr);
    // The hook is told the size as asked, not rounded up to 10008.
    EXPECT_EQ(last_request, 10001u);
    EXPECT_EQ(heap_blocks_in_use(), 0u);
    EXPECT_EQ(mem_avail(), 10000u);

    hook_answer = 0;
    EXPECT_EQ(halt_code_of_alloc(20000), 203);
    EXPECT_EQ(last_request, 20000u);
    EXPECT_EQ(set_heap_error_hook(nullptr), &hook_record);
}

TEST_F(Heap, WithoutALimitRequestsSucceedAndPlentyIsReportedFree) {
    EXPECT_GE(mem_avail(), 16u * 1024 * 1024 - 1);
    void* big = heap_alloc(60000);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(heap_blocks_in_use(), 1u);
    heap_free(big);
}

// A program that ends while it holds saved screens must not leak them: the
// sanitizer build runs every ended program through here.
TEST_F(Heap, TheEndOfARunHandsBackEveryBlockStillHeld) {
    heap_alloc(4011);
    heap_alloc(56006);
    EXPECT_EQ(heap_blocks_in_use(), 2u);
    restart();
    EXPECT_EQ(heap_blocks_in_use(), 0u);
    EXPECT_GE(mem_avail(), 16u * 1024 * 1024 - 1);
}

}  // namespace
