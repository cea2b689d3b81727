/*
 * The console viewer box (vylviewerbox.h): its class, colours and filter
 * messages, the store's notifications, the row context menu, the hover
 * highlight in the active patcher view, and the selection functions the
 * Console window's commands use.
 */
#include "vylviewerbox.h"
#include "vylwindowcontroller.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "event_viewer_component.h"
#include "event_viewer_model.h"
#include "searchrow.h"
#include "vyl/defer.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jpopupmenu.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/object_reveal.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/color_attributes.h"
#include "vyl/patcherview.h"
#include "vyl/translation.h"

namespace {

/* The colour attributes, in the order of their fields, and the named
   interface colour each one follows. */
enum Colour {
    bgcolor,
    stripe2,
    errorbg1,
    errorbg2,
    warnbg1,
    warnbg2,
    posttext,
    errortext,
    warntext,
    bugtext,
    postobject,
    hilitetext,
    selectionbg,
    colour_count
};

const struct {
    const char *attribute;
    const char *named;
} k_colours[colour_count] = {
    {"bgcolor", "inspector_background"},
    {"stripe2", "refbar_stripe2"},
    {"errorbg1", "vylwindow_errorbackground"},
    {"errorbg2", "vylwindow_errorbackground2"},
    {"warnbg1", "vylwindow_warningbackground1"},
    {"warnbg2", "vylwindow_warningbackground2"},
    {"posttext", "vylwindow_posttext"},
    {"errortext", "vylwindow_errortext"},
    {"warntext", "vylwindow_warningtext"},
    {"bugtext", "vylwindow_bugtext"},
    {"postobject", "vylwindow_postobject"},
    {"hilitetext", "vylwindow_postobject_hilite"},
    {"selectionbg", "vylwindow_selection_background"},
};

/* The box flags of a viewer at creation and at class set-up. */
constexpr t_atom_long k_box_flags = 322;
constexpr t_atom_long k_class_box_flags = 0x142000;

/* Row kinds with colours of their own. */
enum { kind_error = 1, kind_warning = 2, kind_bug = 3 };

/* Context menu items. */
enum {
    item_show = 1,
    item_select,
    item_filter,
    item_copy_object,
    item_delete_object,
    item_copy_selection,
    item_copy_selection_with_row = 10
};

t_class *s_class = nullptr;

} // namespace

struct _vylviewerbox {
    t_jbox box;
    double colours[colour_count][4];
    VylWindowEventViewerModel *model;
    EventViewerComponent *component;
    t_object *componentview; // the view that owns the component
    t_vylwindow *store;
    char privatestore;
    t_object *controller;
    t_object *tinged;
    t_atom_long tingeid;
    char focused;
    char autoscroll;
    char showcontextmenu;
    char globalvylwindow;
};

