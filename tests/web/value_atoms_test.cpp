// Atoms and dictionaries to and from the values pages get: the tables of
// kinds, numbers out of the 32-bit range, named dictionary references and
// their retains, the text form, and the bounds of every walk (values that
// hold themselves, deep nesting).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "value_atoms.h"
#include "value_walk.h"
#include "vyl/atom.h"
#include "vyl/atomarray.h"
#include "vyl/dictobj.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/obex.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/string_object.h"
#include "vyl/symbol.h"

using namespace vyl::web;

namespace {

t_atom long_atom(t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    return a;
}

t_atom float_atom(double f)
{
    t_atom a;
    atom_setfloat(&a, f);
    return a;
}

t_atom sym_atom(const char *s)
{
    t_atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

t_atom obj_atom(void *o)
{
    t_atom a;
    atom_setobj(&a, o);
    return a;
}

// Copies the vector into a block from sysmem_newptr, so it can go to FreeAtomsAndObjectsInAtoms or
// sysmem_freeptr. Only the atoms are copied: an object in them gains no retain, so a caller that
// hands over the block with its objects hands over its own reference too.
t_atom *block_of(std::vector<t_atom> atoms)
{
    auto *block = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(atoms.size()) * sizeof(t_atom)));
    for (size_t i = 0; i < atoms.size(); i++)
        block[i] = atoms[i];
    return block;
}

// Reads the count straight from the object's record and takes no retain itself, so looking does
// not change the number.
int32_t retains(void *o)
{
    return object_obex_record(static_cast<t_object *>(o))->r_retaincount;
}

// Writes one letter for the kind and then the value, so a long 3 ("l3") cannot be mistaken for a
// symbol 3 ("s3"). Objects show only their class name; a test that cares about their contents has
// to look inside separately.
std::string atom_text(const t_atom &a)
{
    switch (a.a_type) {
    case ATOMTYPE_NOTHING:
        return "_";
    case ATOMTYPE_LONG:
        return "l" + std::to_string(a.a_w.w_long);
    case ATOMTYPE_FLOAT:
        // Floats borrow the text form of page values, which gives six decimals: -0.25 reads
        // "f-0.250000".
        return "f" + CefValueToString(Value::real(a.a_w.w_float));
    case ATOMTYPE_SYM:
        return "s" + std::string(a.a_w.w_sym->s_name);
    case ATOMTYPE_OBJ:
        return "o" + std::string(object_classname(a.a_w.w_obj)->s_name);
    }
    return "?";
}

// A count of zero gives an empty text and never reads the pointer, so a null block is fine then.
std::string atoms_text(long count, const t_atom *atoms)
{
    std::string text;
    for (long i = 0; i < count; i++)
        text += (i ? " " : "") + atom_text(atoms[i]);
    return text;
}

// Starts from an empty list, so a positive offset also shows how the gap is filled: three atoms at
// offset 2 give five entries, the first two null.
std::string list_text(long count, std::vector<t_atom> atoms, int offset = 0)
{
    ValueList list;
    SetListFromAtoms(count, atoms.data(), list, offset);
    return CefListValueToString(list);
}

} // namespace

