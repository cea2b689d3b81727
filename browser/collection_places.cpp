/*
 * Where collections are kept and how they are found: the user's
 * "collections" folder (one ".vylcoll" file each), the built-in list file
 * among the application's folders, and each package's "collections"
 * folder; listing names and dictionaries by scope, finding by name, and
 * the user's deletes, renames and updates, each announced by the manager.
 * Names that are no single file name are refused, so a list from outside
 * never writes or deletes elsewhere.
 */
#include <string>
#include <vector>

#include "vyl/internal/collection.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/registration.h"
#include "vyl/post.h"
#include "vyl/internal/types.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/symbol.h"
#include "vyl/locatefile.h"
#include "vyl/pathobject.h"
#include "vyl/path.h"
#include "vyl/path_folder.h"
#include "vyl/pathlist.h"
#include "vyl/special_folders.h"

namespace {

// Both appended to make a file name and cut off again when a folder is listed.
const char *const kSuffix = ".vylcoll";

// Puts the name into a file name unchanged, so callers check it with collection_name_isvalid or
// refused first.
std::string file_of(t_symbol *name)
{
    return std::string(name->s_name) + kSuffix;
}

// Only the result of the conversion matters; the path it writes is dropped.
bool exists(short path, const std::string &file)
{
    char posix[MAX_PATH_CHARS];
    return path_toposixfile(path, file.c_str(), 1, posix) == 0;
}

/* The folder asked for, path 0 meaning the user's. */
short folder_or_user(short path)
{
    return path ? path : collection_userfolder(false);
}

// Returns true after posting an error, so callers leave at once. A null name is refused as well
// and shown as empty.
bool refused(t_symbol *name, const char *what)
{
    if (name && collection_name_isvalid(name->s_name))
        return false;
    object_error(nullptr, "collection: can't %s \"%s\": not a name for a collection file", what,
                 name ? name->s_name : "");
    return true;
}

// The manager is reached through the symbol's s_thing, which is used without a test; hence the
// class setup before it.
void notify(const char *what, t_symbol *name)
{
    collection_initclass();
    object_notify(gensym("##collectionmanager##")->s_thing, gensym(what), name);
}

// The caller owns the result. A file that can't be read as a dictionary gives null without a
// message; one that reads but holds no fitting collection is reported.
t_collection *read_file(short path, const std::string &file)
{
    t_dictionary *d = nullptr;
    if (dictionary_read(file.c_str(), path, &d) != 0 || !d)
        return nullptr;
    t_collection *x = collection_fromdictionary(d);
    object_free(d);
    if (x && collection_paths_fit(x))
        return x;
    object_error(nullptr, "collection: %s is no collection (a name and contents, paths of at most 2047 bytes)",
                 file.c_str());
    if (x)
        object_free(x);
    return nullptr;
}

// The caller frees the list. Null stands for any failure, and collectionlist_getsize and
// collectionlist_getnamed accept it.
t_collectionlist *read_list(const char *file, short path)
{
    t_object *list = nullptr;
    return collectionlist_read(file, path, &list) == 0 ? reinterpret_cast<t_collectionlist *>(list) : nullptr;
}

/* Each place of the scopes, in order: a folder and, for the built-in
   list, its file. */
struct Place {
    short path;
    // Null means the folder holds one file per collection.
    const char *listfile;
};

// Scopes are bits and may be combined. The order matters: collection_findnamed takes the first
// hit, so a user's collection hides a built-in or package one of the same name. Folders that come
// back as 0 are left out, because path 0 would later be taken for the user's folder.
std::vector<Place> places(long scope)
{
    std::vector<Place> out;
    if (scope & COLLECTION_SCOPE_USER)
        if (short user = collection_userfolder(false))
            out.push_back({user, nullptr});
    if (scope & COLLECTION_SCOPE_FACTORY)
        if (short factory = collection_factoryfolder())
            out.push_back({factory, COLLECTION_FACTORY_FILE});
    if (scope & COLLECTION_SCOPE_PACKAGES)
        for (const t_collection_packagefolder &p : collection_packagefolders())
            out.push_back({p.path, nullptr});
    return out;
}

// Adds a new dictionary and leaves the collection to the caller. Null is skipped, so a file that
// failed to read adds no entry.
void append_dictionary(t_atomarray *into, t_collection *x)
{
    if (!x)
        return;
    t_atom a;
    atom_setobj(&a, collection_todictionary(x));
    atomarray_appendatom(into, &a);
}

} // namespace

