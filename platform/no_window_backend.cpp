// Built instead of the window backend when SDL2 is not available.
#include "platform/backend.h"

namespace platform {

std::unique_ptr<Backend> make_window_backend(const Options&) { return nullptr; }

}  // namespace platform
