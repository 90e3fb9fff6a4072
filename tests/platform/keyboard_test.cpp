// The key queue and the headless key script, the speaker's tone log and the
// virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/platform/platform_fixture.h"

namespace {

using namespace platform;

// The class is empty because TEST_F takes the suite's name from it, while the set-up comes from
// the Machine base.
class KeyScript : public platform_test::Machine {};

// Counts codes, not keys: read_key() returns one code per call and an extended key takes two, so
// F1 followed by x needs read_n(3).
std::vector<int> read_n(int n) {
    std::vector<int> got;
    for (int i = 0; i < n; ++i) got.push_back(read_key());
    return got;
}

// read_key() ends the program by throwing Halt, which is caught here so that a test can check the
// code. A result of -1 means the read returned normally, and the key it returned is then used up
// and lost.
int halt_code_of_next_read() {
    try {
        read_key();
    } catch (const Halt& h) {
        return h.code;
    }
    return -1;
}

TEST_F(KeyScript, NamedKeysArriveAsCharactersOrAsZeroThenScanCode) {
    restart_with_keys(
        "Enter Esc Space Tab Backspace Up Down Left Right PgUp PgDn Home End Ins Del "
        "F1 F2 F10 AltG a Z 7 +");
    // Five plain keys give one code each, fourteen extended keys give a zero and a scan code, and
    // the last four tokens are characters: 5 + 28 + 4 = 37 reads. A "+" standing alone is the key
    // itself, although inside a token it joins the keys of a burst.
    const std::vector<int> expected = {13, 27, 32, 9,  8, 0,  72, 0,  80, 0,  75, 0,  77, 0,  73,  0,   81,  0,  71,
                                       0,  79, 0,  82, 0, 83, 0,  59, 0,  60, 0,  68, 0,  34, 'a', 'Z', '7', '+'};
    EXPECT_EQ(read_n(int(expected.size())), expected);
}

TEST_F(KeyScript, PushedExtendedKeyIsReadAsZeroThenScanCode) {
    push_key(0, 59);
    push_key('x');
    EXPECT_TRUE(key_pressed());
    EXPECT_EQ(read_n(3), (std::vector<int>{0, 59, 'x'}));
}

// The hook runs before every byte read, also one that finds a key waiting;
// it may end the program in place of the read.
int hook_calls = 0;
TEST_F(KeyScript, TheKeyReadHookRunsBeforeEveryReadAndAStartRemovesIt) {
    hook_calls = 0;
    // The setter returns the hook it replaces, so nullptr here shows that none was installed.
    EXPECT_EQ(set_key_read_hook([] { ++hook_calls; }), nullptr);
    push_key('x');
    push_key(0, 59);
    // Two keys but three hook calls, because the zero and the scan code of F1 are fetched by
    // separate reads.
    EXPECT_EQ(read_n(3), (std::vector<int>{'x', 0, 59}));
    EXPECT_EQ(hook_calls, 3);
    restart_with_keys("a");
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(hook_calls, 3);

    // The hook throws before the read takes anything from the queue, so 'y' is still there for the
    // last read of this test.
    set_key_read_hook([] { halt(7); });
    push_key('y');
    EXPECT_EQ(halt_code_of_next_read(), 7);
    // The non-null result shows that the halting hook stayed installed after its throw. It has to
    // be removed here, or the next read would halt again.
    EXPECT_NE(set_key_read_hook(nullptr), nullptr);
    EXPECT_EQ(read_key(), 'y');
}

TEST_F(KeyScript, PlainTokensWaitForABlockingReadAndSurviveFlushes) {
    restart_with_keys("a b");
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(key_pressed());
    // A flush empties only the key queue. Tokens that no read has asked for yet are still in the
    // script, so 'a' is not lost.
    flush_keys();
    EXPECT_EQ(read_key(), 'a');
    flush_keys();
    EXPECT_FALSE(key_pressed());
    EXPECT_EQ(read_key(), 'b');
}

TEST_F(KeyScript, ABurstIsQueuedAtOnceAndDrainsToItsLastKey) {
    restart_with_keys("a+Up+b c");
    EXPECT_EQ(read_key(), 'a');
    EXPECT_TRUE(key_pressed());
    EXPECT_EQ(read_n(3), (std::vector<int>{0, 72, 'b'}));
    EXPECT_FALSE(key_pressed());  // the next token is not part of the burst
    EXPECT_EQ(read_key(), 'c');
}

TEST_F(KeyScript, FlushingABurstDropsItButNotTheTokensAfterIt) {
    restart_with_keys("a+b c");
    EXPECT_EQ(read_key(), 'a');
    // Reading 'a' has already put 'b' in the queue, so the flush removes it, while 'c' is still in
    // the script.
    flush_keys();
    EXPECT_FALSE(key_pressed());
    EXPECT_EQ(read_key(), 'c');
}

TEST_F(KeyScript, AHeldTokenArrivesAtTheNthPollOfAComputation) {
    // The wait belongs to the token after it, and its count starts once the token before it has
    // been delivered. The two polls before x are therefore ignored, and Esc appears on the third
    // poll after x.
    restart_with_keys("x wait:3 Esc y");
    EXPECT_FALSE(key_pressed());  // polls before x came do not count for Esc
    EXPECT_FALSE(key_pressed());
    EXPECT_EQ(read_key(), 'x');
    EXPECT_FALSE(key_pressed());
    EXPECT_FALSE(key_pressed());
    EXPECT_TRUE(key_pressed());
    EXPECT_TRUE(key_pressed());  // waiting, not delivered again
    EXPECT_EQ(read_key(), 27);
    EXPECT_FALSE(key_pressed());
    EXPECT_EQ(read_key(), 'y');
}

TEST_F(KeyScript, AHeldTokenArrivesAtABlockingReadThatComesFirst) {
    // One poll is far short of 100, but a blocking read delivers the held key at once, so a script
    // cannot hang on a high count.
    restart_with_keys("wait:100 Esc F1");
    EXPECT_FALSE(key_pressed());
    EXPECT_EQ(read_key(), 27);
    EXPECT_EQ(read_n(2), (std::vector<int>{0, 59}));
}

TEST_F(KeyScript, WhenTheScriptIsUsedUpTheProgramHaltsWithCode3) {
    restart_with_keys("a");
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(halt_code_of_next_read(), 3);
    EXPECT_EQ(headless_snapshot_count(), 0);  // no directory, no final snapshot

    restart_with_keys("");
    EXPECT_EQ(halt_code_of_next_read(), 3);
}

TEST_F(KeyScript, SnapTakesASnapshotWhenTheProgramNextBlocks) {
    // The snap stays pending until a read really has to wait. The second poll queues b, so reading
    // b does not block and takes no snapshot. The read for c does block, and by then both pieces
    // of text are on the screen.
    restart_with_keys("a snap wait:2 b c");
    EXPECT_EQ(read_key(), 'a');
    write_text("before");
    EXPECT_FALSE(key_pressed());
    EXPECT_TRUE(key_pressed());               // b comes during the computation...
    EXPECT_EQ(headless_snapshot_count(), 0);  // ...the snapshot only at the wait
    EXPECT_EQ(read_key(), 'b');
    EXPECT_EQ(headless_snapshot_count(), 0);
    write_text(" after");
    EXPECT_EQ(read_key(), 'c');
    EXPECT_EQ(headless_snapshot_count(), 1);
    EXPECT_NE(headless_last_snapshot().find("before after"), std::string::npos);
}

TEST_F(KeyScript, FinalSnapshotFollowsTheNumberedOnesInTheDirectory) {
    platform_test::TempDir dir;
    // The first read takes 001 before delivering a, the second read takes 002 at the second snap,
    // and then the script runs out and the halt adds 003.
    restart_with_keys("snap a snap", dir.path.string());
    EXPECT_EQ(read_key(), 'a');
    write_text("last screen");
    EXPECT_EQ(halt_code_of_next_read(), 3);
    EXPECT_EQ(headless_snapshot_count(), 3);
    for (const char* name : {"001.png", "001.txt", "002.png", "002.txt", "003.png", "003.txt"})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / "004.txt"));
    // "mode text", the newline and "last screen" are 9 + 1 + 11 = 21 characters.
    EXPECT_EQ(headless_last_snapshot().substr(0, 21), "mode text\nlast screen");
}

