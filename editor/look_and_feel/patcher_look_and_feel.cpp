/*
 * The canvas's look-and-feel: the "Show Scroll Bars" preference ("Dynamically",
 * "Always", "System Default") decides the scroll bars' width and whether
 * they fade.  The preference lives in the application's "scrollbarmode".
 */
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/preferences.h"

namespace vyl::editor {

namespace {

enum ScrollbarMode { scroll_bars_dynamic = 0, scroll_bars_always = 1, scroll_bars_system = 2 };

t_kernel_err scrollbarmode_get(t_object *app, t_object *, long *count, t_atom **atoms)
{
    if (!*atoms || *count < 1)
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
    if (!*atoms)
        return KERNEL_ERR_OUT_OF_MEM;
    *count = 1;
    atom_setlong(*atoms, object_attr_getlong(app, gensym("scrollbarmode")));
    return KERNEL_ERR_NONE;
}

t_kernel_err scrollbarmode_set(t_object *app, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_NONE;
    t_atom_long mode = atom_getlong(atoms);
    if (mode < scroll_bars_dynamic || mode > scroll_bars_system)
        return KERNEL_ERR_GENERIC;
    object_attr_setlong(app, gensym("scrollbarmode"), mode);
    return KERNEL_ERR_NONE;
}

void define_preference_once()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    preferences_define("setscrollbarmode", "long", "Show Scroll Bars", "enumindex", "Interface", 0,
                       as_method(scrollbarmode_get), as_method(scrollbarmode_set), 0);
}

// The toolkit deletes the instance at shutdown; a later use makes another.
PatcherLookAndFeel *s_instance = nullptr;

} // namespace

long cocoa_utils_getscrollbarpreference()
{
    return 1; // X11 desktops show their scroll bars
}

PatcherLookAndFeel::~PatcherLookAndFeel()
{
    s_instance = nullptr;
}

PatcherLookAndFeel *PatcherLookAndFeel::getInstance()
{
    if (!s_instance) {
        define_preference_once();
        s_instance = new PatcherLookAndFeel();
    }
    return s_instance;
}

int PatcherLookAndFeel::getScrollbarFadeOutTime()
{
    long mode = static_cast<long>(preferences_getlong("setscrollbarmode"));
    if (mode == scroll_bars_system)
        mode = cocoa_utils_getscrollbarpreference();
    return mode != 0 ? 0 : 700;
}

int PatcherLookAndFeel::getDefaultScrollbarWidth()
{
    return getScrollbarFadeOutTime() < 1 ? 15 : 11;
}

} // namespace vyl::editor
