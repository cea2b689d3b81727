/*
 * Showing a patcher, the model's side: a patcher exists without any view
 * and gets one ("patcherview") when it is first shown; messages meant for
 * its window that arrive before then are kept and replayed in order at
 * that showing.  The messages that address views and windows ("window",
 * "view", "wclose", ...), the presentation mode as the views hold it, and
 * the small services views ask of the patcher live here too.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "jpatcher_messages.h"
#include "jpatcher_vis.h"
#include "vyl/internal/types.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/defer.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/symbol.h"

namespace vyl::patcher {
namespace {

/* One message for the patcher itself, kept until the next showing. */
struct Invocation {
    t_symbol *selector;
    // A copy of the sender's atoms, so the sender's array may go away before the showing. Objects
    // the atoms point to are not copied.
    std::vector<t_atom> atoms;
    t_object *owned; /* freed with the invocation, or null */
};
using Invocations = std::vector<Invocation>;

// Empty until jpatcher_set_showing_hooks fills it, so each hook is tested for null before it is
// called.
t_jpatcher_showing_hooks s_hooks = {};

// Frees the arguments the messages own, then the list itself. It serves both after a replay and
// when a patcher goes away with messages never played.
void free_invocations(Invocations *pending)
{
    for (Invocation &call : *pending)
        if (call.owned)
            object_free(call.owned);
    delete pending;
}

void keep(t_jpatcher *x, t_symbol *selector, long argc, t_atom *argv, t_object *owned)
{
    // The list exists only while something waits, so a null p_vismessages means nothing is
    // pending.
    if (!x->p_vismessages)
        x->p_vismessages = new Invocations;
    static_cast<Invocations *>(x->p_vismessages)->push_back({selector, std::vector<t_atom>(argv, argv + argc), owned});
}

t_symbol *sym(const char *text)
{
    return gensym(text);
}

std::vector<t_object *> views_of(t_jpatcher *x)
{
    return list_items(x->p_views);
}

// Counts only the views that own their window. A patcher shown solely inside another window gives
// 0, which makes jpatcher_vis_imp open a view of its own.
long window_views(t_jpatcher *x)
{
    long n = 0;
    for (t_object *view : views_of(x))
        n += object_attr_getlong(view, sym("viewownswindow")) ? 1 : 0;
    return n;
}

// The view gets the patcher as its first argument and, when given, one extra atom as its second.
// Nothing here adds the view to p_views; callers that drop the result count on finding it there
// afterwards.
t_object *make_view(t_jpatcher *x, t_atom *extra)
{
    t_atom args[2];
    atom_setobj(args, x);
    long argc = 1;
    if (extra)
        args[argc++] = *extra;
    return static_cast<t_object *>(object_new_typed(_sym_(nobox), sym("patcherview"), argc, args));
}

void replay_vis_messages(t_jpatcher *x)
{
    auto *pending = static_cast<Invocations *>(x->p_vismessages);
    // Detached before the first message is sent, because the messages go to the patcher itself and
    // may keep new ones or show it again. Those then start a fresh list instead of growing the
    // vector being walked, and no message is played twice.
    x->p_vismessages = nullptr;
    if (!pending)
        return;
    for (Invocation &call : *pending)
        object_method_typed(&x->p_ob, call.selector, static_cast<long>(call.atoms.size()), call.atoms.data(), nullptr);
    free_invocations(pending);
}

void show_deferred(t_jpatcher *x, t_symbol *s, short, t_atom *)
{
    // Only "front" asks for windows to be moved back onto the display; "frontnocheck" arrives here
    // too and passes 0.
    jpatcher_vis_imp(&x->p_ob, s == sym("front") ? 1 : 0);
}

void tell_every_view(t_jpatcher *x, t_symbol *selector, long argc, t_atom *argv)
{
    for (t_object *view : views_of(x))
        object_method_typed(view, selector, argc, argv, nullptr);
}

/* "window" "getsize" without a view: "window size l t r b" out of the
   serving "thispatcher" object, from the default rectangle. */
void answer_getsize(t_jpatcher *x)
{
    void *outlet = s_hooks.thispatcher_outlet ? s_hooks.thispatcher_outlet() : nullptr;
    if (!outlet)
        return;
    const t_rect &r = x->p_defrect;
    t_atom size[5];
    atom_setsym(size, sym("size"));
    atom_setlong(size + 1, static_cast<t_atom_long>(r.x));
    atom_setlong(size + 2, static_cast<t_atom_long>(r.y));
    // The message carries edges, not extents, and the sum is cut to a whole number only after
    // adding: x 10.6 with width 20.6 gives 31, where cutting each first would give 30.
    atom_setlong(size + 3, static_cast<t_atom_long>(r.x + r.width));
    atom_setlong(size + 4, static_cast<t_atom_long>(r.y + r.height));
    outlet_anything(static_cast<t_outlet *>(outlet), sym("window"), 5, size);
}

