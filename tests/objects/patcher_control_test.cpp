// "thispatcher", "pcontrol" and "opened": what reaches the patcher and
// when (at once or after the current event), the replies through the
// forwarding object's outlets, the saved text, and the reports of files
// handed over.  The patchers are stand-ins that record what they get.
#include <filesystem>
#include <fstream>

#include "wiring.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/legacy_creator.h"
#include "vyl/internal/objects_hooks.h"
#include "vyl/internal/path.h"
#include "vyl/internal/sched.h"
#include "vyl/thispatcher.h"

namespace {

using objectstest::Rows;
using objectstest::rows;
using objectstest::send;

std::vector<std::string> &journal()
{
    static std::vector<std::string> j;
    return j;
}

std::string text_of(t_symbol *s, long argc, t_atom *argv)
{
    std::string out = s->s_name;
    for (long i = 0; i < argc; i++) {
        out += " ";
        out += atom_string(argv + i);
    }
    return out;
}

struct ControlStandIn {
    t_object ob;
    std::function<void()> *on_window;
};

/* "window" replies through the forwarder's left outlet; "wclose" may run
   an action (freeing the forwarder, say). */
void standin_anything(ControlStandIn *x, t_symbol *s, long argc, t_atom *argv)
{
    // Recorded before anything else, so the line is there even when the action below frees the
    // sender.
    journal().push_back(text_of(s, argc, argv));
    if (s == gensym("window")) {
        // The forwarder's outlet is lent only while its message is being passed on; at other times
        // this is null and no reply is sent.
        if (auto *out = static_cast<t_outlet *>(thispatcher_getoutlet1())) {
            t_atom a;
            atom_setlong(&a, 7);
            outlet_anything(out, gensym("reply"), 1, &a);
        }
        if (x->on_window)
            (*x->on_window)();
    }
}

// Takes plain integers rather than atoms, as it is registered with ATOMTYPE_CANT. A missing second
// number shows up as 0: "enable 0" is recorded as "setrock 0 0".
void standin_setrock(ControlStandIn *, t_atom_long value, t_atom_long deep)
{
    journal().push_back("setrock " + std::to_string(value) + " " + std::to_string(deep));
}

void standin_dblclick(ControlStandIn *)
{
    journal().push_back("dblclick");
}

void control_standin_free(ControlStandIn *x)
{
    delete x->on_window;
}

t_class *control_standin_class()
{
    // The class is registered on the first call and shared by the tests that follow, as the static
    // keeps it for the whole run.
    static t_class *const c = objectstest::test_class(
        "objectstest_patcherstandin", sizeof(ControlStandIn), as_method(control_standin_free),
        {{"anything", as_method(standin_anything), ATOMTYPE_GIMME},
         {"setrock", as_method(standin_setrock), ATOMTYPE_CANT},
         {"dblclick", as_method(standin_dblclick), ATOMTYPE_CANT}});
    return c;
}

class PatcherControl : public objectstest::Wired {
protected:
    void SetUp() override
    {
        Wired::SetUp();
        // The journal is shared by the whole program, so lines from an earlier test must go before
        // this one starts.
        journal().clear();
        patcher = static_cast<t_object *>(object_alloc(control_standin_class()));
    }
    // The patcher goes last, as a real one outlives the boxes it holds.
    void TearDown() override
    {
        Wired::TearDown();
        object_free(patcher);
    }
    /* A box made while `patcher` is the one being built. */
    t_object *inside(const char *text)
    {
        // The former binding is put back afterwards, so boxes made with plain box() are not taken
        // to be inside this patcher.
        t_object *previous = _sym_(pound_P)->s_thing;
        _sym_(pound_P)->s_thing = patcher;
        t_object *x = box(text);
        _sym_(pound_P)->s_thing = previous;
        return x;
    }
    t_object *patcher = nullptr;
};

} // namespace

