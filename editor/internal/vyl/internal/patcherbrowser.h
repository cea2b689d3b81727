/*
 * The browser pane's classes and its host: the pane "patcherbrowser",
 * the dragger of its rows, its own label and search boxes, and the call
 * that opens a category's pane over a patcher view.
 */
#ifndef VYL_INTERNAL_PATCHERBROWSER_H
#define VYL_INTERNAL_PATCHERBROWSER_H

#include "vyl/jgeometry.h"
#include "vyl/object.h"
#include "vyl/patcherbrowser.h"

VYL_EXTERN_C_BEGIN

void patcherbrowser_initclass(void);
/* The boxes "browserlabel" and "browsersearch". */
void browserboxes_initclass(void);

/* What a host hands a new pane: its patcher and view (the view may be
   NULL without a window), the boxes it made there, the target view and
   the category's owner. */
typedef struct patcherbrowser_setup {
    t_object *patcher, *view, *targetview, *owner;
    t_object *label, *search, *details, *rule;
    t_object *gridlabel, *gridmark, *gridarea, *listlabel, *listmark, *listarea; /* all or none */
    t_symbol *category, *classnamespace;
    long viewcontrol;
} t_patcherbrowser_setup;

/* Makes the pane and its lists and lays it out in the rectangle; NULL
   when the pane cannot be made.  Its host sends it "initquery" once the
   pane's view shows the lists. */
t_object *patcherbrowser_new(const t_patcherbrowser_setup *setup, const t_rect *rect);
/* Lays the pane out again in a rectangle of its view's size. */
void patcherbrowser_layout_in(t_object *pane, const t_rect *rect);
/* Opens the category's pane over the view, or frees the one open there;
   the pane or NULL. */
t_object *patcherbrowser_show(t_object *view, t_symbol *category);
/* Frees the pane at the next queue pass. */
void patcherbrowser_freelater(t_object *pane);

VYL_EXTERN_C_END

#endif
