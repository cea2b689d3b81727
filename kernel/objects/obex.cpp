/*
 * Where an object's extension table lives, how a table and its record are
 * made, and how they are released when the object is freed.  A class with a
 * positive obex offset keeps the table pointer in the instance; any other
 * class that has inlet and outlet slots keeps it in the first record of the
 * inlet slot (an extra inlet, or an obex container put there for the
 * purpose).  Bare classes without an offset carry no table.  Until an
 * object needs a table, it keeps there its record alone, or, until it needs
 * a record, a place for its patcher, box and scheduler; an object that
 * answers for its place itself keeps nothing there until it needs more.
 *
 * The flag bits of an object's extension record that the object's teardown
 * reads: purge its clocks, its queue elements, its console rows; and
 * whether it notifies itself.
 *
 * The obex container: the placeholder that stands first in the inlet slot
 * of an object without extra inlets, so that the object has somewhere to
 * keep its extension table.  It is laid out like an inlet and leaves the
 * slot the way an inlet does; an inlet added later takes the table over and
 * frees it.
 */
#include <atomic>
#include <mutex>
#include <new>

#include "class_internal.h"
#include "obex_record.h"
#include "registration_state.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab_buckets.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/types.h"

namespace {

/* The pointer-sized field inside the instance, for a positive offset. */
t_hashtab **field_at_offset(void *x, t_ptr_int offset)
{
    return reinterpret_cast<t_hashtab **>(static_cast<char *>(x) + offset);
}

/* Objects that keep their table in the inlet slot.  A negative offset is set
   by no class; it is treated like 0 both when reading and when storing, so
   that a table once stored is found again. */
bool uses_inlet_slot(const t_class *c)
{
    return c->c_obexoffset <= 0 && !c->c_tiny;
}

/* Objects with somewhere to keep a table, a record or a place. */
bool can_keep_extension(const t_class *c)
{
    return c->c_obexoffset > 0 || uses_inlet_slot(c);
}

/* A table, and the container holding it, are published with a release
   store under the making lock and read without it (see
   object_obex_enforce), so readers load them with acquire. */
template <class T> T *load_published(T *const *at)
{
    return __atomic_load_n(at, __ATOMIC_ACQUIRE);
}

template <class T> void publish(T **at, T *value)
{
    __atomic_store_n(at, value, __ATOMIC_RELEASE);
}

/* The first record of the inlet slot: an extra inlet or an obex container.
   Both have the container's layout up to the extension field. */
t_obex_container *first_inlet_record(void *x)
{
    return reinterpret_cast<t_obex_container *>(load_published(&static_cast<t_object *>(x)->o_inlet));
}

/* The magic number and the class are tested here rather than through
   object_isnogood and object_class: a box's table is found tens of times
   while a document loads it. */
t_class *class_of_valid(void *x)
{
    return x && static_cast<t_object *>(x)->o_magic == OB_MAGIC ? vyl::classes::class_of(x) : nullptr;
}

} // namespace

