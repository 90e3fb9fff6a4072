/*
 * Prints the version or the table, then closes stdout so that a late write failure still counts.
 */
#include "tools/table/table.h"
#include "version/version.h"

int main(int argc, char** argv) {
    if (version::requested(argc, argv))
        return table::close_output(version::print(stdout, "veldano-table"), stdout, stderr);
    return table::close_output(table::run_table(argc, argv, stdout, stderr), stdout, stderr);
}
