/*
 * The calendar popup "calendarwindow": a small locked patcher shown in a
 * popup holder below a patcher window's toolbar, with two tabs over the
 * activity calendar's month grid and its stream.  It is the grid's model
 * (day states and the day menu, whose items open their files) and closes
 * on a click outside, when its owner view goes or changes its lock.
 */
#include <cstdio>
#include <map>

#include "vyl/internal/calendar.h"
#include "vyl/internal/calendar_boxes.h"
#include "vyl/internal/calendar_grid.h"

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jpopupmenu.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/jbox.h"
#include "vyl/atom_format.h"
#include "vyl/dictionary.h"
#include "vyl/attr_dictionary.h"
#include "vyl/charset_convert.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/patcherview.h"
#include "vyl/translation.h"

namespace {

// One popup per owner view. It makes the patcher and the boxes in it, answers the grid's questions
// from the calendar, and listens to the calendar, its own view and patcher, and the owner view. It
// has a single way to end, calendarwindow_free, which several events can trigger.
struct t_calendarwindow {
    t_object ob;
    t_object *patcher;
    t_object *view;
    t_object *ownerview;
    t_object *grid, *stream;
    t_object *gridtab, *streamtab;
    t_object *gridcaption, *streamcaption;
    t_object *gridicon, *listicon;
    // Menu item id to event, filled by calendarwindow_calendarmenu and read by
    // calendarwindow_menuresult. It must be emptied whenever the calendar changes.
    std::map<long, t_datedevent *> *items; // the events are the calendar's
    // Set once freeing has begun, so that a click or notice arriving meanwhile does not free the
    // popup a second time.
    char closing;
};

t_class *s_class = nullptr;
// Outlives the popups, so a new one opens on the tab that was chosen last.
long s_viewtype = 0; // 0 grid, 1 stream: one value for every popup
// Maps each owner view to its open popup. The map is made on first use and not deleted, so it does
// not depend on the order in which static objects are set up and destroyed.
std::map<t_object *, t_calendarwindow *> &open_popups()
{
    static auto *popups = new std::map<t_object *, t_calendarwindow *>;
    return *popups;
}

t_jrgba named(const char *name)
{
    // Opaque black unless the lookup writes another colour. The second colour is required by the
    // call but not used here.
    t_jrgba colour = {0, 0, 0, 1}, off;
    jcolor_getcolor(gensym(name), &colour, &off);
    return colour;
}

// Returns a copy, so the text stays usable when a caller runs mayquote again for another argument
// of the same call, as caption does.
std::string system_font()
{
    char name[256] = "";
    jfont_copy_juce_default_fontname(name, sizeof name);
    return mayquote(name);
}

void set_textcolor(t_object *caption, const char *name)
{
    if (!caption)
        return;
    const t_jrgba c = named(name);
    double rgba[4] = {c.red, c.green, c.blue, c.alpha};
    object_attr_setdouble_array(caption, gensym("textcolor"), 4, rgba);
}

// Brings every part of the popup in line with s_viewtype and can be called at any time. With 1,
// the grid gets hidden 1 and the stream hidden 0, the list icon is switched on and the stream
// caption takes the active colour. Each box is tested, since any may have failed to build.
void calendarwindow_updateviewtype(t_calendarwindow *x)
{
    if (x->grid)
        object_attr_setlong(x->grid, gensym("hidden"), s_viewtype);
    if (x->stream)
        object_attr_setlong(x->stream, gensym("hidden"), 1 - s_viewtype);
    if (x->gridicon)
        object_method(x->gridicon, gensym("int"), reinterpret_cast<void *>(t_atom_long(s_viewtype == 0)));
    if (x->listicon)
        object_method(x->listicon, gensym("int"), reinterpret_cast<void *>(t_atom_long(s_viewtype == 1)));
    set_textcolor(x->gridcaption, s_viewtype == 0 ? "toolbar_active_unique" : "vylwindow_posttext");
    set_textcolor(x->streamcaption, s_viewtype == 1 ? "toolbar_active_unique" : "vylwindow_posttext");
}

/* ---- Building ---- */

bool construct_patcher(t_calendarwindow *x)
{
    // Zeros remain if the owner has no "rect" to give. The popup's right edge is lined up with the
    // owner's and its top set 35 below: an owner at 100, 50 that is 800 wide puts the popup at
    // left 660, top 85, and 660 + 240 is again 900.
    double owner[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(x->ownerview, gensym("rect"), 4, owner);
    const t_jrgba bg = named("browser_background");
    char text[512];
    std::snprintf(text, sizeof text,
                  "@defrect %.6f %.6f %.6f %.6f @title %s @bgcolor %.6f %.6f %.6f %.6f @presentation 0 "
                  "@toolbarvisible 0 @noedit 1",
                  owner[0] + owner[2] - 240, owner[1] + 35, 240.0, 270.0, mayquote(str_tr("Palette")), bg.red,
                  bg.green, bg.blue, bg.alpha);
    long argc = 0;
    t_atom *argv = nullptr;
    // The text becomes a list of atoms, then a dictionary, which is the form in which the new
    // patcher takes its settings. List and dictionary are only carriers and are freed here once
    // used.
    atom_setparse(&argc, &argv, text);
    t_dictionary *d = dictionary_new();
    attr_args_dictionary(d, short(argc), argv);
    sysmem_freeptr(argv);
    t_atom arg;
    atom_setobj(&arg, d);
    x->patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
    object_free(d);
    if (!x->patcher)
        return false;
    // The patcher is locked, so clicks work the boxes instead of editing them. It needs no
    // scrolling, as lay_out fills exactly its 240 by 270.
    object_attr_setlong(x->patcher, gensym("locked"), 1);
    object_attr_setlong(x->patcher, gensym("enablehscroll"), 0);
    object_attr_setlong(x->patcher, gensym("enablevscroll"), 0);
    object_attach_byptr_register(x, x->patcher, gensym("nobox"));

    t_dictionary *settings = dictionary_sprintf(
        "@followownerview 1 @bordercolor 0.85 0.85 0.85 1.0 @borderthickness 0 @bordercornersize 0 "
        "@candragbackground 0 @toolbaroffset 0 @animationtime 500 @animationgrowpos 1 @positioninsidetoolbar 1 "
        "@followedges 6 ");
    // Added by hand because an object pointer cannot be written in the attribute text above.
    dictionary_appendobject(settings, gensym("ownerview"), x->ownerview);
    t_atom args[3];
    atom_setobj(args, x->patcher);
    atom_setsym(args + 1, gensym("jpopupholder"));
    atom_setobj(args + 2, settings);
    x->view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 3, args));
    dictionary_chuckentry(settings, gensym("ownerview")); // not the settings' to free
    object_free(settings);
    // Makes the popup the owner of its view.
    if (x->view)
        object_attr_setobj(x->view, gensym("owner"), &x->ob);
    // On false the caller frees the popup, and calendarwindow_free then releases the patcher if it
    // was already made.
    return x->view != nullptr;
}

