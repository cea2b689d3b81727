/*
 * The inspector box (class "inspector"): the box that lists the attributes
 * of its inspectees in a data view, one row per attribute.  Here: its
 * record's attributes, making it (only from a box dictionary whose
 * inspectees its own maker vouches for), its data view and columns, its
 * methods, what it does when an inspectee changes or goes, and freeing it.
 * Its answers to the data view are in inspector_cells.cpp; which rows it
 * has and shows in inspector_rows.cpp and inspector_tabs.cpp.
 */
#include "row_parts.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "vyl/attr_dictionary.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/color_attributes.h"
#include "vyl/dictionary.h"
#include "vyl/hashtab.h"
#include "vyl/internal/attr_query.h"
#include "vyl/internal/fontpanel.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jinspector.h"
#include "vyl/internal/objectlist.h"
#include "vyl/internal/table_window.h"
#include "vyl/internal/types.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

using vyl::inspector::sym;

namespace {

// Null until jinspector_box_initclass has registered the class; jinspector_new allocates from it.
t_class *s_class = nullptr;

/* Box flags of every inspector box, and the class's box attribute flags. */
constexpr long k_box_flags = 0x147;
constexpr long k_class_box_flags = 0x142000;

/* The objects that jinspector_makebox vouches for, during that one call. */
std::vector<t_object *> &vouched()
{
    // Built at the first call. jinspector_makebox fills the list and empties it again, and between
    // such calls it is empty, so that any object offered then is refused.
    static std::vector<t_object *> objects;
    return objects;
}

/* The atoms as vouched-for objects; false when any is not. */
bool vouched_objects(long count, t_atom *atoms, std::vector<t_object *> *out)
{
    // Each atom holds a pointer as an integer. It is compared with the vouched list before
    // anything reads through it. A count of 0 passes and gives an empty list; on false, out may
    // already hold the objects before the refused one.
    for (long i = 0; i < count; ++i) {
        if (atom_gettype(atoms + i) != ATOMTYPE_LONG)
            return false;
        auto *o = reinterpret_cast<t_object *>(static_cast<intptr_t>(atom_getlong(atoms + i)));
        if (std::find(vouched().begin(), vouched().end(), o) == vouched().end())
            return false;
        out->push_back(o);
    }
    return true;
}

void refuse_inspectees()
{
    error("inspector: inspectees are only accepted from the inspector window");
}

// Runs from attr_dictionary_process in jinspector_new, while jinspector_makebox still vouches for
// the objects. The old list is freed only after all the new atoms have passed, so a refusal leaves
// it in place.
t_kernel_err jinspector_setinspectees(t_jinspector *x, void *, long argc, t_atom *argv)
{
    std::vector<t_object *> objects;
    if (!vouched_objects(argc, argv, &objects)) {
        refuse_inspectees();
        return KERNEL_ERR_GENERIC;
    }
    if (x->inspectees)
        object_free(x->inspectees);
    x->inspectees = objectlist_new(long(objects.size()), objects.data());
    return KERNEL_ERR_NONE;
}

t_kernel_err jinspector_getinspectees(t_jinspector *x, void *, long *argc, t_atom **argv)
{
    const long count = objectlist_count(x->inspectees);
    if (!argc || !argv)
        return KERNEL_ERR_INVALID_PTR;
    *argv = count ? reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * size_t(count))) : nullptr;
    *argc = *argv ? count : 0;
    // The count comes from *argv, not from the list, so after a failed allocation it is 0 and
    // nothing is written here.
    for (long i = 0; i < *argc; ++i)
        atom_setobj(*argv + i, x->inspectees->objects[i]);
    return KERNEL_ERR_NONE;
}

// One setter for both insets: it asks the attribute for its name to tell which one is meant. No
// atoms means 0.
t_kernel_err jinspector_setinsets(t_jinspector *x, t_object *attr, long argc, t_atom *argv)
{
    const int32_t value = argc ? int32_t(atom_getlong(argv)) : 0;
    if (static_cast<t_symbol *>(object_method(attr, sym("getname"))) == sym("top_inset"))
        x->top_inset = value;
    else
        x->bottom_inset = value;
    // While the box is being made there is no view yet. The values are just stored then, and
    // jinspector_makedataview passes them on.
    if (x->dv)
        jdataview_setrowinset(x->dv, x->top_inset, x->bottom_inset);
    return KERNEL_ERR_NONE;
}

