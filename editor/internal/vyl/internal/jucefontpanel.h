/*
 * The Fonts panel on the toolkit: the kernel object "jucefontpanel" (one
 * instance, made on first use and freed at quitting) that owns the panel
 * and its floating window, and the calls the application shell's font
 * panel hooks make of it.  Main thread only.
 */
#ifndef VYL_INTERNAL_JUCEFONTPANEL_H
#define VYL_INTERNAL_JUCEFONTPANEL_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void jucefontpanel_initclass(void);
t_object *jucefontpanel_new(void);
void jucefontpanel_free(t_object *panel);
t_object *jucefontpanel_getinstance(void);
/* "windowrect": the panel's screen bounds (x and y 100 before it was first
   placed); set with at least four values. */
t_kernel_err jucefontpanel_attrgetwindowrect(t_object *panel, t_object *attr, long *count, t_atom **atoms);
t_kernel_err jucefontpanel_attrsetwindowrect(t_object *panel, t_object *attr, long count, t_atom *atoms);
void jucefontpanel_show(long visible);
long jucefontpanel_isvisible(void);
/* Shows the font (split into its family and style) without writing it
   back; mixed bits 1, 2 and 4 show no family, style or size. */
void jucefontpanel_setselection(const char *fontname, const t_jrgba *colour, long fixedwidth, long mixed,
                                double size);
/* Fills the application shell's font panel hooks with the calls above. */
void jucefontpanel_install(void);

VYL_EXTERN_C_END

#endif
