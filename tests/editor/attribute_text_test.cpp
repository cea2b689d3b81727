// An attribute's value as text: numbers and symbols as the attribute
// writes them, and an empty (but freeable) text for a missing or empty
// value.
#include <gtest/gtest.h>

#include <string>

#include "test_wiretap.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute_text.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

// Checks the text that object_attr_gettext makes of an attribute's value. The call hands back a
// block that the caller must free, so text_of copies error, size and text into this struct and
// frees the block, leaving the tests plain values to compare. One test walks a table of values
// over a single object, the other leaves out the object or the size pointer.
struct Text {
    t_kernel_err err;
    long size;
    std::string text;
};

Text text_of(t_object *x, const char *name)
{
    // Starts at -1 so that a size the call never wrote cannot pass for the 0 expected of an empty
    // text.
    long size = -1;
    char *text = nullptr;
    t_kernel_err err = object_attr_gettext(x, gensym(name), &size, &text);
    // A null pointer becomes a visible word, which keeps it apart from an empty text.
    Text out{err, size, text ? text : "(null)"};
    if (text)
        sysmem_freeptr(text);
    return out;
}

TEST(AttributeText, ValuesAsTheAttributeWritesThem)
{
    t_object *w = editorsupport::test_wiretap_new(12, 5);
    t_atom two[2];
    atom_setsym(two, gensym("two words"));
    atom_setfloat(two + 1, 0.5);
    const struct {
        const char *attribute;
        const char *set; // message text for "lastmessage", or null
        const t_atom *atoms;
        std::string text;
    } cases[] = {
        {"id", nullptr, nullptr, "12"},
        {"lastmessage", "hello 3 4.5", nullptr, "hello 3 4.5"},
        {"lastmessage", nullptr, two, "\"two words\" 0.5"},
        {"lastmessage", "", nullptr, ""},
        {"nosuchattribute", nullptr, nullptr, ""},
    };
    // The rows share one object and run in order: the empty message must replace the two atoms set
    // by the row before it.
    for (const auto &k : cases) {
        if (k.set)
            editorsupport::test_wiretap_setlastmessage(w, k.set);
        if (k.atoms)
            object_attr_setvalueof(w, gensym("lastmessage"), 2, const_cast<t_atom *>(k.atoms));
        Text got = text_of(w, k.attribute);
        EXPECT_EQ(KERNEL_ERR_NONE, got.err) << k.attribute;
        EXPECT_EQ(k.text, got.text) << k.attribute;
        if (k.text.empty()) {
            EXPECT_EQ(0, got.size) << k.attribute;
        }
    }
    object_free(w);
}

TEST(AttributeText, NoObjectOrNoOutputIsRefused)
{
    // Starts at 7, so the 0 checked below must have been written by the call.
    long size = 7;
    char *text = nullptr;
    // A missing size pointer is an error, while a missing object, on the next line, still succeeds
    // with an empty text that has to be freed.
    EXPECT_NE(KERNEL_ERR_NONE, object_attr_gettext(nullptr, gensym("id"), nullptr, &text));
    EXPECT_EQ(KERNEL_ERR_NONE, object_attr_gettext(nullptr, gensym("id"), &size, &text));
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("", text);
    EXPECT_EQ(0, size);
    sysmem_freeptr(text);
}

} // namespace
