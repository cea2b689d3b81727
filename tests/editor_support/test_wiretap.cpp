// The test-only watchpoint class and its attachment to cords.
#include "test_wiretap.h"

#include <cstddef>

#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/attr_args.h"

namespace editorsupport {

namespace {

// Defines a watchpoint class whose whole state is its attributes, and works on cords and
// watchpoints through attribute calls. test_wiretap_new registers the class on its first call,
// then makes the object by name and fills in the fields directly.
constexpr long k_most_atoms = 32;

struct TestWiretap {
    t_object ob;
    t_atom_long id;
    t_atom_long flags;
    long lastcount;
    t_atom last[k_most_atoms];
};

t_class *s_class = nullptr;

void *wiretap_new(t_symbol *, long, t_atom *)
{
    // Relies on s_class, which wiretap_init sets before object_new can reach this.
    return object_alloc(s_class);
}

void wiretap_init()
{
    if (s_class)
        return;
    t_class *c =
        class_new("twiretap", as_method(wiretap_new), nullptr, sizeof(TestWiretap), nullptr, ATOMTYPE_GIMME, 0);
    class_addattr(c, attr_offset_new("id", gensym("long"), 0, nullptr, nullptr, offsetof(TestWiretap, id)));
    class_addattr(c, attr_offset_new("flags", gensym("long"), 0, nullptr, nullptr, offsetof(TestWiretap, flags)));
    // lastcount is the number of atoms in use, and last has room for 32.
    class_addattr(c, attr_offset_array_new("lastmessage", gensym("atom"), k_most_atoms, 0, nullptr, nullptr,
                                           offsetof(TestWiretap, lastcount), offsetof(TestWiretap, last)));
    class_register(gensym("nobox"), c);
    s_class = c;
}

} // namespace

t_object *test_wiretap_new(t_atom_long id, t_atom_long flags)
{
    wiretap_init();
    auto *x = static_cast<TestWiretap *>(object_new(gensym("nobox"), gensym("twiretap")));
    x->id = id;
    x->flags = flags;
    return &x->ob;
}

void test_wiretap_attach(t_object *line, t_object *wiretap)
{
    object_attr_setobj(line, gensym("wiretap"), wiretap);
}

void test_wiretap_setlastmessage(t_object *wiretap, const char *text)
{
    long count = 0;
    t_atom *atoms = nullptr;
    // Null and "" both skip the parse and leave count 0, which empties the attribute; "set 1 2"
    // gives 3 atoms.
    if (text && *text)
        atom_setparse(&count, &atoms, text);
    object_attr_setvalueof(wiretap, gensym("lastmessage"), count, atoms);
    // With atoms null on entry, atom_setparse allocates the array and the caller owns it, so it is
    // freed once the attribute has been set.
    if (atoms)
        sysmem_freeptr(atoms);
}

} // namespace editorsupport
