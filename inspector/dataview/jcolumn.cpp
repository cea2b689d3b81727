/*
 * One column of a data view ("jcolumn", "nobox"): its class, its making
 * with the defaults, and its accessors.  A setter that the views must hear
 * of notifies them (with the column as data) only when the value changes.
 */
#include <atomic>

#include "dataview_internal.h"
#include "vyl/class.h"
#include "vyl/internal/types.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace {

// Null until jcolumn_initclass has run. column_new and jcolumn_alloc both allocate from it, so the
// class has to be registered first; jdataview_new sees to that through jdataview_initclass.
t_class *s_class = nullptr;
/* Ids are never reused, across every data view of the program. */
std::atomic<int32_t> s_nextid{1};

// Gives a column without the defaults: name, owner, id and widths are filled in by column_new,
// which calls object_alloc itself and does not come through here.
void *jcolumn_alloc(t_symbol *, long, t_atom *)
{
    return object_alloc(s_class);
}

// The class's free method, reached through object_free, as in free_columns. The sort lets go of
// the column here because its fields can still be read at this point.
void jcolumn_free(t_jcolumn *col)
{
    vyl::dataview::forget_sort_column(col);
}

void notify(t_jcolumn *col, const char *name)
{
    // A column without a data view has no views to tell, so its setters then only store.
    if (col->c_dataview)
        jdataview_notify(col->c_dataview, gensym(name), col);
}

/* Stores the value; notifies the views when it changed and a name is
   given. */
template <typename Field, typename Value> void set(t_jcolumn *col, Field &field, Value value, const char *name)
{
    // The value is cast to the field's type before the comparison, so the test is against what
    // would really be stored. Setting the same value twice notifies once at most.
    if (!col || field == static_cast<Field>(value))
        return;
    // Stored before the notification goes out, so a view that reads the column while handling it
    // finds the new value.
    field = static_cast<Field>(value);
    if (name)
        notify(col, name);
}

// Brings every nonzero value to 1, so that set() compares like with like: with c_sortable at 1,
// jcolumn_setsortable(col, 5) compares 1 with 1 and sends nothing. A plain cast to char would also
// turn 256 into 0.
char flag(long value)
{
    return value ? 1 : 0;
}

} // namespace