TEST(ValueAtoms, AtomsBecomeListEntriesByKind)
{
    // A string object without text becomes "" in a list, where each atom must keep its position.
    // In a dictionary the same object gives no key at all, as the next test shows.
    t_string *empty = string_new(nullptr);
    t_string *text = string_new("words here");
    t_atom inner[] = {long_atom(7), sym_atom("z")};
    t_atomarray *array = atomarray_new(2, inner);
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("k"), 1);
    // The expected text also tells integers from doubles, since only doubles print decimals:
    // 2147483647 still fits and prints bare, while 2147483648 is one too many and prints as
    // 2147483648.000000.
    struct Case {
        std::vector<t_atom> atoms;
        int offset;
        const char *text;
    } cases[] = {
        {{long_atom(1), float_atom(2.5), sym_atom("foo")}, 2, "[null, null, 1, 2.500000, \"foo\"]"},
        {{long_atom(-1), long_atom(2147483647), long_atom(-2147483648LL)}, 0, "[-1, 2147483647, -2147483648]"},
        // Outside the 32-bit range a long travels as a double, exact to 2^53.
        {{long_atom(4294967297LL), long_atom(2147483648LL), long_atom(-2147483649LL)}, 0,
         "[4294967297.000000, 2147483648.000000, -2147483649.000000]"},
        {{obj_atom(empty), obj_atom(text)}, 0, "[\"\", \"words here\"]"},
        {{obj_atom(array), obj_atom(d)}, 0, "[[7, \"z\"], {\"k\" : 1}]"},
        {{obj_atom(nullptr), long_atom(3)}, 0, "[null, 3]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(list_text(static_cast<long>(c.atoms.size()), c.atoms, c.offset), c.text);
    // A longer list keeps its size and its other entries.
    ValueList list{Value::integer(1), Value::integer(2), Value::integer(3)};
    t_atom one = sym_atom("x");
    // One atom at offset 1 may touch index 1 only, so the 2 becomes "x" while the 1 and the 3
    // around it stay.
    SetListFromAtoms(1, &one, list, 1);
    EXPECT_EQ(CefListValueToString(list), "[1, \"x\", 3]");
    // The atoms in the table only borrowed these objects, so each is freed once here, after the
    // last conversion.
    object_free(empty);
    object_free(text);
    object_free(array);
    object_free(d);
}

TEST(ValueAtoms, DictionariesCrossBothWaysAndSkipWhatHasNoCounterpart)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("n"), 4294967296LL);
    dictionary_appendfloat(d, gensym("f"), 0.5);
    dictionary_appendsym(d, gensym("s"), gensym("x"));
    dictionary_appendobject(d, gensym("empty"), reinterpret_cast<t_object *>(string_new(nullptr)));
    dictionary_appendstring(d, gensym("t"), "text");
    // The key "s" is there beforehand with a value of another kind. It must end as "x" and still
    // be second, while new keys are added behind it in the order of the source.
    ValueDictionary out{{"kept", Value::boolean(true)}, {"s", Value::integer(0)}};
    SetDictionaryFromVylDictionary(d, out);
    // Kept keys stay, present ones are replaced in place, and a string
    // object without text gives no key.
    EXPECT_EQ(CefDictionaryValueToString(out),
              "{\"kept\" : true, \"s\" : \"x\", \"n\" : 4294967296.000000, \"f\" : 0.500000, \"t\" : \"text\"}");

    const ValueDictionary in{{"b", Value::boolean(true)},
                             {"a", Value::list({})},
                             {"z", Value()},
                             {"bytes", Value::bytes({1, 2})},
                             {"sub", Value::dictionary({{"deep", Value::list({Value::integer(3)})}})}};
    // The dictionary still holds its five entries from above. Were they not removed first, the
    // five new keys would make the count ten.
    SetVylDictionaryFromDictionary(in, d);
    EXPECT_EQ(dictionary_getentrycount(d), 5);
    EXPECT_FALSE(dictionary_hasentry(d, gensym("n"))) << "emptied first";
    // An empty list has to arrive as an atomarray of size 0, not as a missing or empty atom;
    // otherwise it could not come back as [] below.
    EXPECT_TRUE(dictionary_entryisatomarray(d, gensym("a")));
    t_object *a = nullptr;
    dictionary_getatomarray(d, gensym("a"), &a);
    EXPECT_EQ(atomarray_getsize(reinterpret_cast<t_atomarray *>(a)), 0);
    t_atom z;
    dictionary_getatom(d, gensym("z"), &z);
    // Null and bytes both keep their key but hold an atom of no kind, which is why the count above
    // is five although two values have no counterpart.
    EXPECT_EQ(z.a_type, ATOMTYPE_NOTHING);
    dictionary_getatom(d, gensym("bytes"), &z);
    EXPECT_EQ(z.a_type, ATOMTYPE_NOTHING);
    ValueDictionary back;
    SetDictionaryFromVylDictionary(d, back);
    // The round trip loses things: the keys "z" and "bytes" are left out because their atoms are
    // empty, and true returns as the integer 1 because atoms have no boolean kind.
    EXPECT_EQ(CefDictionaryValueToString(back), "{\"b\" : 1, \"a\" : [], \"sub\" : {\"deep\" : [3]}}");
    object_free(d);
}

