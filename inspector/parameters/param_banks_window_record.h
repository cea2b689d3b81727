/*
 * The banks window's two records: the window object "param_banks_window"
 * and its data box "param_banks_windata", whose rows are copies of the
 * hub's bank records (edits name a bank by its index, so a row never
 * outlives what it shows).
 */
#ifndef VYL_PARAM_BANKS_WINDOW_RECORD_H
#define VYL_PARAM_BANKS_WINDOW_RECORD_H

#include <memory>
#include <vector>

#include "vyl/internal/parameter.h"
#include "vyl/jbox.h"
#include "vyl/jdataview.h"

namespace vyl::paramwindows {

struct t_param_banks_windata {
    t_jbox box;
    t_jdataview *dv;
    t_jrgba brgba;
    t_jrgba frgba;
    t_jrgba selectcolor;
    double rowheight;
    char busy;
    t_object *owner;
    std::vector<std::unique_ptr<t_param_bank>> *rows;
};

struct t_param_banks_window {
    t_object ob;
    t_object *windowpatcher;
    t_object *patcherview;
    t_object *databox;
    t_object *hub;
};

/* The data box's rows. */
void windata_clear(t_param_banks_windata *x);
void windata_addrows(t_param_banks_windata *x, long count, const t_param_bank *banks);
void windata_insertrow(t_param_banks_windata *x, long index, const t_param_bank *bank);
void windata_deleterow(t_param_banks_windata *x, long index);
/* The banks of the selected rows, in selection order, as copies. */
std::vector<t_param_bank> windata_selected(t_param_banks_windata *x);
void param_banks_windata_initclass();

} // namespace vyl::paramwindows

#endif
