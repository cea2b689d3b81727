/*
 * The internal side of vyl/obex.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_OBEX_H
#define VYL_INTERNAL_OBEX_H

#include "vyl/obex.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Class flag of the classes whose instances answer for their own place
   (vyl::obex::class_answers_place). */
#define CLASS_FLAG_ANSWERS_PLACE 0x20000000000ULL

/* Kernel-internal: flags, making and releasing tables, the container. */
t_hashtab *obex_new(void);
void obex_free(t_hashtab *obex);
t_obex_record *object_obex_record(void *x);
/* The object's record, made (alone, without a table) when it has none;
   null for objects that cannot keep one. */
t_obex_record *object_obex_record_enforce(void *x);
/* A newly allocated object's place for its patcher, box and scheduler,
   before anyone else can see it; none for an object that answers for its
   place itself. */
void obex_give_place(void *x);
/* The table when one was made; unlike object_obex_get, never makes the
   table around a record kept alone. */
t_hashtab *obex_table_made(void *x);
/* Whether the object keeps a table, a record or a place. */
bool object_obex_present(void *x);
/* The item of an extension table already found (object_obex_get), as
   object_obex_lookup reads it: callers that need several items of one
   object find the table once. */
t_kernel_err obex_lookup_in(t_hashtab *table, t_symbol *key, t_object **value);
t_kernel_err object_obex_set_sneaky(void *x, t_hashtab *obex);
void object_obex_free_internal(void *x);
uint64_t object_obex_flags_get(void *x);
t_kernel_err object_obex_needsschedpurge_set(void *x, long on);
t_kernel_err object_obex_needsqueuepurge_set(void *x, long on);
t_kernel_err object_obex_autostimulate_set(void *x, long on);
uint64_t object_obex_needsconsolepurge_get(void *x);
t_object *obex_container_new(t_object *owner);
void obex_container_init(void);

VYL_EXTERN_C_END

#ifdef __cplusplus
namespace vyl::obex {

/* The keys whose items an extension record keeps in fields of its own;
   record_field is where a reader that has the record finds one without
   comparing key symbols. */
enum class FastKey { attributes, patcher, box, time, scheduler };
constexpr int kFastKeys = 5;

inline t_object **record_field(t_obex_record *r, FastKey key)
{
    switch (key) {
    case FastKey::attributes:
        return &r->r_attributes;
    case FastKey::patcher:
        return &r->r_patcher;
    case FastKey::box:
        return &r->r_box;
    case FastKey::time:
        return &r->r_time;
    case FastKey::scheduler:
        break;
    }
    return &r->r_scheduler;
}

/* The place flag that marks the free of an object keeping a place as
   begun, what a record's retain count falling to zero says. */
constexpr uint64_t kPlaceReleased = uint64_t(1) << 63;

/* What the instances of a class answer for their own place while they keep
   none: their record already holds their patcher and box, so until
   something else is stored in them they need no place at all.  Once one
   is made, it is filled from these answers and holds from then on. */
struct PlaceAnswers {
    /* The object's patcher or box; null for the other keys. */
    t_object *(*item)(void *x, FastKey key);
    /* Whether storing the value under the key leaves the object answering
       for itself (the value is what it answers, say). */
    bool (*keeps_item)(void *x, FastKey key, t_object *value);
    /* The place flags the object keeps (kPlaceReleased among them), and
       keeping a new word of them; false for a word with a flag it has no
       room for. */
    uint64_t (*flags)(void *x);
    bool (*keep_flags)(void *x, uint64_t flags);
};

/* Marks the class's instances as answering for their place.  There is one
   set of answers (the boxes'): the class must keep its table at a positive
   offset. */
void class_answers_place(t_class *c, const PlaceAnswers *answers);

/* The item an object keeps in a field of its own for the key, in its
   record or its place, or answers itself; null when it keeps neither or
   the item is unset. */
t_object *held_item(void *x, FastKey key);

/* Stores the patcher, box or scheduler of an object that keeps no record
   or table in its place, making the place when the object has nothing yet;
   false when the object keeps a record or table, or can keep nothing. */
bool keep_in_place(void *x, FastKey key, t_object *value);

/* Marks the free of an object keeping a place as begun, as a record's
   retain count falling to zero does; and whether it was marked. */
void release_place(void *x);
bool place_released(void *x);

/* The key's symbol ("attributes", "#P", "#B", "time", "#S"), for a table
   that came without a record and holds the item as an ordinary one. */
t_symbol *fast_key_symbol(FastKey key);

/* The key's item in the object's table, as object_obex_lookup finds it;
   null when the object has no table (a record kept alone included) or the
   table no such item.  The table is found once and the field read without
   comparing key symbols. */
t_object *table_item(void *x, FastKey key);

} // namespace vyl::obex
#endif

#endif
