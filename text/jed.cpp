/*
 * The text window object "jed" (namespace "nobox"): the plain-text and
 * code window an object or the application shows its text in.  Here: its
 * life (the window, the editor frame, telling the owner the final text),
 * its attributes, the window's showing and hiding and the places windows
 * are given back by title or file name.  The document's messages live in
 * jed_document.cpp, the commands and the find bar's in jed_commands.cpp.
 */
#include <cstring>

#include "jed_record.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/defer.h"
#include "vyl/dictionary.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jed.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/preferences.h"
#include "vyl/registration.h"

// Carries a text window from creation to the owner's last word on its text. jed_make fills the
// record, has the layer above build the editor frame through g_jed_hooks, then makes the window
// around it, and jed_free takes these apart in an order that keeps the text readable until the
// owner has it. Geometry goes through the owner, then the window, then the record's own rect. The
// default font and the table of window places are shared by all jeds of the process. The hook
// table starts zeroed, so each entry is tested before it is called.
t_jed_hooks g_jed_hooks = {};

namespace vyl::text {
namespace {

t_class *s_class = nullptr;
// The window places, kept for the life of the process (never saved).
t_dictionary *s_locations = nullptr;
// Default font of new editors. The font preferences set it and so does jed_applyfont, so both
// sides change the same pair of values.
t_symbol *s_default_fontname = nullptr;
double s_default_fontsize = 12.0;

t_symbol *empty()
{
    return gensym("");
}

t_symbol *default_fontname()
{
    // An empty name counts as not yet found and is looked up again at the next call, so a
    // fixed_font hook that is filled in later still takes effect.
    if (!s_default_fontname || s_default_fontname == empty())
        s_default_fontname = g_jed_hooks.fixed_font ? g_jed_hooks.fixed_font(nullptr) : empty();
    return s_default_fontname;
}

// Without a window the answer is false, so jed_storelocation can still save the rect that the
// owner or the record gives.
bool window_fullscreen(t_jed *x)
{
    return x->wind && object_attr_getlong(x->wind, gensym("fullscreen")) != 0;
}

t_jed *jed_make(t_object *owner, long flags)
{
    if (!s_locations)
        s_locations = dictionary_new();
    auto *x = static_cast<t_jed *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    object_register(gensym("nobox"), symbol_unique(), x);
    x->owner = owner;
    x->wind = nullptr;
    x->filename = x->title = empty();
    x->text = new std::string;
    x->errors = linklist_new();
    // The syntax has to be known before view_new runs, because it decides the tokeniser of the
    // frame.
    x->syntax = jed_getsyntax(x);
    object_attr_setchar(&x->ob, gensym("fontpanel_isfixedwidth"), 1);
    x->view = g_jed_hooks.view_new ? g_jed_hooks.view_new(&x->ob) : nullptr;
    x->path = 0;
    x->dirty = x->visible = x->scratch = 0;
    x->rect[0] = x->rect[1] = 0;
    x->rect[2] = 640;
    x->rect[3] = 480;
    // The font fields start from the shared defaults and must be filled before jed_applyfont
    // below, which hands them to the view and copies them back into those defaults.
    x->fontname = default_fontname();
    x->fontsize = s_default_fontsize;
    x->fontface = 0;
    object_attr_setsym(&x->ob, gensym("fontname"), x->fontname);
    object_attr_setfloat(&x->ob, gensym("fontsize"), x->fontsize);
    object_attr_setchar(&x->ob, gensym("fontface"), 0);
    t_atom self;
    atom_setobj(&self, x);
    // The window gets the jed as its one argument. The view already exists here, so "getcomponent"
    // can hand out the frame from now on.
    x->wind = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jwind"), 1, &self));
    jcolor_linkcolor(&x->ob, gensym("jed_background"), gensym("dummycolor"));
    jed_applyfont(x);
    if (!(flags & 1))
        jed_vis(x);
    return x;
}

/* The owner copies what it needs of the final text; the handle is ours. */
void tell_owner_the_end(t_jed *x)
{
    if (!x->owner || !owner_handles(x, "edclose"))
        return;
    const std::string text = jed_text(x);
    char **handle = sysmem_newhandle(static_cast<long>(text.size() + 1));
    if (!handle) {
        error("jed_free: error allocating memory");
        return;
    }
    std::memcpy(*handle, text.c_str(), text.size() + 1);
    // The size passed leaves out the closing zero byte: for "hello" the handle holds 6 bytes and
    // the owner is told 5.
    object_method(x->owner, gensym("edclose"), handle, reinterpret_cast<void *>(t_ptr_int(text.size())), x);
    sysmem_freehandle(handle);
}

// The order matters. The owner is told first, while the view and x->text, either of which may hold
// the text, still exist. The window goes before the view, since the frame's component is the
// window's content.
void jed_free(t_jed *x)
{
    if (x->wind && x->visible) {
        object_method(x->wind, gensym("invis"));
        x->visible = 0;
    }
    tell_owner_the_end(x);
    if (x->wind)
        object_free(x->wind);
    x->wind = nullptr;
    if (x->view && g_jed_hooks.view_free)
        g_jed_hooks.view_free(x->view);
    x->view = nullptr;
    object_unregister(x);
    object_free(x->errors);
    delete x->text;
}

// Does nothing for a window that is already hidden, so it can be called repeatedly.
void jed_invis(t_jed *x)
{
    if (x->wind && x->visible) {
        object_method(x->wind, gensym("invis"));
        x->visible = 0;
    }
}

// Leaves the visible field to jed_vis and jed_invis. A jed without a window therefore stays at 0
// even when it is asked to show, and the setter still answers 0.
t_kernel_err visible_set(t_jed *x, t_object *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    if (atom_getlong(argv))
        jed_vis(x);
    else if (x->visible)
        jed_invis(x);
    return 0;
}

// Shared by the title and filename setters. Naming a window also moves it to the place remembered
// for its key, and a title that is not empty wins: setting the filename while the title is "Notes"
// looks up "Notes".
t_kernel_err key_set(t_jed *x, t_symbol *&field, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    t_symbol *s = atom_getsym(argv);
    field = s ? s : empty();
    jed_restorelocation(x);
    return 0;
}

t_kernel_err title_set(t_jed *x, t_object *, long argc, t_atom *argv)
{
    return key_set(x, x->title, argc, argv);
}

t_kernel_err filename_set(t_jed *x, t_object *, long argc, t_atom *argv)
{
    return key_set(x, x->filename, argc, argv);
}

t_kernel_err syntax_get(t_jed *x, t_object *, long *argc, t_atom **argv)
{
    char alloc = 0;
    if (atom_alloc(argc, argv, &alloc) != 0)
        return -1;
    // Worked out at each read; the stored syntax field is not used here.
    atom_setsym(*argv, jed_getsyntax(x));
    return 0;
}

t_kernel_err wind_get(t_jed *x, t_object *, long *argc, t_atom **argv)
{
    char alloc = 0;
    if (atom_alloc(argc, argv, &alloc) != 0)
        return -1;
    atom_setobj(*argv, x->wind);
    return 0;
}

t_kernel_err filepath_get(t_jed *x, t_object *, long *argc, t_atom **argv)
{
    char alloc = 0;
    if (atom_alloc(argc, argv, &alloc) != 0)
        return -1;
    char full[MAX_PATH_CHARS] = "";
    // The full path needs a file name, a nonzero path and a successful conversion. Otherwise the
    // bare file name is the answer, which is the empty symbol for an unnamed text.
    if (x->filename != empty() && x->path != 0 && path_topathname(x->path, x->filename->s_name, full) == 0)
        atom_setsym(*argv, gensym(full));
    else
        atom_setsym(*argv, x->filename);
    return 0;
}

/* Geometry: the owner answers first (nonzero: done), then the window. */
bool ask_owner_rect(t_jed *x, const char *selector, double *r)
{
    if (!x->owner || !owner_handles(x, selector))
        return false;
    // For this owner class "getrect" counts as unanswered, so content_rect goes on to the window.
    // Its other geometry methods, such as "getwindowrect", are still asked.
    if (std::strcmp(object_classname(x->owner)->s_name, "qiv.gl.slab") == 0 && std::strcmp(selector, "getrect") == 0)
        return false;
    return object_method(x->owner, gensym(selector), x, r) != nullptr;
}

// The record's rect is only the last resort, and starts as 0, 0, 640, 480. r must have room for
// four doubles.
void content_rect(t_jed *x, double *r)
{
    if (ask_owner_rect(x, "getrect", r))
        return;
    if (x->wind && object_method(x->wind, gensym("getrect"), r))
        return;
    std::memcpy(r, x->rect, sizeof x->rect);
}

void window_rect(t_jed *x, double *r)
{
    if (!ask_owner_rect(x, "getwindowrect", r))
        content_rect(x, r);
}

// An array with room for four atoms is filled in place. With a smaller count or a null array a new
// sysmem block is put in *argv, for the caller to free. When that allocation fails *argc is left
// as it was.
t_kernel_err answer_rect(const double *r, long *argc, t_atom **argv)
{
    if (!argc || !argv)
        return -1;
    if (*argc < 4 || !*argv) {
        *argv = reinterpret_cast<t_atom *>(sysmem_newptr(4 * sizeof(t_atom)));
        if (!*argv)
            return -1;
    }
    *argc = 4;
    for (int i = 0; i < 4; ++i)
        atom_setfloat(*argv + i, r[i]);
    return 0;
}

// Fewer than four values are refused before anything is changed; values beyond the fourth are
// ignored.
bool read_rect(long argc, t_atom *argv, double *r)
{
    if (argc < 4 || !argv)
        return false;
    for (int i = 0; i < 4; ++i)
        r[i] = atom_getfloat(argv + i);
    return true;
}

t_kernel_err rect_get(t_jed *x, t_object *, long *argc, t_atom **argv)
{
    double r[4];
    content_rect(x, r);
    return answer_rect(r, argc, argv);
}

t_kernel_err rect_set(t_jed *x, t_object *, long argc, t_atom *argv)
{
    double r[4];
    if (!read_rect(argc, argv, r))
        return -1;
    // The copy comes after the call because the owner gets r itself and may adjust it. When the
    // window takes the rect, x->rect is not updated, so read the geometry through content_rect and
    // not from the field.
    if (ask_owner_rect(x, "setrect", r))
        std::memcpy(x->rect, r, sizeof r);
    else if (x->wind)
        object_method(x->wind, gensym("setrect"), r);
    else
        std::memcpy(x->rect, r, sizeof r);
    return 0;
}

t_kernel_err windowrect_get(t_jed *x, t_object *, long *argc, t_atom **argv)
{
    double r[4];
    window_rect(x, r);
    return answer_rect(r, argc, argv);
}

t_kernel_err windowrect_set(t_jed *x, t_object *, long argc, t_atom *argv)
{
    double r[4];
    if (!read_rect(argc, argv, r))
        return -1;
    // Falls back to the window's "setrect" just as window_rect falls back to its "getrect", so a
    // stored place is put back in the terms it was read in. With neither an owner that answers nor
    // a window the value is dropped and the result is still 0.
    if (!ask_owner_rect(x, "setwindowrect", r) && x->wind)
        object_method(x->wind, gensym("setrect"), r);
    return 0;
}

void refresh_colors(t_jed *x)
{
    if (x->view && g_jed_hooks.view_updatecolors)
        g_jed_hooks.view_updatecolors(x->view);
}

t_kernel_err dummycolor_set(t_jed *x, t_object *, long argc, t_atom *argv)
{
    // A short list changes only the leading components: two atoms set the first two and leave the
    // others.
    for (long i = 0; i < 4 && i < argc && argv; ++i)
        x->dummycolor[i] = atom_getfloat(argv + i);
    // Queued at low priority, so the editor's colours are applied after this setter has returned.
    defer_low(x, as_method(refresh_colors), nullptr, 0, nullptr);
    return 0;
}

void jed_getwind(t_jed *x, t_object **out)
{
    if (out)
        *out = x->wind;
}

void jed_getcomponent(t_jed *x, void **out)
{
    if (out)
        *out = x->view && g_jed_hooks.view_component ? g_jed_hooks.view_component(x->view) : nullptr;
}

void jed_getpath(t_jed *x, short *out)
{
    if (out)
        *out = x->path;
}

/* "openwindow": an existing file goes to the external editor when the
   user asked for one always. */
void jed_openwindow(t_jed *x)
{
    if (preferences_getlong("useexternaleditor") && x->filename != empty() && x->path &&
        path_exists(x->path, x->filename->s_name)) {
        // The command's own handler ends by freeing the jed, so x must not be touched after this
        // call.
        object_method(x, gensym("openexternaleditor"));
        return;
    }
    jed_vis(x);
}

void jed_close(t_jed *x)
{
    // The place is read before the free, while the window can still be asked. Only the title
    // serves as key, so a window with an empty title leaves no place behind.
    jed_storelocation(x, x->title);
    object_free(&x->ob);
}

/* Without a window the owner is still asked first, as the window's close
   asks it: 4 keeps the text open. */
void jed_wclose(t_jed *x)
{
    if (x->wind) {
        object_method(x->wind, gensym("close"));
        return;
    }
    char prompt[256] = "";
    // Starts at 0, so the jed closes unless jed_okclose sets 4.
    short answer = 0;
    jed_okclose(x, prompt, &answer);
    if (answer != 4)
        jed_close(x);
}

/* The font preferences read and write the defaults of new editors. */
t_kernel_err fontname_pref_get(t_object *, t_object *, long *argc, t_atom **argv)
{
    char alloc = 0;
    if (atom_alloc(argc, argv, &alloc) != 0)
        return -1;
    atom_setsym(*argv, default_fontname());
    return 0;
}

t_kernel_err fontname_pref_set(t_object *, t_object *, long argc, t_atom *argv)
{
    // A value that is not a symbol is ignored without an error and the old default stays.
    if (argc < 1 || !argv || atom_gettype(argv) != ATOMTYPE_SYM)
        return 0;
    t_symbol *name = atom_getsym(argv);
    // With the hook, a name that is no fixed-width font turns into the default fixed-width one;
    // without it the name is taken as it is.
    s_default_fontname = g_jed_hooks.fixed_font ? g_jed_hooks.fixed_font(name) : name;
    return 0;
}

t_kernel_err fontsize_pref_get(t_object *, t_object *, long *argc, t_atom **argv)
{
    char alloc = 0;
    if (atom_alloc(argc, argv, &alloc) != 0)
        return -1;
    atom_setfloat(*argv, s_default_fontsize);
    return 0;
}

t_kernel_err fontsize_pref_set(t_object *, t_object *, long argc, t_atom *argv)
{
    // Only sizes above zero are taken: after 0 or -3 the earlier size, 12 at the start, remains,
    // and the answer is still 0.
    if (argc >= 1 && argv && atom_getfloat(argv) > 0)
        s_default_fontsize = atom_getfloat(argv);
    return 0;
}

void add_attr(t_class *c, const char *name, const char *type, method get, method set, long offset)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, get, set, offset));
}

