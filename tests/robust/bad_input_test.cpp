// Bad input from outside the program: its argument, PATH, the printer it is
// given, its help file and program directory, the start video mode and the
// heap. Each case gives its documented behaviour or a clear message, never a
// crash, and nothing is written but to the printer and by the help-file test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>

#include "tests/robust/program_runner.h"

namespace {

using namespace robust;

// What the case's directory holds before the run.
enum class Prog {
    // The enumerators split into two groups. For built the test leaves its program directory empty
    // and runs the binary where it lies. For all others it copies the binary below the case's own
    // directory and then places a help file, or none, to suit the value.
    built,           // the program as built, with its help file
    copy,            // a copy in <tmp>/prog with the shipped help file
    copy_no_help,    // a copy without a help file
    copy_empty,      // ... with an empty help file
    copy_garbage,    // ... a count line that holds no number
    copy_short,      // ... counts that promise more lines than there are
    copy_huge,       // ... counts beyond every integer type, and negative ones
    copy_binary,     // ... bytes of every value
    copy_deep,       // a copy without a help file, its directory path far over 80 characters
    copy_installed,  // <tmp>/prog/bin/veldano, the shipped help file in <tmp>/prog/share/veldano
    copy_data_dir,   // a copy with an empty help file, the shipped one in <tmp>/data
};

// One row of the table below. The rows fill it by position, so the order of the fields is part of
// the table, and a new field belongs at the end with a default, so that the rows that stop earlier
// keep their meaning.
struct Case {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    std::vector<std::string> args;                         // after the options; "{tmp}" is the case's directory
    // Applied in order, each entry first removing a variable of the same name. An empty value
    // leaves the variable set but empty, which is a different case from "<unset>": compare
    // PathEmpty with PathUnset.
    std::vector<std::pair<std::string, std::string>> env;  // over the base; value "<unset>" removes
    Prog prog;
    // The script handed to --keys. With "" no key is pressed at all, so the final snapshot is the
    // program's opening screen, unless the program ended before it, as with video modes 0 and 1.
    const char* keys;
    // Selects further checks besides the comparison itself: 3 must come together with the
    // script-end line on stderr, 2 must leave no snapshots, and 0 must leave a blank screen with a
    // visible cursor.
    int exit_code;
    std::vector<std::string> shows;  // texts on the final snapshot; "{help}" is the help file's path
    // Searched for exactly as written: "{help}" is not replaced here as it is in shows, so the
    // rows name only the fixed start of a message, such as "Brak pliku".
    std::vector<std::string> hides;  // texts that must not be on it
    // Compared as a prefix of the snapshot's mode, so whatever follows the word there does not
    // matter.
    const char* mode;                // "text", "graphics" or "" for either
    // Searched for as a substring. The rows start it after the part that holds the temporary path,
    // which differs from run to run, and often end it with a newline to pin the end of the message
    // as well.
    const char* err;                 // part of stderr; "" for an empty stderr
    const char* tones = nullptr;     // the final snapshot's tones, when given
    // Tells a colour display (0x6F) from a monochrome one (0x0F) by the bar on the bottom row. The
    // value -1 means no check, since every real attribute is 0 or more.
    int attr_25_5 = -1;              // attribute of column 5, row 25 on the final snapshot
    bool read_only_printer = false;  // <tmp>/ro.out exists and may not be written
    bool read_only_prog = false;     // the program's directory may not be written
    bool printer_pipe = false;       // <tmp>/pipe is a named pipe that nobody reads
};

// Defined before the table because both are initialised at run time, in the order they stand in
// this file. Moved below it, the rows would copy a string that is not yet constructed. Its 100000
// characters are long, yet below the 128 KiB that Linux usually allows for one argument, so the
// program does get started.
const std::string long_arg(100000, 'q');
// Gives 255 characters, 1 to 255. Zero is left out because it would end the argument early, as
// arguments are C strings.
std::string all_bytes() {
    std::string s;
    for (int c = 1; c < 256; ++c) s += char(c);
    return s;
}
// Tests the number of entries rather than their length. The 3000 entries come to 85890 characters,
// which still fits in one environment string on Linux.
std::string many_missing_dirs() {
    std::string s;
    for (int i = 0; i < 3000; ++i) s += "/nonexistent/veldano/dir" + std::to_string(i) + ":";
    return s;
}
// Adds whole entries of 252 characters (slash, 250 letters, colon) until the length reaches
// 100000: 396 entries make 99792, so a 397th is added and the result is 100044. The loop can
// overshoot by less than one entry.
std::string huge_path() {
    std::string s;
    while (s.size() < 100000) s += "/" + std::string(250, 'p') + ":";
    return s;
}

constexpr const char* to_comparison = "Enter 1 Enter";  // problem A, methods of orders 1..4
// The same way to the comparison screen, then D, which sends it to the printer. The rows with a
// printer that cannot take it expect the alarm after this key.
constexpr const char* print_there = "Enter 1 Enter D";
// Stands on the screen once the comparison is drawn, so finding it shows that the graphics start
// worked whatever PATH held. "1 krok" is Polish for one step.
const std::string comparison_title = "A:  y' = pi*sin(pi*t) + 1/8  -  1 krok";
// The title after one more step ("2 kroki", two steps). PrinterAlarmEsc looks for it to prove that
// the program still responds to keys after the alarm has been dismissed.
const std::string two_steps = "A:  y' = pi*sin(pi*t) + 1/8  -  2 kroki";
// The blanks at both ends belong to the searched text.
const std::string alarm = " AWARIA DRUKARKI ? ";
// Part of the opening screen, visible before any key. Rows with an empty script use it to show
// that the program started normally, and the rows for video modes 0 and 1 use it to show that it
// did not get that far.
const std::string title_bar = "Esc - koniec      Enter - start";
// Only mode 7 makes the display monochrome; mode 2 is black and white on a colour card.
constexpr int colour_bar = 0x6F, mono_bar = 0x0F;

// clang-format off
const Case cases[] = {
    // name                 args                  env                                      prog          keys            exit shows / hides                          mode        stderr
    {"LongArgument",        {long_arg},           {},                                      Prog::built,  "",             3, {title_bar}, {},                         "text",     "", nullptr, colour_bar},
    {"LongMonoArgument",    {"xM" + long_arg},    {},                                      Prog::built,  "",             3, {title_bar}, {},                         "text",     "", nullptr, mono_bar},
    {"EveryByteArgument",   {all_bytes()},        {},                                      Prog::built,  "",             3, {title_bar}, {},                         "text",     "", nullptr, colour_bar},
    {"EmptyArgument",       {""},                 {},                                      Prog::built,  "",             3, {title_bar}, {},                         "text",     "", nullptr, colour_bar},
    {"Dash",                {"-"},                {},                                      Prog::built,  "",             3, {title_bar}, {},                         "text",     "", nullptr, colour_bar},
    {"DoubleDash",          {"--"},               {},                                      Prog::built,  "",             3, {title_bar}, {},                         "text",     "", nullptr, colour_bar},
    {"SlashLowerM",         {"/m"},               {},                                      Prog::built,  "",             3, {title_bar}, {},                         "text",     "", nullptr, mono_bar},
    {"SlashUpperM",         {"/M"},               {},                                      Prog::built,  "",             3, {title_bar}, {},                         "text",     "", nullptr, mono_bar},
    {"LoneM",               {"M"},                {},                                      Prog::built,  "",             3, {title_bar}, {},                         "text",     "", nullptr, colour_bar},
    {"PlainX",              {"x"},                {},                                      Prog::built,  "",             3, {title_bar}, {},                         "text",     "", nullptr, colour_bar},
    {"UnknownOption",       {"--bogus=1", "/m"},  {},                                      Prog::built,  "",             2, {}, {},                                  "",         "unknown option --bogus (see --help)"},
    {"OptionWithoutValue",  {"--printer"},        {},                                      Prog::built,  "",             2, {}, {},                                  "",         "--printer needs a value"},
    {"ManyArguments",       {"/m", "a", "b", long_arg, ""}, {},                            Prog::built,  "Esc",          0, {}, {},                                  "text",     ""},

    {"PathEmpty",           {},  {{"PATH", ""}},                                           Prog::built,  to_comparison,  3, {comparison_title}, {},                  "graphics", ""},
    {"PathUnset",           {},  {{"PATH", "<unset>"}},                                    Prog::built,  to_comparison,  3, {comparison_title}, {},                  "graphics", ""},
    {"PathHuge",            {},  {{"PATH", huge_path()}},                                  Prog::built,  to_comparison,  3, {comparison_title}, {},                  "graphics", ""},
    {"PathOneHugeEntry",    {},  {{"PATH", std::string(100000, 'd')}},                     Prog::built,  to_comparison,  3, {comparison_title}, {},                  "graphics", ""},
    {"PathMissingDirs",     {},  {{"PATH", many_missing_dirs()}},                          Prog::built,  to_comparison,  3, {comparison_title}, {},                  "graphics", ""},
    {"PathOnlyColons",      {},  {{"PATH", "::::::"}},                                     Prog::built,  to_comparison,  3, {comparison_title}, {},                  "graphics", ""},
    {"PathDriverIsADir",    {},  {{"PATH", "{tmp}/bgi"}},                                  Prog::built,  to_comparison,  3, {comparison_title}, {},                  "graphics", ""},

    {"PrinterIsADirectory", {},  {{"VELDANO_PRINTER", "{tmp}"}},                           Prog::built,  print_there,    3, {alarm}, {},                             "graphics", ": Is a directory\n"},
    {"PrinterInMissingDir", {},  {{"VELDANO_PRINTER", "{tmp}/missing/lpt1"}},              Prog::built,  print_there,    3, {alarm}, {},                             "graphics", "/missing/lpt1: No such file or directory\n"},
    {"PrinterFull",         {},  {{"VELDANO_PRINTER", "/dev/full"}},                       Prog::built,  print_there,    3, {comparison_title, alarm}, {},           "graphics", "veldano: not printed: /dev/full: No space left on device\n"},
    {"PrinterFullTwice",    {},  {{"VELDANO_PRINTER", "/dev/full"}},                       Prog::built,  "Enter 1 Enter D D", 3, {alarm}, {},                        "graphics", "veldano: not printed: /dev/full: No space left on device\n"},
    {"PrinterAlarmEsc",     {},  {{"VELDANO_PRINTER", "{tmp}"}},                           Prog::built,  "Enter 1 Enter D Esc Space", 3, {two_steps}, {},                "graphics", ": Is a directory\n"},
    {"PrinterEmptyName",    {},  {{"VELDANO_PRINTER", ""}},                                Prog::built,  print_there,    3, {alarm}, {},                             "graphics", "veldano: not printed: no printer named: see --printer\n"},
    {"PrinterNotWritable",  {},  {{"VELDANO_PRINTER", "{tmp}/ro.out"}},                    Prog::built,  print_there,    3, {alarm}, {},                             "graphics", "/ro.out: ", nullptr, -1, true},
    {"PrinterPipeNoReader", {},  {{"VELDANO_PRINTER", "{tmp}/pipe"}},                      Prog::built,  print_there,    3, {alarm}, {},                             "graphics", "/pipe: nobody reads it\n", nullptr, -1, false, false, true},

    {"HelpMissing",         {},  {},                                                       Prog::copy_no_help, "Enter F1", 3, {"Brak pliku {help}"}, {},              "text",     ""},
    {"HelpEmpty",           {},  {},                                                       Prog::copy_empty,   "Enter F1", 3, {"Blad pliku {help}"}, {},              "text",     ""},
    {"HelpNoNumber",        {},  {},                                                       Prog::copy_garbage, "Enter F1", 3, {"Blad pliku {help}"}, {},              "text",     ""},
    {"HelpTooShort",        {},  {},                                                       Prog::copy_short,   "Enter F1", 3, {"Blad pliku {help}"}, {},              "text",     ""},
    {"HelpHugeCounts",      {},  {},                                                       Prog::copy_huge,    "Enter F1", 3, {"Blad pliku {help}"}, {},              "text",     ""},
    {"HelpBinary",          {},  {},                                                       Prog::copy_binary,  "Enter F1 Esc PgDn PgDn Esc F1", 3, {}, {},            "text",     ""},
    {"HelpMissingThenOn",   {},  {},                                                       Prog::copy_no_help, "Enter F1 Esc Down Enter Esc", 3, {"Oferta programu"}, {"Brak pliku"}, "text", ""},
    {"HelpShippedCopy",     {},  {},                                                       Prog::copy,         "Enter F1", 3, {"Esc - powrot"}, {"Brak pliku", "Blad pliku"}, "text", ""},
    {"HelpDeepDirectory",   {},  {},                                                       Prog::copy_deep,    "Enter F1", 3, {"Brak pliku ...", "/VELDANO.HLP"}, {"Brak pliku /"}, "text", ""},
    {"HelpMissingReadOnly", {},  {},                                                       Prog::copy_no_help, "Enter F1", 3, {"Brak pliku {help}"}, {},              "text",     "", nullptr, -1, false, true},
    {"HelpInReadOnlyDir",   {},  {},                                                       Prog::copy,         "Enter F1", 3, {"Esc - powrot"}, {"Brak pliku", "Blad pliku"}, "text", "", nullptr, -1, false, true},
    {"HelpInstalled",       {},  {},                                                       Prog::copy_installed, "Enter F1", 3, {"Esc - powrot"}, {"Brak pliku", "Blad pliku"}, "text", ""},
    {"HelpDataDirFirst",    {},  {{"VELDANO_DATA_DIR", "{tmp}/data"}},                     Prog::copy_data_dir, "Enter F1", 3, {"Esc - powrot"}, {"Brak pliku", "Blad pliku"}, "text", ""},
    {"HelpDataDirUnset",    {},  {},                                                       Prog::copy_data_dir, "Enter F1", 3, {"Blad pliku {help}"}, {},             "text",     ""},
    {"HelpDataDirLacksIt",  {},  {{"VELDANO_DATA_DIR", "{tmp}/cwd"}},                      Prog::copy_no_help, "Enter F1", 3, {"Brak pliku {help}"}, {},              "text",     ""},

    {"VideoMode7",          {},  {{"VELDANO_VIDEO_MODE", "7"}},                            Prog::built,  "",             3, {title_bar}, {},                         "text",     "", nullptr, mono_bar},
    {"VideoMode2",          {},  {{"VELDANO_VIDEO_MODE", "2"}},                            Prog::built,  "",             3, {title_bar}, {},                         "text",     "", nullptr, colour_bar},
    {"VideoMode0",          {},  {{"VELDANO_VIDEO_MODE", "0"}},                            Prog::built,  "",             0, {}, {title_bar},                         "text",     "", "782:50 586:50 782:50"},
    {"VideoMode1",          {},  {{"VELDANO_VIDEO_MODE", "1"}},                            Prog::built,  "",             0, {}, {title_bar},                         "text",     "", "782:50 586:50 782:50"},
    {"VideoModeGarbage",    {},  {{"VELDANO_VIDEO_MODE", "garbage"}},                      Prog::built,  "",             3, {title_bar}, {},                         "text",     "", nullptr, colour_bar},
    {"VideoModeNegative",   {},  {{"VELDANO_VIDEO_MODE", "-1"}},                           Prog::built,  "",             3, {title_bar}, {},                         "text",     "", nullptr, colour_bar},
    {"VideoModeHuge",       {},  {{"VELDANO_VIDEO_MODE", "99999999999999999999"}},         Prog::built,  "",             3, {title_bar}, {},                         "text",     "", nullptr, colour_bar},

    {"HeapTiny",            {},  {{"VELDANO_HEAP_LIMIT", "100"}},                          Prog::built,  "Enter",        3, {"Brak pamieci", "nacisnij dowolny klawisz"}, {}, "text", ""},
    {"HeapTinyThenKey",     {},  {{"VELDANO_HEAP_LIMIT", "100"}},                          Prog::built,  "Enter x",      0, {}, {"Brak pamieci"},                    "text",     "run-time error 203 reported in its window"},
    {"HeapOneScreen",       {},  {{"VELDANO_HEAP_LIMIT", "4100"}},                         Prog::built,  "Enter 1 Enter x", 1, {"Komunikat pakietu VPorts:-  Przepelnienie lub fragmentacja pamieci"}, {}, "text", ""},
    {"HeapGarbage",         {},  {{"VELDANO_HEAP_LIMIT", "lots"}},                         Prog::built,  to_comparison,  3, {comparison_title}, {},                  "graphics", ""},
    {"HeapHuge",            {},  {{"VELDANO_HEAP_LIMIT", "99999999999999999999999"}},      Prog::built,  to_comparison,  3, {comparison_title}, {},                  "graphics", ""},
};
// clang-format on

// Every file under dir with its content, for the check that a run wrote nothing.
std::map<std::string, std::string> tree(const fs::path& dir) {
    // Maps each path relative to dir to its content, so two calls can be compared with one ==,
    // which notices added, removed and altered files alike.
    std::map<std::string, std::string> files;
    // Written with an explicit iterator because the body has to call disable_recursion_pending on
    // it, which a range-based loop would not allow.
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), dir).string();
        // The snapshots and the captured stderr are output the test itself asks for. They appear
        // between the two calls, so without this exception every comparison would fail.
        if (rel == "shots" || rel.rfind("shots/", 0) == 0 || rel == "stderr.txt") {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        // Only regular files are opened. Reading the named pipe would block, as nobody writes to
        // it, so it gets the same mark as a directory and only its presence is compared.
        files[rel] = it->is_regular_file() ? read_file(it->path()) : std::string("<dir>");
    }
    return files;
}

