/*
 * The kernel's calls through its hooks (vyl/internal/kernel_hooks.h), each with the
 * default a kernel used alone gets when the hook is empty.
 */
#ifndef VYL_KERNEL_HOOK_CALLS_H
#define VYL_KERNEL_HOOK_CALLS_H

#include "vyl/internal/kernel_hooks.h"

namespace vyl::hooks {

using t_deferred = void *(*)(void *, method, t_symbol *, short, t_atom *);

/* A deferred call; without a scheduler it runs at once. */
inline void call_deferred(t_deferred hook, void *x, method fn, t_symbol *s, short argc, t_atom *argv)
{
    if (hook)
        hook(x, fn, s, argc, argv);
    else
        reinterpret_cast<void *(*)(void *, t_symbol *, short, t_atom *)>(fn)(x, s, argc, argv);
}

/* Asks, later and at low priority, for the reference page of a class
   (class_info_asks.cpp). */
void ask_class_info(t_symbol *name, t_symbol *s);

inline void strip_class_file_suffix(char *name)
{
    if (g_kernel_hooks.strip_class_file_suffix)
        g_kernel_hooks.strip_class_file_suffix(name);
}

inline long class_load(t_symbol *name)
{
    return g_kernel_hooks.class_load ? g_kernel_hooks.class_load(name) : -1;
}

inline long readatom(char *buf, const char **text, t_ptr_int *pos, t_ptr_int length, t_atom *atom)
{
    return g_kernel_hooks.readatom ? g_kernel_hooks.readatom(buf, text, pos, length, atom) : 0;
}

inline long binbuf_countatoms(void *b)
{
    return g_kernel_hooks.binbuf_countatoms ? g_kernel_hooks.binbuf_countatoms(b) : 0;
}

inline short binbuf_getatom(void *b, long *typeindex, long *valueoffset, t_atom *out)
{
    return g_kernel_hooks.binbuf_getatom ? g_kernel_hooks.binbuf_getatom(b, typeindex, valueoffset, out) : 1;
}

inline const char *string_getptr(t_object *string)
{
    return g_kernel_hooks.string_getptr ? g_kernel_hooks.string_getptr(string) : nullptr;
}

inline t_object *string_new(const char *text)
{
    return g_kernel_hooks.string_new ? g_kernel_hooks.string_new(text) : nullptr;
}

} // namespace vyl::hooks

#endif
