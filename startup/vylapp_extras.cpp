/*
 * The application object's messages that open a patcher of the Extras
 * menu ("extra", "extrapackage", "extrabyname"), of the Examples menu
 * ("example", "examplebyname") or of the preference editors' menu
 * ("editor").  Each is opened once: choosing it again brings
 * its window forward.  Their windows stay out of the Window menu.
 */
#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/types.h"

#include "startup_internal.h"

namespace {

using MenuFile = t_kernel_err (*)(long id, char *name, short *path);

void open_once(char *name, short path)
{
    t_object *opened = onecopy_fileload(name, path);
    if (!opened || object_classname(opened) != gensym("jpatcher"))
        return;
    if (t_object *view = jpatcher_get_firstview(opened))
        object_attr_setchar(view, gensym("listwindow"), 0);
}

/* The menu item's number is the message's second argument. */
long item_of(long argc, t_atom *argv)
{
    return argc >= 2 ? static_cast<long>(atom_getlong(argv + 1)) : 0;
}

void open_from(MenuFile menufile, long id)
{
    char name[MAX_PATH_CHARS] = "";
    short path = 0;
    if (menufile(id, name, &path) == KERNEL_ERR_NONE)
        open_once(name, path);
}

t_kernel_err vylapp_extra(t_object *, t_symbol *s, long argc, t_atom *argv, t_atom *)
{
    open_from(s == gensym("extrapackage") ? extras_packages_menufile : extras_menufile, item_of(argc, argv));
    return KERNEL_ERR_NONE;
}

t_kernel_err vylapp_example(t_object *, t_symbol *, long argc, t_atom *argv, t_atom *)
{
    open_from(examples_menufile, item_of(argc, argv));
    return KERNEL_ERR_NONE;
}

void open_by_name(long (*menufile)(t_symbol *file, char *name, short *path), long argc, t_atom *argv)
{
    char name[MAX_PATH_CHARS] = "";
    short path = 0;
    if (argc >= 1 && atom_gettype(argv) == ATOMTYPE_SYM && menufile(atom_getsym(argv), name, &path) == 0)
        open_once(name, path);
}

void vylapp_extrabyname(t_object *, t_symbol *, long argc, t_atom *argv)
{
    open_by_name(extras_menufilebyname, argc, argv);
}

void vylapp_examplebyname(t_object *, t_symbol *, long argc, t_atom *argv)
{
    open_by_name(examples_menufilebyname, argc, argv);
}

void vylapp_editor(t_object *, t_symbol *, long argc, t_atom *argv)
{
    const long id = item_of(argc, argv);
    post("prefeditors_fromcmd cmd %lx", id);
    open_from(prefeditors_menufile, id);
}

} // namespace

void vylapp_extrasclass(t_class *c)
{
    for (const char *name : {"extra", "extrapackage"})
        class_addmethod(c, as_method(vylapp_extra), name, ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(vylapp_extrabyname), "extrabyname", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_example), "example", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(vylapp_examplebyname), "examplebyname", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_editor), "editor", ATOMTYPE_GIMME, 0);
}
