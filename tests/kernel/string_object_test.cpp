// The string object: its text block and growth rule, the text edits, the
// value, text and blob protocols, cloning, and substitution.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "atom_fixtures.h"
#include "vyl/vyl.h"
#include "vyl/internal/string_object.h"

namespace {

// Exercises string objects through their public calls and checks both the text and the recorded
// size s_size against the memory block in s_text. Most tests create a string, change it, compare
// the text through text_of, and free it. Others follow text leaving or entering the object as
// atoms, caller buffers, handles or a clone, where it matters who frees which block. A string may
// have no text at all, which text_of shows as "<null>" to keep it apart from an empty one.
std::string text_of(t_string *x)
{
    const char *t = string_getptr(x);
    return t ? t : "<null>";
}

} // namespace

TEST(StringObject, NewCopiesTheTextAndRecordsItsBlock)
{
    char source[] = "ab";
    t_string *x = string_new(source);
    ASSERT_NE(x, nullptr);
    // Changing the source after creation shows that the string holds its own copy.
    source[0] = 'z';
    EXPECT_EQ(object_classname(x), gensym("string"));
    EXPECT_EQ(text_of(x), "ab");
    // Two characters and the terminator; the block itself may be larger than s_size.
    EXPECT_EQ(x->s_size, 3);
    EXPECT_GE(sysmem_ptrsize(x->s_text), 3u);
    object_free(x);

    t_string *none = string_new(nullptr);
    EXPECT_EQ(string_getptr(none), nullptr);
    EXPECT_EQ(none->s_size, 0);
    string_append(none, "x");
    EXPECT_EQ(text_of(none), "x") << "a string without text appends as if empty";
    object_free(none);
}

TEST(StringObject, AppendGrowsByTheNeededLengthPlusSlack)
{
    t_string *x = string_new("ab");
    string_append(x, "c");
    EXPECT_EQ(text_of(x), "abc");
    // The old size 3, plus 1 appended character, plus 512 bytes of slack gives 516.
    EXPECT_EQ(x->s_size, 1 + 3 + 512);
    // A hundred more characters need 104 bytes with the terminator, far below 516, so the block
    // must not move.
    char *block = x->s_text;
    for (int i = 0; i < 100; i++)
        string_append(x, "d");
    EXPECT_EQ(x->s_text, block) << "appends within the slack do not resize";
    EXPECT_EQ(x->s_size, 516);
    EXPECT_EQ(text_of(x).size(), 103u);

    const std::string big(1000, 'e');
    string_append(x, big.c_str());
    // Growth counts from the old s_size, not from the text length of 103: 516 + 1000 + 512 = 2028.
    EXPECT_EQ(x->s_size, 1000 + 516 + 512);
    EXPECT_EQ(text_of(x), "abc" + std::string(100, 'd') + big);
    object_free(x);
}

TEST(StringObject, EditsOfTheText)
{
    struct Case {
        const char *what;
        const char *start;
        // Lambdas without captures convert to this plain function pointer, so a case cannot use
        // outside variables.
        void (*edit)(t_string *);
        const char *result;
    };
    // Chopping more than the text holds leaves it empty. Substitution goes on after the inserted
    // text: "-" replaced by "+-+" does not match the new dash again. A nonzero last argument
    // ignores case, and an empty search text changes nothing.
    const Case cases[] = {
        {"clear", "abc", [](t_string *x) { string_clear(x); }, ""},
        {"replace", "abc", [](t_string *x) { string_replace(x, "xy"); }, "xy"},
        {"chop some", "abcdef", [](t_string *x) { string_chop(x, 2); }, "abcd"},
        {"chop more than all", "abc", [](t_string *x) { string_chop(x, 10); }, ""},
        {"chop exactly all", "abc", [](t_string *x) { string_chop(x, 3); }, ""},
        {"chop nothing", "abc", [](t_string *x) { string_chop(x, 0); }, "abc"},
        {"substitute", "a-b-c", [](t_string *x) { string_substitute(x, "-", "+-+", 0); }, "a+-+b+-+c"},
        {"substitute case", "aXbxc", [](t_string *x) { string_substitute(x, "x", "_", 1); }, "a_b_c"},
        {"substitute exact case", "aXbxc", [](t_string *x) { string_substitute(x, "x", "_", 0); }, "aXb_c"},
        {"substitute empty find", "abc", [](t_string *x) { string_substitute(x, "", "z", 0); }, "abc"},
        {"substitute to nothing", "aaa", [](t_string *x) { string_substitute(x, "a", "", 0); }, ""},
        {"setvaluetext", "abc", [](t_string *x) { string_setvaluetext(x, "new text"); }, "new text"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_string *x = string_new(c.start);
        c.edit(x);
        EXPECT_EQ(text_of(x), c.result);
        object_free(x);
    }
}

TEST(StringObject, ReserveNeverShrinks)
{
    t_string *x = string_new("abc");
    string_reserve(x, 100);
    EXPECT_EQ(x->s_size, 100);
    EXPECT_GE(sysmem_ptrsize(x->s_text), 100u);
    EXPECT_EQ(text_of(x), "abc");
    // A smaller request leaves the size at 100.
    string_reserve(x, 10);
    EXPECT_EQ(x->s_size, 100);
    object_free(x);

    t_string *none = string_new(nullptr);
    string_reserve(none, 8);
    // Reserving gives a string without text an empty, terminated one, so the result is "" and not
    // "<null>".
    EXPECT_EQ(text_of(none), "");
    object_free(none);
}

TEST(StringObject, SubstituteBlockIsExactlyTheResult)
{
    char *result = stringutils_substitute("one two one", "one", "1", 0);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, "1 two 1");
    // The block has no slack: 7 characters and the terminator make 8 bytes. The caller frees it.
    EXPECT_EQ(sysmem_ptrsize(result), std::strlen("1 two 1") + 1);
    sysmem_freeptr(result);
}