t_object *clickscreen(t_calendarwindow *x)
{
    // Made off the visible area; lay_out moves it over its tab later. The popup is its listener
    // and receives the clicks in calendarwindow_clickscreen_mousedown.
    t_object *box = newobject_sprintf(x->patcher, "@vylclass clickscreen @patching_rect -100 -100 1 1");
    if (box)
        object_attr_setobj(box, gensym("listener"), &x->ob);
    return box;
}

/* The comment class may be missing: the tab has no caption then. */
t_object *caption(t_calendarwindow *x, const char *text)
{
    if (!class_findbyname(gensym("box"), gensym("comment")))
        return nullptr;
    t_object *box = newobject_sprintf(x->patcher,
                                      "@vylclass comment @patching_rect -100 -100 1 1 @fontsize 11 @fontname %s "
                                      "@text %s",
                                      system_font().c_str(), mayquote(str_tr(text)));
    if (box)
        jcolor_linkcolor(box, gensym("vylwindow_posttext"), gensym("textcolor"));
    return box;
}

// Sends eight floats: opaque black, then the named colour, each as red, green, blue and alpha.
void remap(t_object *icon, const char *message, const char *colour)
{
    const t_jrgba c = named(colour);
    t_atom values[8];
    const double all[8] = {0, 0, 0, 1, c.red, c.green, c.blue, c.alpha};
    for (int i = 0; i < 8; ++i)
        atom_setfloat(values + i, all[i]);
    object_method_typed(icon, gensym(message), 8, values, nullptr);
}

t_object *icon(t_calendarwindow *x, const char *file)
{
    t_object *box = newobject_sprintf(
        x->patcher, "@vylclass svgcolor @patching_rect -100 -100 1 1 @filename %s @draggable 0 @togglemode 1", file);
    if (!box)
        return nullptr;
    // The two states get the same colours as the captions, so icon and caption of a tab change
    // together when calendarwindow_updateviewtype sends the icon 1 or 0.
    remap(box, "remap_on", "toolbar_active_unique");
    remap(box, "remap_off", "vylwindow_posttext");
    return box;
}

