/*
 * Undoable commands ("undoable_command", namespace "nobox"): one named edit
 * as two lists of invocations, the do list that performs it again and the
 * undo list that reverts it (newest reversal first).  While the edit is
 * recorded, a new invocation may merge with an earlier one of the same
 * edit, found by a match function and, for speed, a key kept in a merge
 * table, so that dragging a box for a second records one move.
 */
#include <cstring>
#include <initializer_list>
#include <vector>

#include "undo_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/types.h"

namespace {

t_class *s_class = nullptr;

enum { MODE_NEWEST_IN_DO = 1, MODE_REPLACE = 2 };

char *copy_name(const char *name)
{
    const char *text = name ? name : "";
    const size_t length = std::strlen(text);
    char *copy = sysmem_newptr(length + 1);
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

void command_free(t_undoable_command *x)
{
    object_free(x->c_do);
    object_free(x->c_undo);
    sysmem_freeptr(x->c_name);
    vyl::editing::discard_merge_tables(x);
}

/* Keys are 64-bit values kept where a table keeps its symbol pointers:
   the table compares keys by identity only. */
t_symbol *as_key(t_atom_long key)
{
    return reinterpret_cast<t_symbol *>(static_cast<uintptr_t>(key));
}

t_hashtab *&merge_table(t_undoable_command *x, t_linklist *list)
{
    return list == x->c_do ? x->c_domerge : x->c_undomerge;
}

t_invocation *first_match(t_linklist *list, t_invocation *added, t_invocation_match match)
{
    for (t_invocation *entry : vyl::linklist_items<t_invocation>(list))
        if (match(entry, added))
            return entry;
    return nullptr;
}

/* The entry recorded earlier for the same edit, or null. */
t_invocation *earlier_entry(t_hashtab *table, t_linklist *list, t_invocation *added, t_invocation_match match,
                            t_atom_long key)
{
    if (!match)
        return nullptr;
    if (table && key != 0) {
        t_object *stored = nullptr;
        if (hashtab_lookup(table, as_key(key), &stored) != KERNEL_ERR_NONE || !stored)
            return nullptr;
        auto *entry = reinterpret_cast<t_invocation *>(stored);
        if (match(entry, added))
            return entry;
    }
    return first_match(list, added, match);
}

/* The entry takes over the message of `added`, which is freed empty. */
void take_over(t_invocation *entry, t_invocation *added)
{
    t_invocation old = *entry;
    entry->i_receiver = added->i_receiver;
    entry->i_selector = added->i_selector;
    entry->i_argc = added->i_argc;
    entry->i_argv = added->i_argv;
    added->i_argc = old.i_argc;
    added->i_argv = old.i_argv;
}

void run_list(t_linklist *list)
{
    for (t_invocation *entry : vyl::linklist_items<t_invocation>(list))
        invocation_invoke(entry);
}

} // namespace

namespace vyl::editing {

void discard_merge_tables(t_undoable_command *x)
{
    for (t_hashtab **table : {&x->c_domerge, &x->c_undomerge})
        if (*table) {
            hashtab_chuck(*table);
            *table = nullptr;
        }
}

t_undoable_command *clone_command(t_undoable_command *x)
{
    t_undoable_command *copy = undoable_command_new(x->c_name);
    if (!copy)
        return nullptr;
    copy->c_serialnumber = x->c_serialnumber;
    copy->c_category = x->c_category;
    for (t_linklist *list : {x->c_do, x->c_undo}) {
        // Taken out at once: finding each by its index anew would make a
        // long edit (a colour dragged over many boxes) quadratic.
        std::vector<void *> entries(static_cast<size_t>(linklist_getsize(list)));
        const t_atom_long taken = entries.empty() ? 0 : linklist_makearray(list, entries.data(), t_atom_long(entries.size()));
        for (t_atom_long k = 0; k < taken; ++k) {
            t_invocation *entry = invocation_clone(static_cast<t_invocation *>(entries[size_t(k)]));
            if (!entry) {
                object_free(copy);
                return nullptr;
            }
            linklist_append(list == x->c_do ? copy->c_do : copy->c_undo, entry);
        }
    }
    return copy;
}

} // namespace vyl::editing

void undoable_command_initclass(void)
{
    if (s_class)
        return;
    s_class = class_new("undoable_command", nullptr, as_method(command_free), sizeof(t_undoable_command), nullptr, 0);
    class_register(_sym_(nobox), s_class);
}

t_undoable_command *undoable_command_new(const char *name)
{
    undoable_command_initclass();
    auto *x = static_cast<t_undoable_command *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->c_name = copy_name(name);
    x->c_serialnumber = 0;
    x->c_do = linklist_new();
    x->c_undo = linklist_new();
    x->c_domerge = x->c_undomerge = nullptr;
    x->c_category = _sym_(nothing);
    if (!x->c_name || !x->c_do || !x->c_undo) {
        object_free(x);
        return nullptr;
    }
    return x;
}

const char *undoable_command_setname(t_undoable_command *x, const char *name)
{
    if (!x)
        return nullptr;
    if (char *copy = copy_name(name)) {
        sysmem_freeptr(x->c_name);
        x->c_name = copy;
    }
    return x->c_name;
}

void undoable_command_set_category(t_undoable_command *x, t_symbol *category)
{
    if (x)
        x->c_category = category ? category : _sym_(nothing);
}

void undoable_command_do(t_undoable_command *x)
{
    if (x)
        run_list(x->c_do);
}

void undoable_command_undo(t_undoable_command *x)
{
    if (x)
        run_list(x->c_undo);
}

void undoable_command_add_invocation(t_undoable_command *x, t_linklist *list, long mode, t_invocation *invocation,
                                     t_invocation_match match, t_invocation_key key)
{
    if (!invocation)
        return;
    if (!x || (list != x->c_do && list != x->c_undo)) {
        object_free(invocation);
        return;
    }
    t_hashtab *&table = merge_table(x, list);
    if (key && !table) {
        table = hashtab_new(0);
        if (table)
            hashtab_flags(table, OBJ_FLAG_REF | OBJ_FLAG_SILENT); // its keys are no symbols to tell about
    }
    const bool replace = (mode & MODE_REPLACE) || ((mode & MODE_NEWEST_IN_DO) && list == x->c_do);
    const t_atom_long k = key ? key(invocation) : 0;
    if (t_invocation *entry = earlier_entry(key ? table : nullptr, list, invocation, match, k)) {
        if (replace)
            take_over(entry, invocation);
        object_free(invocation);
        return;
    }
    if (list == x->c_do)
        linklist_append(list, invocation);
    else
        linklist_insertindex(list, invocation, 0);
    if (k != 0 && table)
        hashtab_storeflags(table, as_key(k), &invocation->i_ob, OBJ_FLAG_REF);
}

void undoable_command_add_do_invocation(t_undoable_command *x, t_invocation *invocation, t_invocation_match match,
                                        t_invocation_key key)
{
    undoable_command_add_invocation(x, x ? x->c_do : nullptr, 2, invocation, match, key);
}

void undoable_command_add_undo_invocation(t_undoable_command *x, t_invocation *invocation, t_invocation_match match,
                                          t_invocation_key key)
{
    undoable_command_add_invocation(x, x ? x->c_undo : nullptr, 4, invocation, match, key);
}

void undoable_command_append_command_undo_invocations(t_undoable_command *x, t_undoable_command *other)
{
    if (!x || !other)
        return;
    const std::vector<t_invocation *> entries = vyl::linklist_items<t_invocation>(other->c_undo);
    for (auto k = entries.rbegin(); k != entries.rend(); ++k)
        if (t_invocation *copy = invocation_clone(*k))
            linklist_insertindex(x->c_undo, copy, 0);
}
