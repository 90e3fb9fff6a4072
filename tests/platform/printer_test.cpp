// LPT1: where the bytes go and what the BIOS status byte says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/platform.h"
#include "tests/platform/platform_fixture.h"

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
    EXPECT_EQ(printer_status_byte() & (time_out | selected), time_out);
    EXPECT_NE(printer_write('A'), 0);
    EXPECT_TRUE(printer_status_byte() & io_error);
}

TEST_F(Printer, AFileReceivesEveryByteAtOnce) {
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
    EXPECT_EQ(contents(path), bytes);
    EXPECT_EQ(printer_status_byte(), selected);
}

TEST_F(Printer, APipeThatNobodyReadsIsNotReadyAndDoesNotHoldTheStart) {
    platform_test::TempDir dir;
    const std::string path = dir / "lpt1";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    start_printer(path);
    EXPECT_EQ(printer_status_byte() & (time_out | selected), time_out);
}

TEST_F(Printer, APipeWithAReaderReceivesTheBytes) {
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
    // The reader gone, a write fails like a printer switched off.
    close(reader);
    EXPECT_NE(printer_write('B'), 0);
    EXPECT_TRUE(printer_status_byte() & io_error);
}

TEST_F(Printer, AFullDeviceGivesAnIoResultAndTheErrorBit) {
    start_printer("/dev/full");
    EXPECT_EQ(printer_status_byte(), selected);
    EXPECT_NE(printer_write(0x1B), 0);
    EXPECT_EQ(printer_status_byte(), selected | io_error);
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

}  // namespace
