// Extension tables: where they live, their items and fast fields, flags,
// and their release when the object is freed.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "log_capture.h"
#include "vyl/internal/class.h"
#include "vyl/vyl.h"
#include "vyl/internal/console.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/types.h"

namespace {

/* An instance with room for its own table pointer after the header. */
struct WithField {
    t_object ob;
    // The class registers this field's offset, so the kernel writes it directly. It is not always
    // a plain table pointer: its low two bits are 2 for a place, 1 for a record alone and 0 for a
    // table, so it must not be followed as a table until object_obex_get has made one.
    t_hashtab *obex;
};

// An instance without a t_object header, hence without an o_inlet to hang a container on. With
// offset 0 as well, there is nowhere to store a table, and the tests expect -1 or null from the
// obex calls.
struct Bare {
    t_messlist *messlist;
    t_ptr_int magic;
    long payload;
};

// Runs up across tests, so each test sets it to zero just before the free it measures. Freeing a
// leftover counted object afterwards also raises it.
int g_counted_frees = 0;

void count_free(t_object *)
{
    ++g_counted_frees;
}

// An offset of 0 selects the inlet slot, any other offset a field of the instance. The offset and
// c_tiny are both set before class_register, so the class is complete when it becomes known.
t_class *make_obex_class(const char *name, long size, long offset, bool bare, method free_function = nullptr)
{
    t_class *c = class_new(name, nullptr, free_function, size, nullptr, 0);
    class_obexoffset_set(c, offset);
    c->c_tiny = bare ? 1 : 0;
    class_register(gensym("nobox"), c);
    return c;
}

t_class *inlet_slot_class()
{
    // The static registers the class once, at first use, and later calls and tests share it. A
    // plain local would register the same name again on each call.
    static t_class *c = make_obex_class("obextest_slot", sizeof(t_object), 0, false);
    return c;
}

t_class *field_class()
{
    // offsetof keeps the registered offset in step with the struct, so a change to WithField's
    // layout needs no change here.
    static t_class *c = make_obex_class("obextest_field", sizeof(WithField), offsetof(WithField, obex), false);
    return c;
}

t_class *bare_class()
{
    static t_class *c = make_obex_class("obextest_bare", sizeof(Bare), 0, true);
    return c;
}

t_class *counted_class()
{
    static t_class *c = make_obex_class("obextest_counted", sizeof(t_object), 0, false,
                                   as_method(count_free));
    return c;
}

t_object *make(t_class *c)
{
    return static_cast<t_object *>(object_alloc(c));
}

std::string last_posted()
{
    // With no rows this yields an empty string, so a missing message shows up as a failed
    // comparison and not as back() on an empty list.
    auto rows = vyl::console::rows();
    return rows.empty() ? std::string() : rows.back().text;
}

class Obex : public ::testing::Test {
protected:
    // Emptying the console first means last_posted() can only see what the current test caused.
    void SetUp() override { vyl::console::clear(); }
};

} // namespace

TEST_F(Obex, TableLivesWhereTheClassSays)
{
    t_object *with_field = make(field_class());
    ASSERT_NE(object_obex_get(with_field), nullptr);
    // This holds only after the get above. A new object's field carries a tagged place, and the
    // first get replaces it with the real table pointer.
    EXPECT_EQ(object_obex_get(with_field), reinterpret_cast<WithField *>(with_field)->obex);

    /* Offset 0: nothing until the first store, then an obex container in
       the inlet slot holds it. */
    t_object *in_slot = make(inlet_slot_class());
    EXPECT_EQ(object_obex_get(in_slot), nullptr);
    EXPECT_EQ(in_slot->o_inlet, nullptr);
    // A null value still counts as a successful store under an ordinary key, and it is enough to
    // bring the container.
    ASSERT_EQ(object_obex_store(in_slot, gensym("thing"), nullptr), 0);
    ASSERT_NE(in_slot->o_inlet, nullptr);
    // The class name is checked before the cast below, which would otherwise read the fields of
    // some unrelated object.
    EXPECT_STREQ(object_classname(in_slot->o_inlet)->s_name, "obex_container");
    auto *container = reinterpret_cast<t_obex_container *>(in_slot->o_inlet);
    EXPECT_EQ(container->c_owner, in_slot);
    EXPECT_EQ(container->c_extension, object_obex_get(in_slot));

    /* A bare class without offset has no room for a table. */
    t_object *bare = make(bare_class());
    EXPECT_EQ(object_obex_enforce(bare), nullptr);
    EXPECT_EQ(object_obex_store(bare, gensym("thing"), nullptr), -1);
    EXPECT_EQ(object_obex_set(bare, nullptr), -1);
    EXPECT_EQ(object_obex_set(nullptr, nullptr), -1);
    t_object *value = nullptr;
    EXPECT_EQ(object_obex_lookup(bare, gensym("thing"), &value), -1);

    freeobject(with_field);
    freeobject(in_slot); /* frees the container too */
    freeobject(bare);
}

TEST_F(Obex, NewRecordStartsCleared)
{
    t_object *x = make(field_class());
    t_obex_record *r = object_obex_record_enforce(x);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->r_flags, 0u);
    EXPECT_EQ(r->r_notify, OBEX_NOTIFY_UNKNOWN);
    // The count starts at 1 for the object's own existence, so one object_retain makes it 2.
    EXPECT_EQ(r->r_retaincount, 1);
    EXPECT_EQ(r->r_name, nullptr);
    EXPECT_EQ(r->r_servercount, 0);
    EXPECT_EQ(r->r_registration, nullptr);
    EXPECT_EQ(hashtab_getsize(object_obex_get(x)), 0);
    freeobject(x);
}

