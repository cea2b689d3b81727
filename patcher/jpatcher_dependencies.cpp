/*
 * The files and folders a patcher's author declared it depends on: a list
 * of names with their file types ('fold' for a folder, 0 for any type),
 * kept in the patcher's extension record as name and type pairs and saved
 * under the document key "dependencies" (not by a patcher of a project,
 * whose project keeps them); the "dependency" message, whose edits go
 * through the controller so that they can be undone; and the computed
 * list the outermost patcher writes under "dependency_cache": the
 * abstraction files its tree uses, with their folders, which a save also
 * writes relative to the folder it writes to.  A document is outside input: entries
 * that are not dictionaries with a name are skipped.
 */
#include <cstring>
#include <string>
#include <vector>

#include "jpatcher_messages.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dependencylist.h"
#include "vyl/internal/device_load.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/pathobject.h"
#include "vyl/path_relative.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jpatcher.h"

namespace {

// The extension record key of the list. The symbol is looked up on the first call and kept, so
// later calls cost no lookup.
t_symbol *sym_list()
{
    static t_symbol *const s = gensym("##dependencies##");
    return s;
}

/* The pairs of the list, or none before the first one is added. */
t_atomarray *list_of(t_object *patcher, bool make)
{
    // With make false a patcher that declared nothing stays without a record, so reading never
    // creates one. With make true the new array is stored under the key before it is returned, and
    // the next call finds the same one.
    t_object *found = nullptr;
    if (object_obex_lookup(patcher, sym_list(), &found) == KERNEL_ERR_NONE && found)
        return reinterpret_cast<t_atomarray *>(found);
    if (!make)
        return nullptr;
    t_atomarray *made = atomarray_new(0, nullptr);
    if (made)
        object_obex_store(patcher, sym_list(), reinterpret_cast<t_object *>(made));
    return made;
}

// Names sit at atom 2k and types at 2k + 1, so 6 atoms are 3 pairs. Without a list the count is 0
// and the atoms are null. Callers check an index against this count before they touch the atoms.
long pairs(t_object *patcher, t_atom **atoms)
{
    long count = 0;
    *atoms = nullptr;
    if (t_atomarray *list = list_of(patcher, false))
        atomarray_getatoms(list, &count, atoms);
    return count / 2;
}

// A type the conversion leaves without a symbol still gives a usable one, so callers can read
// s_name unchecked.
t_symbol *type_symbol(t_fourcc type)
{
    t_symbol *s = nullptr;
    fileformat_filetypetosym(type, &s);
    return s ? s : gensym("");
}

void dump(t_object *patcher)
{
    post("patcher dependencies:");
    const long n = jpatcher_getnumdependencies(patcher);
    for (long k = 0; k < n; ++k) {
        t_symbol *name = nullptr;
        t_fourcc type = 0;
        jpatcher_getdependencyat(patcher, k, &name, &type);
        post("  %s (%s)", name->s_name, type_symbol(type)->s_name);
    }
}

// Symbols are unique per text, so comparing pointers compares names. The type is ignored: if a
// name is listed under two types, the first pair in list order is found. The result is -1 when the
// name is not listed.
long find_by_name(t_object *patcher, t_symbol *name)
{
    const long n = jpatcher_getnumdependencies(patcher);
    for (long k = 0; k < n; ++k) {
        t_symbol *kept = nullptr;
        jpatcher_getdependencyat(patcher, k, &kept, nullptr);
        if (kept == name)
            return k;
    }
    return -1;
}

// The first argument is the command and must be a symbol; a command that matches none of the
// branches does nothing. Branches that need a name or an index also check for the second argument,
// so a short message is ignored.
void msg_dependency(t_jpatcher *x, t_symbol *, long argc, t_atom *argv)
{
    t_symbol *what = argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : nullptr;
    if (!what)
        return;
    t_object *patcher = &x->p_ob;
    t_object *controller = jpatcher_get_controller(patcher);
    t_symbol *name = argc > 1 ? atom_getsym(argv + 1) : nullptr;
    if (what == gensym("add") && name && name->s_name[0]) {
        t_fourcc type = 0;
        // The type is worked out from the file name and starts at 0, so a name that yields no type
        // is added as one of any type.
        fileformat_type(name->s_name, &type);
        jpatchercontroller_adddependency(controller, name, type);
    } else if (what == gensym("addfolder") && name && name->s_name[0]) {
        jpatchercontroller_adddependency(controller, name, vyl_fourcc("fold"));
    } else if (what == gensym("remove") && name) {
        // The controller removes by position, so the name is first turned into the index of its
        // pair. An unlisted name gives -1 and never reaches the controller.
        long index = find_by_name(patcher, name);
        if (index >= 0)
            jpatchercontroller_removedependencyat(controller, index);
    } else if (what == gensym("removeat") && argc > 1) {
        jpatchercontroller_removedependencyat(controller, static_cast<long>(atom_getlong(argv + 1)));
    } else if (what == gensym("clear")) {
        jpatchercontroller_cleardependencies(controller);
    } else if (what == gensym("dump")) {
        dump(patcher);
    } else if (what == gensym("dumpall")) {
        dependencylist_post(jpatcher_getdependencylist(patcher));
    } else if (what == gensym("cleardependencylist")) {
        jpatcher_cleardependencylist(patcher);
    } else if (what == gensym("build")) {
        jpatcher_builddependencies(patcher);
    }
}

/* The abstraction files of the tree: each subpatcher read from a file of
   its own, once per file. */
long collect_file(t_object *patcher, void *arg)
{
    // Callback of jpatcher_traverse; arg is the vector that the caller owns. It returns 0 for
    // skipped and kept patchers alike.
    auto &files = *static_cast<std::vector<t_jpatcher *> *>(arg);
    t_jpatcher *x = vyl::patcher::as_patcher(patcher);
    // The outermost patcher is left out because it has no parent: the cache lists what the
    // document uses, not the document itself. Patchers without a file name or folder are embedded
    // in their parent's document.
    if (!x || !x->p_filename || !x->p_filename->s_name[0] || !x->p_path || !jpatcher_getparentpatcher(patcher))
        return 0;
    // A file is the same only if both name and folder match, so two files of one name in different
    // folders give two entries. The first patcher met stands for all later copies.
    for (t_jpatcher *seen : files)
        if (seen->p_filename == x->p_filename && seen->p_path == x->p_path)
            return 0;
    files.push_back(x);
    return 0;
}

bool in_product_root(const char *name)
{
    // Only these two spellings of the prefix match, compared over its 5 characters. cache_entry
    // gives such a folder no relative path.
    return std::strncmp(name, "Wuz:/", 5) == 0 || std::strncmp(name, "wuz:/", 5) == 0;
}

/* One file of the tree; during a save its folder also relative to the
   folder the document goes to. */
t_dictionary *cache_entry(t_jpatcher *x, short destination)
{
    t_dictionary *entry = dictionary_new();
    dictionary_appendsym(entry, gensym("name"), x->p_filename);
    // Only a negative folder number is turned into a path. For others the entry holds just the
    // name, type and implicit mark.
    if (x->p_path < 0) {
        t_symbol *folder = vyl::patcher::file_folder_pathname(x->p_path);
        if (folder && folder->s_name[0]) {
            dictionary_appendsym(entry, gensym("bootpath"), folder);
            char relative[MAX_PATH_CHARS];
            // A destination of 0 means no save folder is set, so there is nothing to be relative
            // to. If the conversion fails, the entry keeps the full folder alone.
            if (destination && !in_product_root(folder->s_name) &&
                path_torelativepath(destination, folder->s_name, relative) == 0)
                dictionary_appendsym(entry, gensym("patcherrelativepath"), gensym(relative));
        }
    }
    t_fourcc type = 0;
    fileformat_type(x->p_filename->s_name, &type);
    dictionary_appendsym(entry, gensym("type"), type_symbol(type));
    // Marks the entry as computed from the tree; the entries jpatcher_savedependencies writes for
    // declared files carry no such mark.
    dictionary_appendlong(entry, gensym("implicit"), 1);
    return entry;
}

/* A document read with its cache keeps it while the patcher is clean: the
   files its tree used then are the ones it uses now. */
void keep_read_cache(t_jpatcher *x, t_dictionary *d)
{
    // The copy from an earlier read goes first, so a document without the key leaves null here and
    // cannot bring back the cache of the previous one.
    if (x->p_readdependencycache)
        object_free(x->p_readdependencycache);
    x->p_readdependencycache = nullptr;
    t_symbol *keys[] = {gensym("dependency_cache"), nullptr};
    if (!dictionary_hasentry(d, keys[0]) || !(x->p_readdependencycache = dictionary_new()))
        return;
    dictionary_copyentries(d, x->p_readdependencycache, keys);
}

/* Not when saved to another folder, which the relative folders of the
   cache were made for. */
bool wrote_read_cache(t_jpatcher *x, t_dictionary *d)
{
    // A save folder of 0 counts as unchanged. With the file in folder -5, saving to -5 reuses the
    // cache, while saving to -7 makes the caller build a new one. True means the entries are
    // already in d.
    if (!x->p_readdependencycache || jpatcher_get_dirty(&x->p_ob) || (x->p_savefolder && x->p_savefolder != x->p_path))
        return false;
    t_symbol *keys[] = {gensym("dependency_cache"), nullptr};
    dictionary_copyentries(x->p_readdependencycache, d, keys);
    return true;
}

/* A device patcher's own project: the patcher keeps it, writes it into
   its document and frees it with itself. */
void msg_embedproject(t_jpatcher *x, t_object *project)
{
    if (!project)
        return;
    // A project that is already attached, for instance by jpatcher_joinproject, is not attached
    // twice, but the patcher still becomes its owner below.
    if (x->p_project != project) {
        if (x->p_project)
            object_detach_byptr(x, x->p_project);
        object_attach_byptr_register(x, project, gensym("nobox"));
    }
    x->p_project = project;
    x->p_ownsproject = 1;
    t_atom_long value = 0;
    if (object_obex_lookuplong(&x->p_ob, gensym("###pluginvol###"), &value) == KERNEL_ERR_NONE)
        object_attr_setlong(project, gensym("pluginvol"), value);
    if (object_obex_lookuplong(&x->p_ob, gensym("###avydtype###"), &value) == KERNEL_ERR_NONE) {
        const auto code = static_cast<uint32_t>(value);
        // Reverses the four bytes: 0x41424344 becomes 0x44434241. The unsigned 32-bit type
        // matters, since the right shift then brings in zeros and the left shift drops the high
        // bytes.
        const uint32_t reversed = (code >> 24) | ((code >> 8) & 0xff00) | ((code << 8) & 0xff0000) | (code << 24);
        object_method(project, gensym("setavydtype"), reinterpret_cast<void *>(static_cast<t_ptr_int>(reversed)));
    }
}

} // namespace

