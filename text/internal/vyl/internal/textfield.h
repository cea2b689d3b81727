/*
 * The internal side of vyl/textfield.h: the text field's messages as the
 * libraries of Vyl call them directly, and what the box code and the
 * editor share with it.
 */
#ifndef VYL_INTERNAL_TEXTFIELD_H
#define VYL_INTERNAL_TEXTFIELD_H

#include "vyl/internal/text_hooks.h"
#include "vyl/textfield.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* The field's text, owned by the field; never null for a text field. */
const char *textfield_gettext(t_object *field);
/* Marks the field's box complete: from now on text changes resize the box
   and notify its views.  The box code calls it once. */
void textfield_setready(t_object *field);

/* Grow the text at its end or its start; -1 when the block cannot grow. */
t_kernel_err textfield_appendtext(t_object *field, const char *text);
t_kernel_err textfield_prependtext(t_object *field, const char *text);
/* The field's own block (which the caller may change in place) and its
   capacity (may be null); -1 without a field or text out-argument. */
t_kernel_err textfield_gettextptr(t_object *field, char **text, t_atom_long *capacity);
char *textfield_getptr(t_object *field);
/* The text shown in the view: in an unlocked view the owner's frozen text
   when it has one, else the field's own. */
const char *textfield_getptr_forview(t_object *field, t_object *view);
void textfield_seteditview(t_object *field, t_object *view);
void textfield_appendtodictionary(t_object *field, struct dictionary *d);

/* A new font of the owner's "fontname", "fontsize" and "fontface",
   underlined with "underline"; the caller destroys it. */
t_jfont *textfield_createfont(t_object *field);
/* Measures the text for a box: width is read and written (the size the box
   needs), height written (its height), then the line count and, last, the
   one-em minimum width and height, margins included.  The width and height
   outs are what box fitting calls the widest line and the text height.
   Every pointer but width may be null. */
void textfield_getlayoutinfo(t_object *field, long includewhitespace, double *width, double *height,
                             t_atom_long *numlines, double *minwidth, double *minheight);
/* Fits the box's rectangle of that name ("patching_rect",
   "presentation_rect") to the text, its width kept within min and max
   (the minimum wins); answers the rectangle setter's error. */
t_kernel_err textfield_sizeboxtofittext(t_object *field, t_symbol *rectname, double minwidth, double maxwidth);
/* How wide the box may grow in the view before it leaves the visible canvas. */
double jbox_maxonscreenwidth_forview(t_object *box, t_object *view);

/* A layout of the text shown in the view, inside the margins of the box;
   -1 without an out-argument or when no layout or font can be made. */
t_kernel_err textfield_newtextlayout(t_object *field, t_object *view, t_jtextlayout **layout);
/* Draws the text into the view's current drawing context. */
void textfield_paint(t_object *field, t_object *view);
/* After every change of the text: fits the box, tells its views and the box. */
void textfield_notifytextchanged(t_object *field);
t_kernel_err textfield_notify(t_object *field, t_symbol *s, t_symbol *msg, void *sender, void *data);

VYL_EXTERN_C_END

#endif
