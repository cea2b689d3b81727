// The application object "vyl": its attributes in order with their flags
// and initial values, the symbols start-up binds, and the event interval
// and quit messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "vyl/internal/vylapplication.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/console.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/nametab.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/pathobject.h"
#include "temp_home.h"
#include "vyl/internal/messstack.h"
#include "vyl/vyl.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/types.h"

namespace {

// Receives what "geteventinterval" sends back. The count tells no answer from an answer of 0,
// which the number alone could not.
struct Answer {
    t_object ob;
    t_atom_long got;
    int count;
};

t_class *answer_class()
{
    // Made on the first call and reused after that, so the class name is set up only once per
    // program.
    static t_class *c = [] {
        t_class *made = class_new("vylapptestanswer", nullptr, nullptr, sizeof(Answer), nullptr, 0);
        class_addmethod(made, as_method(+[](Answer *x, t_atom_long v) {
                            x->got = v;
                            ++x->count;
                        }),
                        "int", ATOMTYPE_LONG, 0);
        return made;
    }();
    return c;
}

// Fixture for tests that call the application object directly. The object lives as long as the
// process, so tests that change an attribute such as the event interval set it back themselves.
class ApplicationObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
        vyl = gensym("vyl")->s_thing;
        // Fatal in SetUp, so the test body does not run without the object.
        ASSERT_NE(vyl, nullptr);
    }
    t_object *vyl = nullptr;
};

// The kernel lists attributes by name, not in the order they were added.
TEST_F(ApplicationObject, AttributesExistWithTheirFlags)
{
    // The order counts: the first seven names are the ones a user may not set, and the flag check
    // below goes by position. A new name belongs on the matching side of that border.
    const std::vector<std::string> expected = {
        "activewindow", "activenonfloatingwindow", "fontpanelfontname", "fontpanelfontsize", "fontpanelfontface",
        "fontpanelfontcolor", "quitting", "eventinterval", "mixerlatency", "mixerramptime", "mixerparallel",
        "mixerasyncmode", "mixergbitmode", "openvylzip", "scrollbarmode", "arrowkeysscrollpatcher",
        "nativefontpanel", "vylurlproxy", "isruntime", "islib", "locked", "disablevirtualmidisources",
        "disablevirtualmididestinations"};
    long count = 0;
    t_symbol **names = nullptr;
    ASSERT_EQ(object_attr_getnames(vyl, &count, &names), 0);
    std::vector<std::string> got;
    for (long k = 0; k < count; ++k)
        got.emplace_back(names[k]->s_name);
    // The caller owns the array of names but not the symbols in it, so only the array is released.
    sysmem_freeptr(names);
    // The preferences are attributes of the same class; the object's own
    // state is every name above.
    for (const std::string &name : expected)
        EXPECT_NE(std::find(got.begin(), got.end(), name), got.end()) << name;
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k]);
        t_object *attr = class_attr_get(object_class(vyl), gensym(expected[k].c_str()));
        ASSERT_NE(attr, nullptr);
        // Both sides are checked: "quitting" at index 6 must carry the flag, and "eventinterval"
        // at index 7 must not.
        bool user_locked = k < 7;
        EXPECT_EQ((attr_getflags(attr) & ATTR_SET_OPAQUE_USER) != 0, user_locked);
    }
}

TEST_F(ApplicationObject, InitialValuesAndBoundSymbols)
{
    EXPECT_EQ(object_attr_getobj(vyl, gensym("activewindow")), nullptr);
    EXPECT_EQ(object_attr_getlong(vyl, gensym("eventinterval")), 2);
    EXPECT_EQ(object_attr_getlong(vyl, gensym("locked")), 1);
    EXPECT_EQ(object_attr_getlong(vyl, gensym("scrollbarmode")), 2);
    EXPECT_DOUBLE_EQ(object_attr_getfloat(vyl, gensym("mixerlatency")), 30.0);
    EXPECT_EQ(object_attr_getsym(vyl, gensym("fontpanelfontname")), gensym("Arial"));
    // This symbol is bound to the address of a variable, not to an object, hence the cast. Code
    // that forwards messages to whatever a symbol names has to cope with such a binding.
    EXPECT_EQ(gensym("g_vyl_newest")->s_thing, reinterpret_cast<t_object *>(&g_vyl_newest));
    EXPECT_NE(gensym("#N")->s_thing, nullptr);
}