/* An object's table takes its slots with its first item: until then it
   reads as an empty table, and the fast items kept in the record take none.
   Two objects' empty tables never share what one of them stores. */
TEST_F(Obex, ATableTakesItsSlotsWithItsFirstItem)
{
    t_object *a = make(field_class()), *b = make(field_class());
    t_hashtab *table = object_obex_get(a);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->slots, nullptr);
    // The slot count is reported even while slots is null, so code that walks the table by
    // slotcount has to test slots first.
    EXPECT_EQ(table->slotcount, OBEX_TABLE_SLOTS);

    t_object *value = nullptr;
    EXPECT_EQ(object_obex_lookup(a, gensym("thing"), &value), -1);
    // Starting from -1 shows that the 0 found below was really written by the call.
    t_atom_long count = -1;
    t_symbol **keys = nullptr;
    EXPECT_EQ(hashtab_getkeys(table, &count, &keys), 0);
    EXPECT_EQ(count, 0);
    // The key array belongs to the caller, who releases it even when the count is 0.
    sysmem_freeptr(keys);
    EXPECT_EQ(hashtab_chuckkey(table, gensym("thing")), -1);
    // The flags are set while the table still has no slots, so the check at the end can tell
    // whether the first store, which brings the slots, resets them.
    hashtab_flags(table, OBJ_FLAG_DATA);
    EXPECT_EQ(hashtab_getflags(table), OBJ_FLAG_DATA);
    // Storing b as the patcher gives a no ownership of it: both are freed separately at the end.
    EXPECT_EQ(object_obex_store(a, gensym("#P"), b), 0);
    EXPECT_EQ(table->slots, nullptr) << "the patcher lives in the record";

    EXPECT_EQ(object_obex_storelong(a, gensym("thing"), 5), 0);
    EXPECT_NE(table->slots, nullptr);
    t_atom_long stored = 0;
    EXPECT_EQ(object_obex_lookuplong(a, gensym("thing"), &stored), 0);
    EXPECT_EQ(stored, 5);
    // If the two tables shared one empty slot array, the item stored in a would turn up here in b.
    EXPECT_EQ(object_obex_lookup(b, gensym("thing"), &value), -1);
    EXPECT_EQ(hashtab_getsize(object_obex_get(b)), 0);
    EXPECT_EQ(hashtab_getflags(table), OBJ_FLAG_DATA) << "the first store keeps the flags";
    freeobject(a);
    freeobject(b);
}

/* An object keeps a place for its patcher, box and scheduler (the stored
   pointer's low bits 2) until something else is asked of it.  A retain or
   a flag brings its record alone (low bit 1), the three copied into it:
   retains and flags need no table.  The table made later takes that same
   record. */
