/*
 * The box class "parameter_map_windata": the Mappings window's table, one
 * row per mapping (a copy the box owns) and one column per setting.  It
 * answers the table view's questions about each cell, hands every edit to
 * the mapping table as one undoable step, and selects the edited mapping
 * again once the table has refilled the rows.
 */
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "param_map_window_record.h"
#include "param_table_box.h"

#include "vyl/atom.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/color_attributes.h"
#include "vyl/internal/jcolor.h"
#include "vyl/qelem.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/table_window.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jdataview.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace vyl::paramwindows {
namespace {

// Keeps a private copy of each mapping it is given and uses the address of that copy as the row
// id, so a cell question is a cast followed by a lookup on the column's name. map_windata_setrows
// replaces the copies and the view's rows together, and ids from before a refill are dead after
// it. Edits enter through windata_setvalue, which works on a stack copy and passes the change to
// the parameter_map functions without writing to the row itself. A successful edit leaves a
// mapping in reselect; the next setrows that contains it queues select_queued, which restores the
// selection.
t_class *s_class = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// A row id is the raw address of a copy held in x->rows. It stays good until the next
// map_windata_setrows, so it must not be stored across a refill.
t_parameter_mapinfo *mapping_of(t_rowref rowid)
{
    return static_cast<t_parameter_mapinfo *>(rowid);
}

// One column's fixed description: table goes to the shared table helper as it is, while the other
// fields are applied by make_table and windata_rowcomponent.
struct MapColumn {
    vyl::inspector::TableColumn table;
    bool shown, numeric;
    long component;
};

constexpr long k_least = 20, k_most = 1000;
// The first string is the key that the rest of the code compares with colname. A column added here
// without a branch in cell_text and windata_getcellvalue shows "INVALID", and without one in
// apply_setting its edits are dropped.
const MapColumn k_columns[] = {
    {{"active", "On", 30, k_least, k_most, false}, true, false, JCOLUMN_COMPONENT_CHECKBOX},
    {{"type", "Type", 40, k_least, k_most, true}, false, false, JCOLUMN_COMPONENT_TEXTEDITOR},
    {{"source", "Source", 60, k_least, k_most, false}, true, false, JCOLUMN_COMPONENT_TEXTEDITOR},
    {{"parameter", "Parameter", 60, k_least, k_most, false}, true, false, JCOLUMN_COMPONENT_TEXTEDITOR},
    {{"min", "Min.", 50, k_least, k_most, false}, true, true, JCOLUMN_COMPONENT_TEXTEDITOR},
    {{"max", "Max.", 50, k_least, k_most, false}, true, true, JCOLUMN_COMPONENT_TEXTEDITOR},
    {{"exponent", "Exponent", 50, k_least, k_most, true}, true, true, JCOLUMN_COMPONENT_TEXTEDITOR},
    {{"steps", "Steps", 40, k_least, k_most, true}, true, true, JCOLUMN_COMPONENT_TEXTEDITOR},
    {{"relative", "Relative Mode", 70, k_least, k_most, true}, true, true, JCOLUMN_COMPONENT_MENU},
    {{"trigger", "Trigger Mode", 70, k_least, k_most, true}, true, true, JCOLUMN_COMPONENT_MENU},
    {{"pickup", "Pickup Mode", 70, k_least, k_most, true}, true, true, JCOLUMN_COMPONENT_MENU},
};

// Compares text, not symbol pointers, because the table holds plain C strings. A null or unknown
// name gives nullptr, which callers have to handle.
const MapColumn *column_named(t_symbol *colname)
{
    for (const MapColumn &c : k_columns)
        if (colname && std::strcmp(c.table.name, colname->s_name) == 0)
            return &c;
    return nullptr;
}

// ---- The names of the modes ----

struct ModeNames {
    const char *column;
    std::vector<const char *> names;
};

const std::vector<ModeNames> &mode_names()
{
    static const std::vector<ModeNames> tables = {
        {"relative",
         {"Off", "Relative (1\u20136 / 127\u2013122)", "Relative (65\u201370 / 63\u201358)",
          "Relative (17\u201322 / 15\u201310)"}},
        {"trigger", {"Toggle", "Momentary Switch", "Cycle", "Retrigger"}},
        {"pickup", {"Off", "Pickup", "Scale"}},
    };
    return tables;
}

// A non-null result also serves as the test for "this column is a mode", used by the text, value
// and menu answers.
const ModeNames *modes_of(t_symbol *colname)
{
    for (const ModeNames &t : mode_names())
        if (colname && std::strcmp(t.column, colname->s_name) == 0)
            return &t;
    return nullptr;
}

// Any name other than "relative" and "trigger" falls through to pickup, so call it only after
// modes_of has accepted the column.
int32_t mode_value(const t_parameter_mapinfo &m, t_symbol *colname)
{
    return colname == sym("relative") ? m.relative : colname == sym("trigger") ? m.trigger : m.pickup;
}

// ---- What a cell shows ----

/* Exponent and steps shape a continuous curve: not for presses and
   releases; relative codes come only from continuous controls. */
bool setting_applies(const t_parameter_mapinfo &m, t_symbol *colname)
{
    // With flags 1, exponent, steps and relative are all off; with flags 2, all three apply. Other
    // columns ignore the flags.
    if (colname == sym("exponent") || colname == sym("steps"))
        return !(m.flags & 1);
    if (colname == sym("relative"))
        return (m.flags & 2) != 0;
    return true;
}

// Three decimals, so 0.5 gives "0.500". A number too long for the buffer is cut short by snprintf
// and does not overrun it.
std::string fixed(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%0.3f", v);
    return text;
}

// Asks for the destination's value at the moment of the call. An error or an empty answer gives 0,
// and the atom array is released here on either path, so callers own nothing.
double current_value(const t_parameter_mapinfo &m)
{
    long count = 0;
    t_atom *atoms = nullptr;
    double v = 0;
    if (parameter_api_getvalue(m.patcher, m.destination, &count, &atoms) == 0 && count > 0 && atoms)
        v = atom_getfloat(atoms);
    sysmem_freeptr(atoms);
    return v;
}

// Builds the text of one cell; windata_getcellvalue uses it too, for the columns whose value is a
// name. Anything that can't be named, such as an unknown column or a missing destination, becomes
// "INVALID" and not an empty cell.
std::string cell_text(const t_parameter_mapinfo &m, t_symbol *colname)
{
    if (colname == sym("active"))
        return std::to_string(int(m.active));
    if (colname == sym("type"))
        return m.type && parameter_map_global_verify_srctype(m.type) ? m.type->s_name : "INVALID";
    if (colname == sym("source")) {
        t_symbol *readable = parameter_map_readablesrcname_fromsrcname(m.type, m.source);
        return readable ? readable->s_name : "INVALID";
    }
    if (colname == sym("parameter"))
        return m.destination ? m.destination->s_name : "INVALID";
    if (colname == sym("min"))
        return fixed(m.min);
    if (colname == sym("max"))
        return fixed(m.max);
    if (colname == sym("exponent"))
        return fixed(m.scale);
    if (colname == sym("steps"))
        return std::to_string(static_cast<long long>(m.steps));
    if (colname == sym("value"))
        return fixed(current_value(m));
    if (const ModeNames *modes = modes_of(colname)) {
        const int32_t v = mode_value(m, colname);
        // The stored number is checked against the list before it is used as an index: pickup 1
        // shows "Pickup", while pickup 3 or -1 shows "INVALID". The sign test must come first,
        // since a negative number cast to size_t would be huge.
        return v >= 0 && size_t(v) < modes->names.size() ? str_tr(modes->names[size_t(v)]) : "INVALID";
    }
    return "INVALID";
}

// ---- The client's answers ----

void windata_getcelltext(t_parameter_map_windata *, t_symbol *colname, t_rowref rowid, char *text, long size)
{
    // size counts the closing zero, so a longer text is cut to size - 1 characters. Passing the
    // text through "%s" keeps a percent sign in a parameter name from being read as a format.
    if (size > 0 && text && mapping_of(rowid))
        std::snprintf(text, size_t(size), "%s", cell_text(*mapping_of(rowid), colname).c_str());
}

// Gives the typed value behind a cell: numbers as numbers, modes as their index, names as symbols.
// On entry *count is the room in values; on return it is the number written, 0 when there is no
// room or no row.
void windata_getcellvalue(t_parameter_map_windata *, t_symbol *colname, t_rowref rowid, long *count, t_atom *values)
{
    const t_parameter_mapinfo *m = mapping_of(rowid);
    if (!count || *count < 1 || !values || !m) {
        if (count)
            *count = 0;
        return;
    }
    *count = 1;
    // Set before the chain of tests so that a column matching none of them still returns an
    // initialised atom.
    atom_setsym(values, sym("INVALID"));
    if (colname == sym("active"))
        atom_setlong(values, m->active ? 1 : 0);
    else if (colname == sym("min"))
        atom_setfloat(values, m->min);
    else if (colname == sym("max"))
        atom_setfloat(values, m->max);
    else if (colname == sym("exponent"))
        atom_setfloat(values, m->scale);
    else if (colname == sym("steps"))
        atom_setlong(values, m->steps);
    else if (modes_of(colname))
        atom_setlong(values, mode_value(*m, colname));
    else if (colname == sym("value"))
        atom_setfloat(values, current_value(*m));
    else if (colname == sym("type") || colname == sym("source") || colname == sym("parameter")) {
        const std::string text = cell_text(*m, colname);
        atom_setsym(values, gensym(text.c_str()));
    }
}

void windata_getcellmenu(t_parameter_map_windata *, t_symbol *colname, t_rowref, long *count, t_atom *items,
                         char **enabled, long *)
{
    // count carries the caller's room in and the number of entries out, so the room has to be
    // saved before it is zeroed. A column without modes returns with that zero, meaning no menu.
    const long room = *count;
    *count = 0;
    const ModeNames *modes = modes_of(colname);
    if (!modes)
        return;
    std::vector<std::pair<std::string, bool>> entries;
    for (const char *name : modes->names)
        entries.push_back({str_tr(name), true});
    vyl::inspector::table_fillmenu(entries, room, count, items, enabled);
}

// The type column can't be edited directly. The others follow setting_applies, so a cell that is
// greyed by windata_getcelltextcolor is also refused here; keep the two on the same test.
long windata_getcelleditable(t_parameter_map_windata *, t_symbol *colname, t_rowref rowid)
{
    const t_parameter_mapinfo *m = mapping_of(rowid);
    return m && colname != sym("type") && setting_applies(*m, colname);
}

// Writes to colour only for a setting that doesn't apply, leaving the caller's colour as it was
// for normal cells.
void windata_getcelltextcolor(t_parameter_map_windata *, t_symbol *colname, t_rowref rowid, t_jrgba *colour)
{
    const t_parameter_mapinfo *m = mapping_of(rowid);
    if (m && !setting_applies(*m, colname))
        jcolor_getcolor(sym("inspector_disabled_text"), colour, nullptr);
}

void windata_rowcomponent(t_parameter_map_windata *, t_symbol *colname, t_rowref, long *kind, long *options,
                          t_symbol **)
{
    // An unknown column is treated as a text editor. Because menus report an index, apply_setting
    // can read a mode with atom_getlong and needs no lookup by name.
    const MapColumn *column = column_named(colname);
    *kind = column ? column->component : long(JCOLUMN_COMPONENT_TEXTEDITOR);
    *options = *kind == JCOLUMN_COMPONENT_MENU ? 1 : 0; // the chosen item comes back as its index
}

// Hands on the mapping's destination symbol and not the row id, so the receiver holds nothing that
// a refill would free.
void windata_selectedrow(t_parameter_map_windata *x, t_rowref rowid)
{
    if (const t_parameter_mapinfo *m = mapping_of(rowid))
        if (x->owner)
            object_notify(x->owner, sym("selectedrow"), m->destination);
}

void windata_unselected(t_parameter_map_windata *x)
{
    if (x->owner)
        object_notify(x->owner, sym("unselected"), nullptr);
}

// headline and text point at the names of symbols, so no memory is allocated for them and the
// caller must not write to or free them.
void windata_columnclue(t_parameter_map_windata *, t_jcolumn *column, void *, char **headline, char **text,
                        char *named)
{
    *headline = const_cast<char *>(sym("mappingswindow")->s_name);
    *text = const_cast<char *>(jcolumn_getname(column)->s_name);
    *named = 1;
}

// ---- Edits ----

bool same_row(const t_parameter_mapinfo &a, const t_parameter_mapinfo &b)
{
    return a.type == b.type && a.source == b.source && a.destination == b.destination;
}

// Selects the first row with the same identity, using the id of the present copy, since the
// remembered mapping's own address is not a row id. Returns false when the rows don't hold it.
bool select_row_of(t_parameter_map_windata *x, const t_parameter_mapinfo &m, t_symbol *colname)
{
    for (const auto &row : *x->rows)
        if (same_row(*row, m)) {
            jdataview_selectcell(x->dv, colname, row.get());
            return true;
        }
    return false;
}

/* Once the views have taken the new rows. */
void select_queued(t_parameter_map_windata *x)
{
    // The rows are searched again here because they may have been replaced since the queue was
    // set. The remembered mapping is dropped only after a row was selected; otherwise it waits for
    // a later refill.
    if (x->reselect->get() && x->dv && select_row_of(x, **x->reselect, x->reselect_column))
        x->reselect->reset();
}

/* A refill first clears the rows: the mapping waits for the rows that
   hold it, and is selected from the main queue. */
void select_again(t_parameter_map_windata *x)
{
    if (!x->reselect->get())
        return;
    // If the refill comes as a clear followed by new rows, the first call finds no rows and leaves
    // reselect alone; the second finds the mapping and sets the queue.
    for (const auto &row : *x->rows)
        if (same_row(*row, **x->reselect)) {
            qelem_set(x->reselect_queue);
            return;
        }
}

/* The edited mapping is selected again once the table has refilled the
   rows, which every successful edit schedules. */
void reselect_later(t_parameter_map_windata *x, const t_parameter_mapinfo &m, t_symbol *colname)
{
    *x->reselect = std::make_unique<t_parameter_mapinfo>(m);
    // Kept beside the mapping so that the cell that was edited is selected, not just its row. A
    // second edit before the refill replaces both.
    x->reselect_column = colname;
}

// Writes the one field that the column stands for. False means the column isn't a plain setting,
// and the caller then sends no update.
bool apply_setting(t_parameter_mapinfo &made, t_symbol *colname, const t_atom *a)
{
    if (colname == sym("min"))
        made.min = atom_getfloat(a);
    else if (colname == sym("max"))
        made.max = atom_getfloat(a);
    else if (colname == sym("exponent"))
        made.scale = atom_getfloat(a);
    else if (colname == sym("steps"))
        made.steps = atom_getlong(a);
    else if (colname == sym("relative"))
        made.relative = int32_t(atom_getlong(a));
    else if (colname == sym("trigger"))
        made.trigger = int32_t(atom_getlong(a));
    else if (colname == sym("pickup"))
        made.pickup = int32_t(atom_getlong(a));
    else
        return false;
    return true;
}

// Three routes: source and parameter change the mapping's identity, active has its own call, and
// the rest go through an updated copy. In all of them a return of 0 means success, and only then
// is a reselection planned.
void apply_edit(t_parameter_map_windata *x, t_symbol *colname, const t_parameter_mapinfo &m, const t_atom *a)
{
    if (colname == sym("source") || colname == sym("parameter")) {
        t_symbol *text = atom_gettype(a) == ATOMTYPE_SYM ? atom_getsym(a) : nullptr;
        if (!text) { // a number typed into the cell names no source or parameter
            char buffer[64];
            // "%g" drops needless zeros, so a typed 60.0 becomes the symbol "60" and 0.5 becomes
            // "0.5".
            std::snprintf(buffer, sizeof buffer, "%g", atom_getfloat(a));
            text = gensym(buffer);
        }
        t_parameter_mapinfo made{};
        // The call fills made with the mapping as it is after the edit. That one is remembered,
        // because the old source or destination would no longer match a refilled row.
        if (parameter_map_updatesrcdst(m.patcher, &m, text, colname == sym("parameter"), &made) == 0)
            reselect_later(x, made, colname);
        else
            jdataview_redrawcell(x->dv, colname, const_cast<t_parameter_mapinfo *>(&m));
    } else if (colname == sym("active")) {
        // Switching a mapping on or off leaves its identity alone, so m itself can be looked for
        // after the refill.
        if (parameter_map_active(m.patcher, m.type, m.destination, atom_getlong(a) != 0) == 0)
            reselect_later(x, m, colname);
    } else if (setting_applies(m, colname)) {
        // Starts from the whole mapping so that just one field differs between old and new. The
        // test above repeats the one for editable cells, since a value could reach this method
        // without it.
        t_parameter_mapinfo made = m;
        if (apply_setting(made, colname, a) && parameter_map_updatemap(m.patcher, &m, &made) == 0)
            reselect_later(x, m, colname);
    }
}

void windata_setvalue(t_parameter_map_windata *x, t_symbol *colname, t_rowref rowid, long count, t_atom *atoms)
{
    const t_parameter_mapinfo *m = mapping_of(rowid);
    // busy turns away a value that arrives while another edit is still inside apply_edit, so edits
    // don't nest. It has to be cleared on the way out, or the table would ignore every later edit.
    if (x->busy || !m || count < 1 || !atoms || !colname)
        return;
    x->busy = 1;
    const t_parameter_mapinfo copy = *m; // the rows may be rebuilt while the edit runs
    apply_edit(x, colname, copy, atoms);
    x->busy = 0;
}

// ---- The box ----

void make_table(t_parameter_map_windata *x)
{
    vyl::inspector::TableColumn columns[std::size(k_columns)];
    for (size_t k = 0; k < std::size(k_columns); ++k)
        columns[k] = k_columns[k].table;
    // Without a data view the box still exists but shows nothing, which is why the other methods
    // test x->dv before they use it.
    x->dv = vyl::inspector::table_dataview(&x->box.b_ob, columns, std::size(columns));
    if (!x->dv)
        return;
    jdataview_setautosizeright(x->dv, 1);
    jdataview_setautosizebottom(x->dv, 1);
    jdataview_setheight(x->dv, long(x->rowheight));
    jdataview_setcanselectmultiple(x->dv, 1);
    jdataview_setcolumnheadercluemsg(x->dv, sym("columnclue"));
    vyl::inspector::table_linkcolours(x->dv);
    for (const MapColumn &c : k_columns) {
        t_jcolumn *column = jdataview_getnamedcolumn(x->dv, sym(c.table.name));
        if (!column)
            continue;
        jcolumn_setnumeric(column, c.numeric);
        jcolumn_setsortable(column, 1);
        jcolumn_setdraggable(column, 0);
        // The messages named here are looked up on the box by name, so "map_rowcomponent" and
        // "map_setvalue" must match the method table in parameter_map_windata_initclass.
        jcolumn_setrowcomponentmsg(column, sym("map_rowcomponent"));
        jcolumn_setvaluemsg(column, sym("map_setvalue"), nullptr, nullptr);
        jcolumn_setcelltextcolormsg(column, sym("getcelltextcolor"));
        // A column that is not shown is still created: "type" is hidden, yet the view knows it and
        // cell_text can answer for it.
        jcolumn_setvisible(column, c.shown);
    }
}

// The attribute is stored first, because the view is then given a pointer to that same field.
// Calling them the other way round would hand over the old colour.
t_kernel_err selectcolor_set(t_parameter_map_windata *x, t_object *attr, long argc, t_atom *argv)
{
    jgraphics_attr_setrgba(&x->box.b_ob, attr, argc, argv);
    if (x->dv)
        jdataview_setselectcolor(x->dv, &x->selectcolor);
    return KERNEL_ERR_NONE;
}

void *windata_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = nullptr;
    auto *x = vyl::inspector::table_box_new<t_parameter_map_windata>(s_class, argc, argv, 18, &d);
    if (!x)
        return nullptr;
    // rows, reselect and the queue belong to this box and are released in windata_free.
    x->rows = new MapRows;
    x->reselect = new std::unique_ptr<t_parameter_mapinfo>;
    x->reselect_queue = qelem_new(x, as_method(select_queued));
    x->brgba = {1, 1, 1, 1};
    x->frgba = {0.95, 0.95, 0.95, 1};
    make_table(x);
    // Comes after the default colours and make_table, so that saved attributes override the
    // defaults and a saved selectcolor finds a view to go to.
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

// The queue goes first so that select_queued can't run on a box being taken apart. The view goes
// before rows, because its row ids are addresses inside them.
void windata_free(t_parameter_map_windata *x)
{
    if (x->reselect_queue)
        qelem_free(x->reselect_queue);
    if (x->dv)
        object_free(x->dv);
    jbox_free(&x->box);
    delete x->rows;
    delete x->reselect;
}

void add_attributes(t_class *c)
{
    // The shared helper gets the fields as byte offsets, since the tables have different records.
    // Each offset must be taken from this record, in the order the helper expects.
    param_table_box_addattributes(
        c,
        {offsetof(t_parameter_map_windata, brgba), offsetof(t_parameter_map_windata, frgba),
         offsetof(t_parameter_map_windata, rowheight), offsetof(t_parameter_map_windata, owner),
         offsetof(t_parameter_map_windata, dv)},
        as_method(param_table_box_rowheight_set<t_parameter_map_windata>));
    class_attr_addattr_parse(c, "brgba", "default", gensym("float64"), 0, "1. 1. 1. 1.");
    class_attr_addattr_parse(c, "frgba", "default", gensym("float64"), 0, "0.95 0.95 0.95 1.");
    class_addattr(c, attr_offset_array_new("selectcolor", gensym("float64"), 4, 0, nullptr, as_method(selectcolor_set),
                                           0, long(offsetof(t_parameter_map_windata, selectcolor))));
}

} // namespace