namespace {

/* What an object keeps where its table goes, told apart by the low bits of
   the stored pointer: a table (no bit), a record kept alone, or a place.
   A place holds only the patcher, box and scheduler, the three items most
   objects ever store, and the flags that need nothing else of a record:
   four words where a record takes thirteen.  The first time anything else
   is asked of the object a record is made, the place copied into it; the
   place stays beside the record until the object is freed, since a reader
   on another thread may still be reading it. */
constexpr uintptr_t kRecordAloneTag = 1;
constexpr uintptr_t kPlaceTag = 2;
constexpr uintptr_t kTags = kRecordAloneTag | kPlaceTag;

struct Place {
    t_object *patcher;
    t_object *box;
    t_object *scheduler;
    uint64_t flags; // changed only atomically
};

constexpr uint64_t kPlaceFlags =
    OBEX_FLAG_NOTIFYSELF | OBEX_FLAG_SCHEDPURGE | OBEX_FLAG_QUEUEPURGE | OBEX_FLAG_CONSOLEPURGE;
using vyl::obex::kPlaceReleased;

/* The answers of the classes that answer for their place, set before any
   of their instances is made. */
std::atomic<const vyl::obex::PlaceAnswers *> g_place_answers{nullptr};

/* What the object answers for its place; null when its class does not. */
const vyl::obex::PlaceAnswers *answers_of(void *x)
{
    t_class *c = class_of_valid(x);
    if (!c || !(c->c_flags & CLASS_FLAG_ANSWERS_PLACE))
        return nullptr;
    return g_place_answers.load(std::memory_order_acquire);
}

/* The answers of an object that keeps nothing yet. */
const vyl::obex::PlaceAnswers *answers_alone(void *x, const t_hashtab *kept)
{
    return kept ? nullptr : answers_of(x);
}

uint64_t place_flags(const Place *p)
{
    return __atomic_load_n(&p->flags, __ATOMIC_ACQUIRE);
}

/* A record kept alone, with the place it replaced.  It takes the pool
   class a bare record takes. */
struct RecordAlone {
    t_obex_record record;
    Place *retired;
};
static_assert(offsetof(RecordAlone, record) == 0, "a record alone is freed through its record");

bool has_tag(const t_hashtab *stored, uintptr_t tag)
{
    return (reinterpret_cast<uintptr_t>(stored) & kTags) == tag;
}

bool is_record_alone(const t_hashtab *stored)
{
    return has_tag(stored, kRecordAloneTag);
}

bool is_place(const t_hashtab *stored)
{
    return has_tag(stored, kPlaceTag);
}

bool is_table(const t_hashtab *stored)
{
    return stored && has_tag(stored, 0);
}

template <class T> T *untagged(const t_hashtab *stored)
{
    return reinterpret_cast<T *>(reinterpret_cast<uintptr_t>(stored) & ~kTags);
}

t_obex_record *record_alone(const t_hashtab *stored)
{
    return untagged<t_obex_record>(stored);
}

Place *place_of(const t_hashtab *stored)
{
    return untagged<Place>(stored);
}

template <class T> t_hashtab *tagged(T *value, uintptr_t tag)
{
    return reinterpret_cast<t_hashtab *>(reinterpret_cast<uintptr_t>(value) | tag);
}

/* The place's field for the key; null for the keys only a record keeps. */
t_object **place_field(Place *p, vyl::obex::FastKey key)
{
    switch (key) {
    case vyl::obex::FastKey::patcher:
        return &p->patcher;
    case vyl::obex::FastKey::box:
        return &p->box;
    case vyl::obex::FastKey::scheduler:
        return &p->scheduler;
    default:
        return nullptr;
    }
}

/* Where the object keeps its table or its record alone; null for bare
   classes and for objects whose inlet slot has no first record yet. */
t_hashtab **stored_at(void *x)
{
    t_class *c = class_of_valid(x);
    if (!c)
        return nullptr;
    if (c->c_obexoffset > 0)
        return field_at_offset(x, c->c_obexoffset);
    if (!uses_inlet_slot(c))
        return nullptr;
    t_obex_container *first = first_inlet_record(x);
    return first ? &first->c_extension : nullptr;
}

t_hashtab *stored(void *x)
{
    t_hashtab **at = stored_at(x);
    return at ? load_published(at) : nullptr;
}

/* A bare block, without the 16-byte block header. */
t_obex_record *record_new(Place *replaced)
{
    auto *alone = static_cast<RecordAlone *>(sysmem_newrecordclear(sizeof(RecordAlone)));
    if (!alone)
        return nullptr;
    t_obex_record *r = &alone->record;
    r->r_notify = OBEX_NOTIFY_UNKNOWN;
    r->r_retaincount = 1;
    if (replaced) {
        r->r_patcher = replaced->patcher;
        r->r_box = replaced->box;
        r->r_scheduler = replaced->scheduler;
        uint64_t flags = place_flags(replaced);
        r->r_flags = flags & kPlaceFlags;
        if (flags & kPlaceReleased)
            r->r_retaincount = 0;
        alone->retired = replaced;
    }
    return r;
}

void record_alone_free(t_obex_record *r)
{
    auto *alone = reinterpret_cast<RecordAlone *>(r);
    if (alone->retired)
        sysmem_freerecord(alone->retired);
    sysmem_freerecord(alone);
}

/* Puts the value where the object keeps its table, making the inlet
   slot's container when the object has no first inlet record. */
t_kernel_err publish_stored(void *x, t_hashtab *value)
{
    t_class *c = class_of_valid(x);
    if (!c)
        return KERNEL_ERR_GENERIC;
    if (c->c_obexoffset > 0) {
        publish(field_at_offset(x, c->c_obexoffset), value);
        return KERNEL_ERR_NONE;
    }
    if (!uses_inlet_slot(c))
        return KERNEL_ERR_GENERIC;
    auto *ob = static_cast<t_object *>(x);
    if (!ob->o_inlet) {
        if (!value)
            return KERNEL_ERR_NONE;
        auto *container = reinterpret_cast<struct inlet *>(obex_container_new(ob));
        if (!container)
            return KERNEL_ERR_GENERIC;
        publish(&ob->o_inlet, container);
    }
    publish(&first_inlet_record(x)->c_extension, value);
    return KERNEL_ERR_NONE;
}

// Threads may ask for the same object's table or record at once (deferring
// calls for one owner from several threads, say): making them is
// serialised so the object gets one of each and no container is lost.
std::recursive_mutex &making_lock()
{
    static std::recursive_mutex making;
    return making;
}

/* The table around a record kept alone; under the making lock. */
t_hashtab *table_for_record_alone(void *x, t_obex_record *record)
{
    t_hashtab *table = vyl::hashtab_detail::table_new_empty(OBEX_TABLE_SLOTS, 0);
    if (!table)
        return nullptr;
    table->extra = record;
    publish(stored_at(x), table);
    return table;
}

/* The record that takes over from the object's place; under the making
   lock. */
t_obex_record *record_for_place(void *x, Place *place)
{
    t_obex_record *made = record_new(place);
    if (made)
        publish(stored_at(x), tagged(made, kRecordAloneTag));
    return made;
}

/* The record of what the object stores; null for a place. */
t_obex_record *record_in(const t_hashtab *s)
{
    if (!s || is_place(s))
        return nullptr;
    return is_record_alone(s) ? record_alone(s) : static_cast<t_obex_record *>(s->extra);
}

/* Publishes a new place holding the initial items and flags. */
void give_place(void *x, const Place &initial)
{
    auto *made = static_cast<Place *>(sysmem_newrecord(sizeof(Place)));
    if (!made)
        return;
    *made = initial;
    if (publish_stored(x, tagged(made, kPlaceTag)) != KERNEL_ERR_NONE)
        sysmem_freerecord(made);
}

/* The place of an object that answered for it until now. */
Place answered_place(void *x, const vyl::obex::PlaceAnswers *answers)
{
    using vyl::obex::FastKey;
    return Place{answers->item(x, FastKey::patcher), answers->item(x, FastKey::box), nullptr, answers->flags(x)};
}

/* The object's place, made when it keeps nothing yet; null when it keeps a
   record or a table, or can keep nothing.  Called under the making lock,
   so that a record taking over from the place cannot copy it while it is
   being changed. */
Place *place_made(void *x)
{
    t_hashtab *s = stored(x);
    if (!s) {
        t_class *c = class_of_valid(x);
        if (!c || !can_keep_extension(c))
            return nullptr;
        const vyl::obex::PlaceAnswers *answers = answers_of(x);
        give_place(x, answers ? answered_place(x, answers) : Place{});
        s = stored(x);
    }
    return is_place(s) ? place_of(s) : nullptr;
}

/* What the object keeps, a place made first for one that answered for it
   alone; under the making lock. */
t_hashtab *stored_or_answered(void *x)
{
    t_hashtab *s = stored(x);
    if (answers_alone(x, s)) {
        place_made(x);
        s = stored(x);
    }
    return s;
}

/* The place flags of an object that keeps a place or answers for one;
   false for the others. */
bool place_bits(void *x, uint64_t *bits)
{
    t_hashtab *s = stored(x);
    if (is_place(s)) {
        *bits = place_flags(place_of(s));
        return true;
    }
    if (const vyl::obex::PlaceAnswers *answers = answers_alone(x, s)) {
        *bits = answers->flags(x);
        return true;
    }
    return false;
}

void set_place_flag(Place *p, uint64_t bit, bool on)
{
    if (on)
        __atomic_fetch_or(&p->flags, bit, __ATOMIC_ACQ_REL);
    else
        __atomic_fetch_and(&p->flags, ~bit, __ATOMIC_ACQ_REL);
}

/* Sets a place flag where the object keeps it: with its own answers while
   they have room for it, else in its place, made when it keeps nothing;
   false when it keeps a record or a table. */
bool set_place_bit(void *x, uint64_t bit, bool on)
{
    std::lock_guard<std::recursive_mutex> lock(making_lock());
    if (const vyl::obex::PlaceAnswers *answers = answers_alone(x, stored(x))) {
        uint64_t bits = answers->flags(x);
        if (answers->keep_flags(x, on ? bits | bit : bits & ~bit))
            return true;
    }
    Place *p = place_made(x);
    if (p)
        set_place_flag(p, bit, on);
    return p != nullptr;
}

} // namespace

