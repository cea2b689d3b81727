/*
 * The box class "param_banks_windata": the banks window's table, one row
 * per bank (a copy of its record), a name column and eight slot columns.
 * It answers the table view's questions about each cell, offers each slot
 * a menu of the device's automatable parameters, and turns an edit into a
 * changed copy of the bank that goes to the window ("bankschanged").
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "param_banks_window_record.h"
#include "param_table_box.h"

#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/registration.h"
#include "vyl/attr_dictionary.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/internal/jcolor.h"
#include "vyl/color_attributes.h"
#include "vyl/memory.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jdataview.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace vyl::paramwindows {
namespace {

// Shows parameter banks as table rows, each backed by a heap copy that the box owns in x->rows and
// whose address is the row id. The window supplies banks through windata_addrows,
// windata_insertrow and windata_deleterow, and the data view then asks for text, values, menus and
// colours by message. An edit never writes to a row: windata_setvalue sends a changed copy out as
// a notification, and the table shows it when the rows are supplied again. Since the data view
// holds bare addresses, a row must leave it before its record is destroyed. The class must be
// registered before a box can be made.
t_class *s_class = nullptr;

constexpr long k_slots = 8;
// Limits the names in a slot's menu, which with the leading "--" makes at most 512 items.
constexpr long k_menu_names = 511;

t_param_bank *bank_of(t_rowref rowid)
{
    return reinterpret_cast<t_param_bank *>(rowid);
}

// The record's address stays the same when the vector grows or shifts, because only the unique_ptr
// moves. Storing banks directly in the vector would break the row ids.
t_rowref rowref(const std::unique_ptr<t_param_bank> &row)
{
    return reinterpret_cast<t_rowref>(row.get());
}

/* The slot a column shows: 0..7 for "param1".."param8", -1 for others. */
long slot_of(t_symbol *colname)
{
    if (!colname || std::strncmp(colname->s_name, "param", 5) != 0)
        return -1;
    char *end = nullptr;
    const long n = std::strtol(colname->s_name + 5, &end, 10);
    // The number must fill the rest of the name and lie in range: "param3" gives 2, while
    // "param9", "param3x" and a bare "param" give -1.
    return end && !*end && n >= 1 && n <= k_slots ? n - 1 : -1;
}

bool is_name(t_symbol *colname)
{
    return colname == gensym("bankname");
}

// The mark a record holds for a slot without a parameter. The menu shows "--" for the same choice,
// and windata_setvalue turns that into this one.
t_symbol *empty_slot()
{
    return gensym("-");
}

// ---- The client's answers ----

void windata_getcelltext(t_param_banks_windata *, t_symbol *colname, t_rowref rowid, char *text, long size)
{
    const t_param_bank *bank = bank_of(rowid);
    const long slot = slot_of(colname);
    // An empty name counts as none, since clearing the cell stores an empty symbol. Such a bank is
    // shown by its position counted from one, so index 0 reads "Bank 1".
    if (bank && is_name(colname) && bank->name && bank->name->s_name[0])
        std::snprintf(text, size_t(size), "%s", bank->name->s_name);
    else if (bank && is_name(colname))
        std::snprintf(text, size_t(size), "Bank %ld", long(bank->index + 1));
    else if (bank && slot >= 0)
        std::snprintf(text, size_t(size), "%s", bank->parameters[slot] ? bank->parameters[slot]->s_name : "-");
    else
        std::snprintf(text, size_t(size), "INVALID");
}

void windata_getcellvalue(t_param_banks_windata *x, t_symbol *colname, t_rowref rowid, long *count, t_atom *values)
{
    const t_param_bank *bank = bank_of(rowid);
    const long slot = slot_of(colname);
    *count = 1;
    if (bank && is_name(colname) && bank->name) {
        atom_setsym(values, bank->name);
    } else if (bank && is_name(colname)) {
        atom_setsym(values, gensym(std::to_string(bank->index).c_str()));
    } else if (bank && slot >= 0) {
        atom_setsym(values, bank->parameters[slot] ? bank->parameters[slot] : empty_slot());
    } else {
        // For a column that is neither the name nor a slot, the type of the filler value follows
        // the column's numeric setting.
        t_jcolumn *column = jdataview_getnamedcolumn(x->dv, colname);
        if (column && jcolumn_getnumeric(column))
            atom_setlong(values, 0);
        else
            atom_setsym(values, gensym("empty"));
    }
}

