/*
 * The data view: its class with the colour attributes and three methods,
 * making and freeing, the client and its context, the views of the patcher
 * views that show the client's box, and notifying them.
 */
#include <algorithm>
#include <atomic>

#include "dataview_internal.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/color_attributes.h"
#include "vyl/internal/indexmap.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/types.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

using namespace vyl::dataview;
using vyl::inspector::DataViewPeer;

namespace {

// Set last in register_class; a non-null value is what jdataview_initclass takes as proof that its
// work is done.
t_class *s_class = nullptr;
// Null means that no views can be made: jdataview_patchervis then returns without doing anything.
vyl::inspector::DataViewPeerMaker s_maker = nullptr;
// One colour for the whole program, not one per data view. It is black until the first
// jdataview_new looks it up, and each later jdataview_new looks it up again.
t_jrgba s_textcolor = {0, 0, 0, 1};

// Goes through jdataview_new so that a data view made by way of the class gets the same defaults,
// lists and first section. There is no recursion, since jdataview_new uses object_alloc, which
// does not call this method.
void *jdataview_alloc(t_symbol *, long, t_atom *)
{
    return jdataview_new();
}

void jdataview_showhidden(t_jdataview *dv)
{
    jdataview_notify(dv, gensym("showallcolumns"), nullptr);
}

void jdataview_notifycomponents(t_jdataview *dv, t_symbol *name, void *data)
{
    jdataview_notify(dv, name, data);
}

long jdataview_getheight_method(t_jdataview *dv)
{
    return jdataview_getheight(dv);
}

// The attribute is an array of four float64 at the given offset, so the field has to be a t_jrgba
// held inside the struct, not a pointer to one. The paint attribute can be added only once the
// colour attribute exists under that name.
void add_colour_attribute(t_class *c, const char *name, size_t offset)
{
    class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr, as_method(jgraphics_attr_setrgba),
                                           0, long(offset)));
    class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
}

void register_class()
{
    t_class *c = class_new("jdataview", as_method(jdataview_alloc), as_method(jdataview_free), sizeof(t_jdataview),
                           nullptr, ATOMTYPE_GIMME, 0);
    add_colour_attribute(c, "rowcolor1", offsetof(t_jdataview, d_rowcolor1));
    add_colour_attribute(c, "rowcolor2", offsetof(t_jdataview, d_rowcolor2));
    add_colour_attribute(c, "selectcolor", offsetof(t_jdataview, d_selectcolor));
    add_colour_attribute(c, "bordercolor", offsetof(t_jdataview, d_bordercolor));
    add_colour_attribute(c, "headerbgcolor", offsetof(t_jdataview, d_headerbgcolor));
    add_colour_attribute(c, "headertextcolor", offsetof(t_jdataview, d_headertextcolor));
    add_colour_attribute(c, "headerlinecolor", offsetof(t_jdataview, d_headerlinecolor));
    // ATOMTYPE_CANT marks methods whose arguments are not checked as atoms: a caller has to pass
    // exactly the C arguments of the function, such as a symbol and a pointer for
    // notifycomponents.
    class_addmethod(c, as_method(jdataview_showhidden), "showhidden", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jdataview_notifycomponents), "notifycomponents", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jdataview_getheight_method), "getheight", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_class = c;
}

void named_colour(const char *name, t_jrgba *colour)
{
    jcolor_getcolor(gensym(name), colour, nullptr);
}

// The function behind d_qelem, which jdataview_new gives the data view as its argument. The qelem
// must therefore be freed before the data view's memory goes.
void redraw_all(t_jdataview *dv)
{
    jdataview_notify(dv, gensym("cellschanged"), nullptr);
}

/* The defaults that are not zero. */
void set_defaults(t_jdataview *dv)
{
    dv->d_rowheight = 18.0;
    dv->d_fontname = systemfontsym();
    dv->d_fontsize = 14.0;
    dv->d_columnheaderheight = 22.0;
    dv->d_drawgrid = 1;
    dv->d_keyfocusable = 1;
    dv->d_vertscrollvisible = 1;
    dv->d_scrollvisibleset = 1;
    dv->d_usesystemfont = 1;
    dv->d_drawheadertopline = 1;
}

// Each section is taken out of the list before it is freed, so the list at no time holds a freed
// section. The loop keeps taking index 0 because the rest move down.
void free_sections(t_jdataview *dv)
{
    if (!dv->d_sections)
        return;
    while (linklist_getsize(dv->d_sections) > 0) {
        auto *section = static_cast<t_jsection *>(linklist_getindex(dv->d_sections, 0));
        linklist_chuckindex(dv->d_sections, 0);
        section_free(section);
    }
    linklist_chuck(dv->d_sections);
    dv->d_sections = nullptr;
}

