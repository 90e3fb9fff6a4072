#include "numeric/convergence.h"
#include "numeric/numeric.h"
#include "tools/table/table.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

std::string slurp(std::FILE* f) {
    std::string text;
    std::rewind(f);
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, got);
    std::fclose(f);
    return text;
}

Outcome run(std::vector<const char*> args) {
    args.insert(args.begin(), "veldano-table");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int code = table::run_table(static_cast<int>(args.size()), args.data(), out, err);
    return {code, slurp(out), slurp(err)};
}

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) parts.push_back(part);
    if (!text.empty() && text.back() == sep && sep != '\n') parts.push_back("");
    return parts;
}

const char* const csv_header = "problem,method,N,h,y_num,y_exact,end_error,max_error,t_max_error,order";

// ---------------------------------------------------------------- CSV

TEST(TableTool, CsvRowsAreTheScreensNumbers) {
    const Outcome r = run({"--csv", "A", "6", "1", "2"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty());
    const auto lines = split(r.out, '\n');
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], csv_header);

    for (int i = 1; i <= 2; ++i) {
        const auto fields = split(lines[i], ',');
        ASSERT_EQ(fields.size(), 10u) << lines[i];
        const numeric::ConvergenceRow row = numeric::convergence_row(1, 6, static_cast<int16_t>(i));
        EXPECT_EQ(fields[0], "A");
        EXPECT_EQ(fields[1], "6");
        EXPECT_EQ(fields[2], std::to_string(i));
        // Printed with enough digits to read every value back unchanged.
        EXPECT_EQ(std::strtold(fields[3].c_str(), nullptr), row.h);
        EXPECT_EQ(std::strtold(fields[4].c_str(), nullptr), row.y_num);
        EXPECT_EQ(std::strtold(fields[5].c_str(), nullptr), row.y_exact);
        EXPECT_EQ(std::strtold(fields[6].c_str(), nullptr), row.end_error);
        EXPECT_EQ(std::strtold(fields[7].c_str(), nullptr), row.max_error);
        EXPECT_EQ(std::strtold(fields[8].c_str(), nullptr), row.t_max_error);
    }
    EXPECT_EQ(lines[1].substr(0, 28), "A,6,1,1,2.219395102393195492");
    EXPECT_EQ(split(lines[1], ',')[9], "");
    EXPECT_NEAR(std::strtold(split(lines[2], ',')[9].c_str(), nullptr), 4.3717L, 1e-4L);
}

TEST(TableTool, DefaultStepCountsDoubleTo16384) {
    const Outcome r = run({"--csv", "k", "3"});
    ASSERT_EQ(r.code, 0);
    const auto lines = split(r.out, '\n');
    ASSERT_EQ(lines.size(), 16u);
    int n = 1;
    for (std::size_t i = 1; i < lines.size(); ++i, n *= 2) {
        const auto fields = split(lines[i], ',');
        EXPECT_EQ(fields[0], "K");
        EXPECT_EQ(fields[2], std::to_string(n));
        EXPECT_EQ(fields[9].empty(), i == 1) << lines[i];
    }
}

TEST(TableTool, OrderBlankWhereUndefined) {
    struct Case {
        std::vector<const char*> args;
        std::vector<bool> has_order;  // per row
    };
    const Case cases[] = {
        {{"--csv", "K", "all", "1", "2", "8", "16"},
         {false, true, false, true, false, true, false, true, false, true, false, true,
          false, true, false, true, false, true, false, true, false, true, false, true}},
        {{"--csv", "H", "1", "1", "2", "4"}, {false, false, false}},  // exact: errors 0
        {{"--csv", "K", "4", "4", "2", "4"}, {false, false, true}},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        ASSERT_EQ(r.code, 0);
        const auto lines = split(r.out, '\n');
        ASSERT_EQ(lines.size(), c.has_order.size() + 1);
        for (std::size_t i = 0; i < c.has_order.size(); ++i)
            EXPECT_EQ(!split(lines[i + 1], ',')[9].empty(), c.has_order[i]) << lines[i + 1];
    }
}

TEST(TableTool, ProblemByLetterEitherCaseOrNumber) {
    const Outcome upper = run({"--csv", "M", "2", "4"});
    const Outcome lower = run({"--csv", "m", "2", "4"});
    const Outcome number = run({"--csv", "13", "2", "4"});
    ASSERT_EQ(upper.code, 0);
    EXPECT_EQ(upper.out, lower.out);
    EXPECT_EQ(upper.out, number.out);
    EXPECT_EQ(split(upper.out, '\n')[1].substr(0, 6), "M,2,4,");
}

// ---------------------------------------------------------------- text

