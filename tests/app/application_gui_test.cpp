// The application class on the toolkit, under a display (Xvfb): its life
// cycle with stand-in start-up phases, the system's quit request ending
// the toolkit's loop through the application object, the kernel object's
// nested loops on the toolkit's dispatch loop, a deferred call from a
// worker reaching the message thread through the pump, and the component
// and file services.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "application.h"
#include "vyl/internal/vylapplication.h"
#include "temp_home.h"
#include "vyl/defer.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"
#include "vyl/internal/types.h"
#include "vyl/internal/appshell.h"

namespace {

// The toolkit treats the process as the application it is (its X error
// handling and thread set-up), as the application's entry does.
juce::JUCEApplicationBase *never_made()
{
    return nullptr;
}
const bool g_standalone = (juce::JUCEApplicationBase::createInstance = &never_made, true);

std::vector<std::string> g_trace;
long g_main_result = 0;

StartupPhases recording_phases()
{
    return {[] { g_trace.push_back("early"); },
            [] {
                g_trace.push_back("main");
                return g_main_result;
            },
            [] { g_trace.push_back("shutdown"); }};
}

class Application : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
        g_trace.clear();
        g_main_result = 0;
        juce::MessageManager::getInstance();
    }
    void TearDown() override
    {
        // A quit leaves the toolkit's loop stopped for good: the next test
        // gets a fresh one.
        juce::MessageManager::deleteInstance();
        g_vyl_quit = 0;
        object_attr_setlong(gensym("vyl")->s_thing, gensym("quitting"), 0);
    }
};

TEST_F(Application, LifeCycleAndTheSystemsQuitRequest)
{
    VylApplication app(recording_phases());
    EXPECT_TRUE(app.moreThanOneInstanceAllowed());
    EXPECT_TRUE(app.moreThanOneInstanceAllowed());
    EXPECT_EQ(g_trace, std::vector<std::string>({"early"})) << "the early start-up runs once";
    app.initialise("");
    EXPECT_EQ(g_trace, std::vector<std::string>({"early", "main"}));
    ASSERT_NE(gensym("vylapplication")->s_thing, nullptr);

    // The request reaches the application object, whose quit (deferred to
    // the end of the main queue, served by the pump on the toolkit's loop)
    // asks the kernel object to quit, which ends the toolkit's loop.
    juce::MessageManager::callAsync([&app] { app.systemRequestedQuit(); });
    bool still_running = juce::MessageManager::getInstance()->runDispatchLoopUntil(5000);
    EXPECT_FALSE(still_running) << "the loop ended";
    EXPECT_EQ(g_vyl_quit, 1);

    app.shutdown();
    EXPECT_EQ(g_trace, std::vector<std::string>({"early", "main", "shutdown"}));
    EXPECT_EQ(gensym("vylapplication")->s_thing, nullptr);
    EXPECT_EQ(vyl::appshell::vylapplication_handler(), nullptr);
}

TEST_F(Application, AFailedMainStartUpQuitsAndStillShutsDown)
{
    g_main_result = 1;
    VylApplication app(recording_phases());
    app.moreThanOneInstanceAllowed();
    app.initialise("");
    EXPECT_TRUE(juce::MessageManager::getInstance()->hasStopMessageBeenSent());
    EXPECT_EQ(gensym("vylapplication")->s_thing, nullptr) << "no kernel object after a failed start-up";
    app.shutdown();
    EXPECT_EQ(g_trace, std::vector<std::string>({"early", "main", "shutdown"}));
}

class Pump : public Application {
protected:
    void SetUp() override
    {
        Application::SetUp();
        app = std::make_unique<VylApplication>(recording_phases());
        app->moreThanOneInstanceAllowed();
        app->initialise("");
        kernel_app = gensym("vylapplication")->s_thing;
        ASSERT_NE(kernel_app, nullptr);
    }
    void TearDown() override
    {
        app->shutdown();
        app.reset();
        Application::TearDown();
    }
    std::unique_ptr<VylApplication> app;
    t_object *kernel_app = nullptr;
};

std::atomic<int> g_deferred_on_main{0};

void count_if_main(t_object *, t_symbol *, short, t_atom *)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        ++g_deferred_on_main;
}

TEST_F(Pump, WorkersReachTheMessageThreadThroughThePump)
{
    g_deferred_on_main = 0;
    // Long intervals make the pump wait on its timer, which a worker's
    // request must start on the message thread.
    object_attr_setlong(gensym("vyl")->s_thing, gensym("eventinterval"), 20);
    std::thread worker([] {
        for (int k = 0; k < 50; ++k)
            defer_low(nullptr, as_method(count_if_main), nullptr, 0, nullptr);
    });
    worker.join();
    for (int slice = 0; slice < 200 && g_deferred_on_main < 50; ++slice)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_EQ(g_deferred_on_main.load(), 50);
    object_attr_setlong(gensym("vyl")->s_thing, gensym("eventinterval"), 2);
}

