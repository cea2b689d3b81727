/*
 * The Clue window: a small floating window that never takes the focus and
 * stays out of the window list, one locked patcher of two comment boxes (a
 * bold headline and a text) owned by the single object of the nobox class
 * "jclue".  What it shows is kept by clue.cpp also while there is no
 * window; the window shows it when it opens.  Its place and whether it
 * opens at start-up are the preferences "cluewindow_rect" and
 * "cluewindow_startup".
 */
#include <algorithm>
#include <cstdio>

#include "clue_window.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_geometry.h"
#include "vyl/attribute.h"
#include "vyl/defer.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/preferences.h"
#include "vyl/quittask.h"
#include "vyl/registration.h"
#include "vyl/translation.h"

namespace {

// ob comes first so that the record can be handled as a plain t_object. The view is null until
// jclue_show finds it, and listening is 1 only while this object is attached to it. The boxes may
// be null if making them failed, so their users check.
struct t_jclue {
    t_object ob;
    t_object *patcher;
    t_object *headline, *text; // the two comment boxes
    t_object *view;
    char listening;
};

// The headline takes the top 18 units and the text starts at 18 + 2 = 20. k_leastSide bounds the
// width and height accepted from the preferences.
constexpr double k_headlineHeight = 18, k_gap = 2, k_fontSize = 12.76, k_leastSide = 50;

t_class *s_class = nullptr;
t_jclue *s_instance = nullptr;
// Left, top, width and height. This is the place for the next window and the answer of view_rect
// while there is no view; an open view's own rect takes precedence.
double s_rect[4] = {200, 200, 140, 300};
// Bound to the start-up preference in jclue_initclass. Changes go through set_startup and so
// through the preferences, not straight to this variable.
char s_startup = 0;
t_jrgba s_system_background = {250 / 255., 255 / 255., 206 / 255., 1};
t_jrgba s_user_background = {255 / 255., 227 / 255., 167 / 255., 1};
t_jrgba s_text_colour = {0, 0, 0, 1};

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// Null when nothing is bound to the symbol, so callers check before asking it for anything.
t_object *application()
{
    return sym("vyl")->s_thing;
}

// A missing attribute gives null, which equals none of the names jclue_notify compares it with.
t_symbol *attribute_name(void *attr)
{
    return attr ? static_cast<t_symbol *>(object_method(attr, sym("getname"))) : nullptr;
}

void read_colours()
{
    // Only there to receive the second colour of each call; its value isn't used.
    t_jrgba off;
    jcolor_getcolor(sym("clue_system_background"), &s_system_background, &off);
    jcolor_getcolor(sym("clue_user_background"), &s_user_background, &off);
    jcolor_getcolor(sym("clue_text"), &s_text_colour, &off);
}

/* ---- The preferences ---- */

void view_rect(double rect[4])
{
    // The stored place is filled in first, so rect is complete even when there is no view or it
    // doesn't deliver four numbers.
    std::copy(s_rect, s_rect + 4, rect);
    if (!s_instance || !s_instance->view)
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(s_instance->view, sym("rect"), &count, &atoms) == KERNEL_ERR_NONE && count >= 4)
        for (int i = 0; i < 4; ++i)
            rect[i] = atom_getfloat(atoms + i);
    sysmem_freeptr(atoms);
}

t_kernel_err rect_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc_array(4, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    double rect[4];
    view_rect(rect);
    *count = 4;
    for (int i = 0; i < 4; ++i)
        atom_setfloat(*atoms + i, rect[i]);
    return KERNEL_ERR_NONE;
}

// Stores the place for the next window that make_window opens; a window already open isn't moved.
// Sides below the minimum are raised: 10, 20, 30, 400 is kept as 10, 20, 50, 400.
t_kernel_err rect_set(t_object *, t_object *, long count, t_atom *atoms)
{
    if (count < 4 || !atoms)
        return KERNEL_ERR_GENERIC;
    for (int i = 0; i < 4; ++i)
        s_rect[i] = atom_getfloat(atoms + i);
    s_rect[2] = std::max(s_rect[2], k_leastSide);
    s_rect[3] = std::max(s_rect[3], k_leastSide);
    return KERNEL_ERR_NONE;
}

