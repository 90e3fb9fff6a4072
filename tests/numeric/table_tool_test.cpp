/*
 * Checks the table tool both inside the test process and as an installed command. In-process tests
 * hand an argument list and two temporary streams to table::run_table and get back its exit code
 * and both texts; the program tests start the executable through the shell, where redirection,
 * environment variables and exit status come into play. Both paths end in the same kind of result,
 * which is cut into lines and fields and compared with convergence_row, with fixed digits or with
 * a second run. Tests of user catalogues write the file first, and it must be complete on disk
 * before the tool starts.
 */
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

// For a run through the shell, code is -1 when the shell did not exit normally; otherwise it is
// the exit code, 0, 1 or 2 in the cases below.
struct Outcome {
    int code;
    std::string out, err;
};

// Takes over the stream: it goes back to the start, since the writer left the position at the end,
// reads until fread returns 0, and closes it. The caller must not use f afterwards; a std::tmpfile
// is deleted by that close.
std::string slurp(std::FILE* f) {
    std::string text;
    std::rewind(f);
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, got);
    std::fclose(f);
    return text;
}

// The list is taken by value because the program name is put in front, as argv[0]. The array has
// no closing null pointer, so the count alone marks its end.
Outcome run(std::vector<const char*> args) {
    args.insert(args.begin(), "veldano-table");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int code = table::run_table(static_cast<int>(args.size()), args.data(), out, err);
    // Members of a braced list are initialized from left to right, and run_table has returned by
    // then, so both streams are read complete and each is closed once.
    return {code, slurp(out), slurp(err)};
}

// Cuts text at sep. Empty text gives no parts, and a newline at the end of a table does not add an
// empty last line.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) parts.push_back(part);
    // std::getline reports nothing after a final separator, so "A,1," would lose its third field.
    // Adding it back keeps a CSV row with a blank order at ten fields; for '\n' the extra part is
    // not wanted.
    if (!text.empty() && text.back() == sep && sep != '\n') parts.push_back("");
    return parts;
}

// The heading when the problem has an exact solution; with a computed reference the sixth column
// is y_ref instead.
const char* const csv_header = "problem,method,N,h,y_num,y_exact,end_error,max_error,t_max_error,order";

// ---------------------------------------------------------------- CSV

TEST(TableTool, CsvRowsAreTheScreensNumbers) {
    // Problem A, method 6, then N = 1 and N = 2: the numbers after the method are step counts.
    const Outcome r = run({"--csv", "A", "6", "1", "2"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty());
    const auto lines = split(r.out, '\n');
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], csv_header);

    // i is both the line's index below the header and its N, because the counts asked for are 1
    // and 2.
    for (int i = 1; i <= 2; ++i) {
        const auto fields = split(lines[i], ',');
        ASSERT_EQ(fields.size(), 10u) << lines[i];
        // Problem 1 is A. The row is computed anew here by the library, so the comparisons below
        // have no tolerance: one digit too few in the printing would make them fail.
        const numeric::ConvergenceRow row = numeric::convergence_row(1, 6, static_cast<int16_t>(i));
        EXPECT_EQ(fields[0], "A");
        EXPECT_EQ(fields[1], "Runge-Kutta");
        EXPECT_EQ(fields[2], std::to_string(i));
        // Printed with enough digits to read every value back unchanged.
        EXPECT_EQ(std::strtold(fields[3].c_str(), nullptr), row.h);
        EXPECT_EQ(std::strtold(fields[4].c_str(), nullptr), row.y_num);
        EXPECT_EQ(std::strtold(fields[5].c_str(), nullptr), row.y_exact);
        EXPECT_EQ(std::strtold(fields[6].c_str(), nullptr), row.end_error);
        EXPECT_EQ(std::strtold(fields[7].c_str(), nullptr), row.max_error);
        EXPECT_EQ(std::strtold(fields[8].c_str(), nullptr), row.t_max_error);
    }
    // The 38 characters are "A,Runge-Kutta,1,1," (18) and the first 19 significant digits of
    // y_num. This pins the value itself, which the comparison with convergence_row cannot do: both
    // would change together.
    EXPECT_EQ(lines[1].substr(0, 38), "A,Runge-Kutta,1,1,2.219395102393195492");
    // The order compares a row with the one before it, so the first row has none and its line ends
    // in a comma.
    EXPECT_EQ(split(lines[1], ',')[9], "");
    EXPECT_NEAR(std::strtold(split(lines[2], ',')[9].c_str(), nullptr), 4.3717L, 1e-4L);
}