TEST_F(Obex, APlaceThenARecordStandAloneUntilTheTableIsAskedFor)
{
    // Masks the two low bits, which are free to carry a tag because the pointed-to blocks are
    // aligned to at least 4 bytes. It compares the stored value without following it.
    auto tag = [](const void *stored) { return reinterpret_cast<uintptr_t>(stored) & 3; };
    t_object *patcher = make(field_class());
    t_object *scheduler = make(field_class());
    t_object *x = make(field_class());
    EXPECT_EQ(tag(reinterpret_cast<WithField *>(x)->obex), 2u);
    // Asking for the record does not make one, unlike object_obex_record_enforce. Null here means
    // only that there is no record yet; object_obex_present still answers true.
    EXPECT_EQ(object_obex_record(x), nullptr);
    EXPECT_TRUE(object_obex_present(x));
    // Reports a table only if one exists. object_obex_get would make it and so spoil the checks on
    // the place that follow.
    EXPECT_EQ(obex_table_made(x), nullptr);
    EXPECT_EQ(object_obex_store(x, gensym("#P"), patcher), 0);
    EXPECT_EQ(object_obex_store(x, gensym("#B"), patcher), 0);
    EXPECT_EQ(object_obex_store(x, gensym("#S"), scheduler), 0);
    EXPECT_EQ(tag(reinterpret_cast<WithField *>(x)->obex), 2u) << "the three items need no record";
    t_object *value = nullptr;
    EXPECT_EQ(object_obex_lookup(x, gensym("#P"), &value), 0);
    EXPECT_EQ(value, patcher);
    EXPECT_EQ(vyl::obex::held_item(x, vyl::obex::FastKey::scheduler), scheduler);
    // A fast key is known even when nothing is stored under it, so the lookup returns 0 with a
    // null value. An ordinary absent key such as "thing" returns -1, so callers have to check both
    // the result and the value.
    EXPECT_EQ(object_obex_lookup(x, gensym("attributes"), &value), 0);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(object_obex_lookup(x, gensym("thing"), &value), -1);
    EXPECT_EQ(object_obex_flags_get(x), 0u);
    EXPECT_EQ(object_obex_autostimulate_set(x, 1), 0);
    // Set and then cleared, so that the exact comparison below proves both steps work on the place
    // and leave notify-self alone.
    EXPECT_EQ(object_obex_needsqueuepurge_set(x, 1), 0);
    EXPECT_EQ(object_obex_needsqueuepurge_set(x, 0), 0);
    EXPECT_EQ(object_obex_flags_get(x), uint64_t(OBEX_FLAG_NOTIFYSELF));
    EXPECT_EQ(tag(reinterpret_cast<WithField *>(x)->obex), 2u) << "nor do these flags";

    // The place has no retain count, so this call makes the record: its count starts at 1 and goes
    // to 2, and the tag changes from 2 to 1.
    EXPECT_EQ(object_retain(x), 0);
    EXPECT_EQ(tag(reinterpret_cast<WithField *>(x)->obex), 1u);
    t_obex_record *record = object_obex_record(x);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->r_patcher, patcher);
    EXPECT_EQ(record->r_box, patcher);
    EXPECT_EQ(record->r_scheduler, scheduler);
    EXPECT_EQ(record->r_flags, uint64_t(OBEX_FLAG_NOTIFYSELF));
    EXPECT_EQ(record->r_retaincount, 2);
    EXPECT_EQ(object_obex_record_enforce(x), record);
    // The box changes from patcher to scheduler on purpose. A store that still went to the old
    // place would leave r_box at patcher, and the next check would fail.
    EXPECT_EQ(object_obex_store(x, gensym("#B"), scheduler), 0);
    EXPECT_EQ(record->r_box, scheduler) << "once the record has come, the items are stored there";
    EXPECT_EQ(tag(reinterpret_cast<WithField *>(x)->obex), 1u);
    EXPECT_EQ(object_obex_lookup(x, gensym("#P"), &value), 0);
    EXPECT_EQ(value, patcher);
    // A record alone has no table to search, so an ordinary key fails without making one, and the
    // output is set to null. The chuck below fails in the same way.
    EXPECT_EQ(object_obex_lookup(x, gensym("thing"), &value), -1);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(object_obex_chuck(x, gensym("thing")), -1);
    // Puts the patcher back as box, the value expected after the table has been made.
    EXPECT_EQ(object_obex_store(x, gensym("#B"), patcher), 0);

    // This get makes the table and changes the tag from 1 to 0, so the field now equals the table
    // pointer. The record stays at the same address, so pointers to it taken earlier remain good.
    t_hashtab *table = object_obex_get(x);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(reinterpret_cast<WithField *>(x)->obex, table);
    EXPECT_EQ(object_obex_get(x), table);
    EXPECT_EQ(object_obex_record(x), record);
    EXPECT_EQ(record->r_retaincount, 2);
    EXPECT_EQ(object_obex_lookup(x, gensym("#B"), &value), 0);
    EXPECT_EQ(value, patcher);
    EXPECT_NE(object_obex_flags_get(x) & OBEX_FLAG_NOTIFYSELF, 0u);
    // Takes the count from 2 back to 1, which balances the retain above. The object itself lives
    // until the freeobject at the end.
    EXPECT_EQ(object_release(x), 0);

    /* In the inlet slot, the container holds the place, and the first
       ordinary item brings the record and the table around it. */
    t_object *in_slot = make(inlet_slot_class());
    EXPECT_EQ(object_obex_store(in_slot, gensym("#P"), patcher), 0);
    auto *container = reinterpret_cast<t_obex_container *>(in_slot->o_inlet);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(tag(container->c_extension), 2u);
    EXPECT_EQ(object_obex_storelong(in_slot, gensym("thing"), 7), 0);
    EXPECT_EQ(tag(container->c_extension), 0u);
    ASSERT_NE(object_obex_record(in_slot), nullptr);
    EXPECT_EQ(object_obex_record(in_slot)->r_patcher, patcher);
    EXPECT_EQ(object_obex_lookup(in_slot, gensym("#P"), &value), 0);
    EXPECT_EQ(value, patcher);
    t_atom_long stored = 0;
    EXPECT_EQ(object_obex_lookuplong(in_slot, gensym("thing"), &stored), 0);
    EXPECT_EQ(stored, 7);

    // Objects that hold patcher and scheduler as items go first, so neither is left pointing at a
    // freed object.
    freeobject(in_slot);
    freeobject(x);
    freeobject(scheduler);
    freeobject(patcher);
}

// Words in the order they were heard. Tests clear the list just before the step they measure, so
// words from the setup do not count.
std::vector<std::string> g_told;

// Has the signature of a notify method. Only the message word is kept, since the tests compare
// words and their order.
void *told_notify(t_object *, t_symbol *, t_symbol *word, void *, void *)
{
    g_told.push_back(word->s_name);
    return nullptr;
}

/* An object inside a box passes a notification on to its box, which it
   finds in its place as well as in a record.  A box keeping only a place
   listens to itself, to the end. */
TEST_F(Obex, AnObjectKeepingAPlaceTellsItsBox)
{
    // Built once by a lambda, so the notify method is in place before the first instance is made.
    static t_class *told = [] {
        t_class *c = make_obex_class("obextest_told", sizeof(WithField), offsetof(WithField, obex), false);
        class_addmethod(c, as_method(told_notify), "notify", ATOMTYPE_CANT, 0);
        return c;
    }();
    static t_class *inside = [] {
        t_class *c = make_obex_class("obextest_inside", sizeof(WithField), offsetof(WithField, obex), false);
        // The flag marks instances as living inside a box, so that their notifications go on to
        // the object stored under "#B".
        c->c_flags |= CLASS_FLAG_BOX;
        return c;
    }();
    t_object *box = make(told);
    // Notify-self is what lets the box hear "willfree" and "free" about itself at the end of the
    // test.
    ASSERT_EQ(object_obex_autostimulate_set(box, 1), 0);
    t_object *x = make(inside);
    ASSERT_EQ(object_obex_store(x, gensym("#B"), box), 0);
    g_told.clear();
    EXPECT_EQ(object_notify(x, gensym("changed"), nullptr), 0);
    EXPECT_EQ(g_told, std::vector<std::string>{"changed"});
    EXPECT_EQ(object_obex_record(x), nullptr) << "telling needs no record";
    EXPECT_EQ(object_obex_record(box), nullptr) << "nor listening";
    // x goes before the box it points to. The list is cleared after this, so anything x tells the
    // box while being freed stays out of the last comparison.
    freeobject(x);
    g_told.clear();
    freeobject(box);
    EXPECT_EQ(g_told, (std::vector<std::string>{"willfree", "free"}));
}

