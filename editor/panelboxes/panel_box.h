/*
 * What the panel boxes ("comment", "message", "textbutton", "rslider",
 * "imovie", "tab", "sorn.line") share: their colour attributes, the text
 * a text box keeps in its text field, and the fill of a box's background.
 */
#ifndef VYL_EDITOR_PANEL_BOX_H
#define VYL_EDITOR_PANEL_BOX_H

#include <string>

#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics.h"
#include "vyl/outlet.h"

namespace vyl::editor::panels {

/* A new box of the class from its creation arguments, which hold its
   dictionary: its outlet when `outlet` is given, the box's own part, then
   `defaults`, then the attributes the dictionary sets; null when it cannot
   be made.  The caller finishes it with jbox_ready. */
void *new_box(t_class *c, t_atom_long flags, long argc, t_atom *argv, t_outlet **outlet, void (*defaults)(void *x));

/* A saved attribute of one value at the offset of the box's record. */
void add_saved(t_class *c, const char *name, const char *type, method set, long offset, const char *label);

/* A saved colour attribute "name" of four numbers at the offset of the
   box's record, shown under the label, with its default. */
void add_colour(t_class *c, const char *name, long offset, const char *label, const char *fallback);

/* The attribute "text" of a box with a text field: it reads and sets the
   field's text (the box saves the field's text itself), and the message
   "set" replaces it. */
void add_text(t_class *c);

/* Makes the field of a text box show its text only: clicks go to the box,
   in a locked patcher too. */
void keep_clicks(t_jbox *box);

/* The atoms as one text, as a message box shows them; a single symbol is
   the text itself. */
std::string text_of(long argc, const t_atom *argv);

/* Sets the box's text and redraws it. */
void set_text(t_jbox *box, const char *text);

/* The box's text, "" when it has none. */
std::string text_of_box(t_jbox *box);

/* The drawing context of the view and the box's rectangle in it; null
   outside a view's paint. */
t_jgraphics *paint_context(t_jbox *box, t_object *view, t_rect *rect);

void fill_rect(t_jgraphics *g, const t_jrgba &colour, double x, double y, double width, double height);

/* A one-pixel frame just inside the rectangle. */
void frame_rect(t_jgraphics *g, const t_jrgba &colour, double width, double height);

} // namespace vyl::editor::panels

#endif