TEST_F(ApplicationObject, EventIntervalQueriesAnswerOnlyABoundReceiver)
{
    auto *answer = static_cast<Answer *>(object_alloc(answer_class()));
    // Set by hand, so the check does not depend on what the allocation left in the field.
    answer->count = 0;
    t_atom who;
    atom_setsym(&who, gensym("vylapptest_unbound"));
    object_method_typed(vyl, gensym("geteventinterval"), 1, &who, nullptr); // nothing bound: nothing sent
    EXPECT_EQ(answer->count, 0);

    gensym("vylapptest_answer")->s_thing = &answer->ob;
    atom_setsym(&who, gensym("vylapptest_answer"));
    t_atom ms;
    atom_setlong(&ms, 0);
    // An interval of 0 is not accepted. The call still has to return normally, so that the valid
    // 20 can follow.
    object_method_typed(vyl, gensym("seteventinterval"), 1, &ms, nullptr); // refused
    atom_setlong(&ms, 20);
    object_method_typed(vyl, gensym("seteventinterval"), 1, &ms, nullptr);
    object_method_typed(vyl, gensym("geteventinterval"), 1, &who, nullptr);
    // One answer for two queries: the one that named an unbound symbol sent nothing.
    EXPECT_EQ(answer->count, 1);
    EXPECT_EQ(answer->got, 20);
    // Unbound before the object is freed, so the symbol never names freed memory.
    gensym("vylapptest_answer")->s_thing = nullptr;
    // Back to the initial value, which other tests expect to find.
    object_attr_setlong(vyl, gensym("eventinterval"), 2);
    object_free(answer);
}

TEST_F(ApplicationObject, DebugSwitchesTheKernelDebugFlagAndSaysSo)
{
    vyl::console::clear();
    t_atom on;
    atom_setlong(&on, 5);
    object_method_typed(vyl, gensym("debug"), 1, &on, nullptr);
    // The argument 5 is stored as 1: the flag is on or off and does not keep the number.
    EXPECT_EQ(g_vyl_debug, 1);
    object_method_typed(vyl, gensym("debug"), 0, nullptr, nullptr); // the default argument 0
    EXPECT_EQ(g_vyl_debug, 0);
    std::vector<std::string> texts;
    for (const auto &row : vyl::console::rows())
        texts.push_back(row.text);
    // Compares the whole console, so an extra row or a different order fails as well. That works
    // because the console was cleared first.
    EXPECT_EQ(texts, (std::vector<std::string>{"turning on debugging", "turning off debugging"}));
}

TEST_F(ApplicationObject, DbugIsDebugAndMidiGoesOnToTheMidiSystem)
{
    vyl::console::clear();
    t_atom on;
    atom_setlong(&on, 1);
    object_method_typed(vyl, gensym("dbug"), 1, &on, nullptr);
    EXPECT_EQ(g_vyl_debug, 1);
    object_method_typed(vyl, gensym("dbug"), 0, nullptr, nullptr);
    EXPECT_EQ(g_vyl_debug, 0);
    // "midi seteventinterval 20" reaches what "#SM" names, as that message.
    t_object *midi = gensym("#SM")->s_thing;
    // The application object itself plays the MIDI system, so the forwarded message shows as a
    // change of its own event interval. The former binding is kept and put back as soon as the
    // message has been sent.
    gensym("#SM")->s_thing = vyl;
    t_atom *atoms = nullptr;
    long count = 0;
    atom_setparse(&count, &atoms, "seteventinterval 20");
    object_method_typed(vyl, gensym("midi"), count, atoms, nullptr);
    sysmem_freeptr(atoms);
    gensym("#SM")->s_thing = midi;
    EXPECT_EQ(object_attr_getlong(vyl, gensym("eventinterval")), 20);
    object_attr_setlong(vyl, gensym("eventinterval"), 2);
    // With no arguments there is no selector to forward. By now "#SM" has its own binding again,
    // and the call only has to return.
    object_method_typed(vyl, gensym("midi"), 0, nullptr, nullptr); // nothing to pass on
}

