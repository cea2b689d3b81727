// Attribute values and dictionaries: creation arguments stored in one, a
// saved state applied to an object's attributes (skipped keys, converted
// values, "parameter_enable" last, touched flags cleared), and the check
// that reports keys that are no attributes.
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "atom_fixtures.h"
#include "attr_attr_fixtures.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_dictionary.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

using namespace attrattrtest;

namespace {

// Moves values between argument lists, dictionaries and attributes, and follows what each step
// sets, reports and marks. Nearly all attributes of the test class share one setter, which writes
// its name into a static journal before storing the value, so order and omissions can be read
// back. Setting an attribute leaves the ATTR_DIRTY mark on it; applying a dictionary or cleaning
// the object takes it off again. A good part of the tests asks which attributes a clean reaches
// when objects hide class attributes, classes change or another thread makes classes.
std::vector<std::string> &set_order()
{
    static std::vector<std::string> order;
    return order;
}

// The name goes into the journal first, then the standard setter stores the value, so a test can
// check both the order of the sets and what the attribute holds.
t_kernel_err journaled_setter(t_object *owner, t_object *attr, long ac, t_atom *av)
{
    set_order().push_back(attr_getname(attr)->s_name);
    return attribute_method_set(owner, attr, ac, av);
}

// Gives each test an empty dictionary and a class whose attributes cover the special cases:
// skipped keys, a key applied last, a symbol, plain lists and an array taken whole.
class AttrDictionaries : public AttrAttrTest {
protected:
    t_dictionary *d = nullptr;

    void SetUp() override
    {
        AttrAttrTest::SetUp();
        // The journal outlives a test because it is static, so what an earlier test set must be
        // removed here.
        set_order().clear();
        d = dictionary_new();
        for (const char *name : {"a", "parameter_enable", "style"})
            add_journaled(name, _sym_(long), 0);
        add_journaled("s", _sym_(symbol), 0);
        // This flag alone sets "boxonly" apart: applying a dictionary skips it, and the check
        // reports it as invalid.
        add_journaled("boxonly", _sym_(long), ATTR_IS_JOXSTYLE);
        add_journaled("list", _sym_(atom), 0);
        add_journaled("whole", _sym_(atom), 0);
        // The value 1 under "atomarray" is what makes "whole" receive the array as one object;
        // "list" has the same type but gets the elements.
        class_attr_addattr_parse(cls, "whole", "atomarray", _sym_(long), 0, "1");
    }
    void TearDown() override
    {
        // The dictionary is freed while the object and class from the base fixture still exist.
        object_free(d);
        AttrAttrTest::TearDown();
    }

    void add_journaled(const char *name, t_symbol *type, long flags)
    {
        class_addattr(cls, attribute_new(name, type, flags, nullptr, as_method(&journaled_setter)));
    }

    // Copies the entry into a vector and frees the block the dictionary made for the caller. A
    // missing key gives an empty vector, so tests can check the size alone.
    static std::vector<t_atom> atoms_of(t_dictionary *dict, const char *key)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        std::vector<t_atom> out;
        if (dictionary_copyatoms(dict, gensym(key), &count, &atoms) == KERNEL_ERR_NONE)
            out.assign(atoms, atoms + count);
        sysmem_freeptr(atoms);
        return out;
    }

    t_atom_long flags_of(const char *name) { return attr_getflags(object_attr_get(x, gensym(name))); }
};

