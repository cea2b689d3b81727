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
t_kernel_err jsonwriter_writeindent(t_jsonwriter *writer);
t_kernel_err jsonwriter_writeline(t_jsonwriter *writer, const char *text);
t_kernel_err jsonwriter_writestring(t_jsonwriter *writer, const char *text);

VYL_EXTERN_C_END

#endif
