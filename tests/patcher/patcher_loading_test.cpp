// Loading order: the queued load bangs of a tree run innermost patcher
// first, by class pass inside each patcher, once per main-queue pass; the
// free bang runs innermost first from the outermost patcher freed; the
// close bang stays in one patcher; and the two walks with their flags.
#include "patcher_fixtures.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vyl/internal/loadbang.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jpatcher.h"

namespace {

using namespace patchertest;

class PatcherLoading : public PatcherTest {
protected:
    // P holding S holding T, read from a document, each with one box of
    // three ordering classes, written in an order that differs from the
    // order the passes impose.  The load bangs wait, as in a file's load,
    // until the whole tree exists.
    void build_tree()
    {
        const std::string three = R"({"box":{"vylclass":"loadbang"}},{"box":{"vylclass":"plainbox"}},)"
                                  R"({"box":{"vylclass":"preset"}})";
        const std::string t_doc = R"({"boxes":[)" + three + "]}";
        const std::string s_doc =
            R"({"boxes":[)" + three + R"(,{"box":{"vylclass":"testholder","label":"T","patcher":)" + t_doc + "}}]}";
        const std::string p_doc = R"({"patcher":{"boxes":[)" + three +
                                  R"(,{"box":{"vylclass":"testholder","label":"S","patcher":)" + s_doc + "}}]}}";
        object_free(patcher);
        loader_setinload(1);
        patcher = read_patcher(p_doc);
        loader_setinload(0);
        ASSERT_NE(patcher, nullptr);
        patcher_labels()[patcher] = "P";
        s = labelled("S");
        t = labelled("T");
        ASSERT_NE(s, nullptr);
        ASSERT_NE(t, nullptr);
    }
    static t_object *labelled(const std::string &label)
    {
        for (auto &entry : patcher_labels())
            if (entry.second == label)
                return entry.first;
        return nullptr;
    }
    static void classes()
    {
        for (const char *name : {"preset", "loadbang", "loadmess", "patcherargs", "plainbox"})
            banging_class(name);
    }
    void SetUp() override
    {
        classes();
        PatcherTest::SetUp();
    }
    t_object *s = nullptr, *t = nullptr;
};

std::vector<std::string> passes_of(const char *p)
{
    std::string at = std::string("@") + p;
    return {"load:preset" + at, "load:plainbox" + at, "load:loadbang" + at};
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(PatcherLoading, QueuedLoadBangsRunInnermostFirstByClassPassAndOncePerPass)
{
    build_tree();
    loadbang_dequeue();
    EXPECT_EQ(bangs(), joined({passes_of("T"), passes_of("S"), passes_of("P")}));
    bangs().clear();
    jpatcher_loadbang(patcher);
    jpatcher_loadbang(t);
    EXPECT_TRUE(bangs().empty()) << "a second load bang in the same pass fires nothing";
}

TEST_F(PatcherLoading, FreeBangRunsInnermostFirstAndOnlyFromTheOutermostFreed)
{
    build_tree();
    loadbang_dequeue();
    bangs().clear();
    object_free(patcher);
    patcher = nullptr;
    std::vector<std::string> expected;
    for (const char *p : {"T", "S", "P"})
        for (const char *name : {"preset", "plainbox", "loadbang"})
            expected.push_back(std::string("free:") + name + "@" + p);
    // Box-list order is newest first.
    EXPECT_EQ(bangs(), expected);
    patcher = new_patcher();
}

TEST_F(PatcherLoading, FreeingASubpatcherAloneSendsItsTreeTheFreeBang)
{
    build_tree();
    t_object *holder = jpatcher_get_box(t);
    bangs().clear();
    object_free(holder);
    std::vector<std::string> expected = {"free:preset@T", "free:plainbox@T", "free:loadbang@T"};
    EXPECT_EQ(bangs(), expected);
}

TEST_F(PatcherLoading, CloseBangReachesOnlyThePatcherItIsSentTo)
{
    build_tree();
    object_method(s, gensym("closebang"));
    std::vector<std::string> expected = {"close:preset@S", "close:plainbox@S", "close:loadbang@S"};
    EXPECT_EQ(bangs(), expected);
}

// ---- The patcher walk ----

std::vector<std::string> &visits()
{
    static std::vector<std::string> v;
    return v;
}

long visit(t_object *p, void *stop_at)
{
    visits().push_back(patcher_labels()[p]);
    return stop_at && patcher_labels()[p] == static_cast<const char *>(stop_at) ? 7 : 0;
}

TEST_F(PatcherLoading, TraverseFlagsGiveOrderStoppingAndSkipping)
{
    build_tree();
    t_object *s2 = make_subpatcher(patcher, "S2"); // newest: first in box-list order
    struct Case {
        long flags;
        const char *stop_at;
        std::vector<std::string> order;
        long result;
    };
    const Case cases[] = {
        {0, nullptr, {"P", "S2", "S", "T"}, 0},
        {JPATCHER_TRAVERSE_CHILDRENFIRST, nullptr, {"S2", "T", "S", "P"}, 0},
        {0, "P", {"P"}, 7},
        {0, "S2", {"P", "S2"}, 1},
        {JPATCHER_TRAVERSE_CONTINUE, "S", {"P", "S2", "S"}, 0},
        {JPATCHER_TRAVERSE_CHILDRENFIRST, "T", {"S2", "T"}, 1},
    };
    for (const Case &c : cases) {
        visits().clear();
        long result = -1;
        EXPECT_EQ(jpatcher_traverse_flags(patcher, visit, const_cast<char *>(c.stop_at), &result, c.flags), 0);
        EXPECT_EQ(visits(), c.order) << "flags " << c.flags;
        EXPECT_EQ(result, c.result) << "flags " << c.flags;
    }
    visits().clear();
    t_hashtab *seen = hashtab_new(0);
    long result = 0;
    jpatcher_traverseunique(s, visit, nullptr, seen, &result);
    jpatcher_traverseunique(patcher, visit, nullptr, seen, &result);
    EXPECT_EQ(visits(), (std::vector<std::string>{"S", "T", "P", "S2"})) << "S and its subtree once";
    object_free(seen);
    (void)s2;
}

// ---- The box walk ----

std::vector<t_object *> &targets()
{
    static std::vector<t_object *> v;
    return v;
}

long collect(void *stop, t_object *target, void *, long, t_object **)
{
    targets().push_back(target);
    return target == stop ? 1 : 0;
}

TEST_F(PatcherLoading, IterateDescendsByNamespaceAndReportsTheOuterBox)
{
    t_object *a = make_text("@vylclass plainbox");
    t_object *sub = make_subpatcher(patcher, "S");
    t_object *holder = jpatcher_get_box(sub);
    t_object *inner = make_text("@vylclass plainbox", sub);
    t_object *found = reinterpret_cast<t_object *>(1);

    targets().clear();
    EXPECT_EQ(jpatcher_iterate(patcher, collect, inner, JPATCHER_ITERATE_DESCEND | JPATCHER_ITERATE_BOXES, &found),
              nullptr);
    EXPECT_EQ(targets(), (std::vector<t_object *>{holder, inner}));
    EXPECT_EQ(found, holder) << "a hit inside a subpatcher reports the outer box";

    object_method(sub, gensym("setclassnamespace"), gensym("dsp"));
    targets().clear();
    jpatcher_iterate(patcher, collect, nullptr, JPATCHER_ITERATE_DESCEND | JPATCHER_ITERATE_BOXNAMESPACE, &found);
    EXPECT_EQ(targets(), (std::vector<t_object *>{holder, a})) << "no entry outside the box namespace";
    EXPECT_EQ(found, nullptr);

    targets().clear();
    EXPECT_EQ(jpatcher_iterate(patcher, collect, patcher, JPATCHER_ITERATE_SELFFIRST, &found), patcher);
    EXPECT_EQ(targets(), std::vector<t_object *>{patcher});
}

TEST_F(PatcherLoading, LoadContextQueriesSeeTheTopLevelLoad)
{
    build_tree();
    EXPECT_FALSE(jpatcher_loading_eventcontext());
    {
        vyl::EventScope scope(EVENTCONTEXT_CLASS_LOADING, EVENTCONTEXT_VARIANT_LOADBANG, 0, patcher);
        EXPECT_TRUE(jpatcher_loading_eventcontext());
        EXPECT_TRUE(jpatcher_in_toplevel_load(t));
        t_object *other = new_patcher();
        EXPECT_FALSE(jpatcher_in_toplevel_load(other));
        object_free(other);
    }
    EXPECT_FALSE(jpatcher_in_toplevel_load(t));
}

} // namespace

namespace {

using namespace patchertest;

// A box whose load or close bang frees every other box of its patcher.
t_class *sweeping_class()
{
    t_class *c = class_findbyname(gensym("box"), gensym("sweeper"));
    if (c)
        return c;
    c = box_class("sweeper");
    auto sweep = +[](TestBox *x) {
        record_bang(x, "sweep");
        t_object *p = jbox_get_patcher(&x->box.b_ob);
        std::vector<t_object *> others;
        for (t_object *b = jpatcher_get_firstobject(p); b; b = jbox_get_nextobject(b))
            if (b != &x->box.b_ob)
                others.push_back(b);
        for (t_object *b : others)
            object_free(b);
    };
    class_addmethod(c, as_method(sweep), "loadbang", 0);
    class_addmethod(c, as_method(sweep), "closebang", 0);
    return c;
}

class PatcherSweep : public PatcherTest {};

// The walk holds a copy of the box list: the boxes a visit frees must be
// skipped, never read (ASan finds the read otherwise).
TEST_F(PatcherSweep, BangThatFreesOtherBoxesStopsTheirBangs)
{
    for (const char *name : {"preset", "loadbang", "plainbox"})
        banging_class(name);
    sweeping_class();
    patcher_labels()[patcher] = "P";
    for (const char *bang : {"load", "close"}) {
        bangs().clear();
        make_text("@vylclass plainbox");
        make_text("@vylclass loadbang");
        make_text("@vylclass sweeper");
        make_text("@vylclass plainbox");
        if (std::string(bang) == "load") {
            jpatcher_loadbang(patcher);
        } else {
            jpatcher_closebang(patcher);
        }
        EXPECT_EQ(std::count(bangs().begin(), bangs().end(), "sweep:sweeper@P"), 1) << bang;
        long survivors = 0;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            ++survivors;
        EXPECT_EQ(survivors, 1) << bang;
        object_free(jpatcher_get_firstobject(patcher));
    }
}

} // namespace

namespace {

using namespace patchertest;

// An object a box may hold; its class name alone decides its load pass.
// A retyping one gives the target box an object of another class as it
// gets its load bang, the old one left alive so that the new one cannot
// take its address.
struct Held {
    t_object ob;
    const char *label;
    bool retypes;
};

struct Retyping {
    t_jbox *target = nullptr;
    const char *to = nullptr;
    std::vector<Held *> made;
};

Retyping &retyping()
{
    static Retyping r;
    return r;
}

Held *new_held(const char *classname, const char *label, bool retypes = false);

void held_loadbang(Held *x)
{
    bangs().push_back(std::string("load:") + object_classname(x)->s_name + ":" + x->label);
    if (!x->retypes)
        return;
    Held *now = new_held(retyping().to, "new");
    retyping().made.push_back(now);
    retyping().target->b_firstin = &now->ob;
}

// Made once a name: a class of the name made again would be the same one.
t_class *held_class(const char *name)
{
    static std::map<std::string, t_class *> made;
    t_class *&c = made[name];
    if (!c) {
        c = class_new(name, nullptr, nullptr, sizeof(Held), nullptr, 0);
        class_addmethod(c, as_method(held_loadbang), "loadbang", 0);
    }
    return c;
}

Held *new_held(const char *classname, const char *label, bool retypes)
{
    auto *x = static_cast<Held *>(object_alloc(held_class(classname)));
    x->label = label;
    x->retypes = retypes;
    return x;
}

class PatcherRetyping : public PatcherTest {};

// A box retyped by another box's load bang gets its bang in the pass of
// its new class, whichever pass the retyping happens in and whether the box
// comes before or after the retyping one.
TEST_F(PatcherRetyping, ARetypedBoxIsBangedInThePassOfItsNewObject)
{
    struct Case {
        const char *retyper; // the retyping object's class: its pass
        bool target_first;
        const char *from, *to;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"preset", false, "plainthing", "loadbang", {"load:preset:R", "load:loadbang:new"}},
        {"preset", true, "preset", "plainthing", {"load:preset:old", "load:preset:R", "load:plainthing:new"}},
        {"preset", false, "loadbang", "preset", {"load:preset:R", "load:preset:new"}},
        {"plainthing", true, "loadbang", "plainthing", {"load:plainthing:R"}},
        {"plainthing", false, "plainthing", "preset", {"load:plainthing:R"}},
        {"plainthing", false, "preset", "loadbang", {"load:preset:old", "load:plainthing:R", "load:loadbang:new"}},
        {"loadbang", true, "plainthing", "loadbang", {"load:plainthing:old", "load:loadbang:R"}},
    };
    box_class("holding");
    for (const Case &c : cases) {
        std::string name = std::string(c.retyper) + (c.target_first ? " after " : " before ") + c.from + " -> " + c.to;
        bangs().clear();
        t_object *in = new_patcher(); // a patcher has one load bang a main-queue pass
        make_text("@vylclass holding", in);
        make_text("@vylclass holding", in);
        t_object *first = jpatcher_get_firstobject(in); // in the order the passes go
        t_object *second = first ? jbox_get_nextobject(first) : nullptr;
        ASSERT_TRUE(first && second) << name;
        auto *retyper_box = reinterpret_cast<t_jbox *>(c.target_first ? second : first);
        auto *target_box = reinterpret_cast<t_jbox *>(c.target_first ? first : second);
        Held *retyper = new_held(c.retyper, "R", true);
        Held *old = new_held(c.from, "old");
        retyper_box->b_firstin = &retyper->ob;
        target_box->b_firstin = &old->ob;
        retyping() = Retyping{target_box, c.to, {}};
        jpatcher_loadbang(in);
        EXPECT_EQ(bangs(), c.expected) << name;
        retyper_box->b_firstin = nullptr;
        target_box->b_firstin = nullptr;
        object_free(in);
        for (Held *h : retyping().made)
            object_free(h);
        object_free(old);
        object_free(retyper);
    }
}

} // namespace

