/*
 * The patcher's computed attributes (counts, list ends, parent and top,
 * file identity) and the setters of stored attributes that do more than
 * store ("locked" and "bglocked" store 0 or 1, "collective" is referenced
 * while held).
 */
#include "jpatcher_messages.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"

namespace vyl::patcher {

/* One value through the attribute out-array protocol. */
t_kernel_err answer(long *count, t_atom **atoms, const t_atom &value)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    **atoms = value;
    return KERNEL_ERR_NONE;
}

t_kernel_err answer_long(long *count, t_atom **atoms, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    return answer(count, atoms, a);
}

t_kernel_err answer_object(long *count, t_atom **atoms, t_object *value)
{
    t_atom a;
    atom_setobj(&a, value);
    return answer(count, atoms, a);
}

t_kernel_err answer_symbol(long *count, t_atom **atoms, t_symbol *value)
{
    t_atom a;
    atom_setsym(&a, value ? value : _sym_(nothing));
    return answer(count, atoms, a);
}

namespace {

t_atom_long background_count(t_jpatcher *x)
{
    t_atom_long n = 0;
    for (size_t k = 0; k < x->p_boxes->size(); ++k)
        n += jbox_get_background(x->p_boxes->at(k)) ? 1 : 0;
    return n;
}

char flag_of(long count, t_atom *atoms)
{
    return count > 0 && atom_getlong(atoms) ? 1 : 0;
}

} // namespace

t_kernel_err attr_set_locked(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    x->p_locked = flag_of(count, atoms);
    // Each view keeps its own copy of the lock, which it takes from here.
    jpatcher_patchernotify(&x->p_ob, gensym("locked"));
    return KERNEL_ERR_NONE;
}

t_kernel_err attr_set_bglocked(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    x->p_bglocked = flag_of(count, atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err attr_set_tallnewobj(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    x->p_tallnewobj = count > 0 ? flag_of(count, atoms) : static_cast<char>(-1);
    return KERNEL_ERR_NONE;
}

/* The collective a patcher came from stays mounted while the patcher
   holds it: the collective counts its holders ("fopen") and closes at the
   last "fclose". */
void jpatcher_setcoll(t_jpatcher *x, t_object *collective)
{
    if (collective == x->p_collective)
        return;
    if (collective)
        object_method(collective, gensym("fopen"));
    t_object *previous = x->p_collective;
    x->p_collective = collective;
    if (previous)
        object_method(previous, gensym("fclose"));
}

t_kernel_err attr_set_collective(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    auto *next = count > 0 ? static_cast<t_object *>(atom_getobj(atoms)) : nullptr;
    jpatcher_setcoll(x, next);
    return KERNEL_ERR_NONE;
}

t_kernel_err attr_get_count(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    return answer_long(count, atoms, t_atom_long(x->p_boxes->size()));
}

t_kernel_err attr_get_fgcount(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    return answer_long(count, atoms, t_atom_long(x->p_boxes->size()) - background_count(x));
}

t_kernel_err attr_get_bgcount(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    return answer_long(count, atoms, background_count(x));
}

t_kernel_err attr_get_numviews(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    return answer_long(count, atoms, x->p_views ? linklist_getsize(x->p_views) : 0);
}

t_kernel_err attr_get_firstobject(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    return answer_object(count, atoms, jpatcher_get_firstobject(&x->p_ob));
}

t_kernel_err attr_get_lastobject(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    return answer_object(count, atoms, jpatcher_get_lastobject(&x->p_ob));
}

t_kernel_err attr_get_firstline(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    return answer_object(count, atoms, jpatcher_get_firstline(&x->p_ob));
}

t_kernel_err attr_get_firstview(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    return answer_object(count, atoms, jpatcher_get_firstview(&x->p_ob));
}

t_kernel_err attr_get_parentpatcher(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    return answer_object(count, atoms, jpatcher_getparentpatcher(&x->p_ob));
}

t_kernel_err attr_get_toppatcher(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    return answer_object(count, atoms, jpatcher_get_toppatcher(&x->p_ob));
}

t_kernel_err attr_get_filepath(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    return answer_symbol(count, atoms, jpatcher_getfilepath(&x->p_ob));
}

t_kernel_err attr_get_savefilepath(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    t_object *p = &x->p_ob;
    t_symbol *path = jpatcher_getfilepath(p);
    while (path == _sym_(nothing) && jpatcher_get_box(p) && jbox_get_patcher(jpatcher_get_box(p))) {
        p = jbox_get_patcher(jpatcher_get_box(p));
        path = jpatcher_getfilepath(p);
    }
    return answer_symbol(count, atoms, path);
}

t_kernel_err attr_get_pathname(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    return answer_symbol(count, atoms, jpatcher_getpathname(&x->p_ob));
}

t_kernel_err attr_get_filetype(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    return answer_symbol(count, atoms, jpatcher_getfiletype(&x->p_ob));
}

t_kernel_err attr_get_vylclass(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    return answer_symbol(count, atoms, object_classname(x));
}

t_kernel_err attr_get_parentclass(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    t_object *parent = jpatcher_getparentpatcher(&x->p_ob);
    return answer_symbol(count, atoms, parent ? object_classname(parent) : _sym_(nothing));
}

t_kernel_err attr_get_vol(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    return answer_long(count, atoms, x->p_path);
}

t_kernel_err attr_get_dirty(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    return answer_long(count, atoms, jpatcher_getdirty(&x->p_ob));
}

} // namespace vyl::patcher