void construct_objects(t_calendarwindow *x)
{
    x->gridtab = clickscreen(x);
    x->streamtab = clickscreen(x);
    x->gridcaption = caption(x, "Grid View");
    x->streamcaption = caption(x, "Stream View");
    x->gridicon = icon(x, "viewbygrid.svg");
    x->listicon = icon(x, "viewbylist.svg");
    x->grid = newobject_sprintf(x->patcher, "@vylclass calendargrid @patching_rect -10 -10 100 100 @fontname %s",
                                system_font().c_str());
    // As the grid's model, the popup gets its "getdaystate", "calendarmenu" and "menuresult"
    // messages.
    if (x->grid)
        object_attr_setobj(x->grid, gensym("model"), &x->ob);
    t_symbol *hack = gensym("##calhack##");
    // Must come before the stream is made: stream_new takes its calendar from this symbol and
    // makes no box if it is empty.
    hack->s_thing = reinterpret_cast<t_object *>(calendar_get());
    x->stream = newobject_sprintf(x->patcher, "@vylclass calendarstream @patching_rect -10 -10 100 100");
    if (x->stream)
        object_attr_setobj(x->stream, gensym("calendar"), reinterpret_cast<t_object *>(calendar_get()));
    // The boxes start with no regard to the current tab; this hides one of the two and marks the
    // other's tab.
    calendarwindow_updateviewtype(x);
}

void place(t_object *box, double left, double top, double width, double height)
{
    t_rect r = {left, top, width, height};
    // A box that could not be made is passed over, so lay_out need not test each one.
    if (box)
        jbox_set_patching_rect(box, &r);
}

// The two tabs of 120 share the width of 240, and the strip of 30 plus the 240 below give the
// patcher's height of 270. Icons and captions of the second tab sit exactly 120 right of the
// first's: 7 and 127, 22 and 142. Grid and stream share one place, as only one is shown.
void lay_out(t_calendarwindow *x)
{
    place(x->gridtab, 0, 0, 120, 30);
    place(x->streamtab, 120, 0, 120, 30);
    place(x->gridicon, 7, 10, 12, 12);
    place(x->gridcaption, 22, 6, 98, 24);
    place(x->listicon, 127, 10, 12, 12);
    place(x->streamcaption, 142, 6, 98, 24);
    place(x->grid, 0, 30, 240, 240);
    place(x->stream, 0, 30, 240, 240);
}

// Click screens are added to and removed from the view this returns, so build and
// calendarwindow_free must both go through it. The owner view stands in when it names no root.
t_object *root_view(t_calendarwindow *x)
{
    t_object *root = nullptr;
    if (x->ownerview)
        object_method(x->ownerview, gensym("rootpatcherview"), &root);
    return root ? root : x->ownerview;
}

// Also runs for a popup that build gave up on halfway, so each part is tested before it is
// released.
void calendarwindow_free(t_calendarwindow *x)
{
    // First of all, because the steps below can send notices back to this popup.
    x->closing = 1;
    if (x->ownerview) {
        if (t_object *root = root_view(x))
            object_method(root, gensym("removeclickscreen"));
        // Takes the popup out of the map before it is gone, so a lookup by owner view cannot find
        // it. For a popup that was not yet entered this does nothing.
        open_popups().erase(x->ownerview);
        object_detach_byptr(x, x->ownerview);
    }
    if (x->view)
        object_detach_byptr(x, x->view);
    if (calendar_get())
        object_detach_byptr(x, calendar_get());
    if (t_object *patcher = x->patcher) {
        // The field is cleared and the link cut before the patcher is freed, so its "free" notice
        // does not come back here.
        x->patcher = nullptr;
        object_detach_byptr(x, patcher);
        object_free(patcher);
    }
    // Last, after the calendar is detached, because calendarwindow_notify empties this map on the
    // calendar's messages.
    delete x->items;
}