t_hashtab *object_obex_get(void *x)
{
    t_hashtab *s = stored(x);
    if (is_table(s) || (!s && !answers_of(x)))
        return s;
    std::lock_guard<std::recursive_mutex> lock(making_lock());
    s = stored_or_answered(x);
    if (is_place(s) && record_for_place(x, place_of(s)))
        s = stored(x);
    return is_record_alone(s) ? table_for_record_alone(x, record_alone(s)) : s;
}

t_hashtab *obex_table_made(void *x)
{
    t_hashtab *s = stored(x);
    return is_table(s) ? s : nullptr;
}

bool object_obex_present(void *x)
{
    return stored(x) != nullptr || answers_of(x);
}

t_kernel_err object_obex_set(void *x, t_hashtab *obex)
{
    t_class *c = x ? vyl::classes::class_of(x) : nullptr;
    if (!c)
        return KERNEL_ERR_GENERIC;
    if (c->c_obexoffset > 0) {
        publish(field_at_offset(x, c->c_obexoffset), obex);
        return KERNEL_ERR_NONE;
    }
    if (!uses_inlet_slot(c))
        return KERNEL_ERR_GENERIC;
    return object_obex_set_sneaky(x, obex);
}

t_kernel_err object_obex_set_sneaky(void *x, t_hashtab *obex)
{
    t_obex_container *first = first_inlet_record(x);
    t_hashtab *existing = first ? load_published(&first->c_extension) : nullptr;
    if (obex && is_table(existing)) {
        error("object_obex_set_sneaky: already existing outlet object %s for %s",
              object_classname(existing)->s_name, object_classname(x)->s_name);
        return KERNEL_ERR_GENERIC;
    }
    return publish_stored(x, obex);
}

