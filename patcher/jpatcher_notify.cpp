/*
 * Change notifications to views.  Every change of a box, a line or the
 * patcher reaches the views as "boxnotify", "linenotify" or
 * "patchernotify" (event, object), in view-list order, through a deferred
 * call: at once on the main thread, queued from any other.  Before a box
 * event fans out the patcher keeps its own books: the new-objects log,
 * the scripting-name table, and the lines of a moved or freed box.  A
 * bulk update marks the boxes it moves and updates their lines once at
 * its end.  Box redraws are spooled on the boxes (the last request
 * decides the kind) and drained by one queue element, so any number of
 * requests before the queue runs give one event per box.  "dirty" climbs
 * the nesting chain up to the patcher that owns the file.
 */
#include <unordered_set>

#include "jpatcher_lineindex.h"
#include "jpatcher_messages.h"
#include "jpatcher_names.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/defer.h"
#include "vyl/post.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/systhread.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jpatcher.h"

namespace vyl::patcher {
namespace {

using BoxSet = std::unordered_set<t_object *>;

t_symbol *sym_varname_unset()
{
    static t_symbol *const s = gensym("varname_unset");
    return s;
}

void tell_views(t_jpatcher *x, t_symbol *selector, t_symbol *event, t_object *changed)
{
    if (!x->p_views)
        return;
    t_atom args[2];
    atom_setsym(args, event);
    atom_setobj(args + 1, changed);
    // A view may leave the list as it hears the event (it frees itself on
    // "free"): the views are told from a copy, each while it is still
    // listed, so none is skipped and none is told after it went.
    for (t_object *view : list_items(x->p_views))
        if (x->p_views && linklist_objptr2index(x->p_views, view) >= 0)
            object_method_typed(view, selector, 2, args, nullptr);
}

} // namespace

void views_hear_free(t_jpatcher *x)
{
    static t_symbol *const patchernotify = gensym("patchernotify");
    tell_views(x, patchernotify, _sym_(free), &x->p_ob);
}

namespace {

void remember_name(t_jpatcher *x, t_object *box)
{
    t_symbol *name = jbox_get_varname(box);
    if (name && name != _sym_(nothing))
        hashtab_store(x->p_names, name, box);
}

void update_lines_of(t_jpatcher *x, t_object *box)
{
    for (t_object *line : lines_of(x, box))
        update_line(x, line, jpatchline_get_box2(line) == box);
}

BoxSet &moved_boxes(t_jpatcher *x)
{
    if (!x->p_bulkmoved)
        x->p_bulkmoved = new BoxSet;
    return *static_cast<BoxSet *>(x->p_bulkmoved);
}

/* A box event of a live patcher: its books first, then its views. */
void box_changed(t_jpatcher *x, t_symbol *event, t_object *box)
{
    if (event == _sym_(free) && box == x->p_leaving)
        return;
    if (event == _sym_(free) && x->p_newobjects)
        linklist_chuckobject(x->p_newobjects, box);
    static t_symbol *const varname_set = gensym("varname_set");
    if (event == _sym_(free) || event == sym_varname_unset()) {
        if (t_symbol *name = forget_name(x, box)) {
            object_notify(x, sym_varname_unset(), name);
            names_varname_event(x, sym_varname_unset(), name);
        }
    } else if (event == varname_set) {
        remember_name(x, box);
        // Boxes named while the document loads are connected by the
        // "pvar" objects' own load bangs.
        t_symbol *name = jbox_get_varname(box);
        if (name && name != _sym_(nothing) && x->p_loadserial >= 0 && !jpatcher_in_toplevel_load(&x->p_ob))
            names_varname_event(x, event, name);
    }
    static t_symbol *const boxnotify = gensym("boxnotify");
    tell_views(x, boxnotify, event, box);
    if (!x->p_lines || x->p_freeing)
        return;
    if (event == _sym_(free)) {
        free_lines_of_box(x, box);
        if (x->p_bulkmoved)
            moved_boxes(x).erase(box);
    } else if (event == _sym_(patching_rect)) {
        if (x->p_bulkupdate)
            moved_boxes(x).insert(box);
        else
            update_lines_of(x, box);
    }
}

void box_event(t_jpatcher *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 2 || !as_patcher(&x->p_ob))
        return;
    t_symbol *event = atom_getsym(argv);
    auto *box = static_cast<t_object *>(atom_getobj(argv + 1));
    if (event && box)
        box_changed(x, event, box);
}

void line_event(t_jpatcher *x, t_symbol *, long argc, t_atom *argv)
{
    static t_symbol *const linenotify = gensym("linenotify");
    if (argc >= 2 && as_patcher(&x->p_ob))
        tell_views(x, linenotify, atom_getsym(argv), static_cast<t_object *>(atom_getobj(argv + 1)));
}

void patcher_event(t_jpatcher *x, t_symbol *, long argc, t_atom *argv)
{
    static t_symbol *const patchernotify = gensym("patchernotify");
    if (argc >= 2 && as_patcher(&x->p_ob))
        tell_views(x, patchernotify, atom_getsym(argv), &x->p_ob);
}

/* Line and patcher events only fan out to the views: on the main thread,
   where the deferred call would run at once, a patcher without views has
   nobody to tell (a box event also keeps the patcher's own books). */
bool nobody_to_tell(t_jpatcher *x)
{
    return systhread_ismainthread() && (!x->p_views || linklist_getsize(x->p_views) == 0);
}

void defer_event(t_jpatcher *x, method fn, t_symbol *event, t_object *changed)
{
    t_atom args[2];
    atom_setsym(args, event);
    atom_setobj(args + 1, changed);
    defer(x, fn, nullptr, 2, args);
}

} // namespace

