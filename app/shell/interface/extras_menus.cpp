/*
 * The Extras menu's two sections: the application's own "extras" folder
 * (English interface only) and the packages' "extras" folders, each listing
 * its patchers with their suffixes dropped and subfolders as submenus; and
 * the preference editors' menu, from the "preference-editors" folder.
 */
#include <cstring>

#include "vyl/internal/extras.h"
#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jmenu.h"

#include "vyl/attr_args.h"
#include "vyl/hashtab.h"
#include "vyl/linklist.h"
#include "vyl/object.h"
#include "vyl/pathlist.h"
#include "vyl/symbol.h"

namespace {

// One table per menu section, linking item ids to files. Each is null until its section is first
// listed and is replaced at every listing, so ids are looked up only among the latest items.
t_hashtab *s_builtin = nullptr;
t_hashtab *s_packages = nullptr;
t_hashtab *s_prefeditors = nullptr;

// As a filter's answer, 0 lists the file and 1 leaves it out.
long patchers_only(t_fourcc, const char *name, short)
{
    return std::strstr(name, ".vylpat") ? 0 : 1;
}

constexpr long kListing = JMENU_ENUMPATH_FOLDERS | JMENU_ENUMPATH_STRIPSUFFIX;

/* A new table in place of the old one. */
t_hashtab *fresh(t_hashtab *&table)
{
    // The pointer is taken by reference, so the file-level variable itself moves to the new table
    // and the lookup functions below follow it.
    if (table)
        object_free(table);
    return table = hashtab_new(0);
}

/* The built-in folder, looked up once; only an English interface has one. */
short builtin_folder()
{
    static bool looked = false;
    static t_pathid folder = 0;
    if (!looked) {
        // Set before the lookup, so a failure is remembered as well: the folder then stays 0 for
        // the rest of the run.
        looked = true;
        t_object *app = gensym("vyl")->s_thing;
        t_symbol *translation = app ? object_attr_getsym(app, gensym("translation")) : nullptr;
        // The second search runs only if the first one fails; when both fail, the folder is put
        // back to 0.
        if (translation && std::strstr(translation->s_name, "(en)") && path_sysnameinpath("extras", &folder) != 0 &&
            nameinpath("extras", &folder) != 0)
            folder = 0;
    }
    return static_cast<short>(folder);
}

/* The audio status window has its own command. */
long editors_but_audio_status(t_fourcc, const char *name, short)
{
    return std::strstr(name, "Audio Status") ? 1 : 0;
}

short prefeditors_folder()
{
    // Initialised at the first call only, so a result of 0 is kept too and the search isn't
    // repeated.
    static const short folder = interface_applicationfolder("preference-editors");
    return folder;
}

} // namespace

// Returns 0 when there is no such folder, which the listers take as nothing to list.
short interface_applicationfolder(const char *name)
{
    t_pathid found = 0;
    return static_cast<short>(path_sysnameinpath(name, &found) == 0 ? found : 0);
}

void prefeditors_enumerate(t_jmenu *menu, t_jcommand *section)
{
    t_hashtab *table = fresh(s_prefeditors);
    // Clearing comes before the folder test, so a missing folder leaves an empty section and not
    // the items of an earlier listing.
    jmenu_clearcommands(menu, section);
    if (short folder = prefeditors_folder())
        jmenu_enumerate_path(menu, section, folder,
                             JMENU_ENUMPATH_STRIPSUFFIX | JMENU_ENUMPATH_ELLIPSIS | JMENU_ENUMPATH_KEEPITEMS,
                             editors_but_audio_status, 0, table, gensym("editors"));
}

void extras_enumerate(t_jmenu *menu, t_jcommand *section)
{
    t_hashtab *table = fresh(s_builtin);
    jmenu_clearcommands(menu, section);
    if (short folder = builtin_folder())
        jmenu_enumerate_path(menu, section, folder, kListing | JMENU_ENUMPATH_KEEPITEMS, patchers_only, 0, table,
                             gensym("extras"));
}

// The section is cleared once and the folders are then added one after another, all into the same
// table, so that extras_packages_menufile can find a file of any package. Without a folder list
// the section stays empty.
void extras_packages_enumerate(t_jmenu *menu, t_jcommand *section)
{
    t_hashtab *table = fresh(s_packages);
    t_linklist *folders = extras_packagefolders();
    jmenu_clearcommands(menu, section);
    for (t_atom_long k = 0; folders && k < linklist_getsize(folders); ++k) {
        // The list's elements are path numbers stored as pointers, not objects, so they must not
        // be dereferenced or freed.
        auto folder = static_cast<short>(reinterpret_cast<intptr_t>(linklist_getindex(folders, k)));
        jmenu_enumerate_path(menu, section, folder, kListing | JMENU_ENUMPATH_KEEPITEMS, patchers_only, 0, table,
                             gensym("extras"));
    }
}

t_kernel_err extras_menufile(long id, char *name, short *path)
{
    return jmenu_enumerate_getfile(s_builtin, id, nullptr, name, path, nullptr);
}

t_kernel_err extras_packages_menufile(long id, char *name, short *path)
{
    return jmenu_enumerate_getfile(s_packages, id, nullptr, name, path, nullptr);
}

t_kernel_err prefeditors_menufile(long id, char *name, short *path)
{
    return jmenu_enumerate_getfile(s_prefeditors, id, nullptr, name, path, nullptr);
}

// The built-in table is asked first, so a name present in both gives the built-in file. 0 means
// found.
long extras_menufilebyname(t_symbol *file, char *name, short *path)
{
    if (jmenu_enumerate_getfilebyname(s_builtin, file, nullptr, name, path, nullptr) == 0)
        return 0;
    return jmenu_enumerate_getfilebyname(s_packages, file, nullptr, name, path, nullptr);
}