TEST(TableTool, AlignedTextWithHeader) {
    const Outcome r = run({"A", "all", "1", "2"});
    ASSERT_EQ(r.code, 0);
    const auto lines = split(r.out, '\n');
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0].substr(0, 2), "P ");
    EXPECT_NE(lines[0].find("t_max_error"), std::string::npos);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 5), "order");
    EXPECT_EQ(lines[1].substr(0, 21), "A  Euler (1,1)       ");
    EXPECT_NE(lines[12].find("Runge-Kutta (4,4)"), std::string::npos);
    EXPECT_NE(lines[11].find("2.2193951024e+00"), std::string::npos);
    // Rows with an order are as long as the header; the others stop before it.
    EXPECT_EQ(lines[2].size(), lines[0].size());
    EXPECT_EQ(lines[1].size() + 8, lines[0].size());
}

// ---------------------------------------------------------------- argument errors

TEST(TableTool, BadArgumentsGiveOneLineAndCode2) {
    const std::vector<std::vector<const char*>> cases = {
        {},
        {"--csv"},
        {"Z"},
        {"N"},
        {"14"},
        {"0"},
        {"AB"},
        {"A", "7"},
        {"A", "0"},
        {"A", "x"},
        {"A", "ALL"},
        {"A", "all", "0"},
        {"A", "all", "16385"},
        {"A", "all", "99999999999999999999"},
        {"A", "all", "8", "abc"},
        {"A", "all", "-4"},
        {"A", "all", "2.5"},
        {"A", "all", ""},
        {"--bogus", "A"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const char* a : args) shown += std::string(" '") + a + "'";
        const Outcome r = run(args);
        EXPECT_EQ(r.code, 2) << shown;
        EXPECT_TRUE(r.out.empty()) << shown;
        ASSERT_FALSE(r.err.empty()) << shown;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << shown << ": " << r.err;
    }
}

TEST(TableTool, LargestStepCountAccepted) {
    const Outcome r = run({"--csv", "D", "1", "16384"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(split(r.out, '\n').size(), 2u);
}

// ---------------------------------------------------------------- the program

// Standard output goes to the file out, or where stdout_redirect says.
Outcome run_program(const std::string& args, const std::string& stdout_redirect = "") {
    // CTest runs the cases as parallel processes: the files must not be shared.
    const std::string dir = ::testing::TempDir();
    const std::string stem = dir + "veldano_table_" + std::to_string(getpid()) + "_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string out = stem + "_out.txt";
    const std::string err = stem + "_err.txt";
    const std::string to = stdout_redirect.empty() ? ">'" + out + "'" : stdout_redirect;
    const std::string command = std::string("'") + VELDANO_TABLE_EXE + "' " + args + " " + to + " 2>'" + err + "'";
    const int status = std::system(command.c_str());
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(out), read(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return outcome;
}

TEST(TableProgram, WritesWhatTheLibraryComputes) {
    const Outcome program = run_program("--csv J all 1 2 4 8");
    const Outcome library = run({"--csv", "J", "all", "1", "2", "4", "8"});
    EXPECT_EQ(program.code, 0);
    EXPECT_EQ(program.out, library.out);
    EXPECT_TRUE(program.err.empty());
}

TEST(TableProgram, ExitCodesOfBadArguments) {
    for (const char* args : {"Q", "A 9", "A all 20000", ""}) {
        const Outcome r = run_program(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_TRUE(r.out.empty()) << args;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << args << ": " << r.err;
    }
}

TEST(TableProgram, HelpGoesToStandardOutput) {
    const Outcome r = run_program("--help");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind("usage: veldano-table [--csv] PROBLEM [METHOD|all] [N ...]\n", 0), 0u);
    EXPECT_TRUE(r.err.empty());
}

// A table that does not reach its reader is an error, whether the disk is
// full or standard output is closed; short outputs too, which only the final
// flush or close finds out.
TEST(TableProgram, LostOutputIsAOneLineErrorAndCode1) {
    struct Lost {
        const char* args;
        const char* redirect;
    };
    for (const Lost& c : {Lost{"A", ">/dev/full"}, Lost{"--csv A 6 1", ">/dev/full"}, Lost{"--help", ">/dev/full"},
                          Lost{"A", ">&-"}, Lost{"--csv A 6 1", ">&-"}}) {
        const Outcome r = run_program(c.args, c.redirect);
        EXPECT_EQ(r.code, 1) << c.args << " " << c.redirect;
        EXPECT_EQ(r.err.rfind("veldano-table: the table could not be written (", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST(TableTool, LostOutputStopsTheTable) {
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full here";
    std::FILE* err = std::tmpfile();
    const std::vector<const char*> args = {"veldano-table", "--csv", "J"};
    const int code = table::run_table(static_cast<int>(args.size()), args.data(), full, err);
    std::fclose(full);
    EXPECT_EQ(code, table::output_error);
    EXPECT_EQ(slurp(err), "veldano-table: the table could not be written (No space left on device)\n");
}

}  // namespace
