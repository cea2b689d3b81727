/*
 * Lists of collections, as the built-in list file holds them: the
 * "collectionlist" object, its names (members of containers as
 * "container/member" paths, the containers themselves unnamed), finding
 * by such a path, and reading and writing the list file ({"collections":
 * [...]}).  An entry that is no collection, or whose paths grow past what
 * a path may hold, is left out with a line naming the file.
 */
#include <cstring>
#include <new>
#include <string>

#include "vyl/internal/class.h"
#include "vyl/internal/collection.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/registration.h"
#include "vyl/post.h"
#include "vyl/internal/types.h"
#include "vyl/internal/symbol.h"

namespace {

/* The longest "container/member" path a list names. */
constexpr size_t kLongestPath = 2047;

// Set once by collectionlist_initclass, and what collectionlist_new allocates from.
t_class *s_list_class = nullptr;

// The list owns its collections and frees them here, so one that must outlive the list has to be
// copied first, as collection_getnamedinvol does.
void list_free(t_collectionlist *x)
{
    // Null when collectionlist_new got the object but not the vector and frees the half-made list.
    if (!x->items)
        return;
    for (t_collection *c : *x->items)
        object_free(c);
    delete x->items;
    x->items = nullptr;
}

// Members stay owned by the container. Anything but a container gives an empty vector, which ends
// the recursion in find_in.
std::vector<t_collection *> members(const t_collection *x)
{
    std::vector<t_collection *> out;
    if (x->type != COLLECTION_CONTAINER || !x->contents)
        return out;
    // The atom type is tested first, since only an object atom holds a pointer to ask for its
    // class; the class name then justifies the cast.
    for (const t_atom &a : *x->contents)
        if (atom_gettype(&a) == ATOMTYPE_OBJ && object_classname(atom_getobj(&a)) == gensym("collection"))
            out.push_back(static_cast<t_collection *>(atom_getobj(&a)));
    return out;
}

// An empty prefix means the top level: "Kick" stays "Kick" there, and becomes "Drums/Kick" below
// "Drums".
std::string joined(const std::string &prefix, const t_collection *x)
{
    return prefix.empty() ? std::string(x->name->s_name) : prefix + "/" + x->name->s_name;
}

/* The names below one collection; false when a path grows too long. */
bool names_of(const t_collection *x, const std::string &prefix, std::vector<t_symbol *> &out)
{
    // A container's own path is measured too, though it is never listed. Below a container name of
    // 2000 bytes, a member name of 46 still fits (2000 + 1 + 46 = 2047) and one of 47 does not.
    const std::string path = joined(prefix, x);
    if (path.size() > kLongestPath)
        return false;
    if (x->type != COLLECTION_CONTAINER) {
        out.push_back(gensym(path.c_str()));
        return true;
    }
    // Stops at the first path that is too long; names already pushed stay in the vector.
    for (t_collection *m : members(x))
        if (!names_of(m, path, out))
            return false;
    return true;
}

// Searches depth first and returns a pointer into the list, not a copy. Containers match by their
// own path, although names_of leaves them out.
t_collection *find_in(t_collection *x, const std::string &prefix, const std::string &wanted)
{
    const std::string path = joined(prefix, x);
    if (path == wanted)
        return x;
    // Descends only where the wanted path continues with a slash. For "Drums/Kick", "Drums" is
    // entered because "Drums/" matches, while "Dru" is not, since "Dru/" differs from "Drum". The
    // size test keeps the compare within the wanted text.
    if (path.size() >= wanted.size() || wanted.compare(0, path.size() + 1, path + "/") != 0)
        return nullptr;
    for (t_collection *m : members(x))
        if (t_collection *found = find_in(m, path, wanted))
            return found;
    return nullptr;
}

// The count travels in the pointer-sized return value; it is a number, not an address.
void *getsize_method(t_collectionlist *x)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(collectionlist_getsize(x)));
}

void *getindex_method(t_collectionlist *x, t_atom_long index)
{
    return collectionlist_getindex(x, index);
}

void *getnamed_method(t_collectionlist *x, t_symbol *name)
{
    return collectionlist_getnamed(x, name);
}

void *todictionary_method(t_collectionlist *x)
{
    return collectionlist_todictionary(x);
}

t_kernel_err write_method(t_collectionlist *x, const char *file, short path)
{
    return collectionlist_write(x, file, path) == 0 ? KERNEL_ERR_NONE : KERNEL_ERR_GENERIC;
}

// Hands the names out as a plain array for callers that take no vector. The block is theirs to
// free; the symbols in it are shared.
t_kernel_err getnames_method(t_collectionlist *x, long *count, t_symbol ***names)
{
    // The block gets room for one more pointer than there are names, so an empty list still asks
    // for a block of nonzero size.
    const std::vector<t_symbol *> all = collectionlist_getnames(x);
    *count = long(all.size());
    *names = reinterpret_cast<t_symbol **>(sysmem_newptr(t_ptr_size(sizeof(t_symbol *) * (all.size() + 1))));
    if (*names)
        std::memcpy(*names, all.data(), sizeof(t_symbol *) * all.size());
    return KERNEL_ERR_NONE;
}

} // namespace

