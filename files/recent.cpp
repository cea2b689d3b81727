/*
 * Recent items.  The lists are set up once (reading "recentitems.txt",
 * whose "recentfile" lines record nothing) and stay empty, so the menus
 * show no recent items.  Opening by type picks the action from the file's
 * kind and reaches the loaders through the files hooks.
 */
#include "vyl/internal/recent.h"

#include "vyl/internal/files_hooks.h"
#include "vyl/internal/pathobject.h"
#include "vyl/textpreferences.h"
#include "vyl/internal/fileformat.h"

#include <cstring>

namespace {

bool s_initialised = false;

bool is_lesson(const char *name, t_fourcc type)
{
    return type == vyl_fourcc("mLsn") || (name && std::strstr(name, ".vyllesson"));
}

} // namespace

void recent_init(void)
{
    if (s_initialised)
        return;
    textpreferences_read("recentitems.txt", 0, 0);
    s_initialised = true;
}

long recent_initializing(void)
{
    return s_initialised ? 0 : 1;
}

void recent_recentfile(t_object *, t_symbol *type, t_symbol *pathname, long)
{
    t_fourcc code = 0;
    if (type)
        fileformat_symtofiletype(type, &code);
    char name[MAX_PATH_CHARS] = "";
    t_pathid path = 0;
    if (pathname)
        path_frompathname(pathname->s_name, &path, name);
}

long recent_add(const char *, short, t_fourcc)
{
    return 0;
}

void recent_save(void) {}

void *recent_fromcmd(long)
{
    recent_init();
    return nullptr;
}

void *recent_project_fromcmd(long command)
{
    return recent_fromcmd(command);
}

void *recent_fromname(const char *)
{
    recent_init();
    return nullptr;
}

void *recent_project_fromname(const char *fullname)
{
    return recent_fromname(fullname);
}

void recent_getlist(long *count, t_atom **atoms)
{
    recent_init();
    if (count)
        *count = 0;
    if (atoms)
        *atoms = nullptr;
}

void recent_project_getlist(long *count, t_atom **atoms)
{
    recent_getlist(count, atoms);
}

void recent_openfile(const char *name, short path, t_fourcc type)
{
    const t_files_hooks &h = g_files_hooks;
    if (!name || type == 0)
        return;
    if (type == vyl_fourcc("mZip")) {
        if (h.project_unpack)
            h.project_unpack(name, path);
    } else if (type == vyl_fourcc("vy@c") || type == vyl_fourcc("vylc")) {
        if (h.collective_open)
            h.collective_open(name, path, type);
    } else if (type == vyl_fourcc("mPrj")) {
        if (h.project_load)
            h.project_load(name, path);
    } else if (is_lesson(name, type)) {
        if (h.lesson_open)
            h.lesson_open(name, path);
    } else if (h.file_open) {
        h.file_open(name, path);
    }
}
