/*
 * Laid-out text: text arranged once into positioned glyphs (in a box,
 * justified, wrapped or cut to one line with an optional ellipsis) that is
 * then drawn, measured, queried and outlined as often as needed.  Layouts
 * are freed with jtextlayout_destroy; they carry no reference count.
 */
#ifndef VYL_JGRAPHICS_TEXTLAYOUT_H
#define VYL_JGRAPHICS_TEXTLAYOUT_H

#include "vyl/jgraphics_types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT t_jtextlayout *jtextlayout_create(void);
VYL_EXPORT t_jtextlayout *jtextlayout_withbgcolor(t_jgraphics *g, const t_jrgba *bgcolor);
VYL_EXPORT void jtextlayout_destroy(t_jtextlayout *layout);
VYL_EXPORT void jtextlayout_set(t_jtextlayout *layout, const char *utf8, t_jfont *f, double x, double y, double width,
                                double height, t_jgraphics_text_justification justification,
                                t_jgraphics_textlayout_flags flags);
VYL_EXPORT void jtextlayout_settextcolor(t_jtextlayout *layout, const t_jrgba *color);
VYL_EXPORT void jtextlayout_draw(t_jtextlayout *layout, t_jgraphics *g);
VYL_EXPORT void jtextlayout_measuretext(t_jtextlayout *layout, long startindex, long numchars, long includewhitespace,
                                        double *width, double *height, long *numlines);
VYL_EXPORT long jtextlayout_getnumchars(t_jtextlayout *layout);
VYL_EXPORT t_kernel_err jtextlayout_getcharbox(t_jtextlayout *layout, long index, t_rect *rect);
VYL_EXPORT t_kernel_err jtextlayout_getchar(t_jtextlayout *layout, long index, t_atom_long *uchar);

VYL_EXPORT void jfont_text_measuretext_wrapped(t_jfont *f, const char *utf8, double wrapwidth, long includewhitespace,
                                               double *width, double *height, long *numlines);
VYL_EXPORT void jgraphics_text_measuretext_wrapped(t_jgraphics *g, const char *utf8, double wrapwidth,
                                                   long includewhitespace, double *width, double *height,
                                                   long *numlines);

VYL_EXTERN_C_END

#endif