t_object *hub_of(t_param_banks_windata *x)
{
    // The owner is taken to be a banks window without a check of its class. It may be null, and
    // then there is no hub to ask.
    auto *window = reinterpret_cast<t_param_banks_window *>(x->owner);
    return window ? window->hub : nullptr;
}

/* "--", then the long names of the device's automatable parameters. */
void windata_getcellmenu(t_param_banks_windata *x, t_symbol *colname, t_rowref, long *count, t_atom *items,
                         char **enabled, long *current)
{
    const long room = *count;
    long n = 0;
    if (room > 0)
        atom_setsym(items + n++, gensym("--"));
    // For the name column, or without a hub, the count stays 0 and the menu holds just its first
    // item.
    t_object *hub = slot_of(colname) >= 0 ? hub_of(x) : nullptr;
    t_atom_long automatable = 0;
    if (hub)
        object_method(hub, gensym("getparamcount"), &automatable);
    // Stops at the hub's count, the name limit or the end of the items array, whichever comes
    // first: with room for 20 items, at most 19 names follow the "--".
    for (t_atom_long k = 0; k < automatable && k < k_menu_names && n < room; ++k) {
        // Cleared on each pass, so a parameter the hub gives no name for appears as "--" and not
        // under the previous name.
        const char *name = nullptr;
        object_method(hub, gensym("getparamname"), reinterpret_cast<void *>(k), &name);
        atom_setsym(items + n++, gensym(name ? name : "--"));
    }
    *count = n;
}

long windata_getcelleditable(t_param_banks_windata *, t_symbol *, t_rowref)
{
    return 1;
}

void windata_getcelltextcolor(t_param_banks_windata *, t_symbol *, t_rowref rowid, t_jrgba *colour)
{
    const t_param_bank *bank = bank_of(rowid);
    // Only placeholder banks are dimmed; for the rest the colour is left as the data view set it.
    if (bank && bank->placeholder)
        jcolor_getcolor(gensym("inspector_disabled_text"), colour, nullptr);
}

t_object *windata_getrowobject(t_param_banks_windata *, t_rowref rowid)
{
    return reinterpret_cast<t_object *>(rowid);
}

void windata_rowcomponent(t_param_banks_windata *, t_symbol *colname, t_rowref, long *kind, long *options,
                          t_symbol **)
{
    *kind = is_name(colname) ? JCOLUMN_COMPONENT_TEXTEDITOR : JCOLUMN_COMPONENT_MENU;
    *options = 0;
}

/* A changed copy of the bank goes to the window, which hands it to the
   hub; the bank notice then refills the rows. */
void windata_setvalue(t_param_banks_windata *x, t_symbol *colname, t_rowref rowid, long count, t_atom *values)
{
    const t_param_bank *bank = bank_of(rowid);
    // While a notification is going out, the window may refill the table, and an edit arriving
    // from that is dropped instead of starting a second round.
    if (x->busy || !bank)
        return;
    // Works on a copy because the notification may lead to the rows being replaced, which destroys
    // the record behind bank. After it is sent, bank must not be used.
    t_param_bank changed = *bank;
    // A missing value or one that is not a symbol gives null, which clears the name or empties the
    // slot below.
    t_symbol *chosen = count > 0 && values && atom_gettype(values) == ATOMTYPE_SYM ? atom_getsym(values) : nullptr;
    const long slot = slot_of(colname);
    if (is_name(colname)) {
        changed.name = chosen ? chosen : gensym("");
    } else if (slot >= 0) {
        const bool empty = !chosen || !chosen->s_name[0] || chosen == gensym("--");
        changed.parameters[slot] = empty ? empty_slot() : chosen;
    } else {
        return;
    }
    x->busy = 1;
    // The receiver gets the address of a local variable, so it has to copy whatever it wants to
    // keep.
    object_notify(x, gensym("bankschanged"), &changed);
    x->busy = 0;
}

void windata_selectedrow(t_param_banks_windata *x, t_rowref)
{
    // What the toolbar offers can depend on the selection, so it is asked to refresh;
    // windata_unselected comes through here too.
    if (t_object *view = x->owner ? reinterpret_cast<t_param_banks_window *>(x->owner)->patcherview : nullptr)
        object_method(view, gensym("invalidatetoolbar"));
}

