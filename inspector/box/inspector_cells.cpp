/*
 * What the inspector box answers its data view about a row (an attribute
 * editor): the texts, values, menus, units, colours, indents and styles of
 * its cells, and the column header clues.  A row's value is the first
 * object's; its name shows the frozen value when some object has one.
 */
#include "row_parts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/registration.h"
#include "vyl/class.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attr_dictionary.h"
#include "vyl/internal/attr_query.h"
#include "vyl/internal/attribute_text.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jinspector.h"
#include "vyl/internal/objectlist.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

using vyl::inspector::sym;
using vyl::inspector::editor_of;
using vyl::inspector::first_of;

namespace {

/* A text the caller frees; null when there is none. */
char *value_text(t_attreditor *e, long frozen)
{
    long size = 0;
    char *text = nullptr;
    if (object_attr_gettext_frozen(first_of(e), e->name, frozen, &size, &text) != KERNEL_ERR_NONE) {
        sysmem_freeptr(text);
        return nullptr;
    }
    return text;
}

/* The frozen value's text of the first object of the list that has the
   attribute frozen, or null. */
char *frozen_text(t_attreditor *e)
{
    for (long i = 0; i < objectlist_count(e->list); ++i) {
        t_object *o = e->list->objects[i];
        if (!object_attr_frozen(o, e->name))
            continue;
        long size = 0;
        char *text = nullptr;
        if (object_attr_gettext_frozen(o, e->name, 1, &size, &text) == KERNEL_ERR_NONE && text && text[0])
            return text;
        sysmem_freeptr(text);
        return nullptr;
    }
    return nullptr;
}

/* The name column's text: the label, with the frozen value in braces. */
std::string name_text(t_attreditor *e)
{
    std::string text = object_attr_getlabel(first_of(e), e->name)->s_name;
    if (char *frozen = frozen_text(e)) {
        text += std::string(" {") + frozen + "}";
        sysmem_freeptr(frozen);
    }
    return text;
}

std::string cell_text(t_jinspector *x, t_symbol *colname, t_attreditor *e)
{
    if (colname == sym("name"))
        return name_text(e);
    if (colname == sym("value")) {
        char *text = value_text(e, 0);
        std::string out = text ? text : "";
        sysmem_freeptr(text);
        return out;
    }
    if (colname == sym("attrname"))
        return e->name->s_name[0] == '_' ? gensym_tr("(hidden)")->s_name : e->name->s_name;
    (void)x;
    return "";
}

void jinspector_getcelltext(t_jinspector *x, t_symbol *colname, t_rowref rowid, char *text, long size)
{
    if (!text || size <= 0)
        return;
    const std::string whole = cell_text(x, colname, editor_of(rowid));
    const size_t n = std::min(whole.size(), size_t(size - 1));
    std::memcpy(text, whole.data(), n);
    text[n] = 0;
}

void jinspector_getcelltextlength(t_jinspector *x, t_symbol *colname, t_rowref rowid, long *length)
{
    if (length)
        *length = long(cell_text(x, colname, editor_of(rowid)).size());
}

long is_rgba_without_fill(t_attreditor *e)
{
    return object_attr_geteditortype(first_of(e), e->name) == sym("rgba") &&
           !object_attr_attr_get(first_of(e), e->name, sym("fill"));
}

void jinspector_getcellvalue(t_jinspector *, t_symbol *colname, t_rowref rowid, long *count, t_atom *values)
{
    t_attreditor *e = editor_of(rowid);
    const long room = *count;
    *count = 0;
    if (room <= 0)
        return;
    if (colname == sym("name") || colname == sym("attrname")) {
        atom_setsym(values, colname == sym("name") ? object_attr_getlabel(first_of(e), e->name) : e->name);
        *count = 1;
        return;
    }
    if (colname != sym("value"))
        return;
    if (is_rgba_without_fill(e) && room >= 4) {
        long n = 4;
        t_atom *into = values;
        if (object_attr_getvalueof(first_of(e), e->name, &n, &into) == KERNEL_ERR_NONE)
            *count = n;
        return;
    }
    long n = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(first_of(e), e->name, &n, &atoms) == KERNEL_ERR_NONE && atoms) {
        *count = std::min(n, room);
        std::copy(atoms, atoms + *count, values);
    }
    sysmem_freeptr(atoms);
}

/* The index of the first item equal to the value's first atom, or -1. */
long ticked_item(t_attreditor *e, long count, t_atom *items)
{
    t_symbol *type = object_attr_geteditortype(first_of(e), e->name);
    long n = 0;
    t_atom *value = nullptr;
    long ticked = -1;
    if (object_attr_getvalueof(first_of(e), e->name, &n, &value) == KERNEL_ERR_NONE && n > 0) {
        if (type == sym("enumindex"))
            ticked = long(atom_getlong(value));
        else if (type == sym("enum") || type == sym("fontsize"))
            for (long i = 0; i < count && ticked < 0; ++i)
                if (atom_equal(items + i, value))
                    ticked = i;
    }
    sysmem_freeptr(value);
    return ticked;
}

