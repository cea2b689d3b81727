/*
 * The kernel's ordered container: a doubly linked list of pointer-sized
 * items that is itself an object of the class "linklist".  By default it
 * owns its items and frees them with itself; ownership flags make it hold
 * references, plain data or memory blocks instead.  Each list carries its
 * own lock, a cursor for cheap stepping, and a guard that defers the
 * unlinking of elements removed while a walk over the list runs.
 */
#ifndef VYL_LINKLIST_H
#define VYL_LINKLIST_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Ownership flags of a list and of each element. */
enum {
    OBJ_FLAG_OBJ = 0x0,    /* items are objects owned by the container */
    OBJ_FLAG_REF = 0x1,    /* items are references: never released */
    OBJ_FLAG_DATA = 0x2,   /* plain data: never released, never sent messages */
    OBJ_FLAG_MEMORY = 0x4  /* memory blocks: released with sysmem_freeptr */
};

/* Lock kinds of a list. */
enum { LINKLIST_LOCK_MUTEX = 0, LINKLIST_LOCK_RWLOCK = 1, LINKLIST_LOCK_NONE = 2 };

/* One element: a plain memory block, handed to callers as an opaque handle. */
typedef struct llelem {
    void *l_thing;          /* the item; null once released during a walk */
    struct llelem *l_next;
    struct llelem *l_prev;
    t_atom_long l_flags;    /* ownership flags of this element */
    t_atom_long l_marked;   /* 1: released during a walk, waits for the sweep */
} t_llelem;

typedef struct linklist {
    t_object l_ob;
    t_atom_long l_count;    /* linked elements, marked ones included */
    t_llelem *l_head;
    t_llelem *l_tail;
    t_atom_long l_readonly; /* non-zero: a list of lock kind 0 takes no lock */
    void *l_lock;           /* mutex or reader-writer lock, by lock kind */
    t_llelem *l_cursor;     /* element last reached by next, prev or last */
    t_atom_long l_flags;    /* ownership flags of the list */
    t_llelem *l_visiting;   /* element the innermost running walk visits */
    int32_t l_iterating;    /* running walks; changed atomically */
    t_atom_long l_pending;  /* non-zero: marked elements wait for the sweep */
    t_atom_long l_locktype;
} t_linklist;

/* Tests and comparisons receive two items (or an item and the caller's
   argument) and answer non-zero for a match or for "first goes first". */
typedef long (*t_cmpfn)(void *, void *);

VYL_EXPORT t_linklist *linklist_new(void);
VYL_EXPORT void linklist_chuck(t_linklist *x);

VYL_EXPORT t_atom_long linklist_getsize(t_linklist *x);
VYL_EXPORT void *linklist_getindex(t_linklist *x, t_atom_long index);
VYL_EXPORT t_atom_long linklist_objptr2index(t_linklist *x, void *item);
VYL_EXPORT t_atom_long linklist_makearray(t_linklist *x, void **out, t_atom_long limit);
VYL_EXPORT void *linklist_next(t_linklist *x, void *item, void **out);
VYL_EXPORT void *linklist_prev(t_linklist *x, void *item, void **out);
VYL_EXPORT void *linklist_last(t_linklist *x, void **out);
VYL_EXPORT t_atom_long linklist_getflags(t_linklist *x);

VYL_EXPORT t_atom_long linklist_append(t_linklist *x, void *item);
VYL_EXPORT t_atom_long linklist_insertindex(t_linklist *x, void *item, t_atom_long index);
VYL_EXPORT t_atom_long linklist_insert_sorted(t_linklist *x, void *item, t_cmpfn cmp);
VYL_EXPORT t_llelem *linklist_insertafterobjptr(t_linklist *x, void *item, void *ref);
VYL_EXPORT t_llelem *linklist_insertbeforeobjptr(t_linklist *x, void *item, void *ref);

VYL_EXPORT t_llelem *linklist_moveafterobjptr(t_linklist *x, void *item, void *ref);
VYL_EXPORT t_llelem *linklist_movebeforeobjptr(t_linklist *x, void *item, void *ref);
VYL_EXPORT void linklist_swap(t_linklist *x, t_atom_long a, t_atom_long b);
VYL_EXPORT void *linklist_substitute(t_linklist *x, void *old_item, void *new_item);
VYL_EXPORT void linklist_reverse(t_linklist *x);
VYL_EXPORT void linklist_rotate(t_linklist *x, t_atom_long n);
VYL_EXPORT void linklist_shuffle(t_linklist *x);
VYL_EXPORT void linklist_sort(t_linklist *x, t_cmpfn cmp);

VYL_EXPORT t_atom_long linklist_deleteindex(t_linklist *x, t_atom_long index);
VYL_EXPORT t_atom_long linklist_chuckindex(t_linklist *x, t_atom_long index);
VYL_EXPORT t_kernel_err linklist_deleteobject(t_linklist *x, void *item);
VYL_EXPORT t_kernel_err linklist_chuckobject(t_linklist *x, void *item);
VYL_EXPORT t_atom_long linklist_chuckptr(t_linklist *x, t_llelem *element);
VYL_EXPORT void linklist_prune(t_linklist *x, t_cmpfn test, void *arg, t_atom_long flags);
VYL_EXPORT void linklist_clear(t_linklist *x);

VYL_EXPORT t_atom_long linklist_findfirst(t_linklist *x, void **out, t_cmpfn test, void *arg);
VYL_EXPORT void linklist_findall(t_linklist *x, t_linklist **out, t_cmpfn test, void *arg);
VYL_EXPORT long linklist_match(void *a, void *b);

VYL_EXPORT t_atom_long linklist_funall(t_linklist *x, method fn, void *arg);
VYL_EXPORT t_atom_long linklist_funall_break(t_linklist *x, method fn, void *arg);
VYL_EXPORT void *linklist_funindex(t_linklist *x, t_atom_long index, method fn, void *arg);
VYL_EXPORT void linklist_methodall(t_linklist *x, t_symbol *selector, ...);
VYL_EXPORT void linklist_methodall_imp(t_linklist *x, t_symbol *selector, void *a1, void *a2, void *a3, void *a4,
                                       void *a5, void *a6, void *a7, void *a8);
VYL_EXPORT void *linklist_methodindex(t_linklist *x, t_atom_long index, t_symbol *selector, ...);
VYL_EXPORT void *linklist_methodindex_imp(t_linklist *x, t_atom_long index, t_symbol *selector, void *a1, void *a2,
                                          void *a3, void *a4, void *a5, void *a6, void *a7);

VYL_EXPORT void linklist_flags(t_linklist *x, t_atom_long flags);
VYL_EXPORT void linklist_readonly(t_linklist *x, t_atom_long readonly);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_llelem) == 40, "element: item, next, prev, flags, marked");
static_assert(offsetof(t_linklist, l_count) == 32, "list fields follow the object header");
static_assert(offsetof(t_linklist, l_iterating) == 96, "walk count after visiting");
static_assert(offsetof(t_linklist, l_locktype) == 112, "lock kind is the last field");
static_assert(sizeof(t_linklist) == 120, "list record size");
#endif

#endif