// A benchmark's clock: VELDANO_WAIT_LOG gets the wall time of each blocking
// wait, in milliseconds since the start, and nothing for polls or for keys
// already queued.
TEST_F(KeyScript, TheWaitLogHasTheWallTimeOfEachBlockingWait) {
    platform_test::TempDir dir;
    // Must be set before the restart, since the start is what opens the log.
    setenv("VELDANO_WAIT_LOG", (dir / "waits").c_str(), 1);
    restart_with_keys("a wait:2 b c");
    EXPECT_EQ(read_key(), 'a');
    EXPECT_FALSE(key_pressed());
    EXPECT_TRUE(key_pressed());
    EXPECT_EQ(read_key(), 'b');
    // A real sleep is needed: delay() moves only the virtual clock, and the log holds wall time.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(read_key(), 'c');
    EXPECT_EQ(halt_code_of_next_read(), 3);
    stop();
    unsetenv("VELDANO_WAIT_LOG");
    std::ifstream log(dir / "waits");
    std::vector<double> ms;
    for (double v = 0; log >> v;) ms.push_back(v);
    // The three entries are the reads for a and c and the one that found the script used up. The
    // second poll had already queued b, so its read did not wait.
    ASSERT_EQ(ms.size(), 3u);
    EXPECT_GE(ms[0], 0);
    EXPECT_GE(ms[1] - ms[0], 20);  // the sleep before c's wait
    EXPECT_GE(ms[2], ms[1]);
}