TEST(ValueAtoms, EntriesBecomeAtomsByKind)
{
    const ValueList list{Value::boolean(true), Value::integer(3), Value::text("x"), Value(),
                         Value::real(-0.25), Value::bytes({1}), Value::list({Value::integer(1)}),
                         Value::dictionary({{"q", Value::integer(2)}})};
    long count = 0;
    t_atom *atoms = nullptr;
    SetAtomsFromList(list, &count, &atoms);
    // Eight entries give eight atoms. Null and bytes turn into empty atoms and are not dropped, so
    // an index into the list is also an index into the block.
    EXPECT_EQ(atoms_text(count, atoms), "l1 l3 sx _ f-0.250000 _ oatomarray odictionary");
    // The conversion made the block and the objects in it, so each successful call needs its own
    // free before the pointer is used again.
    FreeAtomsAndObjectsInAtoms(count, atoms);

    SetAtomsFromListOffset(list, 6, &count, &atoms);
    EXPECT_EQ(atoms_text(count, atoms), "oatomarray odictionary");
    FreeAtomsAndObjectsInAtoms(count, atoms);
    // 8 is exactly the size of the list, 9 lies past it and -1 before it. Each gives a count of 0
    // and a null block, so there is nothing to free afterwards.
    for (long offset : {8L, 9L, -1L}) {
        atoms = reinterpret_cast<t_atom *>(&count); // must be overwritten
        SetAtomsFromListOffset(list, offset, &count, &atoms);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(atoms, nullptr);
    }

    t_atom one;
    // Only a missing destination is an error. An index outside the list, 99 here, reports success
    // and writes an empty atom.
    EXPECT_EQ(SetAtomFromCefListValue(list, 2, nullptr), -2);
    EXPECT_EQ(SetAtomFromCefListValue(list, 2, &one), 0);
    EXPECT_EQ(atom_text(one), "sx");
    EXPECT_EQ(SetAtomFromCefListValue(list, 99, &one), 0);
    EXPECT_EQ(atom_text(one), "_");
    const ValueDictionary dictionary{{"k", Value::integer(5)}};
    EXPECT_EQ(SetAtomFromCefDictionaryValue(dictionary, "k", nullptr), -2);
    EXPECT_EQ(SetAtomFromCefDictionaryValue(dictionary, "k", &one), 0);
    EXPECT_EQ(atom_text(one), "l5");
}

TEST(ValueAtoms, NamedReferencesResolveOnlyForRegisteredNames)
{
    t_dictionary *d = dictionary_new();
    t_symbol *name = gensym("valueatoms_known");
    // This is the one name in the table that resolves. The other cases keep their atoms because
    // the word "dictionary" comes last, is followed by an unknown name, or is followed by a
    // number.
    dictobj_register(d, &name);
    struct Case {
        std::vector<t_atom> atoms;
        const char *text;
    } cases[] = {
        {{sym_atom("a"), sym_atom("dictionary")}, "sa sdictionary"},
        {{sym_atom("dictionary"), sym_atom("valueatoms_nosuch")}, "sdictionary svalueatoms_nosuch"},
        {{sym_atom("dictionary"), long_atom(3)}, "sdictionary l3"},
        {{long_atom(1), sym_atom("dictionary"), sym_atom("valueatoms_known"), long_atom(2)}, "l1 odictionary l2"},
    };
    for (const Case &c : cases) {
        t_atom *input = block_of(c.atoms);
        long count = static_cast<long>(c.atoms.size());
        t_atom *atoms = input;
        // Count and block are both passed by address because a resolved pair shrinks to one object
        // atom: the last case goes in as four atoms and comes out as three.
        ReplaceNamedDictReferencesWithObjects(&count, &atoms);
        EXPECT_EQ(atoms_text(count, atoms), c.text);
        EXPECT_NE(atoms, input) << "a new block; the input stays the caller's";
        // Freeing the new block gives back the retain its dictionary atom holds. The input has
        // only numbers and symbols, so its memory alone is freed.
        FreeAtomsAndObjectsInAtoms(count, atoms);
        sysmem_freeptr(input);
    }
    EXPECT_EQ(retains(d), 1) << "every retain given back";
    object_free(d);
}