void collectionlist_initclass(void)
{
    // Makes repeated calls harmless: the class is built and registered once.
    if (s_list_class)
        return;
    t_class *c = class_new("collectionlist", nullptr, as_method(list_free), sizeof(t_collectionlist), nullptr, 0);
    class_addmethod(c, as_method(getsize_method), "getsize", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getindex_method), "getindex", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getnamed_method), "getnamed", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(write_method), "write", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(todictionary_method), "todictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getnames_method), "getnames", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_list_class = c;
}

// Builds the names only to learn whether all fit, then drops them. Null counts as not fitting, so
// callers can pass a failed parse straight in.
bool collection_paths_fit(const t_collection *x)
{
    std::vector<t_symbol *> names;
    return x && names_of(x, "", names);
}

t_collectionlist *collectionlist_new(void)
{
    collection_initclass();
    auto *x = static_cast<t_collectionlist *>(object_alloc(s_list_class));
    if (x)
        x->items = new (std::nothrow) std::vector<t_collection *>();
    // From here on a list that is returned has its vector, which the functions below use without
    // testing it.
    if (x && !x->items) {
        object_free(x);
        return nullptr;
    }
    return x;
}

// A null list counts as empty, which lets callers loop over a list that could not be read.
t_atom_long collectionlist_getsize(t_collectionlist *x)
{
    return x ? t_atom_long(x->items->size()) : 0;
}

// Counts from 0; null for an index outside the list. The collection still belongs to the list.
t_collection *collectionlist_getindex(t_collectionlist *x, t_atom_long index)
{
    if (!x || index < 0 || index >= collectionlist_getsize(x))
        return nullptr;
    return (*x->items)[size_t(index)];
}

// The first match in list order wins, so of two entries with the same path the later one is not
// reached.
t_collection *collectionlist_getnamed(t_collectionlist *x, t_symbol *name)
{
    if (!x || !name)
        return nullptr;
    for (t_collection *c : *x->items)
        if (t_collection *found = find_in(c, "", name->s_name))
            return found;
    return nullptr;
}

std::vector<t_symbol *> collectionlist_getnames(t_collectionlist *x)
{
    std::vector<t_symbol *> out;
    if (x)
        for (t_collection *c : *x->items)
            names_of(c, "", out);
    return out;
}

// An empty or null list gives null, not a dictionary with an empty array. Otherwise the caller
// frees the result.
t_dictionary *collectionlist_todictionary(t_collectionlist *x)
{
    if (collectionlist_getsize(x) == 0)
        return nullptr;
    t_atomarray *all = atomarray_new(0, nullptr);
    // The dictionaries made below have no other owner, so the array is set to free them with
    // itself.
    atomarray_flags(all, ATOMARRAY_FLAG_FREECHILDREN);
    for (t_collection *c : *x->items) {
        t_atom a;
        atom_setobj(&a, collection_todictionary(c));
        atomarray_appendatom(all, &a);
    }
    t_dictionary *d = dictionary_new();
    dictionary_appendatomarray(d, gensym("collections"), reinterpret_cast<t_object *>(all));
    return d;
}

// Fails for an empty list before touching the file, so whatever the file held stays.
long collectionlist_write(t_collectionlist *x, const char *filename, short path)
{
    t_dictionary *d = collectionlist_todictionary(x);
    if (!d)
        return -1;
    const t_kernel_err err = dictionary_write(d, filename, path);
    object_free(d);
    return err == 0 ? 0 : -1;
}

// The dictionary remains the caller's. On the early failure the list argument is not written, so
// callers set it to null beforehand.
long collectionlist_fromdictionary(t_dictionary *d, const char *filename, t_object **list)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (!list || !d || dictionary_getatoms_ext(d, gensym("collections"), 0, &count, &atoms) != 0 || count == 0)
        return -1;
    t_collectionlist *x = collectionlist_new();
    // Rejected entries are skipped and the rest kept, so success can also mean an empty list.
    // Messages count from 1: the entry at index 0 is reported as entry 1.
    for (long i = 0; x && i < count; ++i) {
        t_object *o = atom_gettype(atoms + i) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(atoms + i)) : nullptr;
        t_collection *c = o && object_classname(o) == gensym("dictionary")
                              ? collection_fromdictionary(reinterpret_cast<t_dictionary *>(o))
                              : nullptr;
        // A collection that fits passes to the list; one that does not is freed below.
        if (collection_paths_fit(c)) {
            x->items->push_back(c);
            continue;
        }
        object_error(nullptr, "collection: %s: entry %ld is no collection (a name and contents, paths of at most %zu "
                     "bytes)", filename ? filename : "(list)", i + 1, kLongestPath);
        if (c)
            object_free(c);
    }
    *list = reinterpret_cast<t_object *>(x);
    return x ? 0 : -1;
}

long collectionlist_read(const char *filename, short path, t_object **list)
{
    if (list)
        *list = nullptr;
    t_dictionary *d = nullptr;
    if (!filename || !list || dictionary_read(filename, path, &d) != 0 || !d)
        return -1;
    const long err = collectionlist_fromdictionary(d, filename, list);
    object_free(d);
    return err;
}