TEST(StringObject, ValueIsMessageText)
{
    t_string *x = string_new("1 2.5 three");
    // With a zero count and a null pointer the call supplies the atom block, which the test frees.
    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(string_getvalueof(x, &count, &atoms), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(atom_getlong(atoms), 1);
    EXPECT_DOUBLE_EQ(atom_getfloat(atoms + 1), 2.5);
    EXPECT_EQ(atom_getsym(atoms + 2), gensym("three"));
    sysmem_freeptr(atoms);

    t_atom values[] = {sym_atom("a"), long_atom(4)};
    ASSERT_EQ(string_setvalueof(x, 2, values), KERNEL_ERR_NONE);
    EXPECT_EQ(text_of(x), "a 4");
    // Setting the value leaves s_size equal to the block size, without the slack that append adds.
    EXPECT_EQ(static_cast<t_ptr_size>(x->s_size), sysmem_ptrsize(x->s_text));
    object_free(x);
}

TEST(StringObject, ValueTextCopiesOut)
{
    t_string *x = string_new("hello");
    char small[4];
    long size = sizeof small;
    char *out = small;
    EXPECT_EQ(string_getvaluetext(x, &size, &out), KERNEL_ERR_NONE);
    // Four bytes hold three characters and the terminator.
    EXPECT_STREQ(small, "hel") << "the caller's block is filled up to its size";

    // Zero size and a null pointer ask for a new block; size then reports 6, terminator included,
    // and the caller frees it.
    size = 0;
    out = nullptr;
    EXPECT_EQ(string_getvaluetext(x, &size, &out), KERNEL_ERR_NONE);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, "hello");
    EXPECT_EQ(size, 6);
    sysmem_freeptr(out);
    object_free(x);
}

TEST(StringObject, CloneHasItsOwnText)
{
    t_string *x = string_new("source");
    auto *copy = static_cast<t_string *>(object_clone(x));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->s_text, x->s_text);
    EXPECT_EQ(text_of(copy), "source");
    EXPECT_EQ(copy->s_size, 7);
    string_append(copy, "!");
    EXPECT_EQ(text_of(x), "source");
    // The original goes first, so a clone that shared its block would fail the next check.
    object_free(x);
    EXPECT_EQ(text_of(copy), "source!");
    object_free(copy);
}

TEST(StringObject, SetptrTakesTheBlock)
{
    t_string *x = string_new("old");
    char *block = sysmem_newptr(16);
    std::strcpy(block, "taken");
    string_setptr(x, block);
    EXPECT_EQ(x->s_text, block);
    // s_size follows the text, 5 characters and a terminator, not the 16 bytes allocated. The test
    // never frees block itself, since the string has taken it.
    EXPECT_EQ(x->s_size, 6);
    object_method(x, gensym("setptr"), nullptr);
    EXPECT_EQ(string_getptr(x), nullptr);
    EXPECT_EQ(x->s_size, 0);
    object_free(x);
}

TEST(StringObject, BlobRoundTrip)
{
    t_string *x = string_new("blob text");
    t_handle h = nullptr;
    ASSERT_EQ(string_serializeblob(x, &h), KERNEL_ERR_NONE);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(sysmem_handlesize(h), 10);
    EXPECT_STREQ(*h, "blob text");

    t_string *y = string_new(nullptr);
    // Size 5 takes four bytes, "blob", and leaves room for the terminator.
    EXPECT_EQ(string_deserializeblob(y, 5, *h), KERNEL_ERR_NONE);
    EXPECT_EQ(text_of(y), "blob") << "at most size minus one bytes";
    EXPECT_EQ(y->s_size, 5);
    EXPECT_EQ(string_deserializeblob(y, static_cast<long>(sysmem_handlesize(h)), *h), KERNEL_ERR_NONE);
    EXPECT_EQ(text_of(y), "blob text");
    EXPECT_EQ(string_deserializeblob(y, 0, *h), KERNEL_ERR_GENERIC);
    EXPECT_EQ(string_serializeblob(x, nullptr), KERNEL_ERR_GENERIC);
    sysmem_freehandle(h);
    object_free(x);
    object_free(y);
}