// Returns 0 when there is no folder. Lookups pass false and so never create it; only saving an
// update asks for it to be made.
short collection_userfolder(bool make)
{
    const t_pathid user = path_uservylfolder();
    t_pathid folder = 0;
    if (!user)
        return 0;
    char posix[MAX_PATH_CHARS];
    if (path_toposixfile(user, "collections", 1, posix) == 0 && path_getpath(user, "collections", &folder) == 0)
        return short(folder);
    if (!make || path_createfolder(user, "collections", &folder) != 0)
        return 0;
    return short(folder);
}

// Found only if the list file is in it, so a folder without the file counts as no built-in place.
short collection_factoryfolder(void)
{
    t_pathid folder = 0;
    return path_sysnameinpath("interfaces", &folder) == 0 && exists(short(folder), COLLECTION_FACTORY_FILE)
               ? short(folder)
               : 0;
}

std::vector<t_collection_packagefolder> collection_packagefolders(void)
{
    std::vector<t_collection_packagefolder> out;
    t_linklist *list = packages_createsubpathlist("collections", 0);
    for (t_atom_long i = 0; list && i < linklist_getsize(list); ++i) {
        // The list's entries are folder ids stored as pointers, not objects to dereference.
        const auto folder = static_cast<t_pathid>(reinterpret_cast<t_ptr_int>(linklist_getindex(list, i)));
        char name[MAX_PATH_CHARS] = "", package[MAX_PATH_CHARS] = "";
        t_pathid parent = 0, above = 0;
        // The package's name is that of the parent folder: for "Foo/collections" the first call
        // yields the parent's id and the second "Foo". A folder whose parent can't be named is
        // left out.
        if (path_getname(folder, name, &parent) == 0 && parent && path_getname(parent, package, &above) == 0 &&
            package[0])
            out.push_back({package, short(folder)});
    }
    if (list)
        object_free(list);
    return out;
}

// The caller owns the result. With a list file the name may be a "container/member" path; without
// one it must be valid as a file name.
t_collection *collection_getnamedinvol(const char *listfile, short path, t_symbol *name)
{
    path = folder_or_user(path);
    if (!path || !name || !name->s_name[0])
        return nullptr;
    if (!listfile)
        return collection_name_isvalid(name->s_name) ? read_file(path, file_of(name)) : nullptr;
    t_collectionlist *list = read_list(listfile, path);
    // The found collection belongs to the list, so it is cloned before the list is freed.
    t_collection *copy = collection_clone(collectionlist_getnamed(list, name));
    if (list)
        object_free(list);
    return copy;
}

// Appends to the names without clearing them, so that collection_getallnames can gather several
// places in one vector.
long collection_getnamesinvol(const char *listfile, short path, std::vector<t_symbol *> &names)
{
    path = folder_or_user(path);
    if (!path)
        return -1;
    if (listfile) {
        t_collectionlist *list = read_list(listfile, path);
        if (!list)
            return -1;
        const std::vector<t_symbol *> found = collectionlist_getnames(list);
        names.insert(names.end(), found.begin(), found.end());
        object_free(list);
        return 0;
    }
    t_folderstate *folder = path_openfolder(path);
    if (!folder)
        return -1;
    t_fourcc type = 0;
    char file[MAX_PATH_CHARS];
    while (path_foldernextfile(folder, &type, file, 0)) {
        const std::string text = file;
        // "Drums.vylcoll" has the suffix at 5 and gives "Drums"; a file called just ".vylcoll" has
        // it at 0 and is skipped.
        const size_t at = text.find(kSuffix);
        if (type == vyl_fourcc("mQur") && at != std::string::npos && at > 0)
            names.push_back(gensym(text.substr(0, at).c_str()));
    }
    path_closefolder(folder);
    return 0;
}