void add_array(t_class *c, const char *name, method get, method set, long offset)
{
    class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, get, set, 0, offset));
}

void add_attributes(t_class *c)
{
    add_attr(c, "dirty", "char", nullptr, nullptr, offsetof(t_jed, dirty));
    add_attr(c, "visible", "char", nullptr, as_method(visible_set), offsetof(t_jed, visible));
    // Another name for the visible field, with the same setter, so writing either shows or hides
    // the window.
    add_attr(c, "listwindow", "char", nullptr, as_method(visible_set), offsetof(t_jed, visible));
    add_attr(c, "scratch", "char", nullptr, nullptr, offsetof(t_jed, scratch));
    add_attr(c, "filename", "symbol", nullptr, as_method(filename_set), offsetof(t_jed, filename));
    add_attr(c, "title", "symbol", nullptr, as_method(title_set), offsetof(t_jed, title));
    add_attr(c, "syntax", "symbol", as_method(syntax_get), nullptr, offsetof(t_jed, syntax));
    add_attr(c, "wind", "object", as_method(wind_get), nullptr, offsetof(t_jed, wind));
    add_attr(c, "filepath", "symbol", as_method(filepath_get), nullptr, offsetof(t_jed, filename));
    add_array(c, "rect", as_method(rect_get), as_method(rect_set), offsetof(t_jed, rect));
    // Shares the offset of "rect", but both its accessors are its own, so the field is not read or
    // written directly through this attribute.
    add_array(c, "windowrect", as_method(windowrect_get), as_method(windowrect_set), offsetof(t_jed, rect));
    add_array(c, "dummycolor", nullptr, as_method(dummycolor_set), offsetof(t_jed, dummycolor));
    class_attr_addattr_parse(c, "dummycolor", "paint", gensym("long"), 0, "1");
}

