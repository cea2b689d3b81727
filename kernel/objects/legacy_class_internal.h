/*
 * What the legacy class files share among themselves: the stack of
 * installation records and the registry of method lists made by
 * c_install.  Nothing here is part of the plug-in interface.
 */
#ifndef VYL_KERNEL_LEGACY_CLASS_INTERNAL_H
#define VYL_KERNEL_LEGACY_CLASS_INTERNAL_H

#include <cstdarg>

#include "vyl/legacy.h"

namespace vyl::legacy {

/* Pushes a new record (empty methods handle, everything else 0); null when
   memory runs out. */
t_install_record *install_push();

/* Takes the top record off the stack and frees it with its aliases. */
void install_pop();

/* Adds an entry with the selector, the function and the codes read from
   `first` and `ap` (at most seven kept); posts `caller` when no class is
   being described. */
void add_entry(const char *caller, t_symbol *s, method fn, int first, va_list ap);

/* Adds an entry with at most one argument code (0 for none). */
void add_simple_entry(const char *caller, t_symbol *s, method fn, int type);

/* Remembers that `list` is a legacy method list made by c_install. */
void remember_list(const t_messlist *list);

/* The first atom of an attribute's value; false when the object has no
   such attribute or its value is empty. */
bool attribute_atom(t_object *x, t_symbol *name, t_atom *out);
t_object *attribute_object(t_object *x, t_symbol *name);

/* The file name without the suffix of a plug-in file type. */
t_symbol *strip_plugin_suffix(t_symbol *filename);

} // namespace vyl::legacy

#endif
