/*
 * The Parameters window's two records: the window object
 * "param_hub_window" and its table box "param_hub_windata", whose rows are
 * the hub's parameter records themselves.  The table listens to each
 * record it shows, so a record freed while shown (an orphan a later
 * gather prunes) loses its row before anything asks about it.
 */
#ifndef VYL_PARAM_HUB_WINDOW_RECORD_H
#define VYL_PARAM_HUB_WINDOW_RECORD_H

#include <unordered_set>
#include <vector>

#include "vyl/jbox.h"
#include "vyl/jdataview.h"
#include "vyl/jgraphics_types.h"

namespace vyl::paramwindows {

struct t_param_hub_windata {
    t_jbox box;
    t_jdataview *dv;
    double rowheight;
    t_jtextlayout *tool_layout; /* made on the first paint */
    char disabled;
    t_jrgba brgba;
    t_jrgba frgba;
    t_object *owner; /* the window */
    /* The records shown, in the order they were listened to (letting go
       of them in that order keeps clearing the table linear). */
    std::vector<t_object *> *rows;
    std::unordered_set<t_object *> *shown;
};

struct t_param_hub_window {
    t_object ob;
    t_object *patcher;
    t_object *view;
    t_object *viewer;
    t_object *hub;
    t_object *owner;
    t_object *line;
};

/* The table's rows and their enabled state (main thread only). */
void windata_setrows(t_param_hub_windata *x, long count, t_object **records);
void windata_setdisabled(t_param_hub_windata *x, long disabled);
void windata_enablerows(t_param_hub_windata *x);
void param_hub_windata_initclass();

} // namespace vyl::paramwindows

#endif
