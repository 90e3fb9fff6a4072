#include "tools/table/table.h"

int main(int argc, char** argv) { return table::run_table(argc, argv, stdout, stderr); }