/* An object that answers for its place: it holds its patcher in a field of
   its own, keeps notify-self and the start of its free in a flags word,
   and takes any other flag only in a place. */
struct Answering {
    t_object ob;
    // Stays null as long as the answers suffice. Once it holds a place, record or table, that is
    // read and the answers are not.
    t_hashtab *obex;
    t_object *patcher;
    uint64_t flags;
};

// Gives the patcher from the object's own field and the object itself as its box. Other keys, such
// as the scheduler, have no value here and yield null.
t_object *answered_item(void *x, vyl::obex::FastKey key)
{
    auto *a = static_cast<Answering *>(x);
    if (key == vyl::obex::FastKey::patcher)
        return a->patcher;
    return key == vyl::obex::FastKey::box ? &a->ob : nullptr;
}

// Agrees to a store only if it would change nothing. Storing the same patcher under "#P" gives
// true and needs no place; storing another object under "#B" gives false, and a place is made to
// hold it.
bool answered_keeps(void *x, vyl::obex::FastKey key, t_object *value)
{
    return value == answered_item(x, key);
}

uint64_t answered_flags(void *x)
{
    return static_cast<Answering *>(x)->flags;
}

// Takes the complete new flags word, not bits to add. One unknown bit refuses the whole word and
// leaves the field as it was: notify-self together with the scheduler purge flag returns false,
// and both then go into a place.
bool answered_keep_flags(void *x, uint64_t flags)
{
    if (flags & ~(uint64_t(OBEX_FLAG_NOTIFYSELF) | vyl::obex::kPlaceReleased))
        return false;
    static_cast<Answering *>(x)->flags = flags;
    return true;
}

// The functions are matched to PlaceAnswers by position, so their order matters. The class is
// given the address, so the table has to outlive it, hence the namespace scope.
const vyl::obex::PlaceAnswers k_answers = {answered_item, answered_keeps, answered_flags, answered_keep_flags};

t_class *answering_class()
{
    static t_class *c = [] {
        t_class *made = make_obex_class("obextest_answering", sizeof(Answering), offsetof(Answering, obex), false);
        class_addmethod(made, as_method(told_notify), "notify", ATOMTYPE_CANT, 0);
        // Done before the first instance is made, because a new object gets no place only if its
        // class already answers for one.
        vyl::obex::class_answers_place(made, &k_answers);
        return made;
    }();
    return c;
}

Answering *answering(t_object *patcher)
{
    auto *a = reinterpret_cast<Answering *>(make(answering_class()));
    // Filled in after allocation, so the patcher has to be set here before anything asks for the
    // item or copies the answers into a place.
    a->patcher = patcher;
    return a;
}

/* Lookups, agreeing stores and its own flags need nothing stored; anything
   else brings a place, or a record, that starts from what it answered. */
