// What the screens show, pinned: for a table of problems, methods and step
// counts on all four teaching screens, a digest of every snapshot's texts and
// of its pixels (and of the printer bytes where the case prints), and a digest
// of veldano-table's output. The reference digests were taken from the build
// before the redraws were made faster and the code was rearranged; a change
// that alters any digit or pixel the user sees fails here.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../robust/program_runner.h"

namespace {

namespace fs = std::filesystem;

// FNV-1a, 64 bits: small, and stable across machines and library versions.
struct Digest {
    // The FNV-1a starting value. A digest to which nothing was added keeps it, which is what a run
    // without snapshots gives for its texts.
    uint64_t value = 0xcbf29ce484222325ull;
    // Digests depend on the order of the calls as well as on the bytes, so callers must add the
    // parts in a fixed order. Going through unsigned char keeps a byte of 0x80 or more from being
    // sign-extended into the upper bits.
    void add(const std::string& bytes) {
        for (unsigned char c : bytes) value = (value ^ c) * 0x100000001b3ull;
        // Without this step "ab" then "c" would give the same value as "a" then "bc". An empty
        // part changes the value too, so a picture that could not be read still counts as one
        // part.
        value = (value ^ 0xff) * 0x100000001b3ull;  // a boundary between the parts
    }
};

// PNG stores its numbers with the highest byte first: 00 00 02 80 gives 2 * 256 + 128 = 640. The
// uint8_t casts come first because a plain char may be signed and would then fill the upper bits
// with ones. The caller makes sure that four bytes are there from at on.
uint32_t be32(const std::string& s, std::size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint32_t(uint8_t(s[at + 3]));
}

// The colour numbers of a snapshot PNG, row by row; how the file was packed
// does not count. Empty when the file is not a PNG as the program writes it.
std::string png_pixels(const std::string& png) {
    // A PNG may split its one zlib stream over several IDAT chunks, at any byte. The pieces are
    // therefore joined in file order and unpacked only after the loop.
    std::string packed;
    uint32_t width = 0, height = 0;
    // The walk starts behind the 8-byte signature. A chunk takes 4 bytes of length, 4 of type, the
    // data and 4 of CRC, so 12 bytes is the smallest chunk there can be and fewer at the end stop
    // the loop. The CRC is not checked.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = be32(png, at);
        const std::string type = png.substr(at + 4, 4);
        // A chunk that claims more data than the file holds makes the whole picture unreadable.
        // This has to come before the IDAT line, where substr would quietly cut the data short.
        if (at + 12 + length > png.size()) return "";
        // The data of a chunk begins 8 bytes after its start, and IHDR opens with the width and
        // then the height.
        if (type == "IHDR") width = be32(png, at + 8), height = be32(png, at + 12);
        if (type == "IDAT") packed += png.substr(at + 8, length);
        at += 12 + length;
    }
    // The size assumes one byte a pixel and, as PNG has it, one filter byte in front of each row:
    // 640x480 needs 641 * 480 = 307680 bytes. Without an IHDR chunk the height stays 0 and raw is
    // empty, which the next check turns into "".
    std::string raw(std::size_t(width + 1) * height, '\0');
    uLongf size = uLongf(raw.size());
    // uncompress takes size as the room in raw and sets it to the bytes written. Data that is too
    // long fails the call, and data that is too short succeeds but is caught by the comparison
    // with raw.size().
    if (raw.empty() ||
        uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                   uLong(packed.size())) != Z_OK ||
        size != raw.size())
        return "";
    // The filter byte of each row is still in the result and no filter is undone, so the bytes are
    // plain colour numbers only in rows of filter type 0. The choice of filter is therefore part
    // of the digest, while the compression level and the split into chunks are not.
    return raw;
}

// The values serve only to choose a key path in into(), so their order carries no meaning.
enum Screen { family, primer, step_lengths, methods_1_4, methods_1_2 };

// Each key brings its own leading space, so the result can be put straight behind another key: 2
// gives " Down Down". Zero or a negative count gives "", which into() relies on.
std::string downs(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += " Down";
    return keys;
}

