/*
 * The view messages of a box that hands each patcher view a component of
 * its own: "newpatcherview" and "freepatcherview", the view's showing and
 * hiding, and the box's notifications; and the routines of a box that
 * follows the one view it is shown in.
 */
#ifndef VYL_INTERNAL_COMPONENT_BOX_H
#define VYL_INTERNAL_COMPONENT_BOX_H

#include "vyl/class.h"
#include "vyl/object.h"

VYL_EXTERN_C_BEGIN

/* The box's handlers; a null one is the usual: nothing when a view shows
   or hides, the box's own notifications for "notify". */
typedef struct component_box_methods {
    method newpatcherview;
    method freepatcherview;
    method patcherview_vis;
    method patcherview_invis;
    method notify;
} t_component_box_methods;

/* Adds the view messages to the class of a box whose object starts with
   its t_jbox. */
void component_box_addmethods(t_class *c, const t_component_box_methods *methods);

/* The view now showing the box: `*shown` becomes it, and the box hears
   its notifications instead of the one shown before. */
void component_box_follow_view(t_object *box, t_object **shown, t_object *view);
/* The view hid: the box stops hearing it, if it was the one followed. */
void component_box_forget_view(t_object *box, t_object **shown, t_object *view);

VYL_EXTERN_C_END

#endif
