// Weak stand-ins for the graphics library's framebuffer hooks, so that the
// text-only pieces link and test while graph.cpp does not define them yet.
// Any definition in graph.cpp takes precedence.
#include <vector>

#include "platform/detail/machine.h"
#include "platform/platform.h"

namespace platform {
namespace detail {

[[gnu::weak]] bool graph_is_on() { return false; }
[[gnu::weak]] int graph_width() { return 0; }
[[gnu::weak]] int graph_height() { return 0; }
[[gnu::weak]] const uint8_t* graph_pixels() { return nullptr; }
[[gnu::weak]] void graph_reset() {}

}  // namespace detail

[[gnu::weak]] const std::vector<DrawnText>& drawn_texts() {
    static const std::vector<DrawnText> none;
    return none;
}

}  // namespace platform
