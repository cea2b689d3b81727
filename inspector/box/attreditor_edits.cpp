/*
 * Editing a row of the inspector box: which cell the row's value and name
 * get, a value set on every object of the row (on boxes as one undoable
 * edit of their patcher's controller), the brackets around a continuous
 * or committed edit with the value to revert to, renaming an instance
 * attribute, the file types of a file cell, and the cell's clue.
 */
#include "row_parts.h"

#include <cstring>

#include "vyl/attr_args.h"
#include "vyl/atom_format.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/hashtab.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attr_query.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/filekind.h"
#include "vyl/internal/jinspector.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/objectlist.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/refpage.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

using vyl::inspector::sym;
using vyl::inspector::editor_of;
using vyl::inspector::first_of;

namespace {

// Cell kinds and the option bits of the cells.
constexpr long kind_none = 0, kind_checkbox = 1, kind_text = 2, kind_colour = 4, kind_menu = 5;
// onesymbol and menuindex share 0x1, so the bit has a meaning only together with the cell's kind:
// the first goes with text cells, the second with menu cells.
constexpr long option_onesymbol = 0x1, option_menuindex = 0x1, option_fontmenu = 0x2, option_itemlist = 0x8,
               option_nofontpanel = 0x10, option_clearitem = 0x20, option_fixedwidthfonts = 0x80,
               option_disabled = 0x1000;

// Asks the first object of the row, which thereby answers for all objects of the list.
bool flagged(t_attreditor *e, const char *which)
{
    return object_attr_attr_getlong(first_of(e), e->name, sym(which)) != 0;
}

// A substring test: "filefolder" contains "file", while "filtertext" does not and so gets as far
// as the table of text types.
bool contains(t_symbol *type, const char *part)
{
    return std::strstr(type->s_name, part) != nullptr;
}

struct Cell {
    long kind, options;
};

/* The kind and options of a settable value of the editor type. */
Cell cell_of_type(t_attreditor *e, t_symbol *type)
{
    // Exact matches. Symbols are unique per spelling, so comparing pointers compares names. The
    // type must not be null, as the tests further down read its characters.
    const struct {
        const char *type;
        Cell cell;
    } by_type[] = {
        {"rgba", {kind_colour, 0}},
        {"onoff", {kind_checkbox, 0}},
        {"enum", {kind_menu, option_itemlist}},
        {"enumindex", {kind_menu, option_itemlist | option_menuindex}},
        {"fontsize", {kind_text, 0x800}},
        {"text_onesymbol", {kind_text, option_onesymbol}},
    };
    for (const auto &entry : by_type)
        if (type == sym(entry.type))
            return entry.cell;
    // The font menu's options add up from attributes of the attribute. With "nofontpanel" and
    // "clearitem" both set they are 0x8 | 0x2 | 0x10 | 0x20 = 0x3a, and a fixed-width font panel
    // makes that 0xba.
    if (type == sym("font")) {
        long options = option_itemlist | option_fontmenu;
        options |= flagged(e, "nofontpanel") ? option_nofontpanel : 0;
        options |= flagged(e, "clearitem") ? option_clearitem : 0;
        options |= object_attr_getlong(first_of(e), sym("fontpanel_isfixedwidth")) ? option_fixedwidthfonts : 0;
        return {kind_menu, options};
    }
    // Must come before the test for "file", which a "fileclear" type would pass as well and so
    // lose its own options. Besides choosing the cell, this leaves the type in e->filekind, where
    // jinspector_getcellfiletypes finds it.
    if (contains(type, "fileclear")) {
        e->filekind = type;
        return {kind_text, 0x10009};
    }
    // Takes any remaining type with one of these words in it, "filefolder" for instance. The whole
    // type is kept, not just the word, because the file types are later chosen by it.
    if (contains(type, "file") || contains(type, "patcher") || contains(type, "application")) {
        e->filekind = type;
        return {kind_text, 0x19};
    }
    const struct {
        const char *type;
        long options;
    } texts[] = {
        {"text_large", 0x48},  {"text_large_stringobject", 0x4448}, {"time", 0x80},     {"filtertext", 0x2000},
        {"pitch", 0x8000},     {"text_large_onesymbol", 0x49},      {"scanbutton", 0x20408},
    };
    for (const auto &entry : texts)
        if (type == sym(entry.type))
            return {kind_text, entry.options};
    if (type == sym("style"))
        return {kind_menu, 0x48};
    // The fallback for an editor type that matched nothing above: a text cell whose options depend
    // on what object_attr_numeric answers, 0x200 for 1, 0x100 for 2 and none otherwise.
    const long numeric = object_attr_numeric(first_of(e), e->name);
    return {kind_text, numeric == 1 ? 0x200 : numeric == 2 ? 0x100 : 0};
}

// Tells the data view which cell to show in the value column. For a settable file attribute it
// also has the side effect of cell_of_type, filling in the editor's filekind.
void jinspector_value_rowcomponent(t_jinspector *, t_symbol *, t_rowref rowid, long *kind, long *options,
                                   t_symbol **extra)
{
    t_attreditor *e = editor_of(rowid);
    t_object *first = first_of(e);
    Cell cell = {kind_none, 0};
    // A value the user can't set gets no cell, except that of an instance attribute, which gets a
    // plain text cell whatever its editor type.
    if (!object_attr_usercanset(first, e->name))
        cell = {flagged(e, "instanceattr") ? kind_text : kind_none, 0};
    else
        cell = cell_of_type(e, object_attr_geteditortype(first, e->name));
    // Added last, so that it joins the options of whichever branch was taken. The kind stays as it
    // is: a disabled checkbox is still a checkbox.
    if (object_attr_getdisabled(first, e->name))
        cell.options |= option_disabled;
    *kind = cell.kind;
    *options = cell.options;
    *extra = e->name;
}

// The name is editable for instance attributes alone, and then as a single symbol, which is also
// what acceptable_name demands of the new name.
void jinspector_name_rowcomponent(t_jinspector *, t_symbol *, t_rowref rowid, long *kind, long *options,
                                  t_symbol **extra)
{
    t_attreditor *e = editor_of(rowid);
    const bool instance = flagged(e, "instanceattr");
    *kind = instance ? kind_text : kind_none;
    *options = instance ? option_onesymbol : 0;
    *extra = e->name;
}

// ---- Renaming an instance attribute ----

void refuse_rename(t_symbol *from, const t_atom *to)
{
    char *text = nullptr;
    long size = 0;
    // The text starts as null with size 0, so atom_gettext allocates it and it has to be freed
    // below. If there is no text the message shows an empty name.
    atom_gettext(1, const_cast<t_atom *>(to), &size, &text, 0);
    error("inspector: cannot rename %s to %s", from->s_name, text ? text : "");
    sysmem_freeptr(text);
}

/* A plain symbol that no object of the list has as an attribute yet. */
bool acceptable_name(t_attreditor *e, const t_atom *to)
{
    if (atom_gettype(to) != ATOMTYPE_SYM)
        return false;
    t_symbol *name = atom_getsym(to);
    // Blanks, semicolons and commas would split the name when it is written in a message:
    // "my_attr" passes, "my attr" is refused.
    if (!name || !name->s_name[0] || std::strpbrk(name->s_name, " \t\n;,"))
        return false;
    // One object that already has the name is enough to refuse it, as the rename applies to the
    // list as a whole.
    for (long i = 0; i < objectlist_count(e->list); ++i)
        if (object_attr_get(e->list->objects[i], name))
            return false;
    return true;
}

// Renames by making a second attribute with the old one's value, moving the editor over to it and
// deleting the old one. The new name is checked first, so a refused rename leaves attribute,
// editor and table as they were.
void jinspector_name_setvalue(t_jinspector *x, t_symbol *, t_rowref rowid, long count, t_atom *atoms)
{
    t_attreditor *e = editor_of(rowid);
    if (count < 1 || !atoms)
        return;
    // Entering the name unchanged is no error. It has to be caught here, because acceptable_name
    // would find the attribute on the objects and refuse it.
    if (atom_gettype(atoms) == ATOMTYPE_SYM && atom_getsym(atoms) == e->name)
        return;
    if (!acceptable_name(e, atoms)) {
        refuse_rename(e->name, atoms);
        return;
    }
    t_symbol *from = e->name, *to = atom_getsym(atoms);
    t_atom names[2];
    atom_setsym(names, from);
    atom_setsym(names + 1, to);
    // Sent while the attribute still exists under its old name. The data is two atoms, the old
    // name and then the new, and not an attribute object as with "attr_modified".
    objectlist_notify(e->list, sym("attr_renamed"), names);
    long n = 0;
    t_atom *value = nullptr;
    // The value is fetched into an array of its own, since the old attribute is deleted further
    // down. The array is freed once the new attribute has been made from it.
    object_attr_getvalueof(first_of(e), from, &n, &value);
    t_object *made = objectlist_addattr(x->inspectees, to, sym("atom"), 0, n, value);
    sysmem_freeptr(value);
    // The editor lets go of the old attribute before that is deleted, then attaches to the new
    // one. If none was made, e->attr becomes null and there is nothing to attach to.
    if (e->attr)
        object_detach_byptr(e, e->attr);
    e->attr = made;
    if (made)
        object_attach_byptr_register(e, made, sym("nobox"));
    objectlist_deleteattr(e->list, from);
    // Chucking takes the entry out without freeing the editor, which is stored again under the new
    // name just below. hashtab_delete would free it while the row still uses it.
    hashtab_chuckkey(x->editors, from);
    e->name = to;
    hashtab_store(x->editors, to, &e->a_ob);
    jdataview_redrawrow(x->dv, e);
}

// ---- Setting a value ----

t_object *controller_of_box(t_object *box)
{
    t_object *patcher = box ? jbox_get_patcher(box) : nullptr;
    return patcher ? jpatcher_get_controller(patcher) : nullptr;
}

// Sets the value on the objects of the row by one of two ways: boxes go through their patcher's
// controller, so the edit can be undone, while other objects are set directly and the box's owner
// is told.
void jinspector_value_setvalue(t_jinspector *x, t_symbol *, t_rowref rowid, long count, t_atom *atoms)
{
    t_attreditor *e = editor_of(rowid);
    t_object *first = first_of(e);
    if (!first)
        return;
    if (x->boxtarget) {
        t_object *patcher = jbox_get_patcher(first);
        // The scope lasts to the end of this block, so the set below runs inside the event context
        // of the top patcher.
        vyl::EventScope scope(EVENTCONTEXT_CLASS_UI, EVENTCONTEXT_VARIANT_NONE, 0, object_top_patcher(patcher));
        objectlist_setattr(e->list, e->name, controller_of_box(first), count, atoms);
        return;
    }
    // Name and owner are read before the set, and neither e nor x is used after it. Setting an
    // attribute sends notices, and one that makes an attribute invisible deletes its editor (see
    // visibility_changed).
    t_symbol *name = e->name;
    t_object *owner = x->owner;
    objectlist_attr_setvalueof(e->list, name, count, atoms);
    if (owner)
        object_notify(owner, sym("inspectorchange"), name);
}

// ---- The brackets of a change ----

void keep_change_controller(t_attreditor *e, t_object *controller, const char *key)
{
    if (!controller)
        return;
    // Besides holding the controller for the end of the change, e->changecontroller marks the
    // transaction as open. Attaching lets the editor receive the controller's notices meanwhile.
    jpatchercontroller_begintransaction_localized(controller, sym(key));
    e->changecontroller = controller;
    object_attach_byptr_register(e, controller, sym("nobox"));
}

void jinspector_value_beginchange(t_jinspector *x, t_symbol *, t_rowref rowid)
{
    t_attreditor *e = editor_of(rowid);
    t_object *first = first_of(e);
    x->inchange = 1;
    // (Rows of many objects too: else they would never revert.)
    if (!e->revertcount)
        attreditor_takerevertvalue(e);
    // A second begin before the end, as in a continuous drag, keeps the first transaction and the
    // first revert value, so the whole gesture is one edit.
    if (e->changecontroller)
        return; // already open
    // Boxes use the controller of the patcher they are in, an inspected patcher uses its own. For
    // other objects no transaction is opened, but the revert value is still kept.
    if (x->boxtarget)
        keep_change_controller(e, controller_of_box(first), "attrchange");
    else if (first && jpatcher_is_patcher(first))
        keep_change_controller(e, jpatcher_get_controller(first), "patcherattrchange");
}

void jinspector_value_endchange(t_jinspector *x, t_symbol *, t_rowref rowid)
{
    t_attreditor *e = editor_of(rowid);
    // An end without a begin does nothing. The flag belongs to the box, not to the row.
    if (!x->inchange)
        return;
    x->inchange = 0;
    // Called for every kind of target, since it closes what the begin opened. Its result decides
    // just whether boxes are redrawn.
    const bool recorded = attreditor_endchange(e);
    if (x->boxtarget && recorded)
        objectlist_redraw(e->list);
}

// ---- File types and clues ----

void jinspector_getcellfiletypes(t_jinspector *, t_symbol *, t_rowref rowid, long *count, t_fourcc **types,
                                 char *allocated)
{
    t_attreditor *e = editor_of(rowid);
    *count = 0;
    *types = nullptr;
    // For exactly "file" the object itself knows its types: the attribute names a message, and the
    // object's answer fills count, types and allocated. Without such a message the count stays 0.
    if (e->filekind == sym("file")) {
        t_symbol *message = object_attr_attr_getsym(first_of(e), e->name, sym("filetypemessage"));
        if (message && message->s_name[0])
            object_method(first_of(e), message, count, types, allocated);
        return;
    }
    if (e->filekind == sym("filefolder")) {
        *types = static_cast<t_fourcc *>(static_cast<void *>(sysmem_newptr(sizeof(t_fourcc))));
        if (*types) {
            **types = 0x666f6c64; // 'fold'
            *count = 1;
            *allocated = 1;
        }
        return;
    }
    if (!e->filekind || !e->filekind->s_name[0])
        return;
    // A flag of its own, so that an array made by a failed or empty lookup can be freed here and
    // the caller gets a null pointer with count 0.
    char made = 0;
    if (filekind_getfiletypes(e->filekind, count, types, &made) != 0 || *count < 1) {
        if (made)
            sysmem_freeptr(*types);
        *types = nullptr;
        *count = 0;
        return;
    }
    *allocated = 1;
}

/* The attribute's description in the reference of its class (of "jbox"
   for a box attribute), or null. */
t_symbol *attreditor_cluefromobjref(t_attreditor *e)
{
    t_symbol *classname = flagged(e, "jboxattr") ? sym("jbox") : object_classname(first_of(e));
    t_dictionary *info = object_refpage_get_class_info_fromclassname(classname);
    t_object *attributes = nullptr, *entry = nullptr;
    t_symbol *description = nullptr;
    // Walks from "attributes" to the entry of this name to its description. Each step needs the
    // one before, so the chain stops at the first that is absent and description stays null.
    if (info && dictionary_getdictionary(info, sym("attributes"), &attributes) == KERNEL_ERR_NONE && attributes &&
        dictionary_getdictionary(reinterpret_cast<t_dictionary *>(attributes), e->name, &entry) == KERNEL_ERR_NONE &&
        entry)
        dictionary_getsym(reinterpret_cast<t_dictionary *>(entry), sym("description"), &description);
    return description && description->s_name[0] ? description : nullptr;
}

/* The clue's texts point into symbols, which live as long as the process. */
char *clue_text(t_symbol *s)
{
    return const_cast<char *>(s ? s->s_name : "");
}

void jinspector_cell_clue(t_jinspector *x, t_symbol *colname, t_rowref rowid, char **headline, char **text,
                          char *named, char *usertext)
{
    // The tool column has no clue, and the outputs are left as the caller set them.
    if (colname == sym("tool"))
        return;
    t_attreditor *e = editor_of(rowid);
    t_symbol *label = object_attr_attr_getsym(first_of(e), e->name, sym("label"));
    *headline = clue_text(label && label->s_name[0] ? label : e->name);
    *usertext = 0;
    if (t_symbol *description = attreditor_cluefromobjref(e)) {
        *text = clue_text(description);
        return;
    }
    *text = clue_text(gensym_tr("No reference description available"));
    // Reached just when the reference has no description. Headline and text are then replaced by a
    // class name and the attribute's name, and *named tells the caller so.
    if (x->cluelookupattr) {
        *headline = clue_text(x->clueclass);
        *text = clue_text(e->name);
        *named = 1;
    }
}

} // namespace

// The names are the link to the data view: add_column hands most of them to the columns, which
// call the box by them. A name changed here must be changed there too.
void jinspector_edits_addmethods(t_class *c)
{
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {as_method(jinspector_value_rowcomponent), "value_rowcomponent"},
        {as_method(jinspector_name_rowcomponent), "name_rowcomponent"},
        {as_method(jinspector_name_setvalue), "name_setvalue"},
        {as_method(jinspector_value_setvalue), "value_setvalue"},
        {as_method(jinspector_value_beginchange), "value_beginchange"},
        {as_method(jinspector_value_endchange), "value_endchange"},
        {as_method(jinspector_getcellfiletypes), "getcellfiletypes"},
        {as_method(jinspector_cell_clue), "cell_clue"},
    };
    for (const auto &entry : cant)
        class_addmethod(c, entry.m, entry.name, ATOMTYPE_CANT, 0);
}
