// Atoms: setting and reading with conversion, argument readers, object-atom
// classification and texts, out-array allocation, comparison, copying and
// argument-marker replacement.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "log_capture.h"
#include "atom_fixtures.h"
#include "vyl/vyl.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/console.h"

namespace {

// Compares the type and the raw bytes of the value. This is stricter than atom_equal, which
// accepts the long 3 and the float 3.0 as equal, and it also works for objects, which atom_equal
// reports as different even from themselves.
bool same_atom(const t_atom &a, const t_atom &b)
{
    return a.a_type == b.a_type && std::memcmp(&a.a_w, &b.a_w, sizeof a.a_w) == 0;
}

// The type number comes first so that failure messages can tell the long 3 from the symbol "3".
std::string describe(const t_atom &a)
{
    return std::to_string(a.a_type) + ":" + atom_string(&a);
}

class Atoms : public ::testing::Test {
protected:
    // Console rows outlive a single test, so they are cleared before each one to keep the warning
    // checks independent.
    void SetUp() override { vyl::console::clear(); }

    // Keeps only rows of the warning kind, so other posts do not disturb the comparisons.
    static std::vector<std::string> warnings()
    {
        std::vector<std::string> texts;
        for (const auto &row : vyl::console::rows()) {
            if (row.kind == POST_KIND_WARNING)
                texts.push_back(row.text);
        }
        return texts;
    }
};

TEST_F(Atoms, SettersFillTypeAndValueAndRefuseNull)
{
    EXPECT_EQ(atom_setlong(nullptr, 5), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(atom_setfloat(nullptr, 5.0), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(atom_setsym(nullptr, gensym("x")), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(atom_setobj(nullptr, nullptr), KERNEL_ERR_INVALID_PTR);

    // The same atom is reused for all setters, so each one has to replace the type left by the one
    // before it.
    t_atom a;
    EXPECT_EQ(atom_setlong(&a, -5), KERNEL_ERR_NONE);
    EXPECT_EQ(a.a_type, ATOMTYPE_LONG);
    EXPECT_EQ(a.a_w.w_long, -5);
    EXPECT_EQ(atom_setfloat(&a, 0.25), KERNEL_ERR_NONE);
    EXPECT_EQ(a.a_type, ATOMTYPE_FLOAT);
    EXPECT_EQ(a.a_w.w_float, 0.25);
    EXPECT_EQ(atom_setsym(&a, gensym("x")), KERNEL_ERR_NONE);
    EXPECT_EQ(a.a_type, ATOMTYPE_SYM);
    EXPECT_EQ(a.a_w.w_sym, gensym("x"));
    FakeObject o("thing");
    EXPECT_EQ(atom_setobj(&a, &o.header), KERNEL_ERR_NONE);
    EXPECT_EQ(a.a_type, ATOMTYPE_OBJ);
    EXPECT_EQ(a.a_w.w_obj, &o.header);
}

// Holds the expected result of five readers for one atom. as_long and as_float belong to the
// readers that parse symbol text, while toint and tofloat expect 0 for a symbol.
struct NumberCase {
    t_atom atom;
    t_atom_long as_long;
    double as_float;
    long charfix;
    t_atom_long toint;
    double tofloat;
};

TEST_F(Atoms, NumberReadersConvert)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Longs are limited to 0..255 by atom_getcharfix, while floats are scaled from 0..1: 7 stays
    // 7, but 0.5 gives 127 and 2.7 gives 255. Floats beyond the 64-bit range stop at its limits.
    // Symbols are parsed from the start of their text, so " -3.5e2" is -3 as a long, where parsing
    // ends at the point, and -350 as a float.
    const NumberCase cases[] = {
        {long_atom(7), 7, 7.0, 7, 7, 7.0},
        {long_atom(300), 300, 300.0, 255, 300, 300.0},
        {long_atom(-4), -4, -4.0, 0, -4, -4.0},
        {float_atom(-2.7), -2, -2.7, 0, -2, -2.7},
        {float_atom(2.7), 2, 2.7, 255, 2, 2.7},
        {float_atom(0.5), 0, 0.5, 127, 0, 0.5},
        {float_atom(1e30), INT64_MAX, 1e30, 255, INT64_MAX, 1e30},
        {float_atom(-1e30), INT64_MIN, -1e30, 0, INT64_MIN, -1e30},
        {sym_atom("12abc"), 12, 12.0, 0, 0, 0.0},
        {sym_atom("0.1"), 0, static_cast<double>(0.1f), 0, 0, 0.0},
        {sym_atom(" -3.5e2"), -3, -350.0, 0, 0, 0.0},
        {typed_atom(ATOMTYPE_DOLLAR, 5), 0, 0.0, 0, 0, 0.0},
        {typed_atom(ATOMTYPE_SEMI), 0, 0.0, 0, 0, 0.0},
        {typed_atom(ATOMTYPE_NOTHING), 0, 0.0, 0, 0, 0.0},
    };
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(describe(c.atom));
        EXPECT_EQ(atom_getlong(&c.atom), c.as_long);
        EXPECT_EQ(atom_getfloat(&c.atom), c.as_float);
        EXPECT_EQ(atom_getcharfix(&c.atom), c.charfix);
        EXPECT_EQ(atom_toint(&c.atom), c.toint);
        EXPECT_EQ(atom_tofloat(&c.atom), c.tofloat);
    }
    // Index 9 is the "0.1" row, so rows inserted before it would shift this check. The long
    // constant is 0.1 rounded to 32 bits and widened again.
    EXPECT_EQ(atom_getfloat(&cases[9].atom), 0.100000001490116119384765625) << "read as a 32-bit float";

    // Converting a NaN to an integer directly is undefined in C++, so the readers have to treat it
    // separately and return 0.
    const t_atom not_a_number = float_atom(nan);
    EXPECT_EQ(atom_getlong(&not_a_number), 0);
    EXPECT_EQ(atom_getcharfix(&not_a_number), 0);
    // Covers the whole table above: "12abc" starts with a number, and that is enough to avoid a
    // warning.
    EXPECT_TRUE(warnings().empty()) << "numbers with trailing text read without a warning";

    // A null atom reads as zero, whereas the setters report an error for it.
    EXPECT_EQ(atom_getlong(nullptr), 0);
    EXPECT_EQ(atom_getfloat(nullptr), 0.0);
    EXPECT_EQ(atom_getcharfix(nullptr), 0);
}

TEST_F(Atoms, SymbolsThatAreNoNumberWarn)
{
    // Unlike "12abc", this text has no leading number. Both reads return 0 and post a warning of
    // their own, which is why the same text appears twice in the expected list.
    const t_atom abc = sym_atom("abc");
    EXPECT_EQ(atom_getlong(&abc), 0);
    EXPECT_EQ(atom_getfloat(&abc), 0.0);
    const t_atom empty = sym_atom("");
    EXPECT_EQ(atom_getlong(&empty), 0);
    EXPECT_EQ(warnings(), (std::vector<std::string>{"abc: bad number", "abc: bad number", ": bad number"}));
}

TEST_F(Atoms, SymbolAndObjectReaders)
{
    FakeObject o("thing");
    // A dollar-symbol atom is included because it does not count as a symbol for atom_getsym,
    // despite its related type.
    const t_atom cases[] = {long_atom(1), float_atom(1.0), obj_atom(&o.header), typed_atom(ATOMTYPE_DOLLSYM)};
    for (const t_atom &a : cases) {
        EXPECT_EQ(atom_getsym(&a), gensym("")) << describe(a);
        EXPECT_EQ(atom_getobj(&a), a.a_type == ATOMTYPE_OBJ ? &o.header : nullptr) << describe(a);
    }
    const t_atom x = sym_atom("x");
    EXPECT_EQ(atom_getsym(&x), gensym("x"));
    EXPECT_EQ(atom_getobj(&x), nullptr);
    // A null atom gives the same fallback symbol as an atom of another type, so callers need no
    // null check on the result.
    EXPECT_EQ(atom_getsym(nullptr), gensym(""));
    EXPECT_EQ(atom_getobj(nullptr), nullptr);
}

TEST_F(Atoms, TypeIsSignExtended)
{
    EXPECT_EQ(atom_gettype(nullptr), 0);
    const t_atom f = float_atom(1.0);
    EXPECT_EQ(atom_gettype(&f), ATOMTYPE_FLOAT);
    // The type is stored in a signed 16-bit field. 0x8001 is 32769 unsigned and 32769 - 65536 =
    // -32767 signed, and the wider return value must keep that sign.
    const t_atom odd = typed_atom(static_cast<short>(0x8001));
    EXPECT_EQ(atom_gettype(&odd), -32767);
}

TEST_F(Atoms, ArgumentReadersRefuseOutOfRange)
{
    const t_atom list[] = {long_atom(4), sym_atom("0.1")};
    struct Refusal {
        long idx;
        long ac;
        const t_atom *av;
    };
    // The rows are an index equal to the count, a negative index, an empty list, a negative count
    // and a null list.
    const Refusal refusals[] = {{2, 2, list}, {-1, 2, list}, {0, 0, list}, {0, -3, list}, {0, 2, nullptr}};
    for (const Refusal &r : refusals) {
        // The outputs start with recognisable values and must keep them after a refusal, so a
        // caller can set its default first and ignore the error.
        t_atom_long l = 99;
        float f = 99.0f;
        double d = 99.0;
        t_symbol *s = gensym("untouched");
        EXPECT_EQ(atom_arg_getlong(&l, r.idx, r.ac, r.av), KERNEL_ERR_GENERIC);
        EXPECT_EQ(atom_arg_getfloat(&f, r.idx, r.ac, r.av), KERNEL_ERR_GENERIC);
        EXPECT_EQ(atom_arg_getdouble(&d, r.idx, r.ac, r.av), KERNEL_ERR_GENERIC);
        EXPECT_EQ(atom_arg_getsym(&s, r.idx, r.ac, r.av), KERNEL_ERR_GENERIC);
        EXPECT_EQ(l, 99);
        EXPECT_EQ(f, 99.0f);
        EXPECT_EQ(d, 99.0);
        EXPECT_EQ(s, gensym("untouched"));
    }
    // Index 0 is valid here, so only the null destination can cause the refusal. The code is the
    // generic error, not the invalid-pointer error that the setters return.
    EXPECT_EQ(atom_arg_getlong(nullptr, 0, 2, list), KERNEL_ERR_GENERIC);
    EXPECT_EQ(atom_arg_getfloat(nullptr, 0, 2, list), KERNEL_ERR_GENERIC);
    EXPECT_EQ(atom_arg_getdouble(nullptr, 0, 2, list), KERNEL_ERR_GENERIC);
    EXPECT_EQ(atom_arg_getsym(nullptr, 0, 2, list), KERNEL_ERR_GENERIC);
}

TEST_F(Atoms, ArgumentReadersConvert)
{
    const t_atom list[] = {float_atom(-2.7), sym_atom("0.1"), long_atom(3)};
    t_atom_long l = 0;
    EXPECT_EQ(atom_arg_getlong(&l, 0, 3, list), KERNEL_ERR_NONE);
    // Truncation is towards zero; rounding down would give -3.
    EXPECT_EQ(l, -2);
    float f = 0.0f;
    EXPECT_EQ(atom_arg_getfloat(&f, 0, 3, list), KERNEL_ERR_NONE);
    EXPECT_EQ(f, -2.7f);
    double d = 0.0;
    EXPECT_EQ(atom_arg_getdouble(&d, 1, 3, list), KERNEL_ERR_NONE);
    // Even the double reader takes text through a 32-bit float, so the result differs slightly
    // from the double 0.1.
    EXPECT_EQ(d, static_cast<double>(0.1f));
    t_symbol *s = nullptr;
    EXPECT_EQ(atom_arg_getsym(&s, 1, 3, list), KERNEL_ERR_NONE);
    EXPECT_EQ(s, gensym("0.1"));
    // Asking for a symbol where a long is stored succeeds and overwrites the earlier result with
    // the fallback symbol. Success therefore means that the index was valid, not that the type
    // matched.
    EXPECT_EQ(atom_arg_getsym(&s, 2, 3, list), KERNEL_ERR_NONE);
    EXPECT_EQ(s, gensym(""));
}

TEST_F(Atoms, ObjectClassification)
{
    FakeObject string("string"), atomarray("atomarray"), dictionary("dictionary"), other("thing");
    FakeObject freed("string");
    // The class name still says string, but without the magic number the object no longer counts
    // as valid. This shows that the name alone does not decide.
    freed.header.o_magic = 0;
    struct Case {
        t_atom atom;
        long isstring, isatomarray, isdictionary;
    };
    // Each object matches at most one of the three tests. The last row is a symbol spelled like a
    // class name, which must not pass for an object.
    const Case cases[] = {
        {obj_atom(&string.header), 1, 0, 0},
        {obj_atom(&atomarray.header), 0, 1, 0},
        {obj_atom(&dictionary.header), 0, 0, 1},
        {obj_atom(&other.header), 0, 0, 0},
        {obj_atom(&freed.header), 0, 0, 0},
        {obj_atom(nullptr), 0, 0, 0},
        {sym_atom("string"), 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(describe(c.atom));
        EXPECT_EQ(atomisstring(&c.atom), c.isstring);
        EXPECT_EQ(atomisatomarray(&c.atom), c.isatomarray);
        EXPECT_EQ(atomisdictionary(&c.atom), c.isdictionary);
    }
    EXPECT_EQ(atomisstring(nullptr), 0);
    EXPECT_EQ(atomisatomarray(nullptr), 0);
    EXPECT_EQ(atomisdictionary(nullptr), 0);
}

TEST_F(Atoms, ObjectTextIsTheClassName)
{
    FakeObject o("thing");
    const t_atom a = obj_atom(&o.header);
    EXPECT_STREQ(atom_string(&a), "thing");
    EXPECT_STREQ(attostr(a.a_type, &a.a_w), "thing");
    // Starts as an empty string because appendatom adds to the text already there. It also leaves
    // a blank after the atom, ready for the next one.
    char text[32] = "";
    appendatom(&a, text);
    EXPECT_STREQ(text, "thing ");

    // The two text functions differ for a null object: atom_string gives a visible word and
    // attostr does not.
    const t_atom none = obj_atom(nullptr);
    EXPECT_STREQ(atom_string(&none), "NULL");
    EXPECT_STREQ(attostr(none.a_type, &none.a_w), "");
}

TEST_F(Atoms, OutArrayAllocation)
{
    t_atom storage[2];
    long count = 2;
    t_atom *atoms = storage;
    // Starts at 9, neither of the two possible answers, so that both 0 and 1 prove that the flag
    // was written.
    char allocated = 9;
    EXPECT_EQ(atom_alloc(&count, &atoms, &allocated), KERNEL_ERR_NONE);
    // The flag tells the caller whether the array has to be freed. It is 0 here because the
    // storage on the stack is used as it is.
    EXPECT_EQ(allocated, 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(atoms, storage);

    count = 0;
    atoms = nullptr;
    EXPECT_EQ(atom_alloc(&count, &atoms, &allocated), KERNEL_ERR_NONE);
    EXPECT_EQ(allocated, 1);
    // With no storage given, room for a single atom is allocated and the count is set to match.
    EXPECT_EQ(count, 1);
    ASSERT_NE(atoms, nullptr);
    sysmem_freeptr(atoms);

    /* A count without an array is no storage either. */
    count = 5;
    atoms = nullptr;
    // The flag pointer is optional. Without it the caller has to work out from its own inputs that
    // a new array was made.
    EXPECT_EQ(atom_alloc(&count, &atoms, nullptr), KERNEL_ERR_NONE);
    EXPECT_EQ(count, 1);
    sysmem_freeptr(atoms);

    EXPECT_EQ(atom_alloc(nullptr, &atoms, nullptr), KERNEL_ERR_INVALID_PTR);
}

TEST_F(Atoms, OutArrayAllocationOfACount)
{
    t_atom storage[6];
    // The array has six places but the count claims two, and the count is what decides.
    long count = 2;
    t_atom *atoms = storage;
    char allocated = 9;
    // Four atoms are needed and there is room for two. The call fails instead of allocating a
    // larger array, and the caller's count stays as it was.
    EXPECT_EQ(atom_alloc_array(4, &count, &atoms, &allocated), KERNEL_ERR_GENERIC);
    EXPECT_EQ(allocated, 0);
    EXPECT_EQ(count, 2);

    count = 6;
    EXPECT_EQ(atom_alloc_array(4, &count, &atoms, &allocated), KERNEL_ERR_NONE);
    // The count shrinks from the capacity of 6 to the 4 atoms asked for.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(atoms, storage);

    count = 0;
    atoms = nullptr;
    EXPECT_EQ(atom_alloc_array(4, &count, &atoms, &allocated), KERNEL_ERR_NONE);
    EXPECT_EQ(allocated, 1);
    EXPECT_EQ(count, 4);
    ASSERT_NE(atoms, nullptr);
    EXPECT_GE(sysmem_ptrsize(atoms), 4 * sizeof(t_atom));
    sysmem_freeptr(atoms);

    // With a 64-bit long, the byte size of LONG_MAX atoms does not fit in size_t, so an unchecked
    // multiplication would wrap to a small allocation. Zero and negative counts get the same
    // error.
    for (long wanted : {0L, -1L, LONG_MAX}) {
        count = 0;
        atoms = nullptr;
        allocated = 9;
        EXPECT_EQ(atom_alloc_array(wanted, &count, &atoms, &allocated), KERNEL_ERR_OUT_OF_MEM) << wanted;
        EXPECT_EQ(count, 0);
        EXPECT_EQ(atoms, nullptr);
        EXPECT_EQ(allocated, 0) << "nothing to free";
    }
}

TEST_F(Atoms, DynamicArraysGrowOnlyWhenNeeded)
{
    t_atom fixed[4];
    // Up to and including the capacity of 4 the caller's array is returned, also for zero and
    // negative needs.
    for (long needed : {-1L, 0L, 1L, 4L})
        EXPECT_EQ(atom_dynamic_start(fixed, 4, needed), fixed) << needed;
    // One atom more than the capacity forces a separate array.
    t_atom *grown = atom_dynamic_start(fixed, 4, 5);
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, fixed);
    EXPECT_GE(sysmem_ptrsize(grown), 5 * sizeof(t_atom));

    // Started before the three releases so that a complaint about a wrong one would show up in the
    // captured lines.
    LogCapture log;
    // The function compares its two pointers to decide what to free. Passing the fixed array twice
    // or a null pointer must free nothing, because the fixed array lives on the stack.
    atom_dynamic_end(fixed, grown);
    atom_dynamic_end(fixed, fixed);
    atom_dynamic_end(fixed, nullptr);
    EXPECT_TRUE(log.lines().empty()) << "only the grown array is released";
}

TEST_F(Atoms, Equality)
{
    FakeObject o("thing");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        t_atom a, b;
        long equal;
    };
    // A long equals a float if the float, cut towards zero, gives the long and the remainder is at
    // most about 0.001. So 3.0005 equals 3, but 2.9995 is cut to 2 and does not, although it is
    // just as close. The rule works in both directions from zero: -3.0005 equals -3. The huge
    // floats guard against a match with the limit value that an oversized float converts to.
    // Objects, semicolons and dollar atoms are unequal even to themselves.
    const Case cases[] = {
        {long_atom(3), long_atom(3), 1},
        {long_atom(3), long_atom(4), 0},
        {float_atom(0.5), float_atom(0.5), 1},
        {float_atom(nan), float_atom(nan), 0},
        {long_atom(3), float_atom(3.0), 1},
        {float_atom(3.0), long_atom(3), 1},
        {long_atom(3), float_atom(3.5), 0},
        {long_atom(3), float_atom(3.0005), 1},
        {long_atom(3), float_atom(2.9995), 0},
        {long_atom(3), float_atom(3.0011), 0},
        {long_atom(-3), float_atom(-3.0005), 1},
        {long_atom(0), float_atom(-0.0009), 1},
        {long_atom(INT64_MAX), float_atom(1e300), 0},
        {long_atom(INT64_MIN), float_atom(-1e300), 0},
        {long_atom(0), float_atom(nan), 0},
        {sym_atom("x"), sym_atom("x"), 1},
        {sym_atom("x"), sym_atom("y"), 0},
        {sym_atom("3"), long_atom(3), 0},
        {obj_atom(&o.header), obj_atom(&o.header), 0},
        {typed_atom(ATOMTYPE_SEMI), typed_atom(ATOMTYPE_SEMI), 0},
        {typed_atom(ATOMTYPE_DOLLAR, 1), typed_atom(ATOMTYPE_DOLLAR, 1), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(atom_equal(&c.a, &c.b), c.equal) << describe(c.a) << " vs " << describe(c.b);
    const t_atom one = long_atom(1);
    EXPECT_EQ(atom_equal(&one, nullptr), 0);
    EXPECT_EQ(atom_equal(nullptr, &one), 0);
}

TEST_F(Atoms, CopyIntoCallerStorageOrANewArray)
{
    const t_atom source[] = {long_atom(1), sym_atom("two"), float_atom(3.0)};
    t_atom storage[2];
    long count = 2;
    t_atom *atoms = storage;
    // Three atoms go into two places: the copy is cut and still reports success, so a caller must
    // compare the counts to notice it.
    EXPECT_EQ(copyatoms(3, source, &count, &atoms), KERNEL_ERR_NONE);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(atoms, storage);
    EXPECT_TRUE(same_atom(storage[0], source[0]));
    EXPECT_TRUE(same_atom(storage[1], source[1]));

    // A zero count and a null array request a new array that holds the whole source.
    count = 0;
    atoms = nullptr;
    EXPECT_EQ(copyatoms(3, source, &count, &atoms), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 3);
    for (long i = 0; i < 3; i++)
        EXPECT_TRUE(same_atom(atoms[i], source[i])) << i;
    sysmem_freeptr(atoms);

    count = 0;
    atoms = nullptr;
    // An empty source is an error here, and the outputs keep their empty values, so there is
    // nothing to free.
    EXPECT_EQ(copyatoms(0, source, &count, &atoms), KERNEL_ERR_GENERIC);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(atoms, nullptr);

    EXPECT_EQ(copyatoms(3, source, nullptr, &atoms), KERNEL_ERR_GENERIC);
    EXPECT_EQ(copyatoms(3, source, &count, nullptr), KERNEL_ERR_GENERIC);
    // Reset so that the null source is the only thing wrong with the next call.
    count = 0;
    EXPECT_EQ(copyatoms(3, nullptr, &count, &atoms), KERNEL_ERR_GENERIC);
}

TEST_F(Atoms, CloneSharesObjectsItCannotClone)
{
    // This fake class cannot be cloned, so the copied atoms have to point to the same object as
    // the source.
    FakeObject o("thing");
    const t_atom source[] = {obj_atom(&o.header), long_atom(2), obj_atom(&o.header)};
    // Capturing has to start before the call, since the messages are written while the atoms are
    // cloned.
    LogCapture log;
    long count = 0;
    t_atom *atoms = nullptr;
    EXPECT_EQ(cloneatoms(3, source, &count, &atoms), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 3);
    for (long i = 0; i < 3; i++)
        EXPECT_TRUE(same_atom(atoms[i], source[i])) << i;
    // Releases the array alone. The shared object is a local of this test and must outlive the
    // atoms that point to it.
    sysmem_freeptr(atoms);

    const auto lines = log.lines();
    // The same object appears twice in the source and is reported twice, once per atom and not
    // once per object.
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string &line : lines)
        EXPECT_NE(line.find("cloneatoms: non-clonable object; class is thing"), std::string::npos) << line;
    EXPECT_EQ(cloneatoms(3, source, nullptr, &atoms), KERNEL_ERR_GENERIC);
}

// keep decides what happens when the argument is missing: 1 leaves the marker text in place and 0
// puts a zero there. result is 1 if the atom contained a marker, even when its text ends up
// unchanged.
struct ReplaceCase {
    t_atom atom;
    char marker;
    long keep;
    long result;
    t_atom expected;
};

TEST_F(Atoms, ArgumentMarkersAreReplaced)
{
    const t_atom args[] = {long_atom(10), long_atom(20), float_atom(1.5)};
    // The digit is a zero-based index, so #1 picks args[1], the long 20. A marker on its own takes
    // over the argument's type, while one with text after it becomes a symbol, as in 20-x. Only
    // one digit is read: #12 is argument 1 followed by "2", giving 202. A marker that is kept is
    // written with #, so $5 becomes #5. Dollar atoms react only to the $ marker, and a dollar
    // symbol gives a symbol even without trailing text.
    const ReplaceCase cases[] = {
        {sym_atom("#1"), '#', 0, 1, long_atom(20)},
        {sym_atom("#0"), '#', 0, 1, long_atom(10)},
        {sym_atom("#1-x"), '#', 0, 1, sym_atom("20-x")},
        {sym_atom("#2-x"), '#', 0, 1, sym_atom("1.50-x")},
        {sym_atom("#12"), '#', 0, 1, sym_atom("202")},
        {sym_atom("#5"), '#', 1, 1, sym_atom("#5")},
        {sym_atom("#5"), '#', 0, 1, long_atom(0)},
        {sym_atom("#5-x"), '#', 1, 1, sym_atom("#5-x")},
        {sym_atom("#5-x"), '#', 0, 1, sym_atom("0-x")},
        {sym_atom("$1"), '$', 0, 1, long_atom(20)},
        {sym_atom("$5"), '$', 1, 1, sym_atom("#5")},
        {sym_atom("abc"), '#', 1, 0, sym_atom("abc")},
        {sym_atom("#"), '#', 1, 0, sym_atom("#")},
        {sym_atom("#a1"), '#', 1, 0, sym_atom("#a1")},
        {sym_atom("$1"), '#', 1, 0, sym_atom("$1")},
        {sym_atom(""), '\0', 1, 0, sym_atom("")},
        {typed_atom(ATOMTYPE_DOLLAR, 1), '$', 0, 1, long_atom(20)},
        {typed_atom(ATOMTYPE_DOLLAR, 0), '$', 0, 1, long_atom(10)},
        {typed_atom(ATOMTYPE_DOLLAR, 7), '$', 1, 1, sym_atom("#7")},
        {typed_atom(ATOMTYPE_DOLLAR, -1), '$', 1, 1, sym_atom("#-1")},
        {typed_atom(ATOMTYPE_DOLLAR, 7), '$', 0, 1, long_atom(0)},
        {typed_atom(ATOMTYPE_DOLLAR, 1), '#', 1, 0, typed_atom(ATOMTYPE_DOLLAR, 1)},
        {dollsym_atom("1-name"), '$', 0, 1, sym_atom("20-name")},
        {dollsym_atom("7-name"), '$', 1, 1, sym_atom("#7-name")},
        {dollsym_atom("7-name"), '$', 0, 1, sym_atom("0-name")},
        {dollsym_atom("1"), '$', 0, 1, sym_atom("20")},
        {dollsym_atom(""), '$', 1, 0, dollsym_atom("")},
        {dollsym_atom("1-name"), '#', 1, 0, dollsym_atom("1-name")},
        {long_atom(1), '$', 1, 0, long_atom(1)},
    };
    for (const ReplaceCase &c : cases) {
        // atom_replacearg changes the atom in place, so it works on a copy and the row stays
        // intact for the messages.
        t_atom a = c.atom;
        SCOPED_TRACE(describe(c.atom) + " with marker " + c.marker + (c.keep ? ", keeping" : ""));
        EXPECT_EQ(atom_replacearg(&a, 3, args, c.marker, c.keep, 0), c.result);
        EXPECT_TRUE(same_atom(a, c.expected)) << "became " << describe(a);
    }
}

TEST_F(Atoms, ReplacedTextIsCut)
{
    const t_atom args[] = {long_atom(10), long_atom(20)};
    // The tail alone is longer than the buffer, so the result must be cut whatever the argument's
    // length.
    const std::string text = "#1" + std::string(ATOM_TEXT_BUFFER + 10, 'z');
    t_atom a = sym_atom(text.c_str());
    EXPECT_EQ(atom_replacearg(&a, 2, args, '#', 0, 0), 1);
    ASSERT_EQ(a.a_type, ATOMTYPE_SYM);
    // One place in the buffer is kept for the terminator. The inserted "20" counts towards the
    // limit, so more of the tail is lost.
    EXPECT_EQ(std::strlen(a.a_w.w_sym->s_name), static_cast<size_t>(ATOM_TEXT_BUFFER - 1));
    EXPECT_EQ(std::string(a.a_w.w_sym->s_name, 3), "20z");

    // With no arguments even index 0 is missing. As keep is 0, the marker becomes the long 0, and
    // the null list must not be read.
    t_atom without_args = sym_atom("#0");
    EXPECT_EQ(atom_replacearg(&without_args, 0, nullptr, '#', 0, 0), 1);
    EXPECT_TRUE(same_atom(without_args, long_atom(0)));
}

} // namespace
