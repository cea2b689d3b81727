/*
 * Thread identity: which thread is the main thread, and which threads are
 * scheduler threads or audio threads.
 *
 * The main thread is the thread that started the process.  It is recorded
 * twice, and both records name the same thread: first by static
 * initialisation (so the kernel can ask before anything is started), then
 * by `systhread_init` at the start of the early start-up, which runs on
 * that same thread.  A test program or a tool owns the main thread by
 * running its `main` (GoogleTest runs every test there); a thread it starts
 * is never the main thread, whatever it calls.
 *
 * A scheduler thread carries its stack limit under the timer-thread key;
 * when it ends, the key's destructor frees its outlet depth record, for a
 * thread made here or anywhere else.  An audio thread carries a nesting
 * count under the audio-thread key.
 */
#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "vyl/internal/critical.h"
#include "vyl/internal/system_hooks.h"
#include "vyl/internal/systhread.h"

namespace {

static_assert(sizeof(pthread_t) == sizeof(t_systhread), "a thread handle is a POSIX thread");

std::atomic<pthread_t> g_main_thread{pthread_self()};

void end_scheduler_thread(void *)
{
    if (g_system_hooks.thread_end)
        g_system_hooks.thread_end();
}

pthread_key_t make_key(void (*destructor)(void *))
{
    pthread_key_t key;
    pthread_key_create(&key, destructor);
    return key;
}

pthread_key_t timer_thread_key()
{
    static const pthread_key_t key = make_key(end_scheduler_thread);
    return key;
}

pthread_key_t audio_thread_key()
{
    static const pthread_key_t key = make_key(nullptr);
    return key;
}

intptr_t audio_nesting()
{
    return reinterpret_cast<intptr_t>(pthread_getspecific(audio_thread_key()));
}

void set_audio_nesting(intptr_t count)
{
    pthread_setspecific(audio_thread_key(), reinterpret_cast<void *>(count));
}

} // namespace

void systhread_init(void)
{
    g_main_thread.store(pthread_self(), std::memory_order_relaxed);
    timer_thread_key();
    audio_thread_key();
    systhread_getstackbase();
    critical_getdefault();
}

void systhread_shutdown(void)
{
}

t_systhread systhread_self(void)
{
    return reinterpret_cast<t_systhread>(pthread_self());
}

long systhread_equal(t_systhread a, t_systhread b)
{
    return pthread_equal(reinterpret_cast<pthread_t>(a), reinterpret_cast<pthread_t>(b)) != 0;
}

long systhread_ismainthread(void)
{
    return pthread_equal(pthread_self(), g_main_thread.load(std::memory_order_relaxed)) != 0;
}

void systhread_timerstacksetup(void)
{
    if (!systhread_ismainthread())
        pthread_setspecific(timer_thread_key(), systhread_getstackbase());
}

long systhread_istimerthread(void)
{
    return pthread_getspecific(timer_thread_key()) != nullptr;
}

void systhread_markasaudiothread_begin(void)
{
    set_audio_nesting(audio_nesting() + 1);
}

void systhread_markasaudiothread_end(void)
{
    // An unbalanced end must not leave the thread marked for ever.
    if (intptr_t count = audio_nesting())
        set_audio_nesting(count - 1);
}

long systhread_isaudiothread(void)
{
    return audio_nesting() != 0;
}
