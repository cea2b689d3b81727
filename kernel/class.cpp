/*
 * Reading an instance's class through its header.  A class made by the
 * kernel keeps its record in the first word of method-list entry 0, just in
 * front of the entry the header points at, and marks entry 0 with the tag
 * 'obex'.
 */
#include <cstring>

#include "vyl/common_symbols.h"
#include "vyl/object.h"

namespace {

const t_messlist *entry_zero(const t_object *x)
{
    return x->o_messlist ? x->o_messlist - 1 : nullptr;
}

int64_t tag_of(const t_messlist *entry)
{
    int64_t tag;
    std::memcpy(&tag, entry->m_type, sizeof tag);
    return tag;
}

} // namespace

t_class *object_class(void *x)
{
    if (!x)
        return nullptr;
    const t_messlist *entry = entry_zero(static_cast<t_object *>(x));
    if (!entry || tag_of(entry) != VYL_TAG_OBEX)
        return nullptr;
    return reinterpret_cast<t_class *>(entry->m_sym);
}

t_symbol *object_classname(void *x)
{
    t_class *c = object_class(x);
    return c && c->c_sym ? c->c_sym : ps_;
}

long object_isnogood(void *x)
{
    return !x || static_cast<t_object *>(x)->o_magic != OB_MAGIC;
}
