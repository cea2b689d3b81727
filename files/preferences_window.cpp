/*
 * The Preferences window is the single inspector opened on the
 * application object: these messages of the object's class answer the
 * inspector's questions (its size, title, toolbar, font attributes and
 * clues) and serve its one command, showing the preferences folder.
 */
#include "preferences_internal.h"

#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"

namespace {

// Binds small stateless handlers to the class passed to preferences_window_initclass. Sizes and
// symbols go out through pointers, and a null one is skipped, so a caller may ask for just some of
// the answers; the symbol answers share one helper for that test. command_enable and
// showprefsfolder are tied by name: the symbol the first accepts must stay equal to the message
// name the second is registered under.
void inspector_rect(t_object *, double *, double *, double *width, double *height)
{
    if (width)
        *width = 640;
    if (height)
        *height = 360;
}

void inspector_customize(t_object *, t_object *inspector)
{
    if (!inspector)
        return;
    object_attr_setlong(inspector, gensym("name_width"), 336);
    object_attr_setlong(inspector, gensym("cluelookupattr"), 1);
}

void answer(t_symbol **out, t_symbol *value)
{
    if (out)
        *out = value;
}

void inspector_title(t_object *, t_symbol **out)
{
    answer(out, gensym_tr("Preferences"));
}

void inspector_clueclass(t_object *, t_symbol **out)
{
    answer(out, gensym("vyl"));
}

void inspector_toolbarid(t_object *, t_symbol **out)
{
    answer(out, gensym("preferenceswindow_group"));
}

void inspector_getcommontabname(t_object *, t_symbol **out)
{
    answer(out, gensym_tr("Patching"));
}

void inspector_fontattr(t_object *, t_symbol **name, t_symbol **size, t_symbol **face)
{
    answer(name, gensym("default_fontname"));
    answer(size, gensym("default_fontsize"));
    answer(face, gensym("default_fontface"));
}

t_atom_long command_enable(t_object *, t_symbol *command, t_symbol *)
{
    // gensym gives one symbol per text, so comparing pointers compares names; any other command
    // gets 0.
    return command == gensym("showprefsfolder") ? 1 : 0;
}

/* Shows the folder in the system's file browser, through the object class
   "workspace" that does so. */
void showprefsfolder(t_object *, t_symbol *, long, t_atom *)
{
    short path = 0;
    char name[MAX_PATH_CHARS] = "";
    // The folder's number must be found before a name can be built from it, and the short circuit
    // keeps that order. If either step fails there is no name to show, and the command ends
    // quietly.
    if (preferences_path("", 1, &path) != 0 || path_topathname(path, "", name) != 0)
        return;
    t_object *workspace = static_cast<t_object *>(object_new(gensym("nobox"), gensym("workspace")));
    if (!workspace) {
        error("preferences: unable to show %s", name);
        return;
    }
    object_method(workspace, gensym("revealinfinder"), gensym(name));
    // The object serves a single message, so it is freed at once.
    object_free(workspace);
}

} // namespace

namespace vyl::files {

void preferences_window_initclass(t_class *c)
{
    // The CANT handlers take typed C arguments and cannot be reached by typed messages, while
    // showprefsfolder has the symbol, count and atoms form that GIMME passes. A handler's
    // parameters must stay in step with its type here.
    class_addmethod(c, as_method(inspector_rect), "inspector_rect", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(inspector_customize), "inspector_customize", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(inspector_title), "inspector_title", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(inspector_clueclass), "inspector_clueclass", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(inspector_toolbarid), "inspector_toolbarid", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(inspector_fontattr), "inspector_fontattr", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(inspector_getcommontabname), "inspector_getcommontabname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(command_enable), "command_enable", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(showprefsfolder), "showprefsfolder", ATOMTYPE_GIMME, 0);
}

} // namespace vyl::files
