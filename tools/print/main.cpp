// veldano-print INPUT.prn OUTPUT.png: the page a screen dump would print.
#include <cstdio>

#include "tools/print/print_preview.h"

int main(int argc, char** argv) { return print_preview::run_print(argc, argv, stderr); }