// The keys from the title screen into a teaching screen.
std::string into(Screen screen, int problem, int method) {
    // Problems count from 1, so the first needs no Down: problem 1 gives " Enter" and problem 3
    // gives " Down Down Enter".
    const std::string pick_problem = downs(problem - 1) + " Enter";
    // Built for each screen, though only primer and step_lengths use it. Rows with method 0 ask
    // for -1 Downs here, which is simply none.
    const std::string pick_method = downs(method - 1) + " Enter";
    // For example step_lengths with problem 2 and method 3 gives "Enter D Down Enter Down Down
    // Enter". The two comparison screens are reached by moving down the menu instead of by a
    // letter, so entries added above them would change their counts of 4 and 5.
    switch (screen) {
        case family:
            return "Enter R" + pick_problem;
        case primer:
            return "Enter E" + pick_problem + pick_method;
        case step_lengths:
            return "Enter D" + pick_problem + pick_method;
        case methods_1_4:
            return "Enter" + downs(4) + " Enter" + pick_problem;
        case methods_1_2:
            return "Enter" + downs(5) + " Enter" + pick_problem;
    }
    // Reached only with a value outside the enum. A new screen needs a case of its own, or its
    // keys would be played from the title screen.
    return "";
}

// What the user does on the screen once there; each "snap" is pinned.
// N = 1, 2, 3, 6, 48, 768
const char* const comparison_keys =
    "snap Enter snap Space snap Enter snap Enter Enter Enter snap Enter Enter Enter Enter snap";
// N = 1, 2, 4, 32 (and the windows' multiples)
const char* const step_keys = "snap Space snap Enter snap Enter Enter Enter snap";
// Ten snaps with a Space between each two, then one more after Esc: 11 in the script, 12 in the
// snaps column.
const char* const primer_keys =
    "snap Space snap Space snap Space snap Space snap Space snap Space snap Space snap Space snap Space snap Esc snap";
const char* const family_keys = "snap Space snap Space snap Space snap Space snap Space snap Space snap Space snap";
// Esc in the middle of a redraw at a large N: the number of polls before it
// fixes how far the drawing got.
const char* const esc_in_redraw =
    "Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter "
    "Enter wait:40000 Esc snap Space snap";
// Used by the two rows that set prints, whose pixels digest ends with the printer's bytes.
const char* const print_keys = "Enter Enter D snap";

