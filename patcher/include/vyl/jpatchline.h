/*
 * Patchlines ("jpatchline", namespace "nobox"): one cord from outlet n of
 * a box to inlet m of another, plugged into the kernel's connection of
 * the two objects while it exists.  A line is made by its patcher
 * ("connect", "newpatchline", jpatcher_connectobj) and freed with
 * object_free, which unplugs it.
 */
#ifndef VYL_JPATCHLINE_H
#define VYL_JPATCHLINE_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

VYL_EXPORT t_object *jpatchline_get_box1(t_object *line);
VYL_EXPORT long jpatchline_get_outletnum(t_object *line);
VYL_EXPORT t_object *jpatchline_get_box2(t_object *line);
VYL_EXPORT long jpatchline_get_inletnum(t_object *line);
VYL_EXPORT t_object *jpatchline_get_nextline(t_object *line);
VYL_EXPORT char jpatchline_get_hidden(t_object *line);
VYL_EXPORT void jpatchline_get_color(t_object *line, t_jrgba *color);
VYL_EXPORT void jpatchline_applyformatting(t_object *line, struct dictionary *d);

/* ---- Flat accessors through the line's attributes ---- */
/* "startpoint" and "endpoint": -1 unless two values came back. */
VYL_EXPORT t_kernel_err jpatchline_get_startpoint(t_object *line, double *x, double *y);
VYL_EXPORT t_kernel_err jpatchline_get_endpoint(t_object *line, double *x, double *y);
VYL_EXPORT long jpatchline_get_nummidpoints(t_object *line);
VYL_EXPORT char jpatchline_get_pending(t_object *line);
VYL_EXPORT t_kernel_err jpatchline_set_hidden(t_object *line, char hidden);
/* The line's colour attribute ("patchlinecolor"). */
VYL_EXPORT t_kernel_err jpatchline_set_color(t_object *line, t_jrgba *color);
VYL_EXPORT double jpatchline_get_straightthresh(t_object *line);
VYL_EXPORT t_kernel_err jpatchline_set_straightthresh(t_object *line, double threshold);
VYL_EXPORT char jpatchline_get_straightstart(t_object *line);
VYL_EXPORT t_kernel_err jpatchline_set_straightstart(t_object *line, char straight);
VYL_EXPORT char jpatchline_get_straightend(t_object *line);
VYL_EXPORT t_kernel_err jpatchline_set_straightend(t_object *line, char straight);
VYL_EXPORT t_object *jpatchline_get_wiretap(t_object *line);
/* Probes on lines: "id" and "flags". */
VYL_EXPORT t_atom_long wiretap_get_id(t_object *wiretap);
VYL_EXPORT t_atom_long wiretap_get_flags(t_object *wiretap);
VYL_EXPORT t_kernel_err wiretap_set_flags(t_object *wiretap, t_atom_long flags);

VYL_EXTERN_C_END

#endif
