// Whether this process can reach a graphics card: without one, whatever
// OpenGL the system has draws on the processor.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace platform::detail {

// A device node of a card the process may open under dev_dir (/dev): a DRM
// node (dri/card*, dri/renderD*) or NVIDIA's control device.
inline bool graphics_device_in(const std::string& dev_dir) {
    const auto usable = [](const std::string& path) { return access(path.c_str(), R_OK | W_OK) == 0; };
    if (usable(dev_dir + "/nvidiactl")) return true;
    const std::string dri = dev_dir + "/dri";
    DIR* folder = opendir(dri.c_str());
    if (folder == nullptr) return false;
    bool found = false;
    while (const dirent* entry = readdir(folder)) {
        const std::string_view name = entry->d_name;
        if ((name.starts_with("card") || name.starts_with("renderD")) && usable(dri + "/" + std::string(name))) {
            found = true;
            break;
        }
    }
    closedir(folder);
    return found;
}

}  // namespace platform::detail
