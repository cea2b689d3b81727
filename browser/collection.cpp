/*
 * The collection object: a name, a type and read-only contents (file
 * names, the words of a stored search, or nested collections of a
 * container); its dictionary form, which is also its file's JSON, and the
 * writing of one collection file; the manager that announces each write.
 */
#include "vyl/internal/collection.h"

#include <cstring>
#include <new>
#include <utility>

#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/registration.h"
#include "vyl/post.h"
#include "vyl/internal/types.h"
#include "vyl/internal/symbol.h"
#include "vyl/string_object.h"

namespace {

t_class *s_collection_class = nullptr;
t_class *s_manager_class = nullptr;

// Class names are symbols, so comparing addresses is enough. Null counts as no class.
bool is_a(t_object *o, const char *classname)
{
    return o && object_classname(o) == gensym(classname);
}

// The vector owns the objects in its atoms, and they go first. Symbols and numbers need no
// freeing.
void free_contents(std::vector<t_atom> *contents)
{
    if (!contents)
        return;
    for (t_atom &a : *contents)
        if (atom_gettype(&a) == ATOMTYPE_OBJ)
            object_free(atom_getobj(&a));
    delete contents;
}

// The name is a symbol and outlives the collection, so only the contents are freed.
void collection_free(t_collection *x)
{
    free_contents(x->contents);
    x->contents = nullptr;
}

void *getname(t_collection *x)
{
    return x->name;
}

void *gettype(t_collection *x)
{
    return collection_typename(x->type);
}

void *getcontents(t_collection *x)
{
    return collection_getcontents(x);
}

// Registered as "object_clone", so the general object_clone works on a collection. Containers give
// null here.
void *clone_method(t_collection *x)
{
    return collection_clone(x);
}

/* One atom of new contents: null objects and kinds a collection does not
   hold give false. */
bool copy_atom(const t_atom &a, uint32_t type, t_atom &out)
{
    if (atom_gettype(&a) != ATOMTYPE_OBJ) {
        // out is written even when the answer is false, so the caller must go by the return value.
        out = a;
        return atom_gettype(&a) == ATOMTYPE_LONG || atom_gettype(&a) == ATOMTYPE_FLOAT ||
               atom_gettype(&a) == ATOMTYPE_SYM;
    }
    t_object *o = static_cast<t_object *>(atom_getobj(&a));
    t_object *copy = nullptr;
    // Strings are copied. A dictionary is accepted only inside a container, where it becomes a
    // nested collection. A nested collection is cloned, which works for file lists and searches
    // but not for containers.
    if (is_a(o, "string"))
        copy = reinterpret_cast<t_object *>(string_new(string_getptr(reinterpret_cast<t_string *>(o))));
    else if (is_a(o, "dictionary") && type == COLLECTION_CONTAINER)
        copy = reinterpret_cast<t_object *>(collection_fromdictionary(reinterpret_cast<t_dictionary *>(o)));
    else if (is_a(o, "collection"))
        copy = reinterpret_cast<t_object *>(collection_clone(reinterpret_cast<t_collection *>(o)));
    if (!copy)
        return false;
    atom_setobj(&out, copy);
    return true;
}

/* The text of a symbol atom or a string object, or null. */
const char *text_of(const t_atom &a)
{
    // The pointer belongs to the symbol or the string object, so it must not be freed or kept
    // longer than its atom.
    if (atom_gettype(&a) == ATOMTYPE_SYM)
        return atom_getsym(&a)->s_name;
    t_object *o = atom_gettype(&a) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(&a)) : nullptr;
    return is_a(o, "string") ? string_getptr(reinterpret_cast<t_string *>(o)) : nullptr;
}

} // namespace

const char *const COLLECTION_FACTORY_FILE = "factory_content.json";

