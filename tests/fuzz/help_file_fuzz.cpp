// The help file reader on any file: the first byte picks the topic, the rest
// is the file, read from a file descriptor as F1 reads it. A topic comes back
// within the viewer's limits or not at all, and so do the index's titles.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/small_file.h"
#include "textui/detail/text.h"

namespace {

constexpr std::size_t help_file_max_bytes = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int topic = 1 + data[0] % 48;
    const int fd = memfd_create("VELDANO.HLP", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (size > 1 && ::write(fd, data + 1, size - 1) != ssize_t(size - 1)) std::abort();
    platform::SmallFile file;
    std::vector<std::string> lines;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (platform::open_small_file(file, path, help_file_max_bytes)) {
        auto next = [&file](std::string& line) { return platform::read_small_file_line(file, line); };
        if (textui::read_help_topic(topic, next, lines)) {
            if (lines.size() > 32767) std::abort();
            for (const std::string& l : lines)
                if (l.size() > 60) std::abort();
        }
    }
    platform::close_small_file(file);
    if (platform::open_small_file(file, path, help_file_max_bytes)) {
        auto next = [&file](std::string& line) { return platform::read_small_file_line(file, line); };
        if (textui::read_help_titles(textui::help_topic_count, next, lines)) {
            if (lines.size() != std::size_t(textui::help_topic_count)) std::abort();
            for (const std::string& l : lines)
                if (l.size() > 60) std::abort();
        }
    }
    platform::close_small_file(file);
    ::close(fd);
    return 0;
}
