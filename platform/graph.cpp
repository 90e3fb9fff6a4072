// The 16-colour graphics library over the framebuffer.
#include "platform/platform.h"
#include "platform/detail/machine.h"