// Text for the damaged help files. The test calls it just for the empty, garbage, short, huge and
// binary copies; the default branch is there for the remaining values.
std::string help_content(Prog p) {
    switch (p) {
        case Prog::copy_empty:
            return "";
        case Prog::copy_garbage:
            return "eins zwei\r\nx\r\n";
        // The first line announces 3, 50 and 2, but only four lines follow, so the content runs
        // out whichever way the counts are used.
        case Prog::copy_short:
            return "3 50 2\r\na\r\nb\r\nc\r\nd\r\n";
        // One number too large even for 64 bits, one negative, and 2147483648, which is one more
        // than a signed 32-bit integer holds.
        case Prog::copy_huge:
            return "99999999999999999999999 -7 2147483648\r\nx\r\n";
        // A fixed pattern, so that a failure can be repeated. The bytes begin 0, 37, 74, and the
        // term i / 7 shifts the sequence every seven steps: i = 7 gives 259 + 1 = 260, masked to
        // 4. The zero bytes reach the file too, since a std::string is written by its length.
        case Prog::copy_binary: {
            std::string s;
            for (int i = 0; i < 4096; ++i) s += char((i * 37 + i / 7) & 0xFF);
            return s;
        }
        default:
            return "";
    }
}

// GoogleTest finds this by the type of its argument, so it has to stay in the same namespace as
// Case. Without it a failure would print the struct as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Holds no state of its own: each case builds its directory and request afresh inside the test
// body, so cases do not depend on their order.
class BadInput : public ::testing::TestWithParam<Case> {};