TEST_F(Obex, AnObjectAnsweringForItsPlaceKeepsNoneUntilItNeedsMore)
{
    t_object *patcher = make(field_class());
    t_object *other = make(field_class());
    Answering *a = answering(patcher);
    t_object *x = &a->ob;
    EXPECT_EQ(a->obex, nullptr) << "made with no place";
    EXPECT_TRUE(object_obex_present(x));
    t_object *value = nullptr;
    EXPECT_EQ(object_obex_lookup(x, gensym("#P"), &value), 0);
    EXPECT_EQ(value, patcher);
    EXPECT_EQ(object_obex_lookup(x, gensym("#B"), &value), 0);
    EXPECT_EQ(value, x);
    EXPECT_EQ(object_obex_lookup(x, gensym("thing"), &value), -1);
    // These two stores match what answered_item returns, so answered_keeps accepts them and
    // nothing is written.
    EXPECT_EQ(object_obex_store(x, gensym("#P"), patcher), 0);
    EXPECT_EQ(object_obex_store(x, gensym("#B"), x), 0);
    EXPECT_EQ(object_obex_autostimulate_set(x, 1), 0);
    EXPECT_EQ(a->obex, nullptr) << "what it answers needs no place";
    EXPECT_EQ(a->flags, uint64_t(OBEX_FLAG_NOTIFYSELF));
    EXPECT_EQ(object_obex_flags_get(x), uint64_t(OBEX_FLAG_NOTIFYSELF));
    g_told.clear();
    EXPECT_EQ(object_notify(x, gensym("changed"), nullptr), 0);
    EXPECT_EQ(g_told, std::vector<std::string>{"changed"});

    // A flag it has no room for: a place, from its answers.
    EXPECT_EQ(object_obex_needsschedpurge_set(x, 1), 0);
    ASSERT_NE(a->obex, nullptr);
    // Notify-self was copied from the object's own flags word when the place was made, and the
    // purge flag was added to it.
    EXPECT_EQ(object_obex_flags_get(x), uint64_t(OBEX_FLAG_NOTIFYSELF | OBEX_FLAG_SCHEDPURGE));
    EXPECT_EQ(vyl::obex::held_item(x, vyl::obex::FastKey::patcher), patcher);
    // The place holds a copy taken when it was made, so a later change to the object's own field
    // no longer shows through held_item.
    a->patcher = other;
    EXPECT_EQ(vyl::obex::held_item(x, vyl::obex::FastKey::patcher), patcher) << "the place holds from then on";
    freeobject(x);

    // A store it does not answer brings the place; a retain, the record.
    Answering *b = answering(patcher);
    EXPECT_EQ(object_obex_store(&b->ob, gensym("#B"), other), 0);
    ASSERT_NE(b->obex, nullptr);
    EXPECT_EQ(vyl::obex::held_item(&b->ob, vyl::obex::FastKey::box), other);
    EXPECT_EQ(vyl::obex::held_item(&b->ob, vyl::obex::FastKey::patcher), patcher);
    freeobject(&b->ob);

    Answering *c = answering(patcher);
    ASSERT_EQ(object_obex_autostimulate_set(&c->ob, 1), 0);
    // Goes from the answers to a record with no earlier place seen by the test. Patcher, box and
    // flags are carried over, and the count becomes 2.
    ASSERT_EQ(object_retain(&c->ob), 0);
    t_obex_record *record = object_obex_record(&c->ob);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->r_patcher, patcher);
    EXPECT_EQ(record->r_box, &c->ob);
    EXPECT_EQ(record->r_flags, uint64_t(OBEX_FLAG_NOTIFYSELF));
    EXPECT_EQ(record->r_retaincount, 2);
    // Brings the count from 2 back to 1 before the object is freed.
    object_release(&c->ob);
    g_told.clear();
    freeobject(&c->ob);
    EXPECT_EQ(g_told, (std::vector<std::string>{"willfree", "free"}));

    Answering *d = answering(patcher);
    // Asks for the table straight away, with neither place nor record stored before, so the record
    // inside it has to be filled from the answers.
    t_hashtab *table = object_obex_get(&d->ob);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(object_obex_lookup(&d->ob, gensym("#P"), &value), 0);
    EXPECT_EQ(value, patcher) << "the table's record starts from the answers";
    freeobject(&d->ob);
    freeobject(other);
    freeobject(patcher);
}

/* One that keeps no place hears "willfree" and "free" as it is freed: the
   start of its free is kept with its answers. */
TEST_F(Obex, AnObjectAnsweringForItsPlaceHearsItsFree)
{
    Answering *a = answering(nullptr);
    ASSERT_EQ(object_obex_autostimulate_set(&a->ob, 1), 0);
    g_told.clear();
    freeobject(&a->ob);
    EXPECT_EQ(g_told, (std::vector<std::string>{"willfree", "free"}));
}

/* Readers on other threads find the patcher and box while another thread
   brings the record that takes over from the place: the place they may
   still read stays until the object is freed. */
TEST_F(Obex, ThreadsReadThePlaceWhileItsRecordIsMade)
{
    // The number of objects and the four reading rounds make it likely, though not certain, that
    // reads and retains overlap.
    constexpr int kObjects = 2000;
    t_object *patcher = make(field_class());
    /* Objects keeping a place, and objects answering for theirs, whose
       record starts from a place made from their answers. */
    struct Kind {
        const char *name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        t_object *(*make)(t_object *patcher);
    };
    const Kind kinds[] = {
        {"place", [](t_object *) { return make(field_class()); }},
        {"answers", [](t_object *in) { return &answering(in)->ob; }},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::vector<t_object *> objects(kObjects);
        for (t_object *&x : objects) {
            x = kind.make(patcher);
            // For the "place" kind these stores fill the place. For "answers" they agree with what
            // the object already says and leave it without one.
            object_obex_store(x, gensym("#P"), patcher);
            object_obex_store(x, gensym("#B"), x);
        }
        // Mismatches are added up and checked once after the join, so the reading thread makes no
        // test assertions of its own.
        std::atomic<int> wrong{0};
        auto read_all = [&] {
            for (t_object *x : objects) {
                t_object *value = nullptr;
                object_obex_lookup(x, gensym("#P"), &value);
                wrong += value != patcher;
                wrong += vyl::obex::held_item(x, vyl::obex::FastKey::box) != x;
            }
        };
        std::thread reader([&] {
            for (int round = 0; round < 4; ++round)
                read_all();
        });
        // Each retain swaps a place for a record while the reader may be looking at the same
        // object. Nothing is freed in this loop, because the reader still follows every pointer.
        for (t_object *x : objects)
            object_retain(x);
        // The join has to come before the releases and frees below. The extra pass after it checks
        // the items when every object surely has its record.
        reader.join();
        read_all();
        EXPECT_EQ(wrong.load(), 0);
        for (t_object *x : objects) {
            EXPECT_EQ(object_obex_record(x)->r_box, x);
            object_release(x);
            freeobject(x);
        }
    }
    freeobject(patcher);
}

