/*
 * Colours of the drawing interface.  Colours travel as four doubles and are
 * drawn as 8-bit channels: each channel is clamped to 0..1, multiplied by
 * 255 and rounded after adding 1.5e-8 (so 127.5 becomes 128; NaN becomes 0).
 * Every function that computes a colour converts its inputs that way, lets
 * the toolkit compute and hands back multiples of 1/255.
 */
#ifndef VYL_JGRAPHICS_COLOR_H
#define VYL_JGRAPHICS_COLOR_H

#include "vyl/jgraphics_types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT void jrgba_set(t_jrgba *c, double red, double green, double blue, double alpha);
VYL_EXPORT void jrgba_copy(t_jrgba *dest, const t_jrgba *src);
VYL_EXPORT long jrgba_compare(const t_jrgba *a, const t_jrgba *b);
VYL_EXPORT void jgraphics_clip_rgba(t_jrgba *c);
VYL_EXPORT void jgraphics_jrgba_set_brightness(t_jrgba *c, double amount);
/* A static buffer, overwritten by every call: RRGGBB, or AARRGGBB. */
VYL_EXPORT const char *jgraphics_jrgba_tohexstring(const t_jrgba *c, long includealpha);
VYL_EXPORT t_jrgba jgraphics_jrgba_contrasting(const t_jrgba *c, double amount);
VYL_EXPORT t_jrgba jgraphics_jrgba_contrastwith(const t_jrgba *c1, const t_jrgba *c2);
VYL_EXPORT t_jrgba jgraphics_jrgba_darker(const t_jrgba *c, double amount);
VYL_EXPORT t_jrgba jgraphics_jrgba_brighter(const t_jrgba *c, double amount);
VYL_EXPORT t_jrgba jgraphics_jrgba_overlay(const t_jrgba *base, const t_jrgba *overlay);
VYL_EXPORT t_jrgba jgraphics_jrgba_interpolate(const t_jrgba *c1, const t_jrgba *c2, double proportion);
VYL_EXPORT void jgraphics_jrgba_gethsb(const t_jrgba *c, double *hue, double *saturation, double *brightness);
VYL_EXPORT t_jrgba jgraphics_jrgba_fromhsb(double hue, double saturation, double brightness, double alpha);

VYL_EXTERN_C_END

#endif
