/*
 * The font panel object: it follows the active window's view (a patcher
 * view, or a window that declared itself a font-panel client), shows the
 * common font of the view's font targets in the panel, and applies what
 * the person picks there (which the panel writes into the application
 * object's "fontpanelfont..." attributes) back to the targets, as one
 * undoable edit when they are boxes of a patcher.  It watches its targets,
 * so one freed while it is shown is dropped, never written.
 */
#include <algorithm>

#include "fontpanel_record.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/fontpanel.h"
#include "vyl/internal/fontpanel_client.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/types.h"

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attr_geometry.h"
#include "vyl/class.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/obex.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

// Stays null until fontpanel_initclass has run, which makes that function harmless to call again.
t_class *s_class = nullptr;
// Set by fontpanel_getinstance and cleared by fontpanel_free. Code that must not create the panel
// object as a side effect tests this pointer directly.
t_fontpanel *s_instance = nullptr;

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// Looked up on each call and not kept, so the result follows whatever object is bound to the
// symbol. It is null when nothing is bound, which callers in construction, freeing and
// notification test for.
t_object *application()
{
    return sym("vyl")->s_thing;
}

// object_method passes its arguments as pointer-sized words, so an integer count is widened to
// that size before it goes in.
void *count_word(t_atom_long n)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(n));
}

// With no targets the range is empty (null to null), so the answer is false without reading any
// memory.
bool is_target(const t_fontpanel *x, t_object *o)
{
    return std::find(x->targets, x->targets + x->count, o) != x->targets + x->count;
}

/* Attaches to the client and the targets, each once, and lets go of what
   is neither any more. */
void rewatch(t_fontpanel *x)
{
    // Recomputes the attachments from client and targets, so callers change those fields first and
    // call this afterwards. An object that is wanted both before and after is left alone and not
    // attached again.
    std::vector<t_object *> &watched = *x->watched;
    std::vector<t_object *> wanted(x->targets, x->targets + x->count);
    if (x->client)
        wanted.push_back(x->client);
    for (t_object *o : watched)
        if (std::find(wanted.begin(), wanted.end(), o) == wanted.end())
            object_detach_byptr(x, o);
    std::vector<t_object *> now;
    // Null entries and repeats are skipped. A client window that is its own single target gives
    // wanted = {W, W} but now = {W}, so W is attached once and one detach is enough later.
    for (t_object *o : wanted) {
        if (!o || std::find(now.begin(), now.end(), o) != now.end())
            continue;
        if (std::find(watched.begin(), watched.end(), o) == watched.end())
            object_attach_byptr_register(x, o, sym("nobox"));
        now.push_back(o);
    }
    watched = std::move(now);
}

// Frees the list but leaves the attachments as they are; a call to rewatch must follow for the
// objects to be let go.
void clear_targets(t_fontpanel *x)
{
    sysmem_freeptr(x->targets);
    x->targets = nullptr;
    x->count = 0;
}

/* The same objects in the same order change nothing. */
void copy_targets(t_fontpanel *x, long count, t_atom *atoms)
{
    // An unchanged list returns before newselection is set. A repeated notification about the same
    // boxes therefore does not count as a new selection in fontpanel_addrecent, and two empty
    // lists also end here.
    if (count == x->count) {
        bool same = true;
        for (long i = 0; i < count && same; ++i)
            same = atom_getobj(atoms + i) == x->targets[i];
        if (same)
            return;
    }
    clear_targets(x);
    // Tells fontpanel_addrecent to append the next new font. While the flag is 0 it replaces the
    // newest entry instead: trying new fonts A, B and C on one selection appends A, then swaps it
    // for B and B for C, leaving just C of the three.
    x->newselection = 1;
    if (count > 0 && atoms) {
        x->targets = reinterpret_cast<t_object **>(sysmem_newptrclear(count * sizeof(t_object *)));
        for (long i = 0; i < count; ++i)
            x->targets[i] = static_cast<t_object *>(atom_getobj(atoms + i));
        x->count = count;
    }
    rewatch(x);
}

