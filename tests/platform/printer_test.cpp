// LPT1: where the bytes go and what the BIOS status byte says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/halt_code.h"

namespace {

using namespace platform;

constexpr uint8_t time_out = 0x01, io_error = 0x08, selected = 0x10;

class Printer : public platform_test::Machine {
protected:
    void start_printer(const std::string& path) {
        Options options;
        options.printer = path;
        restart(options);
    }
};

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(Printer, WithoutAPrinterTheStatusReportsATimeOutAndWritesFail) {
    EXPECT_EQ(printer_status_byte(), time_out);
    EXPECT_NE(printer_write('A'), 0);
    EXPECT_EQ(printer_status_byte(), time_out);
}

TEST_F(Printer, AFileKeepsEarlierPagesAndReceivesEveryByteAtOnce) {
    platform_test::TempDir dir;
    const std::string path = dir / "lpt1";
    {
        std::ofstream old(path);
        old << "paper left from before";
    }
    start_printer(path);
    EXPECT_EQ(printer_status_byte(), selected);
    const std::string bytes(
        "\x1b"
        "3\x18\x1b*\x00^\x01\r\n\xff",
        11);
    for (char c : bytes) ASSERT_EQ(printer_write(uint8_t(c)), 0);
    // Read while the printer is still open: nothing waits in a buffer.
    EXPECT_EQ(contents(path), "paper left from before" + bytes);
    EXPECT_EQ(printer_status_byte(), selected);
    // The next session's pages follow this one's.
    start_printer(path);
    ASSERT_EQ(printer_write('2'), 0);
    EXPECT_EQ(contents(path), "paper left from before" + bytes + "2");
}

TEST_F(Printer, APipeThatNobodyReadsIsNotReadyAndDoesNotHoldTheStart) {
    platform_test::TempDir dir;
    const std::string path = dir / "lpt1";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    start_printer(path);
    EXPECT_EQ(printer_status_byte() & (time_out | selected), time_out);
}

TEST_F(Printer, APrinterSwitchedOnAfterTheStartIsFoundByTheStatus) {
    platform_test::TempDir dir;
    const std::string path = dir / "lpt1";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    start_printer(path);
    EXPECT_EQ(printer_status_byte(), time_out);
    EXPECT_NE(printer_write('A'), 0);
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(printer_status_byte(), selected);
    EXPECT_EQ(printer_write('B'), 0);
    char got = 0;
    EXPECT_EQ(read(reader, &got, 1), 1);
    EXPECT_EQ(got, 'B');
    close(reader);
}

TEST_F(Printer, APipeWithAReaderReceivesTheBytesUntilTheReaderGoes) {
    platform_test::TempDir dir;
    const std::string path = dir / "lpt1";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    start_printer(path);
    EXPECT_EQ(printer_status_byte(), selected);
    EXPECT_EQ(printer_write('A'), 0);
    char got = 0;
    EXPECT_EQ(read(reader, &got, 1), 1);
    EXPECT_EQ(got, 'A');
    // The reader gone, a write fails like a printer switched off, and the
    // status says so until a reader comes back.
    close(reader);
    EXPECT_NE(printer_write('B'), 0);
    EXPECT_EQ(printer_status_byte(), time_out);
    const int again = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(again, 0);
    EXPECT_EQ(printer_status_byte(), selected);
    EXPECT_EQ(printer_write('C'), 0);
    EXPECT_EQ(read(again, &got, 1), 1);
    EXPECT_EQ(got, 'C');
    close(again);
}

TEST_F(Printer, AFullDeviceFailsEveryWriteAndStaysReady) {
    start_printer("/dev/full");
    EXPECT_EQ(printer_status_byte(), selected);
    EXPECT_NE(printer_write(0x1B), 0);
    // Asked again, the device takes data: a failure shows in the write's result.
    EXPECT_EQ(printer_status_byte(), selected);
    EXPECT_NE(printer_write(0x1B), 0);
}

// A write into a pipe that is full and never read: it waits, and must end.
struct StuckWrite {
    const char* name;
    const char* keys;
    const char* time_out_ms;  // VELDANO_PRINTER_TIMEOUT_MS
    const char* bound_ms;     // VELDANO_MAX_VIRTUAL_MS, "" for none
    int halt;                 // the exit code the write ends the program with, -1 when it returns
};
// clang-format off
// name                 keys            time-out  bound  halt
constexpr StuckWrite stuck_writes[] = {
    {"TimeOut",          "",             "30",     "",    -1},
    {"EscTyped",         "wait:3 Esc",   "60000",  "",    -1},
    {"WindowClosed",     "wait:3 close", "60000",  "",     0},
    {"VirtualTimeBound", "",             "60000",  "5",    4},
};
// clang-format on

// Ends the test process when a write blocks: a hang must show as a failure.
void blocked_for_good(int) {
    const char message[] = "printer write still blocked: the test gave up\n";
    (void)!write(2, message, sizeof message - 1);
    _exit(1);
}

TEST_F(Printer, AWriteThatWaitsForAStuckPrinterEnds) {
    for (const StuckWrite& c : stuck_writes) {
        SCOPED_TRACE(c.name);
        platform_test::TempDir dir;
        const std::string path = dir / "lpt1";
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        // Fill the pipe from the side, so that the printer's first write waits.
        const int filler = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(filler, 0);
        const std::string chunk(4096, 'x');
        while (write(filler, chunk.data(), chunk.size()) > 0) {}
        while (write(filler, chunk.data(), 1) > 0) {}
        setenv("VELDANO_PRINTER_TIMEOUT_MS", c.time_out_ms, 1);
        setenv("VELDANO_MAX_VIRTUAL_MS", c.bound_ms, 1);
        Options options;
        options.printer = path;
        options.keys = c.keys;
        restart(options);
        EXPECT_EQ(printer_status_byte(), selected | time_out);  // it takes no data now

        std::signal(SIGALRM, blocked_for_good);
        alarm(30);
        int result = 0;
        EXPECT_EQ(test_support::halt_code([&] { result = printer_write('A'); }), c.halt);
        if (c.halt < 0) {
            EXPECT_NE(result, 0);
            // Given up once, the printer fails at once until it takes data again.
            EXPECT_NE(printer_write('B'), 0);
            EXPECT_EQ(printer_status_byte(), selected | time_out);
        }
        alarm(0);
        unsetenv("VELDANO_PRINTER_TIMEOUT_MS");
        unsetenv("VELDANO_MAX_VIRTUAL_MS");
        close(filler);
        close(reader);
    }
}

TEST_F(Printer, APathThatCannotBeOpenedIsNotReady) {
    platform_test::TempDir dir;
    for (const std::string& path : {dir.path.string(), dir / "no/such/dir/lpt1"}) {
        start_printer(path);
        EXPECT_EQ(printer_status_byte() & (time_out | selected), time_out) << path;
        EXPECT_NE(printer_write('x'), 0) << path;
    }
}

TEST_F(Printer, TheEnvironmentNamesThePrinterWhenNoOptionDoes) {
    platform_test::TempDir dir;
    setenv("VELDANO_PRINTER", (dir / "env-lpt").c_str(), 1);
    restart();
    EXPECT_EQ(printer_write('E'), 0);
    EXPECT_EQ(contents(dir / "env-lpt"), "E");

    start_printer(dir / "option-lpt");  // the option wins
    EXPECT_EQ(printer_write('O'), 0);
    EXPECT_EQ(contents(dir / "option-lpt"), "O");
    EXPECT_EQ(contents(dir / "env-lpt"), "E");
    unsetenv("VELDANO_PRINTER");
}

// ---------------------------------------------------------------- the page handler

struct Handed {
    std::string bytes;
    bool queued;
    std::string queue;
};
std::vector<Handed> handed;
bool handler_delivers = true;

bool record_page(const PrintedPage& page, std::string& error) {
    handed.push_back({std::string(page.bytes.begin(), page.bytes.end()), page.queued, std::string(page.queue)});
    if (!handler_delivers) error = "the queue refused it";
    return handler_delivers;
}

class PrintedPages : public Printer {
protected:
    void SetUp() override {
        Printer::SetUp();
        handed.clear();
        handler_delivers = true;
        previous_ = set_page_handler(record_page);
    }
    void TearDown() override {
        set_page_handler(previous_);
        Printer::TearDown();
    }
    // The bytes as a dump sends them, then the dump's end; false when a write failed.
    static bool print_page(const std::string& bytes) {
        bool all = true;
        for (char c : bytes) all = printer_write(uint8_t(c)) == 0 && all;
        return all;
    }

private:
    PageHandler previous_ = nullptr;
};

enum class Kind { file, device, pipe, queue };
struct KindCase {
    const char* name;
    Kind kind;
    const char* printer;  // for the device and the queue
    const char* queue;    // what the handler is told
};
// clang-format off
// name           kind          printer      queue
constexpr KindCase kind_cases[] = {
    {"File",       Kind::file,   "",          ""},
    {"Device",     Kind::device, "/dev/null", ""},
    {"Pipe",       Kind::pipe,   "",          ""},
    {"Queue",      Kind::queue,  "lp:",       ""},
    {"NamedQueue", Kind::queue,  "lp:laser",  "laser"},
};
// clang-format on

TEST_F(PrintedPages, EveryPrinterHandsEachDumpOverOnceAsItTookIt) {
    for (const KindCase& c : kind_cases) {
        SCOPED_TRACE(c.name);
        handed.clear();
        platform_test::TempDir dir;
        const std::string path = c.kind == Kind::file || c.kind == Kind::pipe ? dir / "lpt1" : c.printer;
        int reader = -1;
        if (c.kind == Kind::pipe) {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
        }
        start_printer(path);
        ASSERT_TRUE(print_page("\x1b\x33\x18one"));
        EXPECT_EQ(printer_end_page(), 0);
        // A dump that printed nothing hands nothing over.
        EXPECT_EQ(printer_end_page(), 0);
        ASSERT_TRUE(print_page("two"));
        EXPECT_EQ(printer_end_page(), 0);
        ASSERT_EQ(handed.size(), 2u);
        EXPECT_EQ(handed[0].bytes, "\x1b\x33\x18one");
        EXPECT_EQ(handed[1].bytes, "two");
        for (const Handed& h : handed) {
            EXPECT_EQ(h.queued, c.kind == Kind::queue);
            EXPECT_EQ(h.queue, c.queue);
        }
        if (c.kind == Kind::file) {
            EXPECT_EQ(contents(path), "\x1b\x33\x18onetwo");
        }
        if (reader >= 0) close(reader);
    }
}

TEST_F(PrintedPages, ADumpWithAFailedWriteIsNotHandedOverAndTheNextOneIsWhole) {
    // A full device fails every write.
    start_printer("/dev/full");
    EXPECT_FALSE(print_page("lost"));
    EXPECT_EQ(printer_end_page(), 0);
    EXPECT_TRUE(handed.empty());

    // A reader that goes in the middle of a page, and comes back for the next one.
    platform_test::TempDir dir;
    const std::string path = dir / "lpt1";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    start_printer(path);
    ASSERT_TRUE(print_page("AB"));
    close(reader);
    EXPECT_FALSE(print_page("CD"));
    reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Taken by the printer again before the page ends: still a page with a hole.
    EXPECT_EQ(printer_status_byte(), selected);
    EXPECT_TRUE(print_page("EF"));
    EXPECT_EQ(printer_end_page(), 0);
    EXPECT_TRUE(handed.empty());
    ASSERT_TRUE(print_page("GH"));
    EXPECT_EQ(printer_end_page(), 0);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].bytes, "GH");
    close(reader);
}

TEST_F(PrintedPages, APageTheHandlerCannotDeliverFailsTheDump) {
    platform_test::TempDir dir;
    for (const std::string& path : {dir / "lpt1", std::string("lp:")}) {
        SCOPED_TRACE(path);
        handler_delivers = false;
        start_printer(path);
        ASSERT_TRUE(print_page("page"));
        EXPECT_NE(printer_end_page(), 0);
    }
    // A queue without anyone to hand its page over is never ready, and its pages fail.
    set_page_handler(nullptr);
    start_printer("lp:");
    EXPECT_EQ(printer_status_byte(), time_out);
    ASSERT_TRUE(print_page("page"));
    EXPECT_NE(printer_end_page(), 0);
    // Any other printer has its paper without one.
    start_printer(dir / "lpt2");
    ASSERT_TRUE(print_page("page"));
    EXPECT_EQ(printer_end_page(), 0);
}

}  // namespace
