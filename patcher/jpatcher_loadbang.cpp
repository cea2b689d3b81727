/*
 * The bangs of a patcher's life: the load bang (once per main-queue pass,
 * in three passes by class so "preset" objects restore first and
 * "loadbang" objects fire last), the close bang of one patcher's boxes,
 * and the free bang of a whole tree, innermost first, sent once by the
 * outermost patcher being freed.  The load-bang queue of the built-in
 * objects drives the load bangs; it reaches the tree walk and the
 * parameter set-up through the hooks the start-up gives it.
 */
#include "jpatcher_messages.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/quit_request.h"

namespace vyl::patcher {
namespace {

enum class LoadPass { presets, others, loaders };

LoadPass pass_of(t_object *object)
{
    static t_symbol *const preset = gensym("preset"), *const loadbang = gensym("loadbang"),
                           *const loadmess = gensym("loadmess"), *const patcherargs = gensym("patcherargs");
    t_symbol *name = object_classname(object);
    if (name == preset)
        return LoadPass::presets;
    if (name == loadbang || name == loadmess || name == patcherargs)
        return LoadPass::loaders;
    return LoadPass::others;
}

/* The box's own method when it has one, else its object's. */
void call_box_or_object(t_object *box, t_symbol *selector)
{
    if (zgetfn(box, selector)) {
        object_method(box, selector);
        return;
    }
    t_object *o = jbox_get_object(box);
    if (o && o != box && zgetfn(o, selector))
        object_method(o, selector);
}

void call_object(t_object *box, t_symbol *selector)
{
    t_object *o = jbox_get_object(box);
    if (o && zgetfn(o, selector))
        object_method(o, selector);
}

/* A load bang may free other boxes of the patcher: each box is re-checked
   before it is read. */
void call_each(const BoxSnapshot &snap, t_symbol *selector)
{
    for (t_object *box : snap.boxes)
        if (snap.holds(box))
            call_object(box, selector);
}

/* A quit asked for during the load bangs stops them at the next box. */
void send_pass(const BoxSnapshot &snap, LoadPass pass)
{
    for (t_object *box : snap.boxes) {
        if (quit_request_pending())
            return;
        if (!snap.holds(box))
            continue;
        t_object *o = jbox_get_object(box);
        if (o && pass_of(o) == pass)
            call_box_or_object(box, _sym_(loadbang));
    }
}

void notify(t_jpatcher *x, const char *what)
{
    object_notify(x, gensym(what), nullptr);
}

/* Sends the selector `arg` to every box of one patcher of a walk. */
long call_boxes(t_object *patcher, void *arg)
{
    if (t_jpatcher *x = as_patcher(patcher))
        call_each(patcher_boxes(x), static_cast<t_symbol *>(arg));
    return 0;
}

void call_tree(t_object *patcher, const char *selector)
{
    long result = 0;
    jpatcher_traverse_flags(patcher, call_boxes, gensym(selector), &result, JPATCHER_TRAVERSE_CHILDRENFIRST);
}

long notify_parameter(t_object *patcher, void *)
{
    object_notify(patcher, gensym("loadbang_parameter"), nullptr);
    return 0;
}

bool ancestor_being_freed(t_object *patcher)
{
    t_object *p = patcher;
    for (int depth = 0; depth < 4096; ++depth) {
        p = jpatcher_getparentpatcher(p);
        t_jpatcher *parent = as_patcher(p);
        if (!parent || p == patcher)
            return false;
        if (parent->p_freed)
            return true;
    }
    return false;
}

} // namespace

void after_snapshot_restore(t_jpatcher *x)
{
    static t_symbol *const aftersnapshotrestore = gensym("aftersnapshotrestore");
    BoxSnapshot boxes = patcher_boxes(x);
    notify(x, "aftersnapshotrestore");
    for (t_object *box : boxes.boxes)
        if (boxes.holds(box))
            call_box_or_object(box, aftersnapshotrestore);
}

} // namespace vyl::patcher

using vyl::patcher::as_patcher;

void jpatcher_loadbang(t_object *patcher)
{
    using namespace vyl::patcher;
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return;
    t_atom_long pass = serialno();
    if (x->p_loadserial == pass)
        return;
    x->p_loadserial = pass;
    BoxSnapshot boxes = patcher_boxes(x);
    notify(x, "loadbang_start");
    notify(x, "loadbang_pattr");
    send_pass(boxes, LoadPass::presets);
    notify(x, "loadbang_internal");
    send_pass(boxes, LoadPass::others);
    notify(x, "loadbang_loadbang");
    send_pass(boxes, LoadPass::loaders);
    notify(x, "loadbang_end");
    // No snapshot list restores an initial snapshot yet: every box gets
    // the after-restore call here.
    after_snapshot_restore(x);
}

void jpatcher_closebang(t_object *patcher)
{
    if (t_jpatcher *x = as_patcher(patcher))
        vyl::patcher::call_each(vyl::patcher::patcher_boxes(x), gensym("closebang"));
}

void jpatcher_freebang(t_object *patcher)
{
    if (!as_patcher(patcher) || vyl::patcher::ancestor_being_freed(patcher))
        return;
    vyl::patcher::call_tree(patcher, "freebang");
}

void jpatcher_savebang(t_object *patcher)
{
    if (as_patcher(patcher))
        vyl::patcher::call_tree(patcher, "savebang");
}

void jpatcher_loadbang_parameter(t_object *patcher)
{
    long result = 0;
    jpatcher_traverse_flags(patcher, vyl::patcher::notify_parameter, nullptr, &result,
                            JPATCHER_TRAVERSE_CHILDRENFIRST);
}

long jpatcher_in_toplevel_load(t_object *patcher)
{
    if (!as_patcher(patcher))
        return 0;
    t_object *top = jpatcher_get_toppatcher(patcher);
    for (t_eventcontext *c = eventcontext_get(); c; c = c->ec_previous)
        if (c->ec_class == EVENTCONTEXT_CLASS_LOADING && c->ec_object == top)
            return 1;
    return 0;
}

long jpatcher_loading_eventcontext(void)
{
    for (t_eventcontext *c = eventcontext_get(); c; c = c->ec_previous)
        if (c->ec_class == EVENTCONTEXT_CLASS_LOADING)
            return 1;
    return 0;
}