namespace {

/* The record of a table made by obex_new, which shares the table's block. */
t_obex_record *record_beside(t_hashtab *table)
{
    return reinterpret_cast<t_obex_record *>(table + 1);
}

} // namespace

t_hashtab *obex_new(void)
{
    // Most objects never store an item of their own (the patcher and box
    // they stand in are kept in the record), so the slots come with the
    // first one; the record comes in the table's own block.
    static_assert(sizeof(t_hashtab) % alignof(t_obex_record) == 0, "the record follows the table");
    t_hashtab *table = vyl::hashtab_detail::table_new_empty(OBEX_TABLE_SLOTS, sizeof(t_obex_record));
    if (!table)
        return nullptr;
    auto *record = new (record_beside(table)) t_obex_record{};
    record->r_notify = OBEX_NOTIFY_UNKNOWN;
    record->r_retaincount = 1;
    table->extra = record;
    return table;
}

t_hashtab *object_obex_enforce(void *x)
{
    if (t_hashtab *existing = object_obex_get(x))
        return existing;
    std::lock_guard<std::recursive_mutex> lock(making_lock());
    if (t_hashtab *existing = object_obex_get(x))
        return existing;
    t_class *c = class_of_valid(x);
    if (!c || !can_keep_extension(c))
        return nullptr;
    t_hashtab *made = obex_new();
    if (made && object_obex_set(x, made) != KERNEL_ERR_NONE) {
        obex_free(made);
        made = nullptr;
    }
    return made;
}

