/*
 * The internal side of vyl/jgraphics_textlayout.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JGRAPHICS_TEXTLAYOUT_H
#define VYL_INTERNAL_JGRAPHICS_TEXTLAYOUT_H

#include "vyl/jgraphics_textlayout.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void jtextlayout_settext(t_jtextlayout *layout, const char *utf8, t_jfont *f);
t_jpath *jtextlayout_createpath(t_jtextlayout *layout);

VYL_EXTERN_C_END

#endif
