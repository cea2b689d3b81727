/*
 * Thread-specific keys for the kernel and plug-ins.  They carry no
 * destructors: a value belongs to the code that stored it, which frees it
 * before its thread ends.
 */
#include <pthread.h>

#include "vyl/internal/system_hooks.h"
#include "vyl/internal/systhread.h"

static_assert(sizeof(pthread_key_t) == sizeof(t_systhread_key), "a key is a POSIX key");

long systhread_key_create(t_systhread_key *key, void (*destructor)(void *))
{
    if (destructor) {
        system_error("systhread_key_create: destructor must be NULL!");
        return -1;
    }
    if (!key)
        return -1;
    pthread_key_t made;
    if (int err = pthread_key_create(&made, nullptr))
        return err;
    *key = made;
    return 0;
}

long systhread_key_delete(t_systhread_key key)
{
    return pthread_key_delete(key);
}

long systhread_setspecific(t_systhread_key key, const void *value)
{
    return pthread_setspecific(key, value);
}

void *systhread_getspecific(t_systhread_key key)
{
    return pthread_getspecific(key);
}
