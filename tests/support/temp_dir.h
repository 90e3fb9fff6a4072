// A fresh, private folder for a test's files.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace test_support {

// mkdtemp, not a name from the process id: a folder left behind by an earlier
// run (a FIFO in it, say) must never be taken for this run's own.
inline std::filesystem::path fresh_temp_dir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// A fresh folder, removed with everything in it, even after a test took
// away its own write or search permission.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& prefix = "veldano-") : path(fresh_temp_dir(prefix)) {}
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

}  // namespace test_support