/* A line with a moved end re-derives its iolet numbers; when its
   destination moved, the outlet feeding it serves in the new order of
   its destinations. */
void update_line(t_jpatcher *x, t_object *line, bool destination_moved)
{
    jpatchline_updateinletnum(line, 0);
    jpatchline_updateoutletnum(line, 0);
    if (destination_moved) {
        t_object *source = jpatchline_get_box1(line);
        auto *outlet = static_cast<t_outlet *>(
            jbox_getoutlet(reinterpret_cast<t_jbox *>(source), jpatchline_get_outletnum(line)));
        if (outlet) {
            jbox_sort_outlet(source, outlet);
            patchline_tell_reordered(line);
        }
    }
    jpatchline_straighten(line, 0);
    jpatcher_linenotify(&x->p_ob, line, gensym("linechanged"));
}

t_symbol *forget_name(t_jpatcher *x, t_object *box)
{
    t_symbol *name = jbox_get_varname(box);
    t_object *named = nullptr;
    if (!name || name == _sym_(nothing) || hashtab_lookup(x->p_names, name, &named) != KERNEL_ERR_NONE ||
        named != box)
        return nullptr;
    hashtab_chuckkey(x->p_names, name);
    names_released(x, name);
    return name;
}

/* Every box with a spooled redraw raises "redrawcontents" (kind 1) or
   "redraw" (kind 2) once, its spool cleared first. */
void drain_redraws(t_jpatcher *x)
{
    BoxSnapshot snap = patcher_boxes(x);
    for (t_object *box : snap.boxes) {
        if (!snap.holds(box))
            continue;
        char kind = jbox_takeredrawmark(reinterpret_cast<t_jbox *>(box));
        if (!kind)
            continue;
        jpatcher_boxnotify(&x->p_ob, box, gensym(kind & 1 ? "redrawcontents" : "redraw"));
    }
}

void redrawq_make(t_jpatcher *x)
{
    x->p_redrawq = qelem_new(x, as_method(drain_redraws));
}

void redrawq_free(t_jpatcher *x)
{
    if (x->p_redrawq)
        qelem_free(x->p_redrawq);
    x->p_redrawq = nullptr;
}

void bulkupdate_free(t_jpatcher *x)
{
    delete static_cast<BoxSet *>(x->p_bulkmoved);
    x->p_bulkmoved = nullptr;
}

} // namespace vyl::patcher

using vyl::patcher::as_patcher;

void jpatcher_boxnotify(t_object *patcher, t_object *box, t_symbol *event)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !box || !event)
        return;
    // What the deferred call would do at once on the main thread, without
    // packing the event into atoms and finding the patcher again.
    if (systhread_ismainthread())
        vyl::patcher::box_changed(x, event, box);
    else
        vyl::patcher::defer_event(x, as_method(vyl::patcher::box_event), event, box);
}

long jpatcher_boxevents_unheard(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    return !x || vyl::patcher::nobody_to_tell(x);
}

void jpatcher_linenotify(t_object *patcher, t_object *line, t_symbol *event)
{
    t_jpatcher *x = as_patcher(patcher);
    if (x && line && event && !vyl::patcher::nobody_to_tell(x))
        vyl::patcher::defer_event(x, as_method(vyl::patcher::line_event), event, line);
}

