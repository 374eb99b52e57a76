// The unit tests' own main: the runtime's descriptor table is set up as the
// start-up would, then GoogleTest runs.
#include <gtest/gtest.h>
#include "runtime/io/fd.h"

namespace norv {
// The runtime's start-up calls the program's main; the unit tests never
// go through that start-up.
int main(int, char **, char **) { return 0; }
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (norv::fd_table_init() < 0)
        return 2;
    return RUN_ALL_TESTS();
}
