// Points the toolkit at the installed font folders before the first test,
// so that fonts resolve alike on every machine, and shuts the toolkit's
// shared objects (the typeface cache and its kin) down after the last, as
// the application does when it quits, so that its leak check stays quiet.
#include <gtest/gtest.h>

#include <cstdlib>

#include "vyl/internal/jgraphics_juce.h"

namespace {

class ToolkitEnvironment : public ::testing::Environment {
public:
    void SetUp() override { setenv("JUCE_FONT_PATH", "/usr/share/fonts/truetype", 1); }
    void TearDown() override
    {
        jgraphics_cleanup();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

} // namespace
