/*
 * Patcher views shown inside boxes: the record a box keeps of the patcher
 * views it shows (one per outer view), the eight box attributes that steer
 * them, the sizes the box switches between while its view is shown or
 * hidden, the hit test inside the shown patcher and scrolling the contents
 * by dragging.  Main thread only.
 */
#ifndef VYL_INTERNAL_JBOXVIEW_H
#define VYL_INTERNAL_JBOXVIEW_H

#include "vyl/jbox.h"
#include "vyl/jgeometry.h"
#include "vyl/types.h"

#ifdef __cplusplus
extern "C" {
#endif

struct dictionary;

/* What scrolling the contents by dragging shows, filled by the editor:
   the box's cursor in the view (7 the dragging hand, 1 the arrow) and
   the Clue window's text.  Either may stay empty. */
typedef struct jboxview_hooks {
    void (*setcursor)(t_object *view, t_object *box, long type);
    void (*clue)(const char *headline, const char *text);
} t_jboxview_hooks;
void jboxview_set_hooks(const t_jboxview_hooks *hooks);
/* Makes the class and the symbols once; jbox_initclass calls it. */
void jboxview_init(void);
/* Adds the box messages of a class whose boxes show views. */
void jboxview_addmessages(t_class *c);

t_object *jbox_get_jboxview(t_object *box);
t_object *jbox_init_jboxview(t_object *box);
/* Frees the box's record and every contained view left in it. */
void jboxview_freeforbox(t_object *box);

long jboxview_can_display_containingview(t_object *box);
long jboxview_display_containingview(t_object *box);
t_object *jboxview_find_containedview(t_object *box, t_object *view);
void jboxview_internal_newpatcherview(t_object *box, t_object *view);
void jboxview_freepatcherview(t_object *box, t_object *view);
void jboxview_viewvisibilitychanged(t_object *box);
void jboxview_enable_containedviewattrs(t_object *box, long enable);
void jboxview_dictionary_appendattributes(t_object *box, struct dictionary *d);
void jboxview_restorejboxviewattributes(t_object *box);
void jboxview_notifybgcolor(t_object *box);
void jboxview_updatescrollbars(t_object *box);
void jboxview_clearsizecache(t_object *box);
/* What lies under the point (canvas coordinates of the box's inside)
   within the patcher the box shows in that view, to any depth of boxes
   showing views: the part code, the box hit and the marker index, as the
   patcher's own hit test gives them. */
void jboxview_hittest(t_object *box, t_object *view, long *part, t_object **hitbox, long *index, double x, double y);
void jboxview_mousedown(t_object *box, t_object *view, t_pt pt, long modifiers);
void jboxview_mousedrag(t_object *box, t_object *view, t_pt pt, long modifiers);
void jboxview_mouseup(t_object *box, t_object *view, t_pt pt, long modifiers);

/* The contained-view attributes, when the box can show a view. */
void jbox_append_boxview_attributes(t_object *box, struct dictionary *d);

/* A patcher shown in a box with its view on takes the box's background
   mode: 1 keeps the colour, 2 the box's "bgcolor", 0 no alpha. */
void jboxview_bgcolor_override(t_object *box, t_jrgba *color);

#ifdef __cplusplus
}
#endif

#endif
