/*
 * The chooser's selection and output: selecting by message or by a click
 * in the table view, the message an item makes (with the prefix folder's
 * rules), the output of one item or of the whole multiple selection, and
 * the stored value of presets and parameters.
 */
#include <cstring>

#include "chooser_internal.h"
#include "vyl/atom.h"
#include "vyl/atom_format.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/class.h"
#include "vyl/internal/jdataview.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/pathobject.h"
#include "vyl/preset.h"
#include "vyl/proxy.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/systime.h"

namespace vyl::inspector::chooser {

namespace {

// Outlets 0 and 1 carry index and item of a plain selection, 2 and 3 the same for a double click,
// 4 leads to the preview player and 5 carries the count.
t_outlet *outlet(Chooser *x, long n)
{
    return static_cast<t_outlet *>(x->outlets[n]);
}

/* The item as a message: selector and arguments by the prefix rules. */
void send_item(Chooser *x, t_outlet *out, const std::string &item)
{
    // Mode 0 sends prefix and item joined as one selector: prefix "drums/" and item "kick" give
    // the message "drums/kick".
    if (x->prefixpath && x->prefix_mode == 0) {
        outlet_anything(out, gensym(item_fullpath(x, item).c_str()), 0, nullptr);
        return;
    }
    // Mode 1 sends the prefix as the selector and the item as its single argument, so "drums/" and
    // "kick" stay apart.
    if (x->prefixpath && x->prefix_mode == 1) {
        t_atom arg;
        atom_setsym(&arg, gensym(item.c_str()));
        outlet_anything(out, x->prefix, 1, &arg);
        return;
    }
    // The whole text becomes one selector symbol, so an item "kick 1" is not split into a word and
    // a number.
    outlet_anything(out, gensym(item.c_str()), 0, nullptr);
}

void output_selection(Chooser *x, long dbl)
{
    t_rowref *rows = jdataview_getselectedrows(x->view);
    // Both vectors begin with an unused element, so data() + 1 is a valid pointer even when no row
    // is selected; the counts sent below leave it out.
    std::vector<t_atom> items(1), indexes(1);
    // The row list ends with a null reference, which is why rows count from 1 and the index is the
    // row less 1. At most 1024 rows are sent.
    for (long i = 0; rows && rows[i] && i < 1024; i++) {
        const long index = row_of(rows[i]) - 1;
        const std::string item = item_at(x, index);
        const bool full = x->prefixpath && x->prefix_mode == 0;
        items.emplace_back();
        atom_setsym(&items.back(), gensym((full ? item_fullpath(x, item) : item).c_str()));
        indexes.emplace_back();
        atom_setlong(&indexes.back(), index);
    }
    sysmem_freeptr(rows);
    outlet_anything(outlet(x, dbl ? 3 : 1), gensym("selecteditems"), short(items.size() - 1), items.data() + 1);
    outlet_anything(outlet(x, dbl ? 2 : 0), gensym("selectedindices"), short(indexes.size() - 1), indexes.data() + 1);
}

// The range is checked first, so a number without an item neither selects nor sends anything.
void chooser_int(Chooser *x, t_atom_long n)
{
    if (n < 0 || n >= item_count(x))
        return;
    // Selecting comes before the output: a multiple selection is read back from the view, and a
    // "next" sent in answer to the output must start from the new item.
    chooser_doset(x, long(n));
    chooser_output(x, long(n), 0);
}

// The cast cuts off the fraction, so 2.9 selects item 2 and -0.5 selects item 0.
void chooser_float(Chooser *x, double f)
{
    chooser_int(x, t_atom_long(f));
}

void chooser_bang(Chooser *x)
{
    // The index is checked again because deleting items does not change selected, which may by now
    // lie past the end.
    if (x->selected >= 0 && x->selected < item_count(x))
        chooser_output(x, x->selected, 0);
}

void chooser_set(Chooser *x, t_atom_long n)
{
    chooser_doset(x, long(n));
}

// Does not wrap round: from the last of three items it asks for index 3, which chooser_int
// ignores.
void chooser_next(Chooser *x)
{
    chooser_int(x, x->selected + 1);
}

void chooser_prev(Chooser *x)
{
    if (x->selected > 0)
        chooser_int(x, x->selected - 1);
}

// Like chooser_next but without output; chooser_doset does the range check here.
void chooser_setnext(Chooser *x)
{
    chooser_doset(x, x->selected + 1);
}

void chooser_setprev(Chooser *x)
{
    if (x->selected > 0)
        chooser_doset(x, x->selected - 1);
}

/* A message is looked for as an item's exact text. */
void chooser_anything(Chooser *x, t_symbol *s, long argc, t_atom *argv)
{
    std::string text = s->s_name;
    if (argc > 0) {
        char *rest = nullptr;
        long size = 0;
        atom_gettext(argc, argv, &size, &rest, ATOM_GETTEXT_RAW_SYMBOLS);
        // One space joins selector and arguments, so the message kick 1 is compared as "kick 1",
        // the form in which chooser_append stores such atoms.
        text += std::string(" ") + (rest ? rest : "");
        sysmem_freeptr(rest);
    }
    long found = -1;
    {
        std::lock_guard<std::mutex> lock(*x->mutex);
        // The first of several equal items wins. The lock ends before chooser_int, because its
        // output may bring back an "append", which takes the same mutex, and a std::mutex must not
        // be locked twice by one thread.
        for (size_t i = 0; i < x->items->size() && found < 0; i++)
            if ((*x->items)[i] == text)
                found = long(i);
    }
    if (found >= 0)
        chooser_int(x, found);
}

void chooser_preset(Chooser *x)
{
    preset_int(x, x->selected);
}

t_kernel_err chooser_getvalueof(Chooser *x, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEMORY;
    atom_setlong(*atoms, x->selected);
    return KERNEL_ERR_NONE;
}

// A restored value goes through chooser_int, so it is sent out as well as selected; an index
// outside the list is ignored and still answered without error.
t_kernel_err chooser_setvalueof(Chooser *x, long count, t_atom *atoms)
{
    if (count > 0 && atoms)
        chooser_int(x, atom_getlong(atoms));
    return KERNEL_ERR_NONE;
}

void report_click(Chooser *x, long row, long dbl)
{
    // While chooser_doset selects a cell, the view's report of it ends here; otherwise a plain
    // "set" would send output.
    if (x->guard)
        return;
    x->lastreport = systime_ms();
    x->selected = row - 1;
    object_notify(x, gensym("modified"), nullptr);
    chooser_output(x, row - 1, dbl);
    ask_redraw(x);
}

void chooser_selectedrow(Chooser *x, t_rowref rowid)
{
    report_click(x, row_of(rowid), 0);
}

void chooser_doubleclick(Chooser *x, t_symbol *, t_rowref rowid)
{
    report_click(x, row_of(rowid), 1);
}

} // namespace

/* A click on the row already selected reports it again, once the
   double-click interval has passed since the last report. */
void report_selected_click(Chooser *x, long row)
{
    if (!x->selectedclick || row - 1 != x->selected)
        return;
    // With an interval of 500 ms, a click 300 ms after the last report is dropped, as it may be
    // the second half of a double click, which chooser_doubleclick reports.
    if (systime_ms() - x->lastreport <= uint32_t(dataview_doubleclick_interval()))
        return;
    report_click(x, row, 0);
}

// Joins the two without adding a separator, so the prefix has to end with its own.
std::string item_fullpath(Chooser *x, const std::string &item)
{
    return std::string(x->prefix ? x->prefix->s_name : "") + item;
}

void chooser_doset(Chooser *x, long index)
{
    if (index < 0 || index >= item_count(x))
        return;
    // The index is stored before the notification, so whoever reads the value in answer to
    // "modified" gets the new one.
    x->selected = index;
    object_notify(x, gensym("modified"), nullptr);
    x->guard = true;
    jdataview_selectcell(x->view, gensym("list"), rowref(index + 1));
    x->guard = false;
    ask_redraw(x);
}

// The item leaves before its index, so a receiver has the text by the time the index arrives. With
// multiselect on, the index argument is not used and the view's selected rows are sent.
void chooser_output(Chooser *x, long index, long dbl)
{
    if (x->multiselect) {
        output_selection(x, dbl);
        return;
    }
    const std::string item = item_at(x, index);
    send_item(x, outlet(x, dbl ? 3 : 1), item);
    outlet_int(outlet(x, dbl ? 2 : 0), index);
}

// The parameters of each handler go with the types registered beside its name: ATOMTYPE_GIMME
// passes symbol, count and atoms, ATOMTYPE_LONG a single integer. Change both together.
void add_output_messages(t_class *c)
{
    class_addmethod(c, as_method(chooser_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(chooser_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(chooser_bang), "bang", 0);
    class_addmethod(c, as_method(chooser_set), "set", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(chooser_next), "next", 0);
    class_addmethod(c, as_method(chooser_prev), "prev", 0);
    class_addmethod(c, as_method(chooser_setnext), "setnext", 0);
    class_addmethod(c, as_method(chooser_setprev), "setprev", 0);
    class_addmethod(c, as_method(chooser_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(chooser_preset), "preset", 0);
    class_addmethod(c, as_method(chooser_getvalueof), "getvalueof", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(chooser_setvalueof), "setvalueof", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(chooser_selectedrow), "selectedrow", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(chooser_doubleclick), "doubleclick", ATOMTYPE_CANT, 0);
}

} // namespace vyl::inspector::chooser