void drop_target(t_fontpanel *x, t_object *gone)
{
    // std::remove closes the gap in place and drops every occurrence: {A, B, A} without A becomes
    // {B} with count 1. The block keeps its size; when nothing is left it is freed, so that
    // targets is null whenever count is 0.
    t_object **end = std::remove(x->targets, x->targets + x->count, gone);
    x->count = end - x->targets;
    if (x->count == 0)
        clear_targets(x);
    x->newselection = 1;
}

// Without the hook the panel counts as hidden, and fontpanel_platform_update then does nothing.
bool panel_visible()
{
    return g_appshell_hooks.fontpanel_isvisible && g_appshell_hooks.fontpanel_isvisible();
}

// Reads the client's "fonttarget" again and shows the result. If there is no client or the read
// fails, the present targets stay.
void checkselection(t_fontpanel *x)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (!x->client || object_attr_getvalueof(x->client, sym("fonttarget"), &count, &atoms) != KERNEL_ERR_NONE)
        return;
    // copy_targets takes the object pointers out of the atoms, so the atom block can be freed
    // right after.
    copy_targets(x, count, atoms);
    sysmem_freeptr(atoms);
    if (x->count > 0)
        fontpanel_platform_update(&x->ob);
}

// Drops the client but keeps the targets, which stay watched and can still be changed from the
// panel until another list replaces them.
void forget_client(t_fontpanel *x)
{
    x->client = nullptr;
    rewatch(x);
}

bool accepted_view(t_object *view)
{
    return object_classname(view) == sym("patcherview") || object_attr_getchar(view, sym("fontpanel_isclientwindow"));
}

// Makes view the client whose font targets are followed. Pass check as true to read its targets at
// once, or false when the caller supplies the list itself through copy_targets.
void setview(t_fontpanel *x, t_object *view, bool check)
{
    if (x->client) {
        if (view == x->client)
            return;
        // The new view's owner is shown the current targets and may claim them with a nonzero
        // answer. The old client then stays, so activating such a window does not lose the
        // selection being edited. This is asked just when there is a client to keep.
        t_object *owner = view ? object_attr_getobj(view, sym("owner")) : nullptr;
        if (owner && object_method(owner, sym("matchinspectees"), count_word(x->count), x->targets))
            return;
        forget_client(x);
    }
    if (!view) {
        clear_targets(x);
        rewatch(x);
        return;
    }
    // A view of another kind leaves the panel with no client, but the earlier targets remain.
    if (!accepted_view(view))
        return;
    x->client = view;
    rewatch(x);
    if (check)
        checkselection(x);
}

/* Whether the target's attribute already holds these atoms. */
bool holds(t_object *target, t_symbol *name, long count, t_atom *atoms)
{
    // A failed read counts as a different value, so the target is included in the change. The
    // number of atoms must match as well as each atom.
    long n = 0;
    t_atom *now = nullptr;
    if (object_attr_getvalueof(target, name, &n, &now) != KERNEL_ERR_NONE || !now)
        return false;
    bool same = n == count;
    for (long i = 0; same && i < n; ++i)
        same = atom_equal(now + i, atoms + i) != 0;
    sysmem_freeptr(now);
    return same;
}

// Null means the target is not a box or has no patcher, and setattr then writes to the targets
// directly.
t_object *patcher_controller(t_object *box)
{
    if (object_namespace(box) != sym("box"))
        return nullptr;
    t_object *patcher = nullptr;
    object_obex_lookup(box, sym("#P"), &patcher);
    return patcher ? jpatcher_get_controller(patcher) : nullptr;
}

/* One panel action on boxes of a patcher is one edit "changefont" of the
   boxes whose value differs; other targets take the value directly. */
