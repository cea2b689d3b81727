// The atom array: whole-array and per-atom access, the length edits with
// their exact block sizes, ownership of object atoms, copies and clones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atom_fixtures.h"
#include "log_capture.h"
#include "vyl/vyl.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/types.h"

namespace {

// Exercises the atom array through its C functions, by selector and by class name, reading results
// mostly as lists of longs. After edits the tests compare both the values and the size of the
// block, which must match the count exactly. Ownership is watched through objects of a small class
// whose free method raises g_freed, a global that the fixture sets back to 0 before each test. An
// array frees its objects only if its flag is set and only those it still holds when it is freed
// or its atoms are replaced by a parsed blob.
std::vector<t_atom_long> longs_of(t_atomarray *x)
{
    std::vector<t_atom_long> values;
    for (t_atom_long i = 0; i < x->ac; i++)
        values.push_back(atom_getlong(x->av + i));
    return values;
}

// The local vector may go away on return because atomarray_new copies the atoms it is given.
t_atomarray *array_of(std::vector<t_atom_long> values)
{
    std::vector<t_atom> atoms;
    for (t_atom_long v : values)
        atoms.push_back(long_atom(v));
    return atomarray_new(static_cast<long>(atoms.size()), atoms.data());
}

// The block holds exactly the atoms: no slack after any edit.
void expect_exact_block(t_atomarray *x)
{
    // An empty array has no block at all, so av must be null rather than point to a block of size
    // zero.
    if (x->ac == 0)
        EXPECT_EQ(x->av, nullptr);
    else
        EXPECT_EQ(sysmem_ptrsize(x->av), static_cast<t_ptr_size>(x->ac) * sizeof(t_atom));
}

// Instances of a class that counts how many of them were freed.
int g_freed = 0;

struct Counted {
    t_object ob;
};

// Only the count is kept; the instance has nothing of its own beyond the object header to release.
void counted_free(Counted *)
{
    ++g_freed;
}

t_object *new_counted()
{
    // The static makes the class once, on the first call, and later calls allocate from that same
    // class.
    static t_class *const c =
        class_new("atomarraytest_counted", nullptr, as_method(counted_free), sizeof(Counted), nullptr, 0);
    return static_cast<t_object *>(object_alloc(c));
}

class AtomArray : public ::testing::Test {
protected:
    void SetUp() override { g_freed = 0; }
};

} // namespace

TEST_F(AtomArray, NewCopiesTheAtomsAndIsAnObjectOfItsClass)
{
    t_atom source[] = {long_atom(1), sym_atom("two"), float_atom(3.5)};
    t_atomarray *x = atomarray_new(3, source);
    ASSERT_NE(x, nullptr);
    // Changing the source after the array was made shows that the array kept its own copy; the
    // later creation by name sees the 99.
    source[0] = long_atom(99);
    EXPECT_EQ(object_classname(x), gensym("atomarray"));
    EXPECT_EQ(atomarray_getsize(x), 3);
    EXPECT_EQ(atom_getlong(x->av), 1);
    EXPECT_EQ(atom_getsym(x->av + 1), gensym("two"));
    EXPECT_EQ(atomarray_getflags(x), 0);
    expect_exact_block(x);
    object_free(x);

    t_atomarray *empty = atomarray_new(0, nullptr);
    EXPECT_EQ(atomarray_getsize(empty), 0);
    expect_exact_block(empty);
    object_free(empty);

    // The count is written 2L because object_new takes variable arguments, and an int would not be
    // converted to the long the constructor reads.
    auto *byname = static_cast<t_atomarray *>(object_new(gensym("nobox"), gensym("atomarray"), 2L, source));
    ASSERT_NE(byname, nullptr);
    // The second atom is the symbol "two", which reads as 0 when asked for a long.
    EXPECT_EQ(longs_of(byname), (std::vector<t_atom_long>{99, 0}));
    object_free(byname);
}

