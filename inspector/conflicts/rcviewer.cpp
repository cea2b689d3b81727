/*
 * The table of a frozen device's conflict window ("rcviewer"): one row per
 * file whose version in the device's collective differs from the one on
 * disk, with the file's name, the two versions and the action chosen.
 * The box lays out the table; its editor (the projects' "resolveconflicts",
 * which reads the collective) answers every question about a cell and
 * takes every choice, so row n is simply the editor's n-th conflict.
 */
#include <cstddef>
#include <iterator>

#include "vyl/attr_dictionary.h"
#include "vyl/color_attributes.h"
#include "vyl/dictionary.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/conflict_viewer.h"
#include "vyl/internal/jdataview.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/table_window.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"

namespace {

struct t_rcviewer {
    t_jbox box;
    t_jdataview *dv;
    t_jrgba brgba, frgba, frgba2;
    double rowheight;
    t_object *editor;
};

t_class *s_class = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

const vyl::inspector::TableColumn k_columns[] = {
    {"name", "Name", 200, 35, 450, true},
    {"device", "Device Version", 160, 35, 250, true},
    {"action", "Action", 140, 35, 250, true},
    {"disk", "Disk Version", 160, 35, 250, true},
};

t_rowref row_of(long n)
{
    return reinterpret_cast<t_rowref>(static_cast<t_ptr_int>(n));
}

/* ---- The cells, answered by the editor ---- */

/* Each question about a cell goes to the editor as it came; without an
   editor a cell answers nothing. */
template <typename... Args> void ask_editor(t_rcviewer *x, const char *message, Args... args)
{
    if (x->editor)
        object_method(x->editor, sym(message), reinterpret_cast<void *>(args)...);
}

void rcviewer_getcelltext(t_rcviewer *x, t_symbol *colname, t_rowref row, char *text, long size)
{
    ask_editor(x, "getcelltext", colname, row, text, static_cast<t_ptr_int>(size));
}

void rcviewer_getcellmenu(t_rcviewer *x, t_symbol *colname, t_rowref row, long *count, t_atom *items, char **enabled,
                          long *current)
{
    ask_editor(x, "getcellmenu", colname, row, count, items, enabled, current);
}

void rcviewer_getcellvalue(t_rcviewer *x, t_symbol *colname, t_rowref row, long *count, t_atom *values)
{
    ask_editor(x, "getcellvalue", colname, row, count, values);
}

void rcviewer_getcelltextcolor(t_rcviewer *x, t_symbol *colname, t_rowref row, t_jrgba *colour)
{
    ask_editor(x, "getcelltextcolor", colname, row, colour);
}

void rcviewer_getcelltextstyle(t_rcviewer *x, t_symbol *colname, t_rowref row, long *style, long *second)
{
    ask_editor(x, "getcelltextstyle", colname, row, style, second);
}

void rcviewer_action_setvalue(t_rcviewer *x, t_symbol *colname, t_rowref row, long count, t_atom *values)
{
    ask_editor(x, "action_setvalue", colname, row, static_cast<t_ptr_int>(count), values);
    if (x->dv)
        jdataview_redrawrow(x->dv, row);
}

void rcviewer_doubleclick(t_rcviewer *x, t_symbol *colname, t_rowref row)
{
    ask_editor(x, "doubleclick", colname, row);
}

/* The action is chosen from a menu. */
void rcviewer_action_rowcomponent(t_rcviewer *, t_symbol *, t_rowref, long *kind, long *options, t_symbol **)
{
    *kind = JCOLUMN_COMPONENT_MENU;
    *options = 5;
}

/* ---- What the editor asks of the table ---- */

void rcviewer_seteditor(t_rcviewer *x, t_object *editor)
{
    x->editor = editor;
}

/* The table shows rows 1 to count: rows past it go from the end, new
   ones are appended each scrolled into view, and the same count redraws
   them all; then the table is sorted again. */
void rcviewer_setrowcount(t_rcviewer *x, t_ptr_int count)
{
    if (!x->dv)
        return;
    const long shown = jdataview_getnumrows(x->dv);
    for (long n = shown + 1; n <= long(count); ++n) {
        jdataview_addrow(x->dv, row_of(n));
        jdataview_showrow(x->dv, row_of(n));
    }
    for (long n = shown; n > long(count) && n > 0; --n)
        jdataview_deleterow(x->dv, row_of(n));
    if (shown == long(count))
        for (long n = 1; n <= shown; ++n)
            jdataview_redrawrow(x->dv, row_of(n));
    jdataview_resort(x->dv);
}

/* The first selected row, 0 with none. */
t_ptr_int rcviewer_getselectedrow(t_rcviewer *x)
{
    t_rowref *selected = x->dv ? jdataview_getselectedrows(x->dv) : nullptr;
    const t_ptr_int row = selected && selected[0] ? reinterpret_cast<t_ptr_int>(selected[0]) : 0;
    sysmem_freeptr(selected);
    return row;
}

/* ---- The box ---- */

t_jdataview *make_dataview(t_rcviewer *x)
{
    t_jdataview *dv = vyl::inspector::table_dataview(&x->box.b_ob, k_columns, std::size(k_columns));
    if (!dv)
        return nullptr;
    t_jcolumn *action = jdataview_getnamedcolumn(dv, sym("action"));
    jcolumn_setrowcomponentmsg(action, sym("action_rowcomponent"));
    jcolumn_setvaluemsg(action, sym("action_setvalue"), nullptr, nullptr);
    jcolumn_setcelltextcolormsg(action, sym("getcelltextcolor"));
    jcolumn_setcelltextstylemsg(action, sym("getcelltextstyle"));
    jdataview_setautosizeright(dv, 1);
    jdataview_setautosizebottom(dv, 1);
    jdataview_setautosizerightcolumn(dv, 1);
    jdataview_setcanselectmultiple(dv, 1);
    jdataview_setdragenabled(dv, 0);
    vyl::inspector::table_linkcolours(dv);
    return dv;
}

void *rcviewer_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = nullptr;
    auto *x = vyl::inspector::table_box_new<t_rcviewer>(s_class, argc, argv, 14, &d);
    if (!x)
        return nullptr;
    x->brgba = {1, 1, 1, 1};
    x->frgba = {0.96, 0.96, 0.96, 1};
    x->frgba2 = {0.65, 0.67, 0.75, 1};
    x->dv = make_dataview(x);
    attr_dictionary_process(x, d);
    if (x->dv) {
        jdataview_setheight(x->dv, long(x->rowheight));
        jdataview_setfontname(x->dv, jbox_get_fontname(&x->box.b_ob));
        jdataview_setfontsize(x->dv, jbox_get_fontsize(&x->box.b_ob));
    }
    jbox_ready(&x->box);
    return x;
}