TEST_F(AttrDictionaries, CreationArgumentsWithValuesAreStored)
{
    // The 100 comes before any name and is not stored. "@empty" is followed at once by another
    // name and "@last" ends the list, so neither has a value and neither makes an entry. That
    // leaves three: size, name and locked.
    std::vector<t_atom> args = {long_atom(100), sym_atom("@size"), long_atom(3), long_atom(4), sym_atom("@name"),
                                sym_atom("foo"), sym_atom("@empty"), sym_atom("@locked"), long_atom(1),
                                sym_atom("@last")};
    attr_args_dictionary(d, static_cast<short>(args.size()), args.data());
    std::vector<t_atom> size = atoms_of(d, "size");
    ASSERT_EQ(2u, size.size());
    EXPECT_EQ(4, atom_getlong(&size[1]));
    ASSERT_EQ(1u, atoms_of(d, "name").size());
    EXPECT_EQ(gensym("foo"), atom_getsym(&atoms_of(d, "name")[0]));
    EXPECT_EQ(1u, atoms_of(d, "locked").size()) << "no permission is asked";
    EXPECT_FALSE(dictionary_hasentry(d, gensym("empty")));
    EXPECT_FALSE(dictionary_hasentry(d, gensym("last")));
    EXPECT_EQ(3, dictionary_getentrycount(d));
}

TEST_F(AttrDictionaries, ProcessingSetsAttributesAndAppliesParameterEnableLast)
{
    // The key that must be applied last is put in first, so the expected order cannot come from
    // the dictionary's own order.
    dictionary_appendlong(d, gensym("parameter_enable"), 1);
    dictionary_appendlong(d, gensym("a"), 5);
    dictionary_appendstring(d, gensym("s"), "text");
    dictionary_appendlong(d, gensym("style"), 9);
    dictionary_appendlong(d, gensym("boxonly"), 9);
    dictionary_appendlong(d, gensym("nosuch"), 9);
    attr_dictionary_process(x, d);

    EXPECT_EQ(5, object_attr_getlong(x, gensym("a")));
    EXPECT_EQ(gensym("text"), object_attr_getsym(x, gensym("s"))) << "a string reads as its symbol";
    EXPECT_EQ(1, object_attr_getlong(x, gensym("parameter_enable")));
    // "style" is missing although the class has such an attribute, and "boxonly" and "nosuch" are
    // missing as well.
    EXPECT_EQ((std::vector<std::string>{"a", "s", "parameter_enable"}), set_order());
    for (const char *name : {"a", "s", "parameter_enable", "style", "boxonly"})
        EXPECT_EQ(0, flags_of(name) & ATTR_DIRTY) << name << " is not left touched";
    EXPECT_TRUE(fixtures::posted().empty()) << "skipped keys are skipped silently";
}