// With no counts given the tool runs N = 1, 2, 4, ..., 16384, which is 2^14: fifteen rows and the
// header make sixteen lines. The problem is given as k and printed as K.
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
        // Each N is twice the one before, so the first row alone lacks an order.
        EXPECT_EQ(fields[9].empty(), i == 1) << lines[i];
    }
}

TEST(TableTool, OrderBlankWhereUndefined) {
    struct Case {
        std::vector<const char*> args;
        std::vector<bool> has_order;  // per row
    };
    // An order appears where N is twice the N of the row above and the errors are not zero. With
    // 1, 2, 8, 16 the rows for 2 and 16 have one, but 8 after 2 does not; the pattern repeats for
    // each of the six methods, giving 24 rows. In the last case method 4 runs N = 4, 2, 4: going
    // down from 4 to 2 gives none, 2 to 4 does.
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
        // One line more than the rows, for the header; the loop below relies on this when it reads
        // lines[i + 1].
        ASSERT_EQ(lines.size(), c.has_order.size() + 1);
        for (std::size_t i = 0; i < c.has_order.size(); ++i)
            EXPECT_EQ(!split(lines[i + 1], ',')[9].empty(), c.has_order[i]) << lines[i + 1];
    }
}

// M is the thirteenth letter, so 13 names the same problem. The whole outputs can be compared
// because the problem column shows the letter however it was asked for.
TEST(TableTool, ProblemByLetterEitherCaseOrNumber) {
    const Outcome upper = run({"--csv", "M", "2", "4"});
    const Outcome lower = run({"--csv", "m", "2", "4"});
    const Outcome number = run({"--csv", "13", "2", "4"});
    ASSERT_EQ(upper.code, 0);
    EXPECT_EQ(upper.out, lower.out);
    EXPECT_EQ(upper.out, number.out);
    EXPECT_EQ(split(upper.out, '\n')[1].substr(0, 16), "M,Modyfikacja,4,");
}

// ---------------------------------------------------------------- text

TEST(TableTool, AlignedTextWithHeader) {
    // The language is set because the names and the widths checked below are the English ones.
    const Outcome r = run({"--lang", "en", "A", "all", "1", "2"});
    ASSERT_EQ(r.code, 0);
    const auto lines = split(r.out, '\n');
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0].substr(0, 2), "P ");
    EXPECT_NE(lines[0].find("t_max_error"), std::string::npos);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 5), "order");
    // The method column is as wide as the longest English name.
    EXPECT_EQ(lines[1].substr(0, 25), "A  Euler (1,1)           ");
    EXPECT_EQ(lines[3].substr(0, 25), "A  End-Slope Euler (1,2) ");
    EXPECT_NE(lines[12].find("Runge-Kutta (4,4)"), std::string::npos);
    EXPECT_NE(lines[11].find("2.2193951024e+00"), std::string::npos);
    // Rows with an order are as long as the header; the others stop before it.
    EXPECT_EQ(lines[2].size(), lines[0].size());
    // An N = 1 row has no order and is not padded, so it is shorter by the eight characters of
    // that column.
    EXPECT_EQ(lines[1].size() + 8, lines[0].size());
}

// ---------------------------------------------------------------- argument errors

TEST(TableTool, BadArgumentsGiveOneLineAndCode2) {
    // Several cases sit just past a limit: N is the fourteenth letter and 14 its number, one past
    // the last problem accepted; 16385 is one above the largest N; the row of nines does not fit
    // in 64 bits. "ALL" shows that the word all is taken in lower case only, unlike names, and
    // "Midpoint (2,2)" that a name is refused with the numbers the text table prints after it.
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
        {"--lang", "fr", "A"},
        {"A", "--lang"},
        {"--lang=", "A"},
        {"A", "Midpoint (2,2)"},
        {"A", "Modified Euler"},
    };
    for (const auto& args : cases) {
        // Puts the arguments in quotes for the failure message, so that an empty argument can be
        // seen.
        std::string shown;
        for (const char* a : args) shown += std::string(" '") + a + "'";
        const Outcome r = run(args);
        EXPECT_EQ(r.code, 2) << shown;
        EXPECT_TRUE(r.out.empty()) << shown;
        // Needed before the next check: for an empty string find gives npos, and size() - 1 wraps
        // round to the same value, so the two would compare equal.
        ASSERT_FALSE(r.err.empty()) << shown;
        // The first newline is also the last character: one line, and it is ended.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << shown << ": " << r.err;
    }
}

