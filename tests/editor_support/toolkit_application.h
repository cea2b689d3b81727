// The application on the toolkit under a display, for tests of windows and
// events: the application class with start-up phases that do nothing (the
// kernel and its classes come from startup_application), so its own
// set-up runs as in the program: the event pump on the toolkit's loop, the
// kernel event contexts of the toolkit's events, the reader of the keys
// held.  The message manager lives on from test to test: the window
// system's connection is served by the first one's loop.  Each test gets a
// home folder of its own.
#ifndef VYL_TESTS_TOOLKIT_APPLICATION_H
#define VYL_TESTS_TOOLKIT_APPLICATION_H

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "application.h"
#include "temp_home.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"

namespace vyl::tests {

class ToolkitApplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The toolkit treats the process as the application it is (its X
        // error handling and thread set-up), as the application's entry does.
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        startup_application();
        juce::MessageManager::getInstance();
        app = std::make_unique<VylApplication>(StartupPhases{[] {}, [] { return 0L; }, [] {}});
        app->moreThanOneInstanceAllowed();
        app->initialise("");
    }
    void TearDown() override
    {
        app->shutdown();
        app.reset();
        g_vyl_quit = 0;
    }

    /* Runs the toolkit's loop until done() holds or about five seconds pass;
       whether done() held. */
    static bool dispatch_until(const std::function<bool()> &done)
    {
        for (int k = 0; k < 500 && !done(); ++k)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        return done();
    }

    /* A patcher made with these attributes ("@defrect ...") and opened in a
       window of its own; its first view, once the view shows, or null. */
    static t_object *open_patcher_window(const char *attributes, t_object **view)
    {
        *view = nullptr;
        t_dictionary *d = dictionary_sprintf("%s", attributes);
        t_atom arg;
        atom_setobj(&arg, d);
        auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
        object_free(d);
        if (!patcher)
            return nullptr;
        object_method(patcher, gensym("vis"));
        t_object *first = jpatcher_get_firstview(patcher);
        if (first && dispatch_until([&] { return object_attr_getlong(first, gensym("visible")) != 0; }))
            *view = first;
        return patcher;
    }

    TempHome home;
    std::unique_ptr<VylApplication> app;
};

} // namespace vyl::tests

#endif
