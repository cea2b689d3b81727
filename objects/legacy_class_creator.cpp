/*
 * The legacy creator "#N": one static object of the legacy class "#N"
 * whose methods are the constructors of old names.  Old patchers and the
 * box factory send a class name with its arguments to it; the constructor
 * that answers makes the object ("anything" hands every other name to the
 * loader).  Calls on the creator get no receiver argument (the typed call
 * leaves it out for this object) and publish their result as the newest
 * object.
 *
 * Several constructors belong to subsystems that may not be part of a
 * program (the loader, the built-in objects, the preset holder).  They are
 * reached through weak references: where one is missing the creator still
 * knows the name, and answers it with an error instead of an object.
 */
#include <mutex>

#include "vyl/internal/atom.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/midiobjects.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

/* Constructors of the loader, the built-in objects and the preset holder. */
extern "C" {
void *newload(t_symbol *s, long argc, t_atom *argv) __attribute__((weak));
void *vpreset_new(void) __attribute__((weak));
void *real_new(double f) __attribute__((weak));
void *unpack_new(t_symbol *s, long argc, t_atom *argv) __attribute__((weak));
void *swap_new(t_symbol *s, long argc, t_atom *argv) __attribute__((weak));
void *fswap_new(t_symbol *s, long argc, t_atom *argv) __attribute__((weak));
void *select_new(t_symbol *s, long argc, t_atom *argv) __attribute__((weak));
void *setclock_new(t_symbol *s, long argc, t_atom *argv) __attribute__((weak));
void *opened_new(t_symbol *a, t_symbol *b) __attribute__((weak));
}

namespace {

t_object s_creator;
t_legacy_class s_creator_class = nullptr;
std::once_flag s_creator_made;
t_binbuf *s_comlet = nullptr;

/* The answer to a name whose constructor is not part of this program. */
void *constructor_missing(t_symbol *s, long, t_atom *)
{
    error("%s: no constructor for this object in this program", s ? s->s_name : "(null)");
    return nullptr;
}

void add_constructor(t_symbol *s, method fn, int type, int second = 0)
{
    if (fn)
        c_addmess(fn, s, static_cast<short>(type), second, 0);
    else
        c_addmess(as_method(constructor_missing), s, ATOMTYPE_GIMME, 0);
}

void *picture_new(t_symbol *, long argc, t_atom *argv)
{
    return object_new_typed(_sym_(nobox), gensym("picture"), argc, argv);
}

/* Old patchers give the comment of the next inlet or outlet box with this
   message; the box reads it from the comment buffer. */
void *comlet_new(t_symbol *, long argc, t_atom *argv)
{
    if (!s_comlet)
        s_comlet = binbuf_new();
    if (s_comlet)
        binbuf_set(s_comlet, nullptr, argc, argv);
    return nullptr;
}

/* The constructor when its subsystem is part of the program, else NULL. */
template <typename F>
method if_linked(F *fn)
{
    return fn ? as_method(fn) : nullptr;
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
    add_constructor(ps_anything, if_linked(newload), ATOMTYPE_GIMME);
    c_addmess(as_method(vpatcher_new), gensym("vpatcher"), ATOMTYPE_LONG, ATOMTYPE_LONG, ATOMTYPE_LONG,
              ATOMTYPE_LONG, 0);
    add_constructor(gensym("vpreset"), if_linked(vpreset_new), ATOMTYPE_DEFLONG);
    c_addmess(as_method(picture_new), gensym("picture"), ATOMTYPE_GIMME, 0);
    c_addmess(as_method(comlet_new), gensym("comlet"), ATOMTYPE_GIMME, 0);
    add_constructor(gensym("f"), if_linked(real_new), ATOMTYPE_DEFFLOAT);
    add_constructor(ps_float, if_linked(real_new), ATOMTYPE_DEFFLOAT);
    add_constructor(gensym("unpack"), if_linked(unpack_new), ATOMTYPE_GIMME);
    add_constructor(gensym("swap"), if_linked(swap_new), ATOMTYPE_GIMME);
    add_constructor(gensym("fswap"), if_linked(fswap_new), ATOMTYPE_GIMME);
    add_constructor(gensym("select"), if_linked(select_new), ATOMTYPE_GIMME);
    add_constructor(gensym("sel"), if_linked(select_new), ATOMTYPE_GIMME);
    c_addmess(as_method(vtable_new), gensym("vtable"), ATOMTYPE_GIMME, 0);
    c_addmess(as_method(midiseq_new), gensym("seq"), ATOMTYPE_GIMME, 0);
    c_addmess(as_method(stripnote_new), gensym("stripnote"), 0);
    add_constructor(gensym("setclock"), if_linked(setclock_new), ATOMTYPE_GIMME);
    add_constructor(gensym("opened"), if_linked(opened_new), ATOMTYPE_DEFSYM, ATOMTYPE_DEFSYM);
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
    return s_comlet;
}

void *vtable_new(void *, long argc, t_atom *argv)
{
    if (!newload)
        return constructor_missing(gensym("table"), argc, argv);
    return newload(gensym("table"), argc, argv);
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
