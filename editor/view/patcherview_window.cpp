/*
 * The patcher view's window life: activation, closing and hiding on behalf
 * of its window object, the messages it passes on to that window, and the
 * questions a window or a save dialog asks it (close permission, file
 * types and suffix, save rectangle, native window, scale).  Main thread
 * only.
 */
#include <cstring>

#include "patcherview_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatcher_kinds.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/object.h"
#include "vyl/internal/patcherbrowser.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace vyl::editor::view {
namespace {

t_symbol *sym(const char *text)
{
    return gensym(text);
}

void *as_arg(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

bool owner_has(t_patcherview *x, const char *name)
{
    return x->owner && zgetfn(x->owner, sym(name));
}

long numwindowviews(t_patcherview *x)
{
    return static_cast<long>(object_attr_getlong(x->patcher, sym("numwindowviews")));
}

/* Every object of the patcher's boxes of class "active" hears the state. */
void tell_active_objects(t_patcherview *x, long state)
{
    for (t_object *box : boxes_of(x)) {
        t_object *object = jbox_get_object(box);
        if (object && object_classname(object) == _sym_(active))
            object_method(object, _sym_(int), as_arg(state));
    }
}

void view_activate(t_patcherview *x, t_atom_long active)
{
    const char state = active ? 1 : 0;
    if (state == x->active)
        return;
    if (state && x->wind) {
        t_object *previous = object_attr_getobj(x->wind, sym("commandtarget"));
        if (previous && previous != &x->ob)
            object_method(previous, sym("activate"), as_arg(0));
        object_attr_setobj(x->wind, sym("commandtarget"), &x->ob);
    }
    x->active = state;
    if (x->patchercomponent)
        x->patchercomponent->patcherviewnotify_activate(state != 0);
    t_patcherview *windowview = root_view(x);
    // A browser pane over a view that goes to the back goes with it, when
    // the application stays in front (another of its windows came up).
    if (!state && juce::Process::isForegroundProcess())
        patcherbrowser_freelater(patcherbrowser_visiblefortarget(&x->ob));
    // A view that comes forward while its window shows the find bar
    // searches again: its patcher may have changed since the last search.
    if (state && windowview->patcherframe && windowview->patcherframe->isFindVisible())
        schedule_find(x);
    if (x->skipactivatepass)
        x->skipactivatepass = 0;
    else if (x->freeing)
        return;
    else
        tell_active_objects(x, state);
    // Beside an open sidebar of its window the view's commands change with
    // it: they are refreshed.
    if (windowview != x && windowview->patcherframe && windowview->patcherframe->isDrawerOpen())
        schedule_commandupdate(x);
}

/* Whether closing the view's last window frees its patcher too: a
   top-level patcher that is not an edited abstraction.  A patcher held by
   a box stays with its box. */
bool close_frees_patcher(t_patcherview *x, long numviews)
{
    return numviews == 1 && !jpatcher_get_box(x->patcher) && !object_attr_getlong(x->patcher, sym("editedabstraction"));
}

void view_close(t_patcherview *x)
{
    x->freeing = 1;
    patcherview_invis(&x->ob);
    // Counted once the view is hidden: a view that only follows this one
    // (the magnifier's lens) lets go of the patcher as this one hides, and
    // counted before, it would keep the patcher alive with nothing showing it.
    const long numviews = static_cast<long>(object_attr_getlong(x->patcher, sym("numviews")));
    if (close_frees_patcher(x, numviews))
        object_free(x->patcher); // frees the view with it
    else
        object_free(&x->ob);
}

void view_hidewindow(t_patcherview *x)
{
    if (!x->visible)
        return;
    if (object_attr_getlong(x->patcher, sym("numviews")) < 2)
        patcherview_invis(&x->ob);
    else
        object_free(&x->ob);
}

long view_okclose(t_patcherview *x, char *prompt, short *result)
{
    if (owner_has(x, "okclose")) {
        short code = 0;
        object_method(x->owner, sym("okclose"), prompt, &code);
        if (code) {
            if (result)
                *result = code;
            return code;
        }
    }
    const short code = numwindowviews(x) > 1 ? 3 : 0;
    if (result)
        *result = code;
    return code;
}

long view_forbidclose(t_patcherview *x)
{
    if (object_attr_getlong(x->patcher, sym("numviews")) < 2)
        return jpatcher_forbidclose(x->patcher);
    return 0;
}

long view_refcountoverride(t_patcherview *x)
{
    if (!x->patcher || !object_attr_getlong(x->patcher, sym("editedabstraction")))
        return 0;
    return jpatcher_get_path(x->patcher) < 0 ? 1 : 0;
}

void view_invalidatetoolbar(t_patcherview *x)
{
    if (PatcherFrameComponent *frame = frame_of(x))
        frame->invalidateToolbar();
}

t_object *getwind(t_patcherview *x)
{
    if (x->wind)
        return static_cast<t_object *>(object_method(x->wind, _sym_(getwind)));
    return &x->ob;
}

void view_popupmenu(t_patcherview *x, t_jmenu *menu, t_atom_long px, t_atom_long py)
{
    if (t_object *window = getwind(x))
        jmenu_popup(menu, window, static_cast<long>(px), static_cast<long>(py), nullptr);
}

void view_window(t_patcherview *x, t_symbol *s, long argc, t_atom *argv)
{
    if (argc < 1 || !argv || !x->wind)
        return;
    const char remembered = x->inwindowexec;
    if (x->visible && atom_gettype(argv) == ATOMTYPE_SYM && atom_getsym(argv) == sym("exec")) {
        x->skipactivatepass = 1;
        x->inwindowexec = 1;
    }
    object_method(x->wind, sym("window"), s, as_arg(argc), argv);
    if (x->inwindowexec)
        patcherview_seteventcontextparam(&x->ob, x->wind);
    x->inwindowexec = remembered;
}

void view_fullscreen(t_patcherview *x, void *a, void *b)
{
    if (!x->wind)
        return;
    object_method(x->wind, _sym_(fullscreen), a, b);
    patcherview_seteventcontextparam(&x->ob, x->wind);
}

void view_topmost(t_patcherview *x, void *a, void *b)
{
    if (x->wind)
        object_method(x->wind, sym("topmost"), a, b);
}

void view_savewindow(t_patcherview *x, void *a, void *b)
{
    if (x->wind)
        object_method(x->wind, sym("savewindow"), a, b);
}

void view_extension(t_patcherview *x, void *a, void *b)
{
    object_method(x->patcher, sym("extension"), a, b);
}

void view_getwind(t_patcherview *x, t_object **out)
{
    if (out)
        *out = getwind(x);
}

void *view_getsyswind(t_patcherview *x)
{
    return x && x->wind ? object_method(x->wind, _sym_(getsyswind)) : nullptr;
}

t_object *view_getassoc(t_patcherview *x)
{
    return &x->ob;
}

long view_ownerdrawsresizer(t_patcherview *x)
{
    if (!owner_has(x, "drawsresizer"))
        return 0;
    return static_cast<long>(reinterpret_cast<t_ptr_int>(object_method(x->owner, sym("drawsresizer"))));
}

void view_getsaverect(t_patcherview *x, t_rect *out)
{
    if (!out)
        return;
    t_object *window = getwind(x);
    if (window && window != &x->ob && object_attr_getlong(window, _sym_(fullscreen)))
        jpatcher_get_defrect(x->patcher, out);
    else
        patcherview_getrect(&x->ob, out);
    if (x->patcherframe)
        x->patcherframe->adjustPatcherRectForSave(out);
}

void view_seteventcontextparam(t_patcherview *x, t_object *window)
{
    patcherview_seteventcontextparam(&x->ob, window);
}

void view_nativewindow(t_patcherview *x, void **out)
{
    if (!out)
        return;
    *out = nullptr;
    if (x->wind && zgetfn(x->wind, _sym_(getsyswind))) {
        if (void *native = object_method(x->wind, _sym_(getsyswind)))
            *out = native;
        return;
    }
    juce::ComponentPeer *peer = x->patchercomponent ? x->patchercomponent->getPeer() : nullptr;
    if (peer)
        *out = peer->getNativeHandle();
}

void view_getdevicescalefactor(t_patcherview *x, double *out)
{
    if (!out)
        return;
    *out = 1.0;
    PatcherComponent *canvas = x->patchercomponent;
    if (!canvas)
        return;
    if (juce::ComponentPeer *peer = canvas->getPeer()) {
        *out = peer->getPlatformScaleFactor();
        return;
    }
    const juce::Displays &displays = juce::Desktop::getInstance().getDisplays();
    if (const juce::Displays::Display *display = displays.getDisplayForPoint(canvas->getScreenPosition()))
        *out = display->scale;
}

long view_gettypelist(t_patcherview *x, long *count, t_fourcc **types)
{
    if (!x || !count || !types)
        return -1;
    if (owner_has(x, "gettypelist"))
        return native::call_as<long>(zgetfn(x->owner, sym("gettypelist")), static_cast<void *>(&x->ob), count, types);
    *types = reinterpret_cast<t_fourcc *>(sysmem_newptr(sizeof(t_fourcc)));
    if (!*types)
        return -1;
    (*types)[0] = jpatcher_filetype(x->patcher);
    *count = 1;
    return 0;
}

long view_getdefext(t_patcherview *x, char *extension)
{
    if (owner_has(x, "getdefext"))
        return static_cast<long>(reinterpret_cast<t_ptr_int>(object_method(x->owner, sym("getdefext"), extension)));
    if (!extension)
        return 0;
    t_symbol *suffix = nullptr;
    fileformat_typetofirstsuffix(jpatcher_filetype(x->patcher), &suffix);
    const char *text = suffix && *suffix->s_name ? suffix->s_name : ".vylpat";
    if (jpatcher_is_unsaved_oldtext(x->patcher, ".help"))
        text = ".vylhelp";
    std::strcpy(extension, text);
    return 0;
}

long view_getdeftype(t_patcherview *x, t_fourcc *type)
{
    if (owner_has(x, "getdeftype"))
        return static_cast<long>(reinterpret_cast<t_ptr_int>(object_method(x->owner, sym("getdeftype"), type)));
    if (type)
        *type = jpatcher_filetype(x->patcher);
    return 0;
}

long view_rawsave(t_patcherview *x, long *out)
{
    if (!owner_has(x, "rawsave"))
        return -1;
    if (out)
        *out = 1;
    return native::call_as<long>(zgetfn(x->owner, sym("rawsave")), static_cast<void *>(x->owner), out);
}

/* The window saves by asking its view; the patcher (or an owner that
   saves) writes the file and its answer (0 saved) goes back to the window.
   The window's flag says the target is the file of an enclosing patcher
   (a subpatcher has none of its own): the patcher then saves that
   document, whole. */
long view_saveto(t_patcherview *x, char *name, short path, long flag)
{
    if (!name)
        return -1;
    // An owner that keeps something else than the patcher (the Console) writes it.
    if (owner_has(x, "saveto"))
        return static_cast<long>(reinterpret_cast<t_ptr_int>(
            object_method(x->owner, sym("saveto"), name, reinterpret_cast<void *>(t_ptr_int(path)))));
    return static_cast<long>(jpatcher_saveto(x->patcher, &x->ob, name, path, flag & 1));
}

t_object *view_subpatcher(t_patcherview *x, t_atom_long index, void *)
{
    return index == 0 ? x->patcher : nullptr;
}

} // namespace

void add_window_methods(t_class *c)
{
    add_cant_methods(c, {
                            {as_method(view_activate), "activate"},
                            {as_method(view_close), "close"},
                            {as_method(view_hidewindow), "hidewindow"},
                            {as_method(view_okclose), "okclose"},
                            {as_method(view_forbidclose), "forbidclose"},
                            {as_method(view_refcountoverride), "refcountoverride"},
                            {as_method(view_invalidatetoolbar), "invalidatetoolbar"},
                            {as_method(view_popupmenu), "popupmenu"},
                            {as_method(view_window), "window"},
                            {as_method(view_fullscreen), "fullscreen"},
                            {as_method(view_topmost), "topmost"},
                            {as_method(view_savewindow), "savewindow"},
                            {as_method(view_extension), "extension"},
                            {as_method(view_getwind), "getwind"},
                            {as_method(view_getsyswind), "getsyswind"},
                            {as_method(view_getassoc), "getassoc"},
                            {as_method(view_ownerdrawsresizer), "ownerdrawsresizer"},
                            {as_method(view_getsaverect), "getsaverect"},
                            {as_method(view_seteventcontextparam), "seteventcontextparam"},
                            {as_method(view_nativewindow), "nativewindow"},
                            {as_method(view_getdevicescalefactor), "getdevicescalefactor"},
                            {as_method(view_gettypelist), "gettypelist"},
                            {as_method(view_getdefext), "getdefext"},
                            {as_method(view_getdeftype), "getdeftype"},
                            {as_method(view_rawsave), "rawsave"},
                            {as_method(view_saveto), "saveto"},
                            {as_method(view_subpatcher), "subpatcher"},
                        });
}

} // namespace vyl::editor::view

using namespace vyl::editor::view;

void patcherview_seteventcontextparam(t_object *, t_object *)
{
    // The native peers carry no event-context parameter for their window
    // object yet, so there is nothing to hand over.
}
