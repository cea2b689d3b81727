/*
 * Plain fields of the published scheduling records (times, flags, list
 * links) that one thread writes while others read them without a lock.
 * The records keep their C layout, so such fields are reached through the
 * compiler's atomic built-ins rather than std::atomic members.  Also the
 * read-and-set convention of the scheduler's settings.
 */
#ifndef VYL_SCHEDULER_ATOMIC_FIELD_H
#define VYL_SCHEDULER_ATOMIC_FIELD_H

#include <atomic>

namespace vyl {
namespace sched {

/* Settings read and set by one call: the old value goes to *old (when
   given), and the sentinel (-1) reads without setting. */
template <typename T>
inline void exchange_setting(std::atomic<T> &setting, T value, T *old)
{
    T previous = value == static_cast<T>(-1) ? setting.load() : setting.exchange(value);
    if (old)
        *old = previous;
}

template <typename T>
inline T load_field(const T &field)
{
    T value;
    __atomic_load(&field, &value, __ATOMIC_ACQUIRE);
    return value;
}

template <typename T>
inline void store_field(T &field, T value)
{
    __atomic_store(&field, &value, __ATOMIC_RELEASE);
}

} // namespace sched
} // namespace vyl

#endif
