/*
 * Thread identity.  The main thread is the one that started the process:
 * it runs static initialisation, which records it here.
 */
#include <pthread.h>

#include "vyl/systhread.h"

namespace {

const pthread_t main_thread = pthread_self();

} // namespace

t_systhread systhread_self(void)
{
    return reinterpret_cast<t_systhread>(pthread_self());
}

long systhread_ismainthread(void)
{
    return pthread_equal(pthread_self(), main_thread) != 0;
}
