/*
 * What the files of the styles library share: the style class,
 * its attribute names, and the set-up of each part.
 */
#ifndef VYL_STYLES_STYLE_INTERNAL_H
#define VYL_STYLES_STYLE_INTERNAL_H

#include "vyl/internal/jstyle.h"

namespace vyl::style {

bool is_style(t_object *x);
/* Whether the class "style" has an attribute of that name. */
bool style_has_attribute(t_symbol *name);
/* The patcher of a box, through the hook; null without one. */
t_object *box_patcher(t_object *box);
bool is_patcher(t_object *x);

void record_initclass();
void inherit_initclass();
void tables_init();

} // namespace vyl::style

#endif
