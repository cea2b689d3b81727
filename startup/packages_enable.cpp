/*
 * The user's choices about packages, kept in "vylpackages.json" in the
 * preferences folder: whether each package is enabled and which domain's
 * copy the user chose.  The file is read once, on first need, and written
 * back at every change.  Enabling rebuilds the registry and loads the
 * package's start-up folders; disabling takes its folders out of the
 * search path; forgetting a package drops it for the rest of the run.
 */
#include "packages_internal.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/lessonstore.h"
#include "vyl/path_folder.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/symbol.h"

namespace vyl::packages {

namespace {

constexpr const char *kChoicesFile = "vylpackages.json";

t_dictionary *choices()
{
    State &s = state();
    if (!s.choices) {
        t_dictionary *read = nullptr;
        if (t_pathid prefs = preferences_folder())
            if (dictionary_read(kChoicesFile, prefs, &read) != 0)
                read = nullptr;
        s.choices = read ? read : dictionary_new();
    }
    return s.choices;
}

void write_choices()
{
    if (t_pathid prefs = preferences_folder())
        dictionary_write(choices(), kChoicesFile, prefs);
}

/* The name's entry in the choices, made when asked for. */
t_dictionary *choice_of(t_symbol *name, bool make)
{
    t_dictionary *all = choices();
    t_object *entry = nullptr;
    if (dictionary_getdictionary(all, name, &entry) == 0)
        return reinterpret_cast<t_dictionary *>(entry);
    if (!make)
        return nullptr;
    t_dictionary *fresh = dictionary_new();
    dictionary_appenddictionary(all, name, reinterpret_cast<t_object *>(fresh));
    return fresh;
}

/* The package's own folders leave the search path with their sub-folders. */
void remove_from_search_path(t_pathid vol)
{
    t_pathlink **search = path_listhead(PATHLIST_SEARCH);
    t_pathid sub = 0;
    if (path_getpath(vol, "snippets", &sub) == 0)
        path_remove(search, sub, 1);
    for (const char *const *name = packages_getsearchpaths(); *name; ++name)
        if (path_getpath(vol, *name, &sub) == 0)
            path_remove(search, sub, 1);
}

void load_startup_folder(t_pathid vol, const char *name)
{
    t_pathid folder = 0;
    if (path_getpath(vol, name, &folder) == 0)
        startup_doload(folder);
}

} // namespace

} // namespace vyl::packages

using namespace vyl::packages;

long packages_containslesson(t_pathid folder)
{
    t_pathid lessons = 0;
    if (path_getpath(folder, "lessons", &lessons) != 0 || !lessons)
        return 0;
    t_folderstate *state = path_openfolder(lessons);
    char name[MAX_PATH_CHARS];
    t_fourcc type = 0;
    long found = 0;
    while (!found && path_foldernextfile(state, &type, name, 0))
        found = type == vyl_fourcc("mLsn");
    path_closefolder(state);
    return found;
}

/* Outside the start-up a package that comes or goes with lessons changes
   the lesson list. */
static void rescan_lessons_of(t_pathid folder)
{
    if (!state().in_startup && packages_containslesson(folder))
        lessonbrowser_harvestlessons();
}

long packages_getenable(t_symbol *name)
{
    return long_of(choice_of(name, false), "enable", 1) != 0 ? 1 : 0;
}

long packages_getactivedomain(t_symbol *name)
{
    return long_of(choice_of(name, false), "domain", 0);
}

void packages_enablepackage_internal(t_symbol *name, long on, long notify)
{
    if (!name)
        return;
    if (on == -1)
        dictionary_deleteentry(choices(), name);
    else
        dictionary_appendlong(choice_of(name, true), gensym("enable"), on == 1 ? 1 : 0);
    write_choices();
    t_dictionary *info = info_of(name);
    if (info)
        dictionary_appendlong(info, gensym("enable"), on == 1 ? 1 : 0);
    if (on != 1) {
        if (t_pathid vol = folder_of(info)) {
            remove_from_search_path(vol);
            rescan_lessons_of(vol);
        }
        if (notify)
            packages_notifymanager();
        return;
    }
    packages_rebuild(notify);
    if (t_pathid vol = folder_of(info_of(name))) {
        load_startup_folder(vol, "init");
        if (!state().in_startup)
            load_startup_folder(vol, "extensions");
        rescan_lessons_of(vol);
    }
}

long packages_setactivedomain(t_symbol *name, long domain)
{
    if (!name)
        return -1;
    dictionary_appendlong(choice_of(name, true), gensym("domain"), domain);
    write_choices();
    t_dictionary *info = info_of(name);
    const t_pathid vol = folder_of(info);
    if (vol && !state().in_startup && packages_needsrestart(vol))
        return 1;
    if (info)
        dictionary_appendlong(info, gensym("domain"), domain);
    packages_enablepackage_internal(name, 0, 0);
    packages_enablepackage_internal(name, 1, 0);
    return 0;
}

void packages_removepackage_infodict(t_symbol *name)
{
    if (!name)
        return;
    packages_enablepackage_internal(name, -1, 0);
    State &s = state();
    s.removed.insert(name);
    if (s.infos && dictionary_deleteentry(s.infos, name) == 0)
        s.folded_stale = true;
    publish_lookup();
}
