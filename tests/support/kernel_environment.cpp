// Starts the kernel once per test program, the way the application does
// before anything else runs: every layer's hooks, the symbol table, the
// heaps, then the classes and tables of the kernel and the layers above.
// The program runs in a home folder of its own, made before the start-up
// reads any preference: what one test program saves is never read by
// another, nor by the person's own Vyl.
#include <memory>

#include <gtest/gtest.h>

#include "temp_home.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"

namespace {

class KernelEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        home_ = std::make_unique<TempHome>();
        startup_kernel();
    }
    void TearDown() override
    {
        home_.reset();
    }

private:
    std::unique_ptr<TempHome> home_;
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new KernelEnvironment);

} // namespace