namespace {

// One hook for all patchers, null until it is set. jpatcher_joinproject tests it before each call.
t_object *(*s_device_project)(t_object *patcher, t_dictionary *d) = nullptr;

/* The patcher of a device file takes the device's file and folder. */
void take_device_file(t_jpatcher *x)
{
    // The file is taken only when both its name and its folder are recorded; with one of them
    // absent the patcher keeps what it has.
    t_symbol *file = nullptr;
    t_atom_long folder = 0;
    if (object_obex_lookupsym(&x->p_ob, gensym("###pluginfilename###"), &file) == KERNEL_ERR_NONE && file &&
        object_obex_lookuplong(&x->p_ob, gensym("###pluginvol###"), &folder) == KERNEL_ERR_NONE)
        jpatcher_filename(&x->p_ob, file->s_name, static_cast<short>(folder));
}

} // namespace

void jpatcher_set_device_project_hook(t_object *(*make)(t_object *patcher, t_dictionary *d))
{
    s_device_project = make;
}


void jpatcher_joinproject(t_object *patcher, t_dictionary *d)
{
    t_jpatcher *x = vyl::patcher::as_patcher(patcher);
    if (!x)
        return;
    // A device patcher returns from this branch, so it never joins the project of the current
    // event.
    if (fileutils_is_lowload_avyd(patcher)) {
        object_obex_storelong(patcher, gensym("##avyd##"), 1);
        t_symbol *file = nullptr;
        if (object_obex_lookupsym(patcher, gensym("###pluginfilename###"), &file) == KERNEL_ERR_NONE && file)
            object_obex_storesym(patcher, gensym("##devicename##"), file);
        // Stays null when there is no document or it has no "project" entry; the hook is called
        // all the same.
        t_object *project = nullptr;
        if (d)
            dictionary_getdictionary(d, gensym("project"), &project);
        if (s_device_project)
            s_device_project(patcher, reinterpret_cast<t_dictionary *>(project));
        take_device_file(x);
        return;
    }
    if (t_object *project = event_getproject(nullptr)) {
        // p_ownsproject is not set here: this project is shared, so the patcher neither writes it
        // into its document nor frees it.
        x->p_project = project;
        object_attach_byptr_register(x, project, gensym("nobox"));
    }
}

