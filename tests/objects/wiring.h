// Wiring outlets of an object to prints named after them, so that the
// console's rows show what left which outlet, and sending into an inlet
// as a patch cord would.
#ifndef VYL_TESTS_OBJECTS_WIRING_H
#define VYL_TESTS_OBJECTS_WIRING_H

#include "objects_fixtures.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"

namespace objectstest {

class Wired : public Objects {
protected:
    /* An object that a box made through the legacy creator "#N" holds. */
    t_object *legacy(const char *text)
    {
        std::vector<t_atom> atoms = atoms_of(text);
        g_vyl_newest = nullptr;
        typedmess(_sym_(pound_N)->s_thing, atom_getsym(&atoms[0]), short(atoms.size() - 1), atoms.data() + 1);
        return own(static_cast<t_object *>(g_vyl_newest));
    }
    /* Wires outlet i (from the left) of x to a print named names[i]. */
    void wire(t_object *x, std::vector<const char *> names)
    {
        for (size_t i = 0; i < names.size(); i++) {
            std::string text = std::string("print ") + names[i];
            outlet_add(outlet_nth(x, long(i)), box(text.c_str()));
        }
    }
    /* Sends to inlet `inlet` (0 the leftmost) as a patch cord would. */
    static void send_to_inlet(t_object *x, long inlet, const char *message)
    {
        send(inlet ? inlet_nth(x, inlet) : x, message);
    }
};

using Rows = std::vector<Row>;

} // namespace objectstest

#endif
