// Starts the kernel once per test program, the way the application does
// before anything else runs: symbol table first, then the heaps, then the
// kernel's classes and tables.
#include <gtest/gtest.h>

#include "vyl/vyl.h"

namespace {

class KernelEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        mess_init();
        utils_init();
        obex_init();
    }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new KernelEnvironment);

} // namespace