bool setattr(t_fontpanel *x, t_symbol *name, long count, t_atom *atoms)
{
    if (x->count == 0)
        return false;
    // The first target decides for the whole list: if it has a controller, all targets go through
    // that one.
    if (t_object *controller = patcher_controller(x->targets[0])) {
        std::vector<t_atom> changing;
        for (t_atom_long i = 0; i < x->count; ++i)
            if (!holds(x->targets[i], name, count, atoms)) {
                changing.emplace_back();
                atom_setobj(&changing.back(), x->targets[i]);
            }
        // Returning before the transaction opens means that picking the font the boxes already
        // have leaves no empty edit to undo. The false result also stops apply_choice from sending
        // "fontinfochanged".
        if (changing.empty())
            return false;
        jpatchercontroller_begintransaction_localized(controller, sym("changefont"));
        jpatchercontroller_setattr(controller, static_cast<long>(changing.size()), changing.data(), name, -1, count,
                                   atoms);
        jpatchercontroller_endtransaction(controller);
        return true;
    }
    // This path does not compare with holds, so the result is true as soon as there is one
    // non-null target.
    bool any = false;
    for (t_atom_long i = 0; i < x->count; ++i)
        if (x->targets[i]) {
            object_attr_setvalueof(x->targets[i], name, count, atoms);
            any = true;
        }
    return any;
}

/* The application attribute the panel wrote, applied to the targets. */
void apply_choice(t_fontpanel *x, t_symbol *attribute)
{
    t_object *app = application();
    t_atom value[4];
    long count = 1;
    bool changed = false;
    // Each panel attribute maps to the target attribute to be written: name, size and face travel
    // as one atom, colour as the list the application holds. Any other attribute returns without
    // touching the targets.
    if (attribute == sym("fontpanelfontname")) {
        atom_setsym(value, object_attr_getsym(app, attribute));
        changed = setattr(x, sym("fontname"), count, value);
    } else if (attribute == sym("fontpanelfontsize")) {
        atom_setfloat(value, object_attr_getfloat(app, attribute));
        changed = setattr(x, sym("fontsize"), count, value);
    } else if (attribute == sym("fontpanelfontface")) {
        atom_setlong(value, object_attr_getlong(app, attribute));
        changed = setattr(x, sym("fontface"), count, value);
    } else if (attribute == sym("fontpanelfontcolor")) {
        t_atom *colour = nullptr;
        count = 0;
        if (object_attr_getvalueof(app, attribute, &count, &colour) == KERNEL_ERR_NONE && colour)
            changed = setattr(x, sym("textcolor"), count, colour);
        sysmem_freeptr(colour);
    } else {
        return;
    }
    // Every target is told, including boxes that setattr left out because they already held the
    // value.
    if (changed)
        for (t_atom_long i = 0; i < x->count; ++i)
            object_method(x->targets[i], sym("fontinfochanged"));
}

void from_application(t_fontpanel *x, t_symbol *attribute)
{
    if (attribute == sym("activewindow")) {
        // A null window, or one without an associated view, reaches setview as null and clears the
        // targets, unless setview finds no difference from the current client.
        t_object *window = object_attr_getobj(application(), attribute);
        t_object *view = window ? static_cast<t_object *>(object_method(window, sym("getassoc"))) : nullptr;
        setview(x, view, true);
    } else {
        apply_choice(x, attribute);
    }
}

void from_client(t_fontpanel *x, t_symbol *msg, void *data)
{
    if (msg == sym("free")) {
        // The client must be null and the targets cleared before rewatch, or the object being
        // freed would still be in the wanted list and stay attached.
        x->client = nullptr;
        clear_targets(x);
        x->newselection = 1;
        rewatch(x);
    } else if (msg == sym("startdrag")) {
        // Between the two drag messages attribute changes are ignored, and "enddrag" reads the
        // targets once. A drag that alters the selection many times thus causes a single update.
        x->dragging = 1;
    } else if (msg == sym("enddrag")) {
        x->dragging = 0;
        checkselection(x);
    } else if (msg == sym("attr_modified") && !x->dragging && data) {
        auto *name = static_cast<t_symbol *>(object_method(data, sym("getname")));
        if (name == sym("fonttarget") || name == sym("selectedboxes") || name == sym("editbox"))
            checkselection(x);
    }
}

