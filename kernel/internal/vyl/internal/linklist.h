/*
 * The internal side of vyl/linklist.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_LINKLIST_H
#define VYL_INTERNAL_LINKLIST_H

#include "vyl/linklist.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

t_linklist *linklist_new_locktype(t_atom_long kind);
t_linklist *linklist_new_readonly(t_atom_long readonly);
void linklist_free(t_linklist *x);

t_atom_long linklist_makeatomarray(t_linklist *x, t_atom_long limit, t_atom *atoms);
t_atom_long linklist_isiterating(t_linklist *x);
t_atom_long linklist_getobjptrflags(t_linklist *x, void *item);

void linklist_append_unique(t_linklist *x, void *item);

t_atom_long linklist_issorted(t_linklist *x, t_cmpfn cmp);

t_atom_long linklist_objptrflags(t_linklist *x, void *item, t_atom_long flags);

/* Makes the class "linklist"; called once by the kernel's start-up, which
   then registers the class it hands out. */
void linklist_initclass(void);
t_class *linklist_getclass(void);

VYL_EXTERN_C_END

#endif
