/*
 * The outlet class and an owner's list of outlets: making outlets at the
 * head, the end or after another one, counting and indexing them, and
 * their end (every connection removed first).  The list hangs from the
 * owner's outlet slot, outlet 0 first.  An outlet is itself a destination:
 * what it receives it sends on.
 */
#include <atomic>
#include <mutex>

#include "outlet_guard.h"
#include "outlet_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/types.h"

namespace {

/* Atomic so that the class test can read it without the once-guard. */
std::atomic<t_class *> s_outlet_class{nullptr};
// Guards the making of the class; is_outlet reads the pointer above without passing through here.
std::once_flag s_outlet_class_made;

// If class_new fails, the pointer stays null and call_once still counts the run as done, so it is
// not tried again and make_outlet then returns null.
void make_outlet_class()
{
    t_class *c = class_new("outlet", nullptr, as_method(outlet_free), sizeof(t_outlet), nullptr, 0);
    if (!c)
        return;
    // owner_may_hand_over reads this mark and answers false for a non-master owner of such a class
    // before it looks at o_inlet.
    c->c_tiny = 1;
    class_addmethod(c, as_method(outlet_bang), "bang", 0);
    class_addmethod(c, as_method(outlet_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(outlet_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(outlet_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(outlet_anything), "anything", ATOMTYPE_GIMME, 0);
    // Published last: the release pairs with the acquire in is_outlet, so a thread that sees the
    // pointer also sees the methods added above.
    s_outlet_class.store(c, std::memory_order_release);
}

// Gives the address of the head link, not its value, so that insertion and removal treat the head
// like any other link.
t_outlet **outlet_slot(t_object *owner)
{
    return reinterpret_cast<t_outlet **>(&owner->o_outlet);
}

t_outlet *make_outlet(t_object *owner, t_symbol *type)
{
    t_class *c = outlet_getclass();
    auto *x = c ? static_cast<t_outlet *>(object_alloc(c)) : nullptr;
    if (!x)
        return nullptr;
    x->o_owner = owner;
    x->o_sym = type;
    // Settled once, at creation; a proxy that becomes an inlet's destination later is covered by
    // note_inlet_destination.
    if (vyl::outlets::owner_may_hand_over(owner))
        x->o_flags |= vyl::outlets::kOutletFlagProxyOwner;
    return x;
}

/* The slot that points at `x` in its owner's list, or null. */
t_outlet **link_to(t_outlet *x)
{
    // The owner must not be null here; callers test it first.
    for (t_outlet **link = outlet_slot(x->o_owner); *link; link = &(*link)->o_nextout)
        if (*link == x)
            return link;
    return nullptr;
}

void insert_at(t_outlet **link, t_outlet *x)
{
    // The old successor is saved before the link is overwritten, otherwise the rest of the list
    // would be lost.
    x->o_nextout = *link;
    *link = x;
}

t_outlet **end_of(t_object *owner)
{
    // For an empty list the result is the owner's slot itself, so the first appended outlet
    // becomes outlet 0.
    t_outlet **link = outlet_slot(owner);
    while (*link)
        link = &(*link)->o_nextout;
    return link;
}

} // namespace

namespace vyl::outlets {

bool is_outlet(const void *x)
{
    // No outlet exists before its class, so a class not made yet matches
    // nothing: every cord made or cut asks this several times, without the
    // once-guard.
    auto *ob = static_cast<const t_object *>(x);
    t_class *c = s_outlet_class.load(std::memory_order_acquire);
    // The order matters: null is ruled out before the magic is read, and the magic is checked
    // before the class is asked for.
    return x && c && ob->o_magic == OB_MAGIC && vyl::classes::class_of(const_cast<void *>(x)) == c;
}

bool owner_may_hand_over(t_object *owner)
{
    if (!owner)
        return false;
    if (is_master(owner))
        return true;
    t_class *c = object_class(owner);
    if (!c || c->c_tiny)
        return false;
    // The walk ends at the first entry that is not an inlet, even if more follow.
    for (t_inlet *i = owner->o_inlet; i && is_inlet(i); i = i->i_next)
        if (i->i_dest && object_isproxy(i->i_dest))
            return true;
    return false;
}

void note_inlet_destination(t_object *owner, const t_object *destination)
{
    if (!owner || !destination || !object_isproxy(const_cast<t_object *>(destination)))
        return;
    // Reaches the outlets that already exist; the flag is only ever added here, not taken back.
    for (t_outlet *o = *outlet_slot(owner); o; o = o->o_nextout)
        __atomic_fetch_or(&o->o_flags, kOutletFlagProxyOwner, __ATOMIC_RELAXED);
    note_delivery_change();
}

t_object *destination_owner(void *destination)
{
    if (is_inlet(destination))
        return static_cast<t_inlet *>(destination)->i_owner;
    if (is_outlet(destination))
        return static_cast<t_outlet *>(destination)->o_owner;
    return static_cast<t_object *>(destination);
}

} // namespace vyl::outlets

t_class *outlet_getclass(void)
{
    std::call_once(s_outlet_class_made, make_outlet_class);
    // Relaxed is enough, because call_once already orders the store before this load.
    return s_outlet_class.load(std::memory_order_relaxed);
}

// The new outlet becomes outlet 0 and moves the others up by one. Without an owner it is made but
// belongs to no list.
t_outlet *c_outlet_new(t_object *owner, t_symbol *type)
{
    t_outlet *x = make_outlet(owner, type);
    if (x && owner)
        insert_at(outlet_slot(owner), x);
    return x;
}

t_outlet *outlet_append(t_object *owner, t_symbol *, t_symbol *type)
{
    t_outlet *x = make_outlet(owner, type);
    if (x && owner)
        insert_at(end_of(owner), x);
    return x;
}

t_outlet *outlet_insert_after(t_object *owner, t_symbol *, t_symbol *type, t_outlet *previous)
{
    if (!previous)
        return c_outlet_new(owner, type);
    // Checked before anything is allocated, so a refusal leaves nothing to free.
    if (!owner || previous->o_owner != owner || !link_to(previous)) {
        error("outlet_insert_after: the previous outlet is not one of the object's outlets");
        return nullptr;
    }
    t_outlet *x = make_outlet(owner, type);
    if (x)
        insert_at(&previous->o_nextout, x);
    return x;
}

void outlet_enable(t_outlet *x, long on)
{
    if (!x)
        return;
    if (on)
        x->o_flags &= ~OUTLET_FLAG_DISABLED;
    else
        x->o_flags |= OUTLET_FLAG_DISABLED;
    vyl::outlets::note_delivery_change();
}

long outlet_count(t_object *owner)
{
    long n = 0;
    for (t_outlet *o = owner ? *outlet_slot(owner) : nullptr; o; o = o->o_nextout)
        ++n;
    return n;
}

t_outlet *outlet_nth(t_object *owner, long n)
{
    if (!owner || n < 0)
        return nullptr;
    t_outlet *o = *outlet_slot(owner);
    // With two outlets, n = 1 stops at the second, while n = 2 runs off the end and gives null.
    for (; o && n > 0; --n)
        o = o->o_nextout;
    return o;
}

void outlet_delete(t_outlet *x)
{
    if (!x)
        return;
    t_object *patcher = nullptr;
    t_object *box = nullptr;
    // The patcher is told before the outlet is freed, while x is still valid. This is skipped
    // unless the owner has both a patcher and a box.
    if (x->o_owner && object_obex_lookup(x->o_owner, _sym_(pound_P), &patcher) == KERNEL_ERR_NONE &&
        object_obex_lookup(x->o_owner, _sym_(pound_B), &box) == KERNEL_ERR_NONE && patcher && box)
        object_method(patcher, gensym("freelinesconnectedto"), box, nullptr, x);
    freeobject(x);
}

void outlet_free(t_outlet *x)
{
    // Each outlet_rm unlinks the first record with that destination, which is the head itself, so
    // the chain shrinks until it is empty.
    while (x->o_dll)
        outlet_rm(x, static_cast<t_object *>(x->o_dll->d_x));
    if (x->o_owner) {
        if (t_outlet **link = link_to(x))
            *link = x->o_nextout;
        else
            bug("outlet: %s: didn't find it", object_classname(x->o_owner)->s_name);
    }
    // Comes after the connections are gone: outlet_cache records nothing without one, so the block
    // released here is not allocated again.
    outlet_cache_clear(x);
}
