// A fresh, private folder for a test's files.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace test_support {

// mkdtemp, not a name from the process id: a folder left behind by an earlier
// run (a FIFO in it, say) must never be taken for this run's own.
inline std::filesystem::path fresh_temp_dir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace test_support
