/*
 * One entry of a dependency list (class "dependency", namespace "nobox"):
 * a file, folder or package a patcher needs, with its type, folder,
 * flags, the file's date and size when the entry was made, and the names
 * of what needs it ("sources", read-only), each once, in order of
 * discovery.  The list that made an entry frees it.
 */
#include "dependency_record.h"

#include <string>

#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dependencylist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/systime.h"

namespace {

// Both the guard against registering twice and the identity as_dependency checks objects against.
t_class *s_class = nullptr;

// Releases only the vector; the symbols in it are shared and not owned by the entry.
void dependency_free(t_dependency *x)
{
    delete x->sources;
    x->sources = nullptr;
}

t_kernel_err attr_getsources(t_dependency *x, t_object *, long *count, t_atom **atoms)
{
    const long n = x->sources ? static_cast<long>(x->sources->size()) : 0;
    char allocated = 0;
    // Room for at least one atom is requested even without sources, so the allocation is never for
    // zero elements. The count is then set to the real number, so an entry without sources reports
    // 0.
    if (atom_alloc_array(n > 0 ? n : 1, count, atoms, &allocated) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    for (long k = 0; k < n; ++k)
        atom_setsym(*atoms + k, (*x->sources)[static_cast<size_t>(k)]);
    *count = n;
    return KERNEL_ERR_NONE;
}

// Exposes a field of the struct directly by its offset, so the type name given must match the
// field's size and kind.
void add_offset(t_class *c, const char *name, const char *type, long offset)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, nullptr, nullptr, offset));
}

std::string flags_text(t_atom_long flags)
{
    std::string text;
    if (flags & DEPENDENCY_FLAG_EXPLICIT)
        text += "DEPENDENCY_FLAG_EXPLICIT";
    if (flags & DEPENDENCY_FLAG_FROMONLYFOLDER)
        text += ", DEPENDENCY_FLAG_FROMONLYFOLDER";
    return text;
}

} // namespace

// May be called repeatedly: dependency_make calls it before each allocation, and later calls
// return at once.
void dependency_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("dependency", nullptr, as_method(dependency_free), sizeof(t_dependency), nullptr, 0, 0);
    add_offset(c, "name", "symbol", offsetof(t_dependency, name));
    add_offset(c, "type", "int32", offsetof(t_dependency, type));
    add_offset(c, "flags", "long", offsetof(t_dependency, flags));
    add_offset(c, "path", "filepath", offsetof(t_dependency, path));
    // The sources live in a vector, not in a plain field, so they need a getter instead of an
    // offset. There is no setter, and the flags close the attribute to setting from outside;
    // additions go through dependency_addsource.
    class_addattr(c, attribute_new("sources", gensym("symbol"), ATTR_SET_OPAQUE_USER | ATTR_SET_OPAQUE,
                                   as_method(attr_getsources), nullptr));
    class_register(gensym("nobox"), c);
    s_class = c;
}

namespace vyl::patcher {

// Returns an entry with no sources, or null when the object cannot be allocated. The vector is
// created here and stays until dependency_free, so the functions below use it without a null
// check.
t_dependency *dependency_make(t_symbol *name, uint32_t type, t_pathid path, uint64_t moddate, uint64_t size,
                              t_atom_long flags)
{
    dependency_initclass();
    auto *x = static_cast<t_dependency *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->name = name;
    x->type = type;
    x->sources = new std::vector<t_symbol *>;
    x->flags = flags;
    x->path = path;
    x->moddate = moddate;
    x->size = size;
    return x;
}

// Compares symbols by pointer in a linear search. The entry must not be null.
bool dependency_hassource(const t_dependency *entry, t_symbol *source)
{
    for (t_symbol *s : *entry->sources)
        if (s == source)
            return true;
    return false;
}

// A null source or one already present is ignored. Adding a, b and then a again leaves a, b.
void dependency_addsource(t_dependency *entry, t_symbol *source)
{
    if (source && !dependency_hassource(entry, source))
        entry->sources->push_back(source);
}

// Returns null for a null object, for an object of another class and for any object while the
// class is not registered. The public accessors below go through this check, so they accept any
// object pointer and answer null or 0 when it is not a dependency.
t_dependency *as_dependency(t_object *object)
{
    return object && s_class && object_class(object) == s_class ? reinterpret_cast<t_dependency *>(object) : nullptr;
}

// Writes the entry to the console, one line for each property. It takes the record directly, so
// the entry and its name must not be null.
void dependency_post(const t_dependency *e)
{
    post("  name=%s", e->name->s_name);
    post("    type=%lld", static_cast<long long>(e->type));
    post("    flags=%s", flags_text(e->flags).c_str());
    t_datetime d = {};
    // The stored date is a count of seconds, broken into calendar fields for printing.
    systime_secondstodate(static_cast<uint32_t>(e->moddate), &d);
    post("    diskfilemodtime=%.4d-%.2d-%.2d %.2d:%.2d:%.2d", int(d.year), int(d.month), int(d.day), int(d.hour),
         int(d.minute), int(d.second));
    post("    diskfilesize=%ld", static_cast<long>(e->size));
    std::string sources = "    sources=[";
    // The separator goes before every name but the first, so two sources print as [a, b] and none
    // as [].
    for (size_t k = 0; k < e->sources->size(); ++k)
        sources += (k ? ", " : "") + std::string((*e->sources)[k]->s_name);
    post("%s]", sources.c_str());
}

} // namespace vyl::patcher

using vyl::patcher::as_dependency;

t_symbol *dependency_getname(t_object *entry)
{
    t_dependency *x = as_dependency(entry);
    return x ? x->name : nullptr;
}

// The 0 for a foreign object is an ordinary number and cannot be told from an entry whose type is
// 0. The other numeric accessors share this.
uint32_t dependency_gettype(t_object *entry)
{
    t_dependency *x = as_dependency(entry);
    return x ? x->type : 0;
}

long dependency_getflags(t_object *entry)
{
    t_dependency *x = as_dependency(entry);
    return x ? static_cast<long>(x->flags) : 0;
}

short dependency_getpath(t_object *entry)
{
    t_dependency *x = as_dependency(entry);
    return x ? x->path : 0;
}

// The date given to dependency_make, not one read from the disk now, so a caller can compare it
// with the file's present date.
uint64_t dependency_getmoddate(t_object *entry)
{
    t_dependency *x = as_dependency(entry);
    return x ? x->moddate : 0;
}

uint64_t dependency_getsize(t_object *entry)
{
    t_dependency *x = as_dependency(entry);
    return x ? x->size : 0;
}

// Gives the upper bound for dependency_getsource, whose valid indices run from 0 to one less than
// this.
long dependency_getsourcecount(t_object *entry)
{
    t_dependency *x = as_dependency(entry);
    return x ? static_cast<long>(x->sources->size()) : 0;
}

t_symbol *dependency_getsource(t_object *entry, long index)
{
    t_dependency *x = as_dependency(entry);
    // A negative index or one at or past the count gives null. With two sources, 0 and 1 are valid
    // and 2 is not.
    if (!x || index < 0 || index >= static_cast<long>(x->sources->size()))
        return nullptr;
    return (*x->sources)[static_cast<size_t>(index)];
}
