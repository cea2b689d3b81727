// Shuts the toolkit's shared objects (the typeface cache and its kin) down
// after the last test, as the application does when it quits, so that the
// toolkit's own leak check stays quiet.
#include <gtest/gtest.h>

#include "vyl/jgraphics_juce.h"

namespace {

class ToolkitEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

} // namespace
