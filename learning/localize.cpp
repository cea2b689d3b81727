/*
 * The interface's element labels (see vyl/internal/localize.h): groups by
 * name, each a table from identifier to its translated label.  A group met
 * again replaces the older one; an element without a label stands for
 * itself.
 */
#include "vyl/internal/localize.h"

#include <algorithm>
#include <map>

#include "vyl/dictionary.h"
#include "vyl/internal/json_entries.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/locatefile.h"
#include "vyl/pathlist.h"
#include "vyl/translation.h"

namespace {

using vyl::learning::array_entry;
using vyl::learning::dictionary_at;
using vyl::learning::text_of;

using Labels = std::map<t_symbol *, t_symbol *>; // id -> label, null when none was given

// A function-local static is built on first use, so the table is ready whenever the first caller
// arrives.
std::map<t_symbol *, Labels> &groups()
{
    static std::map<t_symbol *, Labels> table;
    return table;
}

const char k_file[] = "vylelements.json";

} // namespace

long localize_init(void)
{
    t_pathid folder = 0;
    if (short err = path_sysnameinpath("interfaces", &folder))
        return err;
    char name[sizeof k_file];
    // The size of the array counts the terminating null, so the copy in name is a complete string.
    // A writable copy is needed because the callee takes a plain char pointer.
    std::copy(k_file, k_file + sizeof k_file, name);
    return localize_interface_fromfile(name, static_cast<short>(folder));
}

long localize_interface_fromfile(char *name, short path)
{
    t_path_fileinfo info{};
    if (!name || path_fileinfo(name, path, &info) != 0)
        return -1;
    return localize_interface_fromjsonfile(name, path);
}

long localize_interface_fromjsonfile(char *name, short path)
{
    t_dictionary *d = nullptr;
    t_kernel_err err = dictionary_read(name, path, &d);
    // A read error is passed on as it is; a read that reports success but yields no dictionary
    // becomes -1.
    if (err != KERNEL_ERR_NONE || !d)
        return err != KERNEL_ERR_NONE ? err : -1;
    long count = 0;
    t_atom *atoms = nullptr;
    array_entry(d, "vylelements", &count, &atoms);
    // Entries that are not dictionaries are skipped, and the rest still load.
    for (long i = 0; i < count; ++i)
        if (t_dictionary *group = dictionary_at(atoms + i))
            localize_class_fromdictionary(group);
    // The tables hold symbols and no pointers into d, so d can be freed here.
    object_free(d);
    return 0;
}

void localize_class_fromdictionary(t_dictionary *group)
{
    Labels labels;
    // Labels gather in a local table that is installed only if a name comes back. A nameless group
    // therefore changes nothing, and a known one is replaced whole, not merged.
    const char *name = vyl::learning::read_group(group, [&](t_dictionary *element, const char *id) {
        const char *label = text_of(element, "label");
        labels[gensym(id)] = label ? symbol_tr(gensym(label)) : nullptr;
    });
    if (name)
        groups()[gensym(name)] = std::move(labels);
}

// Returns 0 with the label, or -1 with the identifier's own name, or "" when id is null. Keys
// compare by pointer, so both arguments must be interned symbols. The text belongs to the symbol
// and must not be freed; text may be null to test only.
long localize_lookupstring(t_symbol *group, t_symbol *id, char **text)
{
    static char empty[] = "";
    char *own = id ? const_cast<char *>(id->s_name) : empty;
    auto in_group = group ? groups().find(group) : groups().end();
    if (in_group != groups().end() && id) {
        auto found = in_group->second.find(id);
        if (found != in_group->second.end() && found->second) {
            if (text)
                *text = const_cast<char *>(found->second->s_name);
            return 0;
        }
    }
    if (text)
        *text = own;
    return -1;
}

void localize_clear(void)
{
    groups().clear();
}
