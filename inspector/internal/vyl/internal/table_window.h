/*
 * What the windows that are one table box share (the MIDI Setup and
 * Watchpoints windows): their columns, their menus' items, the locked
 * white patcher they stand in, and the rectangle kept for the next
 * opening.
 */
#ifndef VYL_INTERNAL_TABLE_WINDOW_H
#define VYL_INTERNAL_TABLE_WINDOW_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "vyl/internal/jdataview.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jgeometry.h"

namespace vyl::inspector {

struct TableColumn {
    const char *name, *label; // the label is translated; "" for none
    long width, least, most;
    bool hideable;
};

/* A data view of the client with these columns. */
t_jdataview *table_dataview(t_object *client, const TableColumn *columns, size_t count);
/* The data view's selection, row, header and header-line colours follow
   the interface's named colours of the inspector's table. */
void table_linkcolours(t_jdataview *dv);
/* A cell menu's items (text, enabled), as many as there is room for;
   *enabled a new array the data view frees. */
void table_fillmenu(const std::vector<std::pair<std::string, bool>> &entries, long room, long *count, t_atom *items,
                    char **enabled);
/* The window: a locked patcher on white, titled (translated), the owner
   attached; and in it the table box of the class over the whole window,
   in the system font at 14 with rows of 21 and the stripe colour given.
   The error "could not make CLASS" is posted when the box cannot be made. */
t_object *table_windowpatcher(t_object *owner, const t_rect &rect, const char *title);
t_object *table_windowbox(t_object *owner, t_object *patcher, const char *vylclass, const t_rect &rect,
                          const char *frgba);
/* A table box of the class made from its dictionary argument (null
   without one, or when the box cannot be made), with its default row
   height; its attributes are not yet read from the dictionary, which is
   answered through *d. */
t_jbox *table_box_alloc(t_class *c, long argc, t_atom *argv, struct dictionary **d);
template <typename Box>
Box *table_box_new(t_class *c, long argc, t_atom *argv, double rowheight, struct dictionary **d)
{
    auto *x = reinterpret_cast<Box *>(table_box_alloc(c, argc, argv, d));
    if (x)
        x->rowheight = rowheight;
    return x;
}
/* The data view follows the box into and out of each patcher view. */
template <typename Box> void table_newpatcherview(Box *x, t_object *view)
{
    jdataview_patchervis(x->dv, view, &x->box.b_ob);
}
template <typename Box> void table_freepatcherview(Box *x, t_object *view)
{
    jdataview_patcherinvis(x->dv, view);
}
/* What every table box answers: its "dv" and "rowheight" attributes,
   "containersizechange" and the patcher-view messages. */
void table_addboxmessages(t_class *c, long dvoffset, long rowheightoffset, method newview, method freeview);
template <typename Box> void table_addboxmessages(t_class *c)
{
    table_addboxmessages(c, long(offsetof(Box, dv)), long(offsetof(Box, rowheight)),
                         as_method(&table_newpatcherview<Box>),
                         as_method(&table_freepatcherview<Box>));
}
/* A notification from the window's patcher: while the window is shown,
   its view's rectangle goes into *rect at each change (a view being freed
   is off the screen and has lost its place, so the last one shown is
   kept); answers whether the patcher is being freed. */
bool table_followrect(t_object *patcher, t_symbol *msg, t_rect *rect);

} // namespace vyl::inspector

#endif