/* "path": the folder of the top-level patcher's file, with a final
   separator, out of the serving "thispatcher" object's second outlet;
   nothing for a patcher without a file. */
void msg_path(t_jpatcher *x)
{
    void *outlet = s_hooks.thispatcher_pathoutlet ? s_hooks.thispatcher_pathoutlet() : nullptr;
    t_symbol *folder = jpatcher_getpathname(jpatcher_get_toppatcher(&x->p_ob));
    if (!outlet || !folder || !folder->s_name[0])
        return;
    std::string text = folder->s_name;
    if (text.back() != '/')
        text += '/';
    t_atom a;
    atom_setsym(&a, gensym(text.c_str()));
    outlet_anything(static_cast<t_outlet *>(outlet), _sym_(symbol), 1, &a);
}

/* The legacy font of old text documents: "Sans Serif" is the patcher's
   font; other names go through the old-font map. */
void set_legacy_font(t_jpatcher *x, long argc, t_atom *argv)
{
    t_symbol *name = atom_getsym(argv + 1);
    if (name == sym("Sans Serif"))
        name = object_attr_getsym(&x->p_ob, sym("fontname"));
    // A mapped name is stored with the fixed number -200. An unmapped one keeps its own name and
    // takes whatever number the fontnumber hook gives.
    t_symbol *mapped = s_hooks.fontmap ? s_hooks.fontmap(name) : nullptr;
    if (mapped) {
        x->p_legacyfontname = mapped;
        x->p_legacyfontnumber = -200;
    } else {
        long number = s_hooks.fontnumber ? s_hooks.fontnumber(name) : 65535;
        x->p_legacyfontname = name;
        // A missing hook counts as the answer 65535, which is stored as -100. Cast straight to
        // int16_t it would have become -1.
        x->p_legacyfontnumber = static_cast<int16_t>(number == 65535 ? -100 : number);
    }
    // Without a numeric third atom the earlier size stays.
    if (argc > 2 && (atom_gettype(argv + 2) == ATOMTYPE_LONG || atom_gettype(argv + 2) == ATOMTYPE_FLOAT))
        x->p_legacyfontsize = atom_getfloat(argv + 2);
}

bool mentions_nogrow(long argc, t_atom *argv)
{
    for (long k = 0; k < argc; ++k)
        if (atom_gettype(argv + k) == ATOMTYPE_SYM && atom_getsym(argv + k) == sym("nogrow"))
            return true;
    return false;
}

// The order of the tests matters. "linecount" and "setfont" belong to the patcher and are handled
// whether or not a view exists. Anything else goes to the first view. Without one, "getsize" is
// answered at once, since its sender wants the reply now, and the rest waits for the next showing.
void msg_window(t_jpatcher *x, t_symbol *s, long argc, t_atom *argv)
{
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_SYM)
        return;
    t_symbol *what = atom_getsym(argv);
    if (what == sym("linecount") && argc > 1 && atom_gettype(argv + 1) == ATOMTYPE_LONG) {
        x->p_linecount = atom_getlong(argv + 1);
        return;
    }
    if (what == sym("setfont") && argc > 1 && atom_gettype(argv + 1) == ATOMTYPE_SYM) {
        set_legacy_font(x, argc, argv);
        return;
    }
    t_object *view = jpatcher_get_firstview(&x->p_ob);
    if (view) {
        object_method(view, s, x, argc, argv);
        return;
    }
    if (what == sym("getsize")) {
        answer_getsize(x);
        return;
    }
    // The bars are switched off right away, and the message is still kept below so that the window
    // hears "nogrow" as well.
    if (x->p_importing && mentions_nogrow(argc, argv))
        x->p_statusbarvisible = x->p_toolbarvisible = 0;
    jpatcher_appendvismessage(&x->p_ob, s, argc, argv);
}