// One row of the table and one test. A change to a key script changes the digests of each row that
// shares it.
struct ScreenCase {
    // Also the test's name and the name of its artifact folder, so it must be unique and hold only
    // letters, digits and underscores, as GoogleTest demands of parameter names.
    const char* name;
    Screen screen;
    // Both count from 1. The method is 0 on the screens where the user picks none.
    int problem, method;
    const char* keys;
    const char* argument;  // the program's first argument, or nullptr
    bool prints;           // the printer bytes count with the pixels
    // One more than the number of "snap" words in the row's keys, since a run leaves one further
    // snapshot: print_keys has one snap and its rows expect 2.
    int snaps;
    uint64_t texts, pixels;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScreenCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const ScreenCase screen_cases[] = {
    // name               screen        prob meth keys             arg    prints snaps texts                  pixels
    {"Cmp4_A",            methods_1_4,   1, 0, comparison_keys, nullptr, false, 7, 0x598ba85c8e643300ull, 0x77644cb5d0af09a2ull},
    {"Cmp4_B",            methods_1_4,   2, 0, comparison_keys, nullptr, false, 7, 0x7be1f67ea070a792ull, 0xbd74f1c605a1d8baull},
    {"Cmp4_C",            methods_1_4,   3, 0, comparison_keys, nullptr, false, 7, 0x3fe5f9bba3c64726ull, 0x76db53fd60883fedull},
    {"Cmp4_D",            methods_1_4,   4, 0, comparison_keys, nullptr, false, 7, 0xd942ebbc8f320846ull, 0xc359a19a64ec07afull},
    {"Cmp4_E",            methods_1_4,   5, 0, comparison_keys, nullptr, false, 7, 0x903a6289a7ed521full, 0x73f36f541f22153full},
    {"Cmp4_F",            methods_1_4,   6, 0, comparison_keys, nullptr, false, 7, 0x9f197a921d63813full, 0x90dae6abee349707ull},
    {"Cmp4_G",            methods_1_4,   7, 0, comparison_keys, nullptr, false, 7, 0x871aefa4e88818b4ull, 0xc5c06f96570e14fcull},
    {"Cmp4_H",            methods_1_4,   8, 0, comparison_keys, nullptr, false, 7, 0xe776f5059486ae0cull, 0x532b96205b9625a2ull},
    {"Cmp4_I",            methods_1_4,   9, 0, comparison_keys, nullptr, false, 7, 0xdb129f453f601500ull, 0xd00864254001793bull},
    {"Cmp4_J",            methods_1_4,  10, 0, comparison_keys, nullptr, false, 7, 0x5eada989564fd531ull, 0x9c3f72d52690f646ull},
    {"Cmp4_K",            methods_1_4,  11, 0, comparison_keys, nullptr, false, 7, 0xdf3f65eae5d9c8faull, 0x7a0147c56fb621abull},
    {"Cmp4_L",            methods_1_4,  12, 0, comparison_keys, nullptr, false, 7, 0x3012c0e4b1f57010ull, 0x6b228fd6ecfbe80dull},
    {"Cmp4_M",            methods_1_4,  13, 0, comparison_keys, nullptr, false, 7, 0x3a72d165558c9503ull, 0xd8131029459f05aaull},
    {"Cmp2_A",            methods_1_2,   1, 0, comparison_keys, nullptr, false, 7, 0xab73171076c99d77ull, 0x9493dc45c2048f01ull},
    {"Cmp2_B",            methods_1_2,   2, 0, comparison_keys, nullptr, false, 7, 0x3e2fa2c42f61864eull, 0x64a860e4f4b5ffbeull},
    {"Cmp2_C",            methods_1_2,   3, 0, comparison_keys, nullptr, false, 7, 0xcc9dad35a9c704b5ull, 0xf1f85f4e9fa685d8ull},
    {"Cmp2_D",            methods_1_2,   4, 0, comparison_keys, nullptr, false, 7, 0xe8c48097c1b55ac4ull, 0x6133624cc3edc8b4ull},
    {"Cmp2_E",            methods_1_2,   5, 0, comparison_keys, nullptr, false, 7, 0x3fd2d9ba460264cfull, 0xc57618ed2ada4be6ull},
    {"Cmp2_F",            methods_1_2,   6, 0, comparison_keys, nullptr, false, 7, 0x691fd191a107549full, 0x7b2efcb0316fd411ull},
    {"Cmp2_G",            methods_1_2,   7, 0, comparison_keys, nullptr, false, 7, 0x4df281355d26d544ull, 0xbbcb2d6484af3d7full},
    {"Cmp2_H",            methods_1_2,   8, 0, comparison_keys, nullptr, false, 7, 0x611c4fdca738bb73ull, 0x8f0176e5b5a1c50eull},
    {"Cmp2_I",            methods_1_2,   9, 0, comparison_keys, nullptr, false, 7, 0x74f8c7345cea7d81ull, 0x688d02399bfd8d3full},
    {"Cmp2_J",            methods_1_2,  10, 0, comparison_keys, nullptr, false, 7, 0xa130142ca6112c1full, 0xdf3b1f5af33bf8f1ull},
    {"Cmp2_K",            methods_1_2,  11, 0, comparison_keys, nullptr, false, 7, 0x2aa3d70d08b667b0ull, 0x1eb44b4b3b36ce8full},
    {"Cmp2_L",            methods_1_2,  12, 0, comparison_keys, nullptr, false, 7, 0xab3390fe98b46f8cull, 0x7ee737bec86680b9ull},
    {"Cmp2_M",            methods_1_2,  13, 0, comparison_keys, nullptr, false, 7, 0xe921b15692d50956ull, 0xdb10e14c3319c42bull},
    {"Steps_A1",          step_lengths,  1, 1, step_keys,       nullptr, false, 5, 0x9f5764cf57e0b1a7ull, 0x111ce0ed942c3cb7ull},
    {"Steps_A2",          step_lengths,  1, 2, step_keys,       nullptr, false, 5, 0x886205afe60e8e8full, 0xb06ce465e83159f3ull},
    {"Steps_A3",          step_lengths,  1, 3, step_keys,       nullptr, false, 5, 0x25810f72b6f8741dull, 0xaae65d9d25e08b08ull},
    {"Steps_A4",          step_lengths,  1, 4, step_keys,       nullptr, false, 5, 0x0ad753550599dbc7ull, 0x0e385976ba8e4a56ull},
    {"Steps_A5",          step_lengths,  1, 5, step_keys,       nullptr, false, 5, 0x23acbf4eebdf7717ull, 0xde8395d7a2a1b9f3ull},
    {"Steps_A6",          step_lengths,  1, 6, step_keys,       nullptr, false, 5, 0x02e1c33aa16957e3ull, 0x736637c4a7e6c485ull},
    {"Steps_B2",          step_lengths,  2, 2, step_keys,       nullptr, false, 5, 0x66700a9436d4a85bull, 0x5d59fd6d5310468bull},
    {"Steps_C3",          step_lengths,  3, 3, step_keys,       nullptr, false, 5, 0xb2f3cbbecceec9fdull, 0x8f4937c9d46a5cccull},
    {"Steps_D4",          step_lengths,  4, 4, step_keys,       nullptr, false, 5, 0x929c4d11f0a594a3ull, 0x50800933a1e52eddull},
    {"Steps_E5",          step_lengths,  5, 5, step_keys,       nullptr, false, 5, 0x062932c0b079c869ull, 0xd41020cb6546b827ull},
    {"Steps_F6",          step_lengths,  6, 6, step_keys,       nullptr, false, 5, 0x582a8e209de776feull, 0xeb0177b3d2e1da20ull},
    {"Steps_G1",          step_lengths,  7, 1, step_keys,       nullptr, false, 5, 0xb33c69143cdb45f0ull, 0x5a5cef63ace76c42ull},
    {"Steps_H2",          step_lengths,  8, 2, step_keys,       nullptr, false, 5, 0xe5ad9938c1fe1396ull, 0x8b5984d0e8072941ull},
    {"Steps_I3",          step_lengths,  9, 3, step_keys,       nullptr, false, 5, 0x7353ecb7b844b83eull, 0x8a3532f4d29cdffcull},
    {"Steps_J4",          step_lengths, 10, 4, step_keys,       nullptr, false, 5, 0x31454b405b0b9c62ull, 0x278320838d7f9879ull},
    {"Steps_K5",          step_lengths, 11, 5, step_keys,       nullptr, false, 5, 0x67c5edf9c3b62d16ull, 0x4f31918d405e4ee3ull},
    {"Steps_L6",          step_lengths, 12, 6, step_keys,       nullptr, false, 5, 0x239cd3e4524f2305ull, 0x89973bebc1ed54daull},
    {"Steps_M1",          step_lengths, 13, 1, step_keys,       nullptr, false, 5, 0x82fa1b098db865e1ull, 0x3d4abad1c2012060ull},
    {"Primer_A1",         primer,        1, 1, primer_keys,     nullptr, false, 12, 0xd88ab9e51ee2c9d6ull, 0x42b59694bd5b7f17ull},
    {"Primer_A2",         primer,        1, 2, primer_keys,     nullptr, false, 12, 0x6b51d7b882558eabull, 0x2928ef7dd8c9ca00ull},
    {"Primer_A3",         primer,        1, 3, primer_keys,     nullptr, false, 12, 0x2b8337b26e00b83eull, 0x56e23924176c60e1ull},
    {"Primer_A4",         primer,        1, 4, primer_keys,     nullptr, false, 12, 0x60d10f443d5c07f3ull, 0xba0e1ef382b27967ull},
    {"Primer_A5",         primer,        1, 5, primer_keys,     nullptr, false, 12, 0x7e0f879b0a41a90eull, 0xe70ee142a2461579ull},
    {"Primer_A6",         primer,        1, 6, primer_keys,     nullptr, false, 12, 0x0c3e1d49463e467cull, 0x14f13077e15e6efdull},
    {"Primer_D6",         primer,        4, 6, primer_keys,     nullptr, false, 12, 0x7a7b79162486015dull, 0xdcb913a6d8cbc469ull},
    {"Primer_G5",         primer,        7, 5, primer_keys,     nullptr, false, 12, 0xf290fbe9861624d3ull, 0x6f3b7e19ed210503ull},
    {"Primer_J4",         primer,       10, 4, primer_keys,     nullptr, false, 12, 0x49e4fb704466c039ull, 0xd27a230f61b89c04ull},
    {"Primer_M3",         primer,       13, 3, primer_keys,     nullptr, false, 12, 0xb36a79814ced5897ull, 0x2f8a54f69f00440cull},
    {"Family_A",          family,        1, 0, family_keys,     nullptr, false, 9, 0xea4b7897b15d9b35ull, 0x1c498a1d13d1b1a6ull},
    {"Family_I",          family,        9, 0, family_keys,     nullptr, false, 9, 0x29b4abb8c8340a19ull, 0x479fc816da1a9650ull},
    {"Family_M",          family,       13, 0, family_keys,     nullptr, false, 9, 0x755bb38726962e40ull, 0x195bf3d1466a460full},
    {"Cmp4_A_Mono",       methods_1_4,   1, 0, comparison_keys, "/m",    false, 7, 0x3e151926acb850b2ull, 0xccda4afa1bd92b09ull},
    {"Steps_F6_Mono",     step_lengths,  6, 6, step_keys,       "/m",    false, 5, 0xf2d71adf111f0c67ull, 0x2e449cb0764baa24ull},
    {"Cmp4_A_EscInRedraw",methods_1_4,   1, 0, esc_in_redraw,   nullptr, false, 3, 0x255c55d30fed0926ull, 0xbc990ca909c039c5ull},
    {"Cmp2_K_EscInRedraw",methods_1_2,  11, 0, esc_in_redraw,   nullptr, false, 3, 0xead96036bd9b7219ull, 0xbf4f3f2bf193175full},
    {"Steps_A6_EscInRedraw",step_lengths,1, 6, esc_in_redraw,   nullptr, false, 3, 0xf0d0d817692b0f1eull, 0xc281a04c4ad18421ull},
    {"Cmp4_E_Printed",    methods_1_4,   5, 0, print_keys,      nullptr, true,  2, 0x5920c5392de5cc75ull, 0x719b0f47cda92fb2ull},
    {"Steps_B3_Printed",  step_lengths,  2, 3, print_keys,      nullptr, true,  2, 0x3725ca1effc092adull, 0x91a90eda629f7d56ull},
};
// clang-format on

struct Seen {
    // What one run left behind, reduced to the values a ScreenCase pins. The exit code starts at
    // -1, which no finished run gives.
    int exit_code = -1, snaps = 0;
    uint64_t texts = 0, pixels = 0;
    std::string err;
    std::string kept;  // where the run's files were kept, for a person to look at
};

// A failing case keeps what it made under the build folder, where a person
// can open the pictures (or compare them: scripts/compare-revisions.sh
// --folders); a passing one leaves nothing there.
std::string keep_artifacts(const std::string& kind, const std::string& name, const std::vector<fs::path>& files) {
    // What an earlier failure left under the same name is removed first, so the folder never mixes
    // the pictures of two runs.
    const fs::path folder = fs::path(VELDANO_TEST_ARTIFACTS) / kind / name;
    // With an error code the copying and removing calls report trouble here instead of throwing,
    // so a full disk does not hide the digest failure that is being reported.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder, ignored);
    // A directory is copied with its contents under its own name. A path that does not exist is
    // skipped, such as the printer file of a run that printed nothing.
    for (const fs::path& f : files)
        if (fs::is_directory(f))
            fs::copy(f, folder / f.filename(), fs::copy_options::recursive, ignored);
        else if (fs::exists(f))
            fs::copy_file(f, folder / f.filename(), ignored);
    // The leading "; " is there because the callers append this to the end of a failure message.
    return "; its files are kept in " + folder.string();
}

// Clears what an earlier failure of the same case kept. A folder that is not there is no error for
// remove_all.
void forget_artifacts(const std::string& kind, const std::string& name) {
    std::error_code ignored;
    fs::remove_all(fs::path(VELDANO_TEST_ARTIFACTS) / kind / name, ignored);
}

// Plays one row in a child process and digests its files. It makes no test assertions itself: the
// caller compares the result, and a run that went wrong comes back as different values.
Seen run_screen(const ScreenCase& c) {
    robust::TempDir dir;
    const fs::path shots = dir.path / "shots";
    const fs::path printer = dir.path / "printer.prn";
    robust::RunSpec request;
    request.program = VELDANO_PROGRAM;
    // The whole key script is a single argument. The program is started by execve without a shell,
    // so the spaces in it need no quoting.
    request.args = {"--headless",     "--keys",       into(c.screen, c.problem, c.method) + " " + c.keys,
                    "--snapshot-dir", shots.string(), "--printer",
                    printer.string()};
    if (c.argument) request.args.push_back(c.argument);
    // This is the child's entire environment, so the settings of whoever starts the tests cannot
    // change a digest.
    request.env = robust::base_env();
    request.cwd = dir.path;
    const robust::RunResult r = robust::run(request, dir.path / "stderr.txt");

    Seen seen;
    seen.exit_code = r.exit_code;
    seen.err = r.err;
    std::vector<fs::path> files;
    // Iterating over a missing directory would throw. A run that made no snapshots instead ends
    // with no files, 0 snaps and untouched digests, and fails in the comparison.
    if (fs::exists(shots))
        for (const auto& e : fs::directory_iterator(shots))
            if (e.path().extension() == ".txt") files.push_back(e.path());
    // A directory is listed in no particular order while a digest depends on it, so without the
    // sort the same pictures could give different values from run to run.
    std::sort(files.begin(), files.end());
    // Two digests let a failure tell changed text from changed drawing.
    Digest texts, pixels;
    for (const fs::path& f : files) {
        texts.add(robust::read_file(f));
        // replace_extension changes the path it is called on, hence the copy. Each text file is
        // paired with the PNG of the same name; if that is missing, the read gives "" and only the
        // part boundary enters the digest, which then no longer matches.
        fs::path png = f;
        pixels.add(png_pixels(robust::read_file(png.replace_extension(".png"))));
    }
    // Added last, as one more part behind the pictures.
    if (c.prints) pixels.add(robust::read_file(printer));
    seen.snaps = int(files.size());
    seen.texts = texts.value;
    seen.pixels = pixels.value;
    // These are the same four values the test checks, so a mismatch in one of them comes with the
    // folder to look in. A check on a further value belongs here as well.
    if (seen.exit_code != 3 || seen.snaps != c.snaps || seen.texts != c.texts || seen.pixels != c.pixels)
        seen.kept = keep_artifacts("screens", c.name, {shots, printer, dir.path / "stderr.txt"});
    else
        forget_artifacts("screens", c.name);
    return seen;
}

// Writes a digest the way the table does, ready to be pasted. The zero padding keeps all 16
// digits, and with "0x", "ull" and the closing null the text takes 22 of the 24 bytes. The cast
// matches %llx, as uint64_t may be unsigned long.
std::string hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(v));
    return text;
}