// A method by its name as either language's method list shows it, in
// either case, or by its number.
TEST(TableTool, MethodByItsNameInEitherLanguage) {
    struct Named {
        const char* argument;
        const char* polish_name;  // the CSV's method column in Polish
    };
    // clang-format off
    const Named cases[] = {
        {"euler",           "Euler"},
        {"End-Slope Euler", "Modyfikacja"},   {"modyfikacja",    "Modyfikacja"},
        {"Midpoint",        "Runge"},         {"RUNGE",          "Runge"},
        {"improved euler",  "Euler-Cauchy"},  {"Euler-Cauchy",   "Euler-Cauchy"},
        {"Heun 3rd order",  "Heun"},          {"heun",           "Heun"},
        {"Runge-Kutta",     "Runge-Kutta"},   {"6",              "Runge-Kutta"},
    };
    // clang-format on
    for (const Named& c : cases) {
        // No --lang is given, so an English argument still comes back under its Polish name in the
        // method column.
        const Outcome r = run({"--csv", "A", c.argument, "1"});
        ASSERT_EQ(r.code, 0) << c.argument << ": " << r.err;
        EXPECT_EQ(split(split(r.out, '\n').at(1), ',').at(1), c.polish_name) << c.argument;
    }
}

// The limit itself is accepted, where 16385 is refused above. One count gives the header and one
// row.
TEST(TableTool, LargestStepCountAccepted) {
    const Outcome r = run({"--csv", "D", "1", "16384"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(split(r.out, '\n').size(), 2u);
}

// ---------------------------------------------------------------- the catalogue file

// User copies of C and of the classical Runge-Kutta method, written with the
// same formulas, and a problem without an exact solution.
constexpr const char* copies = R"(problem Copy of C
  f = pi*cos(pi*t)
  exact = sin(pi*t) + 0.1
  t0 = 0   T = 0.75
  window = 0 0.75 0.1 1.1
problem Bez dokladnego
  f = -y + cos(t)
  t0 = 0  T = 5  y0 = 2
method Klasyczna
  c = 0, 1/2, 1/2, 1
  a = 1/2
      0, 1/2
      0, 0, 1
  b = 1/6, 1/3, 1/3, 1/6
)";

// Gives each test a fresh catalogue file holding the copies above. The process number in its name
// keeps test processes running at the same time apart, and TearDown removes the file even after a
// failed assertion.
class TableCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        path = ::testing::TempDir() + "veldano_table_catalogue_" + std::to_string(getpid()) + ".txt";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the tool opens it.
        std::ofstream(path) << copies;
    }
    void TearDown() override { std::remove(path.c_str()); }
    std::string path;
};

// The fields after the problem column.
std::vector<std::string> rows_without_problem(const std::string& csv) {
    // Cuts each line, the header included, at its first comma and keeps the comma. This suits
    // problem names without a comma of their own; a quoted name holding one would be cut inside.
    std::vector<std::string> rows;
    for (const std::string& line : split(csv, '\n')) rows.push_back(line.substr(line.find(',')));
    return rows;
}

TEST_F(TableCatalogue, AUserCopyOfAProblemGivesTheBuiltInNumbersBitForBit) {
    // Without step counts both runs cover all fifteen default values of N, so bit for bit holds
    // for each of them.
    const Outcome builtin = run({"--csv", "C", "6"});
    const Outcome copy = run({"--csv", "--catalogue", path.c_str(), "copy of c", "6"});
    ASSERT_EQ(copy.code, 0) << copy.err;
    EXPECT_EQ(rows_without_problem(copy.out), rows_without_problem(builtin.out));
    // The name is printed as the catalogue writes it, not in the lower case of the argument.
    EXPECT_EQ(split(copy.out, '\n')[1].substr(0, 24), "Copy of C,Runge-Kutta,1,");
}

