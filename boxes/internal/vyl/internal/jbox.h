/*
 * The internal side of vyl/jbox.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JBOX_H
#define VYL_INTERNAL_JBOX_H

#include "vyl/jbox.h"
#include "vyl/types.h"

#include <stddef.h>

VYL_EXTERN_C_BEGIN

/* The box record's layout is fixed: plug-ins read its fields by offset. */
static_assert(sizeof(t_jbox) == 288, "box record is 288 bytes");
static_assert(offsetof(t_jbox, b_obex) == 32 && offsetof(t_jbox, b_patcher) == 40, "box: extension, patcher");
static_assert(offsetof(t_jbox, b_patching_rect) == 48 && offsetof(t_jbox, b_presentation_rect) == 80,
                "box rectangles");
static_assert(offsetof(t_jbox, b_id) == 120 && offsetof(t_jbox, b_color) == 168, "box id and colour");
static_assert(offsetof(t_jbox, b_textatoms) == 208 && offsetof(t_jbox, b_hidden) == 225, "box text atoms");
static_assert(offsetof(t_jbox, b_fontface) == 243 && offsetof(t_jbox, b_annotation) == 248, "box font face");
static_assert(offsetof(t_jbox, b_prototypename) == 264 && offsetof(t_jbox, b_state) == 273, "box state");
static_assert(offsetof(t_jbox, b_dropview) == 280, "drop view is last");

VYL_EXTERN_C_END

#endif