// Prepares the directory, the environment and the permissions, records the tree, runs the program
// once, and then checks exit code, stderr, final snapshot and tree. The recording must come after
// all preparation and directly before the run, or the test's own files would count as written by
// the program.
TEST_P(BadInput, GivesItsBehaviourNeverACrash) {
    const Case& c = GetParam();
    // Mode bits do not stop a superuser from writing, so the read-only cases have to withhold
    // permission in another way when this is true.
    const bool superuser = geteuid() == 0;
    TempDir tmp;
    const fs::path cwd = tmp.path / "cwd";
    const fs::path shots = tmp.path / "shots";
    fs::create_directory(cwd);
    // Makes the driver's file name a directory, which PathDriverIsADir puts on PATH. It is created
    // in every case but matters only where PATH leads to it.
    fs::create_directories(tmp.path / "bgi" / "EGAVGA.BGI");

    std::string program = VELDANO_PROGRAM;
    // Stays empty for Prog::built, and the expected help path further down relies on that.
    fs::path prog_dir;
    if (c.prog != Prog::built) {
        prog_dir = tmp.path / "prog";
        // Four nested names of 60 letters add 4 * 61 = 244 characters to the path. Each single
        // name stays within the usual limit of 255, so the directory can still be created.
        if (c.prog == Prog::copy_deep)
            for (int i = 0; i < 4; ++i) prog_dir /= std::string(60, char('a' + i));
        // Puts the binary one level down, so that share/veldano lies beside bin, as in an
        // installed tree.
        if (c.prog == Prog::copy_installed) prog_dir /= "bin";
        fs::create_directories(prog_dir);
        fs::copy_file(VELDANO_PROGRAM, prog_dir / "veldano");
        program = (prog_dir / "veldano").string();
        if (c.prog == Prog::copy) {
            fs::copy_file(VELDANO_HELP_BESIDE_PROGRAM, prog_dir / "VELDANO.HLP");
        } else if (c.prog == Prog::copy_installed) {
            fs::create_directories(tmp.path / "prog/share/veldano");
            fs::copy_file(VELDANO_HELP_BESIDE_PROGRAM, tmp.path / "prog/share/veldano/VELDANO.HLP");
        } else if (c.prog == Prog::copy_data_dir) {
            // Two help files that differ visibly: the shipped one in data and an empty one beside
            // the program. The screen then tells which was read, "Esc - powrot" for the first and
            // "Blad pliku" for the second.
            fs::create_directory(tmp.path / "data");
            fs::copy_file(VELDANO_HELP_BESIDE_PROGRAM, tmp.path / "data/VELDANO.HLP");
            std::ofstream(prog_dir / "VELDANO.HLP", std::ios::binary) << "";
        } else if (c.prog != Prog::copy_no_help && c.prog != Prog::copy_deep) {
            // Binary mode writes the content byte for byte, with the line ends exactly as
            // help_content spells them.
            std::ofstream(prog_dir / "VELDANO.HLP", std::ios::binary) << help_content(c.prog);
        }
    }
    // The path that replaces "{help}" in the expected texts. The deep-directory row does not use
    // it, because there the message is expected to show a shortened path.
    const std::string help =
        (prog_dir.empty() ? fs::path(VELDANO_PROGRAM).parent_path() : prog_dir).string() + "/VELDANO.HLP";

    RunSpec request;
    request.program = program;
    request.cwd = cwd;
    // The test's own options come first and the case's arguments after them. The empty script is
    // passed as an argument of its own, so --keys has a value even then.
    request.args = {"--headless", "--keys", c.keys, "--snapshot-dir", shots.string()};
    for (const std::string& a : c.args) request.args.push_back(replace_all(a, "{tmp}", tmp.path.string()));
    request.env = base_env();
    for (const auto& [name, value] : c.env) {
        // Removes the base value first, so that no variable is in the list twice, where it would
        // be unclear which one counts. For "<unset>" the work ends here.
        std::erase_if(request.env, [&](const auto& e) { return e.first == name; });
        if (value != "<unset>") request.env.emplace_back(name, replace_all(value, "{tmp}", tmp.path.string()));
    }
    // Permissions: a plain user loses them by mode bits, a superuser only on a
    // read-only mount of its own.
    if (c.read_only_printer) {
        // The word gives the file a content that the later comparison of the trees can check, so
        // truncating it would be noticed as well as writing to it.
        std::ofstream(tmp.path / "ro.out") << "keep";
        if (superuser)
            request.read_only.push_back(tmp.path / "ro.out");
        else
            fs::permissions(tmp.path / "ro.out", fs::perms::owner_read | fs::perms::group_read);
    }
    // The test opens neither end, so a program that opened the pipe for writing in the ordinary
    // blocking way would wait for a reader and show up as a timeout. Without the pipe the case
    // would test something else, hence ASSERT.
    if (c.printer_pipe) {
        ASSERT_EQ(mkfifo((tmp.path / "pipe").c_str(), 0600), 0);
    }
    // Read and execute stay allowed for the owner: the program must still start from there, and
    // tree must still be able to list the directory.
    if (c.read_only_prog) {
        if (superuser)
            request.read_only.push_back(prog_dir);
        else
            fs::permissions(prog_dir, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const std::map<std::string, std::string> before = tree(tmp.path);

    const RunResult res = run(request, tmp.path / "stderr.txt");
    // This exit code means that the read-only mount could not be made, so the result says nothing
    // about the program. The test has to leave before the checks below, which would otherwise
    // report a failure.
    if (superuser && res.exit_code == exit_no_read_only)
        GTEST_SKIP() << "running as superuser without private mounts: write permission cannot be withheld";

    EXPECT_FALSE(res.timed_out);
    // Checked separately from the exit code, so that a memory error is reported with its own text
    // even where the run otherwise ended as expected.
    EXPECT_EQ(sanitizer_report(res.err), "");
    EXPECT_EQ(res.exit_code, c.exit_code) << res.err;
    if (*c.err) {
        EXPECT_NE(res.err.find(c.err), std::string::npos) << res.err;
    } else {
        // When no message is expected, the line for an ended script is still allowed, since most
        // rows stop in just that way with exit code 3.
        EXPECT_EQ(besides_script_end(res.err, res.exit_code), "");
    }
    // A run whose script ran out says so, once.
    EXPECT_EQ(res.err.find(script_end_line) != std::string::npos, res.exit_code == 3) << res.err;

    const std::vector<Snapshot> snaps = read_snapshots(shots);
    // Exit code 2 belongs to the rows with faulty options, which are refused before anything is
    // drawn.
    if (c.exit_code == 2) {
        EXPECT_TRUE(snaps.empty());
    } else {
        // Has to stop the test here, because back() on an empty vector is undefined.
        ASSERT_FALSE(snaps.empty());
        const Snapshot& last = snaps.back();
        EXPECT_EQ(snapshot_fault(last), "");
        if (*c.mode) {
            // substr stops at the end of a shorter string, so an unexpected or empty mode fails
            // the comparison instead of throwing.
            EXPECT_EQ(last.mode.substr(0, std::string(c.mode).size()), c.mode);
        }
        for (const std::string& s : c.shows) EXPECT_TRUE(last.shows(replace_all(s, "{help}", help))) << s;
        for (const std::string& s : c.hides) EXPECT_FALSE(last.shows(s)) << s;
        if (c.tones) {
            // Compares the whole list, so an extra, missing or reordered tone fails too. For video
            // modes 0 and 1 it is the three tones 782, 586, 782, with 50 after each.
            EXPECT_EQ(last.tones, c.tones);
        }
        if (c.attr_25_5 >= 0) {
            // The column comes first and the row second, the reverse of the order in the field's
            // name.
            EXPECT_EQ(last.attr(5, 25), c.attr_25_5);
        }
        if (c.exit_code == 0) {
            // A program that ended by itself must hand back a cleared screen with the cursor on.
            // With exit code 3 the script ended in the middle of the program, so its screen is
            // still up.
            EXPECT_TRUE(last.blank() && last.cursor_visible());
        }
    }
    // The message box of a long path stays on its rows: the bottom edge is whole.
    if (c.prog == Prog::copy_deep) {
        ASSERT_FALSE(snaps.empty());
        // rfind with position 0 looks only at the start of the row, so this is a test for "begins
        // with". A message that wrapped over too many rows would have overwritten this corner.
        EXPECT_EQ(snaps.back().rows.at(22).rfind("└", 0), 0u) << snaps.back().rows.at(22);
    }
    EXPECT_EQ(tree(tmp.path), before) << "the run wrote beside itself";
    // States the rule for the working directory by itself: it was created empty and must still be,
    // so a file dropped there is reported as such.
    EXPECT_TRUE(entries(cwd).empty());
}

// The generator turns each row into a test of its own, and the lambda names it after the row
// instead of its index, so one case can be picked with a filter such as *PrinterFull.
INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