void add_preferences()
{
    preferences_define("jed_fontname", "symbol", "Text Editor Font", "font", "Font", 0, as_method(fontname_pref_get),
                       as_method(fontname_pref_set), 0);
    preferences_define("jed_fontsize", "float64", "Text Editor Font Size", "", "Font", 0,
                       as_method(fontsize_pref_get), as_method(fontsize_pref_set), 0);
}

} // namespace

// Looks the method up without calling it, so an owner that lacks an optional message is passed
// over. Also false when there is no owner.
bool owner_handles(t_jed *x, const char *selector)
{
    return x->owner && zgetfn(x->owner, gensym(selector)) != nullptr;
}

void jed_vis(t_jed *x)
{
    if (!x->wind)
        return;
    // The place is restored before "vis" so that the window appears there at once. A window with
    // only a file name was already placed when filename_set ran.
    if (x->title != empty())
        jed_restorelocation(x);
    object_method(x->wind, gensym("vis"));
    // Any nonzero value means shown; where char is signed this one reads as -1, so compare with 0
    // and not with 1 or 255.
    x->visible = static_cast<char>(255);
    if (x->view && g_jed_hooks.view_focus)
        g_jed_hooks.view_focus(x->view);
}

void jed_storelocation(t_jed *x, t_symbol *key)
{
    // A fullscreen window is skipped so that the screen-filling rect does not replace its normal
    // place.
    if (!s_locations || !key || key == empty() || window_fullscreen(x))
        return;
    double r[4];
    window_rect(x, r);
    t_atom atoms[4];
    for (int i = 0; i < 4; ++i)
        atom_setfloat(atoms + i, r[i]);
    dictionary_appendatoms(s_locations, key, 4, atoms);
}

