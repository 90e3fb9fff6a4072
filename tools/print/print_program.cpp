// veldano-print: the pages a printer stream of screen dumps prints, as PNG
// pictures or as a PDF of paper sheets.
#include "tools/print/print_program.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "printout/printout.h"

namespace print_program {

using namespace printout;

namespace {

// 64 MiB, that is 67108864 bytes; read_input refuses a larger stream.
constexpr size_t max_input_bytes = 64u << 20;
constexpr const char* usage =
    "usage: veldano-print [--paper a4|letter] [--upright] [--max-pages N] INPUT.prn OUTPUT.png|OUTPUT.pdf";
// More pages than a lesson's dumps ever make, few enough to end soon on a
// stream made to print without end.
constexpr int default_max_pages = 500;

struct Request {
    std::string in_path, out_path;
    Paper paper = Paper::a4;
    bool upright = false;
    bool pdf = false;
    int max_pages = default_max_pages;
};

// The tail must be given in lower case, since only the end of s is lowered: "PAGE.PNG" matches
// ".png".
bool ends_with(const std::string& s, const char* tail) {
    const std::string t = tail;
    if (s.size() < t.size()) return false;
    std::string end = s.substr(s.size() - t.size());
    for (char& c : end) c = char(std::tolower(uint8_t(c)));
    return end == t;
}

// Options and file names may come in any order, and a repeated option takes its last value. On
// failure r may be partly filled, so the caller must not use it.
bool parse_arguments(int argc, const char* const* argv, Request& r, std::string& error) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--upright") {
            r.upright = true;
        } else if (arg == "--paper" || arg.rfind("--paper=", 0) == 0) {
            std::string value;
            if (arg == "--paper") {
                if (i + 1 >= argc) return (error = "--paper needs a value: a4 or letter"), false;
                value = argv[++i];
            } else {
                value = arg.substr(8);
            }
            if (value == "a4")
                r.paper = Paper::a4;
            else if (value == "letter")
                r.paper = Paper::letter;
            else
                return (error = "unknown paper '" + value + "': a4 or letter"), false;
        } else if (arg == "--max-pages" || arg.rfind("--max-pages=", 0) == 0) {
            std::string value;
            if (arg == "--max-pages") {
                if (i + 1 >= argc) return (error = "--max-pages needs a number"), false;
                value = argv[++i];
            } else {
                value = arg.substr(12);
            }
            // At most four digits reach std::stoi, so it can neither overflow nor throw. Text that
            // is not a number becomes 0 and is refused by the same range test as "0"; "007" passes
            // as 7.
            const bool digits =
                !value.empty() && value.size() <= 4 && value.find_first_not_of("0123456789") == std::string::npos;
            const int n = digits ? std::stoi(value) : 0;
            if (n < 1 || n > printout::max_pages)
                return (error = "--max-pages takes a number in 1.." + std::to_string(printout::max_pages) + ": '" +
                                value + "'"),
                       false;
            r.max_pages = n;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            // A lone "-" is too short to count as an option and ends up among the file names.
            return (error = "unknown option " + arg), false;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) return (error = "name one input and one output"), false;
    r.in_path = files[0];
    r.out_path = files[1];
    r.pdf = ends_with(r.out_path, ".pdf");
    if (!r.pdf && !ends_with(r.out_path, ".png"))
        return (error = "the output must end in .png or .pdf: " + r.out_path), false;
    return true;
}

// The system's reason, as for an output that cannot be written.
bool cannot_read(const std::string& path, std::string& error) {
    error = "cannot read " + path + ": " + std::strerror(errno != 0 ? errno : EIO);
    return false;
}

bool read_input(const std::string& path, std::vector<uint8_t>& stream, std::string& error) {
    // Cleared so that cannot_read does not report the reason of some earlier failure; if errno is
    // still 0 afterwards, it names a plain I/O error.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return cannot_read(path, error);
    char buf[65536];
    // The last, short read fails but still leaves its bytes in buf, hence the test of gcount. A
    // file of 70000 bytes gives 65536, then 4464, and the third read gives 0 and ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        stream.insert(stream.end(), buf, buf + in.gcount());
        if (stream.size() > max_input_bytes)
            return (error = path + " is larger than " + std::to_string(max_input_bytes) + " bytes"), false;
    }
    // The loop also ends on a read error, which bad() tells apart from the normal end of the file.
    if (in.bad()) return cannot_read(path, error);
    return true;
}

bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    // This test needs files that exist. For an output not yet made the paths are compared instead,
    // with links and ".." resolved as far as they exist.
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// "OUT.png" for one page; "OUT-1.png", "OUT-2.png", ... for several.
std::string png_name(const std::string& out_path, int page, int pages) {
    if (pages == 1) return out_path;
    // Relies on parse_arguments having checked for a four-character ending; its case is kept, so
    // "OUT.PNG" gives "OUT-2.PNG".
    return out_path.substr(0, out_path.size() - 4) + "-" + std::to_string(page) + out_path.substr(out_path.size() - 4);
}

}  // namespace

