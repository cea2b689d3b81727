/*
 * The data view's demonstration box "jdatatest": a fixed table of two
 * sections (rows 1 and 2, rows 3 and 4) and five columns, one of each
 * kind of cell ("one" text, "two" numbers, "three" painted by the box,
 * "four" check boxes, "five" a component chosen per row), whose client
 * answers every kind of question, with messages that change the columns,
 * add rows, edit cells and move the scroll bars.  Its check states and
 * column five's values are shared by every "jdatatest" box.
 */
#include <cstdio>

#include "vyl/attr_attr.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/internal/jdatatest.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jbox_paint.h"
#include "vyl/jdataview.h"
#include "vyl/jgraphics_draw.h"
#include "vyl/jgraphics_path.h"
#include "vyl/jgraphics_pattern.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/proxy.h"
#include "vyl/symbol.h"

namespace {

// The box comes first in the struct, so a pointer to this object can also be used as a t_jbox or a
// plain object; methods pass &x->box.b_ob wherever the view or the patcher needs the box.
struct t_jdatatest {
    t_jbox box;
    void *outlet; // never used
    // Made by jdatatest_initdataview and owned by this box; jdatatest_free releases it.
    t_jdataview *view;
    // The highest row id handed out so far: 4 once the fixed table is built, then raised by one
    // for each addrow.
    int32_t lastrow;
};

// Doubles as the mark that the class is already registered, which jdatatest_initclass tests first.
t_class *s_class = nullptr;

// Shared by every box.
char s_checked[50];
int32_t s_value5[2] = {1, 0}; // rows 1 and 3
// Null until the view sends "sortdata"; afterwards it points at the view's own record, which is
// not copied.
t_jdataview_sortrecord *s_sortrecord = nullptr;
long s_editable = 0;

// A row id is the row number itself carried in a pointer-sized value. It is not an address and
// must never be dereferenced.
long row_of(t_rowref rowid)
{
    return long(reinterpret_cast<intptr_t>(rowid));
}

t_rowref rowref(long row)
{
    return reinterpret_cast<t_rowref>(static_cast<intptr_t>(row));
}

// gensym gives one symbol per distinct string, so comparing the pointers compares the names.
bool named(t_symbol *colname, const char *name)
{
    return colname == gensym(name);
}

/* Column five's stored value of a row, null for rows without one. */
int32_t *value5(long row)
{
    // Returns the address of the shared slot, so jdatatest_getcellvalue can read through it and
    // jdatatest_value5 can write through it.
    return row == 1 ? &s_value5[0] : row == 3 ? &s_value5[1] : nullptr;
}

// The array index is the row number. The five-step pattern checks rows 1 and 3, leaves 0, 2 and 4
// unchecked, then repeats: row 5 is unchecked, row 6 checked. It runs once, when the class is set
// up, so opening another box does not reset the checks.
void initialise_checks()
{
    static const char pattern[5] = {0, 1, 0, 1, 0};
    for (size_t i = 0; i < sizeof s_checked; ++i)
        s_checked[i] = pattern[i % 5];
}

// ---- The client's answers ----

void jdatatest_getcelltext(t_jdatatest *, t_symbol *colname, t_rowref rowid, char *text, long size)
{
    const long row = row_of(rowid);
    if (named(colname, "two")) {
        // Row 3 reads "6", the same number jdatatest_getcellvalue reports for this column, so text
        // and value agree.
        std::snprintf(text, size_t(size), "%ld", row * 2);
        return;
    }
    const int number = named(colname, "one") ? 1 : named(colname, "three") ? 3 : 0;
    // Rows outside 1 to 4 print as 0: in column "one", row 3 gives "1--3" and an added row 7 gives
    // "1--0". A column that is not named above gets the leading 0, as in "0--3".
    std::snprintf(text, size_t(size), "%d--%ld", number, row >= 1 && row <= 4 ? row : 0L);
}

void jdatatest_getcellvalue(t_jdatatest *, t_symbol *colname, t_rowref rowid, long *count, t_atom *values)
{
    // Columns "one" and "three", and "five" on rows without a stored value, end in the branch that
    // sets the count to 0. Column "four" still reports one value, 0, for a row beyond the check
    // array.
    const long row = row_of(rowid);
    long value = 0;
    if (named(colname, "two"))
        value = row * 2;
    else if (named(colname, "four"))
        value = row >= 0 && row < long(sizeof s_checked) ? s_checked[row] : 0;
    else if (named(colname, "five") && value5(row))
        value = *value5(row);
    else {
        *count = 0; // no value
        return;
    }
    atom_setlong(values, value);
    *count = 1;
}

void jdatatest_getcellcolor(t_jdatatest *, t_symbol *colname, t_rowref, long selected, t_jrgba *colour)
{
    // These starting values colour the columns not named below: "four", "five" and those added by
    // message.
    double r = 239, g = 211, b = 225;
    if (named(colname, "one"))
        r = g = b = 198;
    else if (named(colname, "two"))
        r = 215, g = 232, b = 137;
    else if (named(colname, "three"))
        r = 185, g = 206, b = 226;
    // Scales the 0 to 255 components to 0 to 1 and darkens a selected cell by a tenth: 198 becomes
    // about 0.78, or 0.70 when selected.
    const double dim = selected ? 0.9 : 1.0;
    *colour = {r / 255 * dim, g / 255 * dim, b / 255 * dim, 1.0};
}

long jdatatest_getcelleditable(t_jdatatest *, t_symbol *, t_rowref rowid)
{
    // Row 2 changes its answer each time it is asked: 1 the first time, then 0, then 1 again. The
    // flag is shared, so a question from one box also flips the answer another box gets next.
    if (row_of(rowid) != 2)
        return 1;
    s_editable = !s_editable;
    return s_editable;
}

void jdatatest_paint3(t_jdatatest *, t_object *patcherview, t_symbol *, t_rowref, long, long, double width,
                      double height)
{
    // Without a graphics context there is nothing to draw on, so the cell is left unpainted.
    t_jgraphics *g = patcherview_get_jgraphics(patcherview);
    if (!g)
        return;
    jgraphics_set_source_rgba(g, 0.9, 0.9, 0.9, 1.0);
    // The grey panel is inset by 5 on each side: a cell 100 wide gets a panel 90 wide, from 5 to
    // 95.
    jgraphics_rectangle(g, 5, 5, width - 10, height - 10);
    jgraphics_fill(g);
    jgraphics_set_source_rgba(g, 0, 0, 0, 1.0);
    jgraphics_set_line_width(g, 1);
    jgraphics_set_line_cap(g, t_jgraphics_line_cap(2));
    // Both diagonals go into one path, each begun with its own move, so the single stroke at the
    // end draws the whole cross over the panel.
    jgraphics_move_to(g, 1, 1);
    jgraphics_line_to(g, width - 1, height - 1);
    jgraphics_move_to(g, width - 1, 1);
    jgraphics_line_to(g, 1, height - 1);
    jgraphics_stroke(g);
}

/* A comparator for the client's own sort (no column uses it). */
long jdatatest_sort3(t_rowref a, t_rowref b)
{
    const bool before = row_of(a) < row_of(b);
    // Before any "sortdata" message has arrived the order is ascending. For rows 1 and 3 the
    // answer is 1 when sorting forwards and 0 when sorting backwards.
    return s_sortrecord && !s_sortrecord->forwards ? !before : before;
}

void jdatatest_sortdata(t_jdatatest *, t_symbol *, t_jdataview_sortrecord *record)
{
    // A comparator receives just two row ids, so the direction has to be left here for
    // jdatatest_sort3 to find.
    s_sortrecord = record;
}

void jdatatest_check4(t_jdatatest *, t_symbol *, t_rowref rowid, long count, t_atom *values)
{
    const long row = row_of(rowid);
    // The row indexes the array directly, so it is checked against both ends before the write; a
    // message without values is ignored. A non-zero atom is stored as 1, keeping the array to 0
    // and 1.
    if (count > 0 && values && row >= 0 && row < long(sizeof s_checked))
        s_checked[row] = atom_getlong(values) ? 1 : 0;
}

void jdatatest_rowcomp5(t_jdatatest *, t_symbol *, t_rowref rowid, long *kind, long *options, t_symbol **)
{
    // The row number itself serves as the component kind, so rows 1 to 4 each show a different
    // one; a row added later reports kind 0.
    const long row = row_of(rowid);
    *kind = row >= 1 && row <= 4 ? row : 0;
    *options = 0;
}

void jdatatest_value5(t_jdatatest *x, t_symbol *, t_rowref rowid, long count, t_atom *values)
{
    const long row = row_of(rowid);
    int32_t *stored = value5(row);
    // Rows 2 and 4, and added rows, have nowhere to keep a value, so the edit is only reported.
    // The number is posted in hexadecimal: row 10 appears as "a".
    if (!stored) {
        object_post(&x->box.b_ob, "some other value row %lx", row);
        return;
    }
    object_post(&x->box.b_ob, row == 1 ? "row one value5" : "row three value5");
    if (count > 0 && values)
        *stored = int32_t(atom_getlong(values));
}

// ---- Messages ----

/* A name, a label and numbers for the width, minimum, maximum, then the
   column to go before; an atom of the wrong type takes the default. */
void jdatatest_addcolumn(t_jdatatest *x, t_symbol *, long argc, t_atom *argv)
{
    // The index is tested before the atom is read, so a short argument list falls back instead of
    // reading past its end. For example, "addcolumn foo Foo 120 40 300 two" fills all six places,
    // while "addcolumn foo" takes label foo and the numbers 100, 50 and 200.
    auto sym_at = [&](long i, t_symbol *fallback) {
        return i < argc && atom_gettype(argv + i) == ATOMTYPE_SYM ? atom_getsym(argv + i) : fallback;
    };
    // Integers and floats are both accepted; a missing atom counts as ATOMTYPE_NOTHING and so
    // takes the fallback.
    auto number_at = [&](long i, long fallback) {
        const long type = i < argc ? atom_gettype(argv + i) : long(ATOMTYPE_NOTHING);
        return type == ATOMTYPE_LONG || type == ATOMTYPE_FLOAT ? long(atom_getlong(argv + i)) : fallback;
    };
    char fallback[32];
    // With the five fixed columns present, an unnamed new column is called "col 6".
    std::snprintf(fallback, sizeof fallback, "col %ld", jdataview_getnumcolumns(x->view) + 1);
    t_symbol *name = sym_at(0, gensym(fallback));
    // A missing sixth argument passes null, meaning no column to go before.
    t_jcolumn *column = jdataview_addcolumn(x->view, name, sym_at(5, nullptr), 1);
    if (!column)
        return;
    jcolumn_setlabel(column, sym_at(1, name));
    jcolumn_setwidth(column, number_at(2, 100));
    jcolumn_setminwidth(column, number_at(3, 50));
    jcolumn_setmaxwidth(column, number_at(4, 200));
    jcolumn_setvisible(column, 1);
}

void jdatatest_addrow(t_jdatatest *x)
{
    // Raised before use, so the first added row is 5. Ids are unique across both sections,
    // although new rows go into the first one.
    x->lastrow++;
    jdataview_addrowtosection(x->view, jdataview_getnthsection(x->view, 0), rowref(x->lastrow));
}

void jdatatest_bang(t_jdatatest *x)
{
    object_post(&x->box.b_ob, "test");
}

void jdatatest_colname(t_jdatatest *x, t_symbol *)
{
    // The symbol sent with the message is ignored and only the label changes: the column is still
    // found, and still answered for, under the name "three".
    jcolumn_setlabel(jdataview_getnamedcolumn(x->view, gensym("three")), gensym("oof!"));
}

void jdatatest_deletecolumn(t_jdatatest *x, t_symbol *name)
{
    jdataview_colname_delete(x->view, name);
}

// One handler body serves several messages; the column setter is a template argument, so each
// instance has the plain (object, symbol, long) signature that class_addmethod needs. An unknown
// column name is ignored, which also covers a column already deleted.
template <void (*Set)(t_jcolumn *, long)> void set_property(t_jdatatest *x, t_symbol *name, long value)
{
    if (t_jcolumn *column = jdataview_getnamedcolumn(x->view, name))
        Set(column, value);
}

void jdatatest_setcolumnresizable(t_jdatatest *, t_symbol *, long)
{
}

void jdatatest_editcell(t_jdatatest *x, t_symbol *name, long row)
{
    // The number is the row's id and not its position on screen, so 3 still means row 3 after the
    // table has been sorted.
    jdataview_editcell(x->view, name, rowref(row));
}

void jdatatest_scrollstuff(t_jdatatest *x)
{
    // One buffer serves both axes in turn; a result of 0 means the four values were filled in, and
    // an axis that fails is not posted.
    double v[4];
    if (jdataview_gethorizscrollvalues(x->view, v, v + 1, v + 2, v + 3) == 0)
        object_post(&x->box.b_ob, "horiz %.2f %.2f %.2f %.2f", v[0], v[1], v[2], v[3]);
    if (jdataview_getvertscrollvalues(x->view, v, v + 1, v + 2, v + 3) == 0)
        object_post(&x->box.b_ob, "vert %.2f %.2f %.2f %.2f", v[0], v[1], v[2], v[3]);
}

void jdatatest_setscroll(t_jdatatest *x, double horizontal, double vertical)
{
    double v[4];
    // The current values are read first because the setter also needs the fourth one, which goes
    // back unchanged. The horizontal set must finish before the vertical read overwrites the
    // buffer.
    if (jdataview_gethorizscrollvalues(x->view, v, v + 1, v + 2, v + 3) == 0)
        jdataview_sethorizscrollvalues(x->view, horizontal, v[3]);
    if (jdataview_getvertscrollvalues(x->view, v, v + 1, v + 2, v + 3) == 0)
        jdataview_setvertscrollvalues(x->view, vertical, v[3]);
}

void jdatatest_key(t_jdatatest *x)
{
    object_post(&x->box.b_ob, "key!");
}

void jdatatest_boxmouseenter(t_jdatatest *x, void *first)
{
    // The argument is printed as a hexadecimal number and never followed, so it does not matter
    // here what it points to.
    object_post(&x->box.b_ob, "boxmouseenter %lx", long(reinterpret_cast<intptr_t>(first)));
}

void jdatatest_boxmousemove(t_jdatatest *x, void *first)
{
    object_post(&x->box.b_ob, "boxmousemove %lx", long(reinterpret_cast<intptr_t>(first)));
}

void jdatatest_boxmouseleave(t_jdatatest *x, void *first)
{
    object_post(&x->box.b_ob, "boxmouseleave %lx", long(reinterpret_cast<intptr_t>(first)));
}

void jdatatest_newpatcherview(t_jdatatest *x, t_object *patcherview)
{
    // Attaches the table to a patcher view as it opens; jdatatest_freepatcherview undoes this for
    // the same view.
    jdataview_patchervis(x->view, patcherview, &x->box.b_ob);
}

void jdatatest_freepatcherview(t_jdatatest *x, t_object *patcherview)
{
    jdataview_patcherinvis(x->view, patcherview);
}

// ---- The table and the box ----

void add_section(t_jdataview *view, const char *name, long first)
{
    t_jsection *section = jdataview_newsection(view, name, nullptr, nullptr, 1, 1);
    // Sections hold two consecutive ids: first = 3 gives rows 3 and 4.
    jdataview_addrowtosection(view, section, rowref(first));
    jdataview_addrowtosection(view, section, rowref(first + 1));
}

t_jdataview *jdatatest_initdataview(t_jdatatest *x)
{
    t_jdataview *view = jdataview_new();
    if (!view)
        return nullptr;
    // The client is the object that receives the messages named below ("paint3", "check4",
    // "rowcomp5", "value5"), so each of those names must match an entry in add_messages.
    jdataview_setclient(view, &x->box.b_ob);
    jdataview_setcolumnheaderheight(view, 40);
    t_jcolumn *one = jdataview_addcolumn(view, gensym("one"), nullptr, 1);
    jcolumn_setlabel(one, gensym("one"));
    t_jcolumn *two = jdataview_addcolumn(view, gensym("two"), nullptr, 1);
    jcolumn_setlabel(two, gensym("two"));
    jcolumn_setnumeric(two, 1);
    jcolumn_setinitiallysorted(two, 1);
    t_jcolumn *three = jdataview_addcolumn(view, gensym("three"), nullptr, 1);
    jcolumn_setlabel(three, gensym("three"));
    jcolumn_setcustompaint(three, gensym("paint3"));
    jcolumn_setsortable(three, 0);
    jcolumn_sethideable(three, 1);
    t_jcolumn *four = jdataview_addcolumn(view, gensym("four"), nullptr, 1);
    jcolumn_setlabel(four, gensym("checked?"));
    jcolumn_setcheckbox(four, gensym("check4"));
    t_jcolumn *five = jdataview_addcolumn(view, gensym("five"), nullptr, 1);
    jcolumn_setlabel(five, gensym("five"));
    jcolumn_setrowcomponentmsg(five, gensym("rowcomp5"));
    jcolumn_setvaluemsg(five, gensym("value5"), nullptr, nullptr);
    jcolumn_setdraggable(five, 0);
    jdataview_setoverridefocus(view, 1);
    add_section(view, "section one", 1);
    add_section(view, "section two", 3);
    // Must equal the highest id placed above, or addrow would hand out an id already in the table.
    x->lastrow = 4;
    return view;
}

void *jdatatest_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<t_jdatatest *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->view = jdatatest_initdataview(x);
    // The result is kept so that jbox_ready runs only for a box that was set up successfully.
    const bool made = jbox_new(&x->box, 327, argc, argv) == KERNEL_ERR_NONE;
    x->outlet = outlet_new(x, nullptr);
    if (t_object *patcher = jbox_get_patcher(&x->box.b_ob))
        jpatcher_addboxlistener(patcher, &x->box.b_ob);
    if (made)
        jbox_ready(&x->box);
    return x;
}

