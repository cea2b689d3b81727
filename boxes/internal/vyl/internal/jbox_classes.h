/*
 * The internal side of vyl/jbox_classes.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JBOX_CLASSES_H
#define VYL_INTERNAL_JBOX_CLASSES_H

#include "vyl/jbox_classes.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Where placeholders find the help name of their box's first word (the
   object-name table; start-up sets it). */
void jbogus_sethelpnames(short (*helpname)(char *out, t_symbol *word));

void juibogus_initclass(void);
/* The name of the class a placeholder stands for; null for other boxes. */
t_symbol *jbox_get_realclass(t_object *box);

void *jbogus_makeinlet(t_object *box, long n);
void *jbogus_makeoutlet(t_object *box, long n);

VYL_EXTERN_C_END

#endif