void jpatcher_appendprojecttodictionary(t_object *patcher, t_dictionary *d)
{
    t_jpatcher *x = vyl::patcher::as_patcher(patcher);
    // Only an owned project is embedded. A joined one is left out of the document.
    if (!x || !x->p_ownsproject || !x->p_project || !d)
        return;
    if (auto *project = static_cast<t_dictionary *>(object_method(x->p_project, gensym("serialize"))))
        dictionary_appenddictionary(d, gensym("project"), reinterpret_cast<t_object *>(project));
}

void jpatcher_freeownproject(t_object *patcher)
{
    t_jpatcher *x = vyl::patcher::as_patcher(patcher);
    if (!x || !x->p_project)
        return;
    t_object *project = x->p_project;
    // The field is cleared before the detach and the free, so code they reach through this patcher
    // no longer finds the project. A second call returns early for the same reason. A joined
    // project is only detached.
    x->p_project = nullptr;
    object_detach_byptr(x, project);
    if (x->p_ownsproject)
        object_free(project);
    x->p_ownsproject = 0;
}

void jpatcher_doappenddependencycachetodictionary(t_object *patcher, t_dictionary *d, long)
{
    t_jpatcher *x = vyl::patcher::as_patcher(patcher);
    // wrote_read_cache comes last because it uses both pointers and, when it succeeds, has already
    // filled d.
    if (!x || !d || wrote_read_cache(x, d))
        return;
    std::vector<t_jpatcher *> files;
    long result = 0;
    jpatcher_traverse(patcher, collect_file, &files, &result);
    std::vector<t_atom> entries(files.size());
    // The save folder is that of the patcher being saved, not of each file, because the relative
    // paths start from where this document goes. With no files, an empty array is still written.
    for (size_t k = 0; k < files.size(); ++k)
        atom_setobj(&entries[k], cache_entry(files[k], x->p_savefolder));
    t_atomarray *array = atomarray_new(static_cast<long>(entries.size()), entries.data());
    // Hands the entry dictionaries to the array, which frees them along with itself.
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    dictionary_appendatomarray(d, gensym("dependency_cache"), reinterpret_cast<t_object *>(array));
}