void jpatcher_patchernotify(t_object *patcher, t_symbol *event)
{
    t_jpatcher *x = as_patcher(patcher);
    if (x && event && !vyl::patcher::nobody_to_tell(x))
        vyl::patcher::defer_event(x, as_method(vyl::patcher::patcher_event), event, patcher);
}

void jpatcher_viewnotify(t_object *patcher, t_object *view, t_symbol *message)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !message || !x->p_views)
        return;
    for (t_object *other : vyl::patcher::list_items(x->p_views))
        if (other != view && linklist_objptr2index(x->p_views, other) >= 0 && zgetfn(other, message))
            object_method(other, message, view);
}

long jpatcher_hasvisibleview(t_object *patcher)
{
    static t_symbol *const bpatcher = gensym("bpatcher");
    t_jpatcher *x = as_patcher(patcher);
    // A patcher shown inside "bpatcher" boxes is seen through the views of
    // the patcher that holds them; the depth bound stops a holding cycle.
    for (int depth = 0; x && x->p_box && depth < 4096; ++depth) {
        t_object *holder = x->p_box;
        t_jpatcher *outer = jbox_get_vylclass(holder) == bpatcher ? as_patcher(jbox_get_patcher(holder)) : nullptr;
        if (!outer)
            break;
        x = outer;
    }
    if (!x || x->p_visibleviews == 0)
        return 0;
    if (x->p_visibleviews < 0) {
        error("patcher visviews negative");
        return 0;
    }
    if (!x->p_views || linklist_getsize(x->p_views) == 0)
        error("patcher visviews positive, but no views");
    return 1;
}

void jpatcher_spoolredraw(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (x && x->p_redrawq && jpatcher_hasvisibleview(patcher))
        qelem_set(x->p_redrawq);
}

void jpatcher_redrawpendingnow(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return;
    if (x->p_redrawq)
        qelem_unset(x->p_redrawq);
    vyl::patcher::drain_redraws(x);
}

void jpatcher_redraw(t_object *patcher)
{
    jpatcher_patchernotify(patcher, gensym("redraw"));
}

void jpatcher_updatedirty(t_object *patcher)
{
    t_object *p = patcher;
    for (int depth = 0; p && as_patcher(p) && depth < 4096; ++depth) {
        vyl::patcher::note_edit(as_patcher(p));
        jpatcher_patchernotify(p, gensym("dirty"));
        if (jpatcher_get_path(p) != 0)
            break;
        t_object *parent = jpatcher_getparentpatcher(p);
        p = parent == p ? nullptr : parent;
    }
}

namespace {

void notify_transaction(t_object *patcher, t_object *view, const char *what)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return;
    if (view) {
        object_notify(view, gensym(what), nullptr);
        return;
    }
    for (t_atom_long k = 0; x->p_views && k < linklist_getsize(x->p_views); ++k)
        object_notify(linklist_getindex(x->p_views, k), gensym(what), nullptr);
}

} // namespace

void jpatcher_notifybegintransaction(t_object *patcher, t_object *view)
{
    notify_transaction(patcher, view, "begintransaction");
}

void jpatcher_notifyendtransaction(t_object *patcher, t_object *view)
{
    notify_transaction(patcher, view, "endtransaction");
}

void jpatcher_beginbulkupdate(t_object *patcher)
{
    if (t_jpatcher *x = as_patcher(patcher)) {
        vyl::patcher::moved_boxes(x).clear();
        x->p_bulkupdate = 1;
    }
}

void jpatcher_finishbulkupdate(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->p_bulkupdate)
        return;
    x->p_bulkupdate = 0;
    vyl::patcher::BoxSet moved;
    moved.swap(vyl::patcher::moved_boxes(x));
    // Each line once, however many times and at whichever end it moved.
    std::unordered_set<t_object *> lines;
    for (t_object *box : moved)
        for (t_object *line : vyl::patcher::lines_of(x, box))
            if (lines.insert(line).second)
                vyl::patcher::update_line(x, line, moved.count(jpatchline_get_box2(line)) != 0);
}

void jpatcher_notifypreview(t_object *patcher, void *arg)
{
    if (!as_patcher(patcher) || jpatcher_getparentpatcher(patcher))
        return;
    auto tell = [](void *data, t_object *o, void *, long, t_object **) -> long {
        if (zgetfn(o, gensym("notifypreview")))
            object_method(o, gensym("notifypreview"), data);
        return 0;
    };
    t_object *result = nullptr;
    jpatcher_iterate(patcher, tell, arg, JPATCHER_ITERATE_DESCEND | JPATCHER_ITERATE_OBJECTSONLY, &result);
}
