// Where attribute values live and how they convert: the type table through
// the attribute's own storage and through an owner's memory, the size of an
// "attribute" value following every write, arrays in an owner with and
// without a count field, and whole values under concurrent writers.
#include <atomic>
#include <cstring>
#include <thread>

#include "attribute_fixtures.h"
#include "atom_fixtures.h"
#include "vyl/internal/attribute.h"

using namespace attrtest;

namespace {

int g_target; // an address for object atoms

// One row of the type table: in is written through an attribute of this type, and out is the atom
// a read must give back.
struct Conversion {
    const char *type;
    t_atom in;
    t_atom out;
};

bool same_atom(const t_atom &a, const t_atom &b)
{
    // The type decides which member of the atom's union is meaningful, so atoms of different types
    // are unequal before any value is looked at.
    if (a.a_type != b.a_type)
        return false;
    if (a.a_type == ATOMTYPE_FLOAT)
        return a.a_w.w_float == b.a_w.w_float;
    // Symbols and objects share the union's storage with w_long, so this compares their addresses.
    return a.a_w.w_long == b.a_w.w_long;
}

std::vector<Conversion> conversions()
{
    // Narrow types keep the low bits. 300 as "char" is 300 - 256 = 44, and -1 reads back as 255
    // because the byte is unsigned. "int32" drops everything above 32 bits, so 0x100000005 becomes
    // 5. "filepath" is a signed 16-bit value: -2 survives, while 70000 becomes 70000 - 65536 =
    // 4464. An unknown type still writes and reads without an error, but gives a long 0.
    return {
        {"char", long_atom(300), long_atom(44)},
        {"char", long_atom(-1), long_atom(255)},
        {"long", long_atom(-5), long_atom(-5)},
        {"long", float_atom(2.9), long_atom(2)},
        {"int32", long_atom(0x100000005LL), long_atom(5)},
        {"int32", long_atom(-3), long_atom(-3)},
        {"atom_long", long_atom(7), long_atom(7)},
        {"float32", float_atom(0.1), float_atom(static_cast<double>(0.1f))},
        {"float64", long_atom(3), float_atom(3.0)},
        {"float64", float_atom(0.1), float_atom(0.1)},
        {"symbol", sym_atom("abc"), sym_atom("abc")},
        {"object", obj_atom(&g_target), obj_atom(&g_target)},
        {"pointer", obj_atom(&g_target), obj_atom(&g_target)},
        {"atom", sym_atom("whole"), sym_atom("whole")},
        {"atom", float_atom(1.5), float_atom(1.5)},
        {"filepath", long_atom(-2), long_atom(-2)},
        {"filepath", long_atom(70000), long_atom(4464)},
        {"bogus", long_atom(5), long_atom(0)},
    };
}

} // namespace

TEST_F(AttributeObjects, EveryStorageConvertsByTheTypeTable)
{
    int row = 0;
    for (const Conversion &c : conversions()) {
        SCOPED_TRACE(std::string(c.type) + ", row " + std::to_string(++row));
        Owner *owner = new_owner();
        Freed owned{owner};
        t_object *own = attribute_new("v", gensym(c.type), 0, nullptr, nullptr);
        t_object *offset = attr_offset_new("v", gensym(c.type), 0, nullptr, nullptr, kSlot);
        // Four elements of the wider types would not fit in the slot, but each write passes one
        // atom. The count field matters here: without it the write would also clear the three
        // remaining elements, over the fields that follow the slot.
        t_object *array = attr_offset_array_new("v", gensym(c.type), 4, 0, nullptr, nullptr, kListCount, kSlot);
        // Guards run in reverse order of declaration, so the three attributes are freed before the
        // owner.
        Freed a{own}, b{offset}, d{array};
        for (t_object *attr : {own, offset, array}) {
            SCOPED_TRACE(object_classname(attr)->s_name);
            // Both owner-based attributes use the same slot; clearing it keeps the second from
            // passing on the value the first one left there.
            std::memset(owner->slot, 0, sizeof owner->slot);
            EXPECT_EQ(write_value(attr, owner, {c.in}), 0);
            Read r = read_value(attr, owner);
            EXPECT_EQ(r.err, 0);
            // An ASSERT, since the next check indexes the first atom.
            ASSERT_EQ(r.atoms.size(), 1u);
            EXPECT_TRUE(same_atom(r.atoms[0], c.out));
        }
    }
}