t_calendarwindow *build(t_object *ownerview)
{
    // The calendar is opened on the first popup that needs it. This has to come before
    // construct_objects, which passes it to the stream.
    if (!calendar_get())
        calendar_open();
    auto *x = static_cast<t_calendarwindow *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // The map and the owner view are set before the first step that can fail: construct_patcher
    // reads the owner's rectangle, and calendarwindow_free uses both.
    x->items = new std::map<long, t_datedevent *>;
    x->ownerview = ownerview;
    if (!construct_patcher(x)) {
        object_free(x);
        return nullptr;
    }
    // The boxes exist before the view is made visible, and lay_out then moves them from their
    // starting places.
    construct_objects(x);
    patcherview_set_visible(x->view, 1);
    object_attach_byptr_register(x, x->view, gensym("nobox"));
    lay_out(x);
    object_attach_byptr_register(x, ownerview, gensym("nobox"));
    if (calendar_get())
        object_attach_byptr_register(x, calendar_get(), gensym("nobox"));
    // Entered only now that the popup is complete, so the lookup functions below do not return one
    // that failed to build.
    open_popups()[ownerview] = x;
    if (t_object *root = root_view(x))
        object_method(root, gensym("addclickscreen"), x, nullptr, reinterpret_cast<void *>(t_atom_long(1)), nullptr,
                      nullptr);
    return x;
}

/* ---- Messages ---- */

void calendarwindow_getdaystate(t_calendarwindow *, t_atom_long year, t_atom_long month, t_atom_long day,
                                long *state)
{
    if (state)
        *state = calendar_getdaystate(calendar_get(), long(year), long(month), long(day));
}

void calendarwindow_calendarmenu(t_calendarwindow *x, const t_datetime *date, t_jpopupmenu **out)
{
    *out = nullptr;
    // Ids of an earlier menu lose their meaning here, even when no date is given and no new menu
    // follows.
    x->items->clear();
    if (!date)
        return;
    // The day is looked up in two steps: the date becomes a key, and the key gives the day's
    // events.
    t_symbol *key = nullptr;
    calendar_getdatekey(calendar_get(), date, &key);
    long count = 0;
    t_datedevent **events = nullptr;
    calendar_getday(calendar_get(), key, &count, &events);
    t_jpopupmenu *menu = jpopupmenu_create();
    jpopupmenu_setstandardstyle(menu, 1, 0, 0);
    t_jrgba header = named("calendar_menu_header");
    jpopupmenu_setheadercolor(menu, &header);
    static const struct {
        const char *kind, *heading;
    } groups[] = {{"completed_lesson", "Completed Lessons"},
                  {"lesson", "Lessons"},
                  {"document", "Documents"},
                  {"project", "Projects"},
                  {"helpfile", "Help Files"}};
    // Ids start at 1 and run on through all groups, in the order of the table and not of the day's
    // list. For a document A, a lesson B and a document C, B gets 1, A gets 2 and C gets 3. An
    // event whose kind is not in the table gets no item.
    long id = 0;
    t_jrgba success = named("calendar_success");
    for (const auto &group : groups) {
        bool headed = false;
        for (long i = 0; i < count; ++i) {
            if (datedevent_getkind(events[i]) != gensym(group.kind))
                continue;
            // The heading waits for the group's first item, so a group without events leaves no
            // empty heading.
            if (!headed)
                jpopupmenu_addheader(menu, str_tr(group.heading));
            headed = true;
            (*x->items)[++id] = events[i];
            // The comparison goes through std::string so that it compares the text and not the
            // addresses of the literals. Only completed lessons get the success colour.
            jpopupmenu_additem(menu, int(id), datedevent_getname(events[i]),
                               group.kind == std::string("completed_lesson") ? &success : nullptr, 0, 0, nullptr);
        }
    }
    // Only the array is the caller's to free; the events in it belong to the calendar, and the
    // items map still points at them.
    if (events)
        sysmem_freeptr(events);
    // With no items the menu is destroyed and *out stays null, which tells the caller there is
    // nothing to show. Otherwise the menu passes to the caller.
    if (id == 0)
        jpopupmenu_destroy(menu);
    else
        *out = menu;
}

void calendarwindow_menuresult(t_calendarwindow *x, t_atom_long id)
{
    // An id that is not in the map opens nothing. That covers 0, which is not given to any item,
    // and a choice made after the calendar changed and the map was emptied while the menu was
    // open.
    auto found = x->items->find(long(id));
    if (found != x->items->end())
        calendar_openevent(found->second);
}

void calendarwindow_clickinscreen(t_calendarwindow *x)
{
    // Freeing x must be the last thing done here, as x is gone afterwards.
    if (!x->closing)
        object_free(x);
}

