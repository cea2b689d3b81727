// Load bangs: "loadbang" and "closebang" boxes, the order of a patcher
// tree's load bang, the queue of patchers waiting for theirs, and the
// suspension count.  Patchers are stand-ins built in memory: each holds
// boxes, subpatchers and its next link, and is walked through the seam the
// patcher model fills.  Each patcher holds a "loadbang" wired to a "print"
// named after the patcher, so the console's rows show who fired, in order.
#include "vyl/internal/loadbang_walk.h"
#include "objects_fixtures.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/loadbang.h"
#include "vyl/internal/loader.h"
#include "vyl/modifierkeys.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/types.h"

#include <functional>

namespace {

using objectstest::Row;
using objectstest::rows;
using objectstest::send;

struct StandIn {
    t_object ob;
    t_object *next;
    std::vector<t_object *> *boxes;
    std::vector<StandIn *> *subpatchers;
    const char *name;
};

void standin_getnext(StandIn *x, void **next)
{
    *next = x->next;
}

void standin_setnext(StandIn *x, t_object *next)
{
    x->next = next;
}

void standin_loadbang(StandIn *x)
{
    for (t_object *box : *x->boxes)
        object_method(box, _sym_(loadbang));
}

void standin_free(StandIn *x)
{
    loadbang_deleteobject(&x->ob); // as the patcher model does
    for (StandIn *sub : *x->subpatchers)
        object_free(sub);
    for (auto b = x->boxes->rbegin(); b != x->boxes->rend(); ++b)
        object_free(*b);
    delete x->boxes;
    delete x->subpatchers;
}

t_class *standin_class()
{
    static t_class *const c = objectstest::test_class(
        "objectstest_patcher", sizeof(StandIn), as_method(standin_free),
        {{"getnextloadbang", as_method(standin_getnext), ATOMTYPE_CANT},
         {"setnextloadbang", as_method(standin_setnext), ATOMTYPE_CANT},
         {"loadbang", as_method(standin_loadbang), 0}});
    return c;
}

std::vector<std::string> &prepared()
{
    static std::vector<std::string> names;
    return names;
}

/* The stand-in's walk: subpatchers first, then the patcher itself. */
long walk_tree(StandIn *x, vyl::objects::LoadbangVisit visit, void *arg)
{
    for (StandIn *sub : *x->subpatchers)
        if (long stop = walk_tree(sub, visit, arg))
            return stop;
    return visit(&x->ob, arg);
}

const vyl::objects::LoadbangWalk kStandInWalk = {
    [](t_object *patcher, vyl::objects::LoadbangVisit visit, void *arg) {
        walk_tree(reinterpret_cast<StandIn *>(patcher), visit, arg);
    },
    [](t_object *patcher) { prepared().push_back(reinterpret_cast<StandIn *>(patcher)->name); },
};

t_outlet *outlet_of(t_object *x)
{
    return static_cast<t_outlet *>(outlet_nth(x, 0));
}

class Loadbang : public objectstest::Objects {
protected:
    void SetUp() override
    {
        Objects::SetUp();
        vyl::objects::set_loadbang_walk(&kStandInWalk);
        prepared().clear();
        loadbang_clearqueue();
    }
    void TearDown() override
    {
        for (auto p = patchers.rbegin(); p != patchers.rend(); ++p)
            object_free(*p);
        patchers.clear();
        loadbang_clearqueue();
        vyl::objects::set_loadbang_walk(nullptr);
        modifierkeys_setheld(0);
        noloadbangdisable_set(0);
        Objects::TearDown();
    }

    /* A patcher named `name` holding a loadbang wired to "print name",
       inside `parent` when one is given, queued as the model queues it. */
    StandIn *patcher(const char *name, StandIn *parent = nullptr)
    {
        auto *x = static_cast<StandIn *>(object_alloc(standin_class()));
        x->name = name;
        x->boxes = new std::vector<t_object *>;
        x->subpatchers = new std::vector<StandIn *>;
        t_object *lb = objectstest::make("loadbang");
        std::string printtext = std::string("print ") + name;
        t_object *pr = objectstest::make(printtext.c_str());
        outlet_add(outlet_of(lb), pr);
        x->boxes->push_back(pr);
        x->boxes->push_back(lb);
        if (parent)
            parent->subpatchers->push_back(x);
        else
            patchers.push_back(&x->ob);
        loadbang_queueobject(&x->ob);
        return x;
    }