TEST_F(AtomArray, SetAndGetAtoms)
{
    t_atomarray *x = array_of({1, 2, 3});
    // The block's address is kept so that the next check can tell overwriting in place from a new
    // block.
    t_atom *own = x->av;
    t_atom same_count[] = {long_atom(7), long_atom(8), long_atom(9)};
    EXPECT_EQ(atomarray_setatoms(x, 3, same_count), KERNEL_ERR_NONE);
    EXPECT_EQ(x->av, own) << "an equal count is overwritten in place";
    EXPECT_EQ(longs_of(x), (std::vector<t_atom_long>{7, 8, 9}));

    EXPECT_EQ(atomarray_setatoms(x, 1, same_count), KERNEL_ERR_NONE);
    EXPECT_EQ(longs_of(x), (std::vector<t_atom_long>{7}));
    expect_exact_block(x);
    EXPECT_EQ(atomarray_setatoms(x, 0, nullptr), KERNEL_ERR_NONE);
    EXPECT_EQ(atomarray_getsize(x), 0);
    expect_exact_block(x);

    atomarray_setatoms(x, 2, same_count);
    long count = 0;
    t_atom *atoms = nullptr;
    EXPECT_EQ(atomarray_getatoms(x, &count, &atoms), KERNEL_ERR_NONE);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(atoms, x->av) << "getatoms hands out the array's own block";

    // A count of 0 with a null pointer asks copyatoms to allocate the block, which then belongs to
    // the caller and is freed below.
    count = 0;
    atoms = nullptr;
    EXPECT_EQ(atomarray_copyatoms(x, &count, &atoms), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 2);
    EXPECT_NE(atoms, x->av);
    EXPECT_EQ(atom_getlong(atoms + 1), 8);
    sysmem_freeptr(atoms);

    // Here the pointer is already set, so count is the room available on entry and the number
    // copied on return: one of the two atoms.
    t_atom mine[1];
    count = 1;
    atoms = mine;
    EXPECT_EQ(atomarray_copyatoms(x, &count, &atoms), KERNEL_ERR_NONE);
    EXPECT_EQ(count, 1) << "the caller's array limits the copy";
    EXPECT_EQ(atom_getlong(mine), 7);

    EXPECT_EQ(atomarray_setatoms(nullptr, 1, mine), KERNEL_ERR_GENERIC);
    EXPECT_EQ(atomarray_getatoms(x, nullptr, &atoms), KERNEL_ERR_GENERIC);
    EXPECT_EQ(atomarray_copyatoms(nullptr, &count, &atoms), KERNEL_ERR_GENERIC);
    object_free(x);
}

TEST_F(AtomArray, IndexAccessRefusesIndexesOutsideTheArray)
{
    t_atomarray *x = array_of({10, 20});
    t_atom a = long_atom(0);
    const t_atom five = long_atom(5);
    // The array holds two atoms, so 2 is the first index past the end; -1 and 100 lie further out
    // on either side.
    for (long index : {-1L, 2L, 100L}) {
        EXPECT_EQ(atomarray_getindex(x, index, &a), KERNEL_ERR_GENERIC) << index;
        EXPECT_EQ(atomarray_setindex(x, index, const_cast<t_atom *>(&five)), KERNEL_ERR_GENERIC) << index;
    }
    EXPECT_EQ(atomarray_getindex(x, 1, &a), KERNEL_ERR_NONE);
    EXPECT_EQ(atom_getlong(&a), 20);
    EXPECT_EQ(atomarray_setindex(x, 0, const_cast<t_atom *>(&five)), KERNEL_ERR_NONE);
    EXPECT_EQ(longs_of(x), (std::vector<t_atom_long>{5, 20}));
    EXPECT_EQ(atomarray_getindex(x, 0, nullptr), KERNEL_ERR_GENERIC);
    object_free(x);
}

struct EditCase {
    const char *what;
    std::vector<t_atom_long> before;
    // A plain function pointer accepts only lambdas that capture nothing, which is why the atoms
    // they use in the test are static.
    void (*edit)(t_atomarray *);
    std::vector<t_atom_long> after;
};

