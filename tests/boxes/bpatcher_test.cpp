// The bpatcher box without a view: the old box line's arguments, the
// "#BP" stack that a freed box leaves, embedding switched on and off
// (the same patcher kept, "name" disabled, the file loaded again when
// off), "args" on an embedded box reloading nothing, the patcher
// dictionary attribute, and a cord kept across an exchange of patchers.  Files are loaded through a stand-in loader.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "patcher_fixtures.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/jboxview.h"
#include "vyl/internal/jbpatcher.h"

namespace {

using namespace patchertest;

std::vector<std::string> &loads()
{
    static std::vector<std::string> names;
    return names;
}

/* Every "load" makes an empty patcher and records the name asked for. */
t_object *stand_in_load(char *name, short, long, short, t_atom *)
{
    loads().push_back(name);
    t_dictionary *d = dictionary_new();
    t_atom a;
    atom_setobj(&a, d);
    auto *p = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
    object_free(d);
    return p;
}

class Bpatcher : public PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        jinlet_initclass();
        jbpatcher_initclass();
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        loads().clear();
        box_class("bsource", {0, 1, 1});
        static const t_jbpatcher_hooks hooks = {stand_in_load, nullptr, nullptr, nullptr};
        jbpatcher_set_hooks(&hooks);
    }
    void TearDown() override
    {
        jbpatcher_set_hooks(nullptr);
        PatcherTest::TearDown();
    }
    t_object *embedded()
    {
        return make_text("@vylclass bpatcher @embed 1 @patching_rect 10 10 100 80");
    }
    static t_object *top_of_stack()
    {
        return gensym("#BP")->s_thing;
    }
};

TEST_F(Bpatcher, OldBoxLinesBecomeDictionaryEntries)
{
    struct Case {
        const char *atoms;
        t_atom_long result;
        const char *name;
        t_atom_long border, embed, noscroll;
        long args;
    } cases[] = {
        {"10 20 200 100 0 0 2", 0, nullptr, 0, 1, 0, 0},
        {"10 20 200 100 3 4 inner 5 x 7", 0, "inner", 1, 0, 1, 2},
        {"10 20 200 100 0", -1, nullptr, -1, -1, -1, 0},
    };
    t_object *bp = embedded();
    ASSERT_NE(bp, nullptr);
    for (const Case &c : cases) {
        t_atom *atoms = nullptr;
        long count = 0;
        atom_setparse(&count, &atoms, c.atoms);
        t_dictionary *d = dictionary_new();
        auto result = reinterpret_cast<t_atom_long>(
            object_method(bp, gensym("stdargs"), d, gensym("bpatcher"), reinterpret_cast<void *>(count), atoms));
        EXPECT_EQ(result, c.result) << c.atoms;
        if (c.result == 0) {
            long n = 0;
            t_atom *rect = nullptr;
            dictionary_getatoms(d, gensym("patching_rect"), &n, &rect);
            ASSERT_EQ(n, 4) << c.atoms;
            EXPECT_EQ(atom_getfloat(rect + 2), 200) << c.atoms;
            dictionary_getatoms(d, gensym("offset"), &n, &rect);
            EXPECT_EQ(n, 2) << c.atoms;
            t_symbol *name = nullptr;
            EXPECT_EQ(dictionary_hasentry(d, gensym("name")) != 0, c.name != nullptr) << c.atoms;
            if (c.name && dictionary_getsym(d, gensym("name"), &name) == KERNEL_ERR_NONE) {
                EXPECT_EQ(name, gensym(c.name)) << c.atoms;
            }
            t_atom_long v = -1;
            dictionary_getlong(d, gensym("border"), &v);
            EXPECT_EQ(v, c.border) << c.atoms;
            dictionary_getlong(d, gensym("embed"), &v);
            EXPECT_EQ(v, c.embed) << c.atoms;
            dictionary_getlong(d, gensym("noscroll"), &v);
            EXPECT_EQ(v, c.noscroll) << c.atoms;
            EXPECT_EQ(dictionary_hasentry(d, gensym("args")) != 0, c.args > 0) << c.atoms;
        }
        object_free(d);
        sysmem_freeptr(atoms);
    }
}