// The two tables and d_colorder refer to the same columns, so the columns are freed once, by way
// of d_colorder, and the tables are only chucked. Any of the three may be null when jdataview_new
// failed part way.
void free_columns(t_jdataview *dv)
{
    if (dv->d_columns)
        hashtab_chuck(dv->d_columns);
    if (dv->d_id2columns)
        hashtab_chuck(dv->d_id2columns);
    dv->d_columns = dv->d_id2columns = nullptr;
    if (!dv->d_colorder)
        return;
    // The walk is over a vector, so freeing a column cannot upset the iteration.
    for (t_jcolumn *column : columns_in_order(dv))
        object_free(column);
    linklist_chuck(dv->d_colorder);
    dv->d_colorder = nullptr;
}

void free_navigation(t_jdataview *dv)
{
    jdataview_keynavigate(dv, "");
}

/* A list of items it neither owns nor sends messages to. */
t_linklist *plain_list(t_atom_long flags = OBJ_FLAG_DATA)
{
    t_linklist *list = linklist_new();
    if (list)
        linklist_flags(list, flags);
    return list;
}

} // namespace

namespace vyl::dataview {

// A null data view, or one whose d_components is already gone, gives an empty vector. This lets
// jdataview_notify and peer_for_view do without checks of their own.
std::vector<Peer *> peers_of(t_jdataview *dv)
{
    std::vector<Peer *> peers;
    if (!dv || !dv->d_components)
        return peers;
    const t_atom_long count = linklist_getsize(dv->d_components);
    for (t_atom_long i = 0; i < count; ++i)
        peers.push_back(static_cast<Peer *>(linklist_getindex(dv->d_components, i)));
    return peers;
}

Peer *first_peer(t_jdataview *dv)
{
    if (!dv || !dv->d_components)
        return nullptr;
    return static_cast<Peer *>(linklist_getindex(dv->d_components, 0));
}

Peer *peer_for_view(t_jdataview *dv, t_object *patcherview)
{
    for (Peer *peer : peers_of(dv))
        if (peer->getPatcherView() == patcherview)
            return peer;
    return nullptr;
}

// Folding the do-nothing method into null lets a caller test for null alone to learn whether the
// client answers the message.
method client_method(t_object *client, t_symbol *msg)
{
    if (!client || !msg)
        return nullptr;
    method fn = object_getmethod(client, msg);
    return fn == as_method(method_false) ? nullptr : fn;
}

} // namespace vyl::dataview

// Only the first call does anything. The column class is registered here too, so column_new can
// rely on it once a data view exists.
void jdataview_initclass(void)
{
    if (s_class)
        return;
    indexmap_initclass();
    register_class();
    jcolumn_initclass();
    s_maker = vyl::inspector::dataview_defaultpeermaker();
}

// Has to come after jdataview_initclass, whose first run sets s_maker to the default maker. Null
// turns the making of views off; views already made are not affected.
void jdataview_setpeermaker(vyl::inspector::DataViewPeerMaker maker)
{
    s_maker = maker;
}

void jdataview_getdefaulttextcolor(t_jrgba *color)
{
    if (color)
        *color = s_textcolor;
}

// Builds everything first and checks once at the end, so the steps between have to put up with
// null members. The result is either complete, with one section in it, or null.
t_jdataview *jdataview_new(void)
{
    jdataview_initclass();
    auto *dv = static_cast<t_jdataview *>(object_alloc(s_class));
    if (!dv)
        return nullptr;
    named_colour("inspector_background", &dv->d_rowcolor1);
    named_colour("refbar_stripe2", &dv->d_rowcolor2);
    named_colour("vylwindow_posttext", &s_textcolor);
    named_colour("inspector_selectedrow", &dv->d_selectcolor);
    set_defaults(dv);
    dv->d_components = plain_list();
    dv->d_columns = hashtab_new(0);
    dv->d_id2columns = hashtab_new(0);
    // The column list and both tables are marked as holding references, so none of them owns a
    // column; free_columns does the freeing.
    dv->d_colorder = plain_list(OBJ_FLAG_REF);
    dv->d_sections = plain_list();
    dv->d_qelem = qelem_new(dv, as_method(redraw_all));
    if (dv->d_columns)
        hashtab_flags(dv->d_columns, OBJ_FLAG_REF);
    if (dv->d_id2columns)
        hashtab_flags(dv->d_id2columns, OBJ_FLAG_REF);
    t_jsection *first = section_new("default", nullptr, nullptr, 1, 0);
    if (!dv->d_components || !dv->d_columns || !dv->d_id2columns || !dv->d_colorder || !dv->d_sections ||
        !dv->d_qelem || !first) {
        // The first section is not in d_sections yet, so object_free would not reach it and it is
        // freed separately. object_free then runs jdataview_free, which checks for the members
        // that were not made.
        section_free(first);
        object_free(dv);
        return nullptr;
    }
    linklist_append(dv->d_sections, first);
    return dv;
}

/* A view still shown when its data view goes keeps nothing of it: it is
   told to forget the data view, and then paints and sends nothing. */
