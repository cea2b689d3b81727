/*
 * The internal side of vyl/jbox.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JBOX_H
#define VYL_INTERNAL_JBOX_H

#include "vyl/jbox.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* ---- Appearance and name seams: the view and style layers grow them ---- */
VYL_JBOX_ASSERT(sizeof(t_jbox) == 288, "box record is 288 bytes");
VYL_JBOX_ASSERT(offsetof(t_jbox, b_obex) == 32 && offsetof(t_jbox, b_patcher) == 40, "box: extension, patcher");
VYL_JBOX_ASSERT(offsetof(t_jbox, b_patching_rect) == 48 && offsetof(t_jbox, b_presentation_rect) == 80,
                "box rectangles");
VYL_JBOX_ASSERT(offsetof(t_jbox, b_id) == 120 && offsetof(t_jbox, b_color) == 168, "box id and colour");
VYL_JBOX_ASSERT(offsetof(t_jbox, b_textatoms) == 208 && offsetof(t_jbox, b_hidden) == 225, "box text atoms");
VYL_JBOX_ASSERT(offsetof(t_jbox, b_fontface) == 243 && offsetof(t_jbox, b_annotation) == 248, "box font face");
VYL_JBOX_ASSERT(offsetof(t_jbox, b_prototypename) == 264 && offsetof(t_jbox, b_state) == 273, "box state");
VYL_JBOX_ASSERT(offsetof(t_jbox, b_dropview) == 280, "drop view is last");

VYL_EXTERN_C_END

#endif
