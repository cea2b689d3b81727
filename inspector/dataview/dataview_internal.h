/*
 * What the data view's files share: the walk over its views, the first
 * view, sections and rows by id, the client's methods, and the making and
 * freeing of columns and sections.
 */
#ifndef VYL_INSPECTOR_DATAVIEW_INTERNAL_H
#define VYL_INSPECTOR_DATAVIEW_INTERNAL_H

#include <vector>

#include "vyl/internal/jdataview.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"
#include "vyl/object.h"

namespace vyl::dataview {

using Peer = vyl::inspector::DataViewPeer;

/* The views in list order, copied: a view may leave the list while the
   walk tells it something. */
std::vector<Peer *> peers_of(t_jdataview *dv);
Peer *first_peer(t_jdataview *dv);
/* The view shown in the patcher view, or null. */
Peer *peer_for_view(t_jdataview *dv, t_object *patcherview);

t_jsection *first_section(t_jdataview *dv);
/* The section holding the row and the row's index there; null (and -1)
   when no section holds it. */
t_jsection *find_row(t_jdataview *dv, t_rowref rowid, long *index);
t_jsection *section_new(const char *name, void *value, t_jsurface *icon, char open, char headervisible);
void section_free(t_jsection *section);

/* The client's method for the message, null when it has only the shared
   do-nothing one. */
method client_method(t_object *client, t_symbol *msg);

/* Registers "jcolumn" (once). */
void jcolumn_initclass();
/* A column owned by dv, with the defaults; stored nowhere yet. */
t_jcolumn *column_new(t_jdataview *dv, t_symbol *name, t_symbol *before);
/* The column's name, or null for a missing column. */
t_symbol *name_of(t_jcolumn *column);
/* A column about to be freed is no longer the sort's. */
void forget_sort_column(t_jcolumn *column);
/* The data view's columns in the order added. */
std::vector<t_jcolumn *> columns_in_order(t_jdataview *dv);

} // namespace vyl::dataview

#endif