TEST_F(AttributeObjects, SizeofGivesWidthsAndNamesUnknownTypes)
{
    // These widths set the step between array elements and how much of a value survives;
    // "filepath" at 2 bytes is why 70000 is cut in the conversion table.
    const std::pair<const char *, long> widths[] = {{"char", 1},    {"long", 8},    {"int32", 4},
                                                    {"atom_long", 8}, {"float32", 4}, {"float64", 8},
                                                    {"symbol", 8},  {"object", 8},  {"pointer", 8},
                                                    {"atom", 16},   {"filepath", 2}};
    for (const auto &w : widths)
        EXPECT_EQ(attribute_sizeof(gensym(w.first)), w.second) << w.first;
    // SetUp cleared the console, so this shows that none of the known types posted an error. It
    // must come before the unknown ones are tried.
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(attribute_sizeof(gensym("bogus")), 0);
    EXPECT_EQ(attribute_sizeof(nullptr), 0);
    // Each failed lookup posts its own error, in call order, and a null type is spelled NULL.
    const std::vector<std::string> expected{"attribute: unknown type 'bogus'", "attribute: unknown type 'NULL'"};
    EXPECT_EQ(errors(), expected);
}

TEST_F(AttributeObjects, AttributeValueFollowsEveryWrite)
{
    t_object *attr = attribute_new("v", gensym("long"), 0, nullptr, nullptr);
    Freed f{attr};
    // A new attribute already holds one cleared value, so reading before any write gives a single
    // 0 and not an empty list.
    EXPECT_EQ(as_longs(read_value(attr, nullptr).atoms), std::vector<t_atom_long>{0});
    EXPECT_EQ(answer(attr, "getsize"), 1);

    EXPECT_EQ(write_value(attr, nullptr, longs({4, 5, 6})), 0);
    EXPECT_EQ(answer(attr, "getsize"), 3);
    EXPECT_EQ(as_longs(read_value(attr, nullptr).atoms), (std::vector<t_atom_long>{4, 5, 6}));

    // A caller's array gets no more than it has room for, and nothing is allocated.
    t_atom room[2];
    // The getter takes a pointer to the array pointer and may replace it. This second pointer lets
    // the test see that it still points at room afterwards.
    t_atom *into = room;
    long count = 2;
    // Three values are stored but count offers room for two, so 4 and 5 are copied and count stays
    // 2.
    EXPECT_EQ(attribute_method_get(nullptr, attr, &count, &into), 0);
    EXPECT_EQ(into, room);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(atom_getlong(&room[1]), 5);

    // "size" grows the block with cleared values and keeps the old ones.
    object_method(attr, gensym("size"), reinterpret_cast<void *>(5L));
    // Growing from 3 to 5 adds two zeros after 4, 5, 6.
    EXPECT_EQ(as_longs(read_value(attr, nullptr).atoms), (std::vector<t_atom_long>{4, 5, 6, 0, 0}));

    // An empty write leaves an empty value: count 0 and no array.
    EXPECT_EQ(write_value(attr, nullptr, {}), 0);
    Read empty = read_value(attr, nullptr);
    // The error code is what separates an empty value from a failed read, as both come without an
    // array.
    EXPECT_EQ(empty.err, 0);
    EXPECT_TRUE(empty.atoms.empty());
    EXPECT_TRUE(empty.null_array);
    EXPECT_EQ(answer(attr, "getsize"), 0);
}

