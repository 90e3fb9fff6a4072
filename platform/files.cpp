// Files and the process: program path, parameters, environment, path search.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>

#include "platform/detail/pieces.h"
#include "platform/platform.h"

namespace platform {
namespace {

struct FilesState {
    detail::TemporaryNames temporary_names;  // nullptr: random ones
    uint64_t names_made;
};
constinit FilesState state{};

// So many names taken in a row means the folder is being played with.
constexpr int temporary_attempts = 64;
// How many names of one moment a new file may try before it gives up.
constexpr int max_new_names = 9999;

// Beside the file, a name nobody can foresee.
std::string random_temporary_name(const std::string& path) {
    uint64_t bits = 0;
    if (::getentropy(&bits, sizeof bits) != 0) {
        // No random bytes from the system: still a name no other run makes.
        bits = uint64_t(::getpid()) << 40 ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits ^ state.names_made++));
    return path + ".part-" + hex;
}

// A file, not a directory: what the classic file search finds.
bool is_file(const std::string& path) {
    struct stat st;
    // stat follows links, so a link to a file counts and a dangling one does not. Devices and
    // FIFOs pass as well, which is why file_open_read opens without blocking.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string current_dir() {
    std::vector<char> buf(4096);
    while (!::getcwd(buf.data(), buf.size())) {
        // Every failure is first met with a larger buffer, whatever its cause. The sizes double
        // from 4096 to 131072; if that fails too, the root stands in for the folder.
        if (buf.size() > 65536) return "/";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

// The ':'-separated entries of a directory list, empty ones too.
std::vector<std::string> path_entries(std::string_view dir_list) {
    std::vector<std::string> dirs;
    size_t start = 0;
    // With <= an entry after the last ':' is still delivered: "a:" gives "a" and "", and an empty
    // list gives one empty entry.
    while (start <= dir_list.size()) {
        size_t end = dir_list.find(':', start);
        if (end == std::string_view::npos) end = dir_list.size();
        dirs.emplace_back(dir_list.substr(start, end - start));
        start = end + 1;
    }
    return dirs;
}

}  // namespace

std::string detail::program_path_from(std::string_view argv0, std::string_view dir_list) {
    if (argv0.empty()) return {};
    // A slash means PATH was not used. The name is resolved against the folder current at this
    // call, without a look at whether the file exists.
    if (argv0.find('/') != std::string_view::npos) return fexpand(argv0);
    // Found along PATH as the shell found it; an empty entry is the current folder.
    for (const std::string& dir : path_entries(dir_list)) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + std::string(argv0);
        struct stat st;
        // The access check alone would accept a directory, since its X bit means it may be
        // searched; hence the test for a regular file.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return fexpand(candidate);
    }
    return {};
}

bool in_program_dir(std::string_view path) {
    const std::string program = program_path();
    if (program.empty()) return false;
    std::string own = fsplit(program).dir, dir = fsplit(path).dir;
    if (own.empty()) own = ".";
    if (dir.empty()) dir = ".";
    struct stat a, b;
    // Device and inode together identify a folder, so links and different spellings of one path
    // compare equal. A folder that cannot be examined counts as not the program's.
    return ::stat(own.c_str(), &a) == 0 && ::stat(dir.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool program_installed() {
    const std::string program = program_path();
    if (program.empty()) return false;
    std::string dir = fsplit(program).dir;
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    if (fsplit(dir).name + fsplit(dir).ext != "bin") return false;
    struct stat st;
    return ::stat((dir + "/../share/veldano").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool file_name_free(std::string_view path) {
    const std::string p(path);
    std::string dir = fsplit(path).dir;
    if (dir.empty()) dir = ".";
    struct stat st;
    // lstat also sees a dangling link, so that name is taken. Only ENOENT means free; after any
    // other error the answer is no. errno is read before another call can change it.
    if (p.empty() || ::lstat(p.c_str(), &st) == 0 || errno != ENOENT) return false;
    // ENOENT is also what a missing folder gives, so the folder itself must be there too.
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string program_path() {
    const std::string& path = detail::options().program_path;
    if (!path.empty()) return path;
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink writes no terminating zero; the length has to come from n.
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

std::string param_str(int index) {
    if (index == 0) return program_path();
    const std::vector<std::string>& args = detail::options().args;
    if (index < 1 || index > int(args.size())) return {};
    return args[size_t(index - 1)];
}

int param_count() { return int(detail::options().args.size()); }

std::string get_env(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    // An unset variable and an empty one look the same to the caller.
    return value ? value : "";
}

std::string fsearch(std::string_view name, std::string_view dir_list) {
    if (name.empty()) return {};
    std::string file(name);
    // The name as given comes first, relative to the current folder if it has no leading slash.
    // That is why empty list entries can be skipped below, unlike in program_path_from.
    if (is_file(file)) return file;
    for (std::string dir : path_entries(dir_list)) {
        if (dir.empty()) continue;
        if (dir.back() != '/') dir += '/';
        if (is_file(dir + file)) return dir + file;
    }
    return {};
}

std::string fexpand(std::string_view name) {
    std::string path = !name.empty() && name[0] == '/' ? std::string(name) : current_dir() + "/" + std::string(name);
    // Resolve "." and ".." by name only; the file need not exist.
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // ".." at the root stays at the root. Links are not followed: "/a/link/../b" becomes
            // "/a/b" wherever link points.
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    if (out.empty()) out = "/";
    // The trailing slash is kept because fsplit goes by it: "/tmp/x/" is all folder, while
    // "/tmp/x" has the name "x".
    if (!name.empty() && name.back() == '/' && out != "/") out += '/';
    return out;
}

PathParts fsplit(std::string_view path) {
    PathParts parts;
    const size_t slash = path.rfind('/');
    const size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
    parts.dir = std::string(path.substr(0, name_start));
    const std::string_view rest = path.substr(name_start);
    // The dot is sought after the last slash, so one in a folder name does not count.
    // "/a/b.tar.gz" splits into "/a/", "b.tar" and ".gz"; the three joined give the path back.
    const size_t dot = rest.rfind('.');
    parts.name = std::string(rest.substr(0, dot == std::string_view::npos ? rest.size() : dot));
    if (dot != std::string_view::npos) parts.ext = std::string(rest.substr(dot));
    return parts;
}

bool file_open_read(std::string_view path) {
    const std::string p(path);
    if (p.empty() || !is_file(p)) return false;
    // Without blocking: a FIFO or a device must not hold the program in open.
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

FileStamp file_stamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    auto ns = [](const struct timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {true, uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

bool file_entry_exists(std::string_view path) {
    const std::string p(path);
    struct stat st;
    // Any entry counts: a directory, a device or a link whose target is gone.
    return !p.empty() && ::lstat(p.c_str(), &st) == 0;
}

bool file_create(std::string_view path) {
    const std::string p(path);
    if (p.empty()) return false;
    // Only a new entry: an existing file is never emptied, a link never followed.
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    return ::close(fd) == 0;
}

bool file_erase(std::string_view path) {
    const std::string p(path);
    return !p.empty() && ::unlink(p.c_str()) == 0;
}

void detail::use_temporary_names(TemporaryNames names) { state.temporary_names = names; }

namespace {

// The bytes whole in a new entry beside path, made here and now: a link
// planted under a name, or another writer's file, is never opened. part_out
// names it; on failure nothing is left and the result is errno's reason.
int write_temporary(const std::string& path, const std::vector<uint8_t>& bytes, std::string& part_out) {
    int fd = -1;
    int opened = EEXIST;
    for (int attempt = 0; fd < 0 && opened == EEXIST && attempt < temporary_attempts; ++attempt) {
        part_out = state.temporary_names ? state.temporary_names(path, attempt) : random_temporary_name(path);
        fd = ::open(part_out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        opened = fd < 0 ? errno : 0;
    }
    if (fd < 0) return opened;
    size_t done = 0;
    errno = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    int failure = done == bytes.size() ? 0 : (errno != 0 ? errno : ENOSPC);
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) ::unlink(part_out.c_str());
    return failure;
}

// Moves part to name only while name is free: 0, EEXIST when another file
// holds the name, or the system's reason.
int claim_name(const std::string& part, const std::string& name) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
    // A file system that cannot rename without replacing: a second name of
    // the same file is made only where none is, then the first one goes.
    if (::link(part.c_str(), name.c_str()) == 0) {
        ::unlink(part.c_str());
        return 0;
    }
    // WebAssembly's file systems answer every link with EMLINK: a new file
    // has one name, so that is no file with too many names.
    if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS && errno != EMLINK) return errno;
    // Without links either (FAT): the name is taken by a new empty entry of
    // our own, which the whole file then replaces.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    ::close(fd);
    if (::rename(part.c_str(), name.c_str()) == 0) return 0;
    const int failure = errno;
    ::unlink(name.c_str());
    return failure;
}

}  // namespace

bool write_file_replacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::string part;
    int failure = write_temporary(path, bytes, part);
    if (failure == 0 && ::rename(part.c_str(), path.c_str()) != 0) {
        failure = errno;
        ::unlink(part.c_str());
    }
    if (failure != 0) error = std::strerror(failure);
    return failure == 0;
}

bool write_file_new(const std::function<std::string(int n)>& name_of, const std::vector<uint8_t>& bytes,
                    std::string& path_out, std::string& error) {
    path_out = name_of(1);
    std::string part;
    int failure = write_temporary(path_out, bytes, part);
    for (int n = 2; failure == 0; ++n) {
        failure = claim_name(part, path_out);
        if (failure != EEXIST) break;
        if (n > max_new_names) break;
        path_out = name_of(n);
        failure = 0;
    }
    if (failure == 0) return true;
    ::unlink(part.c_str());
    error = std::strerror(failure);
    return false;
}

bool make_folder(const std::string& dir, std::string& error) {
    for (std::size_t end = 1; end <= dir.size(); ++end) {
        if (end < dir.size() && dir[end] != '/') continue;
        const std::string part = dir.substr(0, end);
        struct stat st;
        if (::stat(part.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            error = part + " is not a folder";
            return false;
        }
        if (errno != ENOENT) {
            error = part + ": " + std::strerror(errno);
            return false;
        }
        if (::mkdir(part.c_str(), 0777) == 0) continue;
        const int made = errno;
        // Made meanwhile by another program, or an entry that is no folder.
        if (made == EEXIST && ::stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        if (made == EEXIST && ::lstat(part.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            error = part + " is a link to a folder that is not there";
        else
            error = part + ": " + std::strerror(made);
        return false;
    }
    // Another process may have put something else there meanwhile.
    struct stat st;
    if (dir.empty() || (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) return true;
    error = dir + " is not a folder";
    return false;
}

std::string find_data_file(std::string_view name) {
    const std::string file(name);
    const std::string program_dir = fsplit(program_path()).dir;
    // When the program's path is unknown this is the bare name, looked up in the current folder.
    std::string beside = program_dir + file;
    std::string override_dir = get_env("VELDANO_DATA_DIR");
    if (!override_dir.empty() && override_dir.back() != '/') override_dir += '/';
    // In order of preference. For a program in /opt/x/bin/ the last one is in
    // /opt/x/share/veldano/.
    const std::string candidates[] = {
        override_dir.empty() ? std::string() : fexpand(override_dir + file),
        beside,
        program_dir.empty() ? std::string() : fexpand(program_dir + "../share/veldano/" + file),
    };
    for (const std::string& path : candidates)
        if (!path.empty() && file_entry_exists(path)) return path;
    // With no match the path beside the program is returned all the same, so a non-empty result
    // does not prove that the file exists.
    return beside;
}

}  // namespace platform
