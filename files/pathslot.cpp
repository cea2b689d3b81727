/*
 * Search-path slots for the File Preferences window: each operation asks
 * the client object by the message of its name, or serves the system's
 * slot table, whose edits also rebuild the search path.  The table's edits
 * are not written as they are made (an added slot only when its caller
 * asks): the shutdown writes the slots, in an edition with a slot file.
 */
#include "vyl/internal/pathslot.h"

#include <string>

#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

// Marks an empty path or label. Symbols are unique for their text, so comparing pointers is enough
// to recognise it.
t_symbol *none()
{
    return gensym("<none>");
}

/* The client's method of that name, or null. */
method client_method(t_object *client, const char *name)
{
    return client ? zgetfn(client, gensym(name)) : nullptr;
}

// Slots count from 1. A client that cannot tell its size reports -1, so no slot of it is in range.
bool in_table(t_object *client, long slot)
{
    return slot >= 1 && slot <= pathslot_getprefsize(client);
}

// Widens the number to pointer size, as object_method() passes its arguments on as untyped
// pointers.
void *as_arg(long n)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(n));
}

struct SystemSlot {
    t_symbol *path;
    t_symbol *label;
    long flags;
};

SystemSlot system_slot(long slot)
{
    // Begins with empty values, which stand for whatever the table does not fill in.
    SystemSlot s{none(), none(), 0};
    path_getprefstring(PATHLIST_SEARCH, slot, &s.path);
    path_getpreflabel(PATHLIST_SEARCH, slot, &s.label);
    path_getprefflags(PATHLIST_SEARCH, slot, &s.flags);
    return s;
}

// Writes path, flags and label together, so a caller changing one of them must first read the slot
// with system_slot(). The final 0 asks for no saving.
void store(long slot, const SystemSlot &s)
{
    path_setprefstring(PATHLIST_SEARCH, slot, s.path, s.flags, s.label, 0);
}

void leave_search_path(t_symbol *path)
{
    if (path && path != none())
        path_removenamed(0, path->s_name);
}

void join_search_path(t_symbol *path, long flags)
{
    if (path && path != none())
        path_addnamed(PATHLIST_SEARCH, path->s_name, flags & PATHSLOT_RECURSIVE, 0);
}

} // namespace

t_symbol *pathslot_getname(t_object *client, long slot)
{
    // Stays in place when the slot is out of range or the client has no such method, so the caller
    // gets a symbol and not null.
    t_symbol *label = none();
    if (!client) {
        if (in_table(client, slot))
            label = system_slot(slot).label;
    } else if (client_method(client, "pathslot_getname")) {
        object_method(client, gensym("pathslot_getname"), as_arg(slot), &label);
    }
    return label ? label : none();
}

void pathslot_setname(t_object *client, long slot, t_symbol *label)
{
    if (!label)
        return;
    if (client) {
        if (client_method(client, "pathslot_setname"))
            object_method(client, gensym("pathslot_setname"), as_arg(slot), label);
        return;
    }
    // Also covers the range, since a slot outside the table counts as read-only.
    if (pathslot_isreadonly(client, slot))
        return;
    SystemSlot s = system_slot(slot);
    s.label = label;
    store(slot, s);
}

t_symbol *pathslot_getpath(t_object *client, long slot)
{
    t_symbol *path = none();
    if (!client) {
        if (in_table(client, slot))
            path = system_slot(slot).path;
    } else if (client_method(client, "pathslot_getpath")) {
        object_method(client, gensym("pathslot_getpath"), as_arg(slot), &path);
    }
    return path ? path : none();
}

void pathslot_setpath(t_object *client, long slot, t_symbol *path)
{
    if (!path)
        return;
    if (client) {
        if (client_method(client, "pathslot_setpath"))
            object_method(client, gensym("pathslot_setpath"), as_arg(slot), path);
        return;
    }
    if (pathslot_isreadonly(client, slot))
        return;
    SystemSlot s = system_slot(slot);
    t_symbol *old = s.path;
    s.path = path;
    store(slot, s);
    // Read back because the table may store the path in another form than the one given. If that
    // form is the same symbol as before, the search path is left alone; comparing with the
    // argument could miss this and take the folder out for nothing.
    t_symbol *now = system_slot(slot).path; // in the table's own form
    if (now == old)
        return;
    leave_search_path(old);
    join_search_path(now, s.flags);
}