// ---- The data view ----

void add_column(t_jinspector *x, const char *name, const char *label, const double *widths)
{
    // widths points at three doubles in a row: the width, the minimum and the maximum, so for the
    // name column by default 160, 100 and 550.
    t_jcolumn *column = jdataview_addcolumn_hidden(x->dv, sym(name), nullptr, 1);
    if (!column)
        return;
    jcolumn_setlabel(column, gensym_tr(label));
    jcolumn_setwidth(column, long(widths[0]));
    jcolumn_setminwidth(column, long(widths[1]));
    jcolumn_setmaxwidth(column, long(widths[2]));
    jcolumn_setdraggable(column, 0);
    jcolumn_setcellcluemsg(column, sym("cell_clue"));
    jcolumn_setcelltextcolormsg(column, sym("name_textcolor"));
    // The value column alone gets begin and end messages, which bracket a continuous change as one
    // edit. It is also the column of the return key. It returns here, so nothing below applies to
    // it.
    if (sym(name) == sym("value")) {
        jcolumn_setrowcomponentmsg(column, sym("value_rowcomponent"));
        jcolumn_setvaluemsg(column, sym("value_setvalue"), sym("value_beginchange"), sym("value_endchange"));
        jdataview_setreturnkeycolumn(x->dv, column);
        return;
    }
    // Shared by the two columns that show a name. A rename is committed at once, so there are no
    // messages for its begin and end.
    jcolumn_setrowcomponentmsg(column, sym("name_rowcomponent"));
    jcolumn_setvaluemsg(column, sym("name_setvalue"), nullptr, nullptr);
    jcolumn_setcelltextstylemsg(column, sym("name_textstyle"));
    jcolumn_setcustomsort(column, sym("name_sort"));
    jcolumn_setindentspacing(column, 20);
    // The attribute's own name can be hidden by the user. The other column, the setting, is the
    // one that is searched and that has the info button.
    if (sym(name) == sym("attrname"))
        jcolumn_sethideable(column, 1);
    else {
        jdataview_setsearchcolumn(x->dv, column);
        jcolumn_setshowinfobutton(column, 1);
    }
}

void set_named_colour(const char *id, t_jrgba *out)
{
    jcolor_getcolor(sym(id), out, nullptr);
}

// Needs the attributes to be in place: row height, fonts, insets, colours, column widths and the
// first inspectee are all read from the box here.
void jinspector_makedataview(t_jinspector *x)
{
    x->dv = jdataview_new();
    if (!x->dv)
        return;
    t_jdataview *dv = x->dv;
    // The box is the client, so the messages named in add_column arrive at it and are answered by
    // the methods its class registers.
    jdataview_setclient(dv, &x->j_box.b_ob);
    jdataview_setautosizeright(dv, 1);
    jdataview_setautosizebottom(dv, 0);
    jdataview_setheight(dv, long(x->rowheight));
    jdataview_setfontname(dv, jbox_get_fontname(&x->j_box.b_ob));
    jdataview_setfontsize(dv, jbox_get_fontsize(&x->j_box.b_ob));
    jdataview_setdragenabled(dv, 1);
    jdataview_setcolumnheadercluemsg(dv, sym("columnheaderclue"));
    jdataview_setcolumnheaderheight(dv, 24);
    jdataview_setrowinset(dv, x->top_inset, x->bottom_inset);
    jdataview_setpaintcellseparator(dv, 0);
    jdataview_setdrawheadertopline(dv, 1);
    jdataview_setdrawheaderbottomline(dv, 0);
    jdataview_setdrawgrid(dv, 0);
    set_named_colour("inspector_selectedrow", &x->selectcolor);
    jdataview_setselectcolor(dv, &x->selectcolor);
    jdataview_setrowcolor1(dv, &x->brgba);
    jdataview_setrowcolor2(dv, &x->frgba);
    t_jrgba headertext = {0, 0, 0, 1};
    set_named_colour("vylwindow_posttext", &headertext);
    jdataview_setheadertextcolor(dv, &headertext);
    jdataview_setheadersolidcolor(dv, 1);
    vyl::inspector::table_linkcolours(dv);
    add_column(x, "attrname", "Attribute", &x->attrname_width);
    add_column(x, "name", "Setting", &x->name_width);
    add_column(x, "value", "Value", &x->value_width);
    jdataview_setautosizerightcolumn(dv, 1);
    // The first inspectee stands for all of them as the context.
    jdataview_setcontext(dv, objectlist_getfirst(x->inspectees));
}