void msg_view(t_jpatcher *x, t_symbol *, long argc, t_atom *argv)
{
    // The leading number is optional: "view 1 wclose" reaches the second view only, "view wclose"
    // reaches all of them. A negative number also means all, and one past the end reaches none.
    long index = -1;
    if (argc > 0 && atom_gettype(argv) == ATOMTYPE_LONG) {
        index = static_cast<long>(atom_getlong(argv));
        ++argv;
        --argc;
    }
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_SYM)
        return;
    t_symbol *selector = atom_getsym(argv);
    std::vector<t_object *> views = views_of(x);
    if (index < 0) {
        for (t_object *view : views)
            object_method_typed(view, selector, argc - 1, argv + 1, nullptr);
    } else if (index < static_cast<long>(views.size())) {
        object_method_typed(views[static_cast<size_t>(index)], selector, argc - 1, argv + 1, nullptr);
    }
}

void msg_hidden(t_jpatcher *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_SYM)
        return;
    // Saved and put back rather than cleared, so a "hidden" inside another "hidden" leaves the
    // mark set for the remainder of the outer message.
    char saved = x->p_hidenext;
    x->p_hidenext = 1;
    object_method_typed(&x->p_ob, atom_getsym(argv), argc - 1, argv + 1, nullptr);
    x->p_hidenext = saved;
}

t_object *msg_vis(t_jpatcher *x)
{
    return jpatcher_vis_imp(&x->p_ob, 1);
}

void msg_front(t_jpatcher *x, t_symbol *s)
{
    // The showing runs later from the low-priority queue, not inside the sender's call. The
    // selector travels along because show_deferred tells the two messages apart by it.
    defer_low(&x->p_ob, as_method(show_deferred), s, 0, nullptr);
}

// The owner must be known before the showing: an existing first view has its attribute set, and
// otherwise a view is made with the owner as its extra argument. jpatcher_vis_imp makes a further
// view only if none owns its window.
void msg_ownervis(t_jpatcher *x, t_object *owner)
{
    if (t_object *view = jpatcher_get_firstview(&x->p_ob)) {
        object_attr_setobj(view, sym("owner"), owner);
    } else {
        t_atom extra;
        atom_setobj(&extra, owner);
        make_view(x, &extra);
    }
    jpatcher_vis_imp(&x->p_ob, 1);
}

t_object *msg_makeview(t_jpatcher *x, t_object *extra)
{
    t_atom arg;
    atom_setobj(&arg, extra);
    return make_view(x, extra ? &arg : nullptr);
}

// Makes a new view on each call and does not look for an existing one; the caller receives it
// directly.
t_object *msg_getboxview(t_jpatcher *x)
{
    t_atom empty;
    atom_setsym(&empty, _sym_(nothing));
    return make_view(x, &empty);
}

long msg_candisplayview(t_jpatcher *x)
{
    if (!x->p_box)
        return 0;
    // The comparison and the isbpatcher test are joined first and the choice of 1 or 0 covers
    // both, so either one is enough.
    return object_classname(jbox_get_object(x->p_box)) == sym("bpatcher") || isbpatcher(&x->p_ob) ? 1 : 0;
}

void msg_editobject(t_jpatcher *x)
{
    // A holding box that has its own "editobject" takes over; without a box, or without that
    // method, the patcher's window is shown instead.
    if (x->p_box && zgetfn(x->p_box, sym("editobject")))
        object_method(x->p_box, sym("editobject"));
    else
        jpatcher_vis_imp(&x->p_ob, 1);
}

void msg_wclose(t_jpatcher *x)
{
    for (t_object *view : views_of(x)) // a closing view leaves the list
        object_method(view, sym("wclose"));
}

// Does nothing without a view: unlike "window" messages, these are not kept for the next showing.
void first_view_gets(t_jpatcher *x, t_symbol *selector, t_atom_long value)
{
    if (t_object *view = jpatcher_get_firstview(&x->p_ob))
        object_method(view, selector, x, value);
}

void msg_fullscreen(t_jpatcher *x, t_atom_long value)
{
    first_view_gets(x, sym("fullscreen"), value);
}

void msg_topmost(t_jpatcher *x, t_atom_long value)
{
    first_view_gets(x, sym("topmost"), value);
}

void msg_savewindow(t_jpatcher *x, void *a, void *b)
{
    if (t_object *view = jpatcher_get_firstview(&x->p_ob))
        object_method(view, sym("savewindow"), a, b);
}

// The index is a position in the current list, so it may name another view once one has closed.
// Out of range gives null.
t_object *msg_getnthview(t_jpatcher *x, t_atom_long index)
{
    std::vector<t_object *> views = views_of(x);
    return index >= 0 && index < static_cast<t_atom_long>(views.size()) ? views[static_cast<size_t>(index)] : nullptr;
}

void msg_startprogress(t_jpatcher *x, t_object *box, void *value)
{
    for (t_object *view : views_of(x))
        object_method(view, sym("startprogress"), box, value);
}

