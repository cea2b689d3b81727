/*
 * What the loaders hand to other subsystems: reference pages go to the
 * application object, plain text opens in a text window, collectives are
 * opened and loaded, externals register their classes, project files
 * open their projects.
 */
#include "loader_handoffs.h"

#include "vylapp_text.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/external.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/lesson.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/nametab.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/project.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/xpcoll.h"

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

namespace {

long s_textwindows_opened = 0;

} // namespace

/* A run without windows would make a text window nobody sees: it says so
   instead, naming the file. */
void loader_open_in_editor(const char *name, short path, t_binbuf *binary)
{
    if (!vyl::windows::desktop()) {
        error("%s: not shown: a run without windows has no text window", name ? name : "");
        return;
    }
    if (binary)
        jed_binbuf(binary);
    else if (jed_openfile(name, path) != 0)
        return;
    ++s_textwindows_opened;
}

long loader_textwindows_opened(void)
{
    return s_textwindows_opened;
}

t_object *loader_collective_open(const char *name, short path, t_fourcc type, short argc, t_atom *argv)
{
    t_xpcoll *x = xpcoll_open(name, path, type, 1, argc, argv);
    return x ? &x->c_ob : nullptr;
}

/* The class name the object-name table gives the file (else the file's
   name without its suffix); the loader posts why a bundle fails. */
short loader_external_load(char *name, short path)
{
    t_symbol *object = nullptr;
    nametab_objectname(name, &object);
    return external_load(name, path, &object);
}

t_object *loader_project_load(const char *name, short path)
{
    t_object *x = project_load(name, path);
    if (x)
        recent_add(name, path, vyl_fourcc("mPrj"));
    return x;
}

bool loader_lesson_open(const char *name, short path)
{
    return lesson_open(name, path, 1) != nullptr;
}