TEST_F(AtomArray, EditsKeepTheBlockExact)
{
    static t_atom nine = long_atom(9);
    static t_atom pair[] = {long_atom(8), long_atom(9)};
    // A shift moves atoms by one place however large its last argument is; the sign gives the
    // direction. From index 2 with -5, the 4 and 5 move forward over the 3 and the last atom
    // stays, giving {1, 2, 4, 5, 5}. From index 0 with 3, {1, 2, 3} becomes {1, 1, 2} and the 3 is
    // lost. Inserting the array's own atom must still give its value, although the pointer leads
    // into the block being changed.
    const EditCase cases[] = {
        {"append", {1, 2}, [](t_atomarray *x) { atomarray_appendatom(x, &nine); }, {1, 2, 9}},
        {"append to empty", {}, [](t_atomarray *x) { atomarray_appendatom(x, &nine); }, {9}},
        {"append two", {1}, [](t_atomarray *x) { atomarray_appendatoms(x, 2, pair); }, {1, 8, 9}},
        {"append none", {1}, [](t_atomarray *x) { atomarray_appendatoms(x, 0, nullptr); }, {1}},
        {"insert", {1, 2}, [](t_atomarray *x) { atomarray_insertatom(x, &nine); }, {9, 1, 2}},
        {"insert into empty", {}, [](t_atomarray *x) { atomarray_insertatom(x, &nine); }, {9}},
        {"insert own atom", {1, 2}, [](t_atomarray *x) { atomarray_insertatom(x, x->av + 1); }, {2, 1, 2}},
        {"chuck middle", {1, 2, 3}, [](t_atomarray *x) { atomarray_chuckindex(x, 1); }, {1, 3}},
        {"chuck last one", {1}, [](t_atomarray *x) { atomarray_chuckindex(x, 0); }, {}},
        {"chuck at count", {1, 2}, [](t_atomarray *x) { atomarray_chuckindex(x, 2); }, {1, 2}},
        {"chuck negative", {1, 2}, [](t_atomarray *x) { atomarray_chuckindex(x, -1); }, {1, 2}},
        {"clear", {1, 2}, [](t_atomarray *x) { atomarray_clear(x); }, {}},
        {"shift toward front", {1, 2, 3, 4, 5}, [](t_atomarray *x) { atomarray_shift(x, 2, -5); }, {1, 2, 4, 5, 5}},
        {"shift toward end", {1, 2, 3}, [](t_atomarray *x) { atomarray_shift(x, 0, 3); }, {1, 1, 2}},
        {"shift by nothing", {1, 2, 3}, [](t_atomarray *x) { atomarray_shift(x, 0, 0); }, {1, 2, 3}},
        {"shift outside", {1, 2, 3}, [](t_atomarray *x) { atomarray_shift(x, 3, 1); }, {1, 2, 3}},
        {"shift the last", {1, 2, 3}, [](t_atomarray *x) { atomarray_shift(x, 2, -1); }, {1, 2, 3}},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.what);
        t_atomarray *x = array_of(c.before);
        c.edit(x);
        EXPECT_EQ(longs_of(x), c.after);
        // Edits that change nothing are held to this too, so a refused index must not leave a
        // block of another size.
        expect_exact_block(x);
        object_free(x);
    }
}

TEST_F(AtomArray, RecentListKeepsTheNewestFirst)
{
    // How a caller keeps a list of recent items: drop the old place of a
    // repeated item, move everything one place back, put it in front.
    t_atomarray *x = array_of({1, 2, 3, 4});
    t_atom three = long_atom(3);
    // The first shift closes the gap, {1, 2, 4, 4}, and the second opens the front, {1, 1, 2, 4},
    // ready for the 3. In the other order the old 3 would have moved before it was dropped.
    atomarray_shift(x, 2, -1);
    atomarray_shift(x, 0, 1);
    atomarray_setindex(x, 0, &three);
    EXPECT_EQ(longs_of(x), (std::vector<t_atom_long>{3, 1, 2, 4}));
    object_free(x);
}

