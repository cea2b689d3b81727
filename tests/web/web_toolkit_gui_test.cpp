// Shuts the toolkit's shared objects down after the last test, as the
// application does when it quits, so that its leak check stays quiet.
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace {

class WebToolkitEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

const auto *const web_toolkit_environment = ::testing::AddGlobalTestEnvironment(new WebToolkitEnvironment);

} // namespace