t_kernel_err fontpanel_notify(t_fontpanel *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    // The client is tested first because it can also be a target, as a client window is. Its
    // "free" then clears everything and does not go through drop_target.
    if (sender && sender == x->client) {
        from_client(x, msg, data);
    } else if (sender && sender == application() && msg == sym("attr_modified") && data) {
        from_application(x, static_cast<t_symbol *>(object_method(data, sym("getname"))));
    } else if (msg == sym("free") && sender && is_target(x, static_cast<t_object *>(sender))) {
        drop_target(x, static_cast<t_object *>(sender));
        rewatch(x);
    }
    return KERNEL_ERR_NONE;
}

void fontpanel_set(t_fontpanel *x, long count, t_atom *atoms, t_object *view)
{
    // No check here, since the caller's list follows; reading "fonttarget" first could show a font
    // and record it as recent just before it is replaced.
    setview(x, view, false);
    copy_targets(x, count, atoms);
    if (x->count > 0)
        fontpanel_platform_update(&x->ob);
}

void fontpanel_show(t_fontpanel *x)
{
    // The panel has to be visible first, because fontpanel_platform_update returns early while it
    // is hidden.
    fontpanel_platform_makevisible(&x->ob, 1);
    if (x->count > 0)
        fontpanel_platform_update(&x->ob);
}

void fontpanel_hide(t_fontpanel *x)
{
    fontpanel_platform_makevisible(&x->ob, 0);
}

void fontpanel_free(t_fontpanel *x)
{
    // With no client and no targets, rewatch finds nothing wanted and detaches from all it
    // watched. That has to happen before the vector is deleted. The application was attached
    // separately in fontpanel_new and is detached separately.
    x->client = nullptr;
    clear_targets(x);
    rewatch(x);
    delete x->watched;
    if (t_object *app = application())
        object_detach_byptr(x, app);
    for (t_dictionary *d : {x->recent, x->recentfixed, x->favorites})
        if (d)
            object_free(d);
    // fontpanel_new can also be called directly, so the object being freed need not be the shared
    // one.
    if (s_instance == x)
        s_instance = nullptr;
}

} // namespace

namespace vyl::appshell {

t_fontpanel *fontpanel_record()
{
    return reinterpret_cast<t_fontpanel *>(fontpanel_getinstance());
}

t_fontpanel *fontpanel_existing()
{
    return s_instance;
}

} // namespace vyl::appshell

