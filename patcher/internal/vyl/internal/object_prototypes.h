/*
 * Object prototypes: saved settings of one box of a class, as files
 * (".vylproto" dictionaries, or patcher files of the old text form) in the
 * "object-prototypes" folder of every package, one subfolder per class
 * (or inside a "vyl" or "v4s" subfolder).  The first folder that holds a
 * prototype of a name wins.
 */
#ifndef VYL_INTERNAL_OBJECT_PROTOTYPES_H
#define VYL_INTERNAL_OBJECT_PROTOTYPES_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;
struct binbuf;

typedef struct _prototype_entry {
    t_symbol *file; /* with its suffix */
    t_symbol *name; /* the file name without its type suffix */
    short folder;
} t_prototype_entry;

/* Gathers the prototypes of every package once (later calls do nothing). */
void prototype_init5(void);
/* The entry of the class's prototype of that name, or null. */
const t_prototype_entry *prototype_getnamed(t_symbol *class_name, t_symbol *name);
/* The prototype read as a dictionary (the first class that has one of the
   name when the class is null): 0, or -1 and no dictionary, also for a
   prototype that is not a ".vylproto" file. */
t_atom_long prototype_getdictionary(t_symbol *class_name, t_symbol *name, struct dictionary **d);
/* An old-form prototype read into a new binbuf: the read's result, or -1
   and no binbuf when there is no such prototype. */
short prototype_getbinbuf(t_symbol *class_name, t_symbol *name, struct binbuf **b);
/* Forgets every gathered prototype, so that the next prototype_init5
   gathers again (for tests). */
void prototype_forget(void);

VYL_EXTERN_C_END

#endif