void jinspector_show(t_jinspector *x)
{
    const struct {
        const char *name;
        bool visible;
        double width;
    } columns[] = {
        {"attrname", x->attrvisible != 0, x->attrname_width},
        {"name", true, x->name_width},
        {"value", true, x->value_width},
    };
    // Applies the widths and visibility that the attributes ask for. A hidden attrname column
    // keeps the width it had, and a column that the view doesn't have is skipped.
    for (const auto &c : columns) {
        t_jcolumn *column = jdataview_getnamedcolumn(x->dv, sym(c.name));
        if (!column)
            continue;
        if (c.visible)
            jcolumn_setwidth(column, long(c.width));
        jcolumn_setvisible(column, c.visible ? 1 : 0);
    }
}

// ---- Making and freeing ----

void set_defaults(t_jinspector *x)
{
    x->untitledcount = 1;
    x->searchtext = sym("");
    x->viewname = sym("");
    x->clueclass = sym("inspector");
    // Written as one run over nine neighbouring fields that begin at name_width: width, minimum
    // and maximum of name, then of attrname, then of value. The fields must stay doubles, adjacent
    // and in this order, or the copy lands in the wrong ones.
    const double widths[9] = {160, 100, 550, 120, 60, 450, 180, 100, 450};
    std::copy(widths, widths + 9, &x->name_width);
    x->rowheight = 24;
    x->brgba = {0.97, 0.97, 0.97, 1};
    x->frgba = {0.93, 0.93, 0.93, 1};
    // The tables exist before the attributes are processed and before any row is made, as the
    // editors and categories are kept in them.
    x->editors = hashtab_new(0);
    x->categories = hashtab_new(0);
}

// Checked before the box is allocated, so a refused dictionary costs no half-made object. A
// dictionary without inspectees is turned down silently, one with objects that aren't vouched for
// also posts an error.
bool inspectees_acceptable(t_dictionary *d)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (!d || !dictionary_hasentry(d, sym("inspectees")))
        return false;
    // Just filled and dropped: the answer is what counts here, and jinspector_setinspectees reads
    // the atoms again when the attribute is set.
    std::vector<t_object *> objects;
    if (dictionary_getatoms(d, sym("inspectees"), &count, &atoms) != KERNEL_ERR_NONE ||
        !vouched_objects(count, atoms, &objects)) {
        refuse_inspectees();
        return false;
    }
    return true;
}

