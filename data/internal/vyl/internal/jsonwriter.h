/*
 * The internal side of vyl/jsonwriter.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JSONWRITER_H
#define VYL_INTERNAL_JSONWRITER_H

#include "vyl/jsonwriter.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void jsonwriter_initclass(void);

/* Pieces of the layout, for callers that frame their own text. */
t_kernel_err jsonwriter_write(t_jsonwriter *writer, const char *text);
t_kernel_err jsonwriter_writestring(t_jsonwriter *writer, const char *text);

/* A container written piece by piece, in the layout the value calls below
   give it, for callers that hand its items over one at a time: opening a
   dictionary answers what closing it puts back; a key is written with the
   comma after the entry before it, and each array item after the first
   follows its separator. */
t_atom_long jsonwriter_opendictionary(t_jsonwriter *writer);
void jsonwriter_closedictionary(t_jsonwriter *writer, t_atom_long opened);
t_kernel_err jsonwriter_writekey(t_jsonwriter *writer, t_symbol *key);
void jsonwriter_openarray(t_jsonwriter *writer);
void jsonwriter_closearray(t_jsonwriter *writer);
void jsonwriter_writeitemseparator(t_jsonwriter *writer, t_atom_long index);

t_jsonwriter *jsonwriter_new(void);
void jsonwriter_free(t_jsonwriter *writer);

/* Append one value.  writeatom returns -1 when its atom has no JSON form
   of its own (it is written all the same, as a string or "null"); the
   container calls return 0 once something was written, and -1 only for a
   missing writer or container. */
t_kernel_err jsonwriter_writedictionary(t_jsonwriter *writer, t_object *dictionary);
t_kernel_err jsonwriter_writeatomarray(t_jsonwriter *writer, t_object *array);
t_kernel_err jsonwriter_writeatom(t_jsonwriter *writer, const t_atom *atom);

/* Stores the text handle (shrunk to the text plus its NUL) through *out;
   the writer keeps owning it until detached. */
t_kernel_err jsonwriter_getoutput(t_jsonwriter *writer, t_handle *out);
t_kernel_err jsonwriter_detachoutput(t_jsonwriter *writer, long flag);

VYL_EXTERN_C_END

#endif
