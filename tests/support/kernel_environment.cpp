// Starts the kernel once per test program, the way the application does
// before anything else runs: every layer's hooks, the symbol table, the
// heaps, then the classes and tables of the kernel and the layers above.
#include <gtest/gtest.h>

#include "vyl/internal/startup.h"
#include "vyl/vyl.h"

namespace {

class KernelEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        startup_kernel();
    }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new KernelEnvironment);

} // namespace