void rcviewer_free(t_rcviewer *x)
{
    if (x->dv)
        object_free(x->dv);
    jbox_free(&x->box);
}

void add_colours(t_class *c)
{
    const struct {
        const char *name;
        size_t offset;
        const char *fallback;
    } colours[] = {
        {"brgba", offsetof(t_rcviewer, brgba), "1. 1. 1. 1."},
        {"frgba", offsetof(t_rcviewer, frgba), "0.96 0.96 0.96 1."},
        {"frgba2", offsetof(t_rcviewer, frgba2), "0.65 0.67 0.75 1."},
    };
    for (const auto &colour : colours) {
        class_addattr(c, attr_offset_array_new(colour.name, sym("float64"), 4, 0, nullptr,
                                               as_method(jgraphics_attr_setrgba), 0, long(colour.offset)));
        class_attr_addattr_parse(c, colour.name, "paint", sym("long"), 0, "1");
        class_attr_addattr_parse(c, colour.name, "default", sym("float64"), 0, colour.fallback);
    }
}

} // namespace

void rcviewer_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("rcviewer", as_method(rcviewer_new), as_method(rcviewer_free), sizeof(t_rcviewer), nullptr,
                           ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, BOXFLAG_FONTATTR);
    const struct {
        method fn;
        const char *name;
    } messages[] = {
        {as_method(rcviewer_getcelltext), "getcelltext"},
        {as_method(rcviewer_getcellmenu), "getcellmenu"},
        {as_method(rcviewer_getcellvalue), "getcellvalue"},
        {as_method(rcviewer_getcelltextcolor), "getcelltextcolor"},
        {as_method(rcviewer_getcelltextstyle), "getcelltextstyle"},
        {as_method(rcviewer_action_setvalue), "action_setvalue"},
        {as_method(rcviewer_action_rowcomponent), "action_rowcomponent"},
        {as_method(rcviewer_doubleclick), "doubleclick"},
        {as_method(rcviewer_seteditor), "seteditor"},
        {as_method(rcviewer_setrowcount), "setrowcount"},
        {as_method(rcviewer_getselectedrow), "getselectedrow"},
    };
    for (const auto &m : messages)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    vyl::inspector::table_addboxmessages<t_rcviewer>(c);
    add_colours(c);
    class_attr_addattr_parse(c, "rowheight", "default", sym("float64"), 0, "14");
    class_attr_addattr_parse(c, "patching_rect", "default", sym("atom"), 0, "0. 0. 200. 200.");
    class_register(sym("box"), c);
    s_class = c;
}