// Keys that set nothing (skipped, marked as the box's own, or no attribute)
// set nothing however many stand around the one that sets, and that one is
// set wherever it stands, within a box's few keys or past them.
TEST_F(AttrDictionaries, TheKeyThatSetsIsFoundAmongAnyNumberThatSetNothing)
{
    struct Case {
        const char *what;
        long before, after; // unsettable keys around "a"
        bool with_a;
    };
    // "style" and "boxonly" are added to every row first, so "alone" still has two keys ahead of
    // "a", and "past sixteen" has 22.
    const Case cases[] = {
        {"nothing settable", 3, 0, false}, {"alone", 0, 0, true},    {"last of a few", 5, 0, true},
        {"first of many", 0, 30, true},     {"past sixteen", 20, 0, true}, {"many, nothing settable", 30, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        object_attr_setlong(x, gensym("a"), 0);
        // The reset above goes through the journaled setter too, so the journal must be emptied
        // after it and not before.
        set_order().clear();
        t_dictionary *dict = dictionary_new();
        auto add_unsettable = [&](long from, long n) {
            for (long k = from; k < from + n; ++k)
                dictionary_appendlong(dict, gensym(("nosuch" + std::to_string(k)).c_str()), 9);
        };
        dictionary_appendlong(dict, gensym("style"), 9);
        dictionary_appendlong(dict, gensym("boxonly"), 9);
        // The second call for these keys starts numbering at c.before, so no name repeats and
        // every key adds an entry of its own.
        add_unsettable(0, c.before);
        if (c.with_a)
            dictionary_appendlong(dict, gensym("a"), 5);
        add_unsettable(c.before, c.after);
        attr_dictionary_process(x, dict);
        EXPECT_EQ(object_attr_getlong(x, gensym("a")), c.with_a ? 5 : 0);
        EXPECT_EQ(set_order(), c.with_a ? std::vector<std::string>{"a"} : std::vector<std::string>{});
        // The reset to 0 also left the mark on "a", so this must hold even in the rows where the
        // dictionary sets nothing.
        EXPECT_EQ(0, flags_of("a") & ATTR_DIRTY);
        object_free(dict);
    }
}

TEST_F(AttrDictionaries, EachSetFromTheDictionaryIsHeardWithItsAttribute)
{
    // This attribute has the same name as one of the class, so a lookup through x must find it
    // first.
    t_object *own_s = attribute_new("s", _sym_(symbol), 0, nullptr, as_method(&journaled_setter));
    ASSERT_EQ(KERNEL_ERR_NONE, object_addattr(x, own_s));
    // Listening has to start before the dictionary is applied, as the notices are sent while the
    // values are set.
    listen_to_x();
    t_atom elements[] = {long_atom(1), long_atom(2)};
    t_atomarray *list = atomarray_new(2, elements);
    dictionary_appendlong(d, gensym("a"), 5);
    dictionary_appendsym(d, gensym("s"), gensym("q"));
    dictionary_appendatomarray(d, gensym("list"), &list->ob);
    dictionary_appendlong(d, gensym("nosuch"), 9);
    attr_dictionary_process(x, d);

    EXPECT_EQ((std::vector<std::string>{"a", "s", "list"}), set_order());
    std::vector<void *> told;
    // Other words may be heard as well; only the notices of a changed attribute are kept, with the
    // attribute each one carries.
    for (const Heard &h : heard())
        if (h.word == "attr_modified")
            told.push_back(h.data);
    EXPECT_EQ((std::vector<void *>{class_attr_get(cls, gensym("a")), own_s, class_attr_get(cls, gensym("list"))}),
              told)
        << "the object's own attribute, not the class's it hides, is set and told";
    EXPECT_EQ(gensym("q"), object_attr_getsym(x, gensym("s")));
    EXPECT_EQ(0, attr_getflags(own_s) & ATTR_DIRTY);
}

TEST_F(AttrDictionaries, FlagsKeptByMessageAreMarkedAndCleanedAmongRecordOnes)
{
    // A record attribute touched first, then one that keeps its flags its
    // own way: each must be reached the way its class keeps them.
    fixtures::fake_attr *viamessage = fixtures::make_value_attr("viamessage");
    ASSERT_EQ(KERNEL_ERR_NONE, object_addattr(x, &viamessage->ob));
    t_object *own_record = attribute_new("own_record", _sym_(long), 0, nullptr, nullptr);
    ASSERT_EQ(KERNEL_ERR_NONE, object_addattr(x, own_record));
    // "viamessage" comes up twice, the second time right after a record attribute, so the way
    // flags are reached must be chosen anew for each attribute.
    for (const char *name : {"a", "viamessage", "own_record", "viamessage"}) {
        object_attr_setlong(x, gensym(name), 3);
        EXPECT_NE(0, attr_flags_read(object_attr_get(x, gensym(name))) & ATTR_DIRTY) << name;
    }
    EXPECT_NE(0, viamessage->flags & ATTR_DIRTY);
    EXPECT_EQ(3, object_attr_getlong(x, gensym("viamessage"))) << "its own setter and getter";
    object_attr_cleanall(x);
    EXPECT_EQ(0, viamessage->flags & ATTR_DIRTY);
    EXPECT_EQ(0, attr_getflags(own_record) & ATTR_DIRTY);
    EXPECT_EQ(0, flags_of("a") & ATTR_DIRTY);
}

TEST_F(AttrDictionaries, CleaningTakesOnlyTheMarkOffAttributesOfEveryRecordClassInTurn)
{
    // Attributes of the three record classes side by side, their flags
    // written straight into the records as a plug-in may: each loses the
    // mark and keeps every other bit, however the classes alternate, and a
    // second clean finds nothing to change.
    struct Case {
        const char *name;
        t_object *attr;
        // The bits that must outlast a clean; after it, the flags must equal this value exactly.
        t_atom_long other;
    };
    const Case cases[] = {
        {"plain1", attribute_new("plain1", _sym_(long), 0, nullptr, nullptr), ATTR_SET_OPAQUE_USER},
        {"field1", attr_offset_new("field1", _sym_(long), 0, nullptr, nullptr, 0), ATTR_GET_OPAQUE},
        {"array1", attr_offset_array_new("array1", _sym_(long), 2, 0, nullptr, nullptr, 0, 0), ATTR_SET_OPAQUE},
        {"field2", attr_offset_new("field2", _sym_(long), 0, nullptr, nullptr, 0), 0},
        {"plain2", attribute_new("plain2", _sym_(long), 0, nullptr, nullptr), ATTR_GET_OPAQUE_USER},
        {"array2", attr_offset_array_new("array2", _sym_(long), 2, 0, nullptr, nullptr, 0, 0), ATTR_IS_JOXSTYLE},
    };
    for (const Case &c : cases)
        ASSERT_EQ(KERNEL_ERR_NONE, class_addattr(cls, c.attr)) << c.name;
    for (int round = 0; round < 2; ++round) {
        // Round 0 marks the attributes at 0, 2 and 4, round 1 those at 1, 3 and 5. Over both
        // rounds each attribute is cleaned once with the mark and once without it.
        for (size_t i = 0; i < std::size(cases); ++i)
            attr_setflags(cases[i].attr, cases[i].other | (i % 2 == static_cast<size_t>(round) ? ATTR_DIRTY : 0));
        // The second pass starts with no marks left, so it must leave the flags exactly as the
        // first pass did.
        for (int clean = 0; clean < 2; ++clean) {
            object_attr_cleanall(x);
            for (const Case &c : cases)
                EXPECT_EQ(c.other, attr_getflags(c.attr)) << c.name << " round " << round << " clean " << clean;
        }
    }
}

TEST_F(AttrDictionaries, EachCleanSeesTheClassAttributesAsTheyAreThen)
{
    // x is cleaned, the class's attributes change, then y is cleaned: y's
    // clean must reach what the class holds now (a replaced attribute's
    // successor, a new one, every one after the table grew) and leave alone
    // one the class no longer holds.
    t_object *kept = add_class_attr("kept", _sym_(long));
    t_object *gone = add_class_attr("gone", _sym_(long));
    t_object *replaced = nullptr;
    auto *table = static_cast<t_hashtab *>(cls->c_attributes);
    auto set_mark = [](t_object *attr) { attr_setflags(attr, attr_getflags(attr) | ATTR_DIRTY); };
    auto marked = [](t_object *attr) { return (attr_getflags(attr) & ATTR_DIRTY) != 0; };
    struct Change {
        const char *what;
        // Each change answers the attributes to mark and check, so the loop never uses a pointer
        // to one that has been replaced.
        std::function<std::vector<t_object *>()> apply; // the attributes the class holds now
    };
    // The order of these rows matters: the first sets replaced, which the others use, and the last
    // looks up the "added" made by the second. The 300 attributes of the last row are there to
    // make the table grow.
    const Change changes[] = {
        {"replaced", [&] {
             replaced = attribute_new("kept", _sym_(long), 0, nullptr, nullptr);
             class_addattr(cls, replaced);
             return std::vector<t_object *>{replaced, gone};
         }},
        {"added", [&] {
             t_object *added = add_class_attr("added", _sym_(long));
             return std::vector<t_object *>{replaced, gone, added};
         }},
        {"grown", [&] {
             std::vector<t_object *> all{replaced, gone, class_attr_get(cls, gensym("added"))};
             for (int i = 0; i < 300; ++i)
                 all.push_back(add_class_attr(("many" + std::to_string(i)).c_str(), _sym_(long)));
             return all;
         }},
    };
    set_mark(kept);
    object_attr_cleanall(x);
    EXPECT_FALSE(marked(kept));
    for (const Change &change : changes) {
        // This clean comes before the change so that anything kept from it describes the class as
        // it was; y's clean below must not rely on that.
        object_attr_cleanall(x);
        const std::vector<t_object *> held = change.apply();
        for (t_object *attr : held)
            set_mark(attr);
        object_attr_cleanall(y);
        for (t_object *attr : held)
            EXPECT_FALSE(marked(attr)) << change.what << ": " << attr_getname(attr)->s_name;
    }
    // Taken out of the table (and so no longer the class's), it keeps the
    // mark a clean of the class's objects no longer reaches.
    object_attr_cleanall(x);
    // Removing the key takes the attribute out of the table without freeing it, so the pointer
    // stays valid here and the test frees it at the end.
    ASSERT_EQ(KERNEL_ERR_NONE, hashtab_chuckkey(table, gensym("gone")));
    // The mark is set after the removal, so if it is still there the clean did not reach the
    // attribute.
    set_mark(gone);
    object_attr_cleanall(y);
    EXPECT_TRUE(marked(gone)) << "an attribute taken out of the class";
    object_free(gone);
}

TEST_F(AttrDictionaries, CleansOnOneThreadWhileAnotherMakesAndFreesClasses)
{
    // Every class made and freed on the other thread moves the count the
    // cleans' lists are checked against, and frees that class's attributes:
    // the cleans must keep working from lists made again and again, never
    // reaching a freed attribute (a sanitizer build reports it if they do).
    t_object *kept = add_class_attr("kept", _sym_(long));
    constexpr int kRounds = 500;
    std::thread maker([] {
        // The attribute is added before its class is freed, so every round takes an attribute away
        // along with a class.
        for (int i = 0; i < kRounds; ++i) {
            t_class *other = class_new("attrattr_other", nullptr, nullptr, sizeof(t_object), nullptr, 0);
            class_addattr(other, attribute_new("passing", _sym_(long), 0, nullptr, nullptr));
            class_free(other);
        }
    });
    for (int i = 0; i < kRounds * 4; ++i) {
        attr_setflags(kept, attr_getflags(kept) | ATTR_DIRTY);
        // Two objects of the same class take turns, so a clean of one is followed by a clean of
        // the other while classes come and go.
        object_attr_cleanall(i % 2 ? x : y);
        EXPECT_EQ(0, attr_getflags(kept) & ATTR_DIRTY) << "clean " << i;
    }
    // A std::thread destroyed before it is joined ends the program, and the fixture must not be
    // torn down while the other thread still works. The check in the loop is an EXPECT, so a
    // failure there still gets here.
    maker.join();
}

TEST_F(AttrDictionaries, AtomArraysGiveTheirElementsUnlessTakenWhole)
{
    t_atom elements[] = {long_atom(1), obj_atom(string_new("txt")), long_atom(3)};
    t_atomarray *list = atomarray_new(3, elements);
    // The list owns the string object in its second atom, which is then freed with the list.
    atomarray_flags(list, ATOMARRAY_FLAG_FREECHILDREN);
    dictionary_appendatomarray(d, gensym("list"), &list->ob);
    // Only the first atom, the long 1, goes into this array, so the string object is not held by
    // two arrays.
    t_atomarray *whole = atomarray_new(1, elements);
    dictionary_appendatomarray(d, gensym("whole"), &whole->ob);
    attr_dictionary_process(x, d);

    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_getvalueof(x, gensym("list"), &count, &atoms));
    ASSERT_EQ(3, count);
    EXPECT_EQ(1, atom_getlong(&atoms[0]));
    EXPECT_EQ(gensym("txt"), atom_getsym(&atoms[1])) << "a string element reads as its symbol";
    EXPECT_EQ(3, atom_getlong(&atoms[2]));
    sysmem_freeptr(atoms);
    // The same pointer comes back, so the attribute holds the array itself and not a copy or its
    // single element.
    EXPECT_EQ(&whole->ob, object_attr_getobj(x, gensym("whole")));
}

