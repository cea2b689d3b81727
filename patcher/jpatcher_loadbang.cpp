/*
 * The bangs of a patcher's life: the load bang (once per main-queue pass,
 * in three passes by class so "preset" objects restore first and
 * "loadbang" objects fire last), the close bang of one patcher's boxes,
 * and the free bang of a whole tree, innermost first, sent once by the
 * outermost patcher being freed.  The load-bang queue of the built-in
 * objects drives the load bangs; it reaches the tree walk and the
 * parameter set-up through the hooks the start-up gives it.
 */
#include <cstdint>
#include <vector>

#include "jpatcher_messages.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatcher_kinds.h"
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

/* The pass of each box of a load bang's snapshot, as classified by the
   object it held then.  The pass depends on the object's class alone, and
   an object's method list, fixed when it is made, names its class: a box
   is classified again only when it holds another object, or one of
   another class made where the old one was (retyped during a pass). */
class BoxPasses {
public:
    explicit BoxPasses(size_t count) : m_known(count) {}

    LoadPass of(size_t k, t_object *object)
    {
        Known &known = m_known[k];
        if (known.object != object || known.methods != object->o_messlist)
            known = {object, object->o_messlist, pass_of(object)};
        return known.pass;
    }

private:
    struct Known {
        t_object *object = nullptr;
        const t_messlist *methods = nullptr;
        LoadPass pass = LoadPass::others;
    };
    std::vector<Known> m_known;
};

/* One selector's method as the boxes of a load bang and their objects
   find it, kept for each class met.  An object of a class whose objects
   have no methods of their own finds its class's method; what is kept is
   dropped as soon as a method of any class or object changes.  Objects of
   other classes, and damaged ones, are asked each time. */
class MethodsOf {
public:
    explicit MethodsOf(t_symbol *selector) : m_selector(selector) {}

    t_symbol *selector() const { return m_selector; }

    method find(t_object *x)
    {
        t_class *c = x->o_magic == OB_MAGIC ? vyl::classes::class_of(x) : nullptr;
        if (!c || (__atomic_load_n(&c->c_flags, __ATOMIC_RELAXED) & CLASS_FLAG_OBJECTMETHOD))
            return zgetfn(x, m_selector);
        const uint64_t now = methods_generation(); // read before the look-up
        if (now != m_generation) {
            m_found.clear();
            m_generation = now;
        }
        for (const Found &f : m_found)
            if (f.c == c)
                return f.fn;
        method fn = zgetfn(x, m_selector);
        m_found.push_back({c, fn});
        return fn;
    }

private:
    struct Found {
        t_class *c;
        method fn;
    };
    t_symbol *m_selector;
    uint64_t m_generation = 0;
    std::vector<Found> m_found;
};

/* The box's own method when it has one, else its object's. */
void call_box_or_object(t_object *box, MethodsOf &methods)
{
    if (methods.find(box)) {
        object_method(box, methods.selector());
        return;
    }
    t_object *o = jbox_get_object(box);
    if (o && o != box && methods.find(o))
        object_method(o, methods.selector());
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
void send_pass(const BoxSnapshot &snap, BoxPasses &passes, LoadPass pass)
{
    MethodsOf loadbang(_sym_(loadbang));
    for (size_t k = 0; k < snap.boxes.size(); ++k) {
        if (quit_request_pending())
            return;
        t_object *box = snap.boxes[k];
        if (!snap.holds(box))
            continue;
        t_object *o = jbox_get_object(box);
        if (o && passes.of(k, o) == pass)
            call_box_or_object(box, loadbang);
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
    MethodsOf methods(aftersnapshotrestore);
    for (t_object *box : boxes.boxes)
        if (boxes.holds(box))
            call_box_or_object(box, methods);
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
    BoxPasses passes(boxes.boxes.size());
    notify(x, "loadbang_start");
    notify(x, "loadbang_pattr");
    send_pass(boxes, passes, LoadPass::presets);
    notify(x, "loadbang_internal");
    send_pass(boxes, passes, LoadPass::others);
    notify(x, "loadbang_loadbang");
    send_pass(boxes, passes, LoadPass::loaders);
    notify(x, "loadbang_end");
    // A restored snapshot ends with the after-restore calls itself.
    if (!snapshots_initial_restore(x))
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
    // A patcher of its own, once everything in it is loaded, sets its
    // parameters up; a host device does that itself.
    const auto &hooks = vyl::patcher::parameter_hooks();
    if (!hooks.get_hub_for_patcher || jpatcher_get_toppatcher(patcher) != patcher ||
        jpatcher_is_in_vyltilde(patcher) || jpatcher_is_in_sorn(patcher))
        return;
    t_object *hub = hooks.get_hub_for_patcher(patcher, 0);
    if (hub && !object_method(hub, gensym("has_gathered")))
        object_method(hub, gensym("quicksetup"));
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