void collection_initclass(void)
{
    // Many functions call this first, so it has to be cheap and harmless to repeat.
    if (s_collection_class)
        return;
    t_class *c = class_new("collection", nullptr, as_method(collection_free), sizeof(t_collection), nullptr, 0);
    class_addmethod(c, as_method(getname), "getname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(gettype), "gettype", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getcontents), "getcontents", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(clone_method), "object_clone", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    // Set before the manager and the list class are made, so a call back into this function
    // returns at once.
    s_collection_class = c;
    s_manager_class = class_new("collectionmanager", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_register(_sym_(nobox), s_manager_class);
    // Holds no data: it exists so that others can attach to it and hear of writes.
    void *manager = object_alloc(s_manager_class);
    object_register(_sym_(nobox), symbol_unique(), manager);
    // Other code finds the manager through this symbol, so its name must stay the same everywhere.
    gensym("##collectionmanager##")->s_thing = static_cast<t_object *>(manager);
    collectionlist_initclass();
}

// These words are written into the collection files. A changed one would make existing files read
// back as type 0.
t_symbol *collection_typename(uint32_t type)
{
    switch (type) {
    case COLLECTION_CONTAINER:
        return gensym("container");
    case COLLECTION_FILELIST:
        return gensym("filelist");
    case COLLECTION_QUERY:
        return gensym("query");
    default:
        return gensym("unknown");
    }
}

// Null and unknown names, "unknown" among them, give 0, which is none of the three types.
uint32_t collection_typefromname(t_symbol *name)
{
    for (uint32_t type : {COLLECTION_CONTAINER, COLLECTION_FILELIST, COLLECTION_QUERY})
        if (name && name == collection_typename(type))
            return type;
    return 0;
}

// Copies the atoms, objects included, so the caller keeps its own. Atoms that can't be held are
// dropped without an error: three atoms with one null object give contents of two. A null or empty
// name gives null.
t_collection *collection_new(t_symbol *name, uint32_t type, long count, const t_atom *atoms)
{
    collection_initclass();
    if (!name || !name->s_name[0])
        return nullptr;
    auto *x = static_cast<t_collection *>(object_alloc(s_collection_class));
    if (!x)
        return nullptr;
    x->name = name;
    x->type = type;
    x->contents = nullptr;
    // Null contents mean that none were given, which differs from an empty vector: a count with
    // null atoms makes an empty one.
    if (atoms || count > 0) {
        x->contents = new (std::nothrow) std::vector<t_atom>();
        for (long i = 0; atoms && x->contents && i < count; ++i) {
            t_atom copy;
            if (copy_atom(atoms[i], type, copy))
                x->contents->push_back(copy);
        }
    }
    return x;
}

// Containers and unknown types give null, which is why copy_atom drops a container nested in other
// contents.
t_collection *collection_clone(const t_collection *x)
{
    if (!x || (x->type != COLLECTION_FILELIST && x->type != COLLECTION_QUERY))
        return nullptr;
    const std::vector<t_atom> none;
    const std::vector<t_atom> &atoms = x->contents ? *x->contents : none;
    t_collection *copy = collection_new(x->name, x->type, long(atoms.size()), atoms.data());
    // An empty vector's data() may be non-null, which makes collection_new create contents. They
    // are removed so that the copy has null contents like the original.
    if (copy && !x->contents)
        free_contents(std::exchange(copy->contents, nullptr));
    return copy;
}

// Each call gives a new array that the caller frees, empty when there is nothing to hold.
t_atomarray *collection_getcontents(const t_collection *x)
{
    t_atomarray *out = atomarray_new(0, nullptr);
    if (!out || !x || !x->contents)
        return out;
    // The objects put in below are copies, so freeing them with the array leaves the collection
    // untouched.
    atomarray_flags(out, ATOMARRAY_FLAG_FREECHILDREN);
    for (const t_atom &a : *x->contents) {
        t_atom copy = a;
        if (atom_gettype(&a) == ATOMTYPE_OBJ) {
            t_object *o = static_cast<t_object *>(atom_getobj(&a));
            // A nested collection turns into its dictionary form, so a container becomes plain
            // nested data that can be written as JSON.
            t_object *c = is_a(o, "collection")
                              ? reinterpret_cast<t_object *>(collection_todictionary(reinterpret_cast<t_collection *>(o)))
                              : static_cast<t_object *>(object_clone(o));
            // An object that can't be copied is left out, so the array may be shorter than the
            // contents.
            if (!c)
                continue;
            atom_setobj(&copy, c);
        }
        atomarray_appendatom(out, &copy);
    }
    return out;
}

// Calls itself through collection_getcontents for nested collections. The new array is handed to
// the dictionary and not freed here.
t_dictionary *collection_todictionary(const t_collection *x)
{
    if (!x)
        return nullptr;
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("name"), x->name);
    dictionary_appendsym(d, gensym("type"), collection_typename(x->type));
    dictionary_appendatomarray(d, gensym("contents"), reinterpret_cast<t_object *>(collection_getcontents(x)));
    return d;
}

// The reverse of collection_todictionary. It refuses a dictionary without contents, with a
// dictionary as contents, or without a readable name. An unknown type is no failure: it gives a
// collection of type 0.
t_collection *collection_fromdictionary(t_dictionary *d)
{
    if (!d || !dictionary_hasentry(d, gensym("contents")) || dictionary_entryisdictionary(d, gensym("contents")))
        return nullptr;
    t_atom name;
    if (dictionary_getatom(d, gensym("name"), &name) != 0)
        return nullptr;
    // The name may be a symbol or a string object.
    const char *text = text_of(name);
    t_symbol *type = nullptr;
    dictionary_getsym(d, gensym("type"), &type);
    long count = 0;
    t_atom *atoms = nullptr;
    if (!text || dictionary_getatoms_ext(d, gensym("contents"), 0, &count, &atoms) != 0)
        return nullptr;
    return collection_new(gensym(text), collection_typefromname(type), count, atoms);
}

// Keeps a name from leading out of its folder: separators, control characters and a leading dot
// are refused.
bool collection_name_isvalid(const char *name)
{
    if (!name || !name[0] || name[0] == '.')
        return false;
    // The cast matters: the bytes of accented letters are negative where char is signed and would
    // pass for control characters.
    for (const char *c = name; *c; ++c)
        if (*c == '/' || *c == '\\' || static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f)
            return false;
    // The extension takes 8 bytes, so a name may have up to 503.
    return std::strlen(name) + std::strlen(".vylcoll") < 512;
}

// Gives -1 on failure. A 0 does not prove that a file was written, since null, containers and
// unknown types also give 0, without a notice.
long collection_write(t_collection *x, short path)
{
    if (!x || (x->type != COLLECTION_FILELIST && x->type != COLLECTION_QUERY))
        return 0;
    if (!collection_name_isvalid(x->name->s_name)) {
        object_error(nullptr, "collection: can't write \"%s\": not a name for a collection file", x->name->s_name);
        return -1;
    }
    const std::string file = std::string(x->name->s_name) + ".vylcoll";
    t_dictionary *d = collection_todictionary(x);
    const t_kernel_err err = dictionary_write(d, file.c_str(), path);
    // Freed before the error is looked at, so both ways out are covered.
    object_free(d);
    if (err != 0) {
        object_error(nullptr, "collection: can't write %s", file.c_str());
        return -1;
    }
    // Makes sure the manager exists before its symbol is used below.
    collection_initclass();
    // Sent after the file is written, so a listener that reads it again finds the new contents.
    // The name goes along as data, which the listeners test for.
    object_notify(gensym("##collectionmanager##")->s_thing, gensym("modified"), x->name);
    return 0;
}
