/*
 * Global symbols: one object of a class bound to a global name, found by
 * clients that reference the name (before or after an object binds to it).
 * A name lives while it is referenced or bound; its clients are attached to
 * it and hear "globalsymbol_binding" and "globalsymbol_unbinding".  One
 * process-wide critical region guards the name table and the counts.
 */
#ifndef VYL_GLOBALSYMBOL_H
#define VYL_GLOBALSYMBOL_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct globalsymbol {
    t_object g_ob;
    t_symbol *g_name;
    t_symbol *g_classname;  /* the class of the objects bound under the name */
    t_atom_long g_refcount; /* references taken with globalsymbol_reference */
    t_object *g_object;     /* the bound object, or null */
} t_globalsymbol;

VYL_EXPORT void *globalsymbol_reference(t_object *client, const char *name, const char *classname);
VYL_EXPORT void globalsymbol_dereference(t_object *client, const char *name, const char *classname);
VYL_EXPORT t_kernel_err globalsymbol_bind(t_object *x, const char *name);
VYL_EXPORT void globalsymbol_unbind(t_object *x, const char *name);
VYL_EXPORT void globalsymbol_notify(t_object *x, const char *name, t_symbol *message, void *data);
VYL_EXPORT t_symbol *globalsymbol_getname(t_globalsymbol *x);

VYL_EXTERN_C_END

#endif