void jed_restorelocation(t_jed *x)
{
    if (!s_locations || !x->wind || window_fullscreen(x))
        return;
    t_symbol *key = x->title != empty() ? x->title : x->filename;
    if (key == empty())
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    // Set through the attribute, so the owner's "setwindowrect" gets the first chance here too.
    // The atoms still belong to the dictionary and must not be freed.
    if (dictionary_getatoms(s_locations, key, &count, &atoms) == 0 && count >= 4)
        object_attr_setvalueof(&x->ob, gensym("windowrect"), 4, atoms);
}

// Also makes this window's font the default of editors opened later, even when there is no view to
// apply it to.
void jed_applyfont(t_jed *x)
{
    if (x->view && g_jed_hooks.view_setfont)
        g_jed_hooks.view_setfont(x->view, x->fontname->s_name, x->fontsize, x->fontface);
    s_default_fontname = x->fontname;
    s_default_fontsize = x->fontsize;
}

} // namespace vyl::text

using namespace vyl::text;

void jed_initclass(void)
{
    // jed_new calls this each time, so the guard keeps the class and the preferences from being
    // defined twice.
    if (s_class)
        return;
    t_class *c = class_new("jed", as_method(jed_make), as_method(jed_free), sizeof(t_jed), nullptr, ATOMTYPE_CANT, 0);
    add_attributes(c);
    class_addmethod(c, as_method(jed_vis), "vis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jed_openwindow), "openwindow", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jed_invis), "invis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jed_getwind), "getwind", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jed_getcomponent), "getcomponent", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jed_getpath), "getpath", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jed_close), "close", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jed_wclose), "wclose", ATOMTYPE_CANT, 0);
    jed_document_methods(c);
    jed_command_methods(c);
    // Runs before class_register, so what the layer above adds is part of the class from the
    // start. The hook must be set before the first call; one set later is not run.
    if (g_jed_hooks.class_setup)
        g_jed_hooks.class_setup(c);
    class_register(gensym("nobox"), c);
    s_class = c;
    add_preferences();
}

void jed_updatesyntax(t_object *jed)
{
    // Symbols are unique per name, so comparing pointers is enough. The test also protects the
    // cast below: null and objects of other classes are ignored.
    if (jed && object_classname(jed) == gensym("jed"))
        jed_checksyntax(reinterpret_cast<t_jed *>(jed));
}

t_object *jed_new(t_object *owner, long flags)
{
    jed_initclass();
    return reinterpret_cast<t_object *>(jed_make(owner, flags));
}