void jdataview_free(t_jdataview *dv)
{
    if (!dv)
        return;
    // Sent while the views are still listed and still know the data view; after the next loop it
    // would reach nobody.
    if (dv->d_components && linklist_getsize(dv->d_components) > 0 && dv->d_inchange)
        jdataview_notify(dv, gensym("wantfree"), nullptr);
    for (DataViewPeer *peer : peers_of(dv))
        peer->forgetDataView();
    if (dv->d_components)
        linklist_chuck(dv->d_components);
    // From here on peers_of finds no views, so a notification sent while columns, navigation or
    // sections are being freed goes nowhere.
    dv->d_components = nullptr;
    free_columns(dv);
    // Freed while the data view is still whole, so redraw_all cannot be run later with a pointer
    // to freed memory.
    if (dv->d_qelem)
        qelem_free(dv->d_qelem);
    dv->d_qelem = nullptr;
    free_navigation(dv);
    free_sections(dv);
}

// Views are told one after another, before this returns. A view still being made by
// jdataview_patchervis is not in the list and does not hear of it.
void jdataview_notify(t_jdataview *dv, t_symbol *name, void *data)
{
    for (DataViewPeer *peer : peers_of(dv))
        peer->handleNotification(dv, name, data);
}

void jdataview_setclient(t_jdataview *dv, t_object *client)
{
    if (dv)
        dv->d_client = client;
}

t_object *jdataview_getclient(t_jdataview *dv)
{
    return dv ? dv->d_client : nullptr;
}

void jdataview_setcontext(t_jdataview *dv, void *context)
{
    if (dv)
        dv->d_context = context;
}

void *jdataview_getcontext(t_jdataview *dv)
{
    return dv ? dv->d_context : nullptr;
}

// ---- Views ----

namespace {

/* The notifications a new view gets, in order, once it shows. */
void send_initial_notifications(DataViewPeer *peer, t_jdataview *dv)
{
    static const char *const names[] = {"rowheightchanged", "fontnamechanged", "fontsizechanged", "canselectchanged",
                                        "update",           "keyfocuschanged", "borderchanged"};
    for (const char *name : names)
        peer->handleNotification(dv, gensym(name), nullptr);
}

} // namespace

// Makes a view, shows it, hands it to the box, brings it up to date and only then lists it.
// d_making marks the view in between, when it exists but peers_of cannot find it.
void jdataview_patchervis(t_jdataview *dv, t_object *patcherview, t_object *box)
{
    static t_symbol *const setcontainedcomponent = gensym("setcontainedcomponent");
    if (!dv || !patcherview || !s_maker)
        return;
    DataViewPeer *peer = s_maker(dv, box);
    if (!peer)
        return;
    dv->d_making = peer;
    if (dv->d_usecharheightfont)
        peer->handleNotification(dv, gensym("usecharheight"), nullptr);
    peer->patchervis(patcherview);
    // The box's component owns the view from here on; a patcher view that
    // does not show the box deletes it at once.
    object_method(patcherview, setcontainedcomponent, box, peer->getContainedComponent());
    // The hand-over may have ended the view: jdataview_forgetpeer then set d_making to null, which
    // no longer equals peer. In that case peer points to a deleted view and must not be touched.
    if (dv->d_making != peer)
        return;
    send_initial_notifications(peer, dv);
    dv->d_making = nullptr;
    linklist_append(dv->d_components, peer);
    if (dv->d_scrollvisibleset) {
        const t_setscroll flags = {double(dv->d_horizscrollvisible), double(dv->d_vertscrollvisible), 0};
        peer->applyScrollBars(flags);
    }
    // A sort column already set is passed on to the new view. d_sortcolumn is cleared first, so
    // the handler starts with it null and gets the column as data.
    if (t_jcolumn *pending = dv->d_sortcolumn) {
        dv->d_sortcolumn = nullptr;
        peer->handleNotification(dv, gensym("sortcolumn"), pending);
    }
}

void jdataview_patcherinvis(t_jdataview *dv, t_object *patcherview)
{
    DataViewPeer *peer = peer_for_view(dv, patcherview);
    if (!peer)
        return;
    peer->patcherinvis(patcherview);
    // Takes the pointer out of the list without freeing the view, which belongs to the box's
    // component.
    linklist_chuckobject(dv->d_components, peer);
}

// Covers both stages of a view's life: one still being made is known only through d_making, a
// finished one only through d_components. Clearing d_making is what stops jdataview_patchervis
// from going on with a deleted view.
void jdataview_forgetpeer(t_jdataview *dv, DataViewPeer *peer)
{
    if (!dv)
        return;
    if (dv->d_making == peer)
        dv->d_making = nullptr;
    if (dv->d_components)
        linklist_chuckobject(dv->d_components, peer);
}

void jdataview_obscuring(t_jdataview *dv, t_object *patcherview)
{
    if (DataViewPeer *peer = peer_for_view(dv, patcherview))
        peer->obscuring(patcherview, false);
}

void jdataview_repaintforview(t_jdataview *dv, t_object *patcherview)
{
    if (DataViewPeer *peer = peer_for_view(dv, patcherview))
        peer->repaintView();
}
