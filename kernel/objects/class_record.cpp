/*
 * Making and freeing class records.  A record is one 152-byte block; its
 * constructor entry and its method list are blocks of their own.  The method
 * list starts with entry 0 (the record pointer and the tag 'obex'), then the
 * entry "classname", the class's methods, and a terminator; instances point
 * at entry 1, so the record is always one entry in front of what they hold.
 */
#include <cstring>

#include "class_internal.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

constexpr long kInitialEntries = 3;

bool ends_constructor_types(int code)
{
    return code == 0 || code == ATOMTYPE_GIMME || code == ATOMTYPE_CANT || code == ATOMTYPE_GIMMEBACK;
}

/* The constructor's codes: the first one named, the rest variadic; at most
   six, and gimme, cant and gimmeback each end the list. */
void read_constructor_types(char types[8], int first, va_list ap)
{
    std::memset(types, 0, 8);
    int code = first;
    for (long i = 0; i < CLASS_CONSTRUCTOR_TYPES_MAX; ++i) {
        types[i] = static_cast<char>(code);
        if (ends_constructor_types(code))
            return;
        code = va_arg(ap, int);
    }
}

t_messlist *new_constructor_entry(t_symbol *name, method fn, int first, va_list ap)
{
    auto *entry = reinterpret_cast<t_messlist *>(sysmem_newptrclear(sizeof(t_messlist)));
    if (!entry)
        return nullptr;
    entry->m_sym = name;
    entry->m_fun = fn;
    read_constructor_types(entry->m_type, first, ap);
    return entry;
}

void write_tag(t_messlist *entry, int64_t tag)
{
    std::memcpy(entry->m_type, &tag, sizeof tag);
}

void fill_initial_list(t_class *c, t_messlist *list)
{
    list[0].m_sym = reinterpret_cast<t_symbol *>(c);
    list[0].m_fun = nullptr;
    write_tag(&list[0], VYL_TAG_OBEX);
    list[1].m_sym = _sym_(classname);
    list[1].m_fun = as_method(object_classname);
    list[1].m_type[0] = ATOMTYPE_CANT;
    list[2].m_sym = nullptr;
}

void free_table_if_intact(void *table)
{
    if (table && static_cast<t_object *>(table)->o_messlist)
        freeobject(table);
}

} // namespace

t_class *class_new(const char *name, method mnew, method mfree, long size, method mmenu, short type, ...)
{
    if (!name) {
        error("class_new: no class name");
        return nullptr;
    }
    auto *c = reinterpret_cast<t_class *>(sysmem_newptrclear(sizeof(t_class)));
    if (!c)
        return nullptr;
    c->c_sym = c->c_filename = gensym(name);
    c->c_freefun = mfree;
    c->c_size = size;
    c->c_menufun = mmenu;

    va_list ap;
    va_start(ap, type);
    c->c_newmess = new_constructor_entry(c->c_sym, mnew, type, ap);
    va_end(ap);

    auto *list = reinterpret_cast<t_messlist *>(sysmem_newptrclear(kInitialEntries * sizeof(t_messlist)));
    if (!list || !c->c_newmess) {
        error("class_new: could not allocate messlist handle");
        sysmem_freeptr(list);
        sysmem_freeptr(c->c_newmess);
        sysmem_freeptr(c);
        return nullptr;
    }
    fill_initial_list(c, list);
    c->c_messlist = list;
    c->c_messcount = kInitialEntries;
    return c;
}

t_kernel_err class_free(t_class *c)
{
    if (!c)
        return KERNEL_ERR_INVALID_PTR;
    class_methodindex_forget(c);
    vyl::classes::method_list_free(c);
    free_table_if_intact(c->c_attributes);
    free_table_if_intact(c->c_extra);
    sysmem_freeptr(c->c_newmess);
    sysmem_freeptr(c);
    return KERNEL_ERR_NONE;
}

namespace vyl::classes {

long read_type_codes(char types[8], va_list ap, long max)
{
    std::memset(types, 0, 8);
    long count = 0;
    while (count < max) {
        int code = va_arg(ap, int);
        if (code == 0)
            break;
        types[count++] = static_cast<char>(code);
    }
    return count;
}

t_messlist make_entry(const char *name, method fn, va_list ap, bool warn_overflow)
{
    t_messlist entry{};
    entry.m_sym = gensym(name);
    entry.m_fun = fn;
    long count = read_type_codes(entry.m_type, ap, CLASS_METHOD_TYPES_MAX);
    if (warn_overflow && count == CLASS_METHOD_TYPES_MAX)
        bug("class_addmethod: too many args!");
    return entry;
}

} // namespace vyl::classes
