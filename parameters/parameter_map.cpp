/*
 * The mapping table of a top-level patcher, kept in its extension record
 * under "##parameter_maps##": which control (a source type, "midi" or
 * "key", and a source name) drives which parameter (by long name), over
 * which range and in which mode.  Here the table as a document holds it
 * under "parameter_map", read and written in its settled form; learning,
 * source events and the window come with the mapping editor.
 */
#include <cmath>
#include <cstdint>
#include <vector>

#include "vyl/internal/parameter.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

constexpr double k_epsilon = 2.220446049250313e-16;

struct Mapping {
    t_symbol *type = nullptr;
    t_symbol *source = nullptr;
    t_symbol *destination = nullptr;
    double min = 0;
    double max = 1;
    double scale = 1;
    t_atom_long steps = 0;
    uint32_t flags = 0;
    char active = 1;
    int32_t relative = 0;
    int32_t trigger = 0;
    int32_t pickup = 0;
};

struct t_parameter_map {
    t_object ob;
    t_object *patcher;
    std::vector<Mapping> *mappings; /* in the order they were made */
};

t_class *s_class = nullptr;

t_symbol *sym_table()
{
    static t_symbol *const s = gensym("##parameter_maps##");
    return s;
}

bool registered_type(t_symbol *type)
{
    return type == gensym("midi") || type == gensym("key");
}

void *table_new(t_object *patcher)
{
    auto *x = static_cast<t_parameter_map *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->patcher = patcher;
    x->mappings = new std::vector<Mapping>;
    return x;
}

void table_free(t_parameter_map *x)
{
    delete x->mappings;
}

t_parameter_map *table_of(t_object *patcher, bool create)
{
    if (!patcher || jpatcher_get_toppatcher(patcher) != patcher || !s_class)
        return nullptr;
    t_object *found = nullptr;
    if (object_obex_lookup(patcher, sym_table(), &found) == KERNEL_ERR_NONE && found)
        return reinterpret_cast<t_parameter_map *>(found);
    if (!create)
        return nullptr;
    auto *made = static_cast<t_parameter_map *>(table_new(patcher));
    if (made)
        object_obex_store(patcher, sym_table(), &made->ob);
    return made;
}

template <typename T> void read_long(t_dictionary *d, const char *key, T &field)
{
    t_atom_long value = 0;
    if (dictionary_getlong(d, gensym(key), &value) == KERNEL_ERR_NONE)
        field = static_cast<T>(value);
}

/* One mapping dictionary of the saved form; false without "srcname". */
bool read_mapping(t_dictionary *d, Mapping &m)
{
    if (dictionary_getsym(d, gensym("srcname"), &m.source) != KERNEL_ERR_NONE || !m.source)
        return false;
    read_long(d, "flags", m.flags);
    dictionary_getfloat(d, gensym("min"), &m.min);
    dictionary_getfloat(d, gensym("max"), &m.max);
    dictionary_getfloat(d, gensym("scale"), &m.scale);
    read_long(d, "steps", m.steps);
    read_long(d, "active", m.active);
    read_long(d, "relative", m.relative);
    if (dictionary_hasentry(d, gensym("trigger")))
        read_long(d, "trigger", m.trigger);
    else
        read_long(d, "toggle", m.trigger);
    read_long(d, "pickup", m.pickup);
    return true;
}

t_dictionary *saved_mapping(const Mapping &m)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("srcname"), m.source);
    dictionary_appendfloat(d, gensym("min"), m.min);
    dictionary_appendfloat(d, gensym("max"), m.max);
    if (std::fabs(m.scale - 1) > k_epsilon)
        dictionary_appendfloat(d, gensym("scale"), m.scale);
    if (m.steps)
        dictionary_appendfloat(d, gensym("steps"), static_cast<double>(m.steps));
    if (m.flags)
        dictionary_appendlong(d, gensym("flags"), m.flags);
    if (!m.active)
        dictionary_appendlong(d, gensym("active"), 0);
    const std::pair<const char *, int32_t> modes[] = {
        {"relative", m.relative}, {"trigger", m.trigger}, {"pickup", m.pickup}};
    for (const auto &mode : modes)
        if (mode.second)
            dictionary_appendlong(d, gensym(mode.first), mode.second);
    return d;
}

/* Each parameter has at most one mapping of a source type. */
void store(t_parameter_map *x, const Mapping &m)
{
    for (Mapping &kept : *x->mappings)
        if (kept.type == m.type && kept.destination == m.destination) {
            kept = m;
            return;
        }
    x->mappings->push_back(m);
}

