/*
 * The atom copies that scheduled, repeating, deferred and background calls
 * own, so that a caller may change or free its own atoms as soon as the
 * call is made.
 */
#ifndef VYL_SCHEDULER_CALL_ATOMS_H
#define VYL_SCHEDULER_CALL_ATOMS_H

#include <cstring>

#include "vyl/internal/memory.h"
#include "vyl/internal/post.h"
#include "vyl/internal/types.h"

namespace vyl {
namespace sched {

/* Posts an error naming the caller for a count no call can carry. */
inline bool valid_call_atoms(const char *caller, short argc, const t_atom *argv)
{
    if (argc < 0 || (argc > 0 && !argv)) {
        error("%s: bad argument list (%ld atoms)", caller, static_cast<long>(argc));
        return false;
    }
    return true;
}

/* Null for an empty or absent list; false only when the memory ran out. */
inline bool copy_call_atoms(long argc, const t_atom *argv, t_atom **copy)
{
    *copy = nullptr;
    if (argc <= 0 || !argv)
        return true;
    *copy = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<long>(argc) * static_cast<long>(sizeof(t_atom))));
    if (!*copy)
        return false;
    std::memcpy(*copy, argv, static_cast<size_t>(argc) * sizeof(t_atom));
    return true;
}

inline void free_call_atoms(t_atom **copy)
{
    if (*copy)
        sysmem_freeptr(*copy);
    *copy = nullptr;
}

} // namespace sched
} // namespace vyl

#endif
