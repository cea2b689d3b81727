/*
 * Access to an object's extension record from the kernel's own files.  The
 * flags word and the notify cache are read by notifying threads while the
 * registration code changes them under its mutex, so both are touched only
 * through atomic loads and read-modify-writes; the record keeps its plain
 * layout for plug-ins.
 */
#ifndef VYL_KERNEL_OBEX_RECORD_H
#define VYL_KERNEL_OBEX_RECORD_H

#include "vyl/obex.h"

namespace vyl::obex {

inline uint64_t flags_of(const t_obex_record *r)
{
    return __atomic_load_n(&r->r_flags, __ATOMIC_ACQUIRE);
}

inline bool has_flag(const t_obex_record *r, uint64_t bit)
{
    return (flags_of(r) & bit) != 0;
}

inline void set_flag(t_obex_record *r, uint64_t bit, bool on)
{
    if (on)
        __atomic_fetch_or(&r->r_flags, bit, __ATOMIC_ACQ_REL);
    else
        __atomic_fetch_and(&r->r_flags, ~bit, __ATOMIC_ACQ_REL);
}

inline method notify_cache(const t_obex_record *r)
{
    return __atomic_load_n(&r->r_notify, __ATOMIC_ACQUIRE);
}

inline void set_notify_cache(t_obex_record *r, method fn)
{
    __atomic_store_n(&r->r_notify, fn, __ATOMIC_RELEASE);
}

inline int32_t retain_count(const t_obex_record *r)
{
    return __atomic_load_n(&r->r_retaincount, __ATOMIC_ACQUIRE);
}

/* Adds one retain count unless the count already fell to zero, the mark of
   an object whose free has begun. */
inline bool retain_unless_freeing(t_obex_record *r)
{
    int32_t count = retain_count(r);
    while (count > 0)
        if (__atomic_compare_exchange_n(&r->r_retaincount, &count, count + 1, false, __ATOMIC_ACQ_REL,
                                        __ATOMIC_ACQUIRE))
            return true;
    return false;
}

/* Returns the count after the change. */
inline int32_t add_retain(t_obex_record *r, int32_t delta)
{
    return __atomic_add_fetch(&r->r_retaincount, delta, __ATOMIC_ACQ_REL);
}

/* The registered name, read by notifiers while registration may clear it. */
inline t_symbol *registered_name(const t_obex_record *r)
{
    return __atomic_load_n(&r->r_name, __ATOMIC_ACQUIRE);
}

inline void set_registered_name(t_obex_record *r, t_symbol *name_space, t_symbol *name)
{
    __atomic_store_n(&r->r_namespace, name_space, __ATOMIC_RELEASE);
    __atomic_store_n(&r->r_name, name, __ATOMIC_RELEASE);
}

inline struct reg_object *registration_of(const t_obex_record *r)
{
    return __atomic_load_n(&r->r_registration, __ATOMIC_ACQUIRE);
}

inline void set_registration(t_obex_record *r, struct reg_object *registration)
{
    __atomic_store_n(&r->r_registration, registration, __ATOMIC_RELEASE);
}

} // namespace vyl::obex

#endif