// Start-up files send these; the object passes them to the tables they fill.
TEST_F(ApplicationObject, TheNameAndFileTypeTablesMessagesReachTheirTables)
{
    // Splits the text into a selector and its arguments. The first atom is read without a check,
    // so the text must not be empty.
    auto send = [&](const char *text) {
        t_atom *atoms = nullptr;
        long count = 0;
        atom_setparse(&count, &atoms, text);
        object_method_typed(vyl, atom_getsym(atoms), count - 1, atoms + 1, nullptr);
        sysmem_freeptr(atoms);
    };
    send("objectfile vylapptest_name vylapptest_file");
    char file[MAX_PATH_CHARS] = "";
    // Answers 1 when the name is in the table and writes the file name into the buffer, which is
    // why the buffer has the full path size.
    EXPECT_EQ(nametab_filename(file, gensym("vylapptest_name")), 1);
    EXPECT_STREQ(file, "vylapptest_file");
    send("fileformat .vylapptest VATT");
    EXPECT_EQ(fileformat_suffixtotype(gensym(".vylapptest")), vyl_fourcc("VATT"));
    vyl::console::clear();
    send("formats");
    bool listed = false;
    // The results are or-ed together, so one matching row is enough and later rows cannot undo it.
    for (const auto &row : vyl::console::rows())
        listed = listed || row.text.find(".vylapptest") != std::string::npos;
    EXPECT_TRUE(listed) << "\"formats\" posts the table";
}

TEST_F(ApplicationObject, QuitEndsTheApplicationThroughTheKernelObject)
{
    int quits = 0;
    vyl::appshell::AppHost host;
    host.sinks = vyl::appshell::kernel_sinks();
    // Posting and timers do nothing here, so the main queue runs only when the test calls
    // sched_dequeue. This lets the test look at the state between the request and the quit.
    host.sinks.post = [] {};
    host.sinks.start_timer = [](int) {};
    // Counts the call instead of ending the process, which would take the test program with it.
    host.quit_application = [&] { ++quits; };
    vyl::appshell::vylapplication_sethost(host);
    vylapplication_init();
    object_method_typed(vyl, gensym("quit"), 0, nullptr, nullptr);
    EXPECT_EQ(quits, 0) << "the quit waits for the end of the main queue";
    // Runs the queued work by hand; only now does the host's quit function get called.
    sched_dequeue();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(object_attr_getlong(vyl, gensym("quitting")), 1);
    // The host's lambda refers to the local counter, so the shutdown comes before the test
    // returns.
    vylapplication_shutdown();
    // Both quit flags are global to the process and would make later tests start in an application
    // that is already quitting.
    object_attr_setlong(vyl, gensym("quitting"), 0);
    g_vyl_quit = 0;
}

/* A window class whose "closeall" answers what the test asks: non-zero
   when an owner cancelled its save question. */
long g_closeall_answer = 0;
// Tells a quit that windows refused, where the count goes up, from one that stopped before asking
// them.
int g_closeall_calls = 0;

void *test_closeall(void *)
{
    ++g_closeall_calls;
    // Method results travel as a pointer, so the number is cast into one.
    return reinterpret_cast<void *>(g_closeall_answer);
}

