/*
 * The internal side of vyl/typedcall.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_TYPEDCALL_H
#define VYL_INTERNAL_TYPEDCALL_H

#include "vyl/typedcall.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* ---- Making an attribute object with the default getter and setter, then
        sending it "set" with the atoms and no owner ---- */
t_object *attribute_new_format_valist(const char *name, t_symbol *type, long flags, const char *fmt,
                                      va_list args);

VYL_EXTERN_C_END

#endif
