// Replacing "#1"-style markers by the arguments of an object's patcher, and
// the placeholders for obsolete attributes and methods.
#include <gtest/gtest.h>

#include "atom_fixtures.h"
#include "attr_args_fixtures.h"
#include "vyl/attr_attr.h"

using namespace fixtures;
using namespace attrfixtures;

namespace {

// Runs the marker replacement on a probe whose patcher is a second probe with an arguments
// attribute fed from stored(). SetUp builds both but does not link them: a test calls
// place_in_patcher() to do so, and one test leaves it out to get the failure. Replacement rewrites
// the atoms in place, so each test brings its own. The last test uses no fixture and calls the
// obsolete placeholders with null objects.
class AttrReplaceArgs : public DispatchTest {
protected:
    probe *patcher = nullptr;
    probe *x = nullptr;

    void SetUp() override
    {
        DispatchTest::SetUp();
        t_class *patcher_class = make_class("attrreplace_patcher", {});
        add_list_attr(patcher_class, "arguments");
        patcher = make_probe(patcher_class);
        // Argument 0 is reached as "#0", as the marker replacement numbers them.
        stored()[patcher] = {sym_atom("zero"), long_atom(10), sym_atom("twenty")};
        x = make_probe(make_class("attrreplace", {}));
    }
    void TearDown() override
    {
        // The entry is keyed by the patcher's address, so it has to go, or a later probe at the
        // same address would find these arguments.
        stored().erase(patcher);
        object_free(x);
        object_free(patcher);
    }
    void place_in_patcher() { object_obex_store(x, gensym("#P"), &patcher->ob); }
};

TEST_F(AttrReplaceArgs, MarkersTakeThePatcherArguments)
{
    place_in_patcher();
    t_atom atoms[] = {sym_atom("#1"), sym_atom("#2"), sym_atom("plain"), long_atom(3), sym_atom("$1")};
    // The number indexes the arguments from 0, so #1 gives 10 and #2 gives twenty; the first atom
    // thereby turns from a symbol into a long.
    ASSERT_EQ(KERNEL_ERR_NONE, object_replaceargs(&x->ob, 5, atoms, '#', 0));
    EXPECT_EQ(10, atom_getlong(&atoms[0]));
    EXPECT_EQ(gensym("twenty"), atom_getsym(&atoms[1]));
    EXPECT_EQ(gensym("plain"), atom_getsym(&atoms[2]));
    EXPECT_EQ(3, atom_getlong(&atoms[3]));
    EXPECT_EQ(gensym("$1"), atom_getsym(&atoms[4])) << "another marker character";
}

TEST_F(AttrReplaceArgs, UnmatchedMarkersFollowTheKeepFlag)
{
    place_in_patcher();
    // Only arguments 0 to 2 exist, so #5 has no match. Two equal arrays are needed because each
    // call overwrites its own.
    t_atom kept[] = {sym_atom("#5")};
    t_atom dropped[] = {sym_atom("#5")};
    object_replaceargs(&x->ob, 1, kept, '#', 1);
    object_replaceargs(&x->ob, 1, dropped, '#', 0);
    EXPECT_EQ(gensym("#5"), atom_getsym(&kept[0]));
    // Checks only that the marker is gone, and leaves open what takes its place.
    EXPECT_NE(gensym("#5"), atom_getsym(&dropped[0]));
}

TEST_F(AttrReplaceArgs, ObjectWithoutPatcherFailsAndLeavesTheAtoms)
{
    t_atom atoms[] = {sym_atom("#1")};
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_replaceargs(&x->ob, 1, atoms, '#', 0));
    EXPECT_EQ(gensym("#1"), atom_getsym(&atoms[0]));
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_replaceargs(nullptr, 1, atoms, '#', 0));
}

TEST(AttrObsoletePlaceholders, AnswerNothingAndIgnoreValues)
{
    long count = 5;
    // A made-up address that must not be read or freed; it serves only to show that the getter
    // leaves a given pointer alone.
    t_atom *atoms = reinterpret_cast<t_atom *>(0x1);
    EXPECT_EQ(KERNEL_ERR_NONE, object_attr_obsolete_getter(nullptr, nullptr, &count, &atoms));
    EXPECT_EQ(0, count);
    EXPECT_EQ(reinterpret_cast<t_atom *>(0x1), atoms) << "an array the caller supplied stays the caller's";

    count = 0;
    atoms = nullptr;
    EXPECT_EQ(KERNEL_ERR_NONE, object_attr_obsolete_getter(nullptr, nullptr, &count, &atoms));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, atoms);

    t_atom value = long_atom(1);
    EXPECT_EQ(KERNEL_ERR_NONE, object_attr_obsolete_setter(nullptr, nullptr, 1, &value));
    object_method_obsolete(nullptr, gensym("old"), 1, &value);
    EXPECT_EQ(1, atom_getlong(&value));
}

} // namespace