void msg_stopprogress(t_jpatcher *x, t_object *box)
{
    for (t_object *view : views_of(x))
        object_method(view, sym("stopprogress"), box);
}

void msg_openparent(t_jpatcher *x)
{
    if (t_object *parent = jpatcher_getparentpatcher(&x->p_ob))
        object_method(parent, sym("vis"));
}

void msg_opentoppatcher(t_jpatcher *x)
{
    object_method(jpatcher_get_toppatcher(&x->p_ob), sym("vis"));
}

t_kernel_err attr_get_presentation(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    t_object *view = jpatcher_get_firstview(&x->p_ob);
    // Once a view exists, the first view holds the truth; p_presentation speaks only for a patcher
    // without views.
    return answer_long(count, atoms, view ? object_attr_getlong(view, sym("presentation")) : x->p_presentation);
}

t_kernel_err attr_set_presentation(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    // No value counts as off, not as an error.
    t_atom_long on = count > 0 ? atom_getlong(atoms) : 0;
    std::vector<t_object *> views = views_of(x);
    // The stored form of "on" is -1, whatever nonzero number came in, while views are handed the
    // number itself. With views present the field is left alone, so it may differ from what they
    // show.
    if (views.empty())
        x->p_presentation = on ? -1 : 0;
    for (t_object *view : views)
        object_attr_setlong(view, sym("presentation"), on);
    return KERNEL_ERR_NONE;
}

t_kernel_err attr_get_numwindowviews(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    return answer_long(count, atoms, window_views(x));
}

} // namespace

// Messages still waiting are dropped unplayed, along with the arguments they own. The field is
// nulled so that a second call finds nothing to free.
void vis_free(t_jpatcher *x)
{
    if (x->p_vismessages)
        free_invocations(static_cast<Invocations *>(x->p_vismessages));
    x->p_vismessages = nullptr;
}

// Takes over the argument: it is freed after the replay, or by vis_free if no showing comes, so
// the caller must not free it or go on using it.
void keep_vis_message_owning(t_jpatcher *x, t_symbol *selector, t_object *argument)
{
    t_atom a;
    atom_setobj(&a, argument);
    keep(x, selector, 1, &a, argument);
}

void vis_addmessages(t_class *c)
{
    class_addmethod(c, as_method(msg_vis), "vis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_vis), "mousedoubleclick", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_vis), "dblclick", ATOMTYPE_CANT, 0);
    // Both names share one handler, which passes its selector on so the two can still be told
    // apart.
    class_addmethod(c, as_method(msg_front), "front", 0);
    class_addmethod(c, as_method(msg_front), "frontnocheck", 0);
    class_addmethod(c, as_method(msg_ownervis), "ownervis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_makeview), "makeview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_getboxview), "getboxview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_candisplayview), "candisplayview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_editobject), "editobject", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_wclose), "wclose", 0);
    class_addmethod(c, as_method(msg_fullscreen), "fullscreen", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(msg_topmost), "topmost", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(msg_savewindow), "savewindow", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_path), "path", 0);
    class_addmethod(c, as_method(msg_window), "window", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_view), "view", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_hidden), "hidden", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_getnthview), "getnthview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_startprogress), "startprogress", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_stopprogress), "stopprogress", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_openparent), "openparent", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_opentoppatcher), "opentoppatcher", ATOMTYPE_CANT, 0);
}

void vis_addattributes(t_class *c)
{
    set_accessor(c, "presentation", _sym_(get), as_method(attr_get_presentation));
    set_accessor(c, "presentation", _sym_(set), as_method(attr_set_presentation));
    // Counted afresh from the list of views at each reading, with no stored field to keep in step.
    add_computed(c, "numwindowviews", "long", as_method(attr_get_numwindowviews), nullptr, 0);
}

} // namespace vyl::patcher

using namespace vyl::patcher;

// Returns the first view, which need not be the one made here, or null when there is none.
t_object *jpatcher_vis_imp(t_object *patcher, long correct)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return nullptr;
    // The view has to exist before the replay: a "window" message replayed without one would only
    // be kept again by msg_window.
    if (window_views(x) == 0)
        make_view(x, nullptr);
    replay_vis_messages(x);
    // Comes after the replay because the replayed messages may have placed or sized the window,
    // and the check has to see where it ended up.
    if (correct == 1 && jpatcher_get_firstview(patcher))
        tell_every_view(x, sym("moveifoffdisplay"), 0, nullptr);
    jpatcher_patchernotify(patcher, _sym_(vis));
    vyl::patcher::workspace_shown(x);
    return jpatcher_get_firstview(patcher);
}

