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

VYL_EXPORT t_jsonwriter *jsonwriter_new(void);
VYL_EXPORT void jsonwriter_free(t_jsonwriter *writer);

/* Append one value.  writeatom returns -1 when its atom has no JSON form
   of its own (it is written all the same, as a string or "null"); the
   container calls return 0 once something was written, and -1 only for a
   missing writer or container. */
VYL_EXPORT t_kernel_err jsonwriter_writedictionary(t_jsonwriter *writer, t_object *dictionary);
VYL_EXPORT t_kernel_err jsonwriter_writeatomarray(t_jsonwriter *writer, t_object *array);
VYL_EXPORT t_kernel_err jsonwriter_writeatom(t_jsonwriter *writer, const t_atom *atom);

/* Stores the text handle (shrunk to the text plus its NUL) through *out;
   the writer keeps owning it until detached. */
VYL_EXPORT t_kernel_err jsonwriter_getoutput(t_jsonwriter *writer, t_handle *out);
VYL_EXPORT t_kernel_err jsonwriter_detachoutput(t_jsonwriter *writer, long flag);

VYL_EXTERN_C_END

#endif