void windata_unselected(t_param_banks_windata *x)
{
    windata_selectedrow(x, nullptr);
}

void windata_newpatcherview(t_param_banks_windata *x, t_object *view)
{
    jdataview_patchervis(x->dv, view, &x->box.b_ob);
}

void windata_freepatcherview(t_param_banks_windata *x, t_object *view)
{
    jdataview_patcherinvis(x->dv, view);
}

// ---- The table ----

void add_column(t_param_banks_windata *x, const char *name, const char *label)
{
    t_jcolumn *column = jdataview_addcolumn(x->dv, gensym(name), nullptr, 1);
    if (!column)
        return;
    jcolumn_setlabel(column, gensym(label));
    jcolumn_setwidth(column, 100);
    jcolumn_setsortable(column, 1);
    // Rows may be sorted by a column, but the columns themselves stay in place, keeping the slots
    // in order from 1 to 8.
    jcolumn_setdraggable(column, 0);
    // Every column shares the same messages; the functions behind them tell name from slot by the
    // column's name.
    jcolumn_setrowcomponentmsg(column, gensym("banks_rowcomponent"));
    jcolumn_setvaluemsg(column, gensym("banks_setvalue"), nullptr, nullptr);
    jcolumn_setcelltextcolormsg(column, gensym("getcelltextcolor"));
    jcolumn_setvisible(column, 1);
}

void make_table(t_param_banks_windata *x)
{
    x->dv = jdataview_new();
    if (!x->dv)
        return;
    jdataview_setclient(x->dv, &x->box.b_ob);
    jdataview_setcanselectmultiple(x->dv, 1);
    jdataview_setautosizeright(x->dv, 1);
    jdataview_setautosizebottom(x->dv, 1);
    jdataview_setheight(x->dv, long(x->rowheight));
    // The data view is given the address of the box's own field, which selectcolor_set later
    // updates.
    jdataview_setselectcolor(x->dv, &x->selectcolor);
    add_column(x, "bankname", "Name");
    for (long k = 1; k <= k_slots; ++k) {
        // The name has to keep the form slot_of parses, while the heading is the bare number:
        // "param4" is headed "4".
        const std::string name = "param" + std::to_string(k), label = std::to_string(k);
        add_column(x, name.c_str(), label.c_str());
    }
}

t_kernel_err selectcolor_set(t_param_banks_windata *x, t_object *, long argc, t_atom *argv)
{
    // Fewer than four components leave the colour as it was. The data view may not exist yet,
    // because windata_new reads the attributes before it makes the table; make_table then passes
    // the stored colour on.
    if (argc >= 4 && argv) {
        x->selectcolor = {atom_getfloat(argv), atom_getfloat(argv + 1), atom_getfloat(argv + 2), atom_getfloat(argv + 3)};
        if (x->dv)
            jdataview_setselectcolor(x->dv, &x->selectcolor);
        jbox_redraw(&x->box);
    }
    return KERNEL_ERR_NONE;
}

t_jdataview *windata_dv(t_param_banks_windata *x)
{
    return x->dv;
}

void windata_free(t_param_banks_windata *x)
{
    jbox_free(&x->box);
    // The data view goes before the rows, as it holds their addresses.
    if (x->dv)
        object_free(x->dv);
    delete x->rows;
}

void *windata_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    auto *x = d ? static_cast<t_param_banks_windata *>(object_alloc(s_class)) : nullptr;
    if (!x)
        return nullptr;
    // Made before any attribute or table call, since the row functions use the vector without
    // testing it.
    x->rows = new std::vector<std::unique_ptr<t_param_bank>>;
    x->rowheight = 18;
    jbox_new(&x->box, BOXFLAG_NOBORDER | BOXFLAG_GROWBOTH, argc, argv);
    // Has to come before make_table, which reads the row height and selection colour, and after
    // the default of 18, which it may replace.
    attr_dictionary_process(x, d);
    make_table(x);
    jbox_ready(&x->box);
    return x;
}

} // namespace

