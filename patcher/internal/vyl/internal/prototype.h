/*
 * The internal side of vyl/prototype.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_PROTOTYPE_H
#define VYL_INTERNAL_PROTOTYPE_H

#include "vyl/prototype.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Adds the class's defaults that the dictionary lacks. */
t_kernel_err dictionary_copyunique_defaults(struct dictionary *d, t_class *c);
/* Adds the class's defaults that the dictionary lacks, as
   dictionary_copyunique_defaults does, ahead of the making of its object:
   the keys it lacked, in a block the caller frees (sysmem_freeptr), and
   their count.  The next dictionary_copyunique_defaults of the same
   dictionary and class on this thread, the making's own, adds nothing. */
long dictionary_add_missing_defaults(struct dictionary *d, t_class *c, t_symbol ***keys);
/* Ends what dictionary_add_missing_defaults said of the dictionary, should
   the making not have come to add them, and lets its held defaults go. */
void dictionary_forget_added_defaults(struct dictionary *d);

/* The class's box reads the defaults of the keys `reads` accepts (non-zero)
   itself, through dictionary_helddefault: dictionary_add_missing_defaults
   holds those of plain values beside the dictionary instead of adding
   them, so the making neither stores nor deletes them.  For a class whose
   making reads those keys nowhere else. */
void class_holdboxdefaults(t_class *c, long (*reads)(t_symbol *key));
/* A default held: its key and values (the prototype's own, not to be freed). */
typedef struct held_default {
    t_symbol *key;
    long count;
    t_atom *atoms;
} t_held_default;

/* The default held for the key while the dictionary's object is made:
   non-zero, with its values. */
long dictionary_helddefault(struct dictionary *d, t_symbol *key, long *count, t_atom **atoms);
/* The defaults held for the dictionary now, valid until its object is
   made or another is held, and their count (0: none). */
long dictionary_helddefaults(struct dictionary *d, const t_held_default **held);

VYL_EXTERN_C_END

#endif