class QuitSequence : public ApplicationObject {
protected:
    void SetUp() override
    {
        ApplicationObject::SetUp();
        // SetUp runs for each test, but the class must be registered only once; the static makes
        // the later runs skip it.
        static bool made = [] {
            t_class *c = class_new("jwind", nullptr, nullptr, sizeof(t_object), nullptr, 0);
            // The CANT type marks a method that is called from C code and not by a typed message.
            class_addmethod(c, as_method(test_closeall), "closeall", ATOMTYPE_CANT, 0);
            class_register(gensym("nobox"), c);
            return true;
        }();
        (void)made;
        g_closeall_answer = 0;
        g_closeall_calls = 0;
        vyl::appshell::AppHost host;
        host.sinks = vyl::appshell::kernel_sinks();
        host.sinks.post = [] {};
        host.sinks.start_timer = [](int) {};
        // Captures the fixture, which is why TearDown shuts the application down before the
        // fixture goes away.
        host.quit_application = [this] { ++quits; };
        vyl::appshell::vylapplication_sethost(host);
        vylapplication_init();
    }
    void TearDown() override
    {
        vylapplication_shutdown();
        object_attr_setlong(vyl, gensym("quitting"), 0);
        g_vyl_quit = 0;
        // Cleared here as well, so a test that set it does not block the quits of the next one.
        g_msg_debug_intraceloop = 0;
    }
    int quits = 0;
};

TEST_F(QuitSequence, AWindowThatRefusesKeepsTheApplicationRunning)
{
    g_closeall_answer = 1;
    // Unlike "quit", "quitnow" acts within the call, so the results can be checked without running
    // the queue.
    object_method_typed(vyl, gensym("quitnow"), 0, nullptr, nullptr);
    EXPECT_EQ(g_closeall_calls, 1);
    EXPECT_EQ(quits, 0);
    // The refused quit leaves no trace: with either flag still set, the application would go on
    // running as if it were about to end.
    EXPECT_EQ(object_attr_getlong(vyl, gensym("quitting")), 0);
    EXPECT_EQ(g_vyl_quit, 0);

    g_closeall_answer = 0;
    object_method_typed(vyl, gensym("quitnow"), 0, nullptr, nullptr);
    EXPECT_EQ(g_closeall_calls, 2);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(g_vyl_quit, 1);
}

TEST_F(QuitSequence, NoQuitWhileTheMessageDebuggerWaits)
{
    vyl::console::clear();
    g_msg_debug_intraceloop = 1;
    object_method_typed(vyl, gensym("quitnow"), 0, nullptr, nullptr);
    // The debugger is checked before the windows are asked, so nobody has to answer save questions
    // for a quit that cannot happen.
    EXPECT_EQ(g_closeall_calls, 0);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(g_vyl_quit, 0);
    bool told = false;
    for (const auto &row : vyl::console::rows())
        told = told || row.text.find("Quitting is not possible now") != std::string::npos;
    EXPECT_TRUE(told);
}

TEST_F(ApplicationObject, StartUpBindsTheStandInsDialogsAndSupportInformation)
{
    t_object *vorlem = gensym("vorlem")->s_thing;
    ASSERT_NE(vorlem, nullptr);
    EXPECT_EQ(gensym("qiv")->s_thing, vorlem);
    EXPECT_EQ(object_classname(vorlem), gensym("vorlemdummy"));
    EXPECT_NE(gensym("name+password")->s_thing, nullptr);
    EXPECT_NE(gensym("name+password+remember")->s_thing, nullptr);
    EXPECT_EQ(object_attr_getlong(vyl, gensym("wiggletime")), 350) << "the preference defaults are applied";

    // The symbol's thing is a dictionary, so it is cast back before its entries are read.
    auto *info = reinterpret_cast<t_dictionary *>(gensym("#vyl:supportinfo")->s_thing);
    ASSERT_NE(info, nullptr);
    t_symbol *value = nullptr;
    ASSERT_EQ(dictionary_getsym(info, gensym("arch"), &value), 0);
    EXPECT_EQ(value, gensym("x64"));
    ASSERT_EQ(dictionary_getsym(info, gensym("version"), &value), 0);
    EXPECT_NE(std::string(value->s_name).find("Version "), std::string::npos);
    EXPECT_TRUE(dictionary_hasentry(info, gensym("osversion")));
    EXPECT_TRUE(dictionary_hasentry(info, gensym("platform")));

    // Without the video extension on the search path the stand-in stays
    // quiet and forwards nothing.
    vyl::console::clear();
    object_method_typed(vorlem, gensym("read"), 0, nullptr, nullptr);
    EXPECT_TRUE(vyl::console::rows().empty());

    char name[512] = "user";
    char password[512] = "secret";
    // What is bound here is a function, not an object. It is cast to its signature and called; it
    // must not be sent a message.
    auto ask = reinterpret_cast<long (*)(char *, char *)>(gensym("name+password")->s_thing);
    EXPECT_EQ(ask(name, password), 0) << "no question can be put without the windows";
    // The buffers serve for input and output, so an answer of 0 has to leave both as they were.
    EXPECT_STREQ(name, "user");
    EXPECT_STREQ(password, "secret");
}

