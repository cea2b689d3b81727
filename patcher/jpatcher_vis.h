/*
 * What showing a patcher shares with the class table and the patcher's
 * other files: its messages and attributes, the pending view messages'
 * teardown, and the hooks higher layers fill.
 */
#ifndef VYL_PATCHER_JPATCHER_VIS_H
#define VYL_PATCHER_JPATCHER_VIS_H

#include "jpatcher_record.h"

namespace vyl::patcher {

void vis_addmessages(t_class *c);
void vis_addattributes(t_class *c);
void vis_free(t_jpatcher *x);
/* Keeps a one-argument message for the next showing; the argument is
   freed with it. */
void keep_vis_message_owning(t_jpatcher *x, t_symbol *selector, t_object *argument);

/* Inspector, toolbar items and the small view services
   (jpatcher_viewservices.cpp). */
void viewservices_addmessages(t_class *c);
void viewservices_free(t_jpatcher *x);
void write_toolbar_items(t_jpatcher *x, struct dictionary *d);
const t_jpatcher_showing_hooks &showing_hooks();
/* The top view of the view's window (the view answers it through its out
   argument); null when the view does not say. */
t_object *root_view_of(t_object *view);

/* Titles, names, help names and global names (jpatcher_titles.cpp). */
void titles_addmessages(t_class *c);
void titles_addattributes(t_class *c);
void globalname_make_table();
void globalname_forget(t_jpatcher *x);

} // namespace vyl::patcher

#endif