// The order matters: defaults, then the box, then the dictionary's attributes over the defaults,
// then the view built from them, then its rows, and last the sorting, which needs both columns and
// rows.
void *jinspector_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!inspectees_acceptable(d))
        return nullptr;
    auto *x = static_cast<t_jinspector *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    set_defaults(x);
    // On failure the box is freed by object_free, which runs jinspector_free with no view made
    // yet. That is one reason why the pointers are tested there.
    if (jbox_new(&x->j_box, k_box_flags, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->j_box.b_firstin = &x->j_box.b_ob;
    attr_dictionary_process(x, d);
    // The first inspectee may adjust the box here, after its attributes are set but before the
    // view is built from them. An empty list has no first object.
    if (t_object *first = objectlist_getfirst(x->inspectees))
        object_method(first, sym("inspector_customize"), x);
    jinspector_makedataview(x);
    jinspector_initialize(x);
    jinspector_show(x);
    jdataview_sortcolumn(x->dv, sym("name"), 1);
    jbox_ready(&x->j_box);
    return x;
}

void detach_all(t_jinspector *x, t_objectlist *list)
{
    if (list)
        objectlist_detach(list, &x->j_box.b_ob);
}

// Takes things down from the user to the used: the view goes before the editors that are its rows,
// and the editors before the lists they point to.
void jinspector_free(t_jinspector *x)
{
    jbox_free(&x->j_box);
    if (x->dv)
        object_free(x->dv);
    // Cleared at once, because clear_view, refresh_font_panel and the inset setter take a null dv
    // to mean that there is no view.
    x->dv = nullptr;
    // The box stops listening to the objects while the lists can still name them, so none of them
    // notifies a box that is gone.
    detach_all(x, x->inspectees);
    detach_all(x, x->objects);
    if (x->editors)
        object_free(x->editors);
    if (x->categories)
        object_free(x->categories);
    if (x->inspectees)
        object_free(x->inspectees);
    if (x->objects)
        object_free(x->objects);
    if (x->disclosure)
        object_free(x->disclosure);
}

// ---- Notifications ----

t_symbol *name_in(void *data)
{
    // data must be null or an object that answers "getname", so callers pass it just for notices
    // that carry an attribute. The answer is "" rather than null, to be compared without a null
    // test.
    t_symbol *name = data ? static_cast<t_symbol *>(object_method(data, sym("getname"))) : nullptr;
    return name ? name : sym("");
}

void refresh_font_panel(t_jinspector *x)
{
    if (x->dv)
        jdataview_updatefontpanelforclient(x->dv, 0);
}

/* The editors on the list go with an object of it (their attribute may
   have been the object's own). */
void forget_editors_of(t_jinspector *x, t_objectlist *list)
{
    // The keys are fetched as a separate array, so entries can be deleted while it is walked.
    // Editors on the other list stay. The array is ours to free.
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(x->editors, &count, &keys);
    for (t_atom_long i = 0; i < count; ++i)
        if (t_attreditor *e = jinspector_editor(x, keys[i]); e && e->list == list)
            hashtab_delete(x->editors, keys[i]);
    sysmem_freeptr(keys);
}

// Clearing the view takes its sections along, so the categories drop their pointers to them. Until
// the sections are made again section_of answers null.
void clear_view(t_jinspector *x)
{
    if (x->dv)
        jdataview_clear(x->dv);
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(x->categories, &count, &keys);
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *found = nullptr;
        if (hashtab_lookup(x->categories, keys[i], &found) == KERNEL_ERR_NONE && found)
            reinterpret_cast<t_inspectorcategory *>(found)->section = nullptr;
    }
    sysmem_freeptr(keys);
}

// The view is cleared first, since its rows point to editors that are deleted next. The sender
// leaves the list last, after the editors that work on that list are gone.
void inspectee_freed(t_jinspector *x, t_objectlist *list, t_object *sender)
{
    clear_view(x);
    object_detach_byptr(&x->j_box.b_ob, sender);
    forget_editors_of(x, list);
    objectlist_remove(list, sender);
}

// Null both for a category not in the table and for one whose section was dropped by clear_view.
t_jsection *section_of(t_jinspector *x, t_attreditor *e)
{
    t_object *found = nullptr;
    t_symbol *category = attreditor_category(e);
    if (hashtab_lookup(x->categories, category, &found) != KERNEL_ERR_NONE || !found)
        return nullptr;
    return reinterpret_cast<t_inspectorcategory *>(found)->section;
}

} // namespace

// Callers hand over the result of attreditor_new directly, so a null editor is accepted here and
// adds no row.
void jinspector_appendrow(t_jinspector *x, t_attreditor *e)
{
    if (x && e && x->dv)
        jdataview_addrowtosection(x->dv, section_of(x, e), e);
}