long pathslot_getflags(t_object *client, long slot)
{
    // Returned for a slot outside the table or a client without the method, which sets it apart
    // from a slot whose flags are 0.
    long flags = -1;
    if (!client) {
        if (in_table(client, slot))
            flags = system_slot(slot).flags;
    } else if (client_method(client, "pathslot_getflags")) {
        object_method(client, gensym("pathslot_getflags"), as_arg(slot), &flags);
    }
    return flags;
}

void pathslot_setflags(t_object *client, long slot, long flags)
{
    if (client) {
        if (client_method(client, "pathslot_setflags"))
            object_method(client, gensym("pathslot_setflags"), as_arg(slot), as_arg(flags));
        return;
    }
    if (pathslot_isreadonly(client, slot))
        return;
    SystemSlot s = system_slot(slot);
    if (s.flags == flags)
        return;
    s.flags = flags;
    store(slot, s);
    // The recursive flag takes effect when a folder is added, so the folder has to leave the
    // search path and join again. For an empty slot both calls do nothing.
    leave_search_path(s.path);
    join_search_path(s.path, flags);
}

long pathslot_isreadonly(t_object *client, long slot)
{
    // A system slot can be edited when it is in the table and not below PATHSLOT_FIRST_EDITABLE. A
    // client that does not answer is taken as read-only.
    if (!client)
        return in_table(client, slot) && slot >= PATHSLOT_FIRST_EDITABLE ? 0 : 1;
    if (!client_method(client, "pathslot_isreadonly"))
        return 1;
    return object_method(client, gensym("pathslot_isreadonly"), as_arg(slot)) ? 1 : 0;
}

long pathslot_getprefsize(t_object *client)
{
    if (!client)
        return path_getprefsize(PATHLIST_SEARCH);
    // Gives -1 for a client without the method, which differs from an empty table's 0.
    if (!client_method(client, "pathslot_getprefsize"))
        return -1;
    return static_cast<long>(reinterpret_cast<t_ptr_int>(object_method(client, gensym("pathslot_getprefsize"))));
}

void pathslot_addslot(t_object *client, long slot, t_symbol *path, long flags, t_symbol *label, long save)
{
    if (slot < 1)
        return;
    if (client) {
        if (client_method(client, "pathslot_addslot"))
            object_method(client, gensym("pathslot_addslot"), as_arg(slot), path, as_arg(flags), label,
                          as_arg(save));
        return;
    }
    // The table's size is not checked here, unlike in the other edits, because a new slot may lie
    // past the present end.
    if (slot < PATHSLOT_FIRST_EDITABLE)
        return;
    // A slot without a label is named after its number, so slot 7 becomes "userpath_7". A client,
    // in contrast, receives the null label as it is.
    t_symbol *named = label ? label : gensym(("userpath_" + std::to_string(slot)).c_str());
    path_setprefstring(PATHLIST_SEARCH, slot, path ? path : none(), flags, named, save);
}

void pathslot_removeslot(t_object *client, long slot)
{
    if (client) {
        if (client_method(client, "pathslot_removeslot"))
            object_method(client, gensym("pathslot_removeslot"), as_arg(slot));
        return;
    }
    if (pathslot_isreadonly(client, slot))
        return;
    SystemSlot s = system_slot(slot);
    leave_search_path(s.path);
    const bool last = slot == pathslot_getprefsize(client);
    store(slot, last ? SystemSlot{none(), none(), 0} : SystemSlot{none(), s.label, s.flags});
}

t_handle pathslot_listpaths(t_object *client)
{
    if (!client)
        return path_tobuffer(path_listhead(PATHLIST_SEARCH));
    // A client without the method yields a null handle, which the caller must expect.
    if (!client_method(client, "pathslot_listpaths"))
        return nullptr;
    return static_cast<t_handle>(object_method(client, gensym("pathslot_listpaths")));
}
