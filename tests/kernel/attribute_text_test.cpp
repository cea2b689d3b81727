// An attribute's value as display text, cut by atom and character limits,
// and the $-placeholder pattern of its value.
#include "attribute_fixtures.h"
#include "atom_fixtures.h"
#include "vyl/internal/attribute.h"

using namespace attrtest;

namespace {

// Checks how attr_gettext turns an attribute's value into a string and how the getformat message
// describes that value with placeholder atoms. The text tests go through text_of, which packs the
// error, a copy of the string and whether a pointer came back into one Text, so that tables of
// cases compare plain values. Values are written to the attribute without an owner, then read back
// through one. Wherever the callee allocates, the test releases the memory itself.
struct Text {
    t_kernel_err err;
    std::string text;
    bool written;
};

Text text_of(t_object *attr, void *owner, long maxatoms, long maxchars, long bufsize = 0)
{
    // With bufsize 0 the pointer passed in is null, which leaves the allocation to attr_gettext;
    // any other size lends it the vector's memory.
    std::vector<char> buffer(static_cast<size_t>(bufsize));
    char *text = bufsize ? buffer.data() : nullptr;
    long size = bufsize;
    t_kernel_err err = attr_gettext(attr, static_cast<t_object *>(owner), &size, &text, maxatoms, maxchars, 0);
    // The string is copied before the release below. A null pointer also becomes an empty string,
    // so only written tells no text from empty text.
    Text t{err, text ? text : "", text != nullptr};
    if (!bufsize && text)
        sysmem_freeptr(text);
    return t;
}

} // namespace

TEST_F(AttributeObjects, TextIsCutByAtomsAndCharacters)
{
    struct Case {
        const char *what;
        const char *type;
        std::vector<t_atom> value;
        long maxatoms, maxchars, bufsize;
        const char *text;
    };
    // A limit of 0 means no limit. With maxchars 4, "10 20 30" keeps "10 2" and then gains " ...",
    // so the marker is not counted in the limit. The limit counts characters, not bytes: three
    // characters of the UTF-8 case take four bytes. A 6-byte buffer holds the five characters of
    // "1 2 3" and the terminator, with no marker.
    const Case cases[] = {
        {"five longs, three atoms", "long", longs({1, 2, 3, 4, 5}), 3, 0, 0, "1 2 3 ..."},
        {"five longs, no limit", "long", longs({1, 2, 3, 4, 5}), 0, 0, 0, "1 2 3 4 5"},
        {"limit not reached", "long", longs({1, 2}), 3, 0, 0, "1 2"},
        {"characters", "long", longs({10, 20, 30}), 0, 4, 0, "10 2 ..."},
        {"UTF-8 characters", "symbol", {sym_atom("h\xc3\xa9ll\xc3\xb6w")}, 0, 3, 0, "h\xc3\xa9l ..."},
        {"symbols ignore the atom limit", "atom", {sym_atom("a"), sym_atom("b")}, 1, 0, 0, "a b"},
        {"caller's buffer", "long", longs({1, 2, 3, 4, 5}), 0, 0, 6, "1 2 3"},
        {"caller's buffer, shortened", "long", longs({1, 2, 3, 4, 5}), 2, 0, 32, "1 2 ..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_object *attr = attribute_new("v", gensym(c.type), 0, nullptr, nullptr);
        Freed f{attr};
        write_value(attr, nullptr, c.value);
        Owner *owner = new_owner();
        Freed o{owner};
        Text t = text_of(attr, owner, c.maxatoms, c.maxchars, c.bufsize);
        EXPECT_EQ(t.err, 0);
        EXPECT_EQ(t.text, c.text);
    }
}

TEST_F(AttributeObjects, TextIsWrittenOnlyForTextualTypesWithAValue)
{
    Owner *owner = new_owner();
    Freed o{owner};
    t_object *pointer = attribute_new("p", gensym("pointer"), 0, nullptr, nullptr);
    t_object *empty = attribute_new("e", gensym("long"), 0, nullptr, nullptr);
    Freed p{pointer}, e{empty};
    write_value(empty, nullptr, {});
    for (t_object *attr : {pointer, empty}) {
        // Having nothing to show is not an error: the call returns 0 and leaves the null pointer
        // as it was.
        Text t = text_of(attr, owner, 0, 0);
        EXPECT_EQ(t.err, 0);
        EXPECT_FALSE(t.written);
    }
    long size = 0;
    char *text = nullptr;
    // One argument is null in each call. The pointer attribute gave 0 above with every argument
    // present, so the error comes from the missing one.
    EXPECT_EQ(attr_gettext(nullptr, &owner->ob, &size, &text, 0, 0, 0), KERNEL_ERR_GENERIC);
    EXPECT_EQ(attr_gettext(pointer, nullptr, &size, &text, 0, 0, 0), KERNEL_ERR_GENERIC);
    EXPECT_EQ(attr_gettext(pointer, &owner->ob, nullptr, &text, 0, 0, 0), KERNEL_ERR_GENERIC);
}

TEST_F(AttributeObjects, FormatIsOneDollarPerValueUpToNine)
{
    struct Case {
        const char *what;
        t_object *attr;
        long values; // written when non-negative
        long dollars;
    };
    // The count is held between 1 and 9: twelve values give 9 and none still gives 1. The -1 row
    // skips the write because its value lives in the Owner at an offset.
    const Case cases[] = {
        {"twelve values", attribute_new("a", gensym("long"), 0, nullptr, nullptr), 12, 9},
        {"six values", attribute_new("b", gensym("long"), 0, nullptr, nullptr), 6, 6},
        {"two values", attribute_new("c", gensym("long"), 0, nullptr, nullptr), 2, 2},
        {"no values", attribute_new("d", gensym("long"), 0, nullptr, nullptr), 0, 1},
        {"offset", attr_offset_new("e", gensym("long"), 0, nullptr, nullptr, offsetof(Owner, number)), -1, 1},
    };
    Owner *owner = new_owner();
    Freed o{owner};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Freed f{c.attr};
        if (c.values >= 0)
            write_value(c.attr, nullptr, longs(std::vector<t_atom_long>(static_cast<size_t>(c.values), 1)));
        long count = 0;
        t_atom *atoms = nullptr;
        EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(c.attr, gensym("getformat"), owner, &count, &atoms)), 0);
        // This must stop the test on a mismatch, since the loop below indexes atoms up to count.
        ASSERT_EQ(count, c.dollars);
        for (long i = 0; i < count; ++i) {
            EXPECT_EQ(atoms[i].a_type, ATOMTYPE_DOLLAR);
            // Placeholders are numbered from 1, so six values give atoms holding 1 to 6.
            EXPECT_EQ(atoms[i].a_w.w_long, i + 1);
        }
        // The atom array was allocated by getformat and belongs to the caller.
        sysmem_freeptr(atoms);
    }
}
