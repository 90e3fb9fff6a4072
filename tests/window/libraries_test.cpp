// The window's and the PDF's libraries are opened only when used: a headless
// run maps neither, and a missing one is one clear line, on the path the
// program takes when it cannot have what it needs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/detail/sdl_api.h"
#include "printout/printout.h"
#include "shell/shell.h"
#include "tests/support/temp_dir.h"
#include "tools/print/print_program.h"

namespace {

using test_support::TempDir;

constexpr const char* missing = "libveldano-missing.so.0";

int run_program(std::vector<std::string> args) {
    args.insert(args.begin(), "veldano");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return shell::run(int(args.size()), argv.data());
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int count_lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

class Libraries : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : {"VELDANO_VIDEO", "VELDANO_VIDEO_MODE", "VELDANO_FAULT", "VELDANO_PRINTER"}) unsetenv(v);
    }
    void TearDown() override {
        platform::detail::use_sdl_library(nullptr);
        printout::detail::use_cairo_library(nullptr);
    }
};

// Each test runs in a process of its own: nothing else has loaded them.
TEST_F(Libraries, AHeadlessRunThatPrintsMapsNeither) {
    TempDir dir;
    EXPECT_EQ(run_program({"--headless", "--keys", "Enter 1 Enter D Esc Esc Esc T", "--printer", dir / "lpt1"}), 0);
    EXPECT_GT(read_file(dir / "lpt1").size(), 1000u);  // the dump was printed
    const std::string maps = read_file("/proc/self/maps");
    ASSERT_NE(maps.find("libz.so"), std::string::npos);  // the program's own libraries are listed
    EXPECT_EQ(maps.find("libSDL2"), std::string::npos);
    EXPECT_EQ(maps.find("libcairo"), std::string::npos);
}

// Without the library, or with one that lacks a function, the window cannot
// open: the program says why in one line and ends as without a display.
struct Broken {
    const char* library;
    const char* reason;  // in the line, beside the library's name
};
// library               reason
constexpr Broken broken_sdl[] = {
    {missing, "cannot open shared object file"},
    {"libz.so.1", "it has no SDL_SetHint"},
};

TEST_F(Libraries, WithoutSdlTheWindowSaysWhyInOneLineAndTheRunEndsWith1) {
    setenv("DISPLAY", ":97", 1);
    for (const Broken& b : broken_sdl) {
        SCOPED_TRACE(b.library);
        platform::detail::use_sdl_library(b.library);
        testing::internal::CaptureStderr();
        const int code = run_program({});
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1);
        EXPECT_EQ(count_lines(err), 1) << err;
        EXPECT_EQ(err.rfind("veldano: no window: cannot load ", 0), 0u) << err;
        EXPECT_NE(err.find(b.library), std::string::npos) << err;
        EXPECT_NE(err.find(b.reason), std::string::npos) << err;
        EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    }
}

// A build without cairo writes no PDF at all: nothing to show there.
bool builds_pdfs() {
    printout::PdfWriter w;
    std::vector<uint8_t> out;
    std::string error;
    const bool begun = printout::pdf_begin(w, printout::Paper::a4, out, error);
    printout::pdf_end(w, error);
    return begun;
}

TEST_F(Libraries, WithoutCairoAPdfFailsWithTheReason) {
    if (!builds_pdfs()) GTEST_SKIP() << "built without cairo";
    printout::detail::use_cairo_library(missing);
    printout::PdfWriter w;
    std::vector<uint8_t> out{1, 2, 3};
    std::string error;
    EXPECT_FALSE(printout::pdf_begin(w, printout::Paper::a4, out, error));
    EXPECT_EQ(error.rfind("no PDF: cannot load libveldano-missing.so.0 (", 0), 0u) << error;
    EXPECT_NE(error.find("cannot open shared object file"), std::string::npos) << error;
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(printout::pdf_page(w, printout::Page{.width = 1, .height = 1, .dots = {1}}, error));
    EXPECT_TRUE(printout::pdf_end(w, error));

    // The same library once it is there again: the failure was not kept.
    printout::detail::use_cairo_library(nullptr);
    EXPECT_TRUE(builds_pdfs());
}

TEST_F(Libraries, WithoutCairoVeldanoPrintSaysWhyAndWritesNothing) {
    if (!builds_pdfs()) GTEST_SKIP() << "built without cairo";
    printout::detail::use_cairo_library(missing);
    TempDir dir;
    std::ofstream(dir / "in.prn", std::ios::binary) << "\x1b@\x1b"
                                                       "3\x18"
                                                       "A\r\n\f";
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    const std::string in = dir / "in.prn", pdf = dir / "out.pdf";
    const char* argv[] = {"veldano-print", in.c_str(), pdf.c_str()};
    EXPECT_EQ(print_program::run_print(3, argv, err), print_program::usage_error);
    std::rewind(err);
    std::string text(4096, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), err));
    std::fclose(err);
    EXPECT_EQ(text.rfind("veldano-print: no PDF: cannot load libveldano-missing.so.0 (", 0), 0u) << text;
    EXPECT_EQ(count_lines(text), 1) << text;
    struct stat st {};
    EXPECT_NE(stat(pdf.c_str(), &st), 0);
}

// The print queue gets no page: the printer fails as when its page cannot
// be made, and the terminal says why.
TEST_F(Libraries, WithoutCairoAPrintJobFailsAsTheQueueDoes) {
    if (!builds_pdfs()) GTEST_SKIP() << "built without cairo";
    printout::detail::use_cairo_library(missing);
    TempDir dir;
    const std::string bin = dir / "bin", jobs = dir / "jobs";
    ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
    std::ofstream(bin + "/lp") << "#!/bin/sh\necho job >> '" << jobs << "'\ncat > /dev/null\n";
    ASSERT_EQ(chmod((bin + "/lp").c_str(), 0700), 0);
    const std::string path = bin + ":" + std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);
    testing::internal::CaptureStderr();
    const int code = run_program({"--headless", "--printer", "lp:", "--snapshot-dir", dir / "shots", "--keys",
                                  "Enter 1 Enter D snap Esc Esc Esc Esc T"});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << err;
    EXPECT_NE(read_file(dir / "shots/001.txt").find(" AWARIA DRUKARKI ? "), std::string::npos);
    EXPECT_EQ(read_file(jobs), "");
    EXPECT_NE(
        err.find("veldano: not printed: the page for the print queue: no PDF: cannot load libveldano-missing.so.0"),
        std::string::npos)
        << err;
}

}  // namespace
