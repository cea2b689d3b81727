/*
 * Calls of the functions that clocks, queue elements and deferred calls
 * store as the one type `method`: each is cast back to the exact shape it
 * was made with before the call.
 */
#ifndef VYL_SCHEDULER_STORED_CALL_H
#define VYL_SCHEDULER_STORED_CALL_H

#include "vyl/types.h"

namespace vyl {
namespace sched {

template <typename R, typename... A>
inline R call_stored(method fn, A... args)
{
    return reinterpret_cast<R (*)(A...)>(reinterpret_cast<void (*)()>(fn))(args...);
}

} // namespace sched
} // namespace vyl

#endif