void read_type(t_parameter_map *x, t_symbol *type, t_dictionary *byname)
{
    long count = 0;
    t_symbol **names = nullptr;
    dictionary_getkeys_ordered(byname, &count, &names);
    for (long k = 0; k < count; ++k) {
        t_object *entry = nullptr;
        Mapping m;
        m.type = type;
        m.destination = names[k];
        if (dictionary_getdictionary(byname, names[k], &entry) == KERNEL_ERR_NONE && entry &&
            read_mapping(reinterpret_cast<t_dictionary *>(entry), m))
            store(x, m);
        else
            object_error(x->patcher, "parameter_map: mapping of %s is not readable: left out", names[k]->s_name);
    }
    if (names)
        dictionary_freekeys(byname, count, names);
}

/* The source type and parameter a mapping dictionary names. */
bool read_key(t_dictionary *d, Mapping &m)
{
    return d && dictionary_getsym(d, gensym("srctype"), &m.type) == KERNEL_ERR_NONE && registered_type(m.type) &&
           dictionary_getsym(d, gensym("dstname"), &m.destination) == KERNEL_ERR_NONE && m.destination;
}

std::vector<Mapping>::iterator find_mapping(t_parameter_map *x, const Mapping &key)
{
    auto it = x->mappings->begin();
    while (it != x->mappings->end() && !(it->type == key.type && it->destination == key.destination))
        ++it;
    return it;
}

} // namespace

void parameter_map_init(void)
{
    if (s_class)
        return;
    t_class *c = class_new("_parameter_map", as_method(table_new), as_method(table_free), sizeof(t_parameter_map),
                           nullptr, ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_class = c;
}

t_kernel_err parameter_map_fromdictionary_direct(t_object *patcher, t_dictionary *d, long onlyexisting)
{
    t_parameter_map *x = table_of(patcher, true);
    if (!x || !d)
        return -1;
    t_object *saved = nullptr;
    if (!dictionary_hasentry(d, gensym("parameter_map")))
        return 0;
    if (dictionary_getdictionary(d, gensym("parameter_map"), &saved) != KERNEL_ERR_NONE || !saved) {
        object_error(patcher, "\"parameter_map\" is not a dictionary: left out");
        return -1;
    }
    x->mappings->clear();
    // No parameter has a box of its own yet, so keeping only the mappings
    // of existing parameters keeps none.
    if (onlyexisting)
        return 0;
    auto *bytype = reinterpret_cast<t_dictionary *>(saved);
    long count = 0;
    t_symbol **types = nullptr;
    dictionary_getkeys_ordered(bytype, &count, &types);
    for (long k = 0; k < count; ++k) {
        t_object *byname = nullptr;
        if (registered_type(types[k]) && dictionary_getdictionary(bytype, types[k], &byname) == KERNEL_ERR_NONE &&
            byname)
            read_type(x, types[k], reinterpret_cast<t_dictionary *>(byname));
        else
            object_error(patcher, "parameter_map: source type %s is not known: left out", types[k]->s_name);
    }
    if (types)
        dictionary_freekeys(bytype, count, types);
    return 0;
}

t_kernel_err parameter_map_appendtodictionary(t_object *patcher, t_dictionary *d)
{
    t_parameter_map *x = table_of(patcher, false);
    if (!x || !d)
        return -1;
    if (x->mappings->empty())
        return 0;
    t_dictionary *bytype = dictionary_new();
    for (const Mapping &m : *x->mappings) {
        t_object *byname = nullptr;
        if (dictionary_getdictionary(bytype, m.type, &byname) != KERNEL_ERR_NONE || !byname) {
            byname = reinterpret_cast<t_object *>(dictionary_new());
            dictionary_appenddictionary(bytype, m.type, byname);
        }
        dictionary_appenddictionary(reinterpret_cast<t_dictionary *>(byname), m.destination,
                                    reinterpret_cast<t_object *>(saved_mapping(m)));
    }
    dictionary_appenddictionary(d, gensym("parameter_map"), reinterpret_cast<t_object *>(bytype));
    return 0;
}

t_kernel_err parameter_map_docreate_direct(t_object *patcher, t_dictionary *mapinfo)
{
    t_parameter_map *x = table_of(patcher, true);
    Mapping m;
    if (!x || !read_key(mapinfo, m) || !read_mapping(mapinfo, m))
        return -1;
    store(x, m);
    return 0;
}

t_kernel_err parameter_map_dodelete_direct(t_object *patcher, t_dictionary *mapinfo)
{
    t_parameter_map *x = table_of(patcher, false);
    Mapping key;
    if (!x || !read_key(mapinfo, key))
        return -1;
    auto found = find_mapping(x, key);
    if (found == x->mappings->end())
        return -1;
    x->mappings->erase(found);
    return 0;
}

t_kernel_err parameter_map_doupdate_direct(t_object *patcher, t_dictionary *old, t_dictionary *made)
{
    t_parameter_map *x = table_of(patcher, false);
    Mapping m;
    if (!x || !read_key(old, m) || !made)
        return -1;
    auto found = find_mapping(x, m);
    if (found == x->mappings->end() || !read_mapping(made, m))
        return -1;
    *found = m;
    return 0;
}