// Replaces all rows. The view is cleared before the copies are freed, otherwise it would hold ids
// to freed memory for a moment. The mappings passed in are copied, so they need to live only until
// this returns.
void map_windata_setrows(t_parameter_map_windata *x, const std::vector<const t_parameter_mapinfo *> &maps)
{
    if (x->dv)
        jdataview_clear(x->dv);
    x->rows->clear();
    std::vector<t_rowref> ids;
    for (const t_parameter_mapinfo *m : maps) {
        x->rows->push_back(std::make_unique<t_parameter_mapinfo>(*m));
        // Takes the address of the heap copy, not of the vector's element, so it stays the same
        // when rows grows.
        ids.push_back(x->rows->back().get());
    }
    if (x->dv && !ids.empty())
        jdataview_addrows(x->dv, long(ids.size()), ids.data());
    select_again(x);
}

// Returns copies, so the result survives a refill that its use may cause. The view's list ends
// with a null id and is freed here; with no view the result is empty.
std::vector<t_parameter_mapinfo> map_windata_selected(t_parameter_map_windata *x)
{
    std::vector<t_parameter_mapinfo> out;
    t_rowref *selected = x->dv ? jdataview_getselectedrows(x->dv) : nullptr;
    for (t_rowref *row = selected; row && *row; ++row)
        out.push_back(*mapping_of(*row));
    sysmem_freeptr(selected);
    return out;
}