TEST_F(AtomArray, FunallVisitsEveryAtomInOrder)
{
    t_atomarray *x = array_of({1, 2, 3});
    std::vector<t_atom_long> seen;
    // The callback gets a pointer to the array's own atom, so what it writes stays in the array.
    // The plus sign turns the lambda into the function pointer that as_method needs.
    atomarray_funall(x, as_method(+[](t_atom *a, std::vector<t_atom_long> *out) {
                         out->push_back(atom_getlong(a));
                         atom_setlong(a, atom_getlong(a) * 10);
                     }),
                     &seen);
    EXPECT_EQ(seen, (std::vector<t_atom_long>{1, 2, 3}));
    EXPECT_EQ(longs_of(x), (std::vector<t_atom_long>{10, 20, 30}));
    object_free(x);
}

TEST_F(AtomArray, OwnsItsObjectsOnlyWithFlagOneAndOnlyWhenFreed)
{
    t_object *a = new_counted(), *b = new_counted(), *c = new_counted();
    t_atom atoms[] = {obj_atom(a), obj_atom(nullptr), long_atom(3), obj_atom(b)};
    t_atomarray *owner = atomarray_new(4, atoms);
    atomarray_flags(owner, ATOMARRAY_FLAG_FREECHILDREN);
    EXPECT_EQ(atomarray_getflags(owner), 1);

    t_atom replacement = obj_atom(c);
    // From here the array no longer holds a, so freeing it will not reach a, and the test must
    // free it by hand at the end.
    atomarray_setindex(owner, 0, &replacement);
    // Index 2 is the long 3, so the array is left with c, a null object and b; the null one is
    // skipped when the array is freed.
    atomarray_chuckindex(owner, 2);
    EXPECT_EQ(g_freed, 0) << "overwritten and removed objects stay alive";
    object_free(owner);
    EXPECT_EQ(g_freed, 2) << "the objects it held (c and b) go with it";

    t_atom kept[] = {obj_atom(a)};
    t_atomarray *borrower = atomarray_new(1, kept);
    object_free(borrower);
    EXPECT_EQ(g_freed, 2) << "without flag 1 the objects are not freed";

    t_atomarray *cleared = atomarray_new(1, kept);
    atomarray_flags(cleared, ATOMARRAY_FLAG_FREECHILDREN);
    // Clearing lets go of the atoms without freeing their objects, so nothing is left for the flag
    // to act on when the array itself is freed.
    atomarray_clear(cleared);
    atomarray_setatoms(cleared, 0, nullptr);
    object_free(cleared);
    EXPECT_EQ(g_freed, 2) << "clear never frees objects";
    object_free(a);
    EXPECT_EQ(g_freed, 3);
}

