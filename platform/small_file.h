// A small file, read whole or line by line: the help file, the teacher's
// catalogue, the user's folder list. Header only, so that the packages built
// without the platform (the numerical core) read their files the same way.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

namespace platform {

struct SmallFile {
    int fd = -1;
    std::size_t max_bytes = 0;
    std::size_t left = 0;  // bytes that may still be read
    std::string buffer;
    std::size_t at = 0;
    std::string why;  // why the file cannot be read; empty while all is well
};

// The size limit as a reason gives it: "1 MiB", "64 KiB", "100 bytes".
inline std::string size_text(std::size_t bytes) {
    constexpr std::size_t kib = 1024, mib = kib * kib;
    if (bytes >= mib && bytes % mib == 0) return std::to_string(bytes / mib) + " MiB";
    if (bytes >= kib && bytes % kib == 0) return std::to_string(bytes / kib) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// Opens only a regular file of at most max_bytes, and without blocking: a
// FIFO must not hold the program in open, nor a device or a huge file fill
// its memory. False with the reason in f.why: the system's words, "not a
// regular file" or "larger than 1 MiB".
inline bool open_small_file(SmallFile& f, const std::string& path, std::size_t max_bytes) {
    f = SmallFile{};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        f.why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        f.why = "not a regular file";
    else if (static_cast<unsigned long long>(st.st_size) > max_bytes)
        f.why = "larger than " + size_text(max_bytes);
    if (!f.why.empty()) {
        ::close(fd);
        return false;
    }
    f.fd = fd;
    f.max_bytes = max_bytes;
    f.left = max_bytes;
    return true;
}

namespace detail {

// The next piece of the file onto f.buffer: false at its end, or with the
// reason in f.why when it cannot be read or grew past its limit.
inline bool read_small_file_piece(SmallFile& f) {
    if (f.fd < 0 || !f.why.empty()) return false;
    char chunk[4096];
    // One byte past the limit tells a file that grew from one that ends there.
    const std::size_t want = f.left < sizeof chunk ? f.left + 1 : sizeof chunk;
    ssize_t n = 0;
    do {
        n = ::read(f.fd, chunk, want);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        f.why = std::strerror(errno);
        return false;
    }
    if (static_cast<std::size_t>(n) > f.left) {
        f.why = "larger than " + size_text(f.max_bytes);
        return false;
    }
    f.left -= static_cast<std::size_t>(n);
    f.buffer.append(chunk, static_cast<std::size_t>(n));
    return n > 0;
}

}  // namespace detail

// The next line without its LF (and a CR before it), read only as far as it
// needs; false at the end, or on an error with the reason in f.why.
inline bool read_small_file_line(SmallFile& f, std::string& line) {
    for (;;) {
        const std::size_t lf = f.buffer.find('\n', f.at);
        if (lf != std::string::npos) {
            line.assign(f.buffer, f.at, lf - f.at);
            f.at = lf + 1;
            break;
        }
        f.buffer.erase(0, f.at);
        f.at = 0;
        if (!detail::read_small_file_piece(f)) {
            if (!f.why.empty() || f.buffer.empty()) return false;
            // A last line without its LF.
            line = std::move(f.buffer);
            f.buffer.clear();
            break;
        }
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

inline void close_small_file(SmallFile& f) {
    if (f.fd >= 0) ::close(f.fd);
    f = SmallFile{};
}

// The whole file into text, under the rules of open_small_file. False with
// the reason in why, and text empty.
inline bool read_small_file(const std::string& path, std::size_t max_bytes, std::string& text, std::string& why) {
    SmallFile f;
    text.clear();
    if (open_small_file(f, path, max_bytes))
        while (detail::read_small_file_piece(f)) {}
    why = f.why;
    if (why.empty()) text = std::move(f.buffer);
    close_small_file(f);
    return why.empty();
}

}  // namespace platform
