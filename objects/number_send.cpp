/*
 * The shared parts of the one-number holders: finding the object a "send"
 * names, and the assistance texts.
 */
#include "number_send.h"

#include "objects_internal.h"
#include "vyl/translation.h"

namespace vyl::objects {

t_object *send_target(t_object *x, long argc, t_atom *argv)
{
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_SYM) {
        object_error(x, "missing or incorrect arguments to send");
        return nullptr;
    }
    return atom_getsym(argv)->s_thing;
}

void write_number_assist(char *text, long io, long index)
{
    const char *what = io == 2       ? " Value"
                       : index == 0 ? " bang Outputs Value, int Sets and Outputs Value"
                                    : " Set Value Without Output";
    strncpy_zero(text, str_tr(what), kAssistSize);
}

} // namespace vyl::objects
