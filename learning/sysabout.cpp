/*
 * The about window (see vyl/internal/sysabout.h), built in code from panel
 * boxes: the version text, the support-information button with the hidden
 * message box it bangs (";vyl copysupportinfotoclipboard"), the credits
 * notice and the about image beneath them all.
 */
#include "vyl/internal/sysabout.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "vyl/attr_args.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/json_entries.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/tour.h"
#include "vyl/internal/types.h"
#include "vyl/jpatcher.h"
#include "vyl/preferences.h"
#include "vyl/registration.h"

namespace {

// Builds a single about window on demand and shows it again while it is open. sysabout_show
// registers the class, makes the one SysAbout object and, when that has no patcher, has
// make_patcher build one centred in the display's work area. The object attaches itself to the
// patcher, so its notify method clears the pointer when the patcher is freed and the next call
// builds a new window. The object itself stays in s_instance for later calls.
constexpr double k_width = 492, k_height = 444;

// Short: at 11 points it fills the comment and the window down to its foot.
const char k_credits[] =
    "Vyl \xc2\xa9 2026 the Vyl developers. Built with JUCE (GPLv3); expat, utf8proc, yaml-cpp, fontconfig, X11 "
    "(MIT); PCRE, FLAC, Ogg, Vorbis (BSD); OpenSSL (Apache 2.0); SQLite (public domain); ALSA, JACK, GStreamer, "
    "WebKitGTK (LGPL 2.1); zlib, libcurl, FreeType (own licences); fonts DejaVu (Bitstream Vera), Liberation, Lato "
    "(SIL OFL 1.1).";
static_assert(sizeof k_credits <= 1024, "the notice fits its 1023 bytes");

struct SysAbout {
    t_object ob;
    t_object *patcher; // null once its window was closed
};

t_class *s_class = nullptr;
SysAbout *s_instance = nullptr;

t_symbol *sym(const char *name)
{
    return gensym(name);
}

t_kernel_err sysabout_notify(SysAbout *x, t_symbol *, t_symbol *msg, void *sender, void *)
{
    // Without this the next sysabout_show would send "vis" to a freed patcher. Notices from other
    // senders must not clear the pointer.
    if (msg == sym("free") && sender == x->patcher)
        x->patcher = nullptr;
    return KERNEL_ERR_NONE;
}

long sysabout_updatecommand(SysAbout *, t_symbol *, t_atom_long *handled)
{
    if (handled)
        *handled = 0; // the window's own commands, as any patcher's
    return 0;
}

void make_class()
{
    if (s_class)
        return;
    t_class *c = class_new("sysabout", nullptr, nullptr, sizeof(SysAbout), nullptr, 0);
    class_addmethod(c, as_method(sysabout_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(sysabout_updatecommand), "updatecommand", ATOMTYPE_CANT, 0);
    class_register(sym("nobox"), c);
    s_class = c;
}

/* A box of the attribute text, then its text and the system font: set
   apart, so that neither is read as attributes. */
t_object *box_with_text(t_object *patcher, const char *attributes, const char *text)
{
    // The attributes go in as an argument to "%s", so a percent sign in them is not read as a
    // format.
    t_object *box = newobject_sprintf(patcher, "%s", attributes);
    if (!box)
        return nullptr;
    object_attr_setsym(box, sym("text"), sym(text));
    if (const char *font = preferences_getsystemfontname())
        object_attr_setsym(box, sym("fontname"), sym(font));
    return box;
}

void window_flags(t_object *patcher)
{
    t_atom atoms[2];
    atom_setsym(atoms, sym("flags"));
    // The first atom stays "flags" while the second changes, which sends one "window flags"
    // message for each flag.
    for (const char *flag : {"nozoom", "nominimize", "nogrow"}) {
        atom_setsym(atoms + 1, sym(flag));
        object_method_typed(patcher, sym("window"), 2, atoms, nullptr);
    }
    // "exec" has to follow the flags. The count of 1 keeps the last flag, still in the second
    // atom, out of the message.
    atom_setsym(atoms, sym("exec"));
    object_method_typed(patcher, sym("window"), 1, atoms, nullptr);
}

void add_boxes(t_object *patcher)
{
    char version[256];
    sysabout_getversion(version);
    box_with_text(patcher,
                  "@vylclass comment @patching_rect 17. 0. 220. 12. @fixwidth 1 @textcolor .8 .8 .8 1. "
                  "@fontsize 11. @bgcolor 0. 0. 0. 0.",
                  version);
    box_with_text(patcher,
                  "@vylclass textbutton @varname about_tb @patching_rect 240. 0. 227. 20. @fontsize 11. "
                  "@bgcolor 0. 0. 0. 0. @textcolor .8 .8 .8 1. @selectioncolor .55 .55 .55 1. @color .96 .82 .15 1.",
                  "Copy support information to clipboard");
    box_with_text(patcher, "@vylclass message @varname about_mm @patching_rect 301. 239. 180. 32. @hidden 1",
                  ";vyl copysupportinfotoclipboard");
    // Sends "script hidden connect about_tb 0 about_mm 0", which joins the button's first outlet
    // to the message box's first inlet. Both boxes must already exist, and the names must match
    // their @varname above.
    t_atom script[6];
    atom_setsym(script, sym("hidden"));
    atom_setsym(script + 1, sym("connect"));
    atom_setsym(script + 2, sym("about_tb"));
    atom_setlong(script + 3, 0);
    atom_setsym(script + 4, sym("about_mm"));
    atom_setlong(script + 5, 0);
    object_method_typed(patcher, sym("script"), 6, script, nullptr);
    box_with_text(patcher,
                  "@vylclass comment @patching_rect 24. 364. 464. 60. @fixwidth 1 @fontsize 11. "
                  "@textcolor .8 .8 .8 1.",
                  k_credits);
    // The image is left out where its class is not registered. Its rectangle repeats k_width and
    // k_height as text, so a change of size must be made here too.
    if (class_findbyname(sym("box"), sym("svgcolor")))
        newobject_sprintf(patcher,
                          "@vylclass svgcolor @patching_rect 0. 0. 492. 444. @filename aboutbox.svg @draggable 0 "
                          "@freesize 1");
}

t_object *make_patcher(SysAbout *x)
{
    // The fallback area is as large as the window, so without a display hook the window lands at
    // 0, 0.
    t_rect area{0, 0, k_width, k_height}, at{};
    if (g_learning_hooks.display_workarea)
        g_learning_hooks.display_workarea(&area);
    sysabout_windowrect(&area, &at);
    char attributes[160];
    std::snprintf(attributes, sizeof attributes, "@defrect %.6f %.6f %.6f %.6f @presentation 0 @noedit 1 @toolbarid \"\"",
                  at.x, at.y, at.width, at.height);
    t_object *patcher = vyl::learning::patcher_from_attributes(attributes);
    if (!patcher)
        return nullptr;
    object_attr_setlong(patcher, sym("locked"), 1);
    object_attr_setsym(patcher, sym("title"), sym(""));
    object_attr_setchar(patcher, sym("noedit"), 1);
    window_flags(patcher);
    // The attachment is what brings the patcher's "free" notice to sysabout_notify.
    object_attach_byptr_register(x, patcher, sym("nobox"));
    add_boxes(patcher);
    return patcher;
}

} // namespace

void sysabout_windowrect(const t_rect *area, t_rect *rect)
{
    // Centres the window: in an area of 1920 by 1080 at 0, 0, x is 960 - 246 = 714 and y is 540 -
    // 222 = 318.
    rect->x = area->x + area->width / 2 - k_width / 2;
    rect->y = area->y + area->height / 2 - k_height / 2;
    rect->width = k_width;
    rect->height = k_height;
}

// The caller's buffer must hold 256 bytes; longer text is cut to 255 characters. Without a hook
// the text is just "Version".
void sysabout_getversion(char *buffer)
{
    const char *text = g_learning_hooks.version_text ? g_learning_hooks.version_text() : "Version";
    std::snprintf(buffer, 256, "%s", text);
}

// Null before the first show, and again once the window was closed.
t_object *sysabout_patcher(void)
{
    return s_instance ? s_instance->patcher : nullptr;
}

const char *sysabout_credits(void)
{
    return k_credits;
}

t_object *sysabout_show(void)
{
    make_class();
    if (!s_instance)
        s_instance = static_cast<SysAbout *>(object_alloc(s_class));
    if (!s_instance)
        return nullptr;
    if (!s_instance->patcher)
        s_instance->patcher = make_patcher(s_instance);
    // The object is returned even when no window could be made, so a non-null result does not
    // prove that one is open; sysabout_patcher tells.
    if (!s_instance->patcher)
        return &s_instance->ob;
    object_method(s_instance->patcher, sym("vis"));
    // The view is looked up after "vis" and may still be missing, in which case no owner is set.
    if (t_object *view = jpatcher_get_firstview(s_instance->patcher))
        object_attr_setobj(view, sym("owner"), &s_instance->ob);
    return &s_instance->ob;
}
