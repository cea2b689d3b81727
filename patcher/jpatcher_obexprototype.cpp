/*
 * The extension-record prototype: a table whose entries the next patcher
 * made starts its extension record with.  A loader that builds a patcher
 * it cannot describe in the document (a device's file, its collective and
 * volume) sets the table around the load; the patcher takes it while it
 * is constructed, so the subpatchers it makes do not take it again.
 */
#include "jpatcher_messages.h"
#include "jpatcher_record.h"
#include "vyl/internal/device_load.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/symbol.h"
#include "vyl/linklist.h"

namespace {

t_symbol *sym_next()
{
    static t_symbol *const s = gensym("##nextobexprototype##");
    return s;
}

/* Each entry joins the extension record as a reference: the prototype's
   owner keeps what it stored. */
void copy_entries(t_jpatcher *x, t_hashtab *prototype)
{
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    if (hashtab_getkeys(prototype, &count, &keys) != KERNEL_ERR_NONE)
        return;
    for (t_atom_long i = 0; i < count; ++i) {
        t_hashtab_entry *entry = nullptr;
        if (hashtab_lookupentry(prototype, keys[i], &entry) == KERNEL_ERR_NONE && entry)
            object_obex_storeflags(x, keys[i], entry->value, long(entry->flags | OBJ_FLAG_REF));
    }
    if (keys)
        sysmem_freeptr(keys);
}

} // namespace

extern "C" {

t_hashtab *jpatcher_getnextobexprototype(void)
{
    return reinterpret_cast<t_hashtab *>(sym_next()->s_thing);
}

t_hashtab *jpatcher_setnextobexprototype(t_hashtab *prototype)
{
    t_hashtab *previous = jpatcher_getnextobexprototype();
    sym_next()->s_thing = reinterpret_cast<t_object *>(prototype);
    return previous;
}

} // extern "C"

namespace vyl::patcher {

t_hashtab *patcher_take_obexprototype(t_jpatcher *x)
{
    t_hashtab *prototype = jpatcher_setnextobexprototype(nullptr);
    if (!prototype)
        return nullptr;
    copy_entries(x, prototype);
    t_object *collective = nullptr;
    if (hashtab_lookup(prototype, gensym("collective"), &collective) == KERNEL_ERR_NONE && collective)
        jpatcher_setcoll(x, collective);
    if (t_dictionary *device = fileutils_get_avyd_info()) {
        t_atom_long frozen = 0;
        if (dictionary_getlong(device, gensym("frozen"), &frozen) == KERNEL_ERR_NONE)
            object_obex_storelong(x, gensym("frozen"), frozen);
    }
    return prototype;
}

} // namespace vyl::patcher
