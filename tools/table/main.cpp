#include "tools/table/table.h"
#include "version/version.h"

int main(int argc, char** argv) {
    if (version::requested(argc, argv)) return version::print(stdout, "veldano-table");
    return table::run_table(argc, argv, stdout, stderr);
}