void set_startup(bool on)
{
    preferences_setchar("cluewindow_startup", on ? 1 : 0);
}

/* ---- The window ---- */

void set_box_rect(t_object *box, double left, double top, double width, double height)
{
    if (!box)
        return;
    t_rect r = {left, top, width, height};
    jbox_set_patching_rect(box, &r);
}

// Fits both boxes to the current width of the view. With a view 140 wide the headline gets 0, 0,
// 140, 18, and the text starts at height 20 with the same width.
void layout(t_jclue *x)
{
    double rect[4];
    view_rect(rect);
    set_box_rect(x->headline, 0, 0, rect[2], k_headlineHeight);
    set_box_rect(x->text, 0, k_headlineHeight + k_gap, rect[2], rect[3]);
}

t_object *make_comment(t_object *patcher, double top, double height, long bold)
{
    // The box background has an alpha of 0, so the window colour set by clue_window_show stays
    // visible behind the text.
    t_object *box = newobject_sprintf(patcher,
                                      "@vylclass comment @fontname %s @fontsize %.2f @fontface %ld "
                                      "@bgcolor 1. 1. 1. 0. @patching_rect %.2f %.2f %.2f %.2f",
                                      systemfontname()->s_name, k_fontSize, bold, 0.0, top, s_rect[2], height);
    if (box)
        object_attr_setcolor(box, sym("textcolor"), &s_text_colour);
    return box;
}

bool make_window(t_jclue *x)
{
    const t_jrgba &bg = s_system_background;
    t_dictionary *d = dictionary_sprintf("@defrect %.6f %.6f %.6f %.6f @title %s @bgcolor %.6f %.6f %.6f %.6f "
                                         "@presentation 0 @noedit 1 @toolbarid \"\"",
                                         s_rect[0], s_rect[1], s_rect[2], s_rect[3], str_tr("Clue"), bg.red,
                                         bg.green, bg.blue, bg.alpha);
    x->patcher = jpatcher_new_panel(d, 1);
    // The dictionary is needed only for the creation, and freeing it before the check covers the
    // failure path as well.
    object_free(d);
    if (!x->patcher)
        return false;
    // Attaching brings the patcher's "free" message to jclue_notify, which is how this object
    // learns that its window is gone.
    object_attach_byptr_register(x, x->patcher, sym("nobox"));
    t_atom flags[2], exec;
    atom_setsym(flags, sym("flags"));
    atom_setsym(flags + 1, sym("float"));
    atom_setsym(&exec, sym("exec"));
    // The float flag is handed over first; the exec message that follows makes the window take it
    // on.
    object_method_typed(x->patcher, sym("window"), 2, flags, nullptr);
    object_method_typed(x->patcher, sym("window"), 1, &exec, nullptr);
    object_attr_setchar(x->patcher, sym("noedit"), 1);
    x->headline = make_comment(x->patcher, 0, k_headlineHeight, 1);
    x->text = make_comment(x->patcher, k_headlineHeight + k_gap, s_rect[3] - k_headlineHeight, 0);
    return true;
}

void set_text(t_object *box, const char *text)
{
    if (!box)
        return;
    t_atom a;
    // The text goes over as a single symbol, so spaces and digits in it aren't split into separate
    // atoms.
    atom_setsym(&a, sym(text ? text : ""));
    object_method_typed(box, sym("set"), 1, &a, nullptr);
}

// Reads what the box holds now, not the copy kept by clue.cpp. A missing box, field or text gives
// the empty symbol.
t_symbol *box_text(t_object *box)
{
    if (!box)
        return sym("");
    t_object *field = jbox_get_textfield(box);
    long length = 0;
    char *text = nullptr;
    if (field)
        object_method(field, sym("gettextptr"), &text, &length);
    return sym(text ? text : "");
}

void listen(t_jclue *x)
{
    // The flag prevents a second attachment when several deferred calls arrive. The layout follows
    // at once because changes of size before this point were not reported here.
    if (!x->listening && x->view) {
        object_attach_byptr_register(x, x->view, sym("nobox"));
        x->listening = 1;
        layout(x);
    }
}

