/*
 * The object defaults' files and the store's file messages: restoring the
 * current set from "defaults.vyldefaults" in the preferences folder at
 * start-up and saving it at shutdown (entries still on their factory value
 * left out), named sets ("skins", "<name>.vyldefaults" in the folder
 * "default-settings") loaded and saved on request, resetting every entry
 * to its factory value, and writing a class's definitions.  Settings files
 * use the preferences-file form with the key "defaults".  Names a file
 * holds that the store does not know are kept as hidden attributes of the
 * store, so they are written back at the next save.
 */
#include "vyl/defaults.h"

#include <string>

#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/common_symbols.h"
#include "vyl/dictionary.h"
#include "vyl/files_hooks.h"
#include "vyl/mess.h"
#include "vyl/memory.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"
#include "vyl/post.h"
#include "vyl/preferences.h"

#include "defaults_internal.h"
#include "preferences_internal.h"

namespace vyl::files {
namespace {

constexpr const char *kCurrentSet = "defaults.vyldefaults";
constexpr const char *kSettingsKey = "defaults";
constexpr const char *kSettingsFolder = "default-settings";
constexpr long kEveryEntry = 1;
constexpr long kLeaveOutFactory = 2;

t_dictionary *s_restored = nullptr; // the set read at start-up, kept until shutdown

bool is_factory_value(t_symbol *name, long count, t_atom *atoms)
{
    long fcount = 0;
    t_atom *factory = nullptr;
    if (dictionary_getatoms(factory_values(), name, &fcount, &factory) != KERNEL_ERR_NONE || fcount != count)
        return false;
    for (long i = 0; i < count; ++i)
        if (!atom_equal(atoms + i, factory + i))
            return false;
    return true;
}

// Every attribute of the store (entries and kept names), factory values
// left out on request.
t_dictionary *settings_of(t_defaults *store, long flags)
{
    t_dictionary *entry = dictionary_new();
    long count = 0;
    t_symbol **names = nullptr;
    if (!entry || object_attr_getnames(&store->ob, &count, &names) != KERNEL_ERR_NONE)
        return entry;
    for (long i = 0; i < count; ++i) {
        long ac = 0;
        t_atom *av = nullptr;
        if (object_attr_getvalueof(&store->ob, names[i], &ac, &av) == KERNEL_ERR_NONE && ac > 0 &&
            !((flags & kLeaveOutFactory) && is_factory_value(names[i], ac, av)))
            dictionary_appendatoms(entry, names[i], ac, av);
        sysmem_freeptr(av);
    }
    sysmem_freeptr(names);
    return entry;
}

void keep_unknown(t_defaults *store, t_symbol *name, long count, t_atom *atoms)
{
    if (!object_attr_get(&store->ob, name)) {
        object_addattr(&store->ob, attribute_new(name->s_name, _sym_(atom), 0, nullptr, nullptr));
        object_attr_addattr_parse(&store->ob, name->s_name, "invisible", _sym_(long), 0, "1");
    }
    object_attr_setvalueof(&store->ob, name, count, atoms);
}

// Sets every entry the file's "defaults" holds; the file's dictionary is
// handed out (the caller frees it), or null when it could not be read.
t_dictionary *restore_settings(t_defaults *store, const char *name, short path)
{
    t_dictionary *file = nullptr;
    t_dictionary *entry = nullptr;
    if (!read_settings(name, kSettingsKey, path, &file, &entry))
        return nullptr;
    long count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(entry, &count, &keys) == KERNEL_ERR_NONE) {
        for (long i = 0; i < count; ++i) {
            long ac = 0;
            t_atom *av = nullptr;
            if (dictionary_getatoms(entry, keys[i], &ac, &av) != KERNEL_ERR_NONE || ac <= 0)
                continue;
            if (find_entry_named(store, keys[i]))
                object_attr_setvalueof(&store->ob, keys[i], ac, av);
            else
                keep_unknown(store, keys[i], ac, av);
        }
        dictionary_freekeys(entry, count, keys);
    }
    return file;
}

// The folder "default-settings" in the default folder or a folder of the
// search path, the first found; 0 when none.
t_pathid settings_folder()
{
    t_pathid folder = 0;
    t_pathid candidate = path_getdefault();
    if (candidate && path_getpath(candidate, kSettingsFolder, &folder) == 0 && folder)
        return folder;
    t_pathlink **search = path_listhead(PATHLIST_SEARCH);
    for (candidate = 0; path_getnext(search, &candidate) == 0;)
        if (path_getpath(candidate, kSettingsFolder, &folder) == 0 && folder)
            return folder;
    return 0;
}

std::string set_file_name(t_symbol *name)
{
    return std::string(name->s_name) + ".vyldefaults";
}

void defaults_loadskin(t_defaults *x, t_symbol *name)
{
    t_pathid folder = settings_folder();
    if (!name || !folder)
        return;
    if (t_dictionary *file = restore_settings(x, set_file_name(name).c_str(), folder))
        object_free(file);
}

void defaults_saveskin(t_defaults *x)
{
    t_pathid folder = settings_folder();
    char answer[MAX_PATH_CHARS] = "";
    if (!folder || !g_files_hooks.ask_text ||
        !g_files_hooks.ask_text("Settings Filename", "untitled", answer, sizeof answer) || !*answer)
        return;
    write_settings(settings_of(x, kEveryEntry), kSettingsKey, set_file_name(gensym(answer)).c_str(), folder);
}

void defaults_defaultdefaults(t_defaults *x)
{
    long count = 0;
    t_symbol **names = nullptr;
    if (object_attr_getnames(&x->ob, &count, &names) != KERNEL_ERR_NONE)
        return;
    for (long i = 0; i < count; ++i) {
        long ac = 0;
        t_atom *av = nullptr;
        if (dictionary_getatoms(factory_values(), names[i], &ac, &av) == KERNEL_ERR_NONE && ac > 0)
            object_attr_setvalueof(&x->ob, names[i], ac, av);
    }
    sysmem_freeptr(names);
}

// No package folders of definitions are known to this system yet, so a
// dump names the class and stops with the missing folder.
void defaults_dumpclass(t_defaults *, t_symbol *classname, t_symbol *name_space)
{
    if (!name_space || !*name_space->s_name)
        name_space = gensym("box");
    if (!classname || !class_findbyname(name_space, classname)) {
        error("defaults dump: unknown class %s", classname ? classname->s_name : "");
        return;
    }
    error("defaults dump: no default-definitions folder");
}

void vyl_listskinfiles(t_object *) {}

} // namespace