int run_print(int argc, const char* const* argv, std::FILE* err) {
    // Looked for before the arguments are parsed, so --help works even beside a wrong option.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) != "--help") continue;
        std::printf("%s\n%s", usage,
                    "  INPUT.prn       the printer output of veldano (--printer FILE), one page per dump\n"
                    "  OUTPUT.pdf      one A4 sheet per page, each picture at its real size, centred\n"
                    "  OUTPUT.png      one PNG per page: OUTPUT.png, or OUTPUT-1.png, OUTPUT-2.png, ...\n"
                    "  --paper letter  Letter sheets instead of A4\n"
                    "  --upright       the screen stands as on the monitor, not turned as printed\n"
                    "  --max-pages N   stop after N pages (500 by default)\n");
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    Request r;
    std::string error;
    if (!parse_arguments(argc, argv, r, error)) {
        std::fprintf(err, "veldano-print: %s; %s\n", error.c_str(), usage);
        return usage_error;
    }
    // Tested before the input is read. The numbered PNG names are not known yet and get the same
    // test further down.
    if (same_file(r.out_path, r.in_path)) {
        std::fprintf(err, "veldano-print: the output %s is the input\n", r.out_path.c_str());
        return usage_error;
    }
    std::vector<uint8_t> stream;
    if (!read_input(r.in_path, stream, error)) {
        std::fprintf(err, "veldano-print: %s\n", error.c_str());
        return usage_error;
    }

    // Every output is made in memory first: nothing is written unless all of it could be made.
    std::vector<std::vector<uint8_t>> pngs;
    // The writer appends to pdf_bytes until pdf_end, so the vector must stay in place until then.
    PdfWriter pdf;
    std::vector<uint8_t> pdf_bytes;
    if (r.pdf && !pdf_begin(pdf, r.paper, pdf_bytes, error)) {
        std::fprintf(err, "veldano-print: %s\n", error.c_str());
        return usage_error;
    }
    int pages = 0;
    std::string stream_error;
    // Tells a page that could not be made from a fault in the stream. When whole is false but made
    // is still true, the finished pages are written and the stream's message follows.
    bool made = true;
    StreamReading reading{.max_pages = r.max_pages, .cuts = {}};
    const bool whole = read_stream(
        stream,
        [&](const Page& printed, std::string& why) {
            // Pages are drawn as printed unless --upright asks for the screen's own position; both
            // output forms get the same page.
            const Page page = r.upright ? upright(printed) : printed;
            ++pages;
            if (r.pdf) {
                made = pdf_page(pdf, page, error);
            } else {
                pngs.emplace_back();
                std::string reason;
                made = page_png(page, pngs.back(), reason);
                if (!made) error = "page " + std::to_string(pages) + ": " + reason;
            }
            if (!made) why = error;
            return made;
        },
        stream_error, &reading);
    // A stream without pages counts as a failure, with the reader's message if it stopped early.
    // An error from making a page is kept as it is.
    if (made && pages == 0) {
        made = false;
        error = r.in_path + ": " + (whole ? "no page printed" : stream_error);
    }
    // Called after a failure too, because pdf_end releases the surface. Its error counts only if
    // nothing failed before it.
    if (r.pdf) {
        std::string end_error;
        if (!pdf_end(pdf, end_error) && made) {
            made = false;
            error = end_error;
        }
    }
    // The complete pages go out even when a later one was cut off.
    std::vector<std::string> finals;
    if (r.pdf) {
        finals.push_back(r.out_path);
    } else {
        // The names depend on the total number of pages, so they can be made only after the whole
        // stream has been read.
        for (int n = 1; n <= int(pngs.size()); ++n) finals.push_back(png_name(r.out_path, n, int(pngs.size())));
    }
    for (const std::string& f : finals) {
        // With the output OUT.png and an input called OUT-1.png, the first check passes but a run
        // of several pages would overwrite the input; this one catches it.
        if (made && same_file(f, r.in_path)) {
            made = false;
            error = "the output " + f + " would replace the input";
        }
    }
    if (!made) {
        std::fprintf(err, "veldano-print: %s\n", error.c_str());
        return usage_error;
    }
    // The files are written one after another, so when a later one fails, those before it are
    // already in place.
    for (size_t i = 0; i < finals.size(); ++i) {
        std::string why;
        if (!platform::write_file_replacing(finals[i], r.pdf ? pdf_bytes : pngs[i], why)) {
            std::fprintf(err, "veldano-print: cannot write %s: %s\n", finals[i].c_str(), why.c_str());
            return usage_error;
        }
    }
    // The pages after a cut dump came out whole; the cut one is said.
    for (const std::string& cut : reading.cuts)
        std::fprintf(err, "veldano-print: %s: %s\n", r.in_path.c_str(), cut.c_str());
    if (!whole) {
        std::fprintf(err, "veldano-print: %s: %s\n", r.in_path.c_str(), stream_error.c_str());
        return usage_error;
    }
    // Cut dumps give the error code although the complete pages have been written.
    return reading.cuts.empty() ? 0 : usage_error;
}

}  // namespace print_program
