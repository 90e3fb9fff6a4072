// The window takes SDL's software renderer at once only where no graphics
// card can draw: a device node of one that the process can open keeps the
// accelerated renderer's try.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/detail/graphics_device.h"
#include "tests/support/temp_dir.h"

namespace {

struct DeviceCase {
    const char* name;
    std::vector<std::string> files;  // under the /dev stand-in: a folder ends in /, a link in @
    bool card;
};

// clang-format off
// name                    files under dev                        card
const DeviceCase device_cases[] = {
    {"no_dri_folder",      {},                                    false},
    {"empty_dri",          {"dri/"},                              false},
    {"by_path_folder",     {"dri/by-path/"},                      false},
    {"render_node",        {"dri/renderD128"},                    true},
    {"card_node",          {"dri/card0"},                         true},
    {"nvidia",             {"nvidiactl", "nvidia0"},              true},
    {"nodes_gone",         {"dri/card0@", "dri/renderD128@"},     false},
    {"other_devices",      {"null", "fb0", "input/"},             false},
};
// clang-format on

class GraphicsDevice : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(GraphicsDevice, FoundOnlyWhereACardCanBeOpened) {
    const DeviceCase& c = GetParam();
    test_support::TempDir dev;
    for (std::string f : c.files) {
        const bool folder = f.ends_with('/'), link = f.ends_with('@');
        if (link) f.pop_back();
        const std::filesystem::path path = dev.path / f;
        std::filesystem::create_directories(folder ? path : path.parent_path());
        if (link)
            std::filesystem::create_symlink(dev.path / "removed-device", path);
        else if (!folder)
            std::ofstream{path};
    }
    EXPECT_EQ(platform::detail::graphics_device_in(dev.path.string()), c.card);
}

INSTANTIATE_TEST_SUITE_P(Nodes, GraphicsDevice, ::testing::ValuesIn(device_cases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