/* One byte per item from the first object's enabled list; an item past its
   end is enabled. */
char *enabled_items(t_attreditor *e, long count)
{
    long n = 0;
    t_atom *flags = nullptr;
    if (object_attr_getenumenabled(first_of(e), e->name, &n, &flags) != KERNEL_ERR_NONE || n <= 0 || !flags) {
        sysmem_freeptr(flags);
        return nullptr;
    }
    char *enabled = count > 0 ? sysmem_newptr(count) : nullptr;
    for (long i = 0; enabled && i < count; ++i)
        enabled[i] = char(i < n ? (atom_getlong(flags + i) != 0) : 1);
    sysmem_freeptr(flags);
    return enabled;
}

void jinspector_getcellmenu(t_jinspector *, t_symbol *colname, t_rowref rowid, long *count, t_atom *items,
                            char **enabled, long *current)
{
    const long room = *count;
    *count = 0;
    if (current)
        *current = -1;
    if (colname != sym("value") || room <= 0)
        return;
    t_attreditor *e = editor_of(rowid);
    long n = 0;
    t_atom *values = nullptr;
    object_attr_attr_getvalueof(first_of(e), e->name, sym("enumvals"), &n, &values);
    *count = std::min(std::max(n, 0L), room);
    if (values && *count)
        std::copy(values, values + *count, items);
    sysmem_freeptr(values);
    if (enabled)
        *enabled = enabled_items(e, *count);
    if (current)
        *current = ticked_item(e, *count, items);
}

void jinspector_getcellunits(t_jinspector *, t_symbol *colname, t_rowref rowid, char *text, long size)
{
    if (!text || size <= 0)
        return;
    text[0] = 0;
    t_attreditor *e = editor_of(rowid);
    if (colname == sym("value"))
        object_method(first_of(e), sym("getunitstext"), e->name, text, reinterpret_cast<void *>(size));
    text[size - 1] = 0;
}

void jinspector_setcellunits(t_jinspector *, t_symbol *colname, t_rowref rowid, t_symbol *unit)
{
    t_attreditor *e = editor_of(rowid);
    if (colname == sym("value") && unit)
        objectlist_attr_setunits(e->list, e->name, unit);
}

void jinspector_getcellunitsyms(t_jinspector *, t_symbol *colname, t_rowref rowid, long *count, t_atom **units)
{
    *count = 0;
    *units = nullptr;
    t_attreditor *e = editor_of(rowid);
    if (colname == sym("value"))
        object_attr_attr_getvalueof(first_of(e), e->name, sym("units"), count, units);
    if (!*units)
        *count = 0;
}

/* The caller's buffer holds 2048 bytes. */
void jinspector_getcelldescription(t_jinspector *, t_symbol *, t_rowref rowid, char *text)
{
    t_attreditor *e = editor_of(rowid);
    std::snprintf(text, 2048, "%s", object_attr_getlabel(first_of(e), e->name)->s_name);
}

void jinspector_getcellcolor(t_jinspector *x, t_symbol *, t_rowref, long parity, t_jrgba *color)
{
    *color = parity ? x->frgba : x->brgba;
}

t_symbol *jinspector_getcellfilterval(t_jinspector *, t_symbol *, t_rowref rowid)
{
    t_attreditor *e = editor_of(rowid);
    return object_attr_attr_getsym(first_of(e), e->name, sym("filterval"));
}

long jinspector_getcellindentlevel(t_jinspector *x, t_symbol *colname, t_rowref)
{
    if (colname == sym("attrname"))
        return 1;
    t_jcolumn *attrnames = jdataview_getnamedcolumn(x->dv, sym("attrname"));
    const bool attrnames_shown = attrnames && jcolumn_getvisible(attrnames);
    return !attrnames_shown && colname == sym("name") ? 1 : 0;
}

t_object *jinspector_getrowobject(t_jinspector *, t_rowref rowid)
{
    return &editor_of(rowid)->a_ob;
}

void notify_clients(t_jinspector *x, const char *message, void *data)
{
    object_notify(x, sym(message), data);
}

void jinspector_selected(t_jinspector *x, t_symbol *, t_rowref rowid)
{
    notify_clients(x, "selectedrow", rowid);
}

void jinspector_unselected(t_jinspector *x)
{
    notify_clients(x, "unselected", nullptr);
}

void jinspector_doubleclick(t_jinspector *x, t_symbol *colname, t_rowref rowid)
{
    if (colname == sym("name"))
        jdataview_editcell(x->dv, sym("value"), rowid);
}

void jinspector_sortdata(t_jinspector *x, t_symbol *, t_jdataview_sortrecord *record)
{
    x->sortrecord = record;
}

