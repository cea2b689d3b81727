/*
 * The internal side of vyl/fontinfo.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_FONTINFO_H
#define VYL_INTERNAL_FONTINFO_H

#include "vyl/fontinfo.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Legacy font numbers. */
void fontinfo_init(void);
void fontinfo_add(void *owner, short number, t_symbol *name);
/* UTF-8 that was read as Mac Roman but was really in the encoding. */
long fontinfo_reconvert(t_object *x, const char *text, long length, long encoding, char **output);
/* The font map: names replaced when old documents are read. */
void fontmap_init(void);
void fontmap_add(t_symbol *from, t_symbol *to);
void fontmap_addgeneric(t_symbol *from, t_symbol *to);
void fontmap_addsave(t_symbol *from, t_symbol *to);
void fontmap_addsavegeneric(t_symbol *from, t_symbol *to);
/* Adds the font map's messages to the application object's class. */
void fontmap_vylclass(t_class *c);

VYL_EXTERN_C_END

#endif
