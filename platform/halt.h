// The end of the program as an exception, for the packages that end it
// without the rest of the platform (the range check).
#pragma once

namespace platform {

// Ends the program: unwinds to main, which runs the exit handler and exits
// with this code.
struct Halt {
    int code;
};

}  // namespace platform
