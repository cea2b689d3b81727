// Reading dictionaries by paths of keys and indexes: the values found, the
// failures with their texts, and error buffers that are too small.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "atom_fixtures.h"
#include "dictionary_fixtures.h"
#include "vyl/internal/dictionary.h"

using namespace dicttest;

namespace {

// patcher: { boxes: [ 1, "text", { box: { text: "hello" } }, { n: 4 } ],
//            a: [ 10, 20, 30 ], b: { c: 7 } }
class DictionaryPath : public ::testing::Test {
protected:
    // Fills the leaves first and then hangs each dictionary under its parent, which takes
    // ownership, so freeing root_ at the end of the test releases the whole tree.
    void SetUp() override
    {
        root_ = make();
        t_dictionary *patcher = dictionary_new();
        t_dictionary *third = dictionary_new();
        t_dictionary *box = dictionary_new();
        t_dictionary *fourth = dictionary_new();
        t_dictionary *b = dictionary_new();
        dictionary_appendsym(box, s("text"), s("hello"));
        dictionary_appenddictionary(third, s("box"), reinterpret_cast<t_object *>(box));
        dictionary_appendlong(fourth, s("n"), 4);
        dictionary_appendlong(b, s("c"), 7);
        // One element of each sort the path tests need: a plain number and a string object,
        // neither of which can be entered, then two dictionaries that can.
        t_atom boxes[4] = {long_atom(1), obj_atom(string_new("text")), obj_atom(third), obj_atom(fourth)};
        dictionary_appendatoms(patcher, s("boxes"), 4, boxes);
        t_atom a[3] = {long_atom(10), long_atom(20), long_atom(30)};
        dictionary_appendatoms(patcher, s("a"), 3, a);
        dictionary_appenddictionary(patcher, s("b"), reinterpret_cast<t_object *>(b));
        dictionary_appenddictionary(root_.get(), s("patcher"), reinterpret_cast<t_object *>(patcher));
        dictionary_appendlong(root_.get(), s("top"), 1);
    }

    // Resets the outputs before each lookup: a count of -1 and an empty text show whether the call
    // wrote anything, and no result of an earlier case can leak into the next one.
    t_kernel_err get(const char *path)
    {
        count_ = -1;
        atoms_ = nullptr;
        error_[0] = '\0';
        return dictionary_get_ex(root_.get(), s(path), &count_, &atoms_, error_);
    }

    Dict root_;
    long count_ = -1;
    t_atom *atoms_ = nullptr;
    char error_[DICTIONARY_ERRTEXT_SIZE];
};

} // namespace

// Indexes count from zero, so boxes[2] is the third element. A path ending at a list gives all its
// atoms, three for patcher::a, while a[1] gives just the 20. An index past the end of a list, as
// the last piece, succeeds with no atoms.
TEST_F(DictionaryPath, FindsValuesThroughKeysAndIndexes)
{
    struct Case {
        const char *path;
        long count;
        const char *first; // text of the first atom
    };
    const Case cases[] = {
        {"top", 1, "1"},
        {"patcher::boxes[2]::box::text", 1, "hello"},
        {"patcher::boxes[3]::n", 1, "4"},
        {"patcher::a", 3, "10"},
        {"patcher::a[1]", 1, "20"},
        {"patcher::b::c", 1, "7"},
        {"patcher::a[5]", 0, nullptr},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(get(c.path), 0) << c.path << ": " << error_;
        EXPECT_EQ(count_, c.count) << c.path;
        if (c.first) {
            ASSERT_NE(atoms_, nullptr) << c.path;
            EXPECT_STREQ(atom_string(atoms_), c.first) << c.path;
        } else {
            EXPECT_EQ(atoms_, nullptr) << c.path;
        }
    }
}

// Calls dictionary_get_ex directly, because get() would overwrite the markers. An absent final key
// leaves both outputs alone, unlike a final index out of range, which sets them to 0 and null.
TEST_F(DictionaryPath, AbsentLastKeySucceedsWithoutWriting)
{
    count_ = 99;
    // Only its address is used, as a pointer that the lookup could not produce by itself.
    t_atom marker;
    atoms_ = &marker;
    EXPECT_EQ(dictionary_get_ex(root_.get(), s("patcher::b::missing"), &count_, &atoms_, error_), 0);
    EXPECT_EQ(count_, 99);
    EXPECT_EQ(atoms_, &marker);
}

// Each path fails at a piece that has more path behind it. So a[5]::b is an error though a[5]
// alone is not; top exists but holds a number and is reported like an absent key; and b[-1] is not
// taken as an index, so the whole piece appears as the name.
TEST_F(DictionaryPath, FailuresNameThePiece)
{
    struct Case {
        const char *path;
        const char *error;
    };
    const Case cases[] = {
        {"patcher::a[5]::b", "index 5 out of range for dictionary named a"},
        {"patcher::boxes[1]::x", "index 1 for dictionary named boxes is not itself a dictionary"},
        {"patcher::boxes[0]::x", "index 0 for dictionary named boxes is not itself a dictionary"},
        {"missing::x", "no dictionary named missing, cannot get value"},
        {"top::x", "no dictionary named top, cannot get value"},
        {"patcher::nothing[2]::x", "no dictionary named nothing, cannot get value"},
        {"patcher::b[-1]::c", "no dictionary named b[-1], cannot get value"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(get(c.path), -1) << c.path;
        EXPECT_STREQ(error_, c.error) << c.path;
    }
    // The text is optional: with a null buffer the same failure is still returned.
    EXPECT_EQ(dictionary_get_ex(root_.get(), s("missing::x"), &count_, &atoms_, nullptr), -1);
}

TEST_F(DictionaryPath, ErrorTextNeverPassesTheGivenSize)
{
    std::string piece(2000, 'k');
    std::string path = piece + "::x";
    // Larger than the size of 16 passed below and filled with a mark. The message is cut to 15
    // characters, its terminator takes index 15, and index 16 must still hold the mark.
    char small[24];
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(dictionary_get_ex_sized(root_.get(), s(path.c_str()), &count_, &atoms_, small, 16), -1);
    EXPECT_EQ(std::strlen(small), 15u);
    EXPECT_EQ(small[16], '#');

    // Paths are cut to 2,047 bytes, so the longest message fits the room
    // that the unsized form assumes.
    EXPECT_EQ(get(path.c_str()), -1);
    // The path has 2000 + 3 = 2003 bytes, under the limit, so the piece appears whole in the
    // message.
    EXPECT_EQ(std::string(error_), "no dictionary named " + piece + ", cannot get value");
    std::string longer(3000, 'k');
    // Of the 3000 letters 2,047 remain, so the path no longer contains a separator, and a lone
    // absent key counts as success.
    EXPECT_EQ(get((longer + "::x").c_str()), 0) << "cut before its first separator: one absent key";
}

// Sends get_ex by name through object_method. The outcome is judged by the outputs alone: count
// starts at 0 and must become 1.
TEST_F(DictionaryPath, ReachableByMessage)
{
    long count = 0;
    t_atom *atoms = nullptr;
    char error[DICTIONARY_ERRTEXT_SIZE];
    object_method(root_.get(), s("get_ex"), s("patcher::b::c"), &count, &atoms, error);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(atom_getlong(atoms), 7);
}
