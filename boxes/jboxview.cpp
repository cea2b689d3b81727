/*
 * The record a box keeps of the patcher views it shows inside itself: one
 * contained view (a patcher view without a window) per outer view that
 * shows the box, the eight attributes steering them, the sizes the box
 * switches between as its view is shown or hidden, their saving and their
 * late arrival from a box dictionary, and the background mode a shown
 * patcher takes.  The views themselves are the editor's: this side only
 * sends them messages, so the model runs without a toolkit.
 */
#include <array>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "jbox_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/color_attributes.h"
#include "vyl/legacy.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jboxview.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"

namespace {

// Manages a companion record for boxes that can show a patcher inside themselves, and turns events
// on the box into messages to its contained views. The record is made when the box first answers
// yes to "candisplayview"; it is stored on the box under a key, and record_of finds it again for
// the code below. Opening an outer view adds a pair to the record's table, attribute setters push
// changes through that table, and closing the view removes the pair. Saved values are first parked
// on the box by cache_view_attributes, then applied by jboxview_restorejboxviewattributes once the
// box can take them.
struct Size {
    // -1 marks a measure that has not been learned yet; one such value is enough to make the whole
    // size unknown.
    double width = -1, height = -1;
    bool known() const
    {
        return width != -1 && height != -1;
    }
};

// The object header must stay first, because the record is cast to and from t_object. Memory comes
// from object_alloc, which knows the size but runs no constructors, so members with C++
// initialisers need setting by hand in jboxview_new.
struct t_jboxview {
    t_object ob;
    t_object *box;
    // The box's own flags as they stood when the record was made; hiding the view puts them back.
    char saved_growboth, saved_drawinlast;
    char viewvisibility;
    /* outer view -> its contained view; the values are the record's to free */
    std::unordered_map<t_object *, t_object *> *views;
    double offset[2];
    char dragging;
    // The last mouse position of a drag, meaningful while dragging is set.
    double lastx, lasty;
    // These are 0 or 1 except bgmode, which is an index: 0 transparent, 1 the patcher's background
    // colour, 2 the box's own override colour.
    char lockeddragscroll, clickthrough, enablehscroll, enablevscroll, bgmode, border;
    // The view sizes apply while the view is shown and the plain ones while it is hidden, with
    // patching and presentation kept apart.
    Size view_patching, view_presentation, plain_patching, plain_presentation;
};

t_class *s_class = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

/* The eight attributes, in the order they are added, saved and cached. */
const char *const k_names[] = {"viewvisibility", "offset",        "lockeddragscroll", "clickthrough",
                               "enablehscroll",  "enablevscroll", "bgmode",           "border"};

/* The same names as symbols: every box read from a file is asked for them. */
const std::array<t_symbol *, std::size(k_names)> &view_names()
{
    static const std::array<t_symbol *, std::size(k_names)> names = [] {
        std::array<t_symbol *, std::size(k_names)> made{};
        for (size_t k = 0; k < made.size(); ++k)
            made[k] = gensym(k_names[k]);
        return made;
    }();
    return names;
}

t_symbol *key_record()
{
    static t_symbol *const s = gensym("jboxview");
    return s;
}

// Where saved view attributes wait on the box until they are restored or the box is freed.
t_symbol *key_cached()
{
    static t_symbol *const s = gensym("cached_jboxview_attributes");
    return s;
}

t_jboxview *record_of(t_object *box)
{
    return reinterpret_cast<t_jboxview *>(jbox_get_jboxview(box));
}

t_object *box_object(t_object *box)
{
    return jbox_get_object(box);
}

// Tests the class of the object the box shows, not the class of the box itself.
bool object_is(t_object *box, const char *classname)
{
    t_object *o = box_object(box);
    return o && object_classname(o) == sym(classname);
}

/* ---- The attributes' getters and setters: the box is the owner ---- */

char *byte_of(t_jboxview *r, t_symbol *name)
{
    // Lets one getter and one setter serve all the byte attributes by name. "offset" is not a byte
    // and gives null, as does an unknown name.
    if (name == sym("viewvisibility"))
        return &r->viewvisibility;
    if (name == sym("lockeddragscroll"))
        return &r->lockeddragscroll;
    if (name == sym("clickthrough"))
        return &r->clickthrough;
    if (name == sym("enablehscroll"))
        return &r->enablehscroll;
    if (name == sym("enablevscroll"))
        return &r->enablevscroll;
    if (name == sym("bgmode"))
        return &r->bgmode;
    if (name == sym("border"))
        return &r->border;
    return nullptr;
}

t_symbol *attr_name(t_object *attr)
{
    return attr ? static_cast<t_symbol *>(object_method(attr, _sym_(getname))) : nullptr;
}

t_kernel_err get_byte(t_object *box, t_object *attr, long *count, t_atom **atoms)
{
    t_jboxview *r = record_of(box);
    char *field = r ? byte_of(r, attr_name(attr)) : nullptr;
    // A box without a record, or a name without a byte, reads as 0 rather than as an error.
    return vyl::boxes::answer_long(count, atoms, field ? *field : 0);
}

t_kernel_err get_offset(t_object *box, t_object *, long *count, t_atom **atoms)
{
    t_jboxview *r = record_of(box);
    const double none[2] = {0, 0};
    return vyl::boxes::answer_floats(count, atoms, r ? r->offset : none, 2);
}

void each_contained(t_jboxview *r, void (*fn)(t_jboxview *, t_object *outer, t_object *contained))
{
    // The pairs are copied first, so a callback that leads to a view being added or removed cannot
    // invalidate the iteration.
    std::vector<std::pair<t_object *, t_object *>> pairs(r->views->begin(), r->views->end());
    for (auto &p : pairs)
        fn(r, p.first, p.second);
}

void send_offset(t_jboxview *r, t_object *, t_object *contained)
{
    static t_symbol *const updateoffset = gensym("updateoffset");
    // The offset goes out as two addresses inside the record, so a receiver that writes through
    // them changes the stored offset.
    if (zgetfn(contained, updateoffset))
        object_method(contained, updateoffset, &r->offset[0], &r->offset[1]);
}

t_kernel_err set_offset(t_object *box, t_object *, long count, t_atom *atoms)
{
    t_jboxview *r = record_of(box);
    // An empty value list is accepted and changes nothing. Any other count than two, missing atoms
    // or a missing record is an error, and the old offset stays.
    if (!r || count != 2 || !atoms)
        return count == 0 ? KERNEL_ERR_NONE : KERNEL_ERR_GENERIC;
    r->offset[0] = atom_getfloat(atoms);
    r->offset[1] = atom_getfloat(atoms + 1);
    each_contained(r, send_offset);
    return KERNEL_ERR_NONE;
}

t_kernel_err set_byte(t_object *box, t_object *attr, long count, t_atom *atoms)
{
    t_jboxview *r = record_of(box);
    t_symbol *name = attr_name(attr);
    char *field = r ? byte_of(r, name) : nullptr;
    if (!field || count < 1 || !atoms)
        return KERNEL_ERR_NONE;
    // bgmode keeps the low byte of the value, while the switches are reduced to 0 or 1: a 5 sent
    // to "border" is stored as 1, a 2 sent to "bgmode" stays 2.
    t_atom_long value = atom_getlong(atoms);
    char before = *field;
    *field = name == sym("bgmode") ? static_cast<char>(value & 0xff) : (value ? 1 : 0);
    // Sizes are swapped on a real change alone. Handling a repeated 1 as a new showing would keep
    // the view's size as the plain size, and the box could not return to its former size.
    if (name == sym("viewvisibility") && before != *field) {
        jboxview_enable_containedviewattrs(box, *field);
        // Before the box is ready, a change just enables or disables the other attributes; its
        // rectangles are left as they are and the patcher is not told.
        if (reinterpret_cast<t_jbox *>(box)->b_state & JBOX_STATE_READY) {
            jboxview_viewvisibilitychanged(box);
            jpatcher_boxnotify(jbox_get_patcher(box), box, sym("viewvisibilitychanged"));
        }
    } else if (name == sym("bgmode")) {
        jboxview_notifybgcolor(box);
    } else if (name == sym("enablehscroll") || name == sym("enablevscroll")) {
        jboxview_updatescrollbars(box);
    }
    return KERNEL_ERR_NONE;
}

/* ---- Adding the attributes to one box ---- */

void attr_sym(t_object *box, const char *attr, const char *key, const char *value)
{
    t_atom a;
    atom_setsym(&a, gensym(value));
    object_attr_addattr_atoms(box, attr, key, _sym_(symbol), 0, 1, &a);
}

void attr_long(t_object *box, const char *attr, const char *key, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    object_attr_addattr_atoms(box, attr, key, _sym_(long), 0, 1, &a);
}

void attr_default(t_object *box, const char *attr, const char *value)
{
    // The default is given as text and parsed into atoms, so "0. 0." yields the two values
    // "offset" needs.
    object_attr_addattr_parse(box, attr, "default", sym("atom"), 0, value);
}

void add_switch(t_object *box, const char *name, const char *category, const char *label)
{
    // The getter and setter are shared between attributes; at call time they ask the attribute for
    // its name to find the right byte.
    object_addattr(box, attribute_new(name, sym("char"), 0, as_method(get_byte), as_method(set_byte)));
    attr_sym(box, name, "category", category);
    attr_sym(box, name, "style", "onoff");
    attr_sym(box, name, "label", gensym_tr(label)->s_name);
    attr_default(box, name, "0");
    attr_long(box, name, "save", 1);
}

void add_attributes(t_object *box)
{
    const bool vst = object_is(box, "vst~");
    const bool vyl = object_is(box, "vyl~") || object_is(box, "avyd~");
    add_switch(box, "viewvisibility", "Appearance", vst ? "Show Controls in Patcher" : "Show View in Patcher");
    // This looks at the box's own class, because object_is would see the patcher that a bpatcher
    // shows.
    if (object_classname(box) == sym("bpatcher"))
        attr_long(box, "viewvisibility", "invisible", 1);
    object_addattr(
        box, attr_offset_array_new("offset", sym("float64"), 2, 0, as_method(get_offset), as_method(set_offset), 0, 0));
    attr_default(box, "offset", "0. 0.");
    attr_long(box, "offset", "save", 1);
    attr_sym(box, "offset", "category", "Appearance");
    attr_sym(box, "offset", "label", gensym_tr("Offset")->s_name);
    add_switch(box, "clickthrough", "Behavior", "Click-through");
    if (vst)
        attr_long(box, "clickthrough", "invisible", 1);
    // A vst~ box does not get these three attributes, which is why code that walks k_names checks
    // object_attr_get before touching a name.
    if (!vst) {
        add_switch(box, "lockeddragscroll", "Behavior", "Enable Drag-Scrolling when Locked");
        add_switch(box, "enablehscroll", "Behavior", "Enable Horizontal Scrollbar");
        add_switch(box, "enablevscroll", "Behavior", "Enable Vertical Scrollbar");
    }
    object_addattr(box, attribute_new("bgmode", sym("char"), 0, as_method(get_byte), as_method(set_byte)));
    attr_sym(box, "bgmode", "style", "enumindex");
    // The order of these entries is the meaning of the stored byte, since the style is an index
    // into them: jboxview_bgcolor_override tests for 0 and 2.
    t_atom modes[3];
    atom_setsym(modes, gensym_tr("Transparent"));
    atom_setsym(modes + 1, gensym_tr("Patcher Background Color"));
    atom_setsym(modes + 2, gensym_tr("Override Background Color"));
    object_attr_addattr_atoms(box, "bgmode", "enumvals", sym("atom"), 0, 3, modes);
    attr_sym(box, "bgmode", "label", gensym_tr("Background Mode")->s_name);
    attr_sym(box, "bgmode", "category", "Appearance");
    attr_default(box, "bgmode", vyl ? "1" : "0");
    attr_long(box, "bgmode", "save", 1);
    if (vst)
        attr_long(box, "bgmode", "invisible", 1);
    add_switch(box, "border", "Appearance", "Border");
}

/* ---- The record ---- */

/* A box that is its own object answers for itself even while it shows
   another object (a bpatcher shows its patcher): the box when its class
   has the message, else its object. */
t_object *asked(t_object *box, t_symbol *selector)
{
    return zgetfn(box, selector) ? box : box_object(box);
}

t_atom_long answer_of(t_object *x, t_symbol *selector)
{
    // A missing object or an unanswered message counts as no, so callers can ask without checking
    // first.
    if (!x || !zgetfn(x, selector))
        return 0;
    return reinterpret_cast<t_atom_long>(object_method(x, selector));
}

/* Every box of a view being made is asked this. */
t_symbol *candisplayview()
{
    static t_symbol *const s = gensym("candisplayview");
    return s;
}

// Expects the box as its first argument and fails without one, or before jboxview_init has
// registered the class.
void *jboxview_new(t_symbol *, long argc, t_atom *argv)
{
    t_object *box = argc > 0 ? static_cast<t_object *>(atom_getobj(argv)) : nullptr;
    if (!box || !s_class)
        return nullptr;
    auto *r = static_cast<t_jboxview *>(object_alloc(s_class));
    if (!r)
        return nullptr;
    auto *b = reinterpret_cast<t_jbox *>(box);
    r->box = box;
    r->saved_growboth = b->b_growboth;
    r->saved_drawinlast = b->b_drawinlast;
    // The starting values come from whichever of the box and its object answers; without an answer
    // the view starts hidden and the background transparent.
    t_object *defaults = asked(box, sym("defaultvisibility"));
    r->viewvisibility = answer_of(defaults, sym("defaultvisibility")) ? 1 : 0;
    r->bgmode = answer_of(defaults, sym("isavydtilde")) ? 1 : 0;
    // The table is held by pointer and made here because object_alloc would not construct a map
    // member.
    r->views = new std::unordered_map<t_object *, t_object *>;
    // Sets the -1 marks explicitly; without this the sizes would hold whatever the allocation left
    // there and might pass for known.
    r->view_patching = r->view_presentation = r->plain_patching = r->plain_presentation = Size{};
    return r;
}

void jboxview_free(t_jboxview *r)
{
    if (!r->views)
        return;
    for (auto &p : *r->views) {
        // Both views are detached before the contained one is freed. Otherwise its free notice
        // could reach forget_freed and erase from the table while this loop walks it.
        object_detach_byptr(r, p.first);
        object_detach_byptr(r, p.second);
        object_free(p.second);
    }
    delete r->views;
    // jboxview_notify checks this pointer, so a notice arriving after this point is ignored.
    r->views = nullptr;
}

t_object *contained_of(t_jboxview *r, t_object *view)
{
    auto found = r->views->find(view);
    return found == r->views->end() ? nullptr : found->second;
}

void set_zoom_of(t_object *outer, t_object *contained)
{
    object_attr_setfloat(contained, sym("zoomfactor"), object_attr_getfloat(outer, sym("zoomfactor")));
}

void tell_presentation(t_jboxview *r, t_object *outer, t_object *contained)
{
    static t_symbol *const notify_presentation = gensym("notify_presentation");
    // The message goes to the box when its class has it, else to the object it shows, with the
    // outer view's presentation state and the contained view concerned.
    t_object *o = asked(r->box, sym("notify_presentation"));
    if (o && zgetfn(o, notify_presentation))
        object_method(o, notify_presentation, reinterpret_cast<void *>(object_attr_getlong(outer, sym("presentation"))),
                      contained);
}

/* A contained view freed by another road (its patcher went away) leaves
   the table, so nothing frees it twice. */
void forget_freed(t_jboxview *r, t_object *freed)
{
    // The table is keyed by outer view while the freed object is a value in it, so the search has
    // to walk the pairs.
    for (auto it = r->views->begin(); it != r->views->end(); ++it)
        if (it->second == freed) {
            // The outer view was watched on behalf of this pair, so that link goes too. The erase
            // ends the walk, because the iterator is no longer valid after it.
            object_detach_byptr(r, it->first);
            r->views->erase(it);
            return;
        }
}

void jboxview_notify(t_jboxview *r, t_symbol *, t_symbol *msg, t_object *sender, void *data)
{
    if (!r->views)
        return;
    if (msg == _sym_(free)) {
        forget_freed(r, sender);
        return;
    }
    if (msg != _sym_(attr_modified))
        return;
    // For an attribute change, data is the attribute object. The sender is looked up as an outer
    // view, so changes reported by contained views themselves find no pair and are dropped.
    t_symbol *name = attr_name(static_cast<t_object *>(data));
    t_object *contained = contained_of(r, sender);
    if (!contained)
        return;
    if (name == sym("zoomfactor")) {
        set_zoom_of(sender, contained);
        // A new zoom is followed by sending the offset again, to all contained views of the box.
        each_contained(r, send_offset);
    } else if (name == sym("presentation")) {
        tell_presentation(r, sender, contained);
    }
}

void copy_scrollbars(t_jboxview *r, t_object *, t_object *contained)
{
    object_attr_setlong(contained, sym("enablehscroll"), r->enablehscroll);
    object_attr_setlong(contained, sym("enablevscroll"), r->enablevscroll);
}

/* The box's rectangle of one mode: its size is kept in `keep`, then it
   takes `take` when both values are known, else, when `natural`, its own
   width and the height 0 (the box takes its natural height). */
void switch_size(t_object *box, t_symbol *which, Size &keep, const Size &take, bool natural)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    t_rect r = {0, 0, 0, 0};
    jbox_getrect(b, which, &r);
    // Copied before keep is written, so the result would hold even if both referred to the same
    // size. Example: a 100 by 22 box whose view size is 300 by 200 keeps 100 by 22 and becomes 300
    // by 200; hiding the view swaps them back.
    Size taken = take;
    keep = {r.width, r.height};
    if (taken.known())
        jbox_setrect(b, which, r.x, r.y, taken.width, taken.height);
    else if (natural)
        jbox_setrect(b, which, r.x, r.y, r.width, 0);
}