TEST_F(Obex, LookupsOfFastAndOrdinaryKeys)
{
    t_object *x = make(inlet_slot_class());
    t_object *box = make(inlet_slot_class());
    // Brings the container and the table now, so hashtab_getsize below has a table to measure.
    object_obex_enforce(x);
    t_hashtab *table = object_obex_get(x);

    // Preset to something other than null, so the null found below proves that the lookup wrote
    // the output.
    t_object *value = box;
    EXPECT_EQ(object_obex_lookup(x, gensym("#P"), &value), 0);
    EXPECT_EQ(value, nullptr);
    value = box;
    EXPECT_EQ(object_obex_lookup(x, gensym("absent"), &value), -1);
    EXPECT_EQ(value, nullptr);
    // A null output pointer is accepted; the return value alone tells whether the key is there.
    EXPECT_EQ(object_obex_lookup(x, gensym("absent"), nullptr), -1);

    /* "#P", "#B" and "#S" live only in the record; "attributes" and "time"
       in both. */
    struct Case {
        const char *key;
        t_atom_long added_to_table;
    } cases[] = {{"#P", 0}, {"#B", 0}, {"#S", 0}, {"time", 1}, {"ordinary", 1}};
    for (const Case &c : cases) {
        t_atom_long before = hashtab_getsize(table);
        // The reference flag keeps the table from owning box, which is stored under several keys
        // and is freed by the test itself at the end.
        EXPECT_EQ(object_obex_storeflags(x, gensym(c.key), box, OBJ_FLAG_REF), 0) << c.key;
        // Compares the growth and not the total, because earlier keys stay in the table: "time"
        // takes it from 0 to 1 and "ordinary" from 1 to 2.
        EXPECT_EQ(hashtab_getsize(table) - before, c.added_to_table) << c.key;
        value = nullptr;
        EXPECT_EQ(object_obex_lookup(x, gensym(c.key), &value), 0) << c.key;
        EXPECT_EQ(value, box) << c.key;
    }
    EXPECT_EQ(object_obex_record(x)->r_box, box);
    EXPECT_EQ(object_obex_record(x)->r_time, box);

    EXPECT_EQ(object_obex_storelong(x, gensym("count"), 42), 0);
    EXPECT_EQ(object_obex_storesym(x, gensym("label"), gensym("hello")), 0);
    t_atom_long n = 0;
    t_symbol *s = nullptr;
    EXPECT_EQ(object_obex_lookuplong(x, gensym("count"), &n), 0);
    EXPECT_EQ(object_obex_lookupsym(x, gensym("label"), &s), 0);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(s, gensym("hello"));
    // Preset to 7 to show that a failed lookup sets the output to 0 and does not leave the old
    // value.
    n = 7;
    EXPECT_EQ(object_obex_lookuplong(x, gensym("nothing"), &n), -1);
    EXPECT_EQ(n, 0);

    /* Chucking keeps the value alive and leaves the fast field alone. */
    EXPECT_EQ(object_obex_chuck(x, gensym("time")), 0);
    // The record's field can therefore still hold an item that the table has dropped, and a second
    // chuck returns -1 although the field is set.
    EXPECT_EQ(object_obex_record(x)->r_time, box);
    EXPECT_EQ(object_obex_chuck(x, gensym("time")), -1);
    EXPECT_EQ(object_obex_chuck(box, gensym("time")), -1);

    object_obex_store(x, gensym("#S"), nullptr);
    object_obex_store(x, gensym("#P"), nullptr);
    freeobject(x);
    // The check comes while box is still allocated, and shows that freeing x left the referenced
    // object alone.
    EXPECT_FALSE(object_isnogood(box));
    freeobject(box);
}

TEST_F(Obex, OwnedItemsAreFreedWithTheTable)
{
    t_object *x = make(field_class());
    t_object *owned = make(counted_class());
    t_object *referenced = make(counted_class());
    // Without flags the table owns the item and frees it. OBJ_FLAG_REF on the next store leaves
    // the item to its holder.
    ASSERT_EQ(object_obex_store(x, gensym("owned"), owned), 0);
    ASSERT_EQ(object_obex_storeflags(x, gensym("referenced"), referenced, OBJ_FLAG_REF), 0);
    g_counted_frees = 0;
    freeobject(x);
    // Both objects count their frees, so 1 means that the owned one went and the referenced one
    // stayed; 2 would mean the flag was ignored.
    EXPECT_EQ(g_counted_frees, 1);
    EXPECT_FALSE(object_isnogood(referenced));
    freeobject(referenced);
}

TEST_F(Obex, StickyItems)
{
    t_object *x = make(field_class());
    t_symbol *category = gensym("stickies");
    // A missing item or category returns -2, which differs from the -1 for something not found.
    EXPECT_EQ(object_sticky(x, category, gensym("a"), nullptr), -2);
    EXPECT_EQ(object_sticky(x, nullptr, gensym("a"), x), -2);

    t_object *first = make(inlet_slot_class());
    t_object *second = make(inlet_slot_class());
    EXPECT_EQ(object_sticky(x, category, gensym("a"), first), 0);
    EXPECT_EQ(object_sticky(x, category, gensym("b"), second), 0);
    t_object *items = nullptr;
    ASSERT_EQ(object_obex_lookup(x, category, &items), 0);
    // The category is itself an item of the extension table, whose value is a second hash table
    // keyed by item name.
    EXPECT_EQ(hashtab_getsize(reinterpret_cast<t_hashtab *>(items)), 2);

    EXPECT_EQ(object_sticky_clear(x, category, gensym("a")), 0);
    EXPECT_EQ(hashtab_getsize(reinterpret_cast<t_hashtab *>(items)), 1);
    EXPECT_EQ(object_sticky_clear(x, gensym("no_such_category"), gensym("a")), -1);
    // The name "all" removes the whole category and not an item of that name, so the lookup that
    // follows fails and the old items pointer must not be used again.
    EXPECT_EQ(object_sticky_clear(x, category, gensym("all")), 0);
    EXPECT_EQ(object_obex_lookup(x, category, &items), -1);

    t_object *no_table = make(inlet_slot_class());
    // An object with nothing stored yet gives -1, just like an unknown category.
    EXPECT_EQ(object_sticky_clear(no_table, category, nullptr), -1);
    freeobject(no_table);
    freeobject(x);
}

