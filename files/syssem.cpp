/*
 * Named semaphores over POSIX named semaphores.  New ones are made with
 * mode 0600: a semaphore any local user could open could be posted or
 * drained by them, so only the user that made it may use it.
 */
#include "vyl/syssem.h"

#include <fcntl.h>
#include <semaphore.h>

namespace {

constexpr mode_t kSemaphoreMode = 0600;

sem_t *handle(t_syssem sem)
{
    return static_cast<sem_t *>(sem);
}

long result(int rc)
{
    return rc == 0 ? 0 : -1;
}

long store(t_syssem *sem, sem_t *opened)
{
    *sem = opened == SEM_FAILED ? nullptr : opened;
    return *sem ? 0 : -1;
}

} // namespace

extern "C" {

long syssem_create(t_syssem *sem, const char *name, long, long value)
{
    if (!sem || !name)
        return -1;
    sem_unlink(name);
    return store(sem, sem_open(name, O_CREAT | O_EXCL, kSemaphoreMode, static_cast<unsigned>(value < 0 ? 0 : value)));
}

long syssem_open(t_syssem *sem, const char *name, long, long)
{
    if (!sem || !name)
        return -1;
    return store(sem, sem_open(name, 0));
}

long syssem_close(t_syssem sem)
{
    return sem ? result(sem_close(handle(sem))) : 0;
}

long syssem_wait(t_syssem sem)
{
    return sem ? result(sem_wait(handle(sem))) : -1;
}

long syssem_trywait(t_syssem sem)
{
    return sem ? result(sem_trywait(handle(sem))) : -1;
}

long syssem_post(t_syssem sem)
{
    return sem ? result(sem_post(handle(sem))) : -1;
}

} // extern "C"
