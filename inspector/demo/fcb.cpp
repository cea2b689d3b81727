/*
 * The demonstration box "fcb": an editable grid of numbers in a data view,
 * 10 rows by 10 columns at first (the cell in row i and column j holds
 * 20 + i × j), with one cell selected at most, and a list interface:
 * "setcell row column value" stores a value, "list row column" sends the
 * cell's value out with its place.  Rows and columns count from 0; row id
 * r is grid row r − 1, column "c j" grid column j.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/internal/jdatatest.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jdataview.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/post.h"
#include "vyl/proxy.h"
#include "vyl/symbol.h"

namespace {

// Keeps a grid in two parallel arrays, one of numbers and one of selection bytes, and answers the
// data view's questions about it as its client. A cell sits at row × columns + column in both
// arrays; cell_of works that out from the row id and column name and gives -1 outside the grid, so
// callers test it before they index. To grow, the arrays are replaced first and the data view is
// told afterwards, so that it does not ask about cells that have no storage yet. fcb_new likewise
// fills the grid before it makes the data view.
struct t_fcb {
    t_jbox box;
    void *outlet;
    // Set by fcb_initdataview; fcb_free copes with null here.
    t_jdataview *view;
    // Both sizes describe the arrays as allocated, so they change together with them in
    // fcb_reallocate.
    int32_t rows;
    int32_t columns;
    double *values;  // rows × columns, row by row
    char *selected;  // one byte per cell
};

t_class *s_class = nullptr;

// The id is a number stored in a pointer, not an address, and must not be dereferenced. Id 1 is
// row 0; a null id gives -1, which inside() refuses.
long row_of(t_rowref rowid)
{
    return long(reinterpret_cast<intptr_t>(rowid)) - 1;
}

// Adding 1 keeps row 0 from becoming a null id, which the data view leaves out when rows are
// added.
t_rowref rowref(long row)
{
    return reinterpret_cast<t_rowref>(static_cast<intptr_t>(row + 1));
}

// Reads the number behind the first character; atol skips the space, so "c 12" gives 12. A null or
// empty name gives -1, which lies outside the grid.
long column_of(t_symbol *colname)
{
    return colname && colname->s_name[0] ? std::atol(colname->s_name + 1) : -1;
}

// Both parts are tested before an index is formed, since a wrong column can still give an index
// within the array: row 0, column 12 of a grid 10 wide would be index 12, the cell in row 1,
// column 2.
bool inside(t_fcb *x, long row, long column)
{
    return row >= 0 && row < x->rows && column >= 0 && column < x->columns;
}

/* The cell's place in the grids, -1 outside them. */
long cell_of(t_fcb *x, t_rowref rowid, t_symbol *colname)
{
    // For example, id 3 and "c 3" in a grid 10 wide are row 2 and column 3, index 23.
    const long row = row_of(rowid), column = column_of(colname);
    return inside(x, row, column) ? row * x->columns + column : -1;
}

/* New grids of the size: cells in both sizes keep their value and
   selection, new ones are 0 and unselected. */
bool fcb_reallocate(t_fcb *x, int32_t rows, int32_t columns)
{
    const size_t cells = size_t(rows) * size_t(columns);
    // The extra byte keeps the requested size above zero even for a grid without cells.
    auto *values = reinterpret_cast<double *>(sysmem_newptrclear(cells * sizeof(double) + 1));
    char *selected = sysmem_newptrclear(cells + 1);
    // Nothing in the box has changed up to here, so after a failure it goes on with its old grid.
    if (!values || !selected) {
        sysmem_freeptr(values);
        sysmem_freeptr(selected);
        return false;
    }
    // Copied cell by cell because the row width may change: going from 10 to 11 columns, row 1,
    // column 0 moves from index 10 to index 11. On the first call the old sizes must be 0, so that
    // nothing is read from arrays that do not exist yet.
    for (int32_t i = 0; i < rows && i < x->rows; ++i)
        for (int32_t j = 0; j < columns && j < x->columns; ++j) {
            values[i * columns + j] = x->values[i * x->columns + j];
            selected[i * columns + j] = x->selected[i * x->columns + j];
        }
    // The old arrays may go only after the copy; from here to the end the pointers and sizes are
    // switched together.
    sysmem_freeptr(x->values);
    sysmem_freeptr(x->selected);
    x->values = values;
    x->selected = selected;
    x->rows = rows;
    x->columns = columns;
    return true;
}

void add_column(t_fcb *x, long index)
{
    char name[32];
    // This name is what the data view passes back with its questions, and column_of must be able
    // to read the index out of it again.
    std::snprintf(name, sizeof name, "c %ld", index);
    t_jcolumn *column = jdataview_addcolumn(x->view, gensym(name), nullptr, 1);
    if (!column)
        return;
    jcolumn_setlabel(column, gensym(name));
    jcolumn_setsortable(column, 0);
    jcolumn_sethideable(column, 0);
    jcolumn_setdraggable(column, 0);
    // The message name must be the one under which fcb_initclass registers fcb_setcellvalue, or
    // edited values would not reach the grid.
    jcolumn_setvaluemsg(column, gensym("setcellvalue"), nullptr, nullptr);
}