long collection_getallnames(t_atomarray **names, long scope)
{
    if (!names)
        return -1;
    *names = nullptr;
    std::vector<t_symbol *> all;
    // A place that fails to list is passed over and does not stop the others. Names found in
    // several places appear once for each.
    for (const Place &p : places(scope))
        collection_getnamesinvol(p.listfile, p.path, all);
    if (all.empty())
        return -1;
    *names = atomarray_new(0, nullptr);
    for (t_symbol *s : all) {
        t_atom a;
        atom_setsym(&a, s);
        atomarray_appendatom(*names, &a);
    }
    return 0;
}

// Succeeds even when nothing was found, with an empty array, unlike collection_getallnames. The
// caller frees the array, and the dictionaries go with it.
long collection_getall(t_atomarray **collections, long scope)
{
    t_atomarray *out = atomarray_new(0, nullptr);
    atomarray_flags(out, ATOMARRAY_FLAG_FREECHILDREN);
    for (const Place &p : places(scope)) {
        if (p.listfile) {
            t_collectionlist *list = read_list(p.listfile, p.path);
            // A list that could not be read is null and has size 0, so the loop does not run.
            for (t_atom_long i = 0; i < collectionlist_getsize(list); ++i)
                append_dictionary(out, collectionlist_getindex(list, i));
            if (list)
                object_free(list);
            continue;
        }
        std::vector<t_symbol *> names;
        collection_getnamesinvol(nullptr, p.path, names);
        for (t_symbol *name : names) {
            // Listing does not check names, so each is checked here before it becomes a file name
            // again.
            t_collection *x = collection_name_isvalid(name->s_name) ? read_file(p.path, file_of(name)) : nullptr;
            append_dictionary(out, x);
            if (x)
                object_free(x);
        }
    }
    if (collections)
        *collections = out;
    else
        object_free(out);
    return 0;
}

t_collection *collection_findnamed(t_symbol *name, long scope)
{
    for (const Place &p : places(scope))
        if (t_collection *x = collection_getnamedinvol(p.listfile, p.path, name))
            return x;
    return nullptr;
}

// Reaches only the user's folder; built-in and package collections can't be deleted. The manager
// is told after the file is gone.
long collection_deletenamed(t_symbol *name)
{
    if (refused(name, "delete"))
        return -1;
    const short folder = collection_userfolder(false);
    if (!folder || !exists(folder, file_of(name)) || path_deletefile(file_of(name).c_str(), folder) != 0)
        return -1;
    notify("delete", name);
    return 0;
}

long collection_renamenamed(t_symbol *oldname, t_symbol *newname)
{
    if (refused(oldname, "rename") || refused(newname, "rename to"))
        return -1;
    const short folder = collection_userfolder(false);
    // Symbols are unique for their text, so comparing pointers compares names. Without this test,
    // an unchanged name would be reported below as already existing.
    if (!folder || oldname == newname)
        return -1;
    if (exists(folder, file_of(newname))) {
        object_error(nullptr, "collection: can't rename \"%s\": \"%s\" exists", oldname->s_name, newname->s_name);
        return -1;
    }
    t_collection *x = collection_getnamedinvol(nullptr, folder, oldname);
    if (!x)
        return -1;
    // The new file is written before the old one is deleted, so a failed write leaves the old file
    // in place.
    x->name = newname;
    const long err = collection_write(x, folder);
    object_free(x);
    if (err != 0)
        return -1;
    return collection_deletenamed(oldname);
}

// Saves each file list and query as a file in the user's folder. Other types are skipped and count
// neither as written nor as failed.
long collection_updatefromdictionary(t_dictionary *d)
{
    t_object *made = nullptr;
    if (collectionlist_fromdictionary(d, "(dictionary)", &made) != 0)
        return -1;
    auto *list = reinterpret_cast<t_collectionlist *>(made);
    long written = 0, failed = 0;
    for (t_atom_long i = 0; i < collectionlist_getsize(list); ++i) {
        t_collection *x = collectionlist_getindex(list, i);
        if (x->type != COLLECTION_FILELIST && x->type != COLLECTION_QUERY)
            continue;
        // Asked for inside the loop, so the folder is created only once there is something to
        // save.
        const short folder = collection_userfolder(true);
        if (folder && collection_write(x, folder) == 0)
            ++written;
        else
            ++failed;
    }
    object_free(list);
    // Two written and one container skipped gives 0. One written and one failed gives -1, though
    // the first file stays; so does a list of containers alone, as nothing was written.
    return written > 0 && failed == 0 ? 0 : -1;
}