TEST_F(AttrDictionaries, NullSymbolBecomesTheEmptySymbol)
{
    // The attribute starts with another symbol, so the empty one can only have come from the
    // dictionary.
    object_attr_setsym(x, gensym("s"), gensym("before"));
    t_atom nothing = typed_atom(ATOMTYPE_SYM);
    // The type says symbol but the pointer is null, a value that must not be passed on as it is.
    nothing.a_w.w_sym = nullptr;
    dictionary_appendatom(d, gensym("s"), &nothing);
    attr_dictionary_process(x, d);
    EXPECT_EQ(gensym(""), object_attr_getsym(x, gensym("s")));
}

TEST_F(AttrDictionaries, SingleEntriesAnswerTheSetResult)
{
    dictionary_appendlong(d, gensym("a"), 2);
    dictionary_appendlong(d, gensym("style"), 2);
    dictionary_appendlong(d, gensym("nosuch"), 2);
    std::vector<long> results;
    // dictionary_funall passes a single pointer on to the callback, so the object and the list of
    // results travel together in a pair.
    std::pair<t_object *, std::vector<long> *> context{x, &results};
    dictionary_funall(d, as_method(+[](t_dictionary_entry *e, void *self) {
                          auto *r = static_cast<std::pair<t_object *, std::vector<long> *> *>(self);
                          r->second->push_back(attr_dictionary_process_cb(e, r->first));
                      }),
                      &context);
    // The skipped "style" and the unknown "nosuch" answer 0 just as the set one does, so the
    // result does not tell whether anything was set; the journal does.
    EXPECT_EQ((std::vector<long>{0, 0, 0}), results);
    EXPECT_EQ((std::vector<std::string>{"a"}), set_order());
}