long jpatcher_removedependencyat(t_object *patcher, long index)
{
    t_atomarray *list = vyl::patcher::as_patcher(patcher) ? list_of(patcher, false) : nullptr;
    t_atom *atoms = nullptr;
    if (!list || index < 0 || index >= pairs(patcher, &atoms))
        return -1;
    // The type goes before the name. For index 1 atoms 3 and 2 are removed; taking 2 first would
    // slide the type down to 2, and 3 would then be the next pair's name.
    atomarray_chuckindex(list, 2 * index + 1);
    atomarray_chuckindex(list, 2 * index);
    // An open editor registers itself in the extension record; it is told after the list has
    // changed, so it reads the new state.
    t_object *editor = nullptr;
    if (object_obex_lookup(patcher, gensym("dependencies_editor"), &editor) == KERNEL_ERR_NONE && editor)
        object_method(editor, gensym("updatedependencies"));
    return 0;
}

void vyl::patcher::dependencies_addmessages(t_class *c)
{
    class_addmethod(c, as_method(msg_dependency), "dependency", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_embedproject), "embedproject", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jpatcher_getdependencylist), "getdependencylist", ATOMTYPE_CANT, 0);
    dependencylist_initclass();
}

long jpatcher_adddependency(t_object *patcher, t_symbol *name, t_fourcc type)
{
    if (!vyl::patcher::as_patcher(patcher) || !name)
        return -1;
    t_atom *atoms = nullptr;
    const long n = pairs(patcher, &atoms);
    // A new type of 0 matches a listed name of any type, but not the other way round: with a name
    // listed as 'fold', adding it with 0 is refused, while with it listed as 0, adding it as
    // 'fold' appends a second pair.
    for (long k = 0; k < n; ++k)
        if (atom_getsym(atoms + 2 * k) == name &&
            (type == 0 || static_cast<t_fourcc>(atom_getlong(atoms + 2 * k + 1)) == type))
            return -1;
    t_atomarray *list = list_of(patcher, true);
    if (!list)
        return -1;
    t_atom pair[2];
    atom_setsym(pair, name);
    atom_setlong(pair + 1, static_cast<t_atom_long>(type));
    // Both atoms go in with one call, so the list keeps the even length that the pair arithmetic
    // relies on.
    atomarray_appendatoms(list, 2, pair);
    t_object *editor = nullptr;
    if (object_obex_lookup(patcher, gensym("dependencies_editor"), &editor) == KERNEL_ERR_NONE && editor)
        object_method(editor, gensym("updatedependencies"));
    return 0;
}