TEST_F(AtomArray, DuplicateSharesObjectsAndCloneCopiesThem)
{
    t_string *text = string_new("hello");
    t_object *plain = new_counted();
    t_atom atoms[] = {obj_atom(text), long_atom(2), obj_atom(plain), obj_atom(nullptr)};
    t_atomarray *x = atomarray_new(4, atoms);
    atomarray_flags(x, ATOMARRAY_FLAG_FREECHILDREN);

    // The duplicate points to the same objects but starts with flags 0, so freeing it leaves them
    // to x.
    auto *dup = static_cast<t_atomarray *>(atomarray_duplicate(x));
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(atomarray_getflags(dup), 0);
    EXPECT_EQ(dup->av[0].a_w.w_obj, &text->s_obj);
    object_free(dup);

    // Capturing has to start before the clone, since the messages are written while it is made.
    LogCapture log;
    auto *clone = static_cast<t_atomarray *>(object_clone(x));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(atomarray_getflags(clone), 1);
    ASSERT_EQ(clone->ac, 4);
    auto *cloned_text = static_cast<t_object *>(atom_getobj(clone->av));
    ASSERT_NE(cloned_text, nullptr);
    EXPECT_NE(cloned_text, &text->s_obj);
    EXPECT_STREQ(string_getptr(reinterpret_cast<t_string *>(cloned_text)), "hello");
    EXPECT_EQ(atom_getlong(clone->av + 1), 2);
    EXPECT_EQ(clone->av[2].a_type, ATOMTYPE_OBJ);
    EXPECT_EQ(clone->av[2].a_w.w_obj, nullptr) << "a non-clonable object is not shared";
    EXPECT_EQ(clone->av[3].a_w.w_obj, nullptr);
    const auto lines = log.lines();
    // One line is for the counted object, whose class cannot be cloned, and one for the null
    // object atom, which is logged as class <NULL>.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("atomarray_clone: non-clonable entity; class is atomarraytest_counted"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("class is <NULL>"), std::string::npos) << lines[1];

    // The clone frees its own copy of the string. The counted object was left out of it as a null,
    // so the count stays 0 until x, which does own it, is freed.
    object_free(clone);
    EXPECT_EQ(g_freed, 0);
    object_free(x);
    EXPECT_EQ(g_freed, 1);
    EXPECT_EQ(atomarray_duplicate(nullptr), nullptr);
    EXPECT_EQ(atomarray_clone(nullptr), nullptr);
}

TEST_F(AtomArray, ReachableBySelector)
{
    t_atomarray *x = array_of({4, 5});
    // The answer comes back as object_method's pointer result, so it is cast back to an integer
    // before it is compared.
    EXPECT_EQ(reinterpret_cast<t_atom_long>(object_method(x, gensym("getsize"))), 2);
    t_atom six = long_atom(6);
    object_method(x, gensym("append"), &six);
    long count = 0;
    t_atom *atoms = nullptr;
    object_method(x, gensym("getatoms"), &count, &atoms);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(atom_getlong(atoms + 2), 6);
    object_free(x);
}

TEST_F(AtomArray, BlobIsJsonThatReadsBack)
{
    t_atom atoms[] = {long_atom(1), float_atom(2.5), sym_atom("three")};
    t_atomarray *x = atomarray_new(3, atoms);
    // The null handle lets serializeblob make one, which the caller frees with sysmem_freehandle
    // after its last use.
    t_handle h = nullptr;
    ASSERT_EQ(atomarray_serializeblob(x, &h), KERNEL_ERR_NONE);
    ASSERT_NE(h, nullptr);
    const std::string json = *h;
    EXPECT_NE(json.find("three"), std::string::npos) << json;

    t_object *old = new_counted();
    t_atom held[] = {obj_atom(old)};
    t_atomarray *y = atomarray_new(1, held);
    atomarray_flags(y, ATOMARRAY_FLAG_FREECHILDREN);
    // Unlike setindex and clear, reading a blob into an array with the flag set does free the
    // objects it replaces.
    ASSERT_EQ(atomarray_deserializeblob(y, 0, *h), KERNEL_ERR_NONE);
    EXPECT_EQ(g_freed, 1) << "the atoms it replaced go as it owned them";
    ASSERT_EQ(y->ac, 3);
    EXPECT_EQ(atom_getlong(y->av), 1);
    EXPECT_DOUBLE_EQ(atom_getfloat(y->av + 1), 2.5);
    EXPECT_EQ(y->av[2].a_type, ATOMTYPE_SYM) << "strings read back as symbols";
    EXPECT_EQ(atom_getsym(y->av + 2), gensym("three"));

    // The missing bracket makes the parse fail; the old atoms must survive it, so they can be let
    // go only after the text has been read.
    EXPECT_NE(atomarray_deserializeblob(y, 0, "[1, 2"), KERNEL_ERR_NONE);
    EXPECT_EQ(y->ac, 3) << "a failed parse leaves the atoms";
    EXPECT_EQ(atomarray_serializeblob(nullptr, &h), KERNEL_ERR_GENERIC);
    sysmem_freehandle(h);
    object_free(x);
    object_free(y);
}