void calendarwindow_clickscreen_mousedown(t_calendarwindow *x, t_object *screen, t_object *, t_pt, long)
{
    // Any screen but the stream's gives 0, so the test below also has to check that the click came
    // from one of the two tabs. A click on the tab already showing changes nothing.
    const long type = screen == x->streamtab ? 1 : 0;
    if ((screen != x->gridtab && screen != x->streamtab) || type == s_viewtype)
        return;
    s_viewtype = type;
    calendarwindow_updateviewtype(x);
}

// Sorts messages by sender. The calendar's make the menu's events stale, the view's and patcher's
// clear pointers so that calendarwindow_free leaves them alone, and the owner view's can end the
// popup.
t_atom_long calendarwindow_notify(t_calendarwindow *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    // The second test matters when there is no calendar: calendar_get() is then null and would
    // match a null sender.
    if (sender == calendar_get() && sender) {
        if (msg == gensym("modified") || msg == gensym("free"))
            x->items->clear(); // its events may be gone
    } else if (sender == x->view && msg == gensym("free")) {
        x->view = nullptr;
    } else if (sender == x->patcher && msg == gensym("free")) {
        x->patcher = nullptr;
    } else if (sender == x->ownerview && sender) {
        // For "attr_modified", data is the changed attribute, which is asked for its name. For
        // other messages name stays null and so cannot equal "locked".
        t_symbol *name = msg == gensym("attr_modified") && data
                             ? static_cast<t_symbol *>(object_method(data, gensym("getname")))
                             : nullptr;
        if (msg == gensym("free")) {
            if (!x->closing)
                object_free(x);
        } else if (name == gensym("locked") && !x->closing) {
            // Either change of the lock closes the popup, whatever the new value. After this x is
            // gone, so nothing below may touch it.
            object_free(x);
        }
    }
    return 0;
}

} // namespace

// Works as a switch: the first call for an owner view opens its popup and returns 1, the next
// closes it and returns 0. 0 also means that nothing could be opened.
long calendarwindow_show(t_object *ownerview)
{
    if (!ownerview || !s_class)
        return 0;
    auto found = open_popups().find(ownerview);
    if (found != open_popups().end()) {
        // Freeing the popup erases its entry from the map, so "found" is no longer valid after
        // this.
        object_free(found->second);
        return 0;
    }
    return build(ownerview) ? 1 : 0;
}

long calendarwindow_isshowing(t_object *ownerview)
{
    return ownerview && open_popups().count(ownerview) ? 1 : 0;
}

t_object *calendarwindow_patcherview(t_object *ownerview)
{
    auto found = open_popups().find(ownerview);
    // Can be null for an open popup too, once its view has been freed.
    return found == open_popups().end() ? nullptr : found->second->view;
}

t_object *calendarwindow_find(t_object *ownerview)
{
    auto found = open_popups().find(ownerview);
    return found == open_popups().end() ? nullptr : &found->second->ob;
}

t_object *calendarwindow_tab(t_object *ownerview, long which)
{
    auto found = open_popups().find(ownerview);
    // Zero picks the grid's tab, any other value the stream's.
    return found == open_popups().end() ? nullptr : which ? found->second->streamtab : found->second->gridtab;
}

t_object *calendarwindow_box(t_object *ownerview, t_symbol *classname)
{
    auto found = open_popups().find(ownerview);
    if (found == open_popups().end())
        return nullptr;
    t_calendarwindow *x = found->second;
    // Knows the two content boxes only; every other class name gives null, as does a box that
    // could not be made.
    return classname == gensym("calendargrid") ? x->grid : classname == gensym("calendarstream") ? x->stream : nullptr;
}

long calendarwindow_viewtype(void)
{
    return s_viewtype;
}

void calendarwindow_initclass(void)
{
    if (s_class)
        return;
    // There is no constructor: popups are made by build alone, which allocates from s_class and
    // fills the fields itself.
    t_class *c = class_new("calendarwindow", nullptr, as_method(calendarwindow_free), sizeof(t_calendarwindow),
                           nullptr, 0, 0);
    class_addmethod(c, as_method(calendarwindow_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(calendarwindow_clickinscreen), "clickinscreen", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(calendarwindow_getdaystate), "getdaystate", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(calendarwindow_calendarmenu), "calendarmenu", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(calendarwindow_menuresult), "menuresult", ATOMTYPE_CANT, 0);
    // The clickscreen boxes send this to their listener, which clickscreen sets to the popup.
    class_addmethod(c, as_method(calendarwindow_clickscreen_mousedown), "clickscreen_mousedown", ATOMTYPE_CANT, 0);
    class_register(gensym("box"), c);
    s_class = c;
    open_popups();
}
