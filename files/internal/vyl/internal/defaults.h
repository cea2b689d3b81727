/*
 * Object defaults: user-changeable defaults of class attributes that carry
 * a "defaultname".  The global store (bound to "defs") holds one entry per
 * class and attribute, named "<class>_<attribute>"; setting an entry tells
 * the store's clients "defaultvaluechanged" with a change record, and each
 * patcher then gives the new default to its objects still on the old one.
 * The current set lives in "defaults.vyldefaults" in the preferences
 * folder; named sets (skins) in the folder "default-settings".
 */
#ifndef VYL_INTERNAL_DEFAULTS_H
#define VYL_INTERNAL_DEFAULTS_H

#include "vyl/atom.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* One change of a default, the data of "defaultvaluechanged". */
typedef struct defaults_change {
    t_object *store;
    long oldcount;
    t_atom *oldatoms;
    t_symbol *attrname;
    t_symbol *classname;
    long newcount;
    t_atom *newatoms;
    t_symbol *entryname;
} t_defaults_change;

void defaults_startup(void);
void defaults_shutdown(void);
t_object *defaults_getinstance(void);
t_symbol *defaults_sym(t_symbol *classname, t_symbol *attrname);
t_object *defaults_class_attr_get(t_object *store, t_symbol *classname, t_symbol *attrname);
/* For a class attribute with "defaultname", when the class's prototype is
   built: its "defaultname" value is the entry's factory value. */
void defaults_register(t_class *c, t_object *attr);
/* The default that applies to the object; 0, or -1 when there is none.
   *allocated says whether the caller frees the atoms. */
t_kernel_err defaults_attr_getvalueof(t_object *x, t_symbol *attrname, long *count, t_atom **atoms,
                                                 char *allocated);
long defaults_comparevalue(t_object *x, t_symbol *attrname);
void defaults_setdefaultvalue(t_object *x, t_defaults_change *change);
void defaults_update_transaction_begin(t_object *store);
void defaults_update_transaction_end(t_object *store);
void defaults_update_transaction_object_apply(t_object *store, t_object *x);
/* Adds the defaults' messages to the application object's class. */
void defaults_vylclass(t_class *c);

VYL_EXTERN_C_END

#endif
