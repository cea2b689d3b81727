// Storing into and reading from dictionaries: key order, replacing in
// place, the value kinds, converting reads, removal and clearing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "atom_fixtures.h"
#include "attr_args_fixtures.h"
#include "container_probes.h"
#include "dictionary_fixtures.h"
#include "log_capture.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/types.h"

using namespace dicttest;
using probes::Listening;
using probes::make_probe;
using probes::obj;
using probes::times_freed;

// Storing under an existing key changes the value but not the position: beta stays between alpha
// and gamma, while the new key delta goes to the end. The old probe is freed exactly once.
TEST(DictionaryStore, ReplacingKeepsThePlaceAndFreesTheOldValue)
{
    Dict d = make();
    t_atom_long old_id = probes::fresh_id();
    dictionary_appendlong(d.get(), s("alpha"), 1);
    dictionary_appendobject(d.get(), s("beta"), obj(make_probe(old_id)));
    dictionary_appendlong(d.get(), s("gamma"), 3);
    // Attached after the first three stores, so only the two below are heard. A replacement is
    // announced with the same message as a new entry.
    Listening listening(d->d_table);

    ASSERT_EQ(dictionary_appendsym(d.get(), s("beta"), s("new")), 0);
    ASSERT_EQ(dictionary_appendlong(d.get(), s("delta"), 4), 0);

    EXPECT_EQ(ordered_keys(d.get()), (std::vector<std::string>{"alpha", "beta", "gamma", "delta"}));
    EXPECT_EQ(times_freed(old_id), 1u);
    EXPECT_EQ(dictionary_getentrycount(d.get()), 4);
    t_symbol *value = nullptr;
    EXPECT_EQ(dictionary_getsym(d.get(), s("beta"), &value), 0);
    EXPECT_EQ(value, s("new"));
    EXPECT_EQ(listening.heard(), (std::vector<std::string>{"hashtab_entry_new beta", "hashtab_entry_new delta"}));
}