TEST_F(Obex, ClearingStickyAttributesForgetsTheFastCopy)
{
    t_object *x = make(field_class());
    t_object *attribute = make(inlet_slot_class());
    // "attributes" is a fast key kept both in the table and in the record, so the sticky table is
    // reachable by two routes.
    ASSERT_EQ(object_sticky(x, gensym("attributes"), gensym("size"), attribute), 0);
    EXPECT_NE(object_obex_record(x)->r_attributes, nullptr);
    EXPECT_EQ(object_sticky_clear(x, gensym("attributes"), nullptr), 0);
    // If the field were not reset, the record would go on pointing at a table that has been
    // removed.
    EXPECT_EQ(object_obex_record(x)->r_attributes, nullptr);
    freeobject(x);
}

TEST_F(Obex, FlagBits)
{
    // Uses the inlet slot, so the flags are also tested on an object that has no container at
    // first.
    t_object *x = make(inlet_slot_class());
    EXPECT_EQ(object_obex_flags_get(x), 0u);
    struct Case {
        t_kernel_err (*set)(void *, long);
        uint64_t bit;
    } cases[] = {{object_obex_needsschedpurge_set, OBEX_FLAG_SCHEDPURGE},
                 {object_obex_needsqueuepurge_set, OBEX_FLAG_QUEUEPURGE},
                 {object_obex_autostimulate_set, OBEX_FLAG_NOTIFYSELF}};
    for (const Case &c : cases) {
        EXPECT_EQ(c.set(x, 1), 0);
        EXPECT_EQ(object_obex_flags_get(x) & c.bit, c.bit);
        EXPECT_EQ(c.set(x, 0), 0);
        EXPECT_EQ(object_obex_flags_get(x) & c.bit, 0u);
        // A null object gives -1 and no crash.
        EXPECT_EQ(c.set(nullptr, 1), -1);
    }
    EXPECT_EQ(object_obex_record(x), nullptr) << "the flags were kept in the place";
    // Two bits are set so that the getter has something to mask out: it has to return the console
    // bit alone. They are written straight into the record, which has to exist first.
    object_obex_record_enforce(x)->r_flags |= OBEX_FLAG_CONSOLEPURGE | OBEX_FLAG_SCHEDPURGE;
    EXPECT_EQ(object_obex_needsconsolepurge_get(x), static_cast<uint64_t>(OBEX_FLAG_CONSOLEPURGE));
    // Clears the purge bits that were set by hand, so x is freed without them.
    object_obex_record(x)->r_flags = 0;
    freeobject(x);
}

TEST_F(Obex, TableWithoutRecordKeepsEveryKeyInTheTable)
{
    /* A plug-in may hand over a bare hash table as the extension table. */
    t_object *x = make(inlet_slot_class());
    t_object *box = make(inlet_slot_class());
    t_hashtab *table = hashtab_new(OBEX_TABLE_SLOTS);
    // The object takes the table over and frees it with itself, so the test does not free it.
    ASSERT_EQ(object_obex_set(x, table), 0);
    EXPECT_EQ(object_obex_record(x), nullptr);
    EXPECT_EQ(object_obex_storeflags(x, gensym("#B"), box, OBJ_FLAG_REF), 0);
    // With a record "#B" would add nothing to the table. Without one there is no field for it, so
    // it becomes an ordinary item and the size is 1.
    EXPECT_EQ(hashtab_getsize(table), 1);
    t_object *value = nullptr;
    EXPECT_EQ(object_obex_lookup(x, gensym("#B"), &value), 0);
    EXPECT_EQ(value, box);
    // Retain count and flags live in the record, so with a bare table there is nowhere to keep
    // them, and both calls return -1.
    EXPECT_EQ(object_retain(x), -1);
    EXPECT_EQ(object_obex_autostimulate_set(x, 1), -1);
    {
        LogCapture log;
        // The refused registration still returns x, so the return value does not show the failure.
        // Only the log line and the failed search below do.
        EXPECT_EQ(object_register(gensym("nobox"), gensym("obextest_norecord"), x), x);
        ASSERT_FALSE(log.lines().empty());
        EXPECT_NE(log.lines().back().find("trying to register object, but no obex pointer"), std::string::npos);
    }
    EXPECT_EQ(object_findregistered(gensym("nobox"), gensym("obextest_norecord")), nullptr);
    freeobject(x);
    freeobject(box);
}