/* The shown patcher of a box: its object when that is a patcher, else
   what the object answers to "subpatcher". */
t_object *shown_patcher(t_object *box)
{
    t_object *o = box_object(box);
    if (!o)
        return nullptr;
    if (object_classname(o) == sym("jpatcher"))
        return o;
    long index = 0;
    return object_subpatcher(o, &index, nullptr);
}

} // namespace

void jboxview_init(void)
{
    // Registers the class once; later calls return at once, so both jboxview_addmessages and
    // jbox_init_jboxview can call this without caring about order.
    if (s_class)
        return;
    t_class *c = class_new("jboxview", as_method(jboxview_new), as_method(jboxview_free), sizeof(t_jboxview), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jboxview_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_class = c;
}

namespace {

void msg_internalnewpatcherview(t_object *box, t_object *view)
{
    jboxview_internal_newpatcherview(box, view);
}

void msg_freepatcherview(t_object *box, t_object *view)
{
    jboxview_freepatcherview(box, view);
}

t_atom_long msg_displaycontainingview(t_object *box)
{
    // Widens the answer to t_atom_long, the width at which answer_of reads a message's result;
    // long is narrower on some 64-bit platforms.
    return jboxview_display_containingview(box);
}

void msg_clearsizecache(t_object *box)
{
    jboxview_clearsizecache(box);
}

} // namespace

void jboxview_addmessages(t_class *c)
{
    jboxview_init();
    static const struct {
        const char *name;
        method fn;
    } messages[] = {
        {"internalnewpatcherview", as_method(msg_internalnewpatcherview)},
        {"freepatcherview", as_method(msg_freepatcherview)},
        {"displaycontainingview", as_method(msg_displaycontainingview)},
        {"mousedown", as_method(jboxview_mousedown)},
        {"mousedrag", as_method(jboxview_mousedrag)},
        {"mouseup", as_method(jboxview_mouseup)},
        {"clearsizecache", as_method(msg_clearsizecache)},
    };
    // The handlers take typed C arguments, so they are registered as CANT, which keeps them from
    // being called with ordinary patcher messages.
    for (const auto &m : messages)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
}

t_object *jbox_get_jboxview(t_object *box)
{
    t_object *r = nullptr;
    // The box test comes first because callers pass objects of unknown kind, such as whatever a
    // hit test found.
    if (!vyl::boxes::is_box(box) || object_obex_lookup(box, key_record(), &r) != KERNEL_ERR_NONE)
        return nullptr;
    return r;
}

t_object *jbox_init_jboxview(t_object *box)
{
    // Asking again returns the same record, so the attributes are not added twice.
    if (t_object *existing = jbox_get_jboxview(box))
        return existing;
    jboxview_init();
    t_atom a;
    atom_setobj(&a, box);
    auto *r = static_cast<t_object *>(object_new_typed(_sym_(nobox), sym("jboxview"), 1, &a));
    if (!r)
        return nullptr;
    // Stored before the attributes are added, since their getters and setters reach the record
    // through the box. It is stored as a reference, and jboxview_freeforbox does the freeing.
    object_obex_storeflags(box, key_record(), r, OBJ_FLAG_REF);
    add_attributes(box);
    return r;
}

void jboxview_freeforbox(t_object *box)
{
    t_object *r = jbox_get_jboxview(box);
    t_object *cached = nullptr;
    // Saved values that were never restored are still parked on the box and must be freed here.
    if (object_obex_lookup(box, key_cached(), &cached) == KERNEL_ERR_NONE && cached) {
        object_obex_storeflags(box, key_cached(), nullptr, OBJ_FLAG_REF);
        object_free(cached);
    }
    if (!r)
        return;
    // The key is cleared before the record is freed, so a call that arrives during the freeing
    // finds no record instead of a dying one.
    object_obex_storeflags(box, key_record(), nullptr, OBJ_FLAG_REF);
    object_free(r);
}

long jboxview_can_display_containingview(t_object *box)
{
    if (!answer_of(asked(box, candisplayview()), candisplayview()))
        return 0;
    // A yes has a side effect: it makes the record and adds the attributes if they are not there
    // yet. Callers such as jbox_append_boxview_attributes depend on this.
    jbox_init_jboxview(box);
    return 1;
}

long jboxview_display_containingview(t_object *box)
{
    if (!jboxview_can_display_containingview(box))
        return 0;
    t_jboxview *r = record_of(box);
    // The record is checked again because its creation may have failed even though the box can
    // show a view.
    return r ? r->viewvisibility : 0;
}

t_object *jboxview_find_containedview(t_object *box, t_object *view)
{
    t_jboxview *r = record_of(box);
    return r ? contained_of(r, view) : nullptr;
}

void jboxview_internal_newpatcherview(t_object *box, t_object *view)
{
    if (!view || !jboxview_display_containingview(box))
        return;
    t_jboxview *r = record_of(box);
    t_object *contained = contained_of(r, view);
    // An outer view that already has a contained view keeps it, and the steps below merely bring
    // it up to date.
    if (!contained) {
        t_object *o = asked(box, sym("getboxview"));
        if (o && zgetfn(o, sym("getboxview")))
            contained = static_cast<t_object *>(object_method(o, sym("getboxview")));
        if (!contained) {
            // With no view to show, the box is asked to fit its width to its text instead.
            if (zgetfn(box, sym("bfixwidth")))
                object_method(box, sym("bfixwidth"));
            return;
        }
        // Watching the outer view brings its zoom and presentation changes to jboxview_notify;
        // watching the contained one brings word when it is freed elsewhere.
        object_attach_byptr(r, view);
        object_attach_byptr(r, contained);
    }
    object_attr_setlong(contained, sym("locked"), 1);
    copy_scrollbars(r, view, contained);
    set_zoom_of(view, contained);
    (*r->views)[view] = contained;
    // Stays null when the contained view has no component to offer, and the outer view is then not
    // asked to hold one.
    void *component = nullptr;
    object_method(contained, sym("patchercomponent"), &component);
    if (component && zgetfn(view, sym("setcontainedcomponentnotransform")))
        object_method(view, sym("setcontainedcomponentnotransform"), box, component);
    // Offset and presentation state are sent before the view is told to appear.
    send_offset(r, view, contained);
    tell_presentation(r, view, contained);
    object_method(contained, _sym_(vis));
    if (object_attr_getobj(contained, _sym_(patcher)))
        jboxview_updatescrollbars(box);
}

void jboxview_freepatcherview(t_object *box, t_object *view)
{
    t_jboxview *r = record_of(box);
    t_object *contained = r ? contained_of(r, view) : nullptr;
    if (!contained || !answer_of(asked(box, candisplayview()), candisplayview()))
        return;
    t_object *holder = nullptr;
    // A holder, if there is one, is released while the contained view still exists.
    object_method(contained, sym("getholder"), &holder);
    if (holder && zgetfn(holder, sym("release")))
        object_method(holder, sym("release"));
    // The pair is erased and both links are cut before the view is freed, so the free cannot come
    // back through jboxview_notify.
    r->views->erase(view);
    object_detach_byptr(r, view);
    object_detach_byptr(r, contained);
    object_free(contained);
}

void jboxview_viewvisibilitychanged(t_object *box)
{
    t_jboxview *r = record_of(box);
    if (!r)
        return;
    auto *b = reinterpret_cast<t_jbox *>(box);
    if (r->viewvisibility) {
        // The default sizes are asked for when neither mode has one; a size remembered from an
        // earlier showing wins. The answering method writes straight into the two sizes.
        if (!r->view_patching.known() && !r->view_presentation.known()) {
            t_object *o = asked(box, sym("boxview_getdefaultsize"));
            if (o && zgetfn(o, sym("boxview_getdefaultsize")))
                object_method(o, sym("boxview_getdefaultsize"), &r->view_patching, &r->view_presentation);
        }
        switch_size(box, _sym_(patching_rect), r->plain_patching, r->view_patching, false);
        switch_size(box, sym("presentation_rect"), r->plain_presentation, r->view_presentation, false);
    } else {
        // The flags return to their values from the record's creation, undoing changes made to
        // them while the view was shown.
        b->b_growboth = r->saved_growboth;
        b->b_drawinlast = r->saved_drawinlast;
        // A box that never had a known plain size keeps its width and takes its natural height,
        // hence the last argument.
        switch_size(box, _sym_(patching_rect), r->view_patching, r->plain_patching, true);
        switch_size(box, sym("presentation_rect"), r->view_presentation, r->plain_presentation, true);
    }
    jboxview_enable_containedviewattrs(box, jboxview_display_containingview(box));
}

void jboxview_enable_containedviewattrs(t_object *box, long enable)
{
    // "viewvisibility" itself is skipped: disabling it with the rest would leave no enabled switch
    // to show the view again.
    for (const char *name : k_names)
        if (std::string(name) != "viewvisibility" && object_attr_get(box, sym(name)))
            object_attr_setdisabled(box, sym(name), enable ? 0 : 1);
}

void jboxview_dictionary_appendattributes(t_object *box, t_dictionary *d)
{
    if (!d)
        return;
    for (const char *name : k_names)
        if (object_attr_get(box, sym(name)))
            dictionary_appendattribute(d, sym(name), sym(name), box);
}

void jbox_append_boxview_attributes(t_object *box, t_dictionary *d)
{
    if (box && d && jboxview_can_display_containingview(box))
        jboxview_dictionary_appendattributes(box, d);
}

void vyl::boxes::cache_view_attributes(t_object *box, t_dictionary *d, const SavedKeys &keys)
{
    if (!box || !d)
        return;
    t_dictionary *kept = nullptr;
    for (t_symbol *name : view_names()) {
        long count = 0;
        t_atom *atoms = nullptr;
        if (!keys.has(name) || dictionary_getatoms(d, name, &count, &atoms) != KERNEL_ERR_NONE)
            continue;
        // The dictionary is made at the first attribute found, so a box saved without any of them
        // stores nothing.
        if (!kept)
            kept = dictionary_new();
        dictionary_appendatoms(kept, name, count, atoms);
    }
    if (kept)
        object_obex_storeflags(box, key_cached(), &kept->d_ob, OBJ_FLAG_REF);
}

void jboxview_restorejboxviewattributes(t_object *box)
{
    t_object *cached = nullptr;
    if (object_obex_lookup(box, key_cached(), &cached) != KERNEL_ERR_NONE || !cached)
        return;
    // The key is cleared first, so the values are applied once and jboxview_freeforbox cannot free
    // the same dictionary again.
    object_obex_storeflags(box, key_cached(), nullptr, OBJ_FLAG_REF);
    auto *kept = reinterpret_cast<t_dictionary *>(cached);
    if (jboxview_can_display_containingview(box)) {
        for (const char *name : k_names) {
            long count = 0;
            t_atom *atoms = nullptr;
            if (dictionary_getatoms(kept, sym(name), &count, &atoms) == KERNEL_ERR_NONE &&
                object_attr_get(box, sym(name)))
                object_attr_setvalueof(box, sym(name), count, atoms);
        }
        // Needed even after the setters have run: set_byte updates the enabled states when
        // visibility changes, so a saved 0 on a hidden view would leave the others enabled.
        jboxview_enable_containedviewattrs(box, jboxview_display_containingview(box));
    }
    // Freed whether or not the values were used; a box that cannot show a view drops them.
    object_free(kept);
}

void jboxview_notifybgcolor(t_object *box)
{
    t_jboxview *r = record_of(box);
    if (!r)
        return;
    if (box_object(box) && jboxview_display_containingview(box))
        if (t_object *patcher = shown_patcher(box))
            jpatcher_patchernotify(patcher, sym("redraw"));
    // The colour can be edited in override mode alone, the one mode in which
    // jboxview_bgcolor_override reads it.
    if (object_attr_get(box, sym("bgcolor")))
        object_attr_setdisabled(box, sym("bgcolor"), r->bgmode == 2 ? 0 : 1);
}

void jboxview_updatescrollbars(t_object *box)
{
    if (t_jboxview *r = record_of(box))
        each_contained(r, copy_scrollbars);
}

void jboxview_clearsizecache(t_object *box)
{
    if (t_jboxview *r = record_of(box))
        r->view_patching = r->view_presentation = r->plain_patching = r->plain_presentation = Size{};
}

void jboxview_hittest(t_object *box, t_object *view, long *part, t_object **hitbox, long *index, double x, double y)
{
    // The results are cleared before the lookups, so an early return reads as nothing hit. Any of
    // the three pointers may be null.
    if (part)
        *part = 0;
    if (hitbox)
        *hitbox = nullptr;
    if (index)
        *index = 0;
    t_jboxview *r = record_of(box);
    t_object *contained = r ? contained_of(r, view) : nullptr;
    t_object *patcher = contained ? object_attr_getobj(contained, _sym_(patcher)) : nullptr;
    if (!patcher)
        return;
    // Moves the point into the contained patcher's coordinates: with an offset of 10, an x of 50
    // becomes 40.
    x -= r->offset[0];
    y -= r->offset[1];
    long code = 0, extra = 0;
    t_object *hit = nullptr;
    jpatcher_hittest(patcher, contained, &code, &hit, &extra, x, y);
    if (hit && jbox_get_jboxview(hit)) {
        t_rect inner = {0, 0, 0, 0};
        jbox_get_rect_for_view(hit, contained, &inner);
        // Goes on into nested boxes, with the point made relative to the inner box. hit serves as
        // both argument and result, which works because the callee has its own copy of the box
        // pointer.
        jboxview_hittest(hit, contained, &code, &hit, &extra, x - inner.x, y - inner.y);
    }
    if (part)
        *part = code;
    if (hitbox)
        *hitbox = hit;
    if (index)
        *index = extra;
}

/* Command and Shift, the system's modifier bits 1 and 2. */
constexpr long k_command_shift = 1 | 2;

namespace {

// Empty until the editor supplies its functions, so each use tests the pointer and the model runs
// without them.
t_jboxview_hooks s_hooks = {};

void set_cursor(t_object *view, t_object *box, long type)
{
    if (s_hooks.setcursor)
        s_hooks.setcursor(view, box, type);
}

void show_offset(const double offset[2])
{
    if (!s_hooks.clue)
        return;
    char text[256];
    // The fractions are cut off for display alone: 12.8 shows as 12 while the stored offset keeps
    // its value.
    snprintf_tr(text, sizeof text, "X Offset %ld, Y Offset %ld", long(offset[0]), long(offset[1]));
    s_hooks.clue(str_tr("Move bpatcher Contents"), text);
}

} // namespace

void jboxview_set_hooks(const t_jboxview_hooks *hooks)
{
    // The hooks are copied, so the caller's struct need not outlive the call; null removes them
    // all.
    s_hooks = hooks ? *hooks : t_jboxview_hooks{};
}

void jboxview_mousedown(t_object *box, t_object *view, t_pt pt, long modifiers)
{
    t_jboxview *r = record_of(box);
    // Both modifiers must be down: Shift or Command alone leaves one bit of the mask unset and no
    // drag starts.
    if (!r || !contained_of(r, view) || (modifiers & k_command_shift) != k_command_shift)
        return;
    // In a locked outer view, dragging also needs "lockeddragscroll" to be on.
    if (object_attr_getlong(view, sym("locked")) && !r->lockeddragscroll)
        return;
    r->lastx = pt.x;
    r->lasty = pt.y;
    r->dragging = 1;
    set_cursor(view, box, 7);
}

void jboxview_mousedrag(t_object *box, t_object *view, t_pt pt, long)
{
    t_jboxview *r = record_of(box);
    // The modifiers are not looked at again, so a drag goes on after the keys are let go.
    if (!r || !r->dragging || !contained_of(r, view))
        return;
    t_atom offset[2];
    // Adds the movement since the last event: an offset of 10 with the mouse going from 100 to 104
    // becomes 14. The last position is then moved up, or the same distance would be added twice.
    atom_setfloat(offset, r->offset[0] + pt.x - r->lastx);
    atom_setfloat(offset + 1, r->offset[1] + pt.y - r->lasty);
    // Goes through the attribute rather than the field, so that set_offset passes the new offset
    // to all contained views.
    object_attr_setvalueof(box, sym("offset"), 2, offset);
    show_offset(r->offset);
    r->lastx = pt.x;
    r->lasty = pt.y;
}

void jboxview_mouseup(t_object *box, t_object *view, t_pt, long)
{
    t_jboxview *r = record_of(box);
    // The contained view is not required here, so a drag ends properly even if that view went away
    // meanwhile.
    if (!r || !r->dragging)
        return;
    r->dragging = 0;
    set_cursor(view, box, 1);
}

void jboxview_bgcolor_override(t_object *box, t_jrgba *color)
{
    t_jboxview *r = record_of(box);
    if (!r || !color || !r->viewvisibility)
        return;
    // Mode 0 clears the alpha and leaves the other components alone; in mode 1, or while the view
    // is hidden, the caller's colour stays unchanged.
    if (r->bgmode == 2)
        object_attr_getjrgba(box, sym("bgcolor"), color);
    else if (r->bgmode == 0)
        color->alpha = 0;
}