namespace {

// Brings the row in line with what the sender now answers. Of the four cases two need work:
// inspectable without an editor makes one, an editor no longer inspectable is removed. With three
// objects, the first notice makes the row and the other two find it there and do nothing.
void visibility_changed(t_jinspector *x, t_objectlist *list, bool objectattr, t_object *sender, t_symbol *name)
{
    t_attreditor *e = jinspector_editor(x, name);
    const bool inspectable = object_attr_inspectable(sender, name) != 0;
    if (!e && inspectable) {
        jinspector_appendrow(x, attreditor_new(x, list, name, 1, objectattr ? 1 : 0));
    } else if (e && !inspectable) {
        // The row goes before its editor, as the view holds the editor as its row. An editor that
        // isn't shown has no row to take out.
        if (e->shown)
            jdataview_deleterowfromsection(x->dv, section_of(x, e), e);
        hashtab_delete(x->editors, name);
    }
}

void inspectee_notified(t_jinspector *x, t_objectlist *list, bool objectattr, t_object *sender, t_symbol *msg,
                        void *data)
{
    // Handled before data is looked at, and without a look at any attribute, as it concerns the
    // object as a whole.
    if (msg == sym("free")) {
        inspectee_freed(x, list, sender);
        return;
    }
    // Only these carry an attribute (others, as "attr_renamed", atoms).
    if (msg != sym("attr_modified") && msg != sym("attr_setdisabled") && msg != sym("attr_setinvisible"))
        return;
    t_symbol *attrname = name_in(data);
    if (attrname == sym(""))
        return;
    t_attreditor *e = jinspector_editor(x, attrname);
    // A changed value needs just its own cell redrawn, and only if the row is shown. The steps
    // after it don't depend on there being a row.
    if (msg == sym("attr_modified")) {
        if (e && e->shown)
            jdataview_redrawcell(x->dv, sym("value"), e);
        if (attrname == sym("fontsize") || attrname == sym("fontname"))
            refresh_font_panel(x);
        if (attrname == sym("parameter_enable") && x->controller)
            object_method(x->controller, sym("forceselectioncheck"));
        // With a controller the attribute also counts as recently changed, recorded with whether
        // it is one of the box or of the object itself.
        if (x->controller)
            jinspector_addrecent(sender, attrname, object_attr_jboxattr(sender, attrname));
    } else if (msg == sym("attr_setdisabled")) {
        // The view wants the opposite sense: disabled 1 enables the row with 0.
        if (e && e->shown)
            jdataview_enablerow(x->dv, e, object_attr_getdisabled(sender, attrname) ? 0 : 1);
    } else if (msg == sym("attr_setinvisible"))
        visibility_changed(x, list, objectattr, sender, attrname);
}

// Sorts the notices by sender: the box itself, an inspectee, or one of the further objects. Any
// other sender is ignored.
t_atom_long jinspector_notify(t_jinspector *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    auto *from = static_cast<t_object *>(sender);
    if (from == &x->j_box.b_ob) {
        // Only "attr_modified" carries an attribute; the box's other
        // notices carry views, rectangles or nothing.
        const t_symbol *name = msg == sym("attr_modified") && x->dv ? name_in(data) : nullptr;
        // The view has its own copy of the font settings, so a change on the box is passed on. For
        // other notices, or without a view, name is null and matches neither.
        if (name == sym("fontname"))
            jdataview_setfontname(x->dv, jbox_get_fontname(from));
        if (name == sym("fontsize"))
            jdataview_setfontsize(x->dv, jbox_get_fontsize(from));
        // When the targets aren't boxes the box's own notices stop here and jbox_notify doesn't
        // see them.
        return x->boxtarget ? jbox_notify(&x->j_box, s, msg, sender, data) : 0;
    }
    // The inspectees are tried first, so an object on both lists is treated as an inspectee.
    if (objectlist_contains(x->inspectees, from))
        inspectee_notified(x, x->inspectees, false, from, msg, data);
    else if (objectlist_contains(x->objects, from))
        inspectee_notified(x, x->objects, true, from, msg, data);
    return 0;
}

// ---- Methods ----

void jinspector_newpatcherview(t_jinspector *x, t_object *patcherview)
{
    jdataview_patchervis(x->dv, patcherview, &x->j_box.b_ob);
}

void jinspector_freepatcherview(t_jinspector *x, t_object *patcherview)
{
    jdataview_patcherinvis(x->dv, patcherview);
}

// Answers 0 when a row is selected and -1 when none is, so 0 is the success. Of several rows the
// first is given, and out may be null to ask just whether there is one.
long jinspector_getselected(t_jinspector *x, t_attreditor **out)
{
    t_rowref *rows = jdataview_getselectedrows(x->dv);
    const bool any = rows && rows[0];
    if (any && out)
        *out = static_cast<t_attreditor *>(rows[0]);
    sysmem_freeptr(rows);
    return any ? 0 : -1;
}

void jinspector_editattr(t_jinspector *x, t_symbol *name, long)
{
    // A name without an editor is ignored, so callers needn't check whether the row exists.
    if (t_attreditor *e = jinspector_editor(x, name))
        jdataview_editcell(x->dv, sym("value"), e);
}

void jinspector_attr_added(t_jinspector *x, t_symbol *name)
{
    // An attribute added this way belongs to the inspectees' list, not to that of the further
    // objects.
    jinspector_appendrow(x, attreditor_new(x, x->inspectees, name, 1, 0));
}

void jinspector_attr_deleted(t_jinspector *x, t_symbol *name)
{
    t_attreditor *e = jinspector_editor(x, name);
    if (!e)
        return;
    // As in visibility_changed, the row is removed while its editor, which section_of reads the
    // category from, still exists.
    if (e->shown)
        jdataview_deleterowfromsection(x->dv, section_of(x, e), e);
    hashtab_delete(x->editors, name);
}

void jinspector_cut(t_jinspector *x)
{
    jdataview_cellcut(x->dv);
}

void jinspector_copy(t_jinspector *x)
{
    jdataview_cellcopy(x->dv);
}

void jinspector_paste(t_jinspector *x)
{
    jdataview_cellpaste(x->dv);
}

long jinspector_textselected(t_jinspector *x, long whole)
{
    return jdataview_iscelltextselected(x->dv, char(whole ? 1 : 0));
}

// ---- The class ----

void add_attribute(t_class *c, const char *name, const char *type, size_t offset, const char *defaultvalue,
                   method setter = nullptr, long flags = 0)
{
    // Without a setter the value is stored straight into the field at the offset, so the type
    // named here has to fit the field's C type. A null default adds none.
    class_addattr(c, attr_offset_new(name, gensym(type), flags, nullptr, setter, long(offset)));
    if (defaultvalue)
        class_attr_addattr_parse(c, name, "default", gensym(type), 0, defaultvalue);
}

void add_attributes(t_class *c)
{
    // Closed to setting from inside and outside: the view is made and freed by the box, and others
    // can just read it.
    class_addattr(c, attr_offset_new("dv", gensym("object"), ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER, nullptr,
                                     nullptr, long(offsetof(t_jinspector, dv))));
    add_attribute(c, "autosize", "char", offsetof(t_jinspector, autosize), "0");
    add_attribute(c, "boxtarget", "char", offsetof(t_jinspector, boxtarget), "0");
    add_attribute(c, "attrvisible", "char", offsetof(t_jinspector, attrvisible), "0");
    // Closed to the user but not to code, because the box dictionary has to set it while the box
    // is made. Getter and setter do all the work, so the offset is 0.
    class_addattr(c, attr_offset_new("inspectees", gensym("atom"), ATTR_SET_OPAQUE_USER, as_method(jinspector_getinspectees),
                                     as_method(jinspector_setinspectees), 0));
    for (const char *name : {"brgba", "frgba"}) {
        // The first letter picks the field. Each colour is four doubles, and "paint" has the box
        // redrawn when one changes.
        const size_t offset = name[0] == 'b' ? offsetof(t_jinspector, brgba) : offsetof(t_jinspector, frgba);
        class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr,
                                               as_method(jgraphics_attr_setrgba), 0, long(offset)));
        class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    }
    const struct {
        const char *name;
        size_t offset;
        const char *value;
    } widths[] = {
        {"name_minwidth", offsetof(t_jinspector, name_minwidth), "100."},
        {"name_maxwidth", offsetof(t_jinspector, name_maxwidth), "550."},
        {"name_width", offsetof(t_jinspector, name_width), "160."},
        {"attrname_minwidth", offsetof(t_jinspector, attrname_minwidth), "60."},
        {"attrname_maxwidth", offsetof(t_jinspector, attrname_maxwidth), "450."},
        {"attrname_width", offsetof(t_jinspector, attrname_width), "120."},
        {"value_minwidth", offsetof(t_jinspector, value_minwidth), "100."},
        {"value_maxwidth", offsetof(t_jinspector, value_maxwidth), "450."},
        {"value_width", offsetof(t_jinspector, value_width), "180."},
        {"rowheight", offsetof(t_jinspector, rowheight), "24"},
    };
    // The defaults repeat those of set_defaults, in which rowheight is 24 and name_width 160 too.
    // Change them in both places, or the class and a new box disagree.
    for (const auto &w : widths)
        add_attribute(c, w.name, "float64", w.offset, w.value);
    add_attribute(c, "clueclass", "symbol", offsetof(t_jinspector, clueclass), "inspector");
    add_attribute(c, "cluelookupattr", "char", offsetof(t_jinspector, cluelookupattr), "0");
    add_attribute(c, "showsaveable", "char", offsetof(t_jinspector, showsaveable), "0");
    add_attribute(c, "objtype", "char", offsetof(t_jinspector, objtype), nullptr);
    // The insets have a setter because a change must also reach the data view. Plain storing would
    // leave the view with the old ones.
    add_attribute(c, "top_inset", "long", offsetof(t_jinspector, top_inset), nullptr, as_method(jinspector_setinsets));
    add_attribute(c, "bottom_inset", "long", offsetof(t_jinspector, bottom_inset), nullptr,
                  as_method(jinspector_setinsets));
    add_attribute(c, "savelasttab", "char", offsetof(t_jinspector, savelasttab), "0");
    add_attribute(c, "controller", "object", offsetof(t_jinspector, controller), nullptr);
    add_attribute(c, "modal", "char", offsetof(t_jinspector, modal), nullptr);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    class_attr_addattr_parse(c, "fontsize", "default", gensym("atom"), 0, "10.");
}