// An empty fixture: each test works only from its own row, so the rows can run in any order.
class ScreenDigest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenDigest, NumbersAndPixelsAsBefore) {
    const ScreenCase& c = GetParam();
    const Seen seen = run_screen(c);
    // A wrong exit code ends the test at once, since the digests of a run that broke off would
    // only add noise.
    ASSERT_EQ(seen.exit_code, 3) << seen.err << seen.kept;  // the script ran out in a key wait
    // Needed beside the exit code: UndefinedBehaviorSanitizer by default prints its report and
    // lets the program go on, so such a run can still end with 3.
    ASSERT_EQ(robust::sanitizer_report(seen.err), "");
    // Snaps, texts and pixels stand in the order of the table's last columns, so the values can be
    // copied over after an intended change.
    const std::string line = std::to_string(seen.snaps) + ", " + hex(seen.texts) + ", " + hex(seen.pixels) + seen.kept;
    EXPECT_EQ(seen.snaps, c.snaps) << line;
    // Compared as text so that a failure shows both values in the table's hex form and not in
    // decimal.
    EXPECT_EQ(hex(seen.texts), hex(c.texts)) << "numbers differ; now " << line;
    EXPECT_EQ(hex(seen.pixels), hex(c.pixels)) << "pixels differ; now " << line;
}