/* Only this cell is selected afterwards. */
void select_alone(t_fcb *x, long cell)
{
    // One cell at most is selected, so if it is this one there is nothing to clear.
    if (x->selected[cell])
        return;
    const long row = cell / x->columns;
    bool sameRow = false;
    // Has to run before the memset, which wipes out the trace of where the previous selection was.
    for (long j = 0; j < x->columns; ++j)
        sameRow = sameRow || x->selected[row * x->columns + j];
    std::memset(x->selected, 0, size_t(x->rows) * size_t(x->columns));
    x->selected[cell] = 1;
    if (sameRow)
        jdataview_redrawrow(x->view, rowref(row));
}

// ---- The client's answers ----

void fcb_getcelltext(t_fcb *x, t_symbol *colname, t_rowref rowid, char *text, long size)
{
    // Outside the grid the text buffer is left untouched. Inside, the number is shown with two
    // decimals, so 3.14159 reads "3.14", while the stored value keeps its precision.
    const long cell = cell_of(x, rowid, colname);
    if (cell >= 0)
        std::snprintf(text, size_t(size), "%.2f", x->values[cell]);
}

void fcb_setcellvalue(t_fcb *x, t_symbol *colname, t_rowref rowid, long count, t_atom *values)
{
    const long cell = cell_of(x, rowid, colname);
    if (cell >= 0 && count > 0 && values && atom_gettype(values) == ATOMTYPE_FLOAT)
        x->values[cell] = atom_getfloat(values);
}

void fcb_getcellvalue(t_fcb *, t_symbol *, t_rowref, long *count, t_atom *values)
{
    atom_setlong(values, 0);
    *count = 1;
}

void fcb_getcellcolor(t_fcb *x, t_symbol *colname, t_rowref rowid, long, t_jrgba *colour)
{
    const long cell = cell_of(x, rowid, colname);
    // The selection colour takes the place of the stripes below.
    if (cell >= 0 && x->selected[cell]) {
        *colour = {0.67, 0.67, 0.67, 1.0};
        return;
    }
    // The stripes follow the row id, which is one more than the row: row 0 has id 1 and gets 1.0,
    // row 1 has id 2 and gets 0.8. Odd columns lose 0.1 in the first component alone, so row 1,
    // column 1 is 0.7, 0.8, 0.8.
    const double grey = long(reinterpret_cast<intptr_t>(rowid)) % 2 ? 1.0 : 0.8;
    *colour = {column_of(colname) % 2 ? grey - 0.1 : grey, grey, grey, 1.0};
}

void fcb_selected(t_fcb *x, t_symbol *colname, t_rowref rowid)
{
    const long cell = cell_of(x, rowid, colname);
    if (cell >= 0)
        select_alone(x, cell);
}

// ---- Messages ----

void fcb_addrow(t_fcb *x)
{
    if (!fcb_reallocate(x, x->rows + 1, x->columns))
        return;
    // The row count already includes the new row: growing from 10 to 11 adds row 10, whose id is
    // 11.
    jdataview_addrow(x->view, rowref(x->rows - 1));
}

void fcb_addcolumn(t_fcb *x)
{
    // Taken before the reallocation raises the count; the old count is the index of the new
    // column, so the eleventh column is "c 10".
    const long index = x->columns;
    if (fcb_reallocate(x, x->rows, x->columns + 1))
        add_column(x, index);
}

// Stands behind both deleterow and deletecolumn, so these messages are accepted and the grid keeps
// its size.
void fcb_ignore(t_fcb *, long)
{
}

/* Two longs and a number; anything else does nothing. */
bool read_cell(long argc, t_atom *argv, long count, long &row, long &column)
{
    // The count is compared first, so no atom beyond the list is read. The row and column are
    // written on success alone.
    if (argc != count || atom_gettype(argv) != ATOMTYPE_LONG || atom_gettype(argv + 1) != ATOMTYPE_LONG)
        return false;
    if (count == 3 && atom_gettype(argv + 2) != ATOMTYPE_LONG && atom_gettype(argv + 2) != ATOMTYPE_FLOAT)
        return false;
    row = long(atom_getlong(argv));
    column = long(atom_getlong(argv + 1));
    return true;
}

void store(t_fcb *x, long argc, t_atom *argv)
{
    long row = 0, column = 0;
    if (!read_cell(argc, argv, 3, row, column) || !inside(x, row, column))
        return;
    // The number may come as a long or a float and is stored as a double: "3 4 5" puts 5.0 at
    // index 34 of a grid 10 wide.
    x->values[row * x->columns + column] = atom_getfloat(argv + 2);
    // The value was changed behind the data view's back, so the row has to be redrawn for it to
    // show.
    jdataview_redrawrow(x->view, rowref(row));
}

void fcb_setcell(t_fcb *x, t_symbol *, long argc, t_atom *argv)
{
    store(x, argc, argv);
}