// A name may start with '-', as the CSV's apostrophe allows for: after "--"
// every argument is a name or a step count.
TEST_F(TableCatalogue, AfterTwoDashesANameMayStartWithADash) {
    const std::string file = ::testing::TempDir() + "veldano_table_dash_" + std::to_string(getpid()) + ".txt";
    std::ofstream(file) << "method -Ralston\n  a = 2/3\n  b = 1/4, 3/4\n";
    // Without "--" the leading dash makes the argument an option, and an unknown one.
    const Outcome refused = run({"--csv", "--catalogue", file.c_str(), "C", "-ralston", "2"});
    EXPECT_EQ(refused.code, 2);
    const Outcome named = run({"--csv", "--catalogue", file.c_str(), "--", "C", "-ralston", "2"});
    ASSERT_EQ(named.code, 0) << named.err;
    // The apostrophe is put in front by the CSV output and is not part of the name: the argument
    // that found the method had none.
    EXPECT_EQ(split(named.out, '\n').at(1).substr(0, 14), "C,'-Ralston,2,");
    EXPECT_EQ(run({"--", "--csv", "C"}).code, 2);  // no more options after it
    std::remove(file.c_str());
}

TEST_F(TableCatalogue, AUserCopyOfAMethodGivesTheBuiltInDigits) {
    const Outcome builtin = run({"C", "6"});
    const Outcome copy = run({"--catalogue", path.c_str(), "C", "KLASYCZNA"});
    ASSERT_EQ(copy.code, 0) << copy.err;
    const auto b = split(builtin.out, '\n');
    const auto c = split(copy.out, '\n');
    // The extra line is the one that states the order of the user's method. It comes first, so row
    // i of the built-in table stands at i + 1 in the copy's.
    ASSERT_EQ(c.size(), b.size() + 1);
    EXPECT_EQ(c[0], "# Klasyczna (4,4): rzad 4");
    // The weights 1/6 and 1/3 round differently from the built-in sum: the
    // printed digits agree while the errors are far above rounding, and the
    // value itself agrees at every N.
    constexpr std::size_t names = 22;     // "C  " and the method column
    constexpr std::size_t to_y_num = 44;  // N, h and y_num
    for (std::size_t i = 1; i < b.size(); ++i) {
        const std::string copy_row = c[i + 1].substr(names);
        const int n = std::stoi(b[i].substr(names, 6));
        // Up to N = 16 the whole row must agree, errors and order included. From 32 on the errors
        // are small enough for the different rounding of the weights to show, so the comparison
        // stops after y_num.
        if (n <= 16)
            EXPECT_EQ(copy_row, b[i].substr(names)) << n;
        else
            EXPECT_EQ(copy_row.substr(0, to_y_num), b[i].substr(names, to_y_num)) << n;
    }
}

TEST_F(TableCatalogue, WithoutAnExactSolutionTheReferenceIsNamedAndMeasuredAgainst) {
    const Outcome text = run({"--lang", "en", "--catalogue", path.c_str(), "bez dokladnego", "all", "4", "8"});
    ASSERT_EQ(text.code, 0) << text.err;
    const auto lines = split(text.out, '\n');
    ASSERT_EQ(lines.size(), 1u + 7 + 1 + 14);  // the mark, the orders, the header, 7 methods of 2 rows
    EXPECT_EQ(lines[0], "# y_ref: a reference solution computed by the program (there is no exact solution)");
    EXPECT_EQ(lines[7], "# Klasyczna (4,4): order 4");
    EXPECT_NE(lines[8].find(" y_ref "), std::string::npos);
    // y' = -y + cos(t), y(0) = 2: y(5) = (cos 5 + sin 5)/2 + 1.5 exp(-5), by hand.
    EXPECT_NE(lines[9].find("-7.6242600725e-01  -3.2752412410e-01"), std::string::npos) << lines[9];
    const Outcome csv = run({"--csv", "--catalogue", path.c_str(), "Bez dokladnego", "1", "4", "8"});
    const auto rows = split(csv.out, '\n');
    EXPECT_EQ(rows[0], "problem,method,N,h,y_num,y_ref,end_error,max_error,t_max_error,order");
    const auto fields = split(rows[2], ',');
    ASSERT_EQ(fields.size(), 10u);
    for (const std::string& f : fields) EXPECT_FALSE(f.empty()) << rows[2];
}