void jpatcher_appendvismessage(t_object *patcher, t_symbol *selector, long argc, t_atom *argv)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !selector || argc < 0 || (argc > 0 && !argv))
        return;
    // The atoms are copied but nothing is owned, so an object among them must outlive the wait;
    // keep_vis_message_owning is for arguments that should be freed with the message.
    keep(x, selector, argc, argv, nullptr);
}

// The flags add up: 1 accepts only visible views, 2 only those with a frame component, and 4 goes
// on to the parent patchers when none fits. So 5 finds the nearest visible view upwards, and 0
// gives the patcher's own first view.
t_object *jpatcher_getview(t_object *patcher, long flags)
{
    // The parent chain is short; the bound guards one looped by hand.
    for (int depth = 0; depth < 4096; ++depth) {
        t_jpatcher *x = as_patcher(patcher);
        if (!x)
            return nullptr;
        for (t_object *view : views_of(x)) {
            if ((flags & 1) && !object_attr_getlong(view, sym("visible")))
                continue;
            // Starts null for each view, so a view that leaves it unwritten is passed over when a
            // frame is required.
            void *frame = nullptr;
            if (flags & 2)
                object_method(view, sym("getframecomponent_nosearch"), &frame);
            if ((flags & 2) && !frame)
                continue;
            return view;
        }
        if (!(flags & 4))
            return nullptr;
        patcher = jpatcher_getparentpatcher(patcher);
    }
    return nullptr;
}

// Without a view, having a parent is enough. With one, the answer is 0 only when the first view is
// its own root view and p_showrootpatcherontab is off.
long jpatcher_canbevisible(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return 0;
    t_object *view = jpatcher_get_firstview(patcher);
    if (!view)
        return jpatcher_getparentpatcher(patcher) ? 1 : 0;
    return x->p_showrootpatcherontab || vyl::patcher::root_view_of(view) != view;
}

// Null for a null view or one without the "rootpatcherview" method. Because that differs from any
// real view, jpatcher_canbevisible takes such a view as not being the root.
t_object *vyl::patcher::root_view_of(t_object *view)
{
    t_object *root = nullptr;
    if (view && zgetfn(view, sym("rootpatcherview")))
        object_method(view, sym("rootpatcherview"), &root);
    return root;
}

void jpatcher_set_showing_hooks(const t_jpatcher_showing_hooks *hooks)
{
    // The struct is copied, so the caller's may be temporary, but the functions it points to must
    // stay callable. Null takes all hooks away.
    s_hooks = hooks ? *hooks : t_jpatcher_showing_hooks{};
}

const t_jpatcher_showing_hooks &vyl::patcher::showing_hooks()
{
    // A reference to the live set, so a later jpatcher_set_showing_hooks shows through it.
    return s_hooks;
}

void jpatcher_update_box_before_vis(t_object *box)
{
    const t_class *c = box ? object_class(box) : nullptr;
    // Only objects of a UI class are laid out as t_jbox, so the class flag is tested before the
    // cast; a null box or class ends in a null b.
    auto *b = c && (c->c_flags & CLASS_FLAG_UI) ? reinterpret_cast<t_jbox *>(box) : nullptr;
    if (!b || !(b->b_state & JBOX_STATE_DEFERRED))
        return;
    // Cleared first, so the kept layout is applied once and later calls for the same box return
    // early.
    b->b_state &= ~JBOX_STATE_DEFERRED;
    // Three longs: fixed width, line count, presentation line count.
    static t_symbol *const key = sym("boxtextinfo");
    t_atom_long info[3] = {0, 0, 0};
    t_object *kept = nullptr;
    if (object_obex_lookup(box, key, &kept) == KERNEL_ERR_NONE && kept) {
        std::copy_n(reinterpret_cast<t_atom_long *>(kept), 3, info);
        // The entry leaves the box before its memory is freed, so the box never holds a dangling
        // pointer. It is a plain block of longs, not an object, hence sysmem_freeptr in place of
        // object_free.
        object_obex_chuck(box, key);
        sysmem_freeptr(kept);
    }
    // Runs even when nothing was kept, with three zeros. The rectangles are validated afterwards
    // because fitting may change them.
    jbox_fitsavedlayout(b, long(info[0]), long(info[1]), long(info[2]));
    jbox_validaterects(b);
}

void jpatcher_update_boxes_before_vis(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return;
    // May be called before any showing: boxes no longer marked as deferred are left as they are.
    for (t_object *box : x->p_boxes->items())
        jpatcher_update_box_before_vis(box);
}