TEST_F(KeyScript, AWaitLogThatCannotBeWrittenStopsTheStart) {
    platform_test::TempDir dir;
    setenv("VELDANO_WAIT_LOG", (dir / "no-such-folder/waits").c_str(), 1);
    Options options;
    options.headless = true;
    std::string error;
    EXPECT_FALSE(start(options, error));
    EXPECT_NE(error.find("VELDANO_WAIT_LOG"), std::string::npos) << error;
    // The environment belongs to the whole process, so a value left behind would make later starts
    // fail too.
    unsetenv("VELDANO_WAIT_LOG");
}

TEST_F(KeyScript, AnUnknownKeyNameStopsTheStart) {
    Options options;
    options.headless = true;
    std::string error;
    // Click cells run from column 1 to 80 and row 1 to 25, written as exactly two unsigned
    // numbers. Each script here breaks one rule, and a single bad token refuses the whole script,
    // even after a good one such as Enter.
    for (const char* script :
         {"Enter Foo", "a+", "wait:x a", "F11", "click:0,5", "click:81,1", "click:1,26", "click:3", "click:3,",
          "click:a,b", "click:3,4,5", "click:-1,3", "click:+3,4", "click:3,4x", "click:"}) {
        options.keys = script;
        EXPECT_FALSE(start(options, error)) << script;
        EXPECT_NE(error.find("key script"), std::string::npos) << error;
        stop();
    }
}

TEST_F(KeyScript, AClickArrivesAsItsOwnExtendedKeyAndTellsItsCell) {
    restart_with_keys("click:80,25 a+click:1,1+b");
    EXPECT_EQ(read_n(2), (std::vector<int>{0, scan_click}));
    EXPECT_EQ(last_click().col, 80);
    EXPECT_EQ(last_click().row, 25);
    // The click keeps its place inside the burst, and reading 'b' after it leaves last_click()
    // unchanged.
    EXPECT_EQ(read_n(4), (std::vector<int>{'a', 0, scan_click, 'b'}));
    EXPECT_EQ(last_click().col, 1);
    EXPECT_EQ(last_click().row, 1);
}

TEST_F(KeyScript, ClicksKeepTheirCellsInOrderAndAFlushDropsThem) {
    push_click(3, 4);
    // If this code were queued, it would be read as the second click and take the cell 5,6 meant
    // for the next one.
    push_key(0, scan_click);  // a click without a cell is none
    push_click(5, 6);
    EXPECT_EQ(read_n(2), (std::vector<int>{0, scan_click}));
    EXPECT_EQ(last_click().col, 3);
    EXPECT_EQ(read_n(2), (std::vector<int>{0, scan_click}));
    EXPECT_EQ(last_click().col, 5);
    EXPECT_FALSE(key_pressed());

    push_click(7, 8);
    flush_keys();
    // The flush has to drop the cell 7,8 together with its key code, otherwise this click would
    // report column 7.
    push_click(9, 10);
    push_click(0, 10);  // outside the screen: nothing queued
    push_click(9, 26);
    EXPECT_EQ(read_n(2), (std::vector<int>{0, scan_click}));
    EXPECT_EQ(last_click().col, 9);
    EXPECT_EQ(last_click().row, 10);
    EXPECT_FALSE(key_pressed());
}