// The solution of y' = y^2 from y(0) = 1 is 1/(1 - t), which has its pole at t = 1, inside the
// interval from 0 to 2.
TEST_F(TableCatalogue, WhereNoReferenceCanBeComputedTheErrorColumnsAreDashes) {
    const std::string blow = path + ".blow";
    std::ofstream(blow) << "problem Blow\n  f = y^2\n  t0 = 0  T = 2  y0 = 1\n  window = 0 2 -10 10\n";
    const Outcome text = run({"--lang", "en", "--catalogue", blow.c_str(), "blow", "1", "4"});
    const Outcome csv = run({"--csv", "--catalogue", blow.c_str(), "Blow", "1", "4"});
    std::remove(blow.c_str());
    ASSERT_EQ(text.code, 0) << text.err;
    const auto lines = split(text.out, '\n');
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "# no reference solution: the solution cannot be followed over the whole interval");
    // Two neighbouring columns, each a dash at the right edge of 19 characters.
    EXPECT_NE(lines[3].find("                  -                  -"), std::string::npos) << lines[3];
    // In CSV the missing values are blank instead of dashes. Five commas at the end mean that all
    // five fields after y_num are empty: the solution, the three error columns and the order.
    EXPECT_EQ(split(csv.out, '\n')[1].substr(split(csv.out, '\n')[1].size() - 5), ",,,,,");
}

