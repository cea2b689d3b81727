/*
 * The class factory behind the creator "#N": newload's fixed order of
 * search, the load override the MIDI driver loader sets, and the external
 * loader's road from a file to its class.  A call saves the thing of "#P"
 * and puts it back after the class, abstraction and failure roads, so an
 * abstraction whose contents are built by nested calls leaves the outer
 * patcher current; the legacy constructor road leaves "#P" as the
 * constructor set it (an old patcher rebinds it for the messages that
 * follow).
 */
#include "vyl/internal/classfactory.h"

#include <cstring>
#include <string>

#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/external.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/legacy_creator.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/nametab.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"
#include "vyl/typelist.h"

namespace {

constexpr size_t k_name_max = 512;

struct Override {
    t_fourcc type = 0;
    short folder = 0;
};

Override s_override;

void restore_patcher(t_object *saved)
{
    _sym_(pound_P)->s_thing = saved;
}

t_object *box_being_built()
{
    return _sym_(pound_B)->s_thing;
}

/* Patchers and documents like them, and externals; externals alone. */
const t_fourcc *patchers_and_externals(short *count)
{
    static t_typelist list;
    static short n = 0;
    if (!n)
        typelist_make(list, TYPELIST_PATCHERS | TYPELIST_EXTERNALS, &n);
    *count = n;
    return list;
}

const t_fourcc *externals(short *count)
{
    static t_typelist list;
    static short n = 0;
    if (!n)
        typelist_make(list, TYPELIST_EXTERNALS, &n);
    *count = n;
    return list;
}

/* The search along the search path.  The locator finds a file by its path
   name only, and ignores the type list, so the factory keeps only the types
   it asked for; where the search path lands this becomes the plain call. */
bool locate_on_search_path(char *name, short *path, t_fourcc *type)
{
    short count = 0;
    const t_fourcc *types = patchers_and_externals(&count);
    t_pathid found = 0;
    t_fourcc found_type = 0;
    if (locatefile_extended(name, &found, &found_type, types, count) != 0)
        return false;
    if (!typelist_included(found_type, types, count))
        return false;
    *path = found;
    *type = found_type;
    return true;
}

/* A reference page: a text file of the kind "reffile", which the file
   kinds will name; until then, the reference pages' own double suffix. */
bool is_reference_page(const char *name, short, t_fourcc type)
{
    if (type != vyl_fourcc("TEXT"))
        return false;
    char suffix[k_name_max] = ".xml"; /* the last suffix, which the call widens to the double one */
    return fileformat_isxml_doublesuffix(name, suffix) && strcasecmp(suffix, ".vylref.xml") == 0;
}

/* The package whose server listing names an external of this name. */
void hint_package(t_symbol *s)
{
    auto *packages = packages_getserverpackages();
    if (!packages)
        return;
    long nkeys = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(packages, &nkeys, &keys);
    for (long k = 0; k < nkeys; ++k) {
        t_object *package = nullptr, *filelist = nullptr;
        long count = 0;
        t_atom *files = nullptr;
        if (dictionary_getdictionary(packages, keys[k], &package) != KERNEL_ERR_NONE || !package ||
            dictionary_getdictionary(reinterpret_cast<t_dictionary *>(package), gensym("filelist"), &filelist) !=
                KERNEL_ERR_NONE ||
            !filelist ||
            dictionary_getatoms(reinterpret_cast<t_dictionary *>(filelist), gensym("externals"), &count, &files) !=
                KERNEL_ERR_NONE)
            continue;
        for (long f = 0; f < count; ++f) {
            std::string file = atom_getsym(files + f)->s_name;
            if (gensym(file.substr(0, file.rfind('.')).c_str()) == s) {
                object_bug(box_being_built(), "%s: object is available in the %s package", s->s_name,
                           keys[k]->s_name);
                dictionary_freekeys(packages, nkeys, keys);
                return;
            }
        }
    }
    if (keys)
        dictionary_freekeys(packages, nkeys, keys);
}

/* The file of a name in the folder the next load looks in first: the name
   itself, or the name with the first suffix of the folder's file type. */
void name_in_override_folder(char *name)
{
    if (path_exists(s_override.folder, name))
        return;
    t_symbol *suffix = nullptr;
    fileformat_typetofirstsuffix(s_override.type, &suffix);
    if (!suffix || !suffix->s_name[0])
        return;
    const std::string suffixed = std::string(name) + suffix->s_name;
    if (suffixed.size() < k_name_max && path_exists(s_override.folder, suffixed.c_str()))
        strncpy_zero(name, suffixed.c_str(), k_name_max);
}

void *not_found(t_symbol *s, t_object *saved)
{
    object_error(box_being_built(), "%s: %s", s->s_name, str_tr("No such object"));
    hint_package(s);
    restore_patcher(saved);
    return nullptr;
}

} // namespace

