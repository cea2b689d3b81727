/*
 * What the loaders hand to other subsystems: reference pages go to the
 * application object, collectives are opened and loaded, project files
 * open their projects; the subsystems that are not part of the program
 * yet (the text editor, externals) each say so in one error line
 * naming the file, so a user who opens such a file learns why nothing
 * appeared.
 */
#include "loader_handoffs.h"

#include "vyl/internal/atom.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/lesson.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/project.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/xpcoll.h"

namespace {

void not_yet(const char *what, const char *name)
{
    error("%s: %s are not available yet", name ? name : "", what);
}

} // namespace

void loader_showdoc(const char *name, short path)
{
    char full[MAX_PATH_CHARS] = {};
    if (path_topathname(path, name, full) != 0)
        return;
    t_atom file;
    atom_setsym(&file, gensym(full));
    if (t_object *app = vylapp_get())
        object_method_typed(app, gensym("showdoc"), 1, &file, nullptr);
}

void loader_open_in_editor(const char *name, short, t_binbuf *)
{
    not_yet("text editor windows", name);
}

t_object *loader_collective_open(const char *name, short path, t_fourcc type, short argc, t_atom *argv)
{
    t_xpcoll *x = xpcoll_open(name, path, type, 1, argc, argv);
    return x ? &x->c_ob : nullptr;
}

void loader_external_load(const char *name, short)
{
    not_yet("external objects", name);
}

t_object *loader_project_load(const char *name, short path)
{
    t_object *x = project_load(name, path);
    if (x)
        recent_add(name, path, vyl_fourcc("mPrj"));
    return x;
}

void loader_lesson_open(const char *name, short path)
{
    lesson_open(name, path, 1);
}
