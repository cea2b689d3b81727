/*
 * The legacy creator "#N": one static object of the legacy class "#N"
 * whose methods are the constructors of old names.  Old patchers and the
 * box factory send a class name with its arguments to it; the constructor
 * that answers makes the object ("anything" hands every other name to the
 * class factory's loader through the objects' hooks).  Calls on the
 * creator get no receiver argument (the typed call leaves it out for this
 * object) and publish their result as the newest object.
 * The preset holder "vpreset" comes through the hooks too; while they
 * hold no constructor for it, it answers with an error instead of an
 * object.
 */
#include <mutex>

#include "vyl/internal/atom.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/legacy_creator.h"
#include "vyl/internal/object.h"
#include "vyl/internal/objects_hooks.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

t_objects_hooks g_objects_hooks{};

namespace {

t_object s_creator;
t_legacy_class s_creator_class = nullptr;
std::once_flag s_creator_made;

/* The answer to a name whose constructor is not part of this program. */
void *constructor_missing(t_symbol *s, long, t_atom *)
{
    error("%s: no constructor for this object in this program", s ? s->s_name : "(null)");
    return nullptr;
}

/* The MIDI objects' constructors of old names, through the hooks. */
void *seq_from_hooks(t_symbol *s, long argc, t_atom *argv)
{
    if (!g_objects_hooks.midiseq_new)
        return constructor_missing(s, argc, argv);
    return g_objects_hooks.midiseq_new(s, argc, argv);
}

void *stripnote_from_hooks()
{
    if (!g_objects_hooks.stripnote_new)
        return constructor_missing(gensym("stripnote"), 0, nullptr);
    return g_objects_hooks.stripnote_new();
}

void *vpreset_from_hooks(t_atom_long unused)
{
    if (!g_objects_hooks.vpreset_new)
        return constructor_missing(gensym("vpreset"), 0, nullptr);
    return g_objects_hooks.vpreset_new(unused);
}

void *load_by_name(t_symbol *s, long argc, t_atom *argv)
{
    if (!g_objects_hooks.newload)
        return constructor_missing(s, argc, argv);
    return g_objects_hooks.newload(s, argc, argv);
}

/* "picture" belongs to a class outside this program: made without
   arguments when it is registered, else nothing. */
void *picture_new(t_symbol *, long, t_atom *)
{
    if (!class_findbyname(_sym_(nobox), gensym("picture")))
        return nullptr;
    return object_new_typed(_sym_(nobox), gensym("picture"), 0, nullptr);
}

/* Old patchers give the comment of the next inlet or outlet box with this
   message; the box reads it from the buffer in the thing of
   "g_inout_binlet", made on first use. */
void *comlet_new(t_symbol *, long argc, t_atom *argv)
{
    t_symbol *pending = _sym_(g_inout_binlet);
    if (!pending->s_thing)
        pending->s_thing = reinterpret_cast<t_object *>(binbuf_new());
    if (pending->s_thing)
        binbuf_set(reinterpret_cast<t_binbuf *>(pending->s_thing), nullptr, argc, argv);
    return nullptr;
}

void make_creator()
{
    void *instance = obj_new(&s_creator_class, as_method(c_qnew));
    if (!instance) {
        cpost("couldn't make the object creator #N\n");
        return;
    }
    s_creator = *static_cast<t_object *>(instance);
    freeobject(instance);
    _sym_(pound_N)->s_thing = &s_creator;
}

} // namespace

t_class *qnew_getclass(void)
{
    return nullptr;
}

void c_qnew(void)
{
    c_new(_sym_(pound_N), nullptr, sizeof(t_object), 0, 0);
    c_addmess(as_method(load_by_name), ps_anything, ATOMTYPE_GIMME, 0);
    c_addmess(as_method(vpatcher_new), gensym("vpatcher"), ATOMTYPE_LONG, ATOMTYPE_LONG, ATOMTYPE_LONG,
              ATOMTYPE_LONG, 0);
    c_addmess(as_method(vpreset_from_hooks), gensym("vpreset"), ATOMTYPE_DEFLONG, 0);
    c_addmess(as_method(picture_new), gensym("picture"), ATOMTYPE_GIMME, 0);
    c_addmess(as_method(comlet_new), gensym("comlet"), ATOMTYPE_GIMME, 0);
    c_addmess(as_method(real_new), gensym("f"), ATOMTYPE_DEFFLOAT, 0);
    c_addmess(as_method(real_new), ps_float, ATOMTYPE_DEFFLOAT, 0);
    c_addmess(as_method(unpack_new), gensym("unpack"), ATOMTYPE_GIMME, 0);
    c_addmess(as_method(swap_new), gensym("swap"), ATOMTYPE_GIMME, 0);
    c_addmess(as_method(fswap_new), gensym("fswap"), ATOMTYPE_GIMME, 0);
    c_addmess(as_method(select_new), gensym("select"), ATOMTYPE_GIMME, 0);
    c_addmess(as_method(select_new), gensym("sel"), ATOMTYPE_GIMME, 0);
    c_addmess(as_method(vtable_new), gensym("vtable"), ATOMTYPE_GIMME, 0);
    c_addmess(as_method(seq_from_hooks), gensym("seq"), ATOMTYPE_GIMME, 0);
    c_addmess(as_method(stripnote_from_hooks), gensym("stripnote"), 0);
    c_addmess(as_method(setclock_new), gensym("setclock"), ATOMTYPE_GIMME, 0);
    c_addmess(as_method(opened_new), gensym("opened"), ATOMTYPE_DEFSYM, ATOMTYPE_DEFSYM, 0);
}

void legacy_creator_init(void)
{
    std::call_once(s_creator_made, make_creator);
}

t_object *legacy_creator(void)
{
    return s_creator_class ? &s_creator : nullptr;
}

struct binbuf *legacy_comlet_buffer(void)
{
    return reinterpret_cast<struct binbuf *>(_sym_(g_inout_binlet)->s_thing);
}

void *vtable_new(void *, long argc, t_atom *argv)
{
    return load_by_name(gensym("table"), argc, argv);
}

void *vpatcher_new(long left, long top, long right, long bottom)
{
    t_symbol *po = gensym("#PO");
    if (t_object *patcher = po->s_thing) {
        po->s_thing = nullptr;
        return patcher;
    }
    t_atom av[6];
    atom_setfloat(av, float(left));
    atom_setfloat(av + 1, float(top));
    atom_setfloat(av + 2, float(right - left));
    atom_setfloat(av + 3, float(bottom - top));
    atom_setlong(av + 4, 1);
    atom_setlong(av + 5, 0);
    return object_new_typed(_sym_(nobox), gensym("jpatcher"), 6, av);
}
