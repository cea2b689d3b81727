/*
 * The Parameters window's saved state, "parameter_window.json" in the
 * preferences folder: where the window was ("rect") and its table's
 * visible columns in order with their widths and its sort ("state").
 * Reading takes what it can of a damaged file: bad rectangles give the
 * default, unknown columns and entries that are no dictionaries are
 * skipped (a list left empty keeps the first columns), widths are clamped
 * to their column's limits.
 */
#ifndef VYL_PARAM_WINDOW_STATE_H
#define VYL_PARAM_WINDOW_STATE_H

#include <string>
#include <vector>

#include "vyl/dictionary.h"

namespace vyl::paramwindows {

struct ParamWindowState {
    struct Column {
        std::string name;
        long width;
    };
    double rect[4] = {50, 100, 1050, 300};
    bool has_state = false;
    bool has_columns = false;
    std::vector<Column> columns;
    bool has_sort = false;
    std::string sortcolumn;
    long sortdirection = 1;
};

/* What a dictionary of the file's form holds. */
ParamWindowState param_window_state_read(t_dictionary *d);
/* A new dictionary of the file's form. */
t_dictionary *param_window_state_todictionary(const ParamWindowState &state);
/* The file itself: the defaults without one; 0 or the error. */
ParamWindowState param_window_state_load();
long param_window_state_save(const ParamWindowState &state);

} // namespace vyl::paramwindows

#endif