TEST_F(PatcherControl, ThispatcherQueuesWindowFromAPatchAndRunsOthersAtOnce)
{
    t_object *x = inside("thispatcher");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(gensym("#Q")->s_thing, x) << "the newest instance is #Q";
    wire(x, {"info", "path"});
    send(x, "window size 1 2 3 4"); // bound to #Q: at once
    EXPECT_EQ(journal(), (std::vector<std::string>{"window size 1 2 3 4"}));
    EXPECT_EQ(rows(), (Rows{{"info", "reply 7"}}));

    // "end" releases #Q. From here on the box counts as part of a finished patch, and its window
    // messages wait for the end of the event.
    send(x, "end");
    EXPECT_EQ(gensym("#Q")->s_thing, nullptr);
    journal().clear();
    send(x, "window flags nogrow");
    send(x, "wclose");
    // Sent last but recorded first, because it is not queued. It reaches the patcher under the
    // name "locked_bgcolor".
    send(x, "bgcolor 1 0 0");
    EXPECT_EQ(journal(), (std::vector<std::string>{"locked_bgcolor 1 0 0"})) << "only bgcolor ran at once";
    // The queued messages run in the order they were sent, behind the line already recorded.
    sched_dequeue();
    EXPECT_EQ(journal(), (std::vector<std::string>{"locked_bgcolor 1 0 0", "window flags nogrow", "wclose"}));

    EXPECT_EQ(thispatcher_getoutlet1(), nullptr) << "outside a forwarded message";
    EXPECT_EQ(thispatcher_getoutlet2(), nullptr);
}

TEST_F(PatcherControl, AForwardedMessageMayFreeItsForwarder)
{
    t_object *x = inside("thispatcher");
    // Making a second box moves #Q away from x. Otherwise x would pass "window" on at once instead
    // of queueing it.
    t_object *later = inside("thispatcher"); // x is no longer #Q
    (void)later;
    reinterpret_cast<ControlStandIn *>(patcher)->on_window = new std::function<void()>([this, x] {
        object_free(x);
        // x is already freed here, so it must leave the owned list or TearDown would free it a
        // second time.
        owned.erase(std::find(owned.begin(), owned.end(), x));
        EXPECT_EQ(thispatcher_getoutlet1(), nullptr) << "a freed forwarder lends no outlet";
    });
    send(x, "window exec");
    sched_dequeue();
    EXPECT_EQ(journal(), (std::vector<std::string>{"window exec"}));
    delete reinterpret_cast<ControlStandIn *>(patcher)->on_window;
    reinterpret_cast<ControlStandIn *>(patcher)->on_window = nullptr;
}

TEST_F(PatcherControl, ThispatcherSavesItsCreatorAndEnd)
{
    t_object *x = inside("thispatcher");
    t_binbuf *b = binbuf_new();
    object_method(x, gensym("save"), b);
    t_handle h = sysmem_newhandle(0);
    t_ptr_size length = 0;
    binbuf_totext(b, h, &length);
    // Built from the reported length, so the text needs no terminating zero. The saved form makes
    // the box again through #N and then sends "end" to #Q, which releases the binding.
    std::string saved(*h, length);
    sysmem_freehandle(h);
    EXPECT_EQ(saved, "#N thispatcher;\r#Q end;\r");
    freeobject(reinterpret_cast<t_object *>(b));
}

