// The program shell: start-up, title screen, main menu loop, orderly end and
// the exit handler that reports run-time faults.
#pragma once

namespace shell {

// The whole program; returns its exit code.
int run(int argc, char** argv);

}  // namespace shell
