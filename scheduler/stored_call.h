/*
 * Calls of the functions that clocks, queue elements and deferred calls
 * store as the one type `method`: each is cast back to the exact shape it
 * was made with before the call.
 */
#ifndef VYL_SCHEDULER_STORED_CALL_H
#define VYL_SCHEDULER_STORED_CALL_H

#include "vyl/internal/types.h"

namespace vyl {
namespace sched {

/* The stored function as the type F it was made with.  Function pointers
   convert to one another through a type without parameters, which keeps
   the compiler from warning on the cast. */
template <typename F>
inline F call_as(method fn)
{
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(fn));
}

template <typename R, typename... A>
inline R call_stored(method fn, A... args)
{
    return call_as<R (*)(A...)>(fn)(args...);
}

} // namespace sched
} // namespace vyl

#endif