// The row's name becomes the end of the test's name, so one case can be picked with a filter such
// as Screens/ScreenDigest.NumbersAndPixelsAsBefore/Cmp4_A.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenDigest, ::testing::ValuesIn(screen_cases),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------- veldano-table

struct TableCase {
    const char* name;
    // These go into a shell command without quotes, so none may hold a space or a character that
    // means something to the shell.
    std::vector<std::string> args;
    // The digest of the whole output added as one part. It includes the closing boundary step, so
    // a plain FNV-1a tool gives a different number for the same file.
    uint64_t output;
};
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

// Taken again when the CSV came to name each method and the headings to
// follow the language (Polish here, as the tests run): every number stayed.
// clang-format off
const TableCase table_cases[] = {
    // name        arguments                                  stdout
    {"CsvA",      {"--csv", "A", "all"},                      0xefc8d68896a996c2ull},
    {"CsvB",      {"--csv", "B", "all"},                      0x1128b7b399a8f295ull},
    {"CsvC",      {"--csv", "C", "all"},                      0x116db1db01bbace6ull},
    {"CsvD",      {"--csv", "D", "all"},                      0x41f9eeba46454ad8ull},
    {"CsvE",      {"--csv", "E", "all"},                      0xa07ece9b5f29bbacull},
    {"CsvF",      {"--csv", "F", "all"},                      0x6b9527b8f75d617full},
    {"CsvG",      {"--csv", "G", "all"},                      0xc818657e3de32b4bull},
    {"CsvH",      {"--csv", "H", "all"},                      0x108018d77f0a12e8ull},
    {"CsvI",      {"--csv", "I", "all"},                      0xe0b7932dc2e61b6cull},
    {"CsvJ",      {"--csv", "J", "all"},                      0x75dfbfbade1036e0ull},
    {"CsvK",      {"--csv", "K", "all"},                      0x4d053f482d6245bfull},
    {"CsvL",      {"--csv", "L", "all"},                      0x88f4654b9e0deebeull},
    {"CsvM",      {"--csv", "M", "all"},                      0x29a60b97fc3f0597ull},
    {"CsvOddN",   {"--csv", "10", "all", "3", "7", "100", "999"}, 0x69d92393f217d1d2ull},
    {"TextA",     {"A", "all"},                               0x72a91ca5769e7aadull},
    {"TextM6",    {"M", "6", "1", "5", "25", "125"},          0x682fd8ef81382090ull},
    {"TextAEn",   {"--lang", "en", "A", "all"},               0x51c57c397df7d5bdull},
    {"CsvJEn",    {"--lang", "en", "--csv", "J", "all"},      0x3b98a04b1329d5a6ull},
};
// clang-format on

