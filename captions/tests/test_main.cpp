#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // The speech library's OpenMP threads busy-wait by default; on a loaded machine they
    // starve each other and a test can take a hundred times longer. Waiting passively is set
    // before the runtime starts, hence the new image.
    if (std::getenv("OMP_WAIT_POLICY") == nullptr) {
        setenv("OMP_WAIT_POLICY", "passive", 1);
        execv("/proc/self/exe", argv);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
