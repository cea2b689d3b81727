/*
 * What the calendar's boxes share: following the patcher view a box is
 * shown in, handing a view the box's component, and colour attributes.
 */
#ifndef VYL_EDITOR_CALENDAR_BOX_PARTS_H
#define VYL_EDITOR_CALENDAR_BOX_PARTS_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/types.h"

namespace vyl::calendar_boxes {

/* "patcherview_vis": the box attaches to the view and remembers it. */
void follow_view(t_object *box, t_object **remembered, t_object *view);
/* "patcherview_invis": detaches from the view it remembers. */
void leave_view(t_object *box, t_object **remembered, t_object *view);
/* Hands the view the box's new component, which the view then owns;
   false (the component deleted) when the view shows no such box. */
bool hand_component(t_object *box, t_object *view, juce::Component *component);
/* A colour attribute of four values, painted; saved when asked, with a
   label when given. */
void add_colour(t_class *c, const char *name, long offset, const char *label = nullptr, bool saved = false);

} // namespace vyl::calendar_boxes

#endif