TEST_F(AttrDictionaries, ParameterProcessNeedsTheAttributeAndTheEntry)
{
    // The object has the attribute but the dictionary is still empty. The next step turns this
    // round, with an entry and an object whose class lacks the attribute, and only the last has
    // both.
    EXPECT_EQ(KERNEL_ERR_NONE, object_attr_parameter_process(x, d)) << "no entry";
    EXPECT_TRUE(set_order().empty());
    dictionary_appendlong(d, gensym("parameter_enable"), 1);
    t_object *plain = &fixtures::make_probe(fixtures::make_class("attrdict_plain", {}))->ob;
    EXPECT_EQ(KERNEL_ERR_NONE, object_attr_parameter_process(plain, d)) << "no attribute";
    object_free(plain);
    EXPECT_EQ(KERNEL_ERR_NONE, object_attr_parameter_process(x, d));
    EXPECT_EQ((std::vector<std::string>{"parameter_enable"}), set_order());
}

TEST_F(AttrDictionaries, CleanAllClearsEveryTouchedFlag)
{
    object_attr_setlong(x, gensym("a"), 1);
    object_attr_setsym(x, gensym("s"), gensym("q"));
    // Makes sure the mark was there in the first place; otherwise the checks after the clean would
    // pass without it doing anything.
    ASSERT_NE(0, flags_of("a") & ATTR_DIRTY);
    object_attr_cleanall(x);
    EXPECT_EQ(0, flags_of("a") & ATTR_DIRTY);
    EXPECT_EQ(0, flags_of("s") & ATTR_DIRTY);
}