TEST_F(KeyScript, AClickCodeReadAsACharacterTakesNoCell) {
    // The byte 0xFE typed as a character, then a click: the character must
    // not take the click's cell.
    push_key(scan_click);
    push_click(12, 13);
    EXPECT_EQ(read_key(), scan_click);
    // Column 0 lies outside the screen and means that no click has been read yet.
    EXPECT_EQ(last_click().col, 0);
    EXPECT_EQ(read_n(2), (std::vector<int>{0, scan_click}));
    EXPECT_EQ(last_click().col, 12);
}

class Speaker : public platform_test::Machine {};

TEST_F(Speaker, TonesLastFromSoundToSilenceOrTheNextSoundOnTheVirtualClock) {
    const uint64_t t0 = now_ms();
    sound(782);
    delay(70);
    no_sound();
    delay(50);
    sound(586);
    delay(70);
    // A new sound ends the one before it, so 586 is logged with 70 ms although no_sound() was not
    // called in between.
    sound(782);
    delay(5);
    no_sound();
    // Silencing an already silent speaker logs nothing, hence three tones and not four.
    no_sound();
    // 70 + 50 + 70 + 5 = 195: the silent gap passes on the clock but belongs to no tone.
    EXPECT_EQ(now_ms() - t0, 195u);
    const std::vector<Tone>& tones = headless_tones();
    ASSERT_EQ(tones.size(), 3u);
    EXPECT_EQ(tones[0].freq_hz, 782);
    EXPECT_EQ(tones[0].duration_ms, 70u);
    EXPECT_EQ(tones[1].freq_hz, 586);
    EXPECT_EQ(tones[1].duration_ms, 70u);
    EXPECT_EQ(tones[2].freq_hz, 782);
    EXPECT_EQ(tones[2].duration_ms, 5u);
}

TEST_F(Speaker, SnapshotsListTheTonesSinceThePreviousSnapshot) {
    restart_with_keys("snap a snap b");
    sound(782);
    delay(70);
    no_sound();
    // This read blocks, so it takes the pending snapshot before it returns a. The tone must be
    // finished by then to be listed with its length.
    read_key();
    EXPECT_NE(headless_last_snapshot().find("\ntones 782:70\n"), std::string::npos);
    sound(586);
    delay(50);
    no_sound();
    sound(440);
    delay(10);
    no_sound();
    read_key();
    EXPECT_NE(headless_last_snapshot().find("\ntones 586:50 440:10\n"), std::string::npos);
}

// A quiet run, by --quiet or VELDANO_SOUND=off, sounds no tone and keeps
// every tone's time.
TEST_F(Speaker, QuietRunSoundsNothingAndKeepsTheTime) {
    struct Way {
        const char* name;
        std::vector<const char*> argv;
        // Null leaves the variable unset, so that each pass tests one way of silencing on its own.
        const char* sound_env;
    };
    for (const Way& way :
         {Way{"--quiet", {"veldano", "--quiet"}, nullptr}, Way{"VELDANO_SOUND=off", {"veldano"}, "off"}}) {
        SCOPED_TRACE(way.name);
        if (way.sound_env) setenv("VELDANO_SOUND", way.sound_env, 1);
        Options options;
        std::string error;
        ASSERT_TRUE(parse_command_line(int(way.argv.size()), const_cast<char**>(way.argv.data()), options, error));
        // The switch is consumed by the parser and is not passed on as a program argument.
        EXPECT_TRUE(options.args.empty());
        restart(options);
        // The start has already taken the setting in, so the run stays quiet, and the next pass
        // begins without the variable.
        unsetenv("VELDANO_SOUND");
        const uint64_t t0 = now_ms();
        sound(782);
        delay(50);
        sound(586);
        delay(50);
        no_sound();
        EXPECT_EQ(now_ms() - t0, 100u);
        EXPECT_TRUE(headless_tones().empty());
    }
    setenv("VELDANO_SOUND", "on", 1);  // only "off" silences
    restart();
    unsetenv("VELDANO_SOUND");
    sound(782);
    delay(50);
    no_sound();
    EXPECT_EQ(headless_tones().size(), 1u);
}

TEST_F(Speaker, PollsAdvanceTheClockAndWaitsTakeNoRealTime) {
    const uint64_t t0 = now_ms();
    for (int i = 0; i < 10; ++i) key_pressed();
    // Because polling itself moves the virtual clock, a loop that polls until some time has passed
    // does come to an end.
    EXPECT_GT(now_ms(), t0);
    const uint64_t t1 = now_ms();
    // An hour of virtual time, which must pass exactly and without a real wait.
    delay(3'600'000);
    EXPECT_EQ(now_ms() - t1, 3'600'000u);
}

}  // namespace