void fcb_list(t_fcb *x, t_symbol *, long argc, t_atom *argv)
{
    // Three atoms do the same as setcell and send nothing out; two atoms ask for a value.
    if (argc == 3) {
        store(x, argc, argv);
        return;
    }
    long row = 0, column = 0;
    if (!read_cell(argc, argv, 2, row, column) || !inside(x, row, column))
        return;
    const long cell = row * x->columns + column;
    t_atom out[3];
    // With the starting values, "2 3" sends out 2, 3 and 26.0, since 20 + 2 × 3 is 26.
    atom_setlong(out, row);
    atom_setlong(out + 1, column);
    atom_setfloat(out + 2, x->values[cell]);
    outlet_list(static_cast<t_outlet *>(x->outlet), nullptr, 3, out);
    select_alone(x, cell);
    // Redrawn in any case, because select_alone does so under a condition and returns early for a
    // cell that is already selected.
    jdataview_redrawrow(x->view, rowref(row));
}

void fcb_bang(t_fcb *)
{
}

void fcb_setscroll(t_fcb *x, long vertical, long horizontal)
{
    if (jdataview_setscrollvisible(x->view, vertical, horizontal) == KERNEL_ERR_NONE)
        object_post(&x->box.b_ob, "scroller call succeeded");
    else
        object_post(&x->box.b_ob, "scroller call problematic");
}

void fcb_newpatcherview(t_fcb *x, t_object *patcherview)
{
    jdataview_patchervis(x->view, patcherview, &x->box.b_ob);
}

void fcb_freepatcherview(t_fcb *x, t_object *patcherview)
{
    jdataview_patcherinvis(x->view, patcherview);
}

// ---- The box ----

t_jdataview *fcb_initdataview(t_fcb *x)
{
    t_jdataview *view = jdataview_new();
    if (!view)
        return nullptr;
    // The client is set before any column or row is added, so the data view knows whom to ask
    // about them.
    jdataview_setclient(view, &x->box.b_ob);
    jdataview_setcustomselectcolor(view, 1);
    jdataview_setborderthickness(view, 1);
    // Must come before the loop, since add_column reaches the data view through this field.
    x->view = view;
    for (long j = 0; j < x->columns; ++j)
        add_column(x, j);
    for (long i = 0; i < x->rows; ++i)
        jdataview_addrow(view, rowref(i));
    return view;
}

// Also runs for a box whose grid could not be allocated, when fcb_new frees it before there is a
// data view.
void fcb_free(t_fcb *x)
{
    jbox_free(&x->box);
    if (x->view)
        object_free(x->view);
    sysmem_freeptr(x->values);
    sysmem_freeptr(x->selected);
}

void *fcb_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    auto *x = static_cast<t_fcb *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    jbox_new(&x->box, 71, argc, argv);
    // The grid has to exist before fcb_initdataview, which takes the number of columns and rows
    // from it.
    if (!fcb_reallocate(x, 10, 10)) {
        object_free(x);
        return nullptr;
    }
    // Replaces the zeros of the new grid; row 3, column 4 starts at 32.
    for (int32_t i = 0; i < x->rows; ++i)
        for (int32_t j = 0; j < x->columns; ++j)
            x->values[i * x->columns + j] = 20 + i * j;
    attr_dictionary_process(x, d);
    fcb_initdataview(x);
    x->outlet = outlet_new(x, nullptr);
    // Called last, when the data view and the outlet are in place, because the box may be shown
    // from then on.
    jbox_ready(&x->box);
    return x;
}

} // namespace

void fcb_initclass(void)
{
    // A second call returns here, so the class is registered once.
    if (s_class)
        return;
    t_class *c = class_new("fcb", as_method(fcb_new), as_method(fcb_free), sizeof(t_fcb), nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0x102000);
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {as_method(fcb_getcelltext), "getcelltext"},   {as_method(fcb_setcellvalue), "setcellvalue"},
        {as_method(fcb_getcellvalue), "getcellvalue"}, {as_method(fcb_getcellcolor), "getcellcolor"},
        {as_method(fcb_selected), "selected"},         {as_method(fcb_newpatcherview), "newpatcherview"},
        {as_method(fcb_freepatcherview), "freepatcherview"},
    };
    // These methods take raw pointers and are meant for calls from C; ATOMTYPE_CANT keeps them
    // from being sent as ordinary messages with atoms.
    for (const auto &entry : cant)
        class_addmethod(c, entry.m, entry.name, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(fcb_addrow), "addrow", 0);
    class_addmethod(c, as_method(fcb_addcolumn), "addcolumn", 0);
    class_addmethod(c, as_method(fcb_ignore), "deleterow", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(fcb_ignore), "deletecolumn", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(fcb_setcell), "setcell", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(fcb_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(fcb_bang), "bang", 0);
    class_addmethod(c, as_method(fcb_setscroll), "setscroll", ATOMTYPE_LONG, ATOMTYPE_LONG, 0);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    class_register(gensym("box"), c);
    // Kept for fcb_new, which allocates its boxes from it, and for the test at the top.
    s_class = c;
}