bool disabled(t_attreditor *e)
{
    return object_attr_getdisabled(first_of(e), e->name) != 0;
}

void jinspector_name_textcolor(t_jinspector *, t_symbol *, t_rowref rowid, t_jrgba *color)
{
    t_attreditor *e = editor_of(rowid);
    const char *id = disabled(e)                                   ? "inspector_disabled_text"
                     : objectlist_attr_anyfrozen(e->list, e->name) ? "iceice"
                                                                   : "vylwindow_posttext";
    jcolor_getcolor(sym(id), color, nullptr);
}

void jinspector_value_textcolor(t_jinspector *, t_symbol *, t_rowref rowid, t_jrgba *color)
{
    if (disabled(editor_of(rowid)))
        jcolor_getcolor(sym("inspector_disabled_text"), color, nullptr);
}

void jinspector_name_textstyle(t_jinspector *x, t_symbol *, t_rowref rowid, long *style, long *)
{
    t_attreditor *e = editor_of(rowid);
    if (x->showsaveable && !objectlist_attr_allsaveable(e->list, e->name) &&
        !objectlist_attr_anyfrozen(e->list, e->name) && !object_attr_isparam(first_of(e), e->name))
        *style = 2;
}

void jinspector_columnheaderclue(t_jinspector *, t_jcolumn *column, void *, char **headline, char **text,
                                 char *named)
{
    t_symbol *name = jcolumn_getname(column);
    const char *entry = name == sym("attrname") ? "attrnameheader"
                        : name == sym("name")   ? "nameheader"
                        : name == sym("value")  ? "valueheader"
                                                : nullptr;
    if (!entry)
        return;
    *headline = const_cast<char *>("inspector");
    *text = const_cast<char *>(entry);
    *named = 1;
}

void jinspector_getfonttarget(t_jinspector *x, long *count, t_atom **targets, t_object **fontview)
{
    objectlist_toatoms(x->inspectees, count, targets);
    *fontview = x->controller ? static_cast<t_object *>(object_method(x->controller, sym("getfontview"))) : nullptr;
}

void jinspector_clientfontsize(t_jinspector *x, double *size)
{
    if (size)
        *size = object_attr_getfloat(objectlist_getfirst(x->inspectees), sym("fontsize"));
}

void jinspector_clientfontname(t_jinspector *x, t_symbol **name)
{
    if (name)
        *name = object_attr_getsym(objectlist_getfirst(x->inspectees), sym("fontname"));
}

void jinspector_clientfontface(t_jinspector *x, long *face)
{
    if (face)
        *face = long(object_attr_getlong(objectlist_getfirst(x->inspectees), sym("fontface")));
}

/* The rows' editors in the data view's comparison. */
long jinspector_name_sort(t_rowref a, t_rowref b)
{
    return attreditor_sort(editor_of(a), editor_of(b));
}

} // namespace

void jinspector_cells_addmethods(t_class *c)
{
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {as_method(jinspector_getcelltext), "getcelltext"},
        {as_method(jinspector_getcelltextlength), "getcelltextlength"},
        {as_method(jinspector_getcellvalue), "getcellvalue"},
        {as_method(jinspector_getcellmenu), "getcellmenu"},
        {as_method(jinspector_getcellunits), "getcellunits"},
        {as_method(jinspector_setcellunits), "setcellunits"},
        {as_method(jinspector_getcellunitsyms), "getcellunitsyms"},
        {as_method(jinspector_getcelldescription), "getcelldescription"},
        {as_method(jinspector_getcellcolor), "getcellcolor"},
        {as_method(jinspector_getcellfilterval), "getcellfilterval"},
        {as_method(jinspector_getcellindentlevel), "getcellindentlevel"},
        {as_method(jinspector_getrowobject), "getrowobject"},
        {as_method(jinspector_selected), "selected"},
        {as_method(jinspector_unselected), "unselected"},
        {as_method(jinspector_doubleclick), "doubleclick"},
        {as_method(jinspector_sortdata), "sortdata"},
        {as_method(jinspector_name_sort), "name_sort"},
        {as_method(jinspector_name_textcolor), "name_textcolor"},
        {as_method(jinspector_value_textcolor), "value_textcolor"},
        {as_method(jinspector_name_textstyle), "name_textstyle"},
        {as_method(jinspector_columnheaderclue), "columnheaderclue"},
        {as_method(jinspector_getfonttarget), "getfonttarget"},
        {as_method(jinspector_clientfontsize), "clientfontsize"},
        {as_method(jinspector_clientfontname), "clientfontname"},
        {as_method(jinspector_clientfontface), "clientfontface"},
        {as_method(jdataview_containersizechange), "containersizechange"},
    };
    for (const auto &entry : cant)
        class_addmethod(c, entry.m, entry.name, ATOMTYPE_CANT, 0);
}