class TableDigest : public ::testing::TestWithParam<TableCase> {};

TEST_P(TableDigest, OutputAsBefore) {
    robust::TempDir dir;
    const fs::path out = dir.path / "out.txt";
    robust::RunSpec request;
    // start_run sends the child's stdout to /dev/null, so a shell is put in between to direct the
    // output into a file.
    request.program = "/bin/sh";
    // With exec the program takes the shell's place, and the exit code or signal that run() sees
    // is its own. VELDANO_TABLE has to be a string literal to join its neighbours, and its path
    // may not contain a single quote.
    std::string command = "exec '" VELDANO_TABLE "'";
    for (const std::string& a : GetParam().args) command += " " + a;
    // For CsvA the shell gets the program's path in quotes, then --csv A all, then the
    // redirection. The output path is made at run time, so it goes through quoted().
    request.args = {"-c", command + " >" + robust::quoted(out.string())};
    request.env = robust::base_env();
    request.cwd = dir.path;
    const robust::RunResult r = robust::run(request, dir.path / "stderr.txt");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Digest d;
    d.add(robust::read_file(out));
    // forget_artifacts returns nothing, so the comma supplies an empty string after the call and
    // both arms have the same type. On a match the message thus gains no text and the old files
    // are gone.
    const std::string kept = d.value == GetParam().output ? (forget_artifacts("table", GetParam().name), std::string())
                                                          : keep_artifacts("table", GetParam().name, {out});
    EXPECT_EQ(hex(d.value), hex(GetParam().output)) << "output differs; now " << hex(d.value) << kept;
}

INSTANTIATE_TEST_SUITE_P(Table, TableDigest, ::testing::ValuesIn(table_cases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
