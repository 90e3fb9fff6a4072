// veldano-print INPUT.prn OUTPUT.png: the page a screen dump would print.
#include <cstdio>

#include "tools/print/print_program.h"
#include "version/version.h"

int main(int argc, char** argv) {
    if (version::requested(argc, argv)) return version::print(stdout, "veldano-print");
    return print_program::run_print(argc, argv, stderr);
}