namespace {

t_symbol *sym(const char *name)
{
    return gensym(name);
}

const std::vector<Postrow *> &shown(t_vylviewerbox *x)
{
    return x->model->shownRows();
}

Postrow *shown_row(t_vylviewerbox *x, long index)
{
    return index >= 0 && size_t(index) < shown(x).size() ? shown(x)[size_t(index)] : nullptr;
}

t_object *live_referent(const Postrow *row)
{
    return row ? vylwindow_getlivereference(row->referent, 0) : nullptr;
}

void copy_colour(t_vylviewerbox *x, Colour c, t_jrgba *out)
{
    if (out)
        *out = {x->colours[c][0], x->colours[c][1], x->colours[c][2], x->colours[c][3]};
}

long row_kind(t_vylviewerbox *x, long index)
{
    const Postrow *row = shown_row(x, index);
    return row ? row->kind : 0;
}

/* ---- Colours of rows ---- */

void viewer_background(t_vylviewerbox *x, long index, t_jrgba *out)
{
    const bool odd = index % 2 != 0;
    switch (row_kind(x, index)) {
    case kind_error: return copy_colour(x, odd ? errorbg2 : errorbg1, out);
    case kind_warning:
    case kind_bug: return copy_colour(x, odd ? warnbg2 : warnbg1, out);
    default: return copy_colour(x, odd ? stripe2 : bgcolor, out);
    }
}

Colour text_colour(t_vylviewerbox *x, long index, bool name)
{
    switch (row_kind(x, index)) {
    case kind_error: return errortext;
    case kind_warning: return warntext;
    case kind_bug: return bugtext;
    default: return name ? postobject : posttext;
    }
}

void viewer_textcolor(t_vylviewerbox *x, long index, t_jrgba *out)
{
    copy_colour(x, text_colour(x, index, false), out);
}

void viewer_name_textcolor(t_vylviewerbox *x, long index, t_jrgba *name, t_jrgba *highlight)
{
    copy_colour(x, text_colour(x, index, true), name);
    copy_colour(x, hilitetext, highlight);
}

/* ---- Views ---- */

void refresh_later(t_vylviewerbox *x, t_symbol *, short, t_atom *)
{
    vylviewerbox_refresh(x);
}

void viewer_newpatcherview(t_vylviewerbox *x, t_object *view)
{
    if (!view || !zgetfn(view, sym("setcontainedcomponent")))
        return;
    auto *component = new EventViewerComponent(x->model);
    x->component = component;
    x->componentview = view;
    object_method(view, sym("setcontainedcomponent"), x, component);
    if (x->controller) {
        const bool times = object_attr_getlong(x->controller, sym("showtimestamps")) != 0;
        if (times != x->model->showTimes) {
            x->model->showTimes = times;
            x->model->widthChanged();
        }
    }
}

void viewer_freepatcherview(t_vylviewerbox *x, t_object *view)
{
    // The view deletes the component it was given.
    if (view == x->componentview)
        x->component = nullptr, x->componentview = nullptr;
}

void viewer_patcherview_vis(t_vylviewerbox *x, t_object *)
{
    defer_low(x, as_method(refresh_later), nullptr, 0, nullptr);
}

void viewer_rowdoubleclicked(t_vylviewerbox *x, long index)
{
    if (Postrow *row = shown_row(x, index))
        postrow_reveal_selecting(row);
}

void viewer_selectionchanged(t_vylviewerbox *x)
{
    if (x->controller)
        object_method(x->controller, sym("refreshcommands"));
}

/* ---- Notifications ---- */

bool follows_newest(t_vylviewerbox *x)
{
    return x->autoscroll || (x->controller && object_attr_getlong(x->controller, sym("now")));
}

void store_added(t_vylviewerbox *x)
{
    const int count = int(vylwindow_getsize(x->store));
    x->model->applyFilter(x->model->storeRowsSeen, count);
    x->model->storeRowsSeen = count;
    if (x->component)
        x->component->rowsAdded(follows_newest(x));
}

void store_dropped(t_vylviewerbox *x, const t_vylwindow_dropped *gone)
{
    const int moved = x->model->dropOldest(gone->rows, gone->count);
    if (x->component)
        x->component->rowsMoved(moved);
}

void store_rebuilt(t_vylviewerbox *x, bool cleared)
{
    x->model->filterChanged();
    if (cleared && x->component)
        x->component->getListBox().deselectAllRows();
    vylviewerbox_refresh(x);
}

t_atom_long viewer_notify(t_vylviewerbox *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    // Attributes set while the box is made arrive before its model.
    if (!x->model)
        return jbox_notify(&x->box, s, msg, sender, data);
    if (sender == x->store && msg == sym("drop") && data) {
        store_dropped(x, static_cast<const t_vylwindow_dropped *>(data));
        return 0;
    }
    if (sender == x->store && (msg == sym("add") || msg == sym("clear") || msg == sym("invalidate"))) {
        if (msg == sym("add"))
            store_added(x);
        else
            store_rebuilt(x, msg == sym("clear"));
        return 0;
    }
    if (msg == sym("attr_modified") && sender == x && data) {
        auto *name = static_cast<t_symbol *>(object_method(data, sym("getname")));
        if (name == sym("fontname") || name == sym("fontsize")) {
            vylviewerbox_setfont(x, object_attr_getsym(x, sym("fontname")), object_attr_getfloat(x, sym("fontsize")));
            return 0;
        }
    }
    return jbox_notify(&x->box, s, msg, sender, data);
}

/* ---- Filters ---- */

void viewer_showonlyerrors(t_vylviewerbox *x, t_atom_long on)
{
    const int kind = on ? 1 : -1;
    if (kind == x->model->kindFilter)
        return;
    x->model->kindFilter = kind;
    x->model->filterChanged();
    vylviewerbox_refresh(x);
}

void viewer_classfilter(t_vylviewerbox *x, t_symbol *classname, t_atom_long clear)
{
    if (clear)
        x->model->classList.clear();
    if (classname && classname != sym(""))
        x->model->classList.push_back(classname);
}

void viewer_patcherfilter(t_vylviewerbox *x, t_object *patcher, t_atom_long add, t_atom_long exclusive,
                          t_atom_long clear)
{
    std::vector<t_object *> &list = x->model->patcherList;
    if (clear)
        list.clear();
    if (!patcher)
        return;
    if (exclusive)
        x->model->exclusivePatcher = add ? patcher : nullptr;
    else if (add)
        list.push_back(patcher);
    else if (auto found = std::find(list.begin(), list.end(), patcher); found != list.end())
        list.erase(found);
}

void viewer_textfilter(t_vylviewerbox *x, const char *text)
{
    x->model->setTextFilter(juce::String::fromUTF8(text ? text : ""));
}

t_atom_long viewer_performfilter(t_vylviewerbox *x, Postrow *row)
{
    return row && x->model->performFilter(row) ? 1 : 0;
}

void viewer_scrolltoend(t_vylviewerbox *x)
{
    if (x->component)
        x->component->scrollToEnd(true);
}

void set_focused(t_vylviewerbox *x, char on)
{
    x->focused = on;
    jbox_redraw(&x->box);
}

void viewer_focusgained(t_vylviewerbox *x)
{
    set_focused(x, 1);
}

void viewer_focuslost(t_vylviewerbox *x)
{
    set_focused(x, 0);
}

/* ---- Context menu ---- */

std::vector<Postrow *> rows_of(t_vylviewerbox *x, t_object *referent)
{
    std::vector<Postrow *> rows;
    for (Postrow *row : shown(x))
        if (live_referent(row) == referent)
            rows.push_back(row);
    return rows;
}

void system_clipboard(const char *text)
{
    juce::SystemClipboard::copyTextToClipboard(juce::String::fromUTF8(text));
}

void (*s_clipboard)(const char *text) = system_clipboard;

void copy_text(const char *text)
{
    if (text && *text)
        s_clipboard(text);
}

void add_item(t_jpopupmenu *menu, int id, const char *text)
{
    jpopupmenu_additem(menu, id, gensym_tr(text)->s_name, nullptr, 0, 0, nullptr);
}

int choose(Postrow *row, bool hastext, long sx, long sy)
{
    t_jpopupmenu *menu = jpopupmenu_create();
    if (live_referent(row)) {
        add_item(menu, item_show, "Show This Object");
        add_item(menu, item_select, "Select This Object");
        add_item(menu, item_filter, "Filter By This Object");
        add_item(menu, item_copy_object, "Copy All Output By This Object");
        add_item(menu, item_delete_object, "Delete All Output By This Object");
        if (hastext)
            add_item(menu, item_copy_selection_with_row, "Copy Selected Text");
    } else if (hastext) {
        add_item(menu, item_copy_selection, "Copy Selected Text");
    } else {
        jpopupmenu_destroy(menu);
        return 0;
    }
    const int chosen = jpopupmenu_popup_belowrect(menu, 0, t_rect{double(sx), double(sy - 10), 10, 10});
    jpopupmenu_destroy(menu);
    return chosen;
}

void viewer_contextmenu(t_vylviewerbox *x, Postrow *row, long sx, long sy)
{
    if (!x->showcontextmenu)
        return;
    char *selection = vylviewerbox_getselectedtext(x);
    const bool hastext = selection && *selection;
    const int chosen = choose(row, hastext, sx, sy);
    t_object *referent = live_referent(row);
    switch (chosen) {
    case item_show: postrow_reveal(row); break;
    case item_select: postrow_select(row); break;
    case item_filter:
        if (referent && x->controller && object_classname(x->controller) == sym("vylwindowcontroller"))
            vylwindowcontroller_filter_helper(reinterpret_cast<t_vylwindowcontroller *>(x->controller),
                                              searchrow_object, referent);
        break;
    case item_copy_object: vylviewerbox_copyfromrows(x, rows_of(x, referent)); break;
    case item_delete_object: {
        std::vector<Postrow *> rows = rows_of(x, referent);
        vylwindow_delete(x->store, rows.data(), long(rows.size()));
        break;
    }
    case item_copy_selection:
    case item_copy_selection_with_row: copy_text(selection); break;
    default: break;
    }
    if (selection)
        sysmem_freeptr(selection);
}

/* ---- Hover highlight ---- */

t_object *active_view(t_object *controller)
{
    t_object *root = object_attr_getobj(controller, sym("rootpatcherview"));
    t_object *view = nullptr;
    if (root)
        object_method(root, sym("currenttabpatcherview"), &view);
    return view;
}

void viewer_tinge(t_vylviewerbox *x, t_object *object)
{
    if (!x->controller || !object_attr_getobj(x->controller, sym("rootpatcherview")) || object == x->tinged)
        return;
    t_object *view = active_view(x->controller);
    if (!view) {
        x->tinged = nullptr;
        return;
    }
    if (x->tinged)
        object_method(view, sym("fadetinge"), reinterpret_cast<void *>(x->tingeid), reinterpret_cast<void *>(-1));
    x->tinged = nullptr;
    x->tingeid = 0;
    object = vylwindow_getlivereference(object, 0);
    if (!object || object_patcher(object) != patcherview_get_patcher(view))
        return;
    t_atom a;
    atom_setobj(&a, object);
    x->tingeid = reinterpret_cast<t_atom_long>(object_method(view, sym("tinge"), reinterpret_cast<void *>(1), &a,
                                                             nullptr, nullptr, nullptr, reinterpret_cast<void *>(1)));
    x->tinged = object;
}

/* ---- Messages posted into the box's store ---- */

void post_text(t_vylviewerbox *x, const char *text)
{
    vylwindow_poststring(x->store, nullptr, 0, 7, text);
}

void post_atoms(t_vylviewerbox *x, t_symbol *selector, long argc, t_atom *argv)
{
    char *text = nullptr;
    long size = 0;
    if (argc > 0)
        atom_gettext(argc, argv, &size, &text, 0);
    std::string line = selector ? selector->s_name : "";
    if (text && *text)
        line += (line.empty() ? "" : " ") + std::string(text);
    post_text(x, line.c_str());
    if (text)
        sysmem_freeptr(text);
}

void viewer_bang(t_vylviewerbox *x)
{
    post_text(x, "bang");
}

void viewer_int(t_vylviewerbox *x, t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    post_atoms(x, nullptr, 1, &a);
}

void viewer_float(t_vylviewerbox *x, double f)
{
    t_atom a;
    atom_setfloat(&a, f);
    post_atoms(x, nullptr, 1, &a);
}

void viewer_list(t_vylviewerbox *x, t_symbol *, long argc, t_atom *argv)
{
    post_atoms(x, nullptr, argc, argv);
}

void viewer_anything(t_vylviewerbox *x, t_symbol *s, long argc, t_atom *argv)
{
    post_atoms(x, s, argc, argv);
}

/* ---- Life ---- */

void read_named_colours(t_vylviewerbox *x)
{
    for (int c = 0; c < colour_count; ++c) {
        t_jrgba on{0, 0, 0, 1};
        jcolor_getcolor(sym(k_colours[c].named), &on, nullptr);
        x->colours[c][0] = on.red, x->colours[c][1] = on.green, x->colours[c][2] = on.blue;
        x->colours[c][3] = on.alpha;
    }
}

void link_named_colours(t_vylviewerbox *x)
{
    for (const auto &c : k_colours)
        jcolor_linkcolor(&x->box.b_ob, sym(c.named), sym(c.attribute));
}

void default_font(t_vylviewerbox *x, t_dictionary *d)
{
    if (!dictionary_hasentry(d, sym("fontname")))
        object_attr_setsym(x, sym("fontname"), sym("Arial"));
    if (!dictionary_hasentry(d, sym("fontsize")))
        object_attr_setfloat(x, sym("fontsize"), 10.0);
}

void *viewer_new(t_symbol *, long argc, t_atom *argv)
{
    auto *d = static_cast<t_dictionary *>(object_dictionaryarg(argc, argv));
    if (!d)
        return nullptr;
    auto *x = static_cast<t_vylviewerbox *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    read_named_colours(x);
    t_atom_long global = 1, autoscroll = 0, menu = 0;
    dictionary_getdeflong(d, sym("globalvylwindow"), &global, 1);
    dictionary_getdeflong(d, sym("autoscroll"), &autoscroll, 0);
    dictionary_getdeflong(d, sym("showcontextmenu"), &menu, 0);
    if (jbox_new(&x->box, k_box_flags, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    default_font(x, d);
    link_named_colours(x);
    x->globalvylwindow = global ? 1 : 0;
    x->autoscroll = autoscroll ? 1 : 0;
    x->showcontextmenu = menu ? 1 : 0;
    if (!global) {
        x->store = vylwindow_new();
        x->privatestore = 1;
        x->box.b_drawfirstin = 1;
    } else {
        vylwindow_initclass();
        x->store = vylwindow_global();
    }
    x->model = new VylWindowEventViewerModel(x->store, &x->box.b_ob);
    if (x->privatestore)
        object_attach_byptr(x, x->store);
    else
        vylwindow_attach(&x->box.b_ob);
    jbox_ready(&x->box);
    return x;
}

void viewer_free(t_vylviewerbox *x)
{
    delete x->model;
    x->model = nullptr;
    jbox_free(&x->box);
    if (x->privatestore) {
        object_detach_byptr(x, x->store);
        vylwindow_free(x->store);
    } else if (x->store) {
        vylwindow_detach(&x->box.b_ob);
    }
}

void add_char_attribute(t_class *c, const char *name, size_t offset)
{
    class_addattr(c, attr_offset_new(name, sym("char"), 0, nullptr, nullptr, long(offset)));
}

void add_colour_attributes(t_class *c)
{
    for (int k = 0; k < colour_count; ++k) {
        const long offset = long(offsetof(t_vylviewerbox, colours) + sizeof(double[4]) * size_t(k));
        class_addattr(c, attr_offset_array_new(k_colours[k].attribute, sym("float64"), 4, 0, nullptr,
                                               as_method(jgraphics_attr_setrgba), 0, offset));
        class_attr_addattr_parse(c, k_colours[k].attribute, "paint", sym("long"), 0, "1");
        class_attr_addattr_parse(c, k_colours[k].attribute, "style", sym("symbol"), 0, "rgba");
    }
}

void add_methods(t_class *c)
{
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {as_method(viewer_newpatcherview), "newpatcherview"},
        {as_method(viewer_patcherview_vis), "patcherview_vis"},
        {as_method(viewer_freepatcherview), "freepatcherview"},
        {as_method(viewer_rowdoubleclicked), "rowdoubleclicked"},
        {as_method(viewer_selectionchanged), "selectionchanged"},
        {as_method(viewer_background), "background"},
        {as_method(viewer_textcolor), "textcolor"},
        {as_method(viewer_name_textcolor), "name_textcolor"},
        {as_method(viewer_notify), "notify"},
        {as_method(viewer_showonlyerrors), "showonlyerrors"},
        {as_method(viewer_classfilter), "classfilter"},
        {as_method(viewer_patcherfilter), "patcherfilter"},
        {as_method(viewer_textfilter), "textfilter"},
        {as_method(viewer_contextmenu), "contextmenu"},
        {as_method(viewer_tinge), "tinge"},
        {as_method(viewer_performfilter), "performfilter"},
        {as_method(viewer_scrolltoend), "scrolltoend"},
        {as_method(viewer_focusgained), "focusgained"},
        {as_method(viewer_focuslost), "focuslost"},
    };
    for (const auto &entry : cant)
        class_addmethod(c, entry.m, entry.name, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(viewer_bang), "bang", 0);
    class_addmethod(c, as_method(viewer_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(viewer_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(viewer_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(viewer_anything), "anything", ATOMTYPE_GIMME, 0);
}

} // namespace

void vylviewerbox_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("vylviewerbox", as_method(viewer_new), as_method(viewer_free), sizeof(t_vylviewerbox),
                           nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, k_class_box_flags);
    add_methods(c);
    add_colour_attributes(c);
    add_char_attribute(c, "focused", offsetof(t_vylviewerbox, focused));
    add_char_attribute(c, "autoscroll", offsetof(t_vylviewerbox, autoscroll));
    add_char_attribute(c, "showcontextmenu", offsetof(t_vylviewerbox, showcontextmenu));
    add_char_attribute(c, "globalvylwindow", offsetof(t_vylviewerbox, globalvylwindow));
    class_register(sym("box"), c);
    s_class = c;
}

VylWindowEventViewerModel *vylviewerbox_model(t_vylviewerbox *x)
{
    return x->model;
}

EventViewerComponent *vylviewerbox_component(t_vylviewerbox *x)
{
    return x->component;
}

t_vylwindow *vylviewerbox_store(t_vylviewerbox *x)
{
    return x->store;
}

void vylviewerbox_setcontroller(t_vylviewerbox *x, t_object *controller)
{
    x->controller = controller;
}

long vylviewerbox_numselectedrows(t_vylviewerbox *x)
{
    return x->component ? long(x->component->getListBox().getSelectedRows().size()) : 0;
}

std::vector<Postrow *> vylviewerbox_makeselectedarray(t_vylviewerbox *x)
{
    std::vector<Postrow *> rows;
    for (long i = 0, n = vylviewerbox_numselectedrows(x); i < n; ++i)
        if (Postrow *row = shown_row(x, x->component->getListBox().getSelectedRow(int(i))))
            rows.push_back(row);
    return rows;
}

Postrow *vylviewerbox_firstselected(t_vylviewerbox *x)
{
    std::vector<Postrow *> rows = vylviewerbox_makeselectedarray(x);
    return rows.empty() ? nullptr : rows.front();
}

char *vylviewerbox_getselectedtext(t_vylviewerbox *x)
{
    std::vector<Postrow *> rows = vylviewerbox_makeselectedarray(x);
    return rows.empty() ? nullptr : vylwindow_gettext(x->store, rows.data(), long(rows.size()));
}

void vylviewerbox_deleteselectedrows(t_vylviewerbox *x)
{
    std::vector<Postrow *> rows = vylviewerbox_makeselectedarray(x);
    if (!rows.empty())
        vylwindow_delete(x->store, rows.data(), long(rows.size()));
}

void vylviewerbox_selectallrows(t_vylviewerbox *x)
{
    if (x->component && x->component->getNumRows() > 0)
        x->component->getListBox().selectRangeOfRows(0, x->component->getNumRows() - 1, true);
}

void vylviewerbox_selectbyreferent(t_vylviewerbox *x, t_object *referent)
{
    if (!x->component)
        return;
    juce::IrregularListBox &list = x->component->getListBox();
    list.deselectAllRows();
    for (size_t i = 0; i < shown(x).size(); ++i)
        if (live_referent(shown(x)[i]) == referent)
            list.flipRowSelection(int(i));
}

void vylviewerbox_copyfromrows(t_vylviewerbox *x, const std::vector<Postrow *> &rows)
{
    if (rows.empty())
        return;
    char *text = vylwindow_gettext(x->store, const_cast<Postrow **>(rows.data()), long(rows.size()));
    copy_text(text);
    if (text)
        sysmem_freeptr(text);
}

void vylviewerbox_setfont(t_vylviewerbox *x, t_symbol *name, double size)
{
    if (!name || size <= 0)
        return;
    x->model->setFont(VylWindowEventViewerModel::fontFor(name, size));
    if (!x->component)
        return;
    x->component->getListBox().setLineHeight(x->component->getLineHeightForFontHeight());
    x->component->refresh();
    x->component->repaint();
}

void vylviewerbox_setclipboard(void (*copy)(const char *text))
{
    s_clipboard = copy ? copy : system_clipboard;
}

void vylviewerbox_refresh(t_vylviewerbox *x)
{
    if (x->component)
        x->component->refresh();
}

void editor_console_initclasses(void)
{
    vylwindow_definepreferences();
    vylwindowcontroller_initclass();
    vylviewerbox_initclass();
}