namespace {

using namespace patchertest;

// Where a teaching box's load bang puts a load bang: on a class, or on one
// box alone; or nowhere, the box having had its own before.
enum class Taught { the_class, the_box, ahead };

struct Teaching {
    t_class *c = nullptr;
    t_object *box = nullptr;
    Taught how = Taught::the_class;
};

Teaching &teaching()
{
    static Teaching t;
    return t;
}

void hear(TestBox *x)
{
    record_bang(x, "heard");
}

t_class *teaching_class()
{
    t_class *c = class_findbyname(gensym("box"), gensym("teacher"));
    if (c)
        return c;
    c = box_class("teacher");
    class_addmethod(c, as_method(+[](TestBox *x) {
                        record_bang(x, "load");
                        if (teaching().how == Taught::the_box)
                            object_addmethod(teaching().box, as_method(hear), "loadbang", 0);
                        else if (teaching().how == Taught::the_class)
                            class_addmethod(teaching().c, as_method(hear), "loadbang", 0);
                    }),
                    "loadbang", 0);
    return c;
}

class PatcherTeaching : public PatcherTest {};

// Boxes of one class, one before and one after a box whose load bang gives
// their class, or the later box alone, a load bang: the later box hears it
// in the same pass, the earlier one was passed already.  A box given one of
// its own before the load bang hears it too, after one of its class that
// has none.
TEST_F(PatcherTeaching, AMethodGainedDuringALoadBangIsFoundForTheBoxesAfter)
{
    teaching_class();
    int serial = 0;
    const std::pair<Taught, const char *> cases[] = {
        {Taught::the_class, "its class's method"},
        {Taught::the_box, "the box's own method"},
        {Taught::ahead, "its own, ahead"},
    };
    for (const auto &[how, what] : cases) {
        std::string late = "lateclass" + std::to_string(serial++);
        t_class *c = box_class(late.c_str());
        t_object *in = new_patcher();
        patcher_labels()[in] = "Q";
        std::string text = "@vylclass " + late;
        make_text(text.c_str(), in);
        make_text("@vylclass teacher", in);
        make_text(text.c_str(), in);
        t_object *after = jpatcher_get_firstobject(in); // the last in the order the passes go
        for (int k = 0; k < 2 && after; ++k)
            after = jbox_get_nextobject(after);
        ASSERT_NE(after, nullptr);
        ASSERT_EQ(object_classname(after), c->c_sym);
        teaching() = Teaching{c, after, how};
        if (how == Taught::ahead)
            object_addmethod(after, as_method(hear), "loadbang", 0);
        bangs().clear();
        jpatcher_loadbang(in);
        std::vector<std::string> expected = {"load:teacher@Q", "heard:" + late + "@Q"};
        EXPECT_EQ(bangs(), expected) << what;
        object_free(in);
    }
}

} // namespace
