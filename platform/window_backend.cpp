// The SDL2 window backend.
#include "platform/backend.h"

namespace platform {
std::unique_ptr<Backend> make_window_backend(const Options&) { return nullptr; }
}  // namespace platform