TEST_F(Bpatcher, AFreedEmbeddedBoxLeavesTheStack)
{
    t_object *before = top_of_stack();
    t_object *lower = embedded();
    t_object *upper = embedded();
    ASSERT_EQ(top_of_stack(), upper);
    object_free(lower); // below the top: the top's link skips it
    EXPECT_EQ(top_of_stack(), upper);
    object_free(upper);
    EXPECT_EQ(top_of_stack(), before);
}

TEST_F(Bpatcher, EmbeddingKeepsThePatcherAndSwitchingItOffLoadsTheFile)
{
    t_object *bp = make_text("@vylclass bpatcher @name inner.vylpat @patching_rect 10 10 100 80");
    ASSERT_NE(bp, nullptr);
    // The stand-in loader is never reached: the file is not on the path.
    EXPECT_EQ(jbox_get_object(bp), bp) << "no patcher shown: the box is its own object";
    object_attr_setlong(bp, gensym("embed"), 1);
    t_object *shown = jbox_get_object(bp);
    ASSERT_NE(shown, bp) << "embedding without a patcher makes an empty one";
    EXPECT_TRUE(object_attr_getdisabled(bp, gensym("name")));
    object_attr_setparse(bp, gensym("args"), "1 2");
    EXPECT_EQ(jbox_get_object(bp), shown) << "args on an embedded box reload nothing";
    EXPECT_TRUE(loads().empty());

    t_object *d = object_attr_getobj(bp, gensym("patcherdictionary"));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(dictionary_hasentry(reinterpret_cast<t_dictionary *>(d), gensym("boxes")) ||
                dictionary_hasentry(reinterpret_cast<t_dictionary *>(d), gensym("patcher")) ||
                dictionary_hasentry(reinterpret_cast<t_dictionary *>(d), gensym("rect")));
    object_free(d);
    t_atom wrong;
    atom_setlong(&wrong, 3);
    EXPECT_NE(object_attr_setvalueof(bp, gensym("patcherdictionary"), 1, &wrong), KERNEL_ERR_NONE);

    object_attr_setlong(bp, gensym("embed"), 0);
    EXPECT_FALSE(object_attr_getdisabled(bp, gensym("name")));
    EXPECT_EQ(jbox_get_object(bp), bp) << "off: the file is looked for again, and is missing";
    EXPECT_EQ(object_attr_getsym(bp, gensym("name")), gensym("inner.vylpat")) << "the name is kept for a later load";
}

TEST_F(Bpatcher, ACordToTheThirdInletStaysWhenTheNewPatcherHasOne)
{
    t_object *bp = embedded();
    auto three_inlets = [this](t_object *in) {
        for (double x : {10.0, 50.0, 90.0}) {
            char text[128];
            std::snprintf(text, sizeof text, "@vylclass inlet @patching_rect %g 20 30 30", x);
            make_text(text, in);
        }
    };
    three_inlets(jbox_get_object(bp));
    t_object *source = make_text("@vylclass bsource @patching_rect 10 200 30 20");
    ASSERT_EQ(jpatcher_connectobj(patcher, source, 0, bp, 2, 0, nullptr, 0), 0);

    t_dictionary *d = dictionary_new();
    t_atom a;
    atom_setobj(&a, d);
    t_object *bound = gensym("#P")->s_thing;
    gensym("#P")->s_thing = patcher;
    auto *next = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
    gensym("#P")->s_thing = bound;
    object_free(d);
    ASSERT_NE(next, nullptr);
    three_inlets(next);
    object_method(bp, gensym("setpatcher"), next);
    EXPECT_EQ(jbox_get_object(bp), next);
    EXPECT_NE(jpatcher_getpatchline(patcher, source, 0, bp, 2), nullptr) << "the cord was made again";
}

TEST_F(Bpatcher, NoBoxWithoutAnEnclosingPatcher)
{
    t_dictionary *d = dictionary_new();
    t_atom a;
    atom_setobj(&a, d);
    EXPECT_EQ(object_new_typed(gensym("box"), gensym("bpatcher"), 1, &a), nullptr);
    object_free(d);
}

} // namespace