void parameter_map_windata_initclass()
{
    // A second call does nothing. s_class is set last, once the class is registered, and
    // windata_new depends on it.
    if (s_class)
        return;
    t_class *c = param_table_box_class_new(
        "parameter_map_windata", as_method(windata_new), as_method(windata_free), sizeof(t_parameter_map_windata),
        {as_method(windata_getcelltext), as_method(windata_getcellmenu), as_method(windata_getcellvalue),
         as_method(windata_getcelleditable), as_method(windata_getcelltextcolor), as_method(windata_selectedrow)});
    // Methods called with raw C arguments, hence ATOMTYPE_CANT: a signature here has to agree with
    // the caller, as nothing converts or checks the arguments.
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {as_method(windata_rowcomponent), "map_rowcomponent"},
        {as_method(windata_setvalue), "map_setvalue"},
        {as_method(windata_unselected), "unselected"},
        {as_method(windata_columnclue), "columnclue"},
        {as_method(&vyl::inspector::table_newpatcherview<t_parameter_map_windata>), "newpatcherview"},
        {as_method(&vyl::inspector::table_freepatcherview<t_parameter_map_windata>), "freepatcherview"},
    };
    for (const auto &entry : cant)
        class_addmethod(c, entry.m, entry.name, ATOMTYPE_CANT, 0);
    add_attributes(c);
    class_register(sym("box"), c);
    s_class = c;
}

} // namespace vyl::paramwindows