TEST(ValueAtoms, ObjectsBecomeNamedReferencesThatHoldOneRetain)
{
    // Without dictionaries or arrays the block passes unchanged, not freed.
    t_atom *plain = block_of({long_atom(1), sym_atom("dictionary"), sym_atom("x")});
    long count = 3;
    t_atom *atoms = plain;
    ReplaceObjectsWithNamedReferences(&count, &atoms);
    EXPECT_EQ(atoms, plain);
    EXPECT_EQ(count, 3);
    FreeAtomsAndObjectsInAtoms(count, atoms); // the plain pair holds no retain: nothing released

    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("a"), 1);
    t_atom inner[] = {long_atom(4)};
    t_atomarray *array = atomarray_new(1, inner);
    t_string *text = string_new("kept");
    // The creators' references to the array, the dictionary and the string go into the block,
    // which is why none of the three is freed by itself later.
    atoms = block_of({obj_atom(array), long_atom(2), obj_atom(d), obj_atom(text)});
    count = 4;
    // The dictionary and the array each grow into the word "dictionary" and a name, so four atoms
    // become 2 + 1 + 2 + 1 = 6. The array is wrapped in a dictionary, under the key "array", to
    // have something a name can refer to.
    ReplaceObjectsWithNamedReferences(&count, &atoms);
    ASSERT_EQ(count, 6);
    // The comparison stops after 13 characters, just behind the "s" that opens the name, because
    // the name itself is not known beforehand.
    EXPECT_EQ(atoms_text(count, atoms).substr(0, 13), "sdictionary s");
    EXPECT_EQ(atom_text(atoms[2]), "l2");
    EXPECT_EQ(atom_text(atoms[5]), "ostring") << "another class passes unchanged";
    // The lookup takes a retain of its own. It must be released before the counts and the
    // deregistration are checked, or both would come out wrong.
    t_dictionary *wrapped = dictobj_findregistered_retain(atoms[1].a_w.w_sym);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(dictionary_getentrycount(wrapped), 1);
    EXPECT_TRUE(dictionary_entryisatomarray(wrapped, gensym("array")));
    dictobj_release(wrapped);
    // The name leads to the very dictionary that was put in, not to a copy.
    EXPECT_EQ(dictobj_findregistered_retain(atoms[4].a_w.w_sym), d);
    dictobj_release(d);
    EXPECT_EQ(retains(d), 1) << "held by the block's pair alone, the input's reference given back";
    // The names are read out now because the block is gone after the free, and they are needed to
    // show that both dictionaries left the registry with it.
    t_symbol *dname = atoms[4].a_w.w_sym;
    t_symbol *aname = atoms[1].a_w.w_sym;
    FreeAtomsAndObjectsInAtoms(count, atoms);
    EXPECT_EQ(object_findregistered(gensym("dictionary"), dname), nullptr);
    EXPECT_EQ(object_findregistered(gensym("dictionary"), aname), nullptr);

    // Objects passed through a second time keep their records.
    t_dictionary *again = dictionary_new();
    atoms = block_of({obj_atom(again), long_atom(0)});
    count = 2;
    ReplaceObjectsWithNamedReferences(&count, &atoms);
    ASSERT_EQ(count, 3);
    t_symbol *first = atoms[1].a_w.w_sym;
    // The plain 0 makes room for a new array, so the second call gets one finished pair and one
    // object. Only the object grows, which takes the count from three to four.
    atoms[2] = obj_atom(atomarray_new(0, nullptr));
    ReplaceObjectsWithNamedReferences(&count, &atoms);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(atoms[1].a_w.w_sym, first);
    FreeAtomsAndObjectsInAtoms(count, atoms);
    // One free has to be enough. A second retain taken while the pair passed through again would
    // leave the name registered.
    EXPECT_EQ(object_findregistered(gensym("dictionary"), first), nullptr);
}

