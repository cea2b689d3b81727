/*
 * Fonts and text on one line: reference-counted font objects, the current
 * font of a context, measuring, fitting text into a width with an ellipsis,
 * drawing text at the current point and turning it into outlines.  Sizes
 * are point sizes; text is UTF-8.
 */
#ifndef VYL_JGRAPHICS_FONT_H
#define VYL_JGRAPHICS_FONT_H

#include "vyl/jgraphics_types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT t_jfont *jfont_create(const char *family, t_jgraphics_font_slant slant, t_jgraphics_font_weight weight, double size);
/* A font by legacy font number (the font table's name, else "Courier"). */
VYL_EXPORT t_jfont *jfont_create_from_vylfont(short number, short size);
VYL_EXPORT t_jfont *jfont_reference(t_jfont *f);
VYL_EXPORT void jfont_destroy(t_jfont *f);
VYL_EXPORT long jfont_isequalto(t_jfont *a, t_jfont *b);
VYL_EXPORT void jfont_set_family(t_jfont *f, t_symbol *family);
VYL_EXPORT t_symbol *jfont_get_family(t_jfont *f);
VYL_EXPORT void jfont_set_slant(t_jfont *f, t_jgraphics_font_slant slant);
VYL_EXPORT t_jgraphics_font_slant jfont_get_slant(t_jfont *f);
VYL_EXPORT void jfont_set_weight(t_jfont *f, t_jgraphics_font_weight weight);
VYL_EXPORT t_jgraphics_font_weight jfont_get_weight(t_jfont *f);
VYL_EXPORT void jfont_set_font_size(t_jfont *f, double size);
VYL_EXPORT double jfont_get_font_size(t_jfont *f);
VYL_EXPORT void jfont_set_underline(t_jfont *f, char underline);
VYL_EXPORT char jfont_get_underline(t_jfont *f);
VYL_EXPORT void jfont_extents(t_jfont *f, t_jgraphics_font_extents *extents);
VYL_EXPORT void jfont_text_measure(t_jfont *f, const char *utf8, double *width, double *height);
VYL_EXPORT double jfont_get_heighttocharheightratio(t_jfont *f);
VYL_EXPORT void jfont_get_em_dimensions(t_jfont *f, double *width, double *height);
/* Shortens the text in its buffer of size bytes to fit the width, ending
   it with an ellipsis; never cuts inside a character. */
VYL_EXPORT void jfont_ellipsifytext(t_jfont *f, char *utf8, long size, double width);
VYL_EXPORT void jfont_copy_juce_default_fontname(char *s, long maxlen);
VYL_EXPORT void jfont_copy_juce_platform_fontname(char *s, long maxlen);
VYL_EXPORT double jgraphics_getfontscale(void);

VYL_EXPORT void jgraphics_select_font_face(t_jgraphics *g, const char *family, t_jgraphics_font_slant slant,
                                           t_jgraphics_font_weight weight);
VYL_EXPORT void jgraphics_select_jfont(t_jgraphics *g, t_jfont *f);
VYL_EXPORT void jgraphics_set_font_size(t_jgraphics *g, double size);
VYL_EXPORT void jgraphics_set_underline(t_jgraphics *g, char underline);
VYL_EXPORT void jgraphics_font_extents(t_jgraphics *g, t_jgraphics_font_extents *extents);
VYL_EXPORT void jgraphics_text_measure(t_jgraphics *g, const char *utf8, double *width, double *height);
VYL_EXPORT void jgraphics_show_text(t_jgraphics *g, const char *utf8);
VYL_EXPORT void jgraphics_text_path(t_jgraphics *g, const char *utf8);

VYL_EXTERN_C_END

#endif
