// The search server with a stand-in for the outside scripting object
// "node.script": one start while the script runs, the port it reports
// handed to every browser window's page, and, without the class, the
// placeholder's one error and the first port kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "log_capture.h"
#include "patcher_fixtures.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/unibrowser.h"
#include "vyl/internal/web_box.h"
#include "vyl/outlet.h"

namespace {

/* The stand-in: "running", "autostart", "args"; "script" counts its starts
   and sets "running". */
struct Script {
    // Must stay the first field, since the object system treats the struct as a t_object.
    t_object ob;
    t_atom_long running, autostart;
    // The count and the eight atoms together back the "args" attribute, which is registered with
    // the offsets of both fields.
    long argc;
    t_atom argv[8];
    t_outlet *out0, *out1;
};

// The instance made last, or null once it is freed; it lets a test reach the outlets and
// attributes of an object that the server creates out of sight.
Script *s_script = nullptr;
// Each "script" message leaves one line here, its arguments joined by spaces, so the size of the
// list is the number of starts.
std::vector<std::string> s_starts;

// The outlets are made from right to left: out1 first, which becomes the second outlet, then out0.
// Swapping the two lines would send the port report out of the wrong one.
void *script_new(t_symbol *, long, t_atom *)
{
    auto *x = static_cast<Script *>(object_alloc(class_findbyname(gensym("box"), gensym("node.script"))));
    x->out1 = static_cast<t_outlet *>(outlet_new(x, nullptr));
    x->out0 = static_cast<t_outlet *>(outlet_new(x, nullptr));
    s_script = x;
    return x;
}

// The pointer is cleared only if it still refers to this object, so freeing an older instance does
// not lose a newer one.
void script_free(Script *x)
{
    if (s_script == x)
        s_script = nullptr;
}

void script_script(Script *x, t_symbol *, long argc, t_atom *argv)
{
    std::string line;
    for (long i = 0; i < argc; ++i) {
        if (i)
            line += ' ';
        // Numbers are written out as digits and other atoms are read as symbols, which lets the
        // port be found in the line as plain text.
        line += atom_gettype(argv + i) == ATOMTYPE_LONG ? std::to_string(atom_getlong(argv + i))
                                                         : std::string(atom_getsym(argv + i)->s_name);
    }
    s_starts.push_back(line);
    // Marks the script as running, the state a later start request has to respect.
    x->running = 1;
}

// Called inside the first test's own process, so the class does not exist in the second test,
// which depends on its absence.
void register_script()
{
    t_class *c = class_new("node.script", as_method(script_new), as_method(script_free), sizeof(Script), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addattr(c, attr_offset_new("running", gensym("long"), 0, nullptr, nullptr, long(offsetof(Script, running))));
    class_addattr(c,
                  attr_offset_new("autostart", gensym("long"), 0, nullptr, nullptr, long(offsetof(Script, autostart))));
    class_addattr(c, attr_offset_array_new("args", gensym("atom"), 8, 0, nullptr, nullptr,
                                           long(offsetof(Script, argc)), long(offsetof(Script, argv))));
    class_addmethod(c, as_method(script_script), "script", ATOMTYPE_GIMME, 0);
    class_register(gensym("box"), c);
}

/* Counts the "port" changes it hears. */
struct PortListener {
    t_object ob;
    // Points at a counter owned by the test, which must outlive the listener.
    long *heard;
};

t_class *listener_class()
{
    static t_class *c = nullptr;
    if (!c) {
        c = class_new("w135portlistener", nullptr, nullptr, sizeof(PortListener), nullptr, 0);
        // The plus sign turns the lambda into a plain function pointer, which the method table
        // needs. A message counts only if it reports a changed attribute and that attribute is
        // called "port", so other changes on the server are not counted.
        class_addmethod(c, as_method(+[](PortListener *x, t_symbol *, t_symbol *msg, void *, void *data) {
                            if (msg == gensym("attr_modified") &&
                                object_method(data, gensym("getname")) == gensym("port"))
                                ++*x->heard;
                            return KERNEL_ERR_NONE;
                        }),
                        "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
    }
    return c;
}

class SearchServer : public patchertest::PatcherTest {
protected:
    // This hides the base class's function of the same name, which therefore has to be called by
    // hand.
    static void SetUpTestSuite()
    {
        // Each start runs in a program of its own: the server is one per run.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        startup_application(); // the preferences are the application's
        PatcherTest::SetUpTestSuite();
        cweb_initclass();
        unibrowser_initclass();
    }
};

// Follows the port from the script's outlet to the server's attribute, its listeners and the pages
// of both windows.
TEST_F(SearchServer, StartsOnceAndHandsTheReportedPortToEveryWindowsPage)
{
    // The body runs in a child process, where EXPECT_ checks would not reach the parent, so each
    // stage leaves with its own exit code: 1 for creation, 2 for the first port, 3 for the start
    // line and its arguments, 4 for the ignored outlet, 5 for the new port and its single
    // notification, 6 for the pages. The listener is detached before it is freed, so the server
    // keeps no pointer to it.
    EXPECT_EXIT(
        {
            register_script();
            t_object *server = sidebarsearchserver_getinstance();
            if (!server || sidebarsearchserver_getinstance() != server || !s_script)
                std::exit(1);
            if (object_attr_getlong(server, gensym("port")) != 8080)
                std::exit(2);
            t_object *one = unibrowser_open(nullptr, gensym("docs"), 1);
            t_object *two = unibrowser_open(nullptr, gensym("file"), 1);
            sidebarsearchserver_start();
            if (s_starts.size() != 1 || s_starts[0].find("start ") != 0 ||
                s_starts[0].find(" 8080 --from-vyl") == std::string::npos || s_script->autostart != 1 ||
                s_script->argc != 4)
                std::exit(3);
            long heard = 0;
            auto *listener = static_cast<PortListener *>(object_alloc(listener_class()));
            listener->heard = &heard;
            object_attach_byptr_register(listener, server, gensym("nobox"));
            t_atom port;
            atom_setlong(&port, 9001);
            outlet_anything(s_script->out1, gensym("port"), 1, &port); // the second outlet is ignored
            if (object_attr_getlong(server, gensym("port")) != 8080)
                std::exit(4);
            outlet_anything(s_script->out0, gensym("port"), 1, &port);
            if (object_attr_getlong(server, gensym("port")) != 9001 || heard != 1)
                std::exit(5);
            for (t_object *b : {one, two})
                if (std::string(jweb_lastmessage(unibrowser_webbox(b))) != "port 9001")
                    std::exit(6);
            object_detach_byptr(listener, server);
            object_free(&listener->ob);
            object_free(one);
            object_free(two);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Asking for the instance and starting it twice gives three occasions to complain, but one error
// line is expected.
TEST_F(SearchServer, WithoutTheScriptingClassThePortStaysAndOneErrorIsTold)
{
    // Exit code 1 means a missing server or a wrong number of errors, 2 a port that is no longer
    // 8080. The log is captured before the server is made, so an error raised during its creation
    // is counted as well.
    EXPECT_EXIT(
        {
            LogCapture log;
            t_object *server = sidebarsearchserver_getinstance();
            sidebarsearchserver_start();
            sidebarsearchserver_start();
            long errors = 0;
            for (const std::string &line : log.lines())
                errors += line.find("node.script: No such object") != std::string::npos;
            if (!server || errors != 1)
                std::exit(1);
            std::exit(object_attr_getlong(server, gensym("port")) == 8080 ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
