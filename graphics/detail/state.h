// State shared by the files of the graphics package only; other packages
// use its public headers.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/vports.h"

namespace graphics::detail {

struct HeapDiagnostics {
    uint32_t failed_size, mem_avail, max_avail;
    int16_t viewport_count;
    uint32_t viewport_memory;
};

struct ModuleState {
    // VPorts
    bool vports_ready;
    int16_t graph_driver, graph_mode;
    int16_t max_x, max_y, screen_width, screen_height;
    Viewport* first_viewport;
    Viewport* last_viewport;
    bool viewport_active, temporary_mode, tiling_allowed, overlap_found;
    uint8_t printer_margin;
    std::string printer_margin_text;
    int16_t dump_result;
    HeapDiagnostics heap_diagnostics;
    std::string driver_path;  // the directory init_VPorts handed to the graphics library

    // graphics start-up
    std::string driver_dir_fallback;
    Viewport* screen_vp;
    bool metrics_pending;
    int16_t char_h;
};
extern ModuleState state;

}  // namespace graphics::detail
