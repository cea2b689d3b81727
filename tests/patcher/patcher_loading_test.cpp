// Loading order: the queued load bangs of a tree run innermost patcher
// first, by class pass inside each patcher, once per main-queue pass; the
// free bang runs innermost first from the outermost patcher freed; the
// close bang stays in one patcher; and the two walks with their flags.
#include "patcher_fixtures.h"

#include <algorithm>
#include <string>
#include <vector>

#include "vyl/internal/loadbang.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/types.h"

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
