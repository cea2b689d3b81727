/*
 * Labels of the interface's own identifiers (the names of undoable edits,
 * of days and months), read from "vylelements.json" in the interfaces
 * folder and translated as they are read.
 */
#ifndef VYL_INTERNAL_LOCALIZE_H
#define VYL_INTERNAL_LOCALIZE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Reads the labels from the system folders' "interfaces"; non-zero when
   that folder is missing (no labels then), else the read's result. */
long localize_init(void);
/* -1 when the file is not in that folder, else the read's result. */
long localize_interface_fromfile(char *name, short path);
/* Enters every group of the file; the dictionary reader's result. */
long localize_interface_fromjsonfile(char *name, short path);
/* Enters one group ("class", "elements"), replacing one of that name. */
void localize_class_fromdictionary(struct dictionary *group);
/* 0 and the label of id in group, else -1 and id's own text. */
long localize_lookupstring(t_symbol *group, t_symbol *id, char **text);
/* Forgets every label (tests read their own files). */
void localize_clear(void);

VYL_EXTERN_C_END

#endif
