// Command line, start modes, the end of the program and a fresh machine
// after stop().
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/detail/machine.h"
#include "platform/detail/pieces.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/platform/platform_fixture.h"

namespace {

using namespace platform;

// Checks how command line words and environment variables become Options, how a machine starts
// from them, and what is left after it stops. Word lists go through parse, which puts a program
// name in front and builds an argv whose pointers last only as long as its own copy of the words.
// The filled Options can be handed to start, and the loop that starts several machines stops each
// one before the next. Environment variables belong to the whole process, so each test that sets
// one also unsets it, and a new value shows after a new start.
bool parse(std::vector<std::string> words, Options& out, std::string& error) {
    words.insert(words.begin(), "veldano");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    return parse_command_line(int(argv.size()), argv.data(), out, error);
}

// Adds nothing to the shared machine fixture except the suite name Start.
class Start : public platform_test::Machine {};

TEST_F(Start, OptionsAreTakenOutAndEverythingElseIsAPlainArgument) {
    Options o;
    std::string error;
    // A value may stand in the next word or after an equals sign. The plain words are scattered
    // between the options, and args must keep them in their order: -m, -v, x.
    ASSERT_TRUE(
        parse({"-m", "--headless", "--keys", "snap Esc", "--snapshot-dir", "/tmp/s", "--printer=/dev/null", "-v", "x"},
              o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.keys, "snap Esc");
    EXPECT_EQ(o.snapshot_dir, "/tmp/s");
    EXPECT_EQ(o.printer, "/dev/null");
    EXPECT_EQ(o.args, (std::vector<std::string>{"-m", "-v", "x"}));
    EXPECT_FALSE(o.program_path.empty());

    // The same Options object is parsed into again, so headless and args show that nothing of the
    // earlier command line survives.
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_FALSE(o.headless);
    EXPECT_TRUE(o.args.empty());
}

TEST_F(Start, HelpAndVersionAreOptionsOnlyBeforeTheEndOfOptions) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({"--help"}, o, error));
    EXPECT_TRUE(o.help);
    EXPECT_FALSE(o.version);
    ASSERT_TRUE(parse({"/m", "--version"}, o, error));
    EXPECT_TRUE(o.version);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.args, (std::vector<std::string>{"/m"}));
    // The two dashes end the options and are themselves dropped: args holds the two words after
    // them and not the dashes.
    ASSERT_TRUE(parse({"--", "--help", "--version"}, o, error));
    EXPECT_FALSE(o.help || o.version);
    EXPECT_EQ(o.args, (std::vector<std::string>{"--help", "--version"}));
}

struct BadOptionCase {
    std::vector<std::string> words;
    std::string error;  // the whole one-line message
};
void PrintTo(const BadOptionCase& c, std::ostream* os) { *os << c.words.back(); }

