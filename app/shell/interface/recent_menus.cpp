/*
 * The recent files' and recent projects' menus: each listing replaces the
 * command's enumerated items by one item per recent entry, named by the
 * entry's file name, whose menu command number the entry keeps.
 */
#include <cstring>

#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/recent.h"
#include "vyl/atom.h"
#include "vyl/memory.h"

namespace {

void fill(t_jmenu *menu, t_jcommand *item, void (*getlist)(long *, t_atom **), void (*setcommand)(long, long))
{
    jmenu_clearenums(menu, item);
    long count = 0;
    t_atom *entries = nullptr;
    getlist(&count, &entries);
    for (long k = 0; k < count; ++k) {
        const char *full = atom_getsym(entries + k)->s_name;
        const char *slash = std::strrchr(full, '/');
        setcommand(k, jmenu_addenum(menu, item, slash ? slash + 1 : full));
    }
    sysmem_freeptr(entries);
}

} // namespace

void recent_enumerate(t_jmenu *menu, t_jcommand *item)
{
    fill(menu, item, recent_getlist, recent_setcommand);
}

void recent_project_enumerate(t_jmenu *menu, t_jcommand *item)
{
    fill(menu, item, recent_project_getlist, recent_project_setcommand);
}