TEST(ValueAtoms, TextFormsFollowTheKinds)
{
    // Text is put between quotes without escaping, and a percent sign is plain text, so the result
    // is for reading and cannot in general be parsed as JSON.
    const struct {
        Value value;
        const char *text;
    } cases[] = {
        {Value(), "null"},
        {Value::boolean(false), "false"},
        {Value::integer(-12), "-12"},
        {Value::real(0.5), "0.500000"},
        {Value::text("a%s \"q\""), "\"a%s \"q\"\""},
        {Value::bytes({}), "(binary)"},
        {Value::dictionary({}), "{}"},
        {Value::list({}), "[]"},
        {Value::dictionary({{"a", Value::integer(1)}, {"b", Value::text("x")}}), "{\"a\" : 1, \"b\" : \"x\"}"},
        {Value::list({Value::real(0.5), Value::boolean(true)}), "[0.500000, true]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CefValueToString(c.value), c.text);
}

TEST(ValueAtoms, WalksStopAtThemselvesAtDepthAndAtTheirBudget)
{
    // A dictionary stored in itself.
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("n"), 1);
    t_atom self = obj_atom(d);
    dictionary_appendatom_flags(d, gensym("me"), &self, OBJ_FLAG_REF);
    ValueDictionary out;
    SetDictionaryFromVylDictionary(d, out);
    // The inner entry is null at its first return to a dictionary still being walked, long before
    // the depth limit, and the entry beside it survives.
    EXPECT_EQ(CefDictionaryValueToString(out), "{\"n\" : 1, \"me\" : null}");
    ValueList list;
    SetListFromAtoms(1, &self, list, 0);
    EXPECT_EQ(CefListValueToString(list), "[{\"n\" : 1, \"me\" : null}]");
    // The entry is removed before the free, so that freeing the dictionary does not meet itself
    // among its own entries.
    dictionary_deleteentry(d, gensym("me"));
    object_free(d);

    // A hundred dictionaries nested: null from the 64th level down.
    t_dictionary *top = dictionary_new();
    t_dictionary *at = top;
    for (int i = 0; i < 100; i++) {
        t_dictionary *sub = dictionary_new();
        dictionary_appenddictionary(at, gensym("d"), reinterpret_cast<t_object *>(sub));
        at = sub;
    }
    // The conversion keeps keys that are already there. A leftover "n" would be the front entry
    // and end the loop below at once.
    out.clear();
    SetDictionaryFromVylDictionary(top, out);
    int levels = 0;
    const ValueDictionary *walk = &out;
    // Every level has a single key, so the front entry is always the way down.
    while (!walk->empty() && walk->front().second.type() == Value::Type::dictionary) {
        walk = &walk->front().second.as_dictionary();
        levels++;
    }
    // The loop counts the dictionaries below the outermost one, hence one less than the limit. The
    // entry after the last of them is still present, but null.
    EXPECT_EQ(levels, kValueMaxDepth - 1);
    ASSERT_FALSE(walk->empty());
    EXPECT_EQ(walk->front().second.type(), Value::Type::null);
    object_free(top);

    // Deep page values stop the same way into atoms.
    Value deep = Value::integer(1);
    for (int i = 0; i < 100; i++)
        deep = Value::list({deep});
    long count = 0;
    t_atom *atoms = nullptr;
    SetAtomsFromList({deep}, &count, &atoms);
    ValueList back;
    SetListFromAtoms(count, atoms, back, 0);
    FreeAtomsAndObjectsInAtoms(count, atoms);
    std::string text = CefListValueToString(back);
    EXPECT_NE(text.find("[null]"), std::string::npos);
    // The only 1 sits under more than a hundred lists, so its digit would appear in the text if
    // the nesting had been followed to the end.
    EXPECT_EQ(text.find('1'), std::string::npos);

    // A wide value stops after its budget of values.
    std::vector<t_atom> wide(static_cast<size_t>(kValueMaxCount) + 5, long_atom(2));
    list.clear();
    SetListFromAtoms(static_cast<long>(wide.size()), wide.data(), list, 0);
    // The list is flat, so depth plays no part. It keeps its full size: the last entry within the
    // budget is still converted, and the next one is null.
    ASSERT_EQ(list.size(), wide.size());
    EXPECT_EQ(list[static_cast<size_t>(kValueMaxCount) - 1], Value::integer(2));
    EXPECT_EQ(list[static_cast<size_t>(kValueMaxCount)].type(), Value::Type::null);
}