// The fields of one CSV record as RFC 4180 reads them: quoted fields keep
// their commas, and a doubled quote inside is one quote.
std::vector<std::string> csv_record(const std::string& line) {
    // Starts with one empty field, so fields.back() always exists and an empty line gives one
    // empty field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Must come before the test for a single quote, which would end the field at the first of
        // the two. For "say ""hi"", ok",2 each pair adds one quote and the comma inside is kept,
        // giving the fields say "hi", ok and 2. A quote in the middle of an unquoted field is kept
        // as text.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            fields.back() += c, ++i;
        else if (c == '"' && (quoted || fields.back().empty()))
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

struct CsvNameCase {
    const char* name;  // the problem's name in the catalogue
    const char* cell;  // what a spreadsheet reads in its cell
};
// GoogleTest finds this function through the namespace of its argument, so the trace below shows
// the case's name rather than the bytes of the struct.
void PrintTo(const CsvNameCase& c, std::ostream* os) { *os << c.name; }

// A teacher's problem or method name never shifts the columns nor runs as a
// formula.
TEST(TableCsv, ANameIsOneFieldThatStaysText) {
    // clang-format off
    const CsvNameCase cases[] = {
        {"P,1",          "P,1"},
        {"say \"hi\", ok", "say \"hi\", ok"},
        {"+1",           "'+1"},
        {"+SUM(A1,A2)",  "'+SUM(A1,A2)"},
        {"-1",           "'-1"},
        {"@cmd",         "'@cmd"},
        {"x+1",          "x+1"},
        {"it's",         "it's"},
    };
    // clang-format on
    const std::string file = ::testing::TempDir() + "veldano_table_names_" + std::to_string(getpid()) + ".txt";
    for (const CsvNameCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        // The name is given to a problem and to a method, so one row tests both columns. Opening
        // the file again empties it, so the cases can share one path.
        std::ofstream(file) << "problem " << c.name << "\n  f = -y\n  exact = exp(-t)\n  t0 = 0  T = 1\n"
                            << "method " << c.name << "\n  b = 1\n";
        const Outcome r = run({"--csv", "--catalogue", file.c_str(), c.name, c.name, "2"});
        ASSERT_EQ(r.code, 0) << r.err;
        const std::vector<std::string> lines = split(r.out, '\n');
        ASSERT_EQ(lines.size(), 2u);
        const std::vector<std::string> fields = csv_record(lines[1]);
        // A comma in a name that was not quoted would give more fields here than the header has.
        ASSERT_EQ(fields.size(), csv_record(csv_header).size()) << lines[1];
        EXPECT_EQ(fields[0], c.cell) << lines[1];
        EXPECT_EQ(fields[1], c.cell) << lines[1];
        EXPECT_EQ(fields[2], "2");
    }
    std::remove(file.c_str());
}

TEST_F(TableCatalogue, ABadFileOrAnUnknownNameGivesOneLineAndCode2) {
    const std::string bad = path + ".bad";
    // The weights add up to 1/2 + 1/4 = 0.75. The 3:7 expected below is the line and the column
    // where the first weight starts.
    std::ofstream(bad) << "method M\n  a = 1\n  b = 1/2, 1/4\n";
    // In the language of the tool, as the screens' messages are.
    const Outcome broken = run({"--catalogue", bad.c_str(), "A"});
    EXPECT_EQ(broken.code, 2);
    EXPECT_EQ(broken.err, bad + ":3:7: wagi b sumuja sie do 0.75, nie do 1\n");
    const Outcome in_english = run({"--lang", "en", "--catalogue", bad.c_str(), "A"});
    EXPECT_EQ(in_english.code, 2);
    EXPECT_EQ(in_english.err, bad + ":3:7: the weights b sum to 0.75, not 1\n");
    std::remove(bad.c_str());
    // In turn: the beginning of a name is not enough to find a problem; a method that this
    // catalogue does not define; an option without its value; and a user's problem asked for
    // without its catalogue.
    for (const std::vector<const char*>& args :
         {std::vector<const char*>{"--catalogue", path.c_str(), "Copy", "6"},
          std::vector<const char*>{"--catalogue", path.c_str(), "C", "Ralston"},
          std::vector<const char*>{"--catalogue"}, std::vector<const char*>{"copy of c", "6"}}) {
        const Outcome r = run(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST_F(TableCatalogue, AFailingUserRightHandSideIsARunTimeError) {
    const std::string file = path + ".fail";
    // The file itself is valid, and the pole is met during the steps. With N = 1 Euler evaluates f
    // at t = 0 alone. With N = 2, h = 0.5 and f(0, 0) = -2 give y = -1 at t = 0.5, where the next
    // slope divides by zero: these are the values in the message.
    std::ofstream(file) << "problem Pole\n  f = 1/(t - 0.5)\n  t0 = 0  T = 1  y0 = 0\n  window = 0 1 -5 5\n";
    const Outcome r = run({"--lang", "en", "--catalogue", file.c_str(), "pole", "1", "2"});
    // A failure while computing gives code 1, set apart from the 2 of bad arguments and bad files.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(
        r.err,
        "veldano-table: Pole: f(t, y) cannot be computed at t = 0.5, y = -1: division by zero (Euler (1,1), N = 2)\n");
    std::remove(file.c_str());
}

// ---------------------------------------------------------------- the program

// Standard output goes to the file out, or where stdout_redirect says.
Outcome run_program(const std::string& args, const std::string& stdout_redirect = "",
                    const std::string& variables = "") {
    // CTest runs the cases as parallel processes: the files must not be shared.
    const std::string dir = ::testing::TempDir();
    // Process number and test name together make the files unique. Runs within one test reuse
    // them, which works because std::system waits and the files are removed after each run.
    const std::string stem = dir + "veldano_table_" + std::to_string(getpid()) + "_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string out = stem + "_out.txt";
    const std::string err = stem + "_err.txt";
    // With a redirect of the caller's own the file out is not created; reading it then gives an
    // empty string, and removing it does nothing.
    const std::string to = stdout_redirect.empty() ? ">'" + out + "'" : stdout_redirect;
    // The variables come first as complete shell commands, such as an export ending in a
    // semicolon, so they take effect before the program starts and end with this shell.
    const std::string command =
        variables + std::string(" '") + VELDANO_TABLE_EXE + "' " + args + " " + to + " 2>'" + err + "'";
    const int status = std::system(command.c_str());
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // WEXITSTATUS has a meaning only if WIFEXITED holds, hence the -1 otherwise.
    Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(out), read(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return outcome;
}

TEST(TableProgram, WritesWhatTheLibraryComputes) {
    // The same arguments go through the shell and the program's own start on one side and straight
    // to run_table on the other, so a difference points at the program around the library.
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

// Names and headings in the language chosen as the program chooses it:
// --lang, else VELDANO_LANG, else the locale.
TEST(TableProgram, LangAndVeldanoLangChooseNamesAndHeadings) {
    struct Case {
        // Export commands rather than bare assignments. The row with VELDANO_LANG=en and --lang pl
        // gives Polish, which shows that the option wins over the variable.
        const char* variables;  // shell commands before the program
        const char* args;
        const char* heading;  // of the method column; empty for CSV
        const char* row;      // the start of the first row
    };
    // clang-format off
    const Case cases[] = {
        {"",                              "--csv A 2 1",           "",       "A,Modyfikacja,1,"},
        {"",                              "--lang en --csv A 2 1", "",       "A,End-Slope Euler,1,"},
        {"",                              "--lang=en --csv A 2 1", "",       "A,End-Slope Euler,1,"},
        {"export VELDANO_LANG=en;",       "--csv A 2 1",           "",       "A,End-Slope Euler,1,"},
        {"export VELDANO_LANG=en;",       "--lang pl --csv A 2 1", "",       "A,Modyfikacja,1,"},
        {"export LANG=en_GB.UTF-8;",      "--csv A 2 1",           "",       "A,End-Slope Euler,1,"},
        {"",                              "A 4 1",                 "metoda", "A  Euler-Cauchy (2,2)  "},
        {"",                              "--lang en A 4 1",       "method", "A  Improved Euler (2,2)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::string shown = std::string(c.variables) + " " + c.args;
        const Outcome r = run_program(c.args, "", c.variables);
        ASSERT_EQ(r.code, 0) << shown << ": " << r.err;
        const auto lines = split(r.out, '\n');
        ASSERT_GE(lines.size(), 2u) << shown;
        if (*c.heading) {
            // rfind with position 0 can match at the start only, so the result 0 means that the
            // line begins with this text.
            EXPECT_EQ(lines[0].rfind(std::string("P  ") + c.heading, 0), 0u) << shown << ": " << lines[0];
        }
        EXPECT_EQ(lines[1].rfind(c.row, 0), 0u) << shown << ": " << lines[1];
    }
    // An unknown language in the variable is refused with code 2, like a bad argument, and does
    // not fall back to a default.
    const Outcome bad = run_program("A", "", "export VELDANO_LANG=de;");
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.err, "veldano-table: VELDANO_LANG takes en or pl, not de\n");
}

TEST(TableProgram, HelpGoesToStandardOutput) {
    const Outcome r = run_program("--help");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(
        r.out.rfind("usage: veldano-table [--csv] [--lang en|pl] [--catalogue FILE] PROBLEM [METHOD|all] [N ...]\n", 0),
        0u);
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
    // Writing to /dev/full fails for lack of space, and ">&-" starts the program with standard
    // output closed. The system's reason in the parentheses depends on which it is, so the check
    // below stops at the opening one.
    for (const Lost& c : {Lost{"A", ">/dev/full"}, Lost{"--csv A 6 1", ">/dev/full"}, Lost{"--help", ">/dev/full"},
                          Lost{"A", ">&-"}, Lost{"--csv A 6 1", ">&-"}}) {
        const Outcome r = run_program(c.args, c.redirect);
        EXPECT_EQ(r.code, 1) << c.args << " " << c.redirect;
        EXPECT_EQ(r.err.rfind("veldano-table: the table could not be written (", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST(TableTool, LostOutputStopsTheTable) {
    // run cannot be used here because it makes its own output stream. The stream stays the
    // caller's: run_table leaves it open, and the test closes it.
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full here";
    std::FILE* err = std::tmpfile();
    const std::vector<const char*> args = {"veldano-table", "--csv", "J"};
    const int code = table::run_table(static_cast<int>(args.size()), args.data(), full, err);
    std::fclose(full);
    EXPECT_EQ(code, table::output_error);
    // With the stream known to be /dev/full the system's reason is known too, so the whole message
    // can be compared.
    EXPECT_EQ(slurp(err), "veldano-table: the table could not be written (No space left on device)\n");
}

}  // namespace