TEST_F(Pump, NestedLoopsRunOnTheToolkitsLoop)
{
    std::vector<std::string> order;
    juce::Timer::callAfterDelay(30, [&] {
        order.push_back("inner run");
        juce::Timer::callAfterDelay(30, [&] {
            order.push_back("leave inner");
            object_method(kernel_app, gensym("quit"), reinterpret_cast<void *>(0));
        });
        object_method(kernel_app, gensym("run"));
        order.push_back("inner left");
        juce::Timer::callAfterDelay(30, [&] {
            order.push_back("leave outer");
            object_method(kernel_app, gensym("quit"), reinterpret_cast<void *>(0));
        });
    });
    object_method(kernel_app, gensym("run"));
    order.push_back("outer left");
    EXPECT_EQ(order, std::vector<std::string>({"inner run", "leave inner", "inner left", "leave outer",
                                               "outer left"}));
}

// ---- Components and files ----

struct Box : juce::Component {
    explicit Box(const char *name) : juce::Component(name) {}
};

TEST(Components, TheTopmostAcceptedChildWins)
{
    juce::MessageManager::getInstance();
    Box root("root"), low("low"), high("high"), hidden("hidden"), inside_hidden("inside hidden");
    root.setBounds(0, 0, 100, 100);
    low.setBounds(10, 10, 50, 50);
    high.setBounds(30, 30, 50, 50);
    hidden.setBounds(0, 0, 100, 100);
    inside_hidden.setBounds(0, 0, 100, 100);
    root.addAndMakeVisible(low);
    root.addAndMakeVisible(high);
    root.addChildComponent(hidden); // invisible, on top of all
    hidden.addAndMakeVisible(inside_hidden);
    root.setVisible(true);
    auto any = [](juce::Component *) { return true; };
    auto named_low = [](juce::Component *c) { return c->getName() == "low" || c->getName() == "root"; };
    struct Case {
        int x, y;
        std::function<bool(juce::Component *)> accept;
        const char *expected;
    };
    const std::vector<Case> cases = {
        {40, 40, any, "high"},       // both children hold the point: the later (topmost) one
        {40, 40, named_low, "low"},  // the topmost refuses: the next child down
        {15, 15, any, "low"},
        {90, 5, any, "root"},        // no child there
        {99, 99, any, "root"},
        {100, 50, any, nullptr},     // the right edge is outside
        {50, 100, any, nullptr},     // the bottom edge is outside
        {-1, 5, any, nullptr},
    };
    for (const Case &c : cases) {
        juce::Component *found = getAcceptableComponentAt(&root, c.x, c.y, c.accept);
        if (!c.expected)
            EXPECT_EQ(found, nullptr) << c.x << "," << c.y;
        else
            EXPECT_EQ(found ? found->getName() : juce::String("(none)"), juce::String(c.expected))
                << c.x << "," << c.y;
    }
    root.setVisible(false);
    EXPECT_EQ(getAcceptableComponentAt(&root, 40, 40, any), nullptr) << "a hidden component yields nothing";
}

TEST(Components, TemporaryWindowsHideAndDesktopPointsAreFound)
{
    juce::MessageManager::getInstance();
    Box temporary("temporary"), window("window");
    temporary.setBounds(200, 200, 80, 60);
    window.setBounds(400, 200, 80, 60);
    temporary.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.addToDesktop(0);
    temporary.setVisible(true);
    window.setVisible(true);
    auto any = [](juce::Component *) { return true; };
    EXPECT_EQ(VylApplication::findAcceptableComponentAt({410, 210}, any), &window);
    EXPECT_EQ(VylApplication::findAcceptableComponentAt({10, 10}, any), nullptr);

    VylApplication::hideAllTemporaryWindows();
    EXPECT_FALSE(temporary.isVisible());
    EXPECT_TRUE(window.isVisible());
    temporary.removeFromDesktop();
    window.removeFromDesktop();
}

TEST(Files, AFolderAndNameBecomeAToolkitFile)
{
    TempHome home;
    t_pathid folder = 0;
    char rest[MAX_PATH_CHARS] = "";
    ASSERT_EQ(path_frompathname((home.path() + "/").c_str(), &folder, rest), 0);
    std::ofstream(home.path() + "/a.vylpat") << "{}";
    juce::File file = VylApplication::getJuceFileFromVylPath(folder, "a.vylpat");
    EXPECT_EQ(file.getFullPathName().toStdString(), home.path() + "/a.vylpat");
    EXPECT_EQ(VylApplication::getJuceFileFromVylPath(-30000, "x"), juce::File());
}

} // namespace