void listen_later(t_jclue *x, t_symbol *, short, t_atom *)
{
    // The object may have been freed between the deferral and this call. Only the pointer is
    // compared, and x is not touched unless it is still the current instance.
    if (x == s_instance)
        listen(x);
}

/* ---- The object ---- */

void forget_view(t_jclue *x)
{
    // Detaches only what listen attached. The view itself is not freed here, merely forgotten.
    if (x->view && x->listening)
        object_detach_byptr(x, x->view);
    x->view = nullptr;
    x->listening = 0;
}

// Handles two senders. When the patcher goes, this object goes with it; when the view reports a
// change, the boxes, the stored place or the start-up preference follow.
t_kernel_err jclue_notify(t_jclue *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (sender && sender == x->patcher && msg == sym("free")) {
        object_detach_byptr(x, x->patcher);
        forget_view(x);
        // The patcher is already being freed, so it must be null before object_free runs;
        // otherwise jclue_free would free it a second time. After object_free, x must not be used.
        x->patcher = x->headline = x->text = nullptr;
        object_free(x);
    } else if (sender && sender == x->view) {
        t_symbol *name = msg == sym("attr_modified") ? attribute_name(data) : nullptr;
        if (msg == sym("free")) {
            forget_view(x);
        } else if (name == sym("rect")) {
            layout(x);
        } else if (name == sym("visible")) {
            if (object_attr_getlong(x->view, sym("visible"))) {
                set_startup(true);
            } else {
                // The place is saved while the view can still be asked, so that the preference and
                // the next window use it.
                view_rect(s_rect);
                t_object *app = application();
                // Closing the window turns off opening at start-up, but being hidden because the
                // application quits does not: a window open at quitting comes back next time.
                if (!app || !object_attr_getlong(app, sym("quitting")))
                    set_startup(false);
            }
        }
    }
    return KERNEL_ERR_NONE;
}

void jclue_updatelookandfeel(t_jclue *x)
{
    for (t_object *box : {x->headline, x->text})
        if (box)
            object_attr_setsym(box, sym("fontname"), systemfontname());
}

long jclue_updatecommand(t_jclue *, t_symbol *, long, t_atom *)
{
    return 0;
}

t_kernel_err headline_get(t_jclue *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setsym(*atoms, box_text(x->headline));
    return KERNEL_ERR_NONE;
}

t_kernel_err text_get(t_jclue *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setsym(*atoms, box_text(x->text));
    return KERNEL_ERR_NONE;
}

// Setter for both attributes, which makes them read-only from outside; the texts change through
// clue_window_show.
t_kernel_err refuse_set(t_jclue *, t_object *, long, t_atom *)
{
    return KERNEL_ERR_GENERIC;
}

void *jclue_new()
{
    auto *x = static_cast<t_jclue *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    if (!make_window(x)) {
        // Runs jclue_free on the half-made object. s_instance is set by jclue_show only after
        // creation has succeeded, so it needs no undoing here.
        object_free(x);
        return nullptr;
    }
    return x;
}

void jclue_free(t_jclue *x)
{
    forget_view(x);
    if (t_object *patcher = x->patcher) {
        // Detaching and clearing the field come before the free, so that the patcher's "free"
        // message doesn't lead jclue_notify to free x again.
        object_detach_byptr(x, patcher);
        x->patcher = nullptr;
        object_free(patcher);
    }
    // Lets the next jclue_show build a new window and makes clue_window_show do nothing until
    // then.
    if (s_instance == x)
        s_instance = nullptr;
}

void free_at_quit(void *)
{
    if (s_instance)
        object_free(s_instance);
}

} // namespace

