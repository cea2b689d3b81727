// A text field's text: made with its owner, replaced, grown at either end,
// in a block that grows only when the text outgrows it.
#include <vector>

#include "console_rows.h"
#include "text_fixtures.h"
#include "vyl/internal/memory.h"

namespace {

using textfixtures::TextFieldTest;

// The field is made ready first, because otherwise no change would be heard and the missing second
// "textchanged" would prove nothing. A null text or a null field is an error and leaves "abc" in
// place.
TEST_F(TextFieldTest, TheSameTextAgainChangesNothing)
{
    textfield_setready(field);
    EXPECT_EQ(textfield_settext(field, "abc"), KERNEL_ERR_NONE);
    EXPECT_EQ(heard(), std::vector<std::string>{"textchanged"});
    EXPECT_EQ(textfield_settext(field, "abc"), KERNEL_ERR_NONE);
    EXPECT_EQ(heard(), std::vector<std::string>{"textchanged"}) << "no second textchanged";
    EXPECT_EQ(textfield_settext(field, nullptr), KERNEL_ERR_GENERIC);
    EXPECT_EQ(textfield_settext(nullptr, "x"), KERNEL_ERR_GENERIC);
    EXPECT_STREQ(textfield_gettext(field), "abc");
}

// Capacity counts the text's bytes without the terminating zero: 31 characters fit a capacity of
// 31. One more makes the block grow to exactly 32, with no spare room added.
TEST_F(TextFieldTest, TheBlockGrowsOnlyPastItsCapacity)
{
    char *text = nullptr;
    t_atom_long capacity = 0;
    ASSERT_EQ(textfield_gettextptr(field, &text, &capacity), KERNEL_ERR_NONE);
    EXPECT_EQ(capacity, 31);
    const std::string fits(31, 'a'), grows(32, 'b');
    textfield_settext(field, fits.c_str());
    char *same = nullptr;
    textfield_gettextptr(field, &same, &capacity);
    // The same address shows that the text was written into the existing block and not into a new
    // one of equal size.
    EXPECT_EQ(same, text) << "31 bytes fit the first block";
    EXPECT_EQ(capacity, 31);
    textfield_settext(field, grows.c_str());
    textfield_gettextptr(field, &text, &capacity);
    EXPECT_EQ(capacity, 32);
    EXPECT_EQ(std::string(text), grows);
    EXPECT_EQ(textfield_gettextptr(field, nullptr, &capacity), KERNEL_ERR_GENERIC);
}

// Asking for the pointer creates a 31-byte block only when the field has none. Setting "" on an
// empty field is no change, so no block exists yet and the answer is 31. Appending "" does make a
// block, of capacity 0, and that one is kept. The other texts get blocks of just their length,
// such as 3 for "+ 1".
TEST_F(TextFieldTest, AFieldsFirstTextGetsABlockOfItsSize)
{
    struct Case {
        const char *what;
        t_kernel_err (*change)(t_object *, const char *);
        const char *text;
        t_atom_long capacity; // once changed
    };
    const Case cases[] = {
        {"settext", textfield_settext, "+ 1", 3},
        {"settext of nothing", textfield_settext, "", 31},
        {"appendtext", textfield_appendtext, "abc", 3},
        {"prependtext", textfield_prependtext, "abcd", 4},
        {"appendtext of nothing", textfield_appendtext, "", 0},
    };
    for (const Case &c : cases) {
        t_object *fresh = textfixtures::new_field(&owner->ob);
        // Reading the text must not create the block: if it did, the capacities below would be 31
        // and not 3 or 4.
        EXPECT_STREQ(textfield_gettext(fresh), "") << c.what;
        EXPECT_EQ(c.change(fresh, c.text), KERNEL_ERR_NONE) << c.what;
        EXPECT_STREQ(textfield_gettext(fresh), c.text) << c.what;
        char *text = nullptr;
        // Starts at -1 so that a result never written cannot pass for the expected 0.
        t_atom_long capacity = -1;
        textfield_gettextptr(fresh, &text, &capacity);
        EXPECT_EQ(capacity, c.capacity) << c.what << ": a field without a block gets 31 bytes to write into";
        EXPECT_STREQ(text, c.text) << c.what;
        object_free(fresh);
    }
}

/* The text colour and the empty text read their defaults until set, keep
   what is set, partly set colours keep the rest, and a field set back to
   the defaults answers them. */
TEST_F(TextFieldTest, TheTextColourAndTheEmptyTextStartAtTheirDefaults)
{
    auto color = [](t_object *f) {
        // Values no case expects, so a getter that writes nothing shows up.
        t_jrgba c = {-1, -1, -1, -1};
        textfield_get_textcolor(f, &c);
        return std::vector<double>{c.red, c.green, c.blue, c.alpha};
    };
    // `set` may hold fewer or more than four values. Three values leave the alpha at its default
    // of 1, and a fifth is accepted but dropped, with no error in either case.
    struct Case {
        const char *what;
        std::vector<double> set; // through the attribute
        std::vector<double> then;
    };
    const Case cases[] = {
        {"the default again", {0, 0, 0, 1}, {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}, {1, 0, 0, 1}},
        {"three values keep the alpha", {0, 1, 0}, {0, 1, 0, 1}},
        {"five values: the fifth is ignored", {0, 0, 1, 0.5, 7}, {0, 0, 1, 0.5}},
    };
    for (const Case &c : cases) {
        t_object *fresh = textfixtures::new_field(&owner->ob);
        EXPECT_EQ(color(fresh), (std::vector<double>{0, 0, 0, 1})) << c.what;
        EXPECT_EQ(textfield_get_emptytext(fresh), gensym("")) << c.what;
        std::vector<t_atom> atoms(c.set.size());
        for (size_t k = 0; k < c.set.size(); ++k)
            atom_setfloat(&atoms[k], c.set[k]);
        EXPECT_EQ(object_attr_setvalueof(fresh, gensym("textcolor"), long(atoms.size()), atoms.data()), KERNEL_ERR_NONE)
            << c.what;
        EXPECT_EQ(color(fresh), c.then) << c.what;
        // The colour and the empty text are changed in turn and both read again, so setting one
        // must not reset or overwrite the other.
        textfield_set_emptytext(fresh, gensym("type here"));
        EXPECT_EQ(textfield_get_emptytext(fresh), gensym("type here")) << c.what;
        EXPECT_EQ(color(fresh), c.then) << c.what << ": the colour stays";
        // Setting the defaults explicitly has to read the same as never having set anything.
        t_jrgba black = {0, 0, 0, 1};
        textfield_set_textcolor(fresh, &black);
        textfield_set_emptytext(fresh, gensym(""));
        EXPECT_EQ(color(fresh), (std::vector<double>{0, 0, 0, 1})) << c.what;
        EXPECT_EQ(textfield_get_emptytext(fresh), gensym("")) << c.what;
        object_free(fresh);
    }
}

TEST_F(TextFieldTest, ATextWithoutMemoryForItKeepsTheOldOne)
{
    // Longer than the block that "old" gets, so each of the three changes needs an allocation that
    // can be refused.
    const std::string longer(200, 'n');
    struct Case {
        const char *what;
        // The three differ in how they refuse: settext answers out of memory and posts a message,
        // the other two answer a general error. A null `posted` means that the console is not
        // checked.
        t_kernel_err (*change)(t_object *, const char *);
        t_kernel_err refused;
        const char *posted; // or null
        std::string then;   // the text once memory is back
    };
    const Case cases[] = {
        {"settext", textfield_settext, KERNEL_ERR_OUT_OF_MEMORY, "textfield_settext: out of memory", longer},
        {"appendtext", textfield_appendtext, KERNEL_ERR_GENERIC, nullptr, "old" + longer},
        {"prependtext", textfield_prependtext, KERNEL_ERR_GENERIC, nullptr, longer + "old"},
    };
    for (const Case &c : cases) {
        t_object *fresh = textfixtures::new_field(&owner->ob); // a first block, outgrown by the text
        textfield_setready(fresh);
        textfield_settext(fresh, "old");
        char *before = nullptr;
        t_atom_long capacity = 0;
        textfield_gettextptr(fresh, &before, &capacity);
        const size_t heard_before = heard().size();
        // Only the next allocation fails, so this has to stand right before the change; the
        // console check and the second attempt then run with memory again.
        sysmem_fail_next_allocations(1);
        EXPECT_EQ(c.change(fresh, longer.c_str()), c.refused) << c.what;
        if (c.posted) {
            EXPECT_TRUE(console_has(c.posted)) << console_joined();
        }
        char *after = nullptr;
        t_atom_long kept = 0;
        textfield_gettextptr(fresh, &after, &kept);
        // The old block must survive whole, with its address, capacity and text: a pointer handed
        // out before the refused change is still good.
        EXPECT_EQ(after, before) << c.what;
        EXPECT_EQ(kept, capacity) << c.what;
        EXPECT_STREQ(textfield_gettext(fresh), "old") << c.what;
        EXPECT_EQ(heard().size(), heard_before) << c.what << ": a refused text changes nothing";

        EXPECT_EQ(c.change(fresh, longer.c_str()), KERNEL_ERR_NONE) << c.what << ": with memory back";
        EXPECT_EQ(std::string(textfield_gettext(fresh)), c.then) << c.what;
        textfield_gettextptr(fresh, &after, &kept);
        // The retry grows to the exact length: 200 bytes for settext, 3 + 200 = 203 for the other
        // two.
        EXPECT_EQ(kept, static_cast<t_atom_long>(c.then.size())) << c.what;
        object_free(fresh);
    }
}

// Five changes are heard: two settext calls, one append and two prepends. The second "ab" counts
// because the text is "abcd" by then.
TEST_F(TextFieldTest, TextGrowsAtEitherEnd)
{
    textfield_setready(field);
    textfield_settext(field, "ab");
    EXPECT_EQ(textfield_appendtext(field, "cd"), KERNEL_ERR_NONE);
    EXPECT_STREQ(textfield_gettext(field), "abcd");
    textfield_settext(field, "ab");
    EXPECT_EQ(textfield_prependtext(field, "cd"), KERNEL_ERR_NONE);
    EXPECT_STREQ(textfield_gettext(field), "cdab");
    // 40 bytes in front of the 4 already there: the old text has to move up behind the new one
    // without losing its end.
    const std::string longer(40, 'z');
    EXPECT_EQ(textfield_prependtext(field, longer.c_str()), KERNEL_ERR_NONE);
    EXPECT_EQ(std::string(textfield_gettext(field)), longer + "cdab");
    EXPECT_EQ(heard().size(), 5u) << "each change tells the owner";
}

TEST_F(TextFieldTest, AFieldNeedsItsOwner)
{
    // Made without arguments, so there is no owner to take: the constructor posts its message and
    // the caller gets null.
    EXPECT_EQ(object_new_typed(gensym("nobox"), gensym("textfield"), 0, nullptr), nullptr);
    EXPECT_TRUE(console_has("textfield_new: first parameter needs to be the owner."));
    EXPECT_EQ(textfield_get_owner(field), &owner->ob);
}

TEST_F(TextFieldTest, ReadyAndTheOwnerAreNotSetFromOutside)
{
    t_atom one;
    atom_setlong(&one, 1);
    // The message's result is ignored on purpose; what counts is that the next text change is
    // still not heard.
    object_method_typed(field, gensym("ready"), 1, &one, nullptr); // as a patch would
    textfield_settext(field, "x");
    EXPECT_TRUE(heard().empty()) << "still not ready";
}

} // namespace
