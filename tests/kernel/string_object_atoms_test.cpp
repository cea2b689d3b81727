// String objects inside atoms: reading them as symbols, turning them into
// symbols, replacing argument markers in their text, and cloning atoms that
// hold them.
#include <gtest/gtest.h>

#include <string>

#include "atom_fixtures.h"
#include "log_capture.h"
#include "vyl/vyl.h"
#include "vyl/internal/atom.h"

namespace {

t_atom string_atom(const char *text)
{
    return obj_atom(string_new(text));
}

std::string string_text(const t_atom &a)
{
    EXPECT_TRUE(atomisstring(&a));
    const char *t = string_getptr(static_cast<t_string *>(atom_getobj(&a)));
    // A std::string can't be built from a null pointer, so null text is turned into a visible
    // marker that a failed comparison will print.
    return t ? t : "<null>";
}

} // namespace

TEST(StringAtoms, GetsymReadsTheText)
{
    t_atom a = string_atom("some text");
    EXPECT_EQ(atom_getsym(&a), gensym("some text"));
    t_atom empty = obj_atom(string_new(nullptr));
    EXPECT_EQ(atom_getsym(&empty), gensym(""));
    object_free(atom_getobj(&a));
    object_free(atom_getobj(&empty));
}

TEST(StringAtoms, ToatomReplacesTheStringBySymbol)
{
    t_atom a = string_atom("word");
    // The atom held the only pointer to the string and the test frees nothing afterwards, so it
    // relies on string_toatom to release the string.
    string_toatom(&a);
    EXPECT_EQ(a.a_type, ATOMTYPE_SYM);
    EXPECT_EQ(atom_getsym(&a), gensym("word"));

    // Atoms that hold no string, here another object and a long, must come through unchanged, and
    // a null atom pointer is accepted.
    FakeObject other("thing");
    t_atom b = obj_atom(&other.header);
    string_toatom(&b);
    EXPECT_EQ(atom_getobj(&b), &other.header);
    t_atom c = long_atom(3);
    string_toatom(&c);
    EXPECT_EQ(atom_getlong(&c), 3);
    string_toatom(nullptr);
}

TEST(StringAtoms, ReplaceargInStringText)
{
    const t_atom args[] = {sym_atom("zero"), long_atom(11), sym_atom("two")};
    struct Case {
        const char *text;
        char marker;
        long keepunmatched;
        long result;
        short type;        // of the replaced atom
        std::string value; // its text
    };
    // The digit indexes args, so #1 gives 11 and #2 gives two, while #7 is past the three
    // arguments: keepunmatched 1 leaves the marker text, 0 puts in 0. Text that is nothing but a
    // marker becomes a plain long or symbol; with other text around it, the result is a string
    // object. The result is 1 even for a kept #7, so it reports that a marker was found, not that
    // the text changed.
    const Case cases[] = {
        {"#1", '#', 0, 1, ATOMTYPE_LONG, "11"},
        {"#2-x", '#', 0, 1, ATOMTYPE_OBJ, "two-x"},
        {"$1 tail", '$', 0, 1, ATOMTYPE_OBJ, "11 tail"},
        {"#7-x", '#', 1, 1, ATOMTYPE_OBJ, "#7-x"},
        {"#7-x", '#', 0, 1, ATOMTYPE_OBJ, "0-x"},
        {"#7", '#', 1, 1, ATOMTYPE_SYM, "#7"},
        {"#7", '#', 0, 1, ATOMTYPE_LONG, "0"},
        {"#x", '#', 0, 0, ATOMTYPE_OBJ, "#x"},
        {"plain", '#', 0, 0, ATOMTYPE_OBJ, "plain"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_atom a = string_atom(c.text);
        void *old = atom_getobj(&a);
        EXPECT_EQ(atom_replacearg(&a, 3, args, c.marker, c.keepunmatched, 1), c.result);
        ASSERT_EQ(a.a_type, c.type);
        if (c.type == ATOMTYPE_OBJ)
            EXPECT_EQ(string_text(a), c.value);
        else
            EXPECT_EQ(atom_string(&a), c.value);
        if (c.result && c.type == ATOMTYPE_OBJ)
            EXPECT_NE(atom_getobj(&a), old) << "a longer text becomes a new string";
        // Where no marker was found the atom still holds the old string, and freeing both would
        // free it twice.
        if (atom_getobj(&a) != old)
            object_free(atom_getobj(&a));
        object_free(old); // keepstring left the old string to us
    }
}

TEST(StringAtoms, ReplaceargFreesTheOldStringUnlessKept)
{
    // Index 0 is only a filler, so that #1 picks the 5.
    const t_atom args[] = {long_atom(0), long_atom(5)};
    t_string *kept = string_new("#1 tail");
    t_atom a = obj_atom(kept);
    ASSERT_EQ(atom_replacearg(&a, 2, args, '#', 0, 1), 1);
    EXPECT_EQ(string_getptr(kept), std::string("#1 tail")) << "kept strings stay usable";
    object_free(atom_getobj(&a));
    object_free(kept);

    // Without keepstring the old string is freed; sanitizers catch a leak
    // or a double free here.
    t_atom b = string_atom("#1");
    ASSERT_EQ(atom_replacearg(&b, 2, args, '#', 0, 0), 1);
    EXPECT_EQ(atom_getlong(&b), 5);
    t_atom c = string_atom("#1-x");
    ASSERT_EQ(atom_replacearg(&c, 2, args, '#', 0, 0), 1);
    EXPECT_EQ(string_text(c), "5-x");
    object_free(atom_getobj(&c));
}

TEST(StringAtoms, CloneatomsClonesWhatItCan)
{
    t_string *s = string_new("original");
    FakeObject thing("thing");
    // One atom for each path: a clonable string, a plain number, an object that can't be cloned
    // and a null object.
    const t_atom source[] = {obj_atom(s), long_atom(1), obj_atom(&thing.header), obj_atom(nullptr)};
    LogCapture log;
    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(cloneatoms(4, source, &count, &atoms), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 4);
    EXPECT_NE(atom_getobj(atoms), &s->s_obj);
    EXPECT_EQ(string_text(atoms[0]), "original");
    EXPECT_EQ(atom_getobj(atoms + 2), &thing.header) << "a non-clonable object is shared";
    EXPECT_EQ(atom_getobj(atoms + 3), nullptr);
    const auto lines = log.lines();
    // Only the non-clonable object may log; the null object has to pass silently.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cloneatoms: non-clonable object; class is thing"), std::string::npos);
    // Free the cloned string before the array that holds its pointer. The object in atoms[2] is
    // the local one, so it must not be freed here.
    object_free(atom_getobj(atoms));
    sysmem_freeptr(atoms);
    object_free(s);
}