TEST_F(AttrDictionaries, CleanAllClearsAnObjectsOwnAttributesBeforeTheClassesTheyHide)
{
    t_object *own_a = attribute_new("a", _sym_(long), 0, nullptr, nullptr);
    t_object *own_only = attribute_new("own_only", _sym_(long), 0, nullptr, nullptr);
    ASSERT_EQ(KERNEL_ERR_NONE, object_addattr(x, own_a));
    ASSERT_EQ(KERNEL_ERR_NONE, object_addattr(x, own_only));
    t_object *hidden = class_attr_get(cls, gensym("a"));
    t_object *shared = class_attr_get(cls, gensym("s"));
    // All four are marked by hand, so the marks do not depend on which attribute a set through x
    // would reach.
    for (t_object *attr : {own_a, own_only, hidden, shared})
        attr_setflags(attr, attr_getflags(attr) | ATTR_DIRTY);
    object_attr_cleanall(x);
    EXPECT_EQ(0, attr_getflags(own_a) & ATTR_DIRTY);
    EXPECT_EQ(0, attr_getflags(own_only) & ATTR_DIRTY);
    EXPECT_EQ(0, attr_getflags(shared) & ATTR_DIRTY);
    EXPECT_NE(0, attr_getflags(hidden) & ATTR_DIRTY) << "a class attribute hidden by the object's own is not its";
    // The clean leaves this mark in place, so the test takes it off itself before the fixture is
    // torn down.
    attr_setflags(hidden, attr_getflags(hidden) & ~ATTR_DIRTY);
}