    /* Adds a box that runs `run` when the patcher's load bang fires. */
    void on_loadbang(StandIn *p, std::function<void()> run)
    {
        t_object *lb = objectstest::make("loadbang");
        t_object *action = objectstest::new_action(std::move(run));
        outlet_add(outlet_of(lb), action);
        p->boxes->push_back(action);
        p->boxes->push_back(lb);
    }

    /* Frees a top patcher before the test ends. */
    void free_patcher(StandIn *p)
    {
        patchers.erase(std::find(patchers.begin(), patchers.end(), &p->ob));
        object_free(p);
    }

    static std::vector<std::string> fired()
    {
        std::vector<std::string> names;
        for (const Row &row : rows())
            if (row.second == "bang")
                names.push_back(row.first);
        return names;
    }

    std::vector<t_object *> patchers;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(Loadbang, APatcherTreeFiresSubpatchersFirstWithoutTouchingTheQueue)
{
    StandIn *outer = patcher("outer");
    StandIn *inner = patcher("inner", outer);
    patcher("deepest", inner);
    patcher("second", outer);
    loadbang_patcher(&outer->ob);
    EXPECT_EQ(fired(), (Names{"deepest", "inner", "second", "outer"}));
    EXPECT_EQ(prepared(), (Names{"outer"})) << "the tree's parameters are set up once, before its bangs";

    vyl::console::clear();
    loadbang_dequeue(); // the queue still holds all four
    EXPECT_EQ(fired(), (Names{"second", "deepest", "inner", "outer"}));
}

TEST_F(Loadbang, AQueuedRunFiresEachPatcherOnceNewestFirst)
{
    StandIn *outer = patcher("outer");
    StandIn *inner = patcher("inner", outer);
    patcher("deepest", inner);
    loadbang_dequeue();
    // "deepest" is the head; walking "outer" later meets it again, already fired.
    EXPECT_EQ(fired(), (Names{"deepest", "inner", "outer"}));
    vyl::console::clear();
    loadbang_dequeue();
    EXPECT_TRUE(fired().empty()) << "the run emptied the queue";
}

TEST_F(Loadbang, FreeingQueuedPatchersKeepsTheChain)
{
    struct Case {
        const char *freed;
        Names fired;
    };
    const Case cases[] = {
        {"a", {"d", "c", "b"}}, // the oldest, at the chain's end
        {"b", {"d", "c", "a"}},
        {"d", {"c", "b", "a"}}, // the head
    };
    for (const Case &c : cases) {
        vyl::console::clear();
        std::vector<StandIn *> made;
        for (const char *name : {"a", "b", "c", "d"})
            made.push_back(patcher(name));
        for (StandIn *p : made)
            if (std::string(p->name) == c.freed)
                free_patcher(p);
        loadbang_dequeue();
        EXPECT_EQ(fired(), c.fired) << "freed " << c.freed;
        loadbang_deleteobject(nullptr); // ignored
        for (t_object *p : std::vector<t_object *>(patchers))
            free_patcher(reinterpret_cast<StandIn *>(p));
    }
}

TEST_F(Loadbang, SuspensionsNestAndTheLastResumeFires)
{
    patcher("early"); // queued before the first suspension, which forgets it
    loadbang_suspend();
    loadbang_suspend();
    patcher("made");
    loadbang_resume();
    EXPECT_TRUE(fired().empty()) << "one suspension is still open";
    EXPECT_TRUE(loadbang_suspended());
    loadbang_resume();
    EXPECT_EQ(fired(), (Names{"made"}));
    EXPECT_FALSE(loadbang_suspended());
}

TEST_F(Loadbang, AResumeWithoutASuspendLeavesTheCountAtZero)
{
    loadbang_resume();
    const std::vector<Row> warned = rows();
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].second, "loadbang_resume: not suspended");
    EXPECT_FALSE(loadbang_suspended());
    // The next pair works as a pair: the count did not go below zero.
    vyl::console::clear();
    loadbang_suspend();
    patcher("after");
    loadbang_resume();
    EXPECT_EQ(fired(), (Names{"after"}));
}

TEST_F(Loadbang, TheLastResumeInsideALoadLeavesTheQueueToTheLoad)
{
    loadbang_suspend();
    patcher("inload");
    loader_setinload(1);
    loadbang_resume();
    loader_setinload(0);
    EXPECT_TRUE(fired().empty());
    loadbang_dequeue();
    EXPECT_EQ(fired(), (Names{"inload"}));
}

