// The application object "vyl": its attributes in order with their flags
// and initial values, the symbols start-up binds, and the event interval
// and quit messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/vylapplication.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/types.h"

namespace {

struct Answer {
    t_object ob;
    t_atom_long got;
    int count;
};

t_class *answer_class()
{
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

class ApplicationObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
        vyl = gensym("vyl")->s_thing;
        ASSERT_NE(vyl, nullptr);
    }
    t_object *vyl = nullptr;
};

// The kernel lists attributes by name, not in the order they were added.
TEST_F(ApplicationObject, AttributesExistWithTheirFlags)
{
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
    sysmem_freeptr(names);
    // The preferences are attributes of the same class; the object's own
    // state is every name above.
    for (const std::string &name : expected)
        EXPECT_NE(std::find(got.begin(), got.end(), name), got.end()) << name;
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k]);
        t_object *attr = class_attr_get(object_class(vyl), gensym(expected[k].c_str()));
        ASSERT_NE(attr, nullptr);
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
    EXPECT_EQ(gensym("g_vyl_newest")->s_thing, reinterpret_cast<t_object *>(&g_vyl_newest));
    EXPECT_NE(gensym("#N")->s_thing, nullptr);
}

TEST_F(ApplicationObject, EventIntervalQueriesAnswerOnlyABoundReceiver)
{
    auto *answer = static_cast<Answer *>(object_alloc(answer_class()));
    answer->count = 0;
    t_atom who;
    atom_setsym(&who, gensym("vylapptest_unbound"));
    object_method_typed(vyl, gensym("geteventinterval"), 1, &who, nullptr); // nothing bound: nothing sent
    EXPECT_EQ(answer->count, 0);

    gensym("vylapptest_answer")->s_thing = &answer->ob;
    atom_setsym(&who, gensym("vylapptest_answer"));
    t_atom ms;
    atom_setlong(&ms, 0);
    object_method_typed(vyl, gensym("seteventinterval"), 1, &ms, nullptr); // refused
    atom_setlong(&ms, 20);
    object_method_typed(vyl, gensym("seteventinterval"), 1, &ms, nullptr);
    object_method_typed(vyl, gensym("geteventinterval"), 1, &who, nullptr);
    EXPECT_EQ(answer->count, 1);
    EXPECT_EQ(answer->got, 20);
    gensym("vylapptest_answer")->s_thing = nullptr;
    object_attr_setlong(vyl, gensym("eventinterval"), 2);
    object_free(answer);
}

TEST_F(ApplicationObject, QuitEndsTheApplicationThroughTheKernelObject)
{
    int quits = 0;
    vyl::appshell::AppHost host;
    host.sinks = vyl::appshell::kernel_sinks();
    host.sinks.post = [] {};
    host.sinks.start_timer = [](int) {};
    host.quit_application = [&] { ++quits; };
    vyl::appshell::vylapplication_sethost(host);
    vylapplication_init();
    object_method_typed(vyl, gensym("quit"), 0, nullptr, nullptr);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(object_attr_getlong(vyl, gensym("quitting")), 1);
    vylapplication_shutdown();
    object_attr_setlong(vyl, gensym("quitting"), 0);
    g_vyl_quit = 0;
}

} // namespace