TEST_F(PatcherControl, PcontrolActsOnConnectedPatchersAfterTheEvent)
{
    t_object *control = inside("pcontrol");
    ASSERT_NE(control, nullptr);
    // Made directly rather than by inside(): this one plays a subpatcher on the far end of a cord,
    // not the patcher that holds pcontrol.
    t_object *sub = own(static_cast<t_object *>(object_alloc(control_standin_class())));
    inlet_new(sub, nullptr); // a patcher's inlet, as its inlet box makes it
    outlet_add(outlet_nth(control, 0), reinterpret_cast<t_object *>(inlet_nth(sub, 1)));
    // An ordinary box on the same outlet, there to show that pcontrol's messages are meant for
    // patchers only.
    t_object *number = box("int");
    intin(number, 1);
    outlet_add(outlet_nth(control, 0), reinterpret_cast<t_object *>(inlet_nth(number, 1)));
    wire(number, {"number"});

    send(control, "enable 1 5");
    // Three equal messages must give three double-clicks, so queued calls are not merged into one.
    send(control, "open");
    send(control, "open");
    send(control, "open");
    send(control, "enable 0");
    EXPECT_TRUE(journal().empty()) << "nothing before the event ends";
    sched_dequeue();
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"setrock 1 5", "dblclick", "dblclick", "dblclick", "setrock 0 0"}));
    EXPECT_EQ(rows(), Rows{}) << "the number box got nothing";

    // Static so that the hook below can reach it without a capture. It also lasts between runs of
    // the test, hence the clear.
    static std::vector<std::string> loads;
    loads.clear();
    auto saved = g_objects_hooks.nameload;
    g_objects_hooks.nameload = [](char *name, short argc, t_atom *, short show, long unique) -> t_object * {
        loads.push_back(std::string(name) + " " + std::to_string(argc) + " " + std::to_string(show) + " " +
                        std::to_string(unique));
        return nullptr;
    };
    // A number is not a patcher name, so this adds no entry and three loads remain. They differ in
    // their flags: "load" shows the patcher, "shroud" does not, and "loadunique" sets the last
    // flag as well.
    send(control, "load 5");
    send(control, "load song a b");
    send(control, "shroud song");
    send(control, "loadunique song");
    sched_dequeue();
    // Restored only after the queue has run, because the loads happen there and not when the
    // messages are sent.
    g_objects_hooks.nameload = saved;
    EXPECT_EQ(loads, (std::vector<std::string>{"song 2 1 0", "song 0 0 0", "song 0 1 1"}));
}

TEST_F(PatcherControl, OpenedReportsTheLastFileOfItsTypeOnce)
{
    t_object *text = legacy("opened TEXT");
    t_object *any = legacy("opened");
    ASSERT_NE(text, nullptr);
    wire(text, {"tpath", "tname", "ttype"});
    wire(any, {"apath", "aname", "atype"});
    // Before any file has arrived the three outlets still answer, with empty symbols and from
    // right to left: type, name, path.
    send(any, "bang");
    EXPECT_EQ(rows(), (Rows{{"atype", "symbol "}, {"aname", "symbol "}, {"apath", "symbol "}}));
    vyl::console::clear();

    // Both files arrive within one event. The box limited to TEXT keeps a.txt, while the unlimited
    // one keeps only the later b.png. One report of three rows from each box makes six, not nine.
    EXPECT_EQ(opened_load("a.txt", 0, vyl_fourcc("TEXT")), 1);
    EXPECT_EQ(opened_load("b.png", 0, vyl_fourcc("PNG ")), 1);
    sched_dequeue();
    Rows got = rows();
    // Rows 2 and 5 are the paths and are not compared.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0], (objectstest::Row{"atype", "symbol PNG "}));
    EXPECT_EQ(got[1], (objectstest::Row{"aname", "symbol b.png"}));
    EXPECT_EQ(got[3], (objectstest::Row{"ttype", "symbol TEXT"}));
    EXPECT_EQ(got[4], (objectstest::Row{"tname", "symbol a.txt"}));

    vyl::console::clear();
    t_object *answer = legacy("opened TEXT no_such_answer_patcher");
    wire(answer, {"p", "n", "t"});
    opened_load("c.txt", 0, vyl_fourcc("TEXT"));
    sched_dequeue();
    got = rows();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].second, "can't open no_such_answer_patcher");
    // Searched for rather than indexed, because the two earlier boxes report c.txt as well.
    EXPECT_NE(std::find(got.begin(), got.end(), objectstest::Row{"n", "symbol c.txt"}), got.end())
        << "the report still goes";

    // Cleared first, so that a box made earlier cannot be mistaken for the result of the "picture"
    // message.
    g_vyl_newest = nullptr;
    typedmess(_sym_(pound_N)->s_thing, gensym("picture"), 0, nullptr);
    EXPECT_EQ(g_vyl_newest, nullptr) << "no picture class here";
}