/* The video extension as the stand-in meets it: the class "qiv.matrix",
   whose objects bind the extension's own object to "vorlem" when asked
   to, and that object, which counts what reaches it. */
struct Extension {
    t_object ob;
};
// Chooses what creating a "qiv.matrix" does: with false the object is made but "vorlem" keeps its
// binding, as with an extension that fails to initialise.
bool g_extension_binds = false;
int g_extension_heard = 0;
t_object *g_extension_object = nullptr;

// Looks its class up by name, so the class has to be registered in "box" before an object is made.
// The rebinding is a side effect of creation, and it is skipped if the allocation failed.
void *matrix_new()
{
    auto *x = static_cast<Extension *>(object_alloc(class_findbyname(gensym("box"), gensym("qiv.matrix"))));
    if (x && g_extension_binds)
        gensym("vorlem")->s_thing = g_extension_object;
    return x;
}

void extension_heard(t_object *, t_symbol *, long, t_atom *)
{
    ++g_extension_heard;
}

TEST_F(ApplicationObject, TheStandInLoadsTheVideoExtensionAndForwardsToIt)
{
    t_object *dummy = gensym("vorlem")->s_thing;
    t_class *matrix = class_new("qiv.matrix", as_method(matrix_new), nullptr, sizeof(Extension), nullptr, 0);
    class_register(gensym("box"), matrix);
    t_class *own = class_new("vylapptestvorlem", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_addmethod(own, as_method(extension_heard), "anything", ATOMTYPE_GIMME, 0);
    class_register(gensym("nobox"), own);
    g_extension_object = static_cast<t_object *>(object_alloc(own));

    TempHome home;
    // The file only has to be found on the search path. It is empty, so the class cannot come from
    // it; the one registered above is used.
    std::ofstream(home.path() + "/qiv.matrix.vyo") << "";
    char rest[MAX_PATH_CHARS] = "";
    t_pathid folder = 0;
    ASSERT_EQ(path_frompathname((home.path() + "/").c_str(), &folder, rest), 0);
    t_pathid before = path_getdefault();
    // Makes the temporary folder the default one, so that the search finds the file. The former
    // default is put back at the end.
    path_setdefault(folder, 0);

    vyl::console::clear();
    g_extension_binds = false;
    object_method_typed(dummy, gensym("read"), 0, nullptr, nullptr);
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(vyl::console::rows().empty());
    EXPECT_EQ(vyl::console::rows().back().text, "vorlemdummy: could not initialize Vorlem");
    EXPECT_EQ(g_extension_heard, 0);

    g_extension_binds = true;
    object_method_typed(dummy, gensym("read"), 0, nullptr, nullptr);
    EXPECT_EQ(g_extension_heard, 1) << "loaded, then forwarded";
    // Switched off again before the third message: if that message needed a new binding it would
    // not get one, so a count of 2 shows that the first binding is still used.
    g_extension_binds = false;
    object_method_typed(dummy, gensym("bang"), 0, nullptr, nullptr);
    EXPECT_EQ(g_extension_heard, 2) << "forwarded at once from then on";

    path_setdefault(before, 0);
    gensym("vorlem")->s_thing = dummy;
    gensym("qiv")->s_thing = dummy;
    object_free(g_extension_object);
}

} // namespace
