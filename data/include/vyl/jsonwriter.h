/*
 * The JSON writer: writes dictionaries, atom arrays and single atoms as
 * indented JSON text into one growing text handle.  The layout is fixed:
 * tabs for indentation, " : " between key and value, one entry per line,
 * arrays on one line between "[ " and " ]", floats with up to 15 decimals.
 * Separator and dollar atoms are written as strings that the JSON reader
 * turns back into the same atoms.
 *
 * A writer is made, written to (calls append), asked for its output,
 * optionally detached from it, and freed.
 */
#ifndef VYL_JSONWRITER_H
#define VYL_JSONWRITER_H

#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct jsonwriter {
    t_object w_ob;
    t_atom_long w_level;        /* indentation level */
    t_handle w_output;          /* NUL-terminated after w_used bytes */
    t_atom_long w_used;
    t_atom_long w_entrywritten; /* the current dictionary has written an entry */
    char w_detached;            /* the output belongs to the caller */
    t_atom_long w_capacity;     /* bytes of the output handle */
} t_jsonwriter;

/* Posts the dictionary's JSON text to the console as one message. */
VYL_EXPORT void postdictionary(t_object *dictionary);

VYL_EXTERN_C_END

#endif