namespace {

// A class that names only "s" as its attributes.
void names_only_s(t_object *, long *count, t_symbol ***names)
{
    *names = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *)));
    (*names)[0] = gensym("s");
    *count = 1;
}

} // namespace

TEST_F(AttrDictionaries, CleanAllCleansWhatAClassNamingItsAttributesNames)
{
    // The class answers "attr_getnames" itself, so a clean follows the names it gives instead of
    // everything in its table, where both a and s are found.
    t_class *named = fixtures::make_class("attrdict_named", {{as_method(&names_only_s), "attr_getnames", ATOMTYPE_CANT}});
    class_addattr(named, attribute_new("a", _sym_(long), 0, nullptr, nullptr));
    class_addattr(named, attribute_new("s", _sym_(symbol), 0, nullptr, nullptr));
    t_object *ob = &fixtures::make_probe(named)->ob;
    t_object *a = class_attr_get(named, gensym("a"));
    t_object *s = class_attr_get(named, gensym("s"));
    for (t_object *attr : {a, s})
        attr_setflags(attr, attr_getflags(attr) | ATTR_DIRTY);
    object_attr_cleanall(ob);
    EXPECT_EQ(0, attr_getflags(s) & ATTR_DIRTY);
    EXPECT_NE(0, attr_getflags(a) & ATTR_DIRTY) << "not among the names the class gives";
    object_free(ob);
}

TEST_F(AttrDictionaries, CheckReportsKeysThatAreNoSettableAttributes)
{
    // Of the four keys "a" can be set and "#P" is passed over without a report, although it is no
    // attribute. "boxonly" is one, yet it is reported like an unknown name.
    dictionary_appendlong(d, gensym("a"), 1);
    dictionary_appendlong(d, gensym("nosuch"), 1);
    dictionary_appendlong(d, gensym("boxonly"), 1);
    dictionary_appendlong(d, gensym("#P"), 1);
    // Reported keys do not make the check fail: it still answers KERNEL_ERR_NONE, so a caller
    // learns of them only from the posted lines.
    EXPECT_EQ(KERNEL_ERR_NONE, attr_dictionary_check(x, d));
    EXPECT_EQ((std::vector<std::string>{"invalid attribute nosuch", "invalid attribute boxonly"}), fixtures::posted());
    EXPECT_TRUE(set_order().empty()) << "checking sets nothing";
}

TEST_F(AttrDictionaries, NullArgumentsDoNothing)
{
    // A missing object and a missing dictionary are tried in turn, each with the other argument
    // valid, so each is tested by itself.
    attr_dictionary_process(nullptr, d);
    attr_dictionary_process(x, nullptr);
    attr_args_dictionary(nullptr, 0, nullptr);
    object_attr_cleanall(nullptr);
    // Of these calls the check is the one tested for a result, and it must answer an error for a
    // null object.
    EXPECT_NE(KERNEL_ERR_NONE, attr_dictionary_check(nullptr, d));
    EXPECT_TRUE(set_order().empty());
}

} // namespace
