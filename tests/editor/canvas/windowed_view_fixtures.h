// What the suites of windows over patcher views share: the application
// under a display for the whole suite (no Console window, so that only the
// suite's own windows are shown), the message loop run for a while or
// until a check holds, and the X server's pointer and keys through
// xdotool.
#ifndef VYL_TESTS_CANVAS_WINDOWED_VIEW_FIXTURES_H
#define VYL_TESTS_CANVAS_WINDOWED_VIEW_FIXTURES_H

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "application.h"
#include "temp_home.h"
#include "view_fixtures.h"
#include "vyl/preferences.h"

namespace viewtest {

class WindowedViewTest : public ViewTest {
protected:
    static void SetUpTestSuite()
    {
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        ViewTest::SetUpTestSuite();
        home = std::make_unique<TempHome>();
        juce::MessageManager::getInstance();
        preferences_setlong("vylatstartup", 0);
        app = std::make_unique<VylApplication>(StartupPhases{[] {}, [] { return 0L; }, [] {}});
        app->moreThanOneInstanceAllowed();
        app->initialise("");
    }
    static void TearDownTestSuite()
    {
        app->shutdown();
        app.reset();
        home.reset();
        ViewTest::TearDownTestSuite();
    }
    static void xdotool(const std::string &args)
    {
        ASSERT_EQ(0, std::system(("xdotool " + args).c_str())) << args;
    }
    static void run_for(int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
    }
    static bool run_until(const std::function<bool()> &done, int ms = 5000)
    {
        for (int waited = 0; waited < ms && !done(); waited += 10)
            run_for(10);
        return done();
    }

    static inline std::unique_ptr<TempHome> home;
    static inline std::unique_ptr<VylApplication> app;
};

} // namespace viewtest

#endif
