/*
 * The internal side of vyl/jsonreader.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JSONREADER_H
#define VYL_INTERNAL_JSONREADER_H

#include "vyl/jsonreader.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void jsonreader_initclass(void);

/* The description of the last parse's failure ("error: none" after a
   success).  The _sized forms never write more than size bytes; the plain
   forms assume JSONREADER_ERRORSTRING_SIZE bytes.  `text` is the text that
   was parsed. */
t_kernel_err jsonreader_errorstring_sized(t_jsonreader *reader, const char *text, char *out, size_t size);
t_kernel_err jsonreader_statestring(t_jsonreader *reader, char *out);
t_kernel_err jsonreader_statestring_sized(t_jsonreader *reader, char *out, size_t size);

VYL_EXTERN_C_END

#endif
