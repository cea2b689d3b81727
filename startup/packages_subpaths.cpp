/*
 * The folders of one name in every enabled package, which the search path,
 * the start-up folders and other subsystems ask for ("interfaces",
 * "styles", "init", ...); the files of one suffix in them; and the
 * "packages" class, whose "getsubpaths" answers those folders' path names.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <vector>

#include "packages_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/path_startup.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace vyl::packages {

namespace {

t_pathid pathid_of(void *item)
{
    return static_cast<t_pathid>(reinterpret_cast<t_ptr_int>(item));
}

/* A list of path ids, each entering once. */
class PathList {
public:
    PathList() : list_(linklist_new())
    {
        linklist_flags(list_, OBJ_FLAG_DATA);
    }
    void add(t_pathid path)
    {
        if (path && seen_.insert(path).second)
            linklist_append(list_, reinterpret_cast<void *>(static_cast<t_ptr_int>(path)));
    }
    t_linklist *take()
    {
        return list_;
    }

private:
    t_linklist *list_;
    std::set<t_pathid> seen_;
};

t_pathid subfolder(t_pathid folder, const char *name)
{
    t_pathid sub = 0;
    return folder && path_getpath(folder, name, &sub) == 0 && sub < 0 ? sub : 0;
}

/* The package's folder of that name: in a translated package, the
   translation's, else its own folder's. */
t_pathid package_subfolder(t_dictionary *info, const char *subname)
{
    const t_pathid vol = folder_of(info);
    if (!std::strcmp(subname, "."))
        return vol;
    if (t_pathid sub = subfolder(vol, subname))
        return sub;
    return subfolder(static_cast<t_pathid>(long_of(info, "basevol", 0)), subname);
}

bool has_suffix(const char *name, const char *suffix)
{
    const char *dot = std::strrchr(name, '.');
    return dot && !std::strcmp(dot, suffix);
}

/* The files of the suffix in one folder; a base name met before is
   refused with a warning. */
void collect_files(t_pathid folder, const char *subname, const char *suffix, std::set<t_symbol *> &names,
                   std::vector<t_packages_file *> &found)
{
    each_entry(folder, [&](t_fourcc type, char *name) {
        if (type == kFolderType || !has_suffix(name, suffix))
            return false;
        t_symbol *base = gensym(std::string(name, std::strrchr(name, '.')).c_str());
        if (!names.insert(base).second) {
            object_warn(nullptr, "multiple %s files named '%s', only the first one will be used", subname,
                        base->s_name);
            return false;
        }
        auto *file = reinterpret_cast<t_packages_file *>(sysmem_newptrclear(sizeof(t_packages_file)));
        if (file) {
            *file = {gensym(name), base, folder};
            found.push_back(file);
        }
        return false;
    });
}

char first_letter(const t_packages_file *file)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(file->filename->s_name[0])));
}

/* ---- The "packages" class ---- */

t_class *s_packages_class = nullptr;

void *packages_new(t_symbol *, long, t_atom *)
{
    return object_alloc(s_packages_class);
}

void packages_free(t_object *) {}

/* The absolute path names of the folders of a name in every package, as a
   new atom array in the result; none when there are none. */
t_kernel_err packages_getsubpaths(t_object *, t_symbol *, long argc, t_atom *argv, t_atom *rv)
{
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_SYM)
        return -1;
    const long extra = argc > 1 ? static_cast<long>(atom_getlong(argv + 1)) : 0;
    t_linklist *folders = subpath_list(atom_getsym(argv)->s_name, extra);
    if (linklist_getsize(folders) > 0 && rv) {
        t_atomarray *names = atomarray_new(0, nullptr);
        char name[MAX_PATH_CHARS];
        for (t_atom_long i = 0; names && i < linklist_getsize(folders); ++i) {
            if (path_topathname(pathid_of(linklist_getindex(folders, i)), "", name) != 0)
                continue;
            t_atom a;
            atom_setsym(&a, gensym(name));
            atomarray_appendatom(names, &a);
        }
        if (names)
            atom_setobj(rv, names);
    }
    object_free(folders);
    return 0;
}

} // namespace

t_pathid system_folder(const char *name)
{
    if (t_pathid found = subfolder(path_getsupportpath(), name))
        return found;
    return subfolder(path_getapppath(), name);
}

t_linklist *subpath_list(const char *subname, long extra)
{
    PathList list;
    const State &s = state();
    if (inactive() || !s.infos || !subname)
        return list.take();
    if (extra < 0)
        list.add(static_cast<t_pathid>(extra));
    else if (extra > 0)
        list.add(std::strcmp(subname, ".") ? system_folder(subname) : path_getsupportpath());
    long count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(s.infos, &count, &keys) != 0)
        return list.take();
    for (long i = 0; i < count; ++i) {
        t_dictionary *info = info_of(keys[i]);
        if (info && long_of(info, "enable", 1) != 0 && folder_of(info))
            list.add(package_subfolder(info, subname));
    }
    dictionary_freekeys(s.infos, count, keys);
    return list.take();
}

void packages_class_init()
{
    State &s = state();
    if (!s_packages_class) {
        t_class *c = class_new("packages", as_method(packages_new), as_method(packages_free), sizeof(t_object), nullptr,
                               ATOMTYPE_GIMME, 0);
        if (!c)
            return;
        c->c_flags |= CLASS_FLAG_OWNER;
        class_addmethod(c, as_method(packages_getsubpaths), "getsubpaths", ATOMTYPE_GIMMEBACK, 0);
        class_register(_sym_(nobox), c);
        s_packages_class = c;
    }
    if (!s.packages)
        s.packages = static_cast<t_object *>(object_new_typed(_sym_(nobox), gensym("packages"), 0, nullptr));
}

} // namespace vyl::packages

using namespace vyl::packages;

long packages_getsubpathcontents(const char *subname, const char *suffix, long extra, t_linklist **list,
                                 t_dictionary **dict)
{
    t_linklist *folders = subpath_list(subname, extra);
    std::set<t_symbol *> names;
    std::vector<t_packages_file *> found;
    for (t_atom_long i = 0; suffix && i < linklist_getsize(folders); ++i)
        collect_files(pathid_of(linklist_getindex(folders, i)), subname ? subname : "", suffix, names, found);
    std::stable_sort(found.begin(), found.end(), [](const t_packages_file *a, const t_packages_file *b) {
        return first_letter(a) < first_letter(b);
    });
    if (dict) {
        *dict = dictionary_new();
        for (t_packages_file *file : found)
            dictionary_appendobject_flags(*dict, file->basename, reinterpret_cast<t_object *>(file), OBJ_FLAG_MEMORY);
    } else {
        for (t_packages_file *file : found)
            sysmem_freeptr(file);
    }
    if (list)
        *list = folders;
    else
        object_free(folders);
    return 0;
}
