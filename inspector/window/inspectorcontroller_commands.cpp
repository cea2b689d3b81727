/*
 * The inspector window's commands, one table: what each does with the
 * inspector box and its selected row, and when it can run (with its check
 * mark).  Every command does nothing without an inspector box or, where it
 * needs one, without a selected row.
 */
#include "inspectorcontroller_record.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/mess.h"
#include "vyl/internal/jdataview.h"
#include "vyl/internal/jinspector_tools.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/objectlist.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jcommand.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/patcherview.h"
#include "vyl/refpage.h"
#include "vyl/translation.h"

namespace {

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// The cast keeps a null box null, so the other helpers can use the result as a plain test for an
// inspector box.
t_jinspector *insp(t_inspectorcontroller *x)
{
    return reinterpret_cast<t_jinspector *>(inspectorcontroller_getinspector(x));
}

// Null both without an inspector box and without a selected row, so one test covers the two cases.
t_attreditor *row(t_inspectorcontroller *x)
{
    return insp(x) ? jinspector_selectedrow(insp(x)) : nullptr;
}

// With several objects inspected, the first one in the list decides for all of them.
t_object *first_inspectee(t_inspectorcontroller *x)
{
    return insp(x) ? objectlist_getfirst(insp(x)->inspectees) : nullptr;
}

// False also when nothing is inspected, so a false answer doesn't prove there is an object;
// act_attr_ref tests for one separately.
bool patcher_inspected(t_inspectorcontroller *x)
{
    t_object *first = first_inspectee(x);
    return first && jpatcher_is_patcher(first);
}

// Leaves the check mark alone, so it keeps the -1 that inspectorcontroller_commandenabled put
// there. The other tests that ignore their second argument do the same.
long with_box(t_inspectorcontroller *x, long *)
{
    return insp(x) != nullptr;
}

long with_row(t_inspectorcontroller *x, long *)
{
    return row(x) != nullptr;
}

long always(t_inspectorcontroller *, long *)
{
    return 1;
}

/* "%s Attribute" with the command's label, as the menu item reads. */
void name_attribute_item(const char *command, const char *fallback)
{
    // The command may be missing or have no label, and the translated fallback takes its place.
    // The format is translated too, so each translation must keep exactly one %s. With the label
    // "Copy" and an untranslated format the item reads "Copy Attribute"; longer text is cut at 255
    // characters.
    t_jcommand *c = jcommand_lookup(sym(command));
    char text[256];
    std::snprintf(text, sizeof text, gensym_tr("%s Attribute")->s_name,
                  c && c->label ? c->label->s_name : gensym_tr(fallback)->s_name);
    jmenu_command_settext(sym(command), text);
}

// Differs from cell_editor_open only in the last argument, 0 here and 1 there. Cutting needs this
// one, plain text pasting the other.
bool cell_text_highlighted(t_inspectorcontroller *x)
{
    return insp(x) && insp(x)->dv && jdataview_iscelltextselected(insp(x)->dv, 0);
}

bool cell_editor_open(t_inspectorcontroller *x)
{
    return insp(x) && insp(x)->dv && jdataview_iscelltextselected(insp(x)->dv, 1);
}

bool clipboard_has(long type)
{
    // The clipboard object is made for this one question and freed before returning, so the answer
    // has to be kept in a local. If it can't be made, the clipboard counts as empty.
    t_object *clipboard = static_cast<t_object *>(object_new(sym("nobox"), sym("clipboard")));
    if (!clipboard)
        return false;
    // The type number travels as a pointer-sized argument, and the pointer that comes back is a
    // yes or no, not an address to follow.
    const bool has = object_method(clipboard, sym("hasdatatype"), reinterpret_cast<void *>(type)) != nullptr;
    object_free(clipboard);
    return has;
}

// ---- Actions ----

long act_addattr(t_inspectorcontroller *x)
{
    // Preset so the atom is defined whatever the tool does with it; the answer isn't read here.
    t_atom result;
    atom_setlong(&result, 0);
    jinspector_tool_addinstance(insp(x), &result);
    return 1;
}

long act_removeattr(t_inspectorcontroller *x)
{
    t_atom result;
    atom_setlong(&result, 0);
    jinspector_tool_removeinstance(insp(x), &result);
    return 1;
}

long act_reveal(t_inspectorcontroller *x)
{
    objectlist_show(insp(x)->inspectees);
    return 1;
}

long act_freeze(t_inspectorcontroller *x)
{
    // A toggle: a frozen state passes 0 and an unfrozen one passes 1. act_unfreeze passes 0
    // whatever the state is.
    jinspector_tool_freeze(insp(x), jinspector_tool_freezestate(insp(x)) ? 0 : 1);
    return 1;
}

long act_unfreeze(t_inspectorcontroller *x)
{
    jinspector_tool_freeze(insp(x), 0);
    return 1;
}

t_jcolumn *attrname_column(t_inspectorcontroller *x)
{
    return insp(x) && insp(x)->dv ? jdataview_getnamedcolumn(insp(x)->dv, sym("attrname")) : nullptr;
}

long act_showattrs(t_inspectorcontroller *x)
{
    // Without the column there is nothing to toggle, yet the command still counts as handled.
    t_jcolumn *column = attrname_column(x);
    if (!column)
        return 1;
    // The new state goes to three places that must agree: the column itself, this inspector's
    // attrvisible and the shared setting behind inspectorcontroller_showattrs().
    const long shown = jcolumn_getvisible(column) ? 0 : 1;
    jcolumn_setvisible(column, shown);
    insp(x)->attrvisible = char(shown);
    *inspectorcontroller_showattrs() = char(shown);
    return 1;
}

long act_showheader(t_inspectorcontroller *x)
{
    t_jdataview *dv = insp(x)->dv;
    // The header's height is its only state here: anything above 0 counts as shown. A shown header
    // goes to 0 and a hidden one comes back at 24, whatever height it had before. The shared
    // setting gets the new state, so the opposite of "shown".
    const bool shown = jdataview_getcolumnheaderheight(dv) > 0;
    jdataview_setcolumnheaderheight(dv, shown ? 0 : 24);
    *inspectorcontroller_showcolumnheader() = char(shown ? 0 : 1);
    return 1;
}

// For commands that exist in the table for their enabled state alone; 1 reports them as handled.
long act_nothing(t_inspectorcontroller *)
{
    return 1;
}

/* The target view's own command, while the view lives; -1 without it. */
long to_target(t_inspectorcontroller *x, const char *command)
{
    // The -1 passes unchanged through run, which keeps "no view" apart from 0 for an unknown
    // command and 1 for a handled one.
    t_object *view = inspectorcontroller_gettargetview(x);
    if (!view)
        return -1;
    t_atom result;
    atom_setlong(&result, 0);
    object_method_typed(view, sym(command), 0, nullptr, &result);
    return 1;
}

long act_undo(t_inspectorcontroller *x)
{
    return to_target(x, "undo");
}

long act_redo(t_inspectorcontroller *x)
{
    return to_target(x, "redo");
}

long act_cut(t_inspectorcontroller *x)
{
    // Repeats the test of can_cut because run calls the action without asking whether the command
    // is enabled.
    if (cell_text_highlighted(x))
        jdataview_cellcut(insp(x)->dv);
    return 1;
}

// Serves both "copy" and "copyattribute"; the two differ only in their enabling function.
long act_copy(t_inspectorcontroller *x)
{
    jinspector_copy(insp(x));
    return 1;
}

long act_paste(t_inspectorcontroller *x)
{
    jinspector_paste(insp(x));
    return 1;
}

/* The reference page of the selected attribute, by the application. */
long act_attr_ref(t_inspectorcontroller *x)
{
    t_attreditor *e = row(x);
    t_object *first = first_inspectee(x);
    char page[1024] = "patcher"; // the size a "refpagename" answer may fill
    if (!patcher_inspected(x) && first) {
        // For a box, the page is that of the object inside it; an inspectee without such an object
        // stands for itself. When a patcher or nothing is inspected, this block is skipped and the
        // page stays "patcher".
        t_object *object = jbox_get_object(first);
        if (!object)
            object = first;
        t_object *patcher = jbox_get_patcher(first);
        // A missing patcher and an empty namespace name both lead to the "box" namespace below.
        t_symbol *name_space = patcher ? object_attr_getsym(patcher, sym("classnamespace")) : nullptr;
        // The class name goes in first, so the buffer holds a usable page name before the lookup
        // gets its chance to replace it.
        std::snprintf(page, sizeof page, "%s", object_classname(object)->s_name);
        object_getrefpagefilename_ext(object, name_space && name_space->s_name[0] ? name_space : sym("box"), page);
    }
    t_atom args[3];
    // The page "patcher" becomes "patcher.vylref.xml".
    const std::string file = std::string(page) + ".vylref.xml";
    atom_setsym(args, gensym(file.c_str()));
    atom_setsym(args + 1, sym("reference"));
    // The row can't be null here: the table marks this command as needing one, and run checks that
    // before calling.
    atom_setsym(args + 2, e->name);
    // The application is whatever object the symbol "vyl" is bound to; with none bound, the
    // command does nothing.
    if (t_object *app = sym("vyl")->s_thing)
        object_method_typed(app, sym("showdoc"), 3, args, nullptr);
    return 1;
}

long act_makeselectedattr(t_inspectorcontroller *x)
{
    t_object *box = first_inspectee(x);
    t_object *view = inspectorcontroller_gettargetview(x);
    if (!box || !view)
        return 1;
    jbox_quickref_makeobject(reinterpret_cast<t_jbox *>(box), view, 0, row(x)->name);
    // The view's selection is set to this one box after the new object has been made from the
    // selected attribute.
    t_atom a;
    atom_setobj(&a, box);
    object_attr_setvalueof(view, sym("selectedboxes"), 1, &a);
    return 1;
}

long act_sidebarpatcherinspector(t_inspectorcontroller *x)
{
    inspectorcontroller_togglepatcher(x);
    return 1;
}

// Like the tool calls after it, this relies on run having found both a box and a selected row.
long act_revert(t_inspectorcontroller *x)
{
    jinspector_tool_revert(insp(x));
    return 1;
}

long act_setdefault(t_inspectorcontroller *x)
{
    jinspector_tool_default(insp(x));
    return 1;
}

long act_setnameddefault(t_inspectorcontroller *x)
{
    jinspector_tool_settonamedvalue(insp(x));
    return 1;
}

long act_setfrozen(t_inspectorcontroller *x)
{
    jinspector_tool_settofrozenvalue(insp(x));
    return 1;
}

long act_closesidebar(t_inspectorcontroller *x)
{
    if (t_object *view = inspectorcontroller_gettargetview(x))
        object_method(view, sym("closesidebar"));
    return 1;
}

// ---- When they can run ----

long can_removeattr(t_inspectorcontroller *x, long *)
{
    // The row's own object list is used, not the inspector's, and its first object decides. An
    // empty list disables the command.
    t_attreditor *e = row(x);
    t_object *first = e ? objectlist_getfirst(e->list) : nullptr;
    return first && object_attr_attr_getlong(first, e->name, sym("instanceattr"));
}

long can_freeze(t_inspectorcontroller *x, long *checked)
{
    // The check mark is set as soon as a row exists, before it is known whether the command can
    // run. A frozen row whose attribute has "nofreeze" thus answers 0 with the mark at 1.
    t_attreditor *e = row(x);
    if (!e)
        return 0;
    *checked = jinspector_tool_freezestate(insp(x)) ? 1 : 0;
    t_object *first = objectlist_getfirst(e->list);
    const bool nofreeze = first && object_attr_attr_getlong(first, e->name, sym("nofreeze"));
    // With an empty list this is false, so the command is disabled even though "nofreeze" is false
    // as well.
    const bool settable = first && object_attr_usercanset(first, e->name);
    return !nofreeze && settable;
}

long can_unfreeze(t_inspectorcontroller *x, long *)
{
    return row(x) && jinspector_tool_freezestate(insp(x));
}

long can_showattrs(t_inspectorcontroller *x, long *checked)
{
    // A box without the column still enables the command, with the mark at 0; no box at all
    // disables it and leaves the mark at -1.
    t_jcolumn *column = attrname_column(x);
    if (!insp(x))
        return 0;
    *checked = column && jcolumn_getvisible(column) ? 1 : 0;
    return 1;
}

long can_showheader(t_inspectorcontroller *x, long *checked)
{
    if (!insp(x) || !insp(x)->dv)
        return 0;
    *checked = jdataview_getcolumnheaderheight(insp(x)->dv) > 0 ? 1 : 0;
    return 1;
}

long can_showattrdetails(t_inspectorcontroller *x, long *checked)
{
    *checked = 0;
    return insp(x) != nullptr;
}

long target_enabled(t_inspectorcontroller *x, const char *command)
{
    // Asking without a view gives 0, disabled, whereas running the same command without one gives
    // -1.
    t_object *view = inspectorcontroller_gettargetview(x);
    return view ? object_commandenabled(view, sym(command)) : 0;
}

long can_undo(t_inspectorcontroller *x, long *)
{
    return target_enabled(x, "undo");
}

long can_redo(t_inspectorcontroller *x, long *)
{
    return target_enabled(x, "redo");
}

long can_cut(t_inspectorcontroller *x, long *)
{
    return row(x) && cell_text_highlighted(x);
}

long can_copy(t_inspectorcontroller *x, long *)
{
    if (!row(x))
        return 0;
    // Asking has a side effect: the menu item is renamed while no cell text is highlighted, since
    // the copy then concerns the attribute. With highlighted text the label is left as it is.
    if (!cell_text_highlighted(x))
        name_attribute_item("copy", "Copy");
    return 1;
}

long can_paste(t_inspectorcontroller *x, long *)
{
    if (!row(x))
        return 0;
    // Type 16 is tried first and wins when the clipboard holds both types: it renames the item and
    // needs no open cell editor. Type 1 counts only while a cell is being edited.
    if (clipboard_has(16)) {
        name_attribute_item("paste", "Paste");
        return 1;
    }
    return clipboard_has(1) && cell_editor_open(x);
}

long can_makeselectedattr(t_inspectorcontroller *x, long *)
{
    return row(x) && !patcher_inspected(x);
}

long can_sidebarpatcherinspector(t_inspectorcontroller *x, long *checked)
{
    *checked = x->showpatcherinspector;
    return 1;
}

long can_revert(t_inspectorcontroller *x, long *)
{
    return insp(x) && jinspector_tool_revert_enabled(insp(x));
}

long can_setdefault(t_inspectorcontroller *x, long *)
{
    return insp(x) && jinspector_tool_default_enabled(insp(x));
}

long can_setnameddefault(t_inspectorcontroller *x, long *)
{
    return insp(x) && jinspector_tool_settonamedvalue_enabled(insp(x));
}

long can_setfrozen(t_inspectorcontroller *x, long *)
{
    return insp(x) && jinspector_tool_settofrozenvalue_enabled(insp(x));
}

long can_closesidebar(t_inspectorcontroller *x, long *)
{
    return x->sidebar != 0;
}

long can_titleenabler(t_inspectorcontroller *x, long *checked)
{
    if (!x->windowview)
        return 0;
    *checked = object_method(x->windowview, sym("hasfocus")) != nullptr ? 1 : 0;
    return 1;
}

// The action and its test are independent: run never calls "can", so an action has to cope with a
// command that is not enabled.
struct Command {
    const char *name;
    long (*act)(t_inspectorcontroller *x);
    long (*can)(t_inspectorcontroller *x, long *checked);
    bool needsbox; // the action needs an inspector box
    bool needsrow; // and a selected row
};

// Both registration and dispatch read this table, so a new command needs just a row here. Names
// must be unique, because lookup stops at the first match and a later duplicate would never run.
const Command k_commands[] = {
    {"addattr", act_addattr, with_box, true, false},
    {"removeattr", act_removeattr, can_removeattr, true, true},
    {"attr_reveal", act_reveal, with_box, true, false},
    {"freeze", act_freeze, can_freeze, true, true},
    {"unfreeze", act_unfreeze, can_unfreeze, true, true},
    {"showattrs", act_showattrs, can_showattrs, true, false},
    {"showheader", act_showheader, can_showheader, true, false},
    {"showattrdetails", act_nothing, can_showattrdetails, true, false},
    {"undo", act_undo, can_undo, false, false},
    {"redo", act_redo, can_redo, false, false},
    {"cut", act_cut, can_cut, true, true},
    {"copy", act_copy, can_copy, true, true},
    {"copyattribute", act_copy, with_row, true, true},
    {"paste", act_paste, can_paste, true, true},
    {"attr_ref", act_attr_ref, with_row, true, true},
    {"makeselectedattr", act_makeselectedattr, can_makeselectedattr, true, true},
    {"sidebarpatcherinspector", act_sidebarpatcherinspector, can_sidebarpatcherinspector, false, false},
    {"revert", act_revert, can_revert, true, true},
    {"setdefault", act_setdefault, can_setdefault, true, true},
    {"setnameddefault", act_setnameddefault, can_setnameddefault, true, true},
    {"setfrozen", act_setfrozen, can_setfrozen, true, true},
    {"closesidebar", act_closesidebar, can_closesidebar, false, false},
    {"sidebarsearchbarenabler", act_nothing, always, false, false},
    {"titleenabler", act_nothing, can_titleenabler, false, false},
};

// Compares the text of the names; a null name matches no row.
const Command *command_named(t_symbol *name)
{
    for (const Command &c : k_commands)
        if (name && std::strcmp(c.name, name->s_name) == 0)
            return &c;
    return nullptr;
}

// Answers 0 for an unknown command and otherwise what the action returns. A missing box or row
// counts as handled: "cut" with a box but no selected row gives 1 without reaching act_cut.
long run(t_inspectorcontroller *x, t_symbol *name)
{
    const Command *c = command_named(name);
    if (!c)
        return 0;
    if ((c->needsbox && !insp(x)) || (c->needsrow && !row(x)))
        return 1;
    return c->act(x);
}

/* As a message from the view: the result atom says it was handled. */
t_kernel_err command_message(t_inspectorcontroller *x, t_symbol *s, long, t_atom *, t_atom *rv)
{
    const long result = run(x, s);
    if (rv)
        atom_setlong(rv, result);
    return KERNEL_ERR_NONE;
}

// The result is carried in the pointer, so an unknown command comes back as null.
void *command_handler(t_inspectorcontroller *x, t_symbol *s, void *, void *, void *)
{
    return reinterpret_cast<void *>(run(x, s));
}

long command_enabler(t_inspectorcontroller *x, t_symbol *s)
{
    return inspectorcontroller_commandenabled(x, s, nullptr);
}

} // namespace

long inspectorcontroller_commandenabled(t_inspectorcontroller *x, t_symbol *command, long *checked)
{
    // Stands in for a null "checked", so the functions in the table can write the mark without
    // testing the pointer.
    long ignored = -1;
    if (!checked)
        checked = &ignored;
    *checked = -1;
    // A null controller and an unknown command both give -1, which callers can tell from 0, a
    // known command that can't run now.
    const Command *c = x ? command_named(command) : nullptr;
    return c ? c->can(x, checked) : -1;
}

void inspectorcontroller_addcommands(t_class *c)
{
    // The same three functions serve every command; they receive its name as a symbol and find the
    // row again through command_named.
    for (const Command &command : k_commands)
        class_addcommand(c, as_method(command_handler), as_method(command_enabler), as_method(command_message),
                         command.name);
}
