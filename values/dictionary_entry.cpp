/*
 * The class "dictionary_entry": one key with its value atom and the
 * ownership flags of an object value.  Here too: reading an entry's atoms
 * (with the conversion of string objects into symbols), the class tests of
 * values, and the release of owned values, which defers nested releases to
 * a worklist so that a chain of 100,000 nested dictionaries is freed without
 * 100,000 nested calls.
 */
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/dictionary.h"

#include "dictionary_internal.h"
#include "vyl/internal/hashtab_buckets.h"
#include "vyl/internal/linklist_elements.h"

using namespace vyl::dictionary_detail;

namespace {

// The objects a release has still to free, last in first out.  Most
// releases (a dictionary read from text, with its lists and strings) hold a
// few at a time, which stay in the list itself instead of a growing block.
class Worklist {
public:
    void push(t_object *o)
    {
        if (held_ < kInline)
            inline_[held_++] = o;
        else
            more_.push_back(o);
    }
    bool empty() const
    {
        return !held_ && more_.empty();
    }
    t_object *pop()
    {
        if (more_.empty())
            return inline_[--held_];
        t_object *o = more_.back();
        more_.pop_back();
        return o;
    }

private:
    static constexpr size_t kInline = 32;
    t_object *inline_[kInline];
    size_t held_ = 0;
    std::vector<t_object *> more_;
};

// The worklist of the release running on this thread, null when none runs.
thread_local Worklist *t_pending_releases = nullptr;

} // namespace

namespace vyl::dictionary_detail {

bool is_atomarray(const t_object *o)
{
    return is_object_of(o, atomarray_getclass());
}

bool is_string(const t_object *o)
{
    return is_object_of(o, string_getclass());
}

void release_object(t_object *o)
{
    if (!o)
        return;
    if (t_pending_releases) {
        t_pending_releases->push(o);
        return;
    }
    Worklist pending;
    t_pending_releases = &pending;
    object_free(o);
    while (!pending.empty())
        object_free(pending.pop());
    t_pending_releases = nullptr;
}

t_atom_long entry_count(const t_dictionary *d)
{
    const t_linklist *list = d->d_entries;
    if (!list)
        return 0;
    // An entry taken out during a walk of the list leaves its emptied
    // element counted until the walk ends.
    if (!list->l_pending)
        return vyl::linklist_detail::count_of(list);
    t_atom_long live = 0;
    for_each_entry(d, [&live](t_dictionary_entry *) { ++live; });
    return live;
}

t_dictionary_entry *hashed_entry(t_dictionary *d, t_symbol *key)
{
    t_object *found = nullptr;
    if (hashtab_lookup(d->d_table, key, &found) != 0)
        return nullptr;
    return reinterpret_cast<t_dictionary_entry *>(found);
}

void entry_atoms(t_dictionary_entry *entry, bool convert, long *count, t_atom **atoms)
{
    t_object *o = entry_object(entry);
    if (o && is_atomarray(o)) {
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(o), count, atoms);
    } else {
        *count = 1;
        *atoms = &entry->e_value;
    }
    if (!convert)
        return;
    // Only object atoms can be strings: numbers and symbols, most of what
    // is read, are passed without a class test.
    for (long i = 0; i < *count; ++i)
        if ((*atoms)[i].a_type == ATOMTYPE_OBJ && is_string(atom_object(entry, &(*atoms)[i])))
            string_toatom(&(*atoms)[i]);
}

} // namespace vyl::dictionary_detail

t_dictionary_entry *dictionary_entry_new(t_symbol *key, const t_atom *value)
{
    dictionary_initclass();
    auto *entry = static_cast<t_dictionary_entry *>(object_alloc(dictionary_entry_getclass()));
    if (!entry)
        return nullptr;
    entry->e_key = key;
    if (value) {
        entry->e_value = *value;
    } else {
        entry->e_value.a_type = ATOMTYPE_NOTHING;
        entry->e_value.a_w.w_long = 0;
    }
    entry->e_flags = 0;
    return entry;
}

void dictionary_entry_free(t_dictionary_entry *entry)
{
    dictionary_entry_freevalue(entry);
}

void dictionary_entry_freevalue(t_dictionary_entry *entry)
{
    if (!entry || !owns_object(entry))
        return;
    t_object *o = entry->e_value.a_w.w_obj;
    entry->e_value.a_w.w_obj = nullptr;
    if (entry->e_flags & OBJ_FLAG_MEMORY)
        sysmem_freeptr(o);
    else
        release_object(o);
}

t_symbol *dictionary_entry_getkey(t_dictionary_entry *entry)
{
    return entry ? entry->e_key : nullptr;
}

void dictionary_entry_getvalue(t_dictionary_entry *entry, t_atom *value)
{
    if (entry && value)
        *value = entry->e_value;
}

void dictionary_entry_getvalues(t_dictionary_entry *entry, long *count, t_atom **atoms)
{
    dictionary_entry_getvalues_ext(entry, 1, count, atoms);
}

void dictionary_entry_getvalues_ext(t_dictionary_entry *entry, long convert, long *count, t_atom **atoms)
{
    if (entry && count && atoms)
        entry_atoms(entry, convert != 0, count, atoms);
}