void jdatatest_free(t_jdatatest *x)
{
    // The listener is removed while the box can still name its patcher, and the view is freed
    // before the box that is its client; jbox_free therefore comes last.
    if (t_object *patcher = jbox_get_patcher(&x->box.b_ob))
        jpatcher_removeboxlistener(patcher, &x->box.b_ob);
    if (x->view)
        object_free(x->view);
    jbox_free(&x->box);
}

void add_cant(t_class *c, method m, const char *name)
{
    class_addmethod(c, m, name, ATOMTYPE_CANT, 0);
}

void add_messages(t_class *c)
{
    // These handlers take raw pointers, such as output buffers and counts, which typed message
    // arguments cannot supply, so they are registered apart from the messages below.
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {as_method(jdatatest_getcelltext), "getcelltext"},
        {as_method(jdatatest_getcellvalue), "getcellvalue"},
        {as_method(jdatatest_getcellcolor), "getcellcolor"},
        {as_method(jdatatest_getcelleditable), "getcelleditable"},
        {as_method(jdatatest_paint3), "paint3"},
        {as_method(jdatatest_sort3), "sort3"},
        {as_method(jdatatest_sortdata), "sortdata"},
        {as_method(jdatatest_check4), "check4"},
        {as_method(jdatatest_rowcomp5), "rowcomp5"},
        {as_method(jdatatest_value5), "value5"},
        {as_method(jdatatest_key), "key"},
        {as_method(jdatatest_boxmouseenter), "boxmouseenter"},
        {as_method(jdatatest_boxmousemove), "boxmousemove"},
        {as_method(jdatatest_boxmouseleave), "boxmouseleave"},
        {as_method(jdatatest_newpatcherview), "newpatcherview"},
        {as_method(jdatatest_freepatcherview), "freepatcherview"},
    };
    for (const auto &entry : cant)
        add_cant(c, entry.m, entry.name);
    // ATOMTYPE_GIMME passes the atoms through unconverted, which lets the handler test each type
    // and apply its own defaults.
    class_addmethod(c, as_method(jdatatest_addcolumn), "addcolumn", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jdatatest_addrow), "addrow", 0);
    class_addmethod(c, as_method(jdatatest_bang), "bang", 0);
    class_addmethod(c, as_method(jdatatest_colname), "colname", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(jdatatest_deletecolumn), "deletecolumn", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(set_property<jcolumn_setvisible>), "setcolumnvisible", ATOMTYPE_SYM, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(set_property<jcolumn_setdraggable>), "setcolumndraggable", ATOMTYPE_SYM,
                    ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(set_property<jcolumn_setsortable>), "setcolumnsortable", ATOMTYPE_SYM, ATOMTYPE_LONG,
                    0);
    class_addmethod(c, as_method(set_property<jcolumn_sethideable>), "setcolumnhideable", ATOMTYPE_SYM, ATOMTYPE_LONG,
                    0);
    class_addmethod(c, as_method(set_property<jcolumn_setwidth>), "setcolumnwidth", ATOMTYPE_SYM, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(jdatatest_setcolumnresizable), "setcolumnresizable", ATOMTYPE_SYM, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(jdatatest_editcell), "editcell", ATOMTYPE_SYM, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(jdatatest_scrollstuff), "scrollstuff", 0);
    class_addmethod(c, as_method(jdatatest_setscroll), "setscroll", ATOMTYPE_FLOAT, ATOMTYPE_FLOAT, 0);
}

} // namespace

void jdatatest_initclass(void)
{
    // A second call returns here, so the class is registered once and the shared checks are not
    // refilled.
    if (s_class)
        return;
    initialise_checks();
    t_class *c = class_new("jdatatest", as_method(jdatatest_new), as_method(jdatatest_free), sizeof(t_jdatatest),
                           nullptr, ATOMTYPE_GIMME, 0);
    jbox_initclass(c, 8192);
    add_messages(c);
    t_atom rect[4];
    // Gives the rectangle 0, 0, 320, 240, stored in the class prototype as the default for new
    // boxes.
    for (int i = 0; i < 4; ++i)
        atom_setfloat(rect + i, i < 2 ? 0 : i == 2 ? 320 : 240);
    dictionary_appendatoms(dictionary_prototypefromclass(c), gensym("rect"), 4, rect);
    class_register(gensym("box"), c);
    s_class = c;
    fcb_initclass();
}
