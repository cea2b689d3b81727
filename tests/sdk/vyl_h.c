/*
 * Compiled, not run: the plug-in interface as a C99 plug-in sees it.  Every
 * public header comes in through the umbrella; a few uses make sure the
 * records and the calls are complete types and prototypes in C.
 */
#include "vyl/vyl.h"

t_symbol *interface_probe(t_object *x, long argc, t_atom *argv);

t_symbol *interface_probe(t_object *x, long argc, t_atom *argv)
{
    t_atom a;
    atom_setlong(&a, argc);
    object_post(x, "%ld", (long)atom_getlong(&a));
    return argc > 0 ? atom_getsym(argv) : gensym("");
}
