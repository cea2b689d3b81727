/*
 * Sending values that may hold objects.  A lone dictionary goes out as the
 * message "dictionary" followed by the name it is registered under (it is
 * registered under a unique name first when it has none, and that name
 * stays so the receiver can find it); other objects go out as names or
 * placeholder symbols, never as pointers a receiver could not hold.
 */
#include <climits>
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictobj.h"
#include "vyl/internal/object.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/registration.h"

namespace {

bool holds_object(const t_atom *a) { return a->a_type == ATOMTYPE_OBJ && a->a_w.w_obj; }

bool holds_dictionary(const t_atom *a)
{
    return holds_object(a) && object_classname(a->a_w.w_obj) == _sym_(dictionary);
}

void send_dictionary(t_outlet *out, t_symbol *prefix, t_dictionary *d)
{
    object_retain(d);
    t_symbol *name = dictobj_namefromptr(d);
    if (!name)
        dictobj_register(d, &name);
    t_atom message[2];
    atom_setsym(message, _sym_(dictionary));
    atom_setsym(message + 1, name);
    outlet_atoms_prefix(out, prefix, 2, message);
    dictobj_release(d);
}

void send_placeholder(t_outlet *out, t_symbol *prefix, const t_atom *a)
{
    t_atom safe = *a;
    dictobj_atom_safety_flags(&safe, 0);
    outlet_atoms_prefix(out, prefix, 1, &safe);
}

// The originals keep their objects, so the dictionaries retained by making
// the copies safe are released through them.
void send_safe_copies(t_outlet *out, t_symbol *prefix, long count, t_atom *atoms)
{
    std::vector<t_atom> copies(atoms, atoms + count);
    for (t_atom &a : copies)
        dictobj_atom_safety_flags(&a, 1);
    outlet_atoms_prefix(out, prefix, count, copies.data());
    for (long i = 0; i < count; ++i)
        dictobj_atom_release(atoms + i);
}

} // namespace

// Outlets carry 16-bit counts; a longer value is cut at the largest count
// rather than wrapped into a negative one.
void outlet_atoms_prefix(t_outlet *out, t_symbol *prefix, long count, t_atom *atoms)
{
    short n = static_cast<short>(count > SHRT_MAX ? SHRT_MAX : count);
    if (prefix && prefix != _sym_(nothing))
        outlet_anything(out, prefix, n, atoms);
    else
        outlet_atoms(out, n, atoms);
}

void dictobj_outlet_atoms(t_outlet *out, long count, t_atom *atoms)
{
    dictobj_outlet_atoms_prefix(out, nullptr, count, atoms);
}

void dictobj_outlet_atoms_prefix(t_outlet *out, t_symbol *prefix, long count, t_atom *atoms)
{
    if (!out || count < 0 || (count && !atoms))
        return;
    if (count == 1 && holds_dictionary(atoms))
        send_dictionary(out, prefix, reinterpret_cast<t_dictionary *>(atoms[0].a_w.w_obj));
    else if (count == 1 && holds_object(atoms))
        send_placeholder(out, prefix, atoms);
    else if (count >= 2 && holds_object(atoms))
        send_safe_copies(out, prefix, count, atoms);
    else
        outlet_atoms_prefix(out, prefix, count, atoms);
}