long jpatcher_getnumdependencies(t_object *patcher)
{
    t_atom *atoms = nullptr;
    return vyl::patcher::as_patcher(patcher) ? pairs(patcher, &atoms) : 0;
}

long jpatcher_getdependencyat(t_object *patcher, long index, t_symbol **name, t_fourcc *type)
{
    // Outputs are reset before the checks, so a bad index leaves null and 0 behind along with the
    // -1. Either pointer may be null, as when find_by_name asks for the name alone.
    if (name)
        *name = nullptr;
    if (type)
        *type = 0;
    t_atom *atoms = nullptr;
    if (!vyl::patcher::as_patcher(patcher) || index < 0 || index >= pairs(patcher, &atoms))
        return -1;
    if (name)
        *name = atom_getsym(atoms + 2 * index);
    if (type)
        *type = static_cast<t_fourcc>(atom_getlong(atoms + 2 * index + 1));
    return 0;
}

void jpatcher_savedependencies(t_object *patcher, t_dictionary *d)
{
    t_atom *atoms = nullptr;
    t_jpatcher *x = vyl::patcher::as_patcher(patcher);
    // A project keeps the dependencies of its patchers itself.
    const long n = x && d && !x->p_project ? pairs(patcher, &atoms) : 0;
    // An empty list writes no key, which jpatcher_restoredependencies reads back as an empty list.
    if (n == 0)
        return;
    std::vector<t_atom> entries(static_cast<size_t>(n));
    for (long k = 0; k < n; ++k) {
        t_dictionary *entry = dictionary_new();
        dictionary_appendsym(entry, gensym("name"), atom_getsym(atoms + 2 * k));
        t_symbol *type = nullptr;
        fileformat_filetypetosym(static_cast<t_fourcc>(atom_getlong(atoms + 2 * k + 1)), &type);
        dictionary_appendsym(entry, gensym("type"), type ? type : gensym(""));
        atom_setobj(&entries[static_cast<size_t>(k)], entry);
    }
    t_atomarray *array = atomarray_new(n, entries.data());
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    dictionary_appendatomarray(d, gensym("dependencies"), reinterpret_cast<t_object *>(array));
}

/* Each document read replaces the list: one without the key clears it. */
void jpatcher_restoredependencies(t_object *patcher, t_dictionary *d)
{
    t_jpatcher *x = vyl::patcher::as_patcher(patcher);
    if (!x || !d)
        return;
    // Must come before the early return below, since a document may hold a cache but no declared
    // dependencies.
    keep_read_cache(x, d);
    if (t_atomarray *list = list_of(patcher, false))
        atomarray_clear(list);
    t_object *array = nullptr;
    if (dictionary_getatomarray(d, gensym("dependencies"), &array) != KERNEL_ERR_NONE || !array)
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    for (long k = 0; k < count; ++k) {
        if (!atomisdictionary(atoms + k))
            continue;
        auto *entry = static_cast<t_dictionary *>(atom_getobj(atoms + k));
        t_symbol *name = nullptr, *type = nullptr;
        if (dictionary_getsym(entry, gensym("name"), &name) != KERNEL_ERR_NONE || !name || !name->s_name[0])
            continue;
        // A missing type leaves 0, so the entry is kept as one of any type rather than dropped.
        t_fourcc code = 0;
        if (dictionary_getsym(entry, gensym("type"), &type) == KERNEL_ERR_NONE && type && type->s_name[0])
            fileformat_symtofiletype(type, &code);
        // Added straight to the list rather than through the controller, unlike the "dependency"
        // message. Repeated entries in the document are refused here, and the result is ignored so
        // that reading goes on.
        jpatcher_adddependency(patcher, name, code);
    }
}
