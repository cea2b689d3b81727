/*
 * The table of transform defaults, read once from the first
 * "transform-defaults.json" found on the search path.  No such file ships
 * with Vyl; a package or the user may put one there, also while Vyl runs,
 * so a missing file is looked for again at the next question.  Entries of
 * the wrong kind (a class entry that is no dictionary, an attribute entry
 * that is a dictionary) are no defaults.
 */
#include "vyl/internal/transform_defaults.h"

#include <mutex>

#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/pathobject.h"

namespace {

constexpr const char *k_file_name = "transform-defaults.json";

std::mutex s_lock;
t_dictionary *s_table = nullptr; // kept while the program runs, read-only

/* The table, read when first found; null while there is no file.  A file
   that cannot be read as a dictionary is taken as an empty table, so it is
   not read (and complained about) again at every question. */
t_dictionary *table()
{
    if (s_table)
        return s_table;
    char name[MAX_PATH_CHARS];
    t_pathid folder = 0;
    if (locateanyfile(k_file_name, name, &folder) != 0)
        return nullptr;
    t_dictionary *read = nullptr;
    if (dictionary_read(name, static_cast<short>(folder), &read) != KERNEL_ERR_NONE || !read)
        read = dictionary_new();
    s_table = read;
    return s_table;
}

} // namespace

long transformdefaults_lookup(t_symbol *classname, t_symbol *attrname, long *count, t_atom **atoms)
{
    if (!classname || !attrname || !count || !atoms)
        return -1;
    std::lock_guard<std::mutex> hold(s_lock);
    t_dictionary *all = table();
    t_object *entry = nullptr;
    if (!all || dictionary_getdictionary(all, classname, &entry) != KERNEL_ERR_NONE || !entry)
        return -1;
    auto *of_class = reinterpret_cast<t_dictionary *>(entry);
    long stored = 0;
    t_atom *values = nullptr;
    if (dictionary_getatoms(of_class, attrname, &stored, &values) != KERNEL_ERR_NONE || stored < 1 || !values)
        return -1;
    if (stored == 1 && atomisdictionary(values))
        return -1;
    *count = 0;
    *atoms = nullptr;
    return copyatoms(stored, values, count, atoms) == KERNEL_ERR_NONE ? 0 : -1;
}