void fontpanel_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("fontpanel", as_method(fontpanel_new), as_method(fontpanel_free), sizeof(t_fontpanel),
                           nullptr, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(fontpanel_set), "set", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(fontpanel_show), "show", 0);
    class_addmethod(c, as_method(fontpanel_hide), "hide", 0);
    class_addmethod(c, as_method(fontpanel_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(sym("nobox"), c);
    s_class = c;
}

// Does not update the panel. An update reaches fontpanel_addrecent, which asks
// fontpanel_getinstance for the object; s_instance is still null while the first one is being
// built, so a second would be made.
t_object *fontpanel_new(long count, t_atom *targets, t_object *view)
{
    fontpanel_initclass();
    auto *x = static_cast<t_fontpanel *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // Needed before setview and copy_targets, since rewatch dereferences it. Those calls also read
    // client, targets and count, so this code relies on object_alloc returning them zeroed.
    x->watched = new std::vector<t_object *>;
    if (t_object *app = application())
        object_attach_byptr_register(x, app, sym("nobox"));
    vyl::appshell::fontpanel_readlists(x);
    setview(x, view, false);
    copy_targets(x, count, targets);
    return &x->ob;
}

t_object *fontpanel_getinstance(void)
{
    if (!s_instance)
        s_instance = reinterpret_cast<t_fontpanel *>(fontpanel_new(0, nullptr, nullptr));
    return &s_instance->ob;
}

void fontpanel_refresh(void)
{
    if (s_instance && panel_visible())
        fontpanel_platform_update(&s_instance->ob);
}

void fontpanel_platform_makevisible(t_object *, long visible)
{
    // Linux has no panel of its own: whatever "nativefontpanel" says, the
    // toolkit panel shows.
    if (g_appshell_hooks.fontpanel_show)
        g_appshell_hooks.fontpanel_show(visible);
}

void fontpanel_gettargetfontinfo(t_object *panel, t_symbol **name, long *face, double *size, char *mixed,
                                 long *fixedwidth, t_jrgba *colour)
{
    auto *x = reinterpret_cast<t_fontpanel *>(panel);
    *name = nullptr;
    *face = 0;
    *size = 0;
    *mixed = 0;
    *fixedwidth = 0;
    *colour = t_jrgba{0, 0, 0, 1};
    // With no target the results stay at the values set above: a null name, which makes
    // fontpanel_platform_update stop, and opaque black.
    if (!x || x->count == 0 || !x->targets[0])
        return;
    t_object *first = x->targets[0];
    *name = object_attr_getsym(first, sym("fontname"));
    *face = object_attr_getlong(first, sym("fontface"));
    *size = object_attr_getfloat(first, sym("fontsize"));
    *fixedwidth = object_attr_getchar(first, sym("fontpanel_isfixedwidth"));
    if (object_attr_getcolor(first, sym("textcolor"), colour) != KERNEL_ERR_NONE)
        *colour = t_jrgba{0, 0, 0, 1};
    // Bit 1 means the names differ, 2 the faces, 4 the sizes, each against the first target.
    // Targets with font A 12, A 14 and B 12 give 4, then 4 | 1 = 5. At 7 nothing more can be
    // learned, so the loop ends.
    for (t_atom_long i = 1; i < x->count && *mixed != 7; ++i) {
        t_object *t = x->targets[i];
        if (object_attr_getsym(t, sym("fontname")) != *name)
            *mixed |= 1;
        if (object_attr_getlong(t, sym("fontface")) != *face)
            *mixed |= 2;
        if (object_attr_getfloat(t, sym("fontsize")) != *size)
            *mixed |= 4;
    }
}

void fontpanel_platform_update(t_object *panel)
{
    if (!panel_visible())
        return;
    t_symbol *name = nullptr;
    long face = 0, fixedwidth = 0;
    double size = 0;
    char mixed = 0;
    t_jrgba colour;
    fontpanel_gettargetfontinfo(panel, &name, &face, &size, &mixed, &fixedwidth, &colour);
    // Targets without a font name neither change the panel nor enter the recent list.
    if (!name || name == sym(""))
        return;
    fontpanel_addrecent(name);
    if (g_appshell_hooks.fontpanel_setselection)
        g_appshell_hooks.fontpanel_setselection(name->s_name, &colour, fixedwidth, mixed, size);
}

long fontpanel_clientwindow_show(t_object *window)
{
    long count = 0;
    t_atom *atoms = nullptr;
    object_attr_getvalueof(window, sym("fonttarget"), &count, &atoms);
    t_object *panel = fontpanel_getinstance();
    // The "set" message comes before "show" so that the panel opens on this window's font. While
    // the panel is hidden, the update within "set" does nothing and the one within "show" fills it
    // in.
    object_method(panel, sym("set"), count_word(count), atoms, window);
    object_method(panel, sym("show"));
    sysmem_freeptr(atoms);
    return 1;
}

long fontpanel_clientwindow_hide(t_object *)
{
    object_method(fontpanel_getinstance(), sym("hide"));
    return 1;
}

void fontpanel_clientwindow_update(t_object *window)
{
    // Tests s_instance so that a font change in a window does not create the panel. A window that
    // is one of several targets, or none, is ignored.
    if (s_instance && s_instance->count == 1 && s_instance->targets[0] == window)
        fontpanel_platform_update(&s_instance->ob);
}
