/*
 * Fonts of old documents: the table of legacy font numbers and their names,
 * the font map that replaces font names when old documents are read, the
 * import font scale, and the conversion of texts in legacy encodings.
 */
#ifndef VYL_FONTINFO_H
#define VYL_FONTINFO_H

#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The name of a number; "Arial" for a number the table lacks. */
VYL_EXPORT t_symbol *fontinfo_getname(short number);
/* The number of a name, without regard to case; -1 when unknown. */
VYL_EXPORT short fontinfo_getnumber(t_symbol *name);
/* The size times the import font scale. */
VYL_EXPORT double fontinfo_getsize(double size);
VYL_EXPORT long fontinfo_getencoding(short number);
VYL_EXPORT char fontinfo_prefcheckencoding(void);

/* Texts in legacy encodings (the legacy text-encoding values) to a new
   zero-terminated UTF-8 block; 0, or the status after posting
   "error %ld converting text" through the object. */
VYL_EXPORT long fontinfo_convert(t_object *x, const char *text, long length, long encoding, char **output);
VYL_EXPORT long fontinfo_reconverthandle(t_object *x, t_handle text, long encoding);

/* The mapped name and *mapped 1, or the name itself and *mapped 0. */
VYL_EXPORT t_symbol *fontmap_getmapping(t_symbol *name, char *mapped);

VYL_EXTERN_C_END

#endif