t_obex_record *object_obex_record(void *x)
{
    return record_in(stored(x));
}

t_obex_record *object_obex_record_enforce(void *x)
{
    t_hashtab *s = stored(x);
    if (s && !is_place(s))
        return record_in(s);
    std::lock_guard<std::recursive_mutex> lock(making_lock());
    s = stored_or_answered(x);
    if (is_place(s))
        return record_for_place(x, place_of(s));
    if (s)
        return record_in(s);
    t_class *c = class_of_valid(x);
    if (!c || !can_keep_extension(c))
        return nullptr;
    t_obex_record *made = record_new(nullptr);
    if (made && publish_stored(x, tagged(made, kRecordAloneTag)) != KERNEL_ERR_NONE) {
        record_alone_free(made);
        made = nullptr;
    }
    return made;
}

void obex_give_place(void *x)
{
    if (!answers_of(x))
        give_place(x, Place{});
}

void vyl::obex::class_answers_place(t_class *c, const PlaceAnswers *answers)
{
    if (!c || !answers || c->c_obexoffset <= 0)
        return;
    g_place_answers.store(answers, std::memory_order_release);
    c->c_flags |= CLASS_FLAG_ANSWERS_PLACE;
}

bool vyl::obex::keep_in_place(void *x, FastKey key, t_object *value)
{
    // What the object answers itself writes nothing: no lock is needed, and
    // a place made meanwhile starts from the same answer.
    const PlaceAnswers *answers = answers_alone(x, stored(x));
    if (answers && answers->keeps_item(x, key, value))
        return true;
    std::lock_guard<std::recursive_mutex> lock(making_lock());
    Place *p = place_made(x);
    t_object **field = p ? place_field(p, key) : nullptr;
    if (field)
        *field = value;
    return field != nullptr;
}

void vyl::obex::release_place(void *x)
{
    t_hashtab *s = stored(x);
    if (is_place(s))
        __atomic_fetch_or(&place_of(s)->flags, kPlaceReleased, __ATOMIC_ACQ_REL);
    else if (answers_alone(x, s))
        set_place_bit(x, kPlaceReleased, true);
}

bool vyl::obex::place_released(void *x)
{
    uint64_t bits = 0;
    return place_bits(x, &bits) && (bits & kPlaceReleased);
}

t_object *vyl::obex::held_item(void *x, FastKey key)
{
    t_hashtab *s = stored(x);
    if (const PlaceAnswers *answers = answers_alone(x, s))
        return answers->item(x, key);
    if (is_place(s)) {
        t_object **field = place_field(place_of(s), key);
        return field ? *field : nullptr;
    }
    t_obex_record *r = record_in(s);
    return r ? *record_field(r, key) : nullptr;
}

void obex_free(t_hashtab *obex)
{
    if (is_place(obex)) {
        sysmem_freerecord(place_of(obex));
        return;
    }
    if (is_record_alone(obex)) {
        record_alone_free(record_alone(obex));
        return;
    }
    hashtab_chuckkey(obex, _sym_(dumpout));
    // The patcher and the box are held only in the record; a table that
    // came without one may hold them as ordinary items.
    if (!obex->extra) {
        hashtab_chuckkey(obex, _sym_(pound_P));
        hashtab_chuckkey(obex, _sym_(pound_B));
    }
    if (obex->extra && obex->extra != record_beside(obex))
        record_alone_free(static_cast<t_obex_record *>(obex->extra)); // made alone, the table around it later
    obex->extra = nullptr;
    if (obex->ob.o_messlist)
        freeobject(&obex->ob);
}

