/*
 * Copying dictionaries: cloning, cloning into an existing dictionary,
 * merging, copying the keys a destination lacks, and copying chosen keys.
 * All follow one copy rule: plain values are stored as they are, references
 * and data keep their flags, owned objects are cloned.
 *
 * Nested dictionaries are copied on an explicit stack of frames instead of
 * through nested clone calls, so that a chain of 100,000 levels needs no
 * more C stack than one level.  A frame holds its source's lock from the
 * moment it is pushed until its last entry is copied, as the nested calls
 * would, so no source can change or vanish while it is being copied.
 * Operations on two dictionaries take both locks lower address first, so
 * two copies in opposite directions cannot deadlock.
 */
#include <cstring>
#include <deque>

#include "vyl/internal/atom.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/dictionary.h"

#include "dictionary_internal.h"

using namespace vyl::dictionary_detail;

namespace {

// Which walk copies, for the name in the log line of a non-clonable value.
enum class Rule { clone, unique };

const char *rule_name(Rule rule)
{
    return rule == Rule::unique ? "dictionary_copyunique_cb" : "dictionary_clone_cb";
}

t_atom_long slot_count(const t_dictionary *d)
{
    // A fill or growth on another thread may change the count meanwhile.
    return d->d_table ? __atomic_load_n(&d->d_table->slotcount, __ATOMIC_RELAXED)
                      : t_atom_long{DICTIONARY_DEFAULT_SLOTS};
}

// A nested source being copied into its fresh copy.
struct Frame {
    Frame(t_dictionary *from, t_dictionary *to)
        : src(from), dst(to), lock(from), next(from->d_entries ? from->d_entries->l_head : nullptr)
    {
    }
    t_dictionary *src;
    t_dictionary *dst;
    Lock lock;
    t_llelem *next;
};

class Copier {
public:
    explicit Copier(Rule rule) : rule_(rule) {}

    // Copies one entry into dst, with everything nested under it.
    void copy(t_dictionary_entry *entry, t_dictionary *dst)
    {
        copy_value(entry, dst, rule_);
        drain();
    }

private:
    void drain()
    {
        while (!frames_.empty()) {
            Frame &top = frames_.back();
            t_llelem *e = next_live(top.next);
            if (!e) {
                frames_.pop_back();
                continue;
            }
            top.next = e->l_next;
            copy_value(static_cast<t_dictionary_entry *>(e->l_thing), top.dst, Rule::clone);
        }
    }

    void copy_value(t_dictionary_entry *entry, t_dictionary *dst, Rule rule)
    {
        const t_atom &value = entry->e_value;
        if (value.a_type != ATOMTYPE_OBJ || !value.a_w.w_obj) {
            dictionary_appendatom_flags(dst, entry->e_key, &value, 0);
        } else if (entry->e_flags & (OBJ_FLAG_REF | OBJ_FLAG_DATA)) {
            dictionary_appendatom_flags(dst, entry->e_key, &value, entry->e_flags);
        } else if (entry->e_flags & OBJ_FLAG_MEMORY) {
            copy_block(entry, dst);
        } else if (is_dictionary(value.a_w.w_obj)) {
            copy_nested(entry, dst);
        } else {
            copy_object(entry, dst, rule);
        }
    }

    // A memory block is no object and has no clone method: it is copied.
    static void copy_block(t_dictionary_entry *entry, t_dictionary *dst)
    {
        void *block = entry->e_value.a_w.w_obj;
        t_ptr_size size = sysmem_ptrsize(block);
        char *copy = sysmem_newptr(size);
        if (!copy)
            return;
        std::memcpy(copy, block, size);
        t_atom a;
        atom_setobj(&a, copy);
        if (dictionary_appendatom_flags(dst, entry->e_key, &a, OBJ_FLAG_MEMORY) != 0)
            sysmem_freeptr(copy);
    }

    void copy_nested(t_dictionary_entry *entry, t_dictionary *dst)
    {
        auto *src = reinterpret_cast<t_dictionary *>(entry->e_value.a_w.w_obj);
        t_dictionary *copy = dictionary_new_hashsize(static_cast<long>(slot_count(src)));
        if (!copy)
            return;
        if (dictionary_appenddictionary(dst, entry->e_key, reinterpret_cast<t_object *>(copy)) != 0) {
            object_free(copy);
            return;
        }
        frames_.emplace_back(src, copy);
    }

    static void copy_object(t_dictionary_entry *entry, t_dictionary *dst, Rule rule)
    {
        t_object *o = entry->e_value.a_w.w_obj;
        t_atom a;
        void *clone = object_clone(o);
        atom_setobj(&a, clone);
        if (!clone) {
            t_symbol *cls = object_classname(o);
            cpost("%s: non-clonable entity for key %s; class is %s", rule_name(rule), entry->e_key->s_name,
                  cls ? cls->s_name : "<NULL>");
        }
        if (dictionary_appendatom_flags(dst, entry->e_key, &a, 0) != 0 && clone)
            object_free(clone);
    }

    Rule rule_;
    std::deque<Frame> frames_;
};

// Copies every entry of src that passes keep into dst; both are locked.
template <class Keep>
void copy_entries(t_dictionary *src, t_dictionary *dst, Rule rule, Keep &&keep)
{
    Copier copier(rule);
    for_each_entry(src, [&](t_dictionary_entry *entry) {
        if (keep(entry))
            copier.copy(entry, dst);
    });
}

bool distinct_pair(const t_dictionary *src, const t_dictionary *dst)
{
    return src && dst && src != dst;
}

} // namespace

t_dictionary *dictionary_clone(t_dictionary *d)
{
    if (!d)
        return nullptr;
    t_dictionary *copy = dictionary_new();
    if (copy && dictionary_clone_to_existing(d, copy) != 0) {
        object_free(copy);
        return nullptr;
    }
    return copy;
}

t_kernel_err dictionary_clone_to_existing(t_dictionary *src, t_dictionary *dst)
{
    if (!distinct_pair(src, dst))
        return -1;
    PairLock locks(src, dst);
    release_contents(dst);
    if (!make_contents(dst, static_cast<long>(slot_count(src))))
        return -1;
    copy_entries(src, dst, Rule::clone, [](t_dictionary_entry *) { return true; });
    return 0;
}

t_kernel_err dictionary_copy_to_existing(t_dictionary *src, t_dictionary *dst)
{
    if (!distinct_pair(src, dst))
        return -1;
    PairLock locks(src, dst);
    copy_entries(src, dst, Rule::clone, [](t_dictionary_entry *) { return true; });
    return 0;
}

t_kernel_err dictionary_merge_to_existing(t_dictionary *src, t_dictionary *dst)
{
    return dictionary_copy_to_existing(src, dst);
}

t_kernel_err dictionary_copyunique(t_dictionary *dst, t_dictionary *src)
{
    if (!src || !dst)
        return -1;
    if (src == dst)
        return 0;
    PairLock locks(src, dst);
    copy_entries(src, dst, Rule::unique, [dst](t_dictionary_entry *entry) { return !find_entry(dst, entry->e_key); });
    return 0;
}

t_kernel_err dictionary_copyentries(t_dictionary *src, t_dictionary *dst, t_symbol **keys)
{
    if (!src || !dst || !keys)
        return -1;
    if (src == dst)
        return 0;
    PairLock locks(src, dst);
    Copier copier(Rule::clone);
    for (t_symbol **key = keys; *key; ++key)
        if (t_dictionary_entry *entry = find_entry(src, *key))
            copier.copy(entry, dst);
    return 0;
}