void add_methods(t_class *c)
{
    // These take pointers or other untyped arguments and are for calls from C, hence
    // ATOMTYPE_CANT. The ones registered below have typed arguments and can be sent as messages.
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {as_method(jinspector_notify), "notify"},
        {as_method(jinspector_newpatcherview), "newpatcherview"},
        {as_method(jinspector_freepatcherview), "freepatcherview"},
        {as_method(jinspector_getselected), "getselected"},
        {as_method(jinspector_textselected), "textselected"},
    };
    for (const auto &entry : cant)
        class_addmethod(c, entry.m, entry.name, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jinspector_selectview), "selectview", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(jinspector_selectcategory), "selectcategory", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(jinspector_editattr), "editattr", ATOMTYPE_SYM, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(jinspector_attr_added), "attr_added", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(jinspector_attr_deleted), "attr_deleted", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(jinspector_cut), "cut", 0);
    class_addmethod(c, as_method(jinspector_copy), "copy", 0);
    class_addmethod(c, as_method(jinspector_paste), "paste", 0);
}

} // namespace

void jinspector_box_initclass(t_class **made)
{
    // The class is made once; later calls just hand out the same pointer.
    if (!s_class) {
        t_class *c = class_new("inspector", as_method(jinspector_new), as_method(jinspector_free),
                               sizeof(t_jinspector), nullptr, ATOMTYPE_GIMME, 0);
        // Makes jinspector_new receive its arguments as a dictionary, which object_dictionaryarg
        // then takes out of them.
        c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        // Comes before add_attributes, which also gives defaults to "patching_rect" and
        // "fontsize", attributes that this call adds.
        jbox_initclass(c, k_class_box_flags);
        add_attributes(c);
        add_methods(c);
        jinspector_cells_addmethods(c);
        jinspector_edits_addmethods(c);
        class_register(gensym("box"), c);
        s_class = c;
    }
    if (made)
        *made = s_class;
}

