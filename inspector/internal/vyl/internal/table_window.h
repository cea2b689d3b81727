/*
 * What the windows that are one table box share (the MIDI Setup and
 * Watchpoints windows): their columns, their menus' items, the locked
 * white patcher they stand in, and the rectangle kept for the next
 * opening.
 */
#ifndef VYL_INTERNAL_TABLE_WINDOW_H
#define VYL_INTERNAL_TABLE_WINDOW_H

#include <string>
#include <utility>
#include <vector>

#include "vyl/internal/jdataview.h"
#include "vyl/jgeometry.h"

namespace vyl::inspector {

struct TableColumn {
    const char *name, *label; // the label is translated; "" for none
    long width, least, most;
    bool hideable;
};

/* A data view of the client with these columns. */
t_jdataview *table_dataview(t_object *client, const TableColumn *columns, size_t count);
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
/* The rectangle of the patcher's first view, into *rect when it has one. */
void table_keeprect(t_object *patcher, t_rect *rect);

} // namespace vyl::inspector

#endif
