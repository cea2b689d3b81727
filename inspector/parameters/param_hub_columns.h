/*
 * The columns of the Parameters window's table, in their first display
 * order: name, header label, cell kind, first width (0: the table's own),
 * width limits, and how each sorts, hides and sizes.
 */
#ifndef VYL_PARAM_HUB_COLUMNS_H
#define VYL_PARAM_HUB_COLUMNS_H

#include <cstring>

namespace vyl::paramwindows {

// Describes each table column as one constant row, which the table box reads both when it builds
// its columns and when it registers their messages. The order of the rows is the order in which
// the columns are added. param_column_named finds a row by its name, so that a cell's callback can
// learn the column's kind and whether it is numeric.
struct ParamColumn {
    // Also the attribute read from the record. Names other than "tool" must start with
    // "parameter_", because the table box cuts off that many characters to form message names:
    // "parameter_order" gives "order_setvalue".
    const char *name;
    const char *label;
    long component; /* 1 check box, 2 text, 5 menu */
    long width;
    long minwidth; /* 0: none */
    long maxwidth;
    // Also decides what stands in for a missing value: 0 in a numeric column, "empty" in the
    // others.
    bool numeric;
    bool sortable;
    bool hideable;
    bool hidden; /* at first */
    bool draggable;
    bool autosize;
};

constexpr long k_nowidth = 0;
constexpr long k_widest = 9999;

inline const ParamColumn (&param_columns())[23]
{
    // The count stands in the return type as well, so both must change with the rows. A count
    // larger than the rows would leave entries with a null name, which the strcmp below can't
    // take.
    static const ParamColumn columns[23] = {
        {"tool", "", 5, 21, 21, 21, false, false, false, false, false, false},
        {"parameter_order", "#", 2, 30, 0, k_widest, true, true, true, false, true, true},
        {"parameter_linknames", "L", 1, 20, 20, 20, true, false, true, true, true, false},
        {"parameter_longname", "Name", 2, 100, 0, k_widest, false, true, false, false, true, true},
        {"parameter_scriptname", "Scripting Name", 2, 100, 0, k_widest, false, true, true, true, true, true},
        {"parameter_shortname", "Short Name", 2, 80, 0, k_widest, false, true, true, false, true, true},
        {"parameter_type", "Type", 5, 50, 0, k_widest, false, true, true, false, true, true},
        {"parameter_range", "Range", 2, 60, 0, k_widest, false, true, true, false, true, true},
        {"parameter_modmode", "Mod Mode", 5, 80, 0, k_widest, false, true, true, true, true, true},
        {"parameter_modrange", "Mod Range", 2, 80, 0, k_widest, false, true, true, true, true, true},
        {"parameter_invisible", "Visibility", 5, 70, 0, k_widest, false, true, true, false, true, true},
        {"parameter_unitstyle", "Unit Style", 5, 70, 0, k_widest, false, true, true, false, true, true},
        {"parameter_units", "Custom Units", 2, 70, 0, k_widest, false, true, true, true, true, true},
        {"parameter_exponent", "Exponent", 2, 60, 0, k_widest, false, true, true, true, true, true},
        {"parameter_steps", "Steps", 2, k_nowidth, 0, k_widest, true, true, true, true, true, true},
        {"parameter_speedlim", "Speedlim", 2, k_nowidth, 0, k_widest, true, true, true, true, true, true},
        {"parameter_defer", "D", 1, 20, 20, 20, true, false, true, true, true, true},
        {"parameter_annotation_name", "Info Title", 2, 100, 20, k_widest, false, true, true, true, true, true},
        {"parameter_info", "Info", 2, 100, 20, k_widest, false, true, true, true, true, true},
        {"parameter_initial_enable", "I", 1, 20, 20, 20, true, false, true, false, true, false},
        {"parameter_initial", "Initial Value", 2, 80, 0, k_widest, true, true, true, false, true, true},
        {"parameter_sornval", "Lin Value", 2, 70, 0, k_widest, true, true, true, true, true, true},
        {"parameter_vylval", "Value", 2, 100, 0, k_widest, true, true, true, false, false, true},
    };
    return columns;
}

inline const ParamColumn *param_column_named(const char *name)
{
    // A linear search with an exact match. A null or unknown name gives null, so callers must test
    // the result.
    for (const ParamColumn &c : param_columns())
        if (name && std::strcmp(c.name, name) == 0)
            return &c;
    return nullptr;
}

} // namespace vyl::paramwindows

#endif