// The way to make an inspector box with inspectees: it writes them into a box dictionary, vouches
// for them and has the patcher make the box. Returns null if that fails.
t_object *jinspector_makebox(t_object *patcher, long count, t_object **inspectees, t_dictionary *extra)
{
    // An empty inspector is allowed: with a count of 0, inspectees may be null.
    if (!patcher || count < 0 || (count && !inspectees))
        return nullptr;
    t_dictionary *box = dictionary_new();
    // The extra entries go in first, before the class and the inspectees, which are this
    // function's to decide.
    if (extra)
        dictionary_copyunique(box, extra);
    dictionary_appendsym(box, sym("vylclass"), sym("inspector"));
    std::vector<t_atom> atoms(static_cast<size_t>(count));
    // Pointers are written as integers, the form that vouched_objects expects and turns back.
    for (long i = 0; i < count; ++i)
        atom_setlong(&atoms[size_t(i)], t_atom_long(reinterpret_cast<intptr_t>(inspectees[i])));
    dictionary_appendatoms(box, sym("inspectees"), count, atoms.data());
    t_dictionary *d = dictionary_new();
    // The outer dictionary takes over the box's one, so freeing d below frees both.
    dictionary_appenddictionary(d, sym("box"), &box->d_ob);
    // The list is filled right before the call that runs jinspector_new, whose check and setter
    // both consult it, and emptied right after, whether or not a box was made. Keep the three
    // lines together.
    vouched().assign(inspectees, inspectees + count);
    t_object *made = newobject_fromdictionary(patcher, d);
    vouched().clear();
    object_free(d);
    return made;
}