void windata_clear(t_param_banks_windata *x)
{
    // The view lets go of the row ids first; the records behind them are destroyed only
    // afterwards.
    if (x->dv)
        jdataview_clear(x->dv);
    x->rows->clear();
}

void windata_addrows(t_param_banks_windata *x, long count, const t_param_bank *banks)
{
    // The new banks replace the old ones instead of joining them, so a zero count or null array
    // leaves an empty table.
    windata_clear(x);
    for (long k = 0; k < count && banks; ++k) {
        // Each bank is copied, so the caller may release its array once this returns.
        x->rows->push_back(std::make_unique<t_param_bank>(banks[k]));
        jdataview_addrow(x->dv, rowref(x->rows->back()));
    }
}

void windata_insertrow(t_param_banks_windata *x, long index, const t_param_bank *bank)
{
    // An index equal to the number of rows is allowed and appends: with three rows, 0 to 3 are
    // accepted.
    if (!bank || index < 0 || size_t(index) > x->rows->size())
        return;
    auto at = x->rows->insert(x->rows->begin() + index, std::make_unique<t_param_bank>(*bank));
    jdataview_insertrow(x->dv, index, rowref(*at));
}

void windata_deleterow(t_param_banks_windata *x, long index)
{
    if (x->rows->size() == 1) {
        windata_clear(x);
        return;
    }
    if (index < 0 || size_t(index) >= x->rows->size())
        return;
    // The row leaves the view while its record still exists; the erase below destroys it.
    jdataview_deleterow(x->dv, rowref((*x->rows)[size_t(index)]));
    x->rows->erase(x->rows->begin() + index);
}

std::vector<t_param_bank> windata_selected(t_param_banks_windata *x)
{
    std::vector<t_param_bank> out;
    t_rowref *selected = x->dv ? jdataview_getselectedrows(x->dv) : nullptr;
    // The list of selected rows ends with a null entry. Copies are returned, so the result
    // outlives a later clearing or refilling of the table.
    for (long k = 0; selected && selected[k]; ++k)
        out.push_back(*bank_of(selected[k]));
    sysmem_freeptr(selected);
    return out;
}

void param_banks_windata_initclass()
{
    if (s_class)
        return;
    t_class *c = param_table_box_class_new(
        "param_banks_windata", as_method(windata_new), as_method(windata_free), sizeof(t_param_banks_windata),
        {as_method(windata_getcelltext), as_method(windata_getcellmenu), as_method(windata_getcellvalue),
         as_method(windata_getcelleditable), as_method(windata_getcelltextcolor), as_method(windata_selectedrow)});
    // "banks_rowcomponent" and "banks_setvalue" are the names add_column gives to each column and
    // must stay the same in both places.
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {as_method(windata_newpatcherview), "newpatcherview"},
        {as_method(windata_freepatcherview), "freepatcherview"},
        {as_method(windata_getrowobject), "getrowobject"},
        {as_method(windata_rowcomponent), "banks_rowcomponent"},
        {as_method(windata_setvalue), "banks_setvalue"},
        {as_method(windata_unselected), "unselected"},
        {as_method(windata_dv), "getdataview"},
    };
    for (const auto &entry : cant)
        class_addmethod(c, entry.m, entry.name, ATOMTYPE_CANT, 0);
    param_table_box_addattributes(
        c,
        {offsetof(t_param_banks_windata, brgba), offsetof(t_param_banks_windata, frgba),
         offsetof(t_param_banks_windata, rowheight), offsetof(t_param_banks_windata, owner),
         offsetof(t_param_banks_windata, dv)},
        as_method(param_table_box_rowheight_set<t_param_banks_windata>));
    class_attr_addattr_parse(c, "brgba", "default", gensym("float64"), 0, "1. 1. 1. 1.");
    class_attr_addattr_parse(c, "frgba", "default", gensym("float64"), 0, "0.95 0.95 0.95 1.");
    // Has its own setter because a change must also reach the data view and redraw the box, which
    // storing at the offset alone would not do.
    class_addattr(c, attr_offset_array_new("selectcolor", gensym("float64"), 4, 0, nullptr,
                                           as_method(selectcolor_set), 0,
                                           long(offsetof(t_param_banks_windata, selectcolor))));
    class_register(gensym("box"), c);
    s_class = c;
}

} // namespace vyl::paramwindows