namespace {

/* The first server the object is attached to, read under the mutex that
   guards server lists. */
void *first_server(const t_obex_record *r)
{
    if (r->r_servercount <= 0)
        return nullptr;
    if (r->r_servercount == 1)
        return r->r_servers;
    return linklist_getindex(static_cast<t_linklist *>(r->r_servers), 0);
}

/* Detaches the freed object from every server.  A server that no longer
   lists the object as a client leaves the count unchanged; its entry is
   then dropped directly so that the loop always ends. */
void detach_from_all_servers(void *x, t_obex_record *r)
{
    vyl::registration::Lock lock;
    if (g_vyl_debug)
        post("warning: object %p was freed but was still attached to %d registered object(s)", x,
             static_cast<int>(r->r_servercount));
    while (void *server = first_server(r)) {
        t_atom_long before = r->r_servercount;
        object_detach_byptr(x, server);
        if (r->r_servercount == before)
            object_detach_removeserver(x, server);
    }
}

} // namespace

void object_obex_free_internal(void *x)
{
    t_hashtab *s = stored(x);
    if (!s)
        return;
    if (is_table(s) && s->ob.o_magic != OB_MAGIC) {
        cpost("object_obex_free: %lx: bad obex object", reinterpret_cast<unsigned long>(s));
        return;
    }
    t_obex_record *record = object_obex_record(x);
    vyl::registration::cancel_subscriptions(x);
    if (record && record->r_servercount > 0)
        detach_from_all_servers(x, record);
    /* Unhooked first: the items freed with the table must not find a table
       whose record is already gone. */
    object_obex_set(x, nullptr);
    obex_free(s);
}

void object_obex_free(void *)
{
}

namespace {

/* In the place while the object keeps one, else in its record. */
t_kernel_err set_record_flag(void *x, uint64_t bit, long on)
{
    if ((bit & kPlaceFlags) && set_place_bit(x, bit, on != 0))
        return KERNEL_ERR_NONE;
    t_obex_record *r = object_obex_record_enforce(x);
    if (!r)
        return KERNEL_ERR_GENERIC;
    vyl::obex::set_flag(r, bit, on != 0);
    return KERNEL_ERR_NONE;
}

} // namespace

uint64_t object_obex_flags_get(void *x)
{
    uint64_t bits = 0;
    if (place_bits(x, &bits))
        return bits & kPlaceFlags;
    t_obex_record *r = object_obex_record(x);
    return r ? vyl::obex::flags_of(r) : 0;
}

t_kernel_err object_obex_needsschedpurge_set(void *x, long on)
{
    return set_record_flag(x, OBEX_FLAG_SCHEDPURGE, on);
}

t_kernel_err object_obex_needsqueuepurge_set(void *x, long on)
{
    return set_record_flag(x, OBEX_FLAG_QUEUEPURGE, on);
}

t_kernel_err object_obex_autostimulate_set(void *x, long on)
{
    return set_record_flag(x, OBEX_FLAG_NOTIFYSELF, on);
}

uint64_t object_obex_needsconsolepurge_get(void *x)
{
    return object_obex_flags_get(x) & OBEX_FLAG_CONSOLEPURGE;
}

namespace {

t_class *g_container_class = nullptr;
std::once_flag g_made;

/* Unlinks the container from its owner's inlet slot, as freeing an inlet
   does. */
void obex_container_free(t_obex_container *x)
{
    if (!x->c_owner)
        return;
    auto **slot = reinterpret_cast<t_obex_container **>(&x->c_owner->o_inlet);
    if (*slot == x)
        *slot = static_cast<t_obex_container *>(x->c_next);
}

void make_class()
{
    t_class *c = class_new("obex_container", as_method(obex_container_new),
                           as_method(obex_container_free), sizeof(t_obex_container), nullptr,
                           ATOMTYPE_CANT, 0);
    if (!c)
        return;
    c->c_tiny = 1;
    class_register(_sym_(nobox), c);
    g_container_class = c;
}

} // namespace

void obex_container_init(void)
{
    std::call_once(g_made, make_class);
}

t_object *obex_container_new(t_object *owner)
{
    obex_container_init();
    auto *x = static_cast<t_obex_container *>(object_alloc(g_container_class));
    if (!x)
        return nullptr;
    x->c_destination = nullptr;
    x->c_owner = owner;
    x->c_from = nullptr;
    x->c_method = nullptr;
    x->c_next = nullptr;
    x->c_sources = nullptr;
    x->c_extension = nullptr;
    x->c_reserved = nullptr;
    return reinterpret_cast<t_object *>(x);
}
