/*
 * The object defaults' files and the store's file messages: restoring the
 * current set from "defaults.vyldefaults" in the preferences folder at
 * start-up and saving it at shutdown (entries still on their factory value
 * left out), named sets ("skins", "<name>.vyldefaults" in the folder
 * "default-settings") loaded and saved on request, resetting every entry
 * to its factory value, and the definition files ("default-definitions"
 * folders, read at start-up; a class's definitions written on request).
 * Without packages to hold them, those folders are the subfolders of that
 * name in the default folder and along the search path.  Settings files
 * use the preferences-file form with the key "defaults".  Names a file
 * holds that the store does not know are kept as hidden attributes of the
 * store, so they are written back at the next save.
 */
#include "vyl/internal/defaults.h"

#include <algorithm>
#include <string>
#include <vector>

#include "vyl/internal/atomarray.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/preferences.h"

#include "defaults_internal.h"
#include "preferences_internal.h"
#include "vyl/internal/types.h"

namespace vyl::files {
namespace {

constexpr const char *kCurrentSet = "defaults.vyldefaults";
constexpr const char *kSettingsKey = "defaults";
constexpr const char *kSettingsFolder = "default-settings";
constexpr const char *kDefinitionsFolder = "default-definitions";
constexpr const char *kDefinitionSuffix = ".vyldefines";
constexpr t_fourcc kJsonType = 0x4A534F4E; // 'JSON'
constexpr long kEveryEntry = 1;
constexpr long kLeaveOutFactory = 2;

// Owned here and null when no set could be read; both start-up and shutdown test it before freeing
// it.
t_dictionary *s_restored = nullptr; // the set read at start-up, kept until shutdown

// The factory value of an entry name as atoms; empty when there is none.
Atoms factory_atoms(t_symbol *name)
{
    // The lookup hands out a pointer, and atoms_of turns it into a list of its own. A factory
    // value that is one object atom comes back as that object's atoms, so it is compared by
    // contents. A name without a factory value gives an empty list, which the callers take as
    // "none".
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(factory_values(), name, &count, &atoms) != KERNEL_ERR_NONE)
        return Atoms();
    return atoms_of(count, atoms);
}

bool is_factory_value(t_symbol *name, long count, t_atom *atoms)
{
    // A name without a factory value never counts as being on it, so names kept from a file pass
    // the filter in settings_of. The lengths must agree before the loop, which indexes both lists
    // with one counter: a factory value of 4 atoms against a current value of 3 is a difference at
    // once.
    Atoms factory = factory_atoms(name);
    if (factory.empty() || static_cast<long>(factory.size()) != count)
        return false;
    for (long i = 0; i < count; ++i)
        if (!atom_equal(atoms + i, &factory[static_cast<size_t>(i)]))
            return false;
    return true;
}

// Every attribute of the store (entries and kept names), factory values
// left out on request.
t_dictionary *settings_of(t_defaults *store, long flags)
{
    // Gives null when no dictionary could be made, and an empty one when the store's names could
    // not be listed. Both callers hand the result straight to write_settings.
    t_dictionary *entry = dictionary_new();
    long count = 0;
    t_symbol **names = nullptr;
    if (!entry || object_attr_getnames(&store->ob, &count, &names) != KERNEL_ERR_NONE)
        return entry;
    for (long i = 0; i < count; ++i) {
        // Both are reset for each name, so the pointer freed at the end of a pass is never one
        // left over from an earlier name.
        long ac = 0;
        t_atom *av = nullptr;
        // Only the second flag bit is tested. Shutdown passes 1 | 2 = 3, and 3 & 2 is set, so
        // factory values drop out; saving a named set passes 1, and 1 & 2 is 0, so they stay in.
        if (object_attr_getvalueof(&store->ob, names[i], &ac, &av) == KERNEL_ERR_NONE && ac > 0 &&
            !((flags & kLeaveOutFactory) && is_factory_value(names[i], ac, av)))
            dictionary_appendatoms(entry, names[i], ac, av);
        sysmem_freeptr(av);
    }
    sysmem_freeptr(names);
    return entry;
}

// The attribute is added only the first time a name turns up; a later file holding the same name
// just replaces its value. It has the type atom because nothing here knows what kind of value the
// name should have.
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
    // Only file is handed back or freed; entry, the part under the "defaults" key, is used while
    // file is still alive.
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
            // A key with no atoms is passed over and leaves the store's value as it was. So does
            // an entry the file doesn't mention: loading changes what is listed and does not reset
            // the rest first.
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

// The subfolders of that name in the default folder and the folders of the
// search path, in that order.
std::vector<t_pathid> subfolders_named(const char *name)
{
    // A parent of 0 is skipped, and a folder is taken once even if the default folder is also on
    // the search path. Without that test its definition files would be read twice. The order
    // matters to callers that use only the first folder.
    std::vector<t_pathid> found;
    auto add = [&found, name](t_pathid parent) {
        t_pathid folder = 0;
        if (parent && path_getpath(parent, name, &folder) == 0 && folder &&
            std::find(found.begin(), found.end(), folder) == found.end())
            found.push_back(folder);
    };
    add(path_getdefault());
    t_pathlink **search = path_listhead(PATHLIST_SEARCH);
    for (t_pathid candidate = 0; path_getnext(search, &candidate) == 0;)
        add(candidate);
    return found;
}

t_pathid settings_folder()
{
    // The first folder found is used for both loading and saving, so one in the default folder
    // wins over those on the search path. 0 means there is none, and both messages then do
    // nothing.
    std::vector<t_pathid> folders = subfolders_named(kSettingsFolder);
    return folders.empty() ? 0 : folders.front();
}

// ---- Definition files ----

bool is_definition_file(const char *name, t_fourcc type)
{
    // Either the file type or the name is enough. The name must be longer than the suffix, which
    // also keeps the subtraction from going below zero: "slider.vyldefines" has 17 characters and
    // the suffix 11, so the comparison starts at 6. The comparison is case-sensitive.
    std::string n = name;
    auto ends = [&n](const std::string &suffix) {
        return n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    return type == kJsonType || ends(".json") || ends(kDefinitionSuffix);
}

// Null stands for a key that is missing or can't be read as a symbol, so the caller decides which
// keys are required.
t_symbol *sym_entry(t_dictionary *d, const char *key)
{
    t_symbol *s = nullptr;
    return dictionary_getsym(d, gensym(key), &s) == KERNEL_ERR_NONE ? s : nullptr;
}

t_atom zero_atom()
{
    t_atom a;
    atom_setlong(&a, 0);
    return a;
}

void define_from(t_defaults *store, t_dictionary *definition)
{
    // A definition needs both a class and an attribute name; without either it is skipped and the
    // rest of the file is still read.
    t_symbol *classname = sym_entry(definition, "class");
    t_symbol *attrname = sym_entry(definition, "attr");
    if (!classname || !attrname)
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    Atoms value;
    // A missing or empty default becomes the single integer 0, so the value given to define_entry
    // has at least one atom.
    if (dictionary_getatoms(definition, gensym("default"), &count, &atoms) == KERNEL_ERR_NONE && count > 0)
        value.assign(atoms, atoms + count);
    else
        value.assign(1, zero_atom());
    long enumcount = 0;
    t_atom *enumvals = nullptr;
    dictionary_getatoms(definition, gensym("enumvals"), &enumcount, &enumvals);
    // The label and style may be null here. The class name is passed a second time as the entry's
    // category.
    define_entry(store, classname, attrname, sym_entry(definition, "label"), sym_entry(definition, "style"),
                 classname, enumcount, enumvals, value);
}

void read_definition_file(t_defaults *store, const char *name, t_pathid folder)
{
    t_dictionary *d = nullptr;
    if (dictionary_read(name, folder, &d) != KERNEL_ERR_NONE || !d)
        return;
    t_object *array = nullptr;
    long count = 0;
    t_atom *items = nullptr;
    if (dictionary_getatomarray(d, gensym("definitions"), &array) == KERNEL_ERR_NONE && array &&
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &items) == KERNEL_ERR_NONE)
        for (long i = 0; i < count; ++i) {
            // Items that are not dictionaries are passed over, which makes the cast below valid.
            // They are borrowed from the array inside d, so they are not freed one by one, and d
            // must outlive the loop.
            auto *item = static_cast<t_object *>(atom_getobj(items + i));
            if (item && object_classname(item) == gensym("dictionary"))
                define_from(store, reinterpret_cast<t_dictionary *>(item));
        }
    object_free(d);
}

// Reads every definition file of every "default-definitions" folder, in
// folder order; answers whether there was a folder.
bool read_definitions(t_defaults *store)
{
    std::vector<t_pathid> folders = subfolders_named(kDefinitionsFolder);
    for (t_pathid folder : folders) {
        t_folderstate *state = path_openfolder(folder);
        char name[MAX_PATH_CHARS];
        t_fourcc type = 0;
        std::vector<std::string> names;
        // The names are gathered first and the folder closed before a file is read. Each is copied
        // into a string because the next step of the listing overwrites the buffer. A folder that
        // could not be opened gives no names.
        while (state && path_foldernextfile(state, &type, name, 0))
            if (is_definition_file(name, type))
                names.push_back(name);
        if (state)
            path_closefolder(state);
        for (const std::string &file : names)
            read_definition_file(store, file.c_str(), folder);
    }
    return !folders.empty();
}

// The definitions of the class's attributes that have a "defaultname".
t_atomarray *definitions_of(t_class *c)
{
    t_atomarray *definitions = atomarray_new(0, nullptr);
    auto *attributes = static_cast<t_hashtab *>(c->c_attributes);
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    if (!definitions || !attributes || hashtab_getkeys(attributes, &count, &keys) != KERNEL_ERR_NONE)
        return definitions;
    atomarray_flags(definitions, ATOMARRAY_FLAG_FREECHILDREN); // the definitions go with the array
    // An attribute without a "defaultname" value gets no definition. For the others that value is
    // stored under "default", and the remaining keys are the ones define_from reads, so a written
    // file can be read back at start-up.
    for (t_atom_long k = 0; k < count; ++k) {
        long n = 0;
        t_atom *value = nullptr;
        if (class_attr_attr_getvalueof(c, keys[k], gensym("defaultname"), &n, &value) != KERNEL_ERR_NONE || n <= 0) {
            sysmem_freeptr(value);
            continue;
        }
        t_dictionary *definition = dictionary_new();
        dictionary_appendatoms(definition, gensym("default"), n, value);
        sysmem_freeptr(value);
        dictionary_appendsym(definition, gensym("class"), class_nameget(c));
        dictionary_appendsym(definition, gensym("attr"), keys[k]);
        for (const char *key : {"label", "style", "enumvals"}) {
            t_atom *atoms = nullptr;
            long m = 0;
            if (class_attr_attr_getvalueof(c, keys[k], gensym(key), &m, &atoms) == KERNEL_ERR_NONE && m > 0)
                dictionary_appendatoms(definition, gensym(key), m, atoms);
            sysmem_freeptr(atoms);
        }
        t_atom a;
        atom_setobj(&a, definition);
        atomarray_appendatom(definitions, &a);
    }
    sysmem_freeptr(keys);
    return definitions;
}

// The name is given without its suffix: "warm" becomes "warm.vyldefaults".
std::string set_file_name(t_symbol *name)
{
    return std::string(name->s_name) + ".vyldefaults";
}

void defaults_loadskin(t_defaults *x, t_symbol *name)
{
    t_pathid folder = settings_folder();
    if (!name || !folder)
        return;
    // The values are already in the store when the dictionary comes back, so it is freed at once,
    // unlike the set read at start-up.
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
    // Factory values are written too. Loading touches only the names in the file, so leaving them
    // out would let values from a previously loaded set show through.
    write_settings(settings_of(x, kEveryEntry), kSettingsKey, set_file_name(gensym(answer)).c_str(), folder);
}

void defaults_defaultdefaults(t_defaults *x)
{
    long count = 0;
    t_symbol **names = nullptr;
    if (object_attr_getnames(&x->ob, &count, &names) != KERNEL_ERR_NONE)
        return;
    for (long i = 0; i < count; ++i) {
        // Names without a factory value, such as those kept from a file, are left as they are.
        Atoms factory = factory_atoms(names[i]);
        if (!factory.empty())
            object_attr_setvalueof(&x->ob, names[i], static_cast<long>(factory.size()), factory.data());
    }
    sysmem_freeptr(names);
}

void defaults_dumpclass(t_defaults *x, t_symbol *classname, t_symbol *name_space)
{
    if (!name_space || !*name_space->s_name)
        name_space = gensym("box");
    t_class *c = classname ? class_findbyname(name_space, classname) : nullptr;
    if (!c) {
        error("defaults dump: unknown class %s", classname ? classname->s_name : "");
        return;
    }
    std::vector<t_pathid> folders = subfolders_named(kDefinitionsFolder);
    if (folders.empty() && !read_definitions(x)) {
        error("defaults dump: no default-definitions folder");
        return;
    }
    t_atomarray *definitions = definitions_of(c);
    // A class with no attribute that has a "defaultname" writes no file.
    if (!definitions || atomarray_getsize(definitions) == 0) {
        object_free(definitions);
        return;
    }
    t_dictionary *file = dictionary_new();
    // From here the array belongs to the file's dictionary, so only file is freed below.
    dictionary_appendatomarray(file, gensym("definitions"), reinterpret_cast<t_object *>(definitions));
    std::string name = std::string(classname->s_name) + kDefinitionSuffix;
    if (t_kernel_err err = dictionary_write(file, name.c_str(), folders.front()))
        error("error %d writing %s", static_cast<int>(err), name.c_str());
    object_free(file);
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
    if (!store)
        return;
    // Definitions come first: a name in the saved set that is not yet an entry would be kept as a
    // hidden attribute instead of setting the entry.
    read_definitions(store);
    if (preferences_path("", 1, &path) != 0)
        return;
    if (s_restored)
        object_free(s_restored);
    s_restored = restore_settings(store, kCurrentSet, path);
}

void defaults_shutdown(void)
{
    // The symbol can be bound to any object, so its class is checked before the cast. With no
    // store, only the restored set is freed.
    t_object *bound = gensym("defs")->s_thing;
    auto *store = bound && object_class(bound) == defaults_class() ? reinterpret_cast<t_defaults *>(bound) : nullptr;
    short path = 0;
    // The mark is cleared only after a successful write. Entries left out as factory values get
    // them again from the definitions at the next start-up.
    if (store && store->changed && preferences_path("", 1, &path) == 0 &&
        write_settings(settings_of(store, kEveryEntry | kLeaveOutFactory), kSettingsKey, kCurrentSet, path) == 0)
        store->changed = 0;
    if (s_restored)
        object_free(s_restored);
    // Cleared so that a later start-up does not free the same dictionary again.
    s_restored = nullptr;
}

void defaults_vylclass(t_class *c)
{
    class_addmethod(c, as_method(vyl_listskinfiles), "listskinfiles", ATOMTYPE_CANT, 0);
}

} // extern "C"
