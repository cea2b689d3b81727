/*
 * The end of an object.  freeobject drops one reference while the object is
 * retained or still registered; the last one runs the teardown in a fixed
 * order: "willfree" to the clients, unregistering, the class's free
 * functions (the class's own first, then each superclass's), the release of
 * the extension table, the outlets and inlets, and last the memory, with
 * the magic word cleared so that stale pointers are recognised.  Objects of
 * bare classes (inlets, outlets, containers) skip everything that needs an
 * extension table.  What the layers above keep of an object (console rows,
 * clocks, queued and scheduled calls, event contexts) goes through the
 * free listeners they register (vyl/internal/kernel_hooks.h), at fixed steps.
 * Those steps are for objects someone registered, attached to, scheduled
 * or marked (vyl/internal/object_referred.h); every other object, the
 * bulk of a freed document, goes from its free functions straight to the
 * release of its table, its inlets and outlets and its memory; the
 * containers' own records (CLASS_FLAG_CONTAINER_RECORD) skip the free map
 * as well.  The free counter counts threads with a free under way, not
 * frees, so that nested frees take no atomic operation.
 */
#include <atomic>

#include "class_internal.h"
#include "inlet_first.h"
#include "free_map.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/critical.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/object_referred.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/systhread.h"

namespace {

std::atomic<int32_t> s_freeing{0};

// Frees under way on this thread.  The counter says whether some object is
// being freed, so only a thread's outermost free moves it: the frees nested
// in it (most of a freed document) take no atomic operation.  The
// libraries are part of the program, so the counter sits in the program's
// own thread block and reading it takes no call.
thread_local int32_t t_frees_running __attribute__((tls_model("initial-exec"))) = 0;

void count_free()
{
    if (t_frees_running++ == 0)
        s_freeing.fetch_add(1);
}

void uncount_free()
{
    if (--t_frees_running == 0)
        s_freeing.fetch_sub(1);
}

t_symbol *sym_willfree()
{
    static t_symbol *const s = gensym("willfree");
    return s;
}

/* The class's free functions, nearest first.  A subclass without one of its
   own took its superclass's; that function runs once, not twice. */
void run_free_functions(t_object *x, const t_class *c)
{
    method previous = nullptr;
    for (; c; c = c->c_superclass) {
        if (c->c_freefun && c->c_freefun != previous)
            vyl::native::call_as<void *>(c->c_freefun, x);
        previous = c->c_freefun;
    }
}

/* Frees the records chained in an inlet or outlet slot.  Each record's free
   function unlinks it from the slot; one that does not is dropped from the
   slot so that the walk ends. */
void free_chain(void **slot)
{
    while (void *record = *slot) {
        freeobject(record);
        if (*slot == record) {
            cpost("freeobject: %p: a connection record stayed linked\n", record);
            *slot = nullptr;
        }
    }
}

void leave_free_lock(void *region)
{
    if (region)
        critical_exit(static_cast<t_critical>(region));
}

/* What the teardown holds between its two halves: the free lock and the
   object's scheduler. */
struct Teardown {
    void *region = nullptr;
    void *scheduler = nullptr;
};

void *scheduler_of(t_object *x)
{
    return g_kernel_hooks.object_scheduler ? g_kernel_hooks.object_scheduler(x) : nullptr;
}

// Boxes, and every object whose clocks or scheduled calls may call it
// (the schedule-purge flag), wait in the free lock until a poll running on
// another thread (the timer thread in overdrive) has finished with them; the
// region is recursive, so a clock function may free its own owner.
bool waits_for_polls(void *x)
{
    return (x && class_is_box(vyl::classes::class_of(x))) || (object_obex_flags_get(x) & OBEX_FLAG_SCHEDPURGE);
}

void *enter_free_lock(void *s)
{
    t_critical region = s && g_kernel_hooks.scheduler_critical ? g_kernel_hooks.scheduler_critical(s) : nullptr;
    if (region)
        critical_enter(region);
    return region;
}

/* The whole way's steps before the class's free functions; false when the
   object stays (still registered under a name). */
bool prepare_teardown(t_object *x, Teardown &t)
{
    // Rows may credit objects that could not be attached to the console
    // store (those are marked), and no row may keep a freed object.
    kernel_hooks_object_freeing(x, OBJECT_FREE_START, nullptr);
    object_notify(x, sym_willfree(), nullptr);
    // One look for the scheduler serves both the lock and the teardown.
    t.scheduler = scheduler_of(x);
    t.region = waits_for_polls(x) ? enter_free_lock(t.scheduler) : nullptr;
    count_free();
    if (object_unregister(x) != KERNEL_ERR_NONE) {
        uncount_free();
        leave_free_lock(t.region);
        return false;
    }
    return true;
}

/* Whether the object has an extension table: in the instance at the class's
   offset, or in the first record of its inlet slot.  Without one nobody
   registered, retained, attached to or scheduled it. */
bool has_table(t_object *x, const t_class *c)
{
    return c->c_obexoffset > 0 ? object_obex_present(x) : x->o_inlet != nullptr;
}

/* Whether the object ends now, and whether the whole way (whole).  Most
   freed objects (the entries and containers of a document) have no table
   and no box class, and only an address mark can refer to them. */
bool begin_teardown(t_object *x, const t_class *c, bool &whole, Teardown &t)
{
    if (c && !has_table(x, c) && !class_is_box(const_cast<t_class *>(c))) {
        whole = object_referred_by_address(x) != 0;
        if (whole)
            return prepare_teardown(x, t);
        count_free();
        return true;
    }
    if (!object_release_canfree(x))
        return false;
    whole = object_referred(x) != 0;
    if (whole)
        return prepare_teardown(x, t);
    count_free();
    return true;
}

/* Clocks and queued calls that would call the object after its end go in
   the PENDING step (the listeners read the object's purge flags); a
   scheduler the object owns goes in the RELEASED step. */
void release_extension(t_object *x, const Teardown &t)
{
    kernel_hooks_object_freeing(x, OBJECT_FREE_PENDING, t.scheduler);
    object_obex_free_internal(x);
    uncount_free();
    leave_free_lock(t.region);
    kernel_hooks_object_freeing(x, OBJECT_FREE_RELEASED, t.scheduler);
    free_chain(reinterpret_cast<void **>(&x->o_outlet));
    free_chain(reinterpret_cast<void **>(&x->o_inlet));
    kernel_hooks_object_freeing(x, OBJECT_FREE_END, nullptr);
}

/* The cheap path's release: nothing above the kernel holds the object.  A
   table made by the free functions is released too. */
void release_unreferred(t_object *x, const t_class *c)
{
    if (!c || has_table(x, c))
        object_obex_free_internal(x);
    uncount_free();
    free_chain(reinterpret_cast<void **>(&x->o_outlet));
    free_chain(reinterpret_cast<void **>(&x->o_inlet));
}

/* Releases what the free functions left: the whole way for an object
   someone holds, the cheap way otherwise. */
void release_object(t_object *x, const t_class *c, bool whole, const Teardown &t)
{
    if (whole)
        release_extension(x, t);
    else
        release_unreferred(x, c);
}

void release_block(t_object *x)
{
    // "#X" names the object old text is building, on the main thread only:
    // another thread's objects are never it, and reading it there races
    // with the main thread's building.
    t_symbol *marker = _sym_(pound_X);
    if (systhread_ismainthread() && marker->s_thing == x)
        marker->s_thing = nullptr;
    vyl::classes::class_stack_forget(x);
    vyl::inlets::first_inlet_forget(x);
    x->o_magic = 0;
    sysmem_freerecord(x); // a bare block, as object_alloc made it
}

/* An object of a bare class has nowhere to keep an extension record
   unless it has a table field, so registration refuses it without asking
   the free map. */
bool listed_while_freed(const t_class *c)
{
    return !c || !c->c_tiny || c->c_obexoffset > 0;
}

/* Enters the object in the free map (or takes it out) for the length of
   its free.  A container record held by someone is the rare case with
   exceptions of its own (object_infree_of_class); every other listed
   object goes to the map directly, without that call's register saves. */
void list_while_freed(t_object *x, t_class *c, bool on)
{
    if (c && (c->c_flags & CLASS_FLAG_CONTAINER_RECORD))
        object_infree_of_class(x, c, on);
    else if (on)
        vyl::free_map::mark(x);
    else
        vyl::free_map::unmark(x);
}

/* A container record that nobody registered, attached to or marked
   (CLASS_FLAG_CONTAINER_RECORD): an instance of the record class itself,
   without a table (kept in the inlet slot) or an address mark. */
bool is_unheld_record(t_object *x, const t_class *c)
{
    return (c->c_flags & (CLASS_FLAG_CONTAINER_RECORD | CLASS_FLAG_BOX)) == CLASS_FLAG_CONTAINER_RECORD &&
           !c->c_superclass && c->c_obexoffset <= 0 && !x->o_inlet && !object_referred_by_address(x);
}

/* The record's own free function, then what it left and its memory; the
   free map is not asked. */
void free_record(t_object *x, t_class *c)
{
    count_free();
    if (c->c_freefun)
        vyl::native::call_as<void *>(c->c_freefun, x);
    // The inlet slot holds a table or an inlet only if the free function
    // made one.
    if (x->o_inlet || x->o_outlet)
        release_unreferred(x, c);
    else
        uncount_free();
    release_block(x);
}

/* The newest object made by class is taken by whoever asks next (an old
   "newobj" line, scripting): once freed it must not be found there. */
inline void forget_newest(t_object *x)
{
    void *expected = x;
    if (__atomic_load_n(&g_vyl_newest, __ATOMIC_RELAXED) == x)
        __atomic_compare_exchange_n(&g_vyl_newest, &expected, nullptr, false, __ATOMIC_RELEASE, __ATOMIC_RELAXED);
}

/* Every object but an unheld record; kept out of line so that a record's
   free saves no registers for it. */
/* A bare object (an inlet, an outlet) has no teardown, but a console row
   may still credit it: one whose address is marked is announced at the
   start, so that nobody above keeps it past its end. */
void announce_bare(t_object *x)
{
    if (object_referred_by_address(x))
        kernel_hooks_object_freeing(x, OBJECT_FREE_START, nullptr);
}

__attribute__((noinline)) void free_instance(t_object *x, t_class *c)
{
    bool bare = c && c->c_tiny;
    Teardown teardown;
    bool whole = false;
    if (bare)
        announce_bare(x);
    else if (!begin_teardown(x, c, whole, teardown))
        return;
    bool listed = listed_while_freed(c);
    if (listed)
        list_while_freed(x, c, true);
    run_free_functions(x, c);
    forget_newest(x);
    if (!bare)
        release_object(x, c, whole, teardown);
    if (listed)
        list_while_freed(x, c, false);
    release_block(x);
}

} // namespace

t_kernel_err object_free(void *x)
{
    if (!x || !static_cast<t_object *>(x)->o_messlist)
        return KERNEL_ERR_INVALID_PTR;
    freeobject(x);
    return KERNEL_ERR_NONE;
}

void freeobject(void *p)
{
    auto *x = static_cast<t_object *>(p);
    // object_isnogood's test, made here without a call for every object freed.
    if (!x || x->o_magic != OB_MAGIC) {
        error("freeobject: %lx: bad object", reinterpret_cast<unsigned long>(x));
        return;
    }
    t_class *c = vyl::classes::class_of(x);
    if (c && is_unheld_record(x, c))
        free_record(x, c);
    else
        free_instance(x, c);
}

long within_freeobject(void)
{
    return s_freeing.load();
}