TEST_F(AttributeObjects, OffsetValueIsOneAtomInTheOwner)
{
    Owner *owner = new_owner();
    Freed f{owner};
    t_object *attr = attr_offset_new("number", gensym("long"), 0, nullptr, nullptr, offsetof(Owner, number));
    Freed a{attr};
    EXPECT_EQ(write_value(attr, owner, longs({12, 13})), 0); // extra atoms are ignored
    EXPECT_EQ(owner->number, 12);
    EXPECT_EQ(answer(attr, "getsize"), 1);

    // A count without an array still allocates the one atom.
    long count = 3;
    t_atom *atoms = nullptr;
    // The incoming 3 is ignored when the array is null: one atom is allocated and count is set to
    // 1.
    EXPECT_EQ(attr_offset_get(&owner->ob, attr, &count, &atoms), 0);
    ASSERT_NE(atoms, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(atom_getlong(atoms), 12);
    sysmem_freeptr(atoms);

    // An offset value is always one atom, so an empty write is an error here, while an attribute
    // with its own storage accepts it. The field keeps its 12.
    EXPECT_EQ(write_value(attr, owner, {}), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(owner->number, 12);
    EXPECT_EQ(attr_offset_set(&owner->ob, nullptr, 1, atoms), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(attr_offset_get(&owner->ob, nullptr, &count, &atoms), KERNEL_ERR_INVALID_PTR);

    // The offset is sent as a pointer-sized argument and replaces the old one, so the attribute
    // now points at another field of the owner.
    object_method(attr, gensym("offset"), reinterpret_cast<void *>(offsetof(Owner, listcount)));
    EXPECT_EQ(answer(attr, "getoffset"), static_cast<long>(offsetof(Owner, listcount)));
}

TEST_F(AttributeObjects, OffsetArrayWithAndWithoutCountField)
{
    struct Case {
        const char *what;
        long offsetcount;
        std::vector<t_atom_long> written;
        std::vector<t_atom_long> read;
        std::vector<t_atom_long> stored; // the owner's four elements afterwards
        t_atom_long countfield;
    };
    // An offsetcount of 0 means there is no count field. Such an array reads as all four elements,
    // so a short write clears the rest: {1, 2} is stored as {1, 2, 0, 0}, and listcount keeps its
    // 99. With a count field the length goes there instead, and elements past it keep their old 9.
    // Six values are cut to the maximum of 4, and the count field says 4, not 6.
    const Case cases[] = {
        {"no count field, two values", 0, {1, 2}, {1, 2, 0, 0}, {1, 2, 0, 0}, 99},
        {"count field, two values", kListCount, {1, 2}, {1, 2}, {1, 2, 9, 9}, 2},
        {"count field, too many values", kListCount, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}, {1, 2, 3, 4}, 4},
        {"no count field, nothing", 0, {}, {0, 0, 0, 0}, {0, 0, 0, 0}, 99},
        {"count field, nothing", kListCount, {}, {}, {9, 9, 9, 9}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Owner *owner = new_owner();
        Freed f{owner};
        // The 9s and the 99 are marks that no row writes itself, so each element or count the
        // setter touched shows.
        for (t_atom_long &v : owner->list)
            v = 9;
        owner->listcount = 99;
        t_object *attr = attr_offset_array_new("list", gensym("long"), 4, 0, nullptr, nullptr, c.offsetcount, kList);
        Freed a{attr};
        EXPECT_EQ(write_value(attr, owner, longs(c.written)), 0);
        EXPECT_EQ(std::vector<t_atom_long>(owner->list, owner->list + 4), c.stored);
        EXPECT_EQ(owner->listcount, c.countfield);
        Read r = read_value(attr, owner);
        EXPECT_EQ(r.err, 0);
        EXPECT_EQ(as_longs(r.atoms), c.read);
        // A read of no values gives a null array along with the count of 0.
        EXPECT_EQ(r.null_array, c.read.empty());
    }
}

TEST_F(AttributeObjects, OffsetArrayNeverReadsPastItsMaximum)
{
    Owner *owner = new_owner();
    Freed f{owner};
    t_object *attr = attr_offset_array_new("list", gensym("long"), 4, 0, nullptr, nullptr, kListCount, kList);
    Freed a{attr};
    // The count field is plain owner memory and may hold any number. The getter limits it on both
    // sides: 1000 reads as 4 elements, and -3 as none.
    owner->listcount = 1000;
    EXPECT_EQ(read_value(attr, owner).atoms.size(), 4u);
    owner->listcount = -3;
    EXPECT_TRUE(read_value(attr, owner).atoms.empty());

    // The write puts 3 into the count field, replacing the -3, so the reads below see a valid
    // length again.
    EXPECT_EQ(write_value(attr, owner, longs({5, 6, 7})), 0);
    t_atom room[2];
    t_atom *into = room;
    long count = 2;
    // Three limits apply and the smallest wins: the caller's room of 2 is below both the count
    // field's 3 and the maximum of 4.
    EXPECT_EQ(attr_offset_array_get(&owner->ob, attr, &count, &into), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(atom_getlong(&room[1]), 6);

    object_method(attr, gensym("size"), reinterpret_cast<void *>(2L));
    EXPECT_EQ(answer(attr, "getsize"), 2);
    // The count field still says 3, but the lowered maximum of 2 now bounds the read.
    EXPECT_EQ(as_longs(read_value(attr, owner).atoms), (std::vector<t_atom_long>{5, 6}));
}

TEST_F(AttributeObjects, NullAttributesAreRefused)
{
    const long invalid = KERNEL_ERR_INVALID_PTR;
    // Calls that change something report the error code, while the questions below answer with a
    // neutral value: 0, the empty symbol or a null method.
    EXPECT_EQ(attr_offset_setoffset(nullptr, 8), invalid);
    EXPECT_EQ(attr_offset_array_setoffset(nullptr, 8), invalid);
    EXPECT_EQ(attr_offset_array_setoffsetcount(nullptr, 8), invalid);
    EXPECT_EQ(attr_offset_array_setsize(nullptr, 8), invalid);
    // With a real attribute a null filter means removal, so the error here comes from the null
    // attribute.
    EXPECT_EQ(attr_filterget(nullptr, nullptr), invalid);
    EXPECT_EQ(attr_filterset(nullptr, nullptr), invalid);
    EXPECT_EQ(attr_offset_getoffset(nullptr), 0);
    EXPECT_EQ(attr_offset_array_getsize(nullptr), 0);
    EXPECT_EQ(attr_canget(nullptr), 0);
    EXPECT_EQ(attr_usercanset(nullptr), 0);
    EXPECT_EQ(attr_getname(nullptr), gensym(""));
    EXPECT_EQ(attr_gettype(nullptr), gensym(""));
    EXPECT_EQ(attr_getmethod(nullptr, gensym("get")), nullptr);
    long count = 0;
    t_atom *atoms = nullptr;
    // Count and array are valid here, which leaves the missing attribute as the reason for the
    // refusal.
    EXPECT_EQ(attribute_method_get(nullptr, nullptr, &count, &atoms), invalid);
    EXPECT_EQ(attr_offset_array_set(nullptr, nullptr, 0, nullptr), invalid);
}

// Writers store lists whose atoms all hold one number, of a length that
// varies with it; a reader must always see one writer's whole list.
TEST_F(AttributeObjects, ConcurrentReadersSeeWholeValues)
{
    t_object *attr = attribute_new("v", gensym("long"), 0, nullptr, nullptr);
    Freed f{attr};
    // Readers only ever set this to true, so one torn read by any of them is kept until the end.
    // It is atomic because four threads may write it.
    std::atomic<bool> torn{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([attr, t] {
            for (int i = 0; i < 500; ++i) {
                // The ranges do not overlap: thread 1 uses 1000 to 1499, thread 2 uses 2000 to
                // 2499. Two numbers in one list therefore mean a mix of two writes. The length
                // runs from 1 to 7; for 1003 it is 1 + 1003 % 7 = 3.
                t_atom_long k = t * 1000 + i;
                write_value(attr, nullptr, longs(std::vector<t_atom_long>(1 + k % 7, k)));
                // Resizing to between 1 and 3 values runs alongside the writes. It may cut a list
                // short or pad it with zeros, which is why the readers accept a 0 after the first
                // value.
                if (i % 50 == 0)
                    object_method(attr, gensym("size"), reinterpret_cast<void *>(static_cast<long>(1 + i % 3)));
            }
        });
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([attr, &torn] {
            for (int i = 0; i < 500; ++i) {
                std::vector<t_atom_long> v = as_longs(read_value(attr, nullptr).atoms);
                // v[0] is read only inside the loop, so an empty list would do no harm. A list
                // such as {1003, 1003, 0} passes, while {1003, 2004} counts as torn.
                for (t_atom_long x : v)
                    if (x != v[0] && x != 0)
                        torn = true;
            }
        });
    // Every thread has to end before torn is judged and before the guard frees the attribute they
    // all use.
    for (auto &t : threads)
        t.join();
    EXPECT_FALSE(torn.load());
}