// A list of one is not reduced to its atom: the entry still reports itself as an atom array, yet
// reading it gives the single atom with a count of 1.
TEST(DictionaryStore, OneAtomIsStillAnAtomArray)
{
    Dict d = make();
    t_atom one = long_atom(7);
    ASSERT_EQ(dictionary_appendatoms(d.get(), s("list"), 1, &one), 0);
    EXPECT_EQ(dictionary_entryisatomarray(d.get(), s("list")), 1);
    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(dictionary_getatoms(d.get(), s("list"), &count, &atoms), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(atom_getlong(atoms), 7);

    // A plain value gives its own atom.
    dictionary_appendfloat(d.get(), s("x"), 2.5);
    ASSERT_EQ(dictionary_getatoms(d.get(), s("x"), &count, &atoms), 0);
    EXPECT_EQ(count, 1);
    EXPECT_DOUBLE_EQ(atom_getfloat(atoms), 2.5);
}

// A string entry is kept as a string object until someone asks for an atom or a symbol. That read
// changes the stored entry itself, so afterwards it no longer reports itself as a string.
TEST(DictionaryStore, StringsStayStringsUntilReadAsAtoms)
{
    Dict d = make();
    ASSERT_EQ(dictionary_appendstring(d.get(), s("name"), "hello world"), 0);
    // A second string, still unconverted when the first one has been read as an atom, so that the
    // symbol read can be tried on a fresh entry.
    ASSERT_EQ(dictionary_appendstring(d.get(), s("other"), "more"), 0);
    EXPECT_EQ(dictionary_entryisstring(d.get(), s("name")), 1);
    const char *text = nullptr;
    ASSERT_EQ(dictionary_getstring(d.get(), s("name"), &text), 0);
    EXPECT_STREQ(text, "hello world");
    EXPECT_EQ(dictionary_entryisstring(d.get(), s("name")), 1) << "getstring does not convert";

    t_atom a;
    ASSERT_EQ(dictionary_getatom(d.get(), s("name"), &a), 0);
    EXPECT_EQ(a.a_type, ATOMTYPE_SYM);
    EXPECT_EQ(a.a_w.w_sym, s("hello world"));
    EXPECT_EQ(dictionary_entryisstring(d.get(), s("name")), 0);

    t_symbol *sym = nullptr;
    ASSERT_EQ(dictionary_getsym(d.get(), s("other"), &sym), 0);
    EXPECT_EQ(sym, s("more"));
    EXPECT_EQ(dictionary_entryisstring(d.get(), s("other")), 0);
}

// Numbers convert into each other, 3.75 becoming 3 and 5 becoming 5.0, but a number becomes
// neither a symbol nor an object nor a dictionary.
TEST(DictionaryStore, TypedReadsConvertOrFail)
{
    Dict d = make();
    dictionary_appendlong(d.get(), s("n"), 5);
    dictionary_appendfloat(d.get(), s("x"), 3.75);
    t_symbol *sym = s("untouched");
    EXPECT_EQ(dictionary_getsym(d.get(), s("n"), &sym), -1);
    // The failed read did not leave the old value in place: it wrote the empty symbol, so a caller
    // cannot keep its own default in the variable beforehand.
    EXPECT_EQ(sym, s(""));
    t_atom_long n = 0;
    EXPECT_EQ(dictionary_getlong(d.get(), s("x"), &n), 0);
    EXPECT_EQ(n, 3);
    double x = 0;
    EXPECT_EQ(dictionary_getfloat(d.get(), s("n"), &x), 0);
    EXPECT_DOUBLE_EQ(x, 5.0);
    // Starts at a bogus address, so the null below must have been written by the failing read.
    t_object *o = reinterpret_cast<t_object *>(1);
    EXPECT_EQ(dictionary_getobject(d.get(), s("n"), &o), -1);
    EXPECT_EQ(o, nullptr);
    EXPECT_EQ(dictionary_getlong(d.get(), s("absent"), &n), -1);
    EXPECT_EQ(dictionary_getdictionary(d.get(), s("n"), &o), -1);
    EXPECT_EQ(dictionary_hasentry(d.get(), s("n")), 1);
    EXPECT_EQ(dictionary_hasentry(d.get(), s("absent")), 0);
}

// The variants with a default still return -1 when the read fails, but the output then holds the
// default. A present key ignores it: n gives 5, not 9.
TEST(DictionaryStore, DefaultsReplaceFailedReads)
{
    Dict d = make();
    dictionary_appendlong(d.get(), s("n"), 5);
    t_atom_long n = 0;
    EXPECT_EQ(dictionary_getdeflong(d.get(), s("n"), &n, 9), 0);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(dictionary_getdeflong(d.get(), s("absent"), &n, 9), -1);
    EXPECT_EQ(n, 9);
    double x = 0;
    dictionary_getdeffloat(d.get(), s("absent"), &x, 1.5);
    EXPECT_DOUBLE_EQ(x, 1.5);
    t_symbol *sym = nullptr;
    // A present value of the wrong kind counts as a failed read too, not just an absent key.
    dictionary_getdefsym(d.get(), s("n"), &sym, s("fallback"));
    EXPECT_EQ(sym, s("fallback")) << "a long is no symbol";
    const char *text = nullptr;
    dictionary_getdefstring(d.get(), s("absent"), &text, "dflt");
    EXPECT_STREQ(text, "dflt");
    t_atom def = sym_atom("d"), a = long_atom(0);
    dictionary_getdefatom(d.get(), s("absent"), &a, &def);
    EXPECT_EQ(a.a_w.w_sym, s("d"));
    long count = 42;
    t_atom *atoms = nullptr;
    EXPECT_EQ(dictionary_getdefatoms(d.get(), s("absent"), &count, &atoms, &def), -1);
    // The result points at the caller's own default and not at a copy, so def must live as long as
    // atoms is used.
    EXPECT_EQ(atoms, &def);
    EXPECT_EQ(count, 42) << "the count stays as it was";
}

// What dictionary_getstring gives for entries that are not strings. A dollar atom shows its number
// when it is a single digit, so 3 gives $3, but 12 gives $0. A long succeeds with empty text, so
// the status alone does not tell that there was something to read.
TEST(DictionaryStore, TextOfEachValueKind)
{
    struct Case {
        const char *key;
        t_atom value;
        const char *text;
    };
    const Case cases[] = {
        {"sym", sym_atom("word"), "word"},
        {"semi", typed_atom(ATOMTYPE_SEMI), ";"},
        {"comma", typed_atom(ATOMTYPE_COMMA), ","},
        {"dollar", typed_atom(ATOMTYPE_DOLLAR, 3), "$3"},
        {"bigdollar", typed_atom(ATOMTYPE_DOLLAR, 12), "$0"},
        {"dollsym", dollsym_atom("1-name"), "$1-name"},
        {"number", long_atom(17), ""},
    };
    Dict d = make();
    // Stores all the kinds before reading any, so every read happens with the other entries
    // present.
    for (const Case &c : cases)
        dictionary_appendatom(d.get(), s(c.key), &c.value);
    for (const Case &c : cases) {
        const char *text = nullptr;
        ASSERT_EQ(dictionary_getstring(d.get(), s(c.key), &text), 0) << c.key;
        EXPECT_STREQ(text, c.text) << c.key;
    }
    const char *text = "kept";
    EXPECT_EQ(dictionary_getstring(d.get(), s("absent"), &text), -1);
}

// An object of the wrong class or a null value is refused with -1 and leaves no entry behind. The
// caller keeps what it offered, which is why the array is freed at the end and other by its
// handle.
TEST(DictionaryStore, WrongClassesAndNullArgumentsAreRefused)
{
    Dict d = make();
    Dict other = make();
    t_atomarray *array = atomarray_new(0, nullptr);
    EXPECT_EQ(dictionary_appendatomarray(d.get(), s("a"), reinterpret_cast<t_object *>(other.get())), -1);
    EXPECT_EQ(dictionary_appenddictionary(d.get(), s("a"), reinterpret_cast<t_object *>(array)), -1);
    EXPECT_EQ(dictionary_appenddictionary(d.get(), s("a"), nullptr), -1);
    EXPECT_EQ(dictionary_appendatom(d.get(), s("a"), nullptr), -1);
    EXPECT_EQ(dictionary_appendlong(nullptr, s("a"), 1), -1);
    EXPECT_EQ(dictionary_appendstring(d.get(), s("a"), nullptr), -1);
    EXPECT_EQ(dictionary_getentrycount(d.get()), 0);
    object_free(array);
}

// Both calls take the entry out and announce it with the same message. They differ only in the
// value: dictionary_chuckentry leaves it to the caller, dictionary_deleteentry frees it.
TEST(DictionaryStore, ChuckKeepsTheValueDeleteFreesIt)
{
    Dict d = make();
    t_atom_long kept = probes::fresh_id(), dropped = probes::fresh_id();
    probes::Probe *survivor = make_probe(kept);
    dictionary_appendobject(d.get(), s("kept"), obj(survivor));
    dictionary_appendobject(d.get(), s("dropped"), obj(make_probe(dropped)));
    // Attached once both entries are in, so the list below holds removals only. The second delete
    // of the same key fails and adds no message.
    Listening listening(d->d_table);

    EXPECT_EQ(dictionary_chuckentry(d.get(), s("kept")), 0);
    EXPECT_EQ(dictionary_deleteentry(d.get(), s("dropped")), 0);
    EXPECT_EQ(dictionary_deleteentry(d.get(), s("dropped")), -1);

    EXPECT_EQ(times_freed(kept), 0u);
    EXPECT_EQ(times_freed(dropped), 1u);
    EXPECT_EQ(dictionary_getentrycount(d.get()), 0);
    EXPECT_EQ(listening.heard(),
              (std::vector<std::string>{"hashtab_entry_free kept", "hashtab_entry_free dropped"}));
    // After the chuck nobody else owns this probe.
    object_free(survivor);
}

// Four ways to store a pointer, then the dictionary goes out of scope and the counters tell which
// objects went with it: the plain one did, those under OBJ_FLAG_REF and OBJ_FLAG_DATA did not.
TEST(DictionaryStore, OwnershipFlagsDecideWhatIsFreed)
{
    t_atom_long owned = probes::fresh_id(), ref = probes::fresh_id(), data = probes::fresh_id();
    probes::Probe *by_ref = make_probe(ref), *as_data = make_probe(data);
    {
        Dict d = make();
        dictionary_appendobject(d.get(), s("owned"), obj(make_probe(owned)));
        dictionary_appendobject_flags(d.get(), s("ref"), obj(by_ref), OBJ_FLAG_REF);
        dictionary_appendobject_flags(d.get(), s("data"), obj(as_data), OBJ_FLAG_DATA);
        // The block is raw memory and not an object, so the flag is what keeps it from being
        // handled as one. It has no counter to check.
        dictionary_appendobject_flags(d.get(), s("block"), reinterpret_cast<t_object *>(sysmem_newptr(64)),
                                      OBJ_FLAG_MEMORY);
    }
    EXPECT_EQ(times_freed(owned), 1u);
    EXPECT_EQ(times_freed(ref), 0u);
    EXPECT_EQ(times_freed(data), 0u);
    // Neither flag gave the dictionary ownership, so both probes are still alive here and are the
    // test's to free.
    object_free(by_ref);
    object_free(as_data);
}

// DICTIONARY_FLAG_CLONED asks for a copy of the value. When the class cannot be cloned, the store
// still succeeds, but with the caller's own pointer and without taking ownership. The caller must
// then keep the object alive as long as the entry is read.
TEST(DictionaryStore, ANonClonableCopyIsStoredAsAReferenceOnly)
{
    LogCapture log;
    t_atom_long id = probes::fresh_id();
    probes::Probe *p = make_probe(id);
    t_atom a = obj_atom(p);
    {
        Dict d = make();
        ASSERT_EQ(dictionary_appendatom_flags(d.get(), s("p"), &a, DICTIONARY_FLAG_CLONED), 0);
        t_object *stored = nullptr;
        ASSERT_EQ(dictionary_getobject(d.get(), s("p"), &stored), 0);
        // The same pointer as was passed in, so no copy was made.
        EXPECT_EQ(stored, obj(p));
    }
    EXPECT_EQ(times_freed(id), 0u) << "the caller still owns it";
    std::vector<std::string> lines = log.lines();
    ASSERT_FALSE(lines.empty());
    // The message is looked for in the last line captured, so the store must log it after anything
    // else.
    EXPECT_NE(lines.back().find("dictionary_appendatom_flags: non-clonable object; class is containers_probe"),
              std::string::npos);
    object_free(p);
}

// With the clone flag, objects inside a list are copied one by one. The handle inner goes on
// owning the original while d has a separate dictionary with the same content; a shared pointer
// would be freed by both.
TEST(DictionaryStore, ClonedAtomsAreCopies)
{
    Dict d = make();
    Dict inner = make();
    dictionary_appendlong(inner.get(), s("k"), 1);
    t_atom atoms[2] = {obj_atom(inner.get()), long_atom(2)};
    ASSERT_EQ(dictionary_appendatoms_flags(d.get(), s("list"), 2, atoms, DICTIONARY_FLAG_CLONED), 0);
    long count = 0;
    t_atom *stored = nullptr;
    ASSERT_EQ(dictionary_getatoms(d.get(), s("list"), &count, &stored), 0);
    ASSERT_EQ(count, 2);
    ASSERT_EQ(stored[0].a_type, ATOMTYPE_OBJ);
    EXPECT_NE(stored[0].a_w.w_obj, reinterpret_cast<t_object *>(inner.get()));
    t_atom_long k = 0;
    // A look inside the stored object shows that the contents came along, not just an empty
    // dictionary.
    EXPECT_EQ(dictionary_getlong(reinterpret_cast<t_dictionary *>(stored[0].a_w.w_obj), s("k"), &k), 0);
    EXPECT_EQ(k, 1);
}

// The atoms of a binbuf become the atoms of one list entry, in order and with their types. The
// binbuf stays with the caller, who frees it. An empty one is refused with -1 instead of being
// stored as an empty list.
TEST(DictionaryStore, BinbufAtomsBecomeAList)
{
    Dict d = make();
    t_binbuf *b = binbuf_new();
    t_atom atoms[3] = {sym_atom("set"), long_atom(4), float_atom(0.5)};
    binbuf_append(b, nullptr, 3, atoms);
    ASSERT_EQ(dictionary_appendbinbuf(d.get(), s("msg"), b), 0);
    long count = 0;
    t_atom *stored = nullptr;
    ASSERT_EQ(dictionary_getatoms(d.get(), s("msg"), &count, &stored), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(stored[0].a_w.w_sym, s("set"));
    EXPECT_EQ(atom_getlong(stored + 1), 4);
    object_free(b);

    t_binbuf *empty = binbuf_new();
    EXPECT_EQ(dictionary_appendbinbuf(d.get(), s("none"), empty), -1);
    object_free(empty);
}

// The pointer passed in decides who provides the memory. Null asks the call to allocate, and the
// caller frees the result with sysmem_freeptr; otherwise the call fills the caller's array and
// takes count as its capacity.
TEST(DictionaryStore, CopyatomsFollowsTheOutArrayProtocol)
{
    Dict d = make();
    t_atom atoms[3] = {long_atom(1), long_atom(2), long_atom(3)};
    dictionary_appendatoms(d.get(), s("list"), 3, atoms);
    long count = 0;
    t_atom *made = nullptr;
    ASSERT_EQ(dictionary_copyatoms(d.get(), s("list"), &count, &made), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(atom_getlong(made + 2), 3);
    sysmem_freeptr(made);

    // Room for two atoms while the list has three. The pointer must not be replaced, and the count
    // may not exceed the room.
    t_atom room[2];
    t_atom *mine = room;
    count = 2;
    dictionary_copyatoms(d.get(), s("list"), &count, &mine);
    EXPECT_EQ(mine, room);
    EXPECT_LE(count, 2);
}

// Clearing does not just empty the table: a new one of the default 59 slots takes the place of the
// 1001 made for the requested 1000, and the dictionary can be used again at once.
TEST(DictionaryLife, ClearLeavesAnEmptyDefaultTable)
{
    Dict d(dictionary_new_hashsize(1000));
    EXPECT_EQ(d->d_table->slotcount, 1001);
    t_atom_long id = probes::fresh_id();
    dictionary_appendobject(d.get(), s("p"), obj(make_probe(id)));
    // Listens to the table that clearing gives up, so the first message heard is that table being
    // freed.
    Listening listening(d->d_table);
    EXPECT_EQ(dictionary_clear(d.get()), 0);
    // d_table is read again from the dictionary, since a pointer kept from before the clear would
    // be out of date.
    EXPECT_EQ(d->d_table->slotcount, 59);
    EXPECT_EQ(dictionary_getentrycount(d.get()), 0);
    EXPECT_EQ(times_freed(id), 1u);
    EXPECT_FALSE(listening.heard().empty());
    EXPECT_EQ(listening.heard().front(), "hashtab_free");
    dictionary_appendlong(d.get(), s("again"), 1);
    EXPECT_EQ(ordered_keys(d.get()), std::vector<std::string>{"again"});
}

// Two ways to get the keys: in the order they were stored, or in the order of the table's slots,
// which depends on hashing.
TEST(DictionaryLife, KeysInSlotOrderAndInsertionOrder)
{
    Dict d = make();
    const std::vector<std::string> names = {"zeta", "alpha", "mid", "beta"};
    for (const std::string &n : names)
        dictionary_appendlong(d.get(), s(n.c_str()), 1);
    EXPECT_EQ(ordered_keys(d.get()), names);
    // Positions count from zero: of zeta, alpha, mid and beta, number 2 is mid. With four keys,
    // position 4 is past the end and gives null.
    EXPECT_EQ(std::string(dictionary_getorderedkey(d.get(), 2)->s_name), "mid");
    EXPECT_EQ(dictionary_getorderedkey(d.get(), 4), nullptr);

    long count = 0;
    t_symbol **keys = nullptr;
    ASSERT_EQ(dictionary_getkeys(d.get(), &count, &keys), 0);
    ASSERT_EQ(count, 4);
    std::vector<std::string> unordered;
    for (long i = 0; i < count; ++i)
        unordered.emplace_back(keys[i]->s_name);
    // The names were copied into strings first, because the array of keys goes back to the
    // dictionary here.
    dictionary_freekeys(d.get(), count, keys);
    // Slot order is no promise to test against, so both sides are compared sorted.
    std::sort(unordered.begin(), unordered.end());
    EXPECT_EQ(unordered, (std::vector<std::string>{"alpha", "beta", "mid", "zeta"}));

    Dict empty = make();
    // Starts at a bogus address to show that an empty dictionary succeeds and writes null, leaving
    // no array to free.
    keys = reinterpret_cast<t_symbol **>(1);
    EXPECT_EQ(dictionary_getkeys(empty.get(), &count, &keys), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(keys, nullptr);
    EXPECT_EQ(dictionary_getkeys(d.get(), nullptr, &keys), -1);
}

namespace {

// Callback for the walk over all entries: it gets the entry first and then the pointer handed to
// dictionary_funall, here the vector to fill. With 0 returned each time, the walk reaches every
// entry.
long collect_key(t_dictionary_entry *entry, std::vector<std::string> *keys)
{
    keys->emplace_back(dictionary_entry_getkey(entry)->s_name);
    return 0;
}

} // namespace

// Visits the entries in the order they were stored, and also checks that the dictionary answers a
// message by name as an object of its class.
TEST(DictionaryLife, FunallVisitsInOrderAndByMessage)
{
    Dict d = make();
    dictionary_appendlong(d.get(), s("one"), 1);
    dictionary_appendlong(d.get(), s("two"), 2);
    std::vector<std::string> keys;
    EXPECT_EQ(dictionary_funall(d.get(), as_method(collect_key), &keys), 0);
    EXPECT_EQ(keys, (std::vector<std::string>{"one", "two"}));
    // object_method returns a pointer-sized result, so the count is cast back to an integer.
    EXPECT_EQ(reinterpret_cast<t_atom_long>(object_method(d.get(), s("getentrycount"))), 2);
    EXPECT_EQ(object_classname(d.get()), s("dictionary"));
}

// The switch acts on the dictionary and on its list of entries together. Read-only here means
// working without locks: a store still succeeds, so it falls to the caller to keep other threads
// away meanwhile.
TEST(DictionaryLife, ReadonlySwitchesLockingOff)
{
    Dict d = make();
    EXPECT_EQ(d->d_locking, 1);
    dictionary_readonly(d.get(), 1);
    EXPECT_EQ(d->d_locking, 0);
    EXPECT_NE(d->d_entries->l_readonly, 0);
    dictionary_appendlong(d.get(), s("still"), 1);
    EXPECT_EQ(dictionary_getentrycount(d.get()), 1);
    dictionary_readonly(d.get(), 0);
    EXPECT_EQ(d->d_locking, 1);
    // A transaction holds the lock across several calls, so each call inside takes it once more on
    // the same thread.
    EXPECT_EQ(dictionary_transaction_lock(d.get()), 0);
    dictionary_appendlong(d.get(), s("inside"), 2); // the mutex is recursive
    EXPECT_EQ(dictionary_transaction_unlock(d.get()), 0);
}

/* Made read-only from the start: as if switched, and without any lock
   until a transaction asks for one. */
TEST(DictionaryLife, ReadonlyConstructionMatchesTheSwitch)
{
    // Seven slots for the eight different keys stored below, so at least one bucket has to hold
    // more than one entry.
    Dict d(dictionary_new_readonly(7));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->d_locking, 0);
    EXPECT_EQ(d->d_table->slotcount, 7);
    EXPECT_NE(d->d_table->readonly, 0);
    EXPECT_NE(d->d_entries->l_readonly, 0);
    EXPECT_EQ(d->d_lock, nullptr);
    // Nine stores but eight entries, since the second "a" replaces the first.
    for (const char *key : {"a", "b", "c", "d", "e", "f", "g", "h", "a"})
        dictionary_appendlong(d.get(), s(key), 1);
    EXPECT_EQ(dictionary_getentrycount(d.get()), 8);
    // The table makes its buckets at its first direct use.
    EXPECT_EQ(hashtab_getsize(d->d_table), 8);
    ASSERT_NE(d->d_table->slots, nullptr);
    // A slot that has received no entry may have no bucket, so null slots are passed over.
    for (t_atom_long slot = 0; slot < d->d_table->slotcount; ++slot)
        if (t_linklist *bucket = d->d_table->slots[slot]) {
            EXPECT_NE(bucket->l_readonly, 0) << "buckets follow the table's mode";
        }
    // The lock missing until now is made by this call, and it remains after the transaction ends.
    EXPECT_EQ(dictionary_transaction_lock(d.get()), 0);
    EXPECT_NE(d->d_lock, nullptr);
    EXPECT_EQ(dictionary_transaction_unlock(d.get()), 0);
    // Leaving the read-only mode turns locking on again for a dictionary that was made without it,
    // and the list of entries follows.
    dictionary_readonly(d.get(), 0);
    EXPECT_EQ(d->d_locking, 1);
    EXPECT_EQ(d->d_entries->l_readonly, 0);
}

// The second call for the same class returns the same dictionary, so the prototype belongs to the
// class and callers must not free it. It comes with locking off, and a null class gives null.
TEST(DictionaryLife, PrototypeOfAClassIsMadeOnce)
{
    t_class *c = class_new("dicttest_prototype_owner", nullptr, nullptr, sizeof(t_object) + 16, nullptr, 0);
    class_register(s("nobox"), c); // the namespace keeps the class and so its prototype
    t_dictionary *first = dictionary_prototypefromclass(c);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->d_locking, 0);
    EXPECT_EQ(dictionary_prototypefromclass(c), first);
    EXPECT_EQ(dictionary_prototypefromclass(nullptr), nullptr);
}

namespace {

// An object with the list attribute "v", freed at the end of the scope.
class AttributeOwner {
public:
    AttributeOwner()
    {
        // A static local is initialised on the first use only, so the class is made once and
        // shared by all owners, while each owner has values of its own under its object's address.
        static t_class *c = [] {
            t_class *made = fixtures::make_class("dicttest_attributes", {});
            attrfixtures::add_list_attr(made, "v");
            return made;
        }();
        x_ = fixtures::make_probe(c);
    }
    // The values are kept outside the object, under its address. They are erased before the object
    // is freed, so that a later object placed at the same address does not find them.
    ~AttributeOwner()
    {
        attrfixtures::stored().erase(x_);
        object_free(x_);
    }
    t_object *get() const { return reinterpret_cast<t_object *>(x_); }
    // A reference into the shared store, so assigning to it sets the attribute's value directly,
    // without going through the attribute's setter.
    std::vector<t_atom> &value() const { return attrfixtures::stored()[x_]; }

private:
    fixtures::probe *x_;
};

} // namespace

// Takes attribute values into a dictionary and from there into another object. The number of atoms
// decides the form: one is stored plain, two become an atom array. An attribute the object does
// not have gives -1.
TEST(DictionaryStore, AttributeValuesInAndOut)
{
    AttributeOwner owner;
    owner.value() = {long_atom(4)};
    Dict d = make();
    ASSERT_EQ(dictionary_appendattribute(d.get(), s("single"), s("v"), owner.get()), 0);
    EXPECT_EQ(dictionary_entryisatomarray(d.get(), s("single")), 0) << "one value is stored as it is";
    owner.value() = {long_atom(1), sym_atom("two")};
    ASSERT_EQ(dictionary_appendattribute(d.get(), s("pair"), s("v"), owner.get()), 0);
    EXPECT_EQ(dictionary_entryisatomarray(d.get(), s("pair")), 1);
    EXPECT_EQ(dictionary_appendattribute(d.get(), s("none"), s("missing"), owner.get()), -1);

    AttributeOwner other;
    // The reverse direction: the stored pair is set as attribute v of a second object whose own
    // value was never assigned, so both atoms must come from the dictionary.
    ASSERT_EQ(dictionary_getattribute(d.get(), s("pair"), s("v"), other.get()), 0);
    ASSERT_EQ(other.value().size(), 2u);
    EXPECT_EQ(other.value()[1].a_w.w_sym, s("two"));
    EXPECT_EQ(dictionary_getattribute(d.get(), s("absent"), s("v"), other.get()), -1) << "no prototype either";
    EXPECT_EQ(dictionary_getattribute(d.get(), s("pair"), s("v"), nullptr), -1);
}
