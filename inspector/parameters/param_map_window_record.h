/*
 * The Mappings window's two records: the window object
 * "parameter_map_window" and its table box "parameter_map_windata".  The
 * table's rows are copies of the mappings the table handed out, owned by
 * the box, so a mapping deleted while shown never leaves a row pointing
 * at freed memory; an edit finds the stored mapping again by source type
 * and destination.
 */
#ifndef VYL_PARAM_MAP_WINDOW_RECORD_H
#define VYL_PARAM_MAP_WINDOW_RECORD_H

#include <memory>
#include <vector>

#include "vyl/internal/parameter.h"
#include "vyl/jbox.h"
#include "vyl/jdataview.h"
#include "vyl/jgraphics_types.h"
#include "vyl/qelem.h"

namespace vyl::paramwindows {

using MapRows = std::vector<std::unique_ptr<t_parameter_mapinfo>>;

struct t_parameter_map_windata {
    t_jbox box;
    t_jdataview *dv;
    t_jrgba brgba;
    t_jrgba frgba;
    t_jrgba selectcolor;
    double rowheight;
    char busy; /* while an edit is applied */
    t_object *owner; /* the window */
    MapRows *rows;
    /* The mapping an edit changed, selected again in that column once the
       table has refilled the rows. */
    std::unique_ptr<t_parameter_mapinfo> *reselect;
    t_symbol *reselect_column;
    t_qelem *reselect_queue; /* selects it from the main queue */
};

struct t_parameter_map_window {
    t_object ob;
    t_object *patcher; /* the top patcher whose table is shown */
    t_object *table;
    t_object *windowpatcher;
    t_object *view;
    t_object *viewer; /* the table box's object */
    t_object *tab;
    t_object *line;
    t_symbol *filter; /* "midi" or "key" */
    std::vector<t_parameter_mapinfo> *kept; /* the table's last list */
};

/* The table box's rows: copies of the mappings given (main thread). */
void map_windata_setrows(t_parameter_map_windata *x, const std::vector<const t_parameter_mapinfo *> &maps);
/* The mappings of the selected rows, in table order. */
std::vector<t_parameter_mapinfo> map_windata_selected(t_parameter_map_windata *x);
void parameter_map_windata_initclass();

} // namespace vyl::paramwindows

#endif