void classfactory_init(void)
{
    nametab_init();
}

void loader_setpath(long type, short path)
{
    s_override.type = t_fourcc(type);
    s_override.folder = path;
}

void *newload(t_symbol *s, long argc, t_atom *argv)
{
    void *made = newload_internal(s, short(argc), argv, 1);
    s_override = {};
    return made;
}

void *newload_internal(t_symbol *s, short argc, t_atom *argv, short setclass)
{
    if (!s)
        return nullptr;
    t_object *saved = _sym_(pound_P)->s_thing;
    short found = 0;
    void *made = auxtable_search(&found, s, argc, argv);
    if (made || found) {
        restore_patcher(saved);
        return made;
    }
    if (class_load(s) == 0) {
        made = auxtable_search(&found, s, argc, argv);
        if (made || found) {
            restore_patcher(saved);
            return made;
        }
    }
    char name[k_name_max];
    bool in_table = nametab_filename(name, s) != 0;
    t_object *creator = legacy_creator();
    t_symbol *file = gensym(name);
    if (in_table && creator && file != s && zgetfn(creator, file))
        return typedmess(creator, file, argc, argv);

    short path = 0;
    t_fourcc type = s_override.type;
    if (!s_override.folder && !locate_on_search_path(name, &path, &type))
        return not_found(s, saved);
    short count = 0;
    const t_fourcc *external = externals(&count);
    if (!in_table && typelist_included(type, external, count) && count) {
        if ((made = auxtable_checkname(name, argc, argv))) {
            restore_patcher(saved);
            return made;
        }
    }
    if (s_override.folder) {
        name_in_override_folder(name);
        path = s_override.folder;
        type = s_override.type;
        s_override = {};
    }
    if (type && typelist_included(type, external, count))
        return extload(name, path, &s, argc, argv);
    if (is_reference_page(name, path, type))
        return not_found(s, saved);
    made = intload_type(name, path, type, nullptr, argc, argv, 0);
    if (!made)
        return not_found(s, saved);
    if (setclass && object_classname(made) == _sym_(jpatcher))
        object_method(made, gensym("setclass"));
    restore_patcher(saved);
    return made;
}

void *auxtable_search(short *found, t_symbol *s, short argc, t_atom *argv)
{
    if (!found)
        return nullptr;
    *found = 0;
    if (g_vyl_memislow) {
        *found = 1;
        return nullptr;
    }
    t_class *c = class_getifloaded_casefree(_sym_(box), s);
    if (!c)
        return nullptr;
    *found = 1;
    return object_new_typed(_sym_(box), c->c_sym, argc, argv);
}

void *auxtable_checkname(char *name, short argc, t_atom *argv)
{
    t_symbol *classname = name ? auxtable_checksym(gensym(name)) : nullptr;
    return classname ? object_new_typed(_sym_(box), classname, argc, argv) : nullptr;
}

t_symbol *auxtable_checksym(t_symbol *s)
{
    t_class *c = s ? class_findbyname_casefree(_sym_(box), s) : nullptr;
    return c ? c->c_sym : nullptr;
}

long classfactory_load_class(t_symbol *s)
{
    if (!s)
        return -1;
    char name[k_name_max];
    nametab_filename(name, s);
    short path = 0;
    t_fourcc type = 0;
    if (!locate_on_search_path(name, &path, &type))
        return -1;
    t_symbol *objectname = s;
    nametab_objectname(name, &objectname);
    short count = 0;
    const t_fourcc *external = externals(&count);
    if (!typelist_included(type, external, count))
        return -1; // a patcher of that name is an abstraction, not a class
    return external_load(name, path, &objectname);
}

void *extload(char *filename, short path, t_symbol **s, short argc, t_atom *argv)
{
    if (g_vyl_memislow || !filename || !s || !*s)
        return nullptr;
    if (external_load(filename, path, s) != 0)
        return nullptr;
    short found = 0;
    if (void *made = auxtable_search(&found, *s, argc, argv))
        return made;
    if (std::strcmp(filename, (*s)->s_name) == 0)
        return nullptr;
    char stripped[k_name_max];
    strncpy_zero(stripped, filename, sizeof stripped);
    short count = 0;
    const t_fourcc *external = externals(&count);
    fileformat_stripsuffix(stripped, external, count);
    return auxtable_search(&found, gensym(stripped), argc, argv);
}