// A typo is never taken as a plain argument: the run would go on without
// what the user asked for.
TEST_F(Start, AnUnknownOptionIsRefusedNamingTheNearestKnownOne) {
    // clang-format off
    const BadOptionCase cases[] = {
        {{"--headless", "--catalog", "f.txt"}, "unknown option --catalog (did you mean --catalogue?)"},
        {{"--headles"},                        "unknown option --headles (did you mean --headless?)"},
        {{"--quite"},                          "unknown option --quite (did you mean --quiet?)"},
        {{"--printr=/dev/null"},               "unknown option --printr (did you mean --printer?)"},
        {{"--snapshot", "/tmp"},               "unknown option --snapshot (did you mean --snapshot-dir?)"},
        {{"--mono"},                           "unknown option --mono (see --help)"},
        {{"--bogus"},                          "unknown option --bogus (see --help)"},
        {{"/m", "--x"},                        "unknown option --x (see --help)"},
        {{"--headless=yes"},                   "option --headless takes no value"},
        {{"--help=all"},                       "option --help takes no value"},
    };
    // clang-format on
    for (const BadOptionCase& c : cases) {
        // The trace shows the last word of the row, as PrintTo writes it; for the first row that
        // is f.txt.
        SCOPED_TRACE(::testing::PrintToString(c));
        Options o;
        std::string error;
        EXPECT_FALSE(parse(c.words, o, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(Start, DashHIsHelpAndOtherShortWordsArePlainArguments) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({"-h"}, o, error)) << error;
    EXPECT_TRUE(o.help);
    EXPECT_TRUE(o.args.empty());
    // The short option is matched as a whole word and not letter by letter, so -hm stays a plain
    // argument although it begins like -h.
    for (const char* plain : {"-v", "-M", "/m", "-", "-hm", "xM"}) {
        ASSERT_TRUE(parse({plain}, o, error)) << plain << ": " << error;
        EXPECT_FALSE(o.help) << plain;
        EXPECT_EQ(o.args, (std::vector<std::string>{plain}));
    }
    ASSERT_TRUE(parse({"--", "-h", "--catalog"}, o, error)) << error;
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.args, (std::vector<std::string>{"-h", "--catalog"}));
}

// An empty --printer is no printer at all, whatever the environment names.
TEST_F(Start, AnEmptyPrinterOptionOverridesTheEnvironment) {
    setenv("VELDANO_PRINTER", "/dev/null", 1);
    struct Case {
        std::vector<std::string> words;
        const char* printer;
    };
    // The rows cover no option, an empty value as its own word, an empty value after the equals
    // sign, and a real path. The first falls back to the environment; the others must win over it.
    for (const Case& c : {Case{{}, "/dev/null"}, Case{{"--printer", ""}, ""}, Case{{"--printer="}, ""},
                          Case{{"--printer", "/tmp/p"}, "/tmp/p"}}) {
        Options o;
        std::string error;
        ASSERT_TRUE(parse(c.words, o, error)) << error;
        o.headless = true;
        ASSERT_TRUE(start(o, error)) << error;
        // The printer is read from the running machine and not from o, so the check covers what
        // start settled on.
        EXPECT_EQ(detail::options().printer, c.printer) << c.words.size();
        platform::stop();
    }
    unsetenv("VELDANO_PRINTER");
}

TEST_F(Start, AnOptionWithoutItsValueIsRefused) {
    for (const char* option : {"--keys", "--snapshot-dir", "--printer"}) {
        Options o;
        std::string error;
        // The option is the last word, so there is no next word to take as its value. The message
        // must name the option.
        EXPECT_FALSE(parse({"x", option}, o, error)) << option;
        EXPECT_NE(error.find(option), std::string::npos) << error;
    }
}

TEST_F(Start, TheEnvironmentCanAskForHeadless) {
    setenv("VELDANO_VIDEO", "headless", 1);
    Options o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_TRUE(o.headless);
    // With the flag cleared by hand, the environment alone is left to ask for headless when the
    // machine starts.
    o.headless = false;
    platform::stop();
    ASSERT_TRUE(start(o, error)) << error;  // no window, even when asked for one
    unsetenv("VELDANO_VIDEO");
}

TEST_F(Start, TheStartVideoModeComesFromTheEnvironment) {
    struct Case {
        const char* value;
        int mode;
        uint16_t cursor;
    };
    // clang-format off
    const Case cases[] = {
        {nullptr, 3, 0x0607},
        {"3",     3, 0x0607},
        {"7",     7, 0x0C0D},
        {"2",     2, 0x0607},
        {"0",     0, 0x0607},
        {"1",     1, 0x0607},
        {"5",     3, 0x0607},
        {"7x",    3, 0x0607},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A null value stands for an unset variable, which is a different case from an empty one.
        // The rows with 5 and 7x must both fall back to mode 3: the first is no text mode, the
        // second has a character after the number.
        if (c.value)
            setenv("VELDANO_VIDEO_MODE", c.value, 1);
        else
            unsetenv("VELDANO_VIDEO_MODE");
        // The variable is looked at when the machine starts, so it has to be set before this call.
        restart();
        EXPECT_EQ(start_video_mode(), c.mode) << (c.value ? c.value : "unset");
        EXPECT_EQ(bios_video_mode(), c.mode);
        EXPECT_EQ(cursor_type(), c.cursor);
    }
    unsetenv("VELDANO_VIDEO_MODE");
}

TEST_F(Start, TextModeAfterGraphicsReturnsToTheStartMode) {
    setenv("VELDANO_VIDEO_MODE", "7", 1);
    restart();
    // Unsetting the variable here shows that the start mode is remembered from the start and not
    // read again later. The switch to mode 3 changes the current mode, yet the return from
    // graphics still goes to 7, with a cleared screen.
    unsetenv("VELDANO_VIDEO_MODE");
    set_text_mode(3);
    write_text("graphics were here");
    detail::text_mode_after_graphics();
    EXPECT_EQ(bios_video_mode(), 7);
    EXPECT_EQ(platform_test::char_at(1, 1), ' ');
}

TEST_F(Start, StopLeavesTheMachineOfAFreshProgram) {
    // Each call up to the restart dirties one piece of state that is checked after it: window,
    // colour, screen text, cursor, a key left unread, the clock, a recorded tone and the exit
    // handler.
    text_window(5, 5, 10, 10);
    set_text_attr(0x4F);
    write_text("old");
    set_cursor_type(0x2000);
    push_key('k');
    sound(440);
    delay(10);
    no_sound();
    set_exit_handler([](int) {});
    restart();
    EXPECT_EQ(platform_test::char_at(5, 5), ' ');
    EXPECT_EQ(text_attr(), 0x07);
    EXPECT_EQ(current_text_window().left, 1);
    EXPECT_EQ(cursor_type(), 0x0607);
    EXPECT_EQ(now_ms(), 0u);
    EXPECT_FALSE(key_pressed());
    EXPECT_TRUE(headless_tones().empty());
    EXPECT_EQ(exit_handler(), nullptr);
}

TEST_F(Start, HaltUnwindsWithItsCode) {
    try {
        // halt leaves by throwing, so FAIL is reached only if it returns.
        halt(203);
        FAIL();
    } catch (const Halt& h) {
        EXPECT_EQ(h.code, 203);
    }
}

// Kept outside the test so that the quit handler, a lambda without captures, can set it.
bool quit_called = false;

TEST_F(Start, QuitRunsTheHandlerOrEndsWithCode0) {
    try {
        request_quit();
        FAIL();
    } catch (const Halt& h) {
        // No handler is set yet, so the request itself ends the program with code 0. Once one is
        // set, the call returns normally.
        EXPECT_EQ(h.code, 0);
    }
    quit_called = false;
    set_quit_handler([] { quit_called = true; });
    request_quit();
    EXPECT_TRUE(quit_called);
}

TEST_F(Start, TheExitHandlerIsKeptAndReplaced) {
    const ExitHandler first = [](int) {};
    const ExitHandler second = [](int) {};
    // Setting a handler hands back the one it replaces, and null when there was none, which needs
    // a machine without a handler from an earlier test.
    EXPECT_EQ(set_exit_handler(first), nullptr);
    EXPECT_EQ(set_exit_handler(second), first);
    EXPECT_EQ(exit_handler(), second);
}

TEST_F(Start, TheHeadlessBackendIsCurrentAndCountsPresents) {
    ASSERT_NE(current_backend(), nullptr);
    // The count is compared with its earlier value because the start may already have presented
    // something.
    const int before = headless_presents();
    detail::present_now();
    EXPECT_EQ(headless_presents(), before + 1);
}

}  // namespace
