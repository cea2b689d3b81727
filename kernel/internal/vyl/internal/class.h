/*
 * The internal side of vyl/class.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_CLASS_H
#define VYL_INTERNAL_CLASS_H

#include "vyl/class.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Class records. */
long class_is_multitouch(t_class *c);
void class_set_ui(t_class *c);
void class_set_multitouch(t_class *c);

/* Methods. */
t_kernel_err class_replacemethod(t_class *c, method m, const char *name, ...);

/* Namespaces and lookup. */
long class_load(t_symbol *name);
long class_symcompare_casefree(void *entry_key, void *name);
long classname_isexternal(t_symbol *name);

/* Registration. */
t_kernel_err class_doregister(t_symbol *name_space, t_class *c);
t_kernel_err object_attr_dumpout(t_object *x, t_symbol *s, long argc, t_atom *argv);

/* Subclasses. */
void object_class_stack_set(t_object *x, t_class *c);
t_class *class_inheritance_stack_get(void);
void class_inheritance_stack_set(t_class *c);

/* Start-up of the object system. */
long obex_init(void);
void obex_shutdown(void);
/* 1 once obex_init has begun; object_alloc tests it. */
long obex_initialized(void);
/* 1 once obex_init has finished; read-only marking at registration waits for it. */
long obex_init_complete(void);

/* The static method entries of the lookups: "nonmethod", "free",
   "g_mess_attr_getdump" and "g_mess_attr_setvalueof"; filled by obex_init. */
extern t_messlist g_mess_nonmethod;
extern t_messlist g_mess_free;
extern t_messlist g_mess_attr_getdump;
extern t_messlist g_mess_attr_setvalueof;

VYL_EXTERN_C_END

#ifdef __cplusplus
#include <cstdint>
#include <cstring>

#include "vyl/mess.h"
#include "vyl/object.h"

namespace vyl::classes {

/* The record of a kernel-made class (entry 0 of its method list holds it
   and is tagged 'obex' or 'QIV!'), or null for anything else.  Inline:
   every freed object asks for its class. */
inline t_class *kernel_class_of(const t_object *x)
{
    if (!x->o_messlist)
        return nullptr;
    const t_messlist *entry = x->o_messlist - 1;
    int64_t tag;
    std::memcpy(&tag, entry->m_type, sizeof tag);
    return tag == VYL_TAG_OBEX || tag == VYL_TAG_QIV ? reinterpret_cast<t_class *>(entry->m_sym) : nullptr;
}

/* object_class for an object that is not null, with the kernel's own
   classes found inline, for the layers' hot paths. */
inline t_class *class_of(void *x)
{
    t_class *c = kernel_class_of(static_cast<const t_object *>(x));
    return c ? c : object_class(x);
}

} // namespace vyl::classes
#endif

#endif
