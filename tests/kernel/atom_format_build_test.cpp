// Building atom lists from formats, message text, binbufs and plain arrays,
// and reading them back into variables and arrays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atom_fixtures.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/console.h"
#include "vyl/vyl.h"

namespace {

// An allocated out-array, freed at the end of the test.
struct OutAtoms {
    // The 0 and null start values ask the called function to allocate the array itself. Tests that
    // pass their own storage use plain local variables instead, because the destructor would hand
    // a stack address to sysmem_freeptr.
    long count = 0;
    t_atom *atoms = nullptr;
    ~OutAtoms()
    {
        // Empty results leave the pointer null, so there may be nothing to release.
        if (atoms)
            sysmem_freeptr(atoms);
    }
};

// Returns the console texts in row order. The console is shared by the tests, so a test that
// compares the whole list has to clear it first.
std::vector<std::string> posted()
{
    std::vector<std::string> texts;
    for (const auto &row : vyl::console::rows())
        texts.push_back(row.text);
    return texts;
}

TEST(AtomSetFormat, ScalarDirectivesIgnoreOtherCharacters)
{
    // The formats differ only in blanks, a comma and a semicolon. The count of 3 shows that these
    // characters add no atoms, and the values show that they use up no arguments.
    for (const char *fmt : {"lsf", "l s f", " l,s;f "}) {
        OutAtoms out;
        ASSERT_EQ(atom_setformat(&out.count, &out.atoms, fmt, 5, gensym("five"), 2.5), KERNEL_ERR_NONE) << fmt;
        ASSERT_EQ(out.count, 3) << fmt;
        EXPECT_EQ(out.atoms[0].a_type, ATOMTYPE_LONG);
        EXPECT_EQ(atom_getlong(out.atoms), 5);
        EXPECT_EQ(atom_getsym(out.atoms + 1), gensym("five"));
        EXPECT_EQ(out.atoms[2].a_type, ATOMTYPE_FLOAT);
        EXPECT_DOUBLE_EQ(atom_getfloat(out.atoms + 2), 2.5);
    }
}

TEST(AtomSetFormat, LReadsThirtyTwoBitsAndXSixtyFour)
{
    // This is 4294967297, whose low 32 bits are 1, so a 32-bit read gives 1 and a 64-bit read
    // gives the full number.
    const t_atom_long big = (t_atom_long{1} << 32) + 1;
    OutAtoms narrow;
    // Variadic arguments carry no type, so the argument has to be passed in the width that the
    // directive reads.
    atom_setformat(&narrow.count, &narrow.atoms, "l", static_cast<int32_t>(big));
    ASSERT_EQ(narrow.count, 1);
    EXPECT_EQ(atom_getlong(narrow.atoms), 1);
    OutAtoms negative;
    // A read without sign extension would give 4294967293 here.
    atom_setformat(&negative.count, &negative.atoms, "c", int32_t{-3});
    EXPECT_EQ(atom_getlong(negative.atoms), -3); // sign-extended
    OutAtoms wide;
    atom_setformat(&wide.count, &wide.atoms, "x", big);
    ASSERT_EQ(wide.count, 1);
    EXPECT_EQ(atom_getlong(wide.atoms), big);
}

TEST(AtomSetFormat, TextObjectAndAtomDirectivesWithNulls)
{
    t_atom seven = long_atom(7);
    int marker = 0;
    OutAtoms out;
    // Null pointers still produce one atom each: the missing text becomes the symbol <NULL> and
    // the missing atom becomes the long 0. This keeps the later atoms at their expected positions.
    atom_setformat(&out.count, &out.atoms, "zzoaa", "hello", static_cast<const char *>(nullptr), &marker, &seven,
                   static_cast<t_atom *>(nullptr));
    ASSERT_EQ(out.count, 5);
    EXPECT_EQ(atom_getsym(out.atoms), gensym("hello"));
    EXPECT_EQ(atom_getsym(out.atoms + 1), gensym("<NULL>"));
    EXPECT_EQ(atom_getobj(out.atoms + 2), &marker);
    EXPECT_EQ(atom_getlong(out.atoms + 3), 7);
    EXPECT_EQ(out.atoms[4].a_type, ATOMTYPE_LONG);
    EXPECT_EQ(atom_getlong(out.atoms + 4), 0);
}

TEST(AtomSetFormat, ArrayDirectives)
{
    // Element types differ per directive because the array is read through an untyped argument
    // list. A wrong element type would step through the memory with the wrong stride.
    const t_atom_long longs[] = {1, 2};
    const unsigned char chars[] = {200, 3};
    const float floats[] = {0.5f};
    const double doubles[] = {1.25, -2};
    t_symbol *syms[] = {gensym("a")};
    const char *texts[] = {"t1", nullptr};
    t_atom atoms[] = {sym_atom("copied")};
    OutAtoms out;
    // An uppercase directive takes two arguments, a count and then a pointer. The counts add up to
    // 2+2+1+2+1+2+1 = 11, so X fills atoms 0-1, C 2-3, F 4, D 5-6, S 7, Z 8-9 and A 10.
    atom_setformat(&out.count, &out.atoms, "XCFDSZA", 2, longs, 2, chars, 1, floats, 2, doubles, 1, syms, 2, texts,
                   1, atoms);
    ASSERT_EQ(out.count, 11);
    EXPECT_EQ(atom_getlong(out.atoms + 1), 2);
    // Chars are read as unsigned; a signed read of the same byte would give -56.
    EXPECT_EQ(atom_getlong(out.atoms + 2), 200);
    EXPECT_DOUBLE_EQ(atom_getfloat(out.atoms + 4), 0.5);
    EXPECT_DOUBLE_EQ(atom_getfloat(out.atoms + 6), -2);
    EXPECT_EQ(atom_getsym(out.atoms + 7), gensym("a"));
    EXPECT_EQ(atom_getsym(out.atoms + 8), gensym("t1"));
    EXPECT_EQ(atom_getsym(out.atoms + 9), gensym("<NULL>"));
    EXPECT_EQ(atom_getsym(out.atoms + 10), gensym("copied"));
}

TEST(AtomSetFormat, MissingArraysAndNegativeCounts)
{
    OutAtoms out;
    // X has a count but no array and yields two zeros, D has a negative count and yields nothing,
    // Z yields one <NULL> and l yields 9, so 2+0+1+1 = 4. The pointer after -4 must still be
    // consumed, or Z and l would read the wrong arguments.
    atom_setformat(&out.count, &out.atoms, "XDZl", 2, static_cast<t_atom_long *>(nullptr), -4,
                   static_cast<double *>(nullptr), 1, static_cast<const char **>(nullptr), 9);
    ASSERT_EQ(out.count, 4);
    for (long i = 0; i < 2; ++i) {
        EXPECT_EQ(out.atoms[i].a_type, ATOMTYPE_LONG);
        EXPECT_EQ(atom_getlong(out.atoms + i), 0);
    }
    EXPECT_EQ(atom_getsym(out.atoms + 2), gensym("<NULL>"));
    EXPECT_EQ(atom_getlong(out.atoms + 3), 9);
}

TEST(AtomSetFormat, CapacityLimitsTheOutput)
{
    std::vector<t_atom_long> many(3000, 4);
    OutAtoms allocated;
    // The surplus values are dropped, and the new array is sized for exactly the atoms that were
    // kept.
    atom_setformat(&allocated.count, &allocated.atoms, "X", 3000, many.data());
    EXPECT_EQ(allocated.count, ATOM_FORMAT_LOCAL_ATOMS);
    EXPECT_EQ(sysmem_ptrsize(allocated.atoms), sizeof(t_atom) * ATOM_FORMAT_LOCAL_ATOMS);

    t_atom mine[3];
    // The count goes in as the capacity of the caller's array and comes back as the number of
    // atoms written.
    long count = 3;
    t_atom *atoms = mine;
    // The first l takes one place and X fills the other two with the first two of its five values.
    // The last l finds no room, so its 2 does not appear.
    atom_setformat(&count, &atoms, "lXl", 1, 5, many.data(), 2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(atoms, mine);
    EXPECT_EQ(atom_getlong(mine), 1);
    EXPECT_EQ(atom_getlong(mine + 2), 4);
}

TEST(AtomSetFormat, GatheringDirectives)
{
    t_binbuf *b = binbuf_new();
    t_atom content[] = {long_atom(8), sym_atom("nine")};
    // The binbuf gets two atoms, which b later inserts as two separate elements.
    binbuf_append(b, nullptr, 2, content);
    OutAtoms out;
    // One directive can add several atoms: p parses its text into three, b adds the two from the
    // binbuf and l adds one, which makes six in format order.
    atom_setformat(&out.count, &out.atoms, "pbl", "1 two 3.5", b, 10);
    ASSERT_EQ(out.count, 6);
    EXPECT_EQ(atom_getlong(out.atoms), 1);
    EXPECT_EQ(atom_getsym(out.atoms + 1), gensym("two"));
    EXPECT_DOUBLE_EQ(atom_getfloat(out.atoms + 2), 3.5);
    EXPECT_EQ(atom_getlong(out.atoms + 3), 8);
    EXPECT_EQ(atom_getsym(out.atoms + 4), gensym("nine"));
    EXPECT_EQ(atom_getlong(out.atoms + 5), 10);
    freeobject(reinterpret_cast<t_object *>(b));
}

TEST(AtomSetFormat, AmbiguousLWarnsEachTimeAndStillWorks)
{
    // The comparison below covers all console rows, so rows left by earlier tests would break it.
    vyl::console::clear();
    const t_atom_long values[] = {11, 12};
    OutAtoms out;
    // L is still read as a count and a pointer. The second pair starts at values + 1, so its
    // single atom is 12.
    atom_setformat(&out.count, &out.atoms, "LL", 1, values, 1, values + 1);
    ASSERT_EQ(out.count, 2);
    EXPECT_EQ(atom_getlong(out.atoms + 1), 12);
    // Two L directives in one format give two warnings, not one per call.
    std::vector<std::string> warnings(2, "atom_setformat: warning! 'L' is ambiguous!");
    EXPECT_EQ(posted(), warnings);
}

TEST(AtomSetFormat, EmptyResultsAllocateNothing)
{
    // The count starts at 5 to show that it is set to 0 even when the format yields no atoms.
    long count = 5;
    t_atom *atoms = nullptr;
    EXPECT_EQ(atom_setformat(&count, &atoms, "   "), KERNEL_ERR_NONE);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(atoms, nullptr);
    t_atom one;
    // A negative count with an array means no room: the value is dropped, the count becomes 0 and
    // the call still succeeds.
    count = -1;
    atoms = &one;
    EXPECT_EQ(atom_setformat(&count, &atoms, "l", 1), KERNEL_ERR_NONE);
    EXPECT_EQ(count, 0);
    // Without a count there is nowhere to report a size, yet this is not treated as an error.
    EXPECT_EQ(atom_setformat(nullptr, &atoms, "l", 1), KERNEL_ERR_NONE);
}

TEST(AtomGetFormat, StoresIntoVariables)
{
    // The atoms are matched to the directives by position, one atom for each scalar directive.
    t_atom in[] = {long_atom(1), float_atom(2.5), long_atom(300), sym_atom("word"), float_atom(7.75)};
    t_atom_long l = 0;
    float f = 0;
    char c = 0;
    const char *text = nullptr;
    double d = 0;
    EXPECT_EQ(atom_getformat(5, in, "lfczd", &l, &f, &c, &text, &d), KERNEL_ERR_NONE);
    EXPECT_EQ(l, 1);
    EXPECT_FLOAT_EQ(f, 2.5f);
    // The long 300 does not fit in a char, so only its low byte 44 is stored. The cast keeps the
    // comparison independent of whether char is signed.
    EXPECT_EQ(static_cast<unsigned char>(c), 300 & 0xff);
    // The pointers are compared, not the characters: the caller receives the symbol's own name and
    // must not free it.
    EXPECT_EQ(text, gensym("word")->s_name);
    EXPECT_DOUBLE_EQ(d, 7.75);

    // A null destination skips its atom: the next directive reads the next one.
    f = 0;
    atom_getformat(5, in, "lf", static_cast<t_atom_long *>(nullptr), &f);
    EXPECT_FLOAT_EQ(f, 2.5f);
}

TEST(AtomGetFormat, ArraysStopAtTheLastAtom)
{
    t_atom in[] = {long_atom(1), long_atom(2), long_atom(3), sym_atom("s")};
    t_atom_long longs[2] = {};
    const char *texts[4] = {};
    t_atom_long after = -1;
    // X takes the first two atoms. Z asks for four but finds only two left, so texts[2] and
    // texts[3] keep their null start values.
    atom_getformat(4, in, "XZl", 2, longs, 4, texts, &after);
    EXPECT_EQ(longs[0], 1);
    EXPECT_EQ(longs[1], 2);
    EXPECT_EQ(texts[1], gensym("s")->s_name);
    EXPECT_EQ(texts[2], nullptr);
    EXPECT_EQ(after, -1); // every atom was used before "l"
    // An empty list is no error and leaves the variable as it was, so callers can preset a
    // default.
    EXPECT_EQ(atom_getformat(0, in, "l", &after), KERNEL_ERR_NONE);
    EXPECT_EQ(after, -1);
}

TEST(AtomArrays, SettersAndGettersReportWhatDidNotFit)
{
    const double values[] = {1.5, 2.5, 3.5};
    t_atom atoms[2];
    // Three values do not fit in two atoms. The two that fit are stored and the error only reports
    // the cut, so the atoms are usable after the failure.
    EXPECT_EQ(atom_setdouble_array(2, atoms, 3, values), KERNEL_ERR_GENERIC);
    EXPECT_DOUBLE_EQ(atom_getfloat(atoms + 1), 2.5);
    EXPECT_EQ(atom_setdouble_array(2, atoms, 2, values), KERNEL_ERR_NONE);

    // As chars these become 2, the low byte of 258, then 2, the truncated 2.75, and 0 for a symbol
    // that is no number.
    t_atom in[] = {long_atom(258), float_atom(2.75), sym_atom("x")};
    unsigned char chars[3] = {};
    EXPECT_EQ(atom_getchar_array(3, in, 3, chars), KERNEL_ERR_NONE);
    EXPECT_EQ(chars[0], 2);
    EXPECT_EQ(chars[1], 2);
    EXPECT_EQ(chars[2], 0);
    t_atom_long longs[1] = {};
    // The same rule holds for reading: one value is stored and the error reports the other two.
    EXPECT_EQ(atom_getlong_array(3, in, 1, longs), KERNEL_ERR_GENERIC);
    EXPECT_EQ(longs[0], 258);
    float floats[1];
    EXPECT_EQ(atom_getfloat_array(1, in + 1, 1, floats), KERNEL_ERR_NONE);
    EXPECT_FLOAT_EQ(floats[0], 2.75f);
    long platform[2] = {};
    EXPECT_EQ(atom_getplatformlong_array(2, in, 2, platform), KERNEL_ERR_NONE);
    EXPECT_EQ(platform[0], 258);
    EXPECT_EQ(platform[1], 2);
    const long written[] = {7, 8};
    EXPECT_EQ(atom_setplatformlong_array(2, atoms, 2, written), KERNEL_ERR_NONE);
    // These atoms held floats from the double setter above, so the type must be replaced along
    // with the value.
    EXPECT_EQ(atom_gettype(atoms + 1), ATOMTYPE_LONG);
    EXPECT_EQ(atom_getlong(atoms + 1), 8);

    // Nothing is written for null pointers or counts below 1.
    EXPECT_EQ(atom_setlong_array(0, atoms, 1, longs), KERNEL_ERR_NONE);
    // Room for 0 values is a quiet no-op, unlike room for too few values, which is reported as an
    // error.
    EXPECT_EQ(atom_getlong_array(3, in, 0, longs), KERNEL_ERR_NONE);
    EXPECT_EQ(atom_getsym_array(3, nullptr, 1, nullptr), KERNEL_ERR_NONE);
    // The value is still the one from the earlier read, which shows that the call with no room
    // wrote nothing.
    EXPECT_EQ(longs[0], 258);
}

TEST(AtomSetParse, ReadsTextIntoTheCallersOrANewArray)
{
    OutAtoms empty;
    // Text without atoms succeeds but allocates nothing, so callers must check the pointer before
    // using it.
    EXPECT_EQ(atom_setparse(&empty.count, &empty.atoms, ""), KERNEL_ERR_NONE);
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.atoms, nullptr);

    OutAtoms out;
    // The comma and the semicolon become atoms of their own even though no blank precedes them: 1,
    // 2.5, three, comma, four, semicolon.
    atom_setparse(&out.count, &out.atoms, "1 2.5 three, four;");
    ASSERT_EQ(out.count, 6);
    EXPECT_EQ(sysmem_ptrsize(out.atoms), 6 * sizeof(t_atom));
    EXPECT_EQ(out.atoms[3].a_type, ATOMTYPE_COMMA);
    EXPECT_EQ(out.atoms[5].a_type, ATOMTYPE_SEMI);

    t_atom mine[2];
    long count = 2;
    t_atom *atoms = mine;
    // The text holds three numbers but the array has room for two, so the 9 is dropped.
    atom_setparse(&count, &atoms, "7 8 9");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(atom_getlong(mine + 1), 8);
}

TEST(AtomSetBinbuf, CopiesAtMostTheCallersCapacity)
{
    t_binbuf *b = binbuf_new();
    // Each atom's value equals its position, so reading atom 3 or 9 also checks the order of the
    // copy.
    for (int i = 0; i < 10; ++i) {
        t_atom a = long_atom(i);
        binbuf_append(b, nullptr, 1, &a);
    }
    t_atom mine[4];
    // The capacity is in count, not in the array pointer; the copy stops after the values 0 to 3.
    long count = 4;
    t_atom *atoms = mine;
    EXPECT_EQ(atom_setbinbuf(&count, &atoms, b), KERNEL_ERR_NONE);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(atom_getlong(mine + 3), 3);

    OutAtoms all;
    // With no storage given, the new array is sized for the whole binbuf instead of being cut.
    atom_setbinbuf(&all.count, &all.atoms, b);
    ASSERT_EQ(all.count, 10);
    EXPECT_EQ(atom_getlong(all.atoms + 9), 9);

    OutAtoms none;
    // A null binbuf counts as an empty one.
    EXPECT_EQ(atom_setbinbuf(&none.count, &none.atoms, nullptr), KERNEL_ERR_NONE);
    EXPECT_EQ(none.count, 0);
    freeobject(reinterpret_cast<t_object *>(b));
}

} // namespace
