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

VYL_EXTERN_C_END

#endif