void add_file_messages(t_class *c)
{
    class_addmethod(c, as_method(defaults_loadskin), "loadskin", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(defaults_saveskin), "saveskin", 0);
    class_addmethod(c, as_method(defaults_defaultdefaults), "defaultdefaults", 0);
    class_addmethod(c, as_method(defaults_dumpclass), "dumpclass", ATOMTYPE_SYM, ATOMTYPE_DEFSYM, 0);
}

} // namespace vyl::files

using namespace vyl::files;

extern "C" {

void defaults_startup(void)
{
    auto *store = reinterpret_cast<t_defaults *>(defaults_getinstance());
    short path = 0;
    if (!store || preferences_path("", 1, &path) != 0)
        return;
    if (s_restored)
        object_free(s_restored);
    s_restored = restore_settings(store, kCurrentSet, path);
}

void defaults_shutdown(void)
{
    t_object *bound = gensym("defs")->s_thing;
    auto *store = bound && object_class(bound) == defaults_class() ? reinterpret_cast<t_defaults *>(bound) : nullptr;
    short path = 0;
    if (store && store->changed && preferences_path("", 1, &path) == 0 &&
        write_settings(settings_of(store, kEveryEntry | kLeaveOutFactory), kSettingsKey, kCurrentSet, path) == 0)
        store->changed = 0;
    if (s_restored)
        object_free(s_restored);
    s_restored = nullptr;
}

void defaults_vylclass(t_class *c)
{
    class_addmethod(c, as_method(vyl_listskinfiles), "listskinfiles", ATOMTYPE_CANT, 0);
}

} // extern "C"