void jclue_initclass(void)
{
    // Called again by each jclue_show, so everything below must happen only once.
    if (s_class)
        return;
    t_class *c = class_new("jclue", as_method(jclue_new), as_method(jclue_free), sizeof(t_jclue), nullptr, 0);
    class_addmethod(c, as_method(jclue_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jclue_updatelookandfeel), "updatelookandfeel", 0);
    class_addmethod(c, as_method(jclue_updatecommand), "updatecommand", ATOMTYPE_CANT, 0);
    class_addattr(c, attribute_new("headline", sym("symbol"), 0, as_method(headline_get), as_method(refuse_set)));
    class_addattr(c, attribute_new("text", sym("symbol"), 0, as_method(text_get), as_method(refuse_set)));
    class_register(sym("nobox"), c);
    s_class = c;
    jclue_getmessage(sym(""), sym(""), nullptr, nullptr); // reads the clue file
    preferences_define("cluewindow_rect", "atom", "Clue Window Location", "rect", "Clue", 0, as_method(rect_get),
                       as_method(rect_set), 0);
    // Ties s_startup to the preference that set_startup writes, so jclue_startup_wanted can simply
    // read the variable.
    preferences_defineoption("cluewindow_startup", "Clue Window at Startup", "Clue", &s_startup, nullptr, 0);
    read_colours();
    quittask_install(as_method(free_at_quit), nullptr);
}

// Opens the window, or shows the existing one again, without leaving it in front of the window in
// use. The order matters: the active window is noted before "vis" and brought back after it, and
// the view is asked for only once the window is showing.
void jclue_show(void)
{
    jclue_initclass();
    t_object *app = application();
    t_object *noted = app ? object_attr_getobj(app, sym("activewindow")) : nullptr;
    if (!s_instance)
        s_instance = static_cast<t_jclue *>(object_new(sym("nobox"), sym("jclue")));
    t_jclue *x = s_instance;
    if (!x)
        return;
    object_method(x->patcher, sym("vis"));
    if (noted)
        object_method(noted, sym("bringtofront"));
    if (!x->view)
        x->view = object_attr_getobj(x->patcher, sym("firstview"));
    if (x->view) {
        object_attr_setobj(x->view, sym("owner"), &x->ob);
        object_attr_setchar(x->view, sym("listwindow"), 0);
        // Attaching is deferred, so reports about the view's rect and visibility while it is still
        // opening don't reach jclue_notify.
        if (!x->listening)
            defer_low(x, as_method(listen_later), nullptr, 0, nullptr);
    }
    // Fetches what clue.cpp kept while there was no window and writes it back unchanged. That
    // leads to clue_window_show, which now finds an instance and fills the boxes. The pointers
    // refer to the stored strings, which jclue_writetext copies before replacing them.
    long usertext = 0;
    const char *headline = nullptr, *text = nullptr;
    jclue_getshown(&usertext, &headline, &text);
    jclue_writetext(usertext, headline, text);
    set_startup(true);
}

// Null before the first jclue_show and again once the window has been freed.
t_object *jclue_instance(void)
{
    return s_instance ? &s_instance->ob : nullptr;
}

t_object *jclue_getpatcher(void)
{
    return s_instance ? s_instance->patcher : nullptr;
}

long jclue_startup_wanted(void)
{
    return s_startup;
}

// Reached from every jclue_writetext. Without a window it returns at once, and the text waits in
// clue.cpp for jclue_show.
void clue_window_show(long usertext, const char *headline, const char *text)
{
    t_jclue *x = s_instance;
    if (!x || !x->patcher)
        return;
    // A usertext of 0 gives the system colour, any other value the user colour. Both background
    // attributes are set because the patcher has a separate one for its locked state.
    object_attr_setcolor(x->patcher, sym("bgcolor"), usertext ? &s_user_background : &s_system_background);
    object_attr_setcolor(x->patcher, sym("locked_bgcolor"),
                         usertext ? &s_user_background : &s_system_background);
    set_text(x->headline, headline);
    set_text(x->text, text);
    // Sent after the boxes are filled, so whoever reads the attributes in response gets the new
    // texts from headline_get and text_get.
    object_notify(x, sym("attr_modified"), object_attr_get(&x->ob, sym("headline")));
    object_notify(x, sym("attr_modified"), object_attr_get(&x->ob, sym("text")));
    // Before listen has run, the layout is left to it.
    if (x->listening)
        layout(x);
}