namespace vyl::dataview {

void jcolumn_initclass()
{
    // Makes a second call harmless. s_class is assigned only after class_register, so a non-null
    // value means the class is fully set up.
    if (s_class)
        return;
    t_class *c = class_new("jcolumn", as_method(jcolumn_alloc), as_method(jcolumn_free), sizeof(t_jcolumn), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_register(gensym("nobox"), c);
    s_class = c;
}

t_jcolumn *column_new(t_jdataview *dv, t_symbol *name, t_symbol *before)
{
    // Null comes back when the allocation fails, so callers have to check before they store the
    // column.
    auto *col = static_cast<t_jcolumn *>(object_alloc(s_class));
    if (!col)
        return nullptr;
    col->c_name = name;
    // The fields are written directly and not through the setters, so no view hears of a column
    // that is still being built.
    col->c_dataview = dv;
    // fetch_add returns the value before the addition: the first column gets 1, the next 2. The -1
    // that jcolumn_getid gives for a missing column is therefore not an id handed out at the start
    // of the count.
    col->c_id = s_nextid.fetch_add(1);
    // The starting width sits at the lower end of the starting range of 50 to 100.
    col->c_width = 50;
    col->c_maxwidth = 100;
    col->c_minwidth = 50;
    col->c_label = gensym("");
    col->c_sortable = 1;
    col->c_sortdirection = 1;
    col->c_draggable = 1;
    // Only the name of the column to stand before is recorded; nothing is looked up or placed
    // here.
    col->c_insertbefore = before;
    return col;
}

t_symbol *name_of(t_jcolumn *column)
{
    return column ? column->c_name : nullptr;
}

} // namespace vyl::dataview

t_symbol *jcolumn_getname(t_jcolumn *col)
{
    return col ? col->c_name : nullptr;
}

int jcolumn_getid(t_jcolumn *col)
{
    return col ? col->c_id : -1;
}

t_symbol *jcolumn_getlabel(t_jcolumn *col)
{
    return col ? col->c_label : nullptr;
}

void jcolumn_setlabel(t_jcolumn *col, t_symbol *label)
{
    if (col)
        set(col, col->c_label, label, "columnnamechanged");
}

t_symbol *jcolumn_getinsertbefore(t_jcolumn *col)
{
    return col ? col->c_insertbefore : nullptr;
}

void *jcolumn_getreference(t_jcolumn *col)
{
    return col ? col->c_reference : nullptr;
}

void jcolumn_setreference(t_jcolumn *col, void *reference)
{
    if (col)
        col->c_reference = reference;
}

// The width is stored as given: it is not compared with c_minwidth or c_maxwidth here.
void jcolumn_setwidth(t_jcolumn *col, long width)
{
    if (col)
        set(col, col->c_width, width, "columnwidthchanged");
}

long jcolumn_getwidth(t_jcolumn *col)
{
    return col ? static_cast<int32_t>(col->c_width) : 0;
}

// Shares its notification with jcolumn_setminwidth, so a view has to read both limits from the
// column to learn which one moved.
void jcolumn_setmaxwidth(t_jcolumn *col, long width)
{
    if (col)
        set(col, col->c_maxwidth, width, "columnminmaxchanged");
}

long jcolumn_getmaxwidth(t_jcolumn *col)
{
    return col ? col->c_maxwidth : 0;
}

void jcolumn_setminwidth(t_jcolumn *col, long width)
{
    if (col)
        set(col, col->c_minwidth, width, "columnminmaxchanged");
}

long jcolumn_getminwidth(t_jcolumn *col)
{
    return col ? col->c_minwidth : 0;
}

// The field holds the opposite sense, hidden, so a zeroed field means visible. A visible of 1
// stores 0 in c_hidden, and a visible of 0 stores 1.
void jcolumn_setvisible(t_jcolumn *col, long visible)
{
    if (col)
        set(col, col->c_hidden, flag(!visible), "visibilitychanged");
}

long jcolumn_getvisible(t_jcolumn *col)
{
    return col && !col->c_hidden;
}

void jcolumn_setsortable(t_jcolumn *col, long sortable)
{
    if (col)
        set(col, col->c_sortable, flag(sortable), "sortablechanged");
}

long jcolumn_getsortable(t_jcolumn *col)
{
    return col ? col->c_sortable : 0;
}

void jcolumn_setdraggable(t_jcolumn *col, long draggable)
{
    if (col)
        set(col, col->c_draggable, flag(draggable), "draggablechanged");
}

long jcolumn_getdraggable(t_jcolumn *col)
{
    return col ? col->c_draggable : 0;
}

void jcolumn_sethideable(t_jcolumn *col, long hideable)
{
    if (col)
        set(col, col->c_hideable, flag(hideable), "hideablechanged");
}

long jcolumn_gethideable(t_jcolumn *col)
{
    return col ? col->c_hideable : 0;
}

// Stores without telling the views, unlike the flags above it; jcolumn_update can send a
// notification by hand where one is wanted.
void jcolumn_setautosize(t_jcolumn *col, long autosize)
{
    if (col)
        col->c_autosize = flag(autosize);
}

long jcolumn_getautosize(t_jcolumn *col)
{
    return col ? col->c_autosize : 0;
}

void jcolumn_setnumeric(t_jcolumn *col, long numeric)
{
    if (col)
        col->c_numeric = flag(numeric);
}

long jcolumn_getnumeric(t_jcolumn *col)
{
    return col ? col->c_numeric : 0;
}

// Kept as the number given, not reduced to 0 or 1, so the getter returns the same number.
void jcolumn_setinitiallysorted(t_jcolumn *col, long sorted)
{
    if (col)
        col->c_initiallysorted = sorted;
}

long jcolumn_getinitiallysorted(t_jcolumn *col)
{
    return col ? col->c_initiallysorted : 0;
}

// A missing column reports 1, the same direction column_new gives a new one.
long jcolumn_getsortdirection(t_jcolumn *col)
{
    return col ? col->c_sortdirection : 1;
}

void jcolumn_setcustomsort(t_jcolumn *col, t_symbol *msg)
{
    if (col)
        col->c_customsort = msg;
}

void jcolumn_setoverridesort(t_jcolumn *col, long override_sort)
{
    if (col)
        col->c_overridesort = flag(override_sort);
}

void jcolumn_setcustompaint(t_jcolumn *col, t_symbol *msg)
{
    if (col)
        col->c_custompaint = msg;
}

t_symbol *jcolumn_getcustompaint(t_jcolumn *col)
{
    return col ? col->c_custompaint : nullptr;
}

// The three messages are replaced together: passing null for one clears it and does not keep the
// earlier message.
void jcolumn_setvaluemsg(t_jcolumn *col, t_symbol *setvalue, t_symbol *beginchange, t_symbol *endchange)
{
    if (!col)
        return;
    col->c_valuemsg = setvalue;
    col->c_beginchangemsg = beginchange;
    col->c_endchangemsg = endchange;
}

// One message both switches the checkbox on and becomes the value message. Null undoes all three
// settings: no component, no value message, not numeric. The begin and end change messages stay as
// they were.
void jcolumn_setcheckbox(t_jcolumn *col, t_symbol *msg)
{
    if (!col)
        return;
    col->c_component = msg ? JCOLUMN_COMPONENT_CHECKBOX : JCOLUMN_COMPONENT_NONE;
    col->c_valuemsg = msg;
    // Overwrites whatever jcolumn_setnumeric stored, so a different choice has to be made after
    // this call.
    col->c_numeric = flag(msg != nullptr);
}

void jcolumn_setrowcomponentmsg(t_jcolumn *col, t_symbol *msg)
{
    if (col)
        col->c_rowcomponentmsg = msg;
}

t_symbol *jcolumn_getrowcomponentmsg(t_jcolumn *col)
{
    return col ? col->c_rowcomponentmsg : nullptr;
}

long jcolumn_getcomponent(t_jcolumn *col)
{
    return col ? col->c_component : 0;
}

void jcolumn_setindentspacing(t_jcolumn *col, double spacing)
{
    if (col)
        col->c_indentspacing = spacing;
}

void jcolumn_setcellcluemsg(t_jcolumn *col, t_symbol *msg)
{
    if (col)
        col->c_cluemsg = msg;
}

void jcolumn_setcelltextcolormsg(t_jcolumn *col, t_symbol *msg)
{
    if (col)
        col->c_textcolormsg = msg;
}

void jcolumn_setcelltextstylemsg(t_jcolumn *col, t_symbol *msg)
{
    if (col)
        col->c_textstylemsg = msg;
}

void jcolumn_setcellclickmsg(t_jcolumn *col, t_symbol *msg)
{
    if (col)
        col->c_cellclickmsg = msg;
}

t_symbol *jcolumn_getcellclickmsg(t_jcolumn *col)
{
    return col ? col->c_cellclickmsg : nullptr;
}

t_symbol *jcolumn_getcustommenu_setmsg(t_jcolumn *col)
{
    return col ? col->c_custommenuresult : nullptr;
}

void jcolumn_setshowinfobutton(t_jcolumn *col, long show)
{
    if (col)
        col->c_showinfobutton = flag(show);
}

long jcolumn_getshowinfobutton(t_jcolumn *col)
{
    return col ? col->c_showinfobutton : 0;
}

// Sends the notification whether or not anything in the column changed, which the setters do not
// do. The column goes along as data, and a null notification is ignored.
void jcolumn_update(t_jcolumn *col, t_symbol *notification)
{
    if (col && col->c_dataview && notification)
        jdataview_notify(col->c_dataview, notification, col);
}