TEST_F(Obex, AnObjectsOwnAttributesAreFoundWhereverItsTableKeepsThem)
{
    /* In a record's field, as an ordinary item of a bare table, or nowhere
       while the object has only a record alone. */
    using vyl::obex::FastKey;
    struct Case {
        t_class *c;
        bool bare_table;
    } cases[] = {{inlet_slot_class(), false}, {field_class(), false}, {inlet_slot_class(), true}};
    for (const Case &k : cases) {
        t_object *x = make(k.c);
        if (k.bare_table) {
            // For an inlet slot class the get returns null until something is stored, so there is
            // nothing to remove. A class with a field gets a table at once, which has to make way
            // for the bare one.
            if (t_hashtab *made = object_obex_get(x)) {
                object_obex_set(x, nullptr);
                obex_free(made);
            }
            ASSERT_EQ(object_obex_set(x, hashtab_new(OBEX_TABLE_SLOTS)), 0);
        }
        const char *where = k.bare_table ? "bare table" : k.c->c_sym->s_name;
        // Looks without making anything, so it is null before the attribute is added, whichever
        // way the table is kept.
        EXPECT_EQ(vyl::obex::table_item(x, FastKey::attributes), nullptr) << where;
        EXPECT_EQ(object_attr_get(x, gensym("own")), nullptr) << where;
        t_object *attr = attribute_new("own", gensym("long"), 0, nullptr, nullptr);
        ASSERT_EQ(object_addattr(x, attr), KERNEL_ERR_NONE) << where;
        EXPECT_EQ(object_attr_get(x, gensym("own")), attr) << where;
        t_object *listed = nullptr;
        ASSERT_EQ(object_obex_lookup(x, gensym("attributes"), &listed), 0) << where;
        EXPECT_NE(listed, nullptr) << where;
        // Both routes have to give the same list: the lookup by name, and table_item, which takes
        // the key directly.
        EXPECT_EQ(vyl::obex::table_item(x, FastKey::attributes), listed) << where;
        EXPECT_EQ(vyl::obex::table_item(x, FastKey::time), nullptr) << where;
        freeobject(x);
    }
    t_object *alone = make(field_class());
    // Enforcing the record does not bring a table, which is the state that the next check needs.
    ASSERT_NE(object_obex_record_enforce(alone), nullptr);
    EXPECT_EQ(vyl::obex::table_item(alone, FastKey::attributes), nullptr) << "a record alone holds no table";
    EXPECT_EQ(vyl::obex::table_item(nullptr, FastKey::attributes), nullptr);
    freeobject(alone);
}

TEST_F(Obex, ABareTableLetsGoOfTheContextItsOwnerWasMadeIn)
{
    /* A table without a record keeps "#P" and "#B" as items, owned if the
       plug-in stored them so; they are the patcher and box the object lives
       in, and freeing the object must not take them along.  Ordinary owned
       items still go with the table. */
    struct Case {
        // "owned" stands for any ordinary key; the other three name things the object merely
        // refers to, which have to outlive it.
        const char *key;
        bool freed_with_owner;
    };
    for (t_class *owner_class : {inlet_slot_class(), field_class()})
        for (const Case &c : {Case{"#P", false}, Case{"#B", false}, Case{"dumpout", false}, Case{"owned", true}}) {
            t_object *x = make(owner_class);
            if (t_hashtab *made = object_obex_get(x)) {
                // Detached before it is freed, so the object does not point at a freed table even
                // for a moment.
                object_obex_set(x, nullptr);
                obex_free(made);
            }
            ASSERT_EQ(object_obex_set(x, hashtab_new(OBEX_TABLE_SLOTS)), 0);
            ASSERT_EQ(object_obex_record(x), nullptr);
            t_object *item = make(counted_class());
            // Stored without the reference flag, so by the usual rule the table would free the
            // item. That makes the count of 0 for "#P", "#B" and "dumpout" meaningful.
            ASSERT_EQ(object_obex_store(x, gensym(c.key), item), 0) << c.key;
            g_counted_frees = 0;
            freeobject(x);
            EXPECT_EQ(g_counted_frees, c.freed_with_owner ? 1 : 0) << c.key << " in " << owner_class->c_sym->s_name;
            // Only an item that survived may be looked at and freed here. The owned one is already
            // gone, and touching it would read freed memory.
            if (!c.freed_with_owner) {
                EXPECT_FALSE(object_isnogood(item)) << c.key;
                freeobject(item);
            }
        }
}

TEST_F(Obex, SecondTableForTheInletSlotIsRefused)
{
    t_object *x = make(inlet_slot_class());
    t_hashtab *first = object_obex_enforce(x);
    t_hashtab *second = obex_new();
    EXPECT_EQ(object_obex_set(x, second), -1);
    EXPECT_EQ(last_posted(), "object_obex_set_sneaky: already existing outlet object hashtab for obextest_slot");
    EXPECT_EQ(object_obex_get(x), first);
    // A refused table stays with the caller, who has to free it; the object still holds the first
    // one.
    obex_free(second);
    freeobject(x);
}

TEST_F(Obex, CorruptTableIsLeftAlone)
{
    t_object *x = make(field_class());
    t_hashtab *table = object_obex_get(x);
    LogCapture log;
    // Zeroing the magic makes the table fail the check that precedes the release. The free is then
    // refused with a log line, and the object keeps its pointer.
    table->ob.o_magic = 0;
    object_obex_free_internal(x);
    // Restored before the assertions, since a failing ASSERT leaves the test at once, and the
    // final freeobject needs a valid table.
    table->ob.o_magic = OB_MAGIC;
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().back().find("bad obex object"), std::string::npos);
    EXPECT_EQ(object_obex_get(x), table);
    freeobject(x);
}

TEST_F(Obex, QuickrefWarnsAndDumpoutNeedsItsItem)
{
    // Only posts its message here, so null arguments are enough to test it.
    object_obex_quickref(nullptr, nullptr, nullptr);
    EXPECT_EQ(last_posted(), "object_obex_quickref obsolete");
    t_object *x = make(field_class());
    // Nothing was stored under "dumpout", so there is no outlet to send to, and the call returns
    // -1.
    EXPECT_EQ(object_obex_dumpout(x, gensym("thing"), 0, nullptr), -1);
    freeobject(x);
}