TEST_F(Loadbang, ALoadBangThatMakesAnAbstractionStartsNoNestedRun)
{
    StandIn *outer = patcher("outer");
    on_loadbang(outer, [this] {
        post("making");
        loadbang_suspend(); // as typed text is made
        patcher("abstraction");
        loadbang_resume(); // inside the run: queued, not run
        post("made");
    });
    loadbang_dequeue();
    Names texts;
    for (const Row &row : rows())
        texts.push_back(row.first + ":" + row.second);
    EXPECT_EQ(texts, (Names{"outer:bang", ":making", ":made", "abstraction:bang"}));
}

TEST_F(Loadbang, ClearingTheQueueDuringARunDoesNothing)
{
    patcher("first");
    StandIn *second = patcher("second");
    on_loadbang(second, [] { loadbang_clearqueue(); });
    loadbang_dequeue();
    EXPECT_EQ(fired(), (Names{"second", "first"}));
}

TEST_F(Loadbang, ClearingTheQueueWithTheDebugFlagSaysSo)
{
    patcher("forgotten");
    g_vyl_debug = 1;
    loadbang_clearqueue();
    g_vyl_debug = 0;
    loadbang_dequeue();
    const std::vector<Row> posted = rows();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].second, "loadbang_clearqueue");
}

TEST_F(Loadbang, CommandShiftHoldsBackTheLoadBangUnlessTheOptionIsOn)
{
    t_object *lb = box("loadbang");
    t_object *pr = box("print lb");
    outlet_add(outlet_of(lb), pr);
    struct Case {
        long held;
        long option;
        bool fires;
    };
    // Command is the Control key on Linux.
    const Case cases[] = {
        {0, 0, true},
        {MODIFIERKEYS_CONTROL | MODIFIERKEYS_SHIFT, 0, false},
        {MODIFIERKEYS_CONTROL | MODIFIERKEYS_SHIFT, 1, true},
        {MODIFIERKEYS_CONTROL, 0, true},
        {MODIFIERKEYS_SHIFT, 0, true},
        {MODIFIERKEYS_ALT | MODIFIERKEYS_SHIFT, 0, true},
    };
    for (const Case &c : cases) {
        vyl::console::clear();
        modifierkeys_setheld(c.held);
        noloadbangdisable_set(c.option);
        object_method(lb, _sym_(loadbang));
        EXPECT_EQ(fired().size(), c.fires ? 1u : 0u) << "held " << c.held << " option " << c.option;
    }
    // A bang or a double-click fires even while the keys are held.
    vyl::console::clear();
    modifierkeys_setheld(MODIFIERKEYS_CONTROL | MODIFIERKEYS_SHIFT);
    send(lb, "bang");
    object_method(lb, _sym_(dblclick));
    EXPECT_EQ(fired().size(), 2u);
}

TEST_F(Loadbang, ClosebangFiresOnCloseBangAndDoubleClick)
{
    t_object *cb = box("closebang");
    t_object *pr = box("print cb");
    outlet_add(outlet_of(cb), pr);
    object_method(cb, _sym_(closebang));
    send(cb, "bang");
    object_method(cb, _sym_(dblclick));
    object_method(cb, _sym_(loadbang)); // not its event
    EXPECT_EQ(fired(), (Names{"cb", "cb", "cb"}));
}

TEST_F(Loadbang, AssistanceAndTheRetriggerLabel)
{
    struct Case {
        const char *box;
        const char *assist;
    };
    const Case cases[] = {
        {"loadbang", " Outputs bang When Patcher Window is Loaded"},
        {"closebang", " Sends bang When Patcher Window Is Closed"},
    };
    for (const Case &c : cases) {
        t_object *x = box(c.box);
        ASSERT_NE(x, nullptr);
        for (long io : {1, 2}) {
            char text[512] = {};
            object_method(x, _sym_(assist), nullptr, (void *)io, (void *)0, text);
            EXPECT_STREQ(text, c.assist) << c.box;
        }
        t_method_object *m = class_getmethod_object(object_class(x), _sym_(dblclick));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(object_attr_getsym(m, gensym("label")), gensym("Retrigger")) << c.box;
    }
}
