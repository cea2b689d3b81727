/*
 * Options of the application that other subsystems read: whether holding
 * Command and Shift during a load holds back its load bangs, the command
 * line the application was started with, whether redraws are flushed and
 * whether a setting changed that the option files should save.
 */
#include <atomic>
#include <cstring>

#include "vyl/internal/appshell.h"
#include "vyl/internal/memory.h"

char *g_vylapp_commandline = nullptr;
char g_vyl_flush = 1;
char g_vyl_optionsdirty = 0;

namespace {

std::atomic<long> s_noloadbangdisable{0};

} // namespace

void noloadbangdisable_set(long on)
{
    s_noloadbangdisable.store(on != 0, std::memory_order_relaxed);
}

long noloadbangdisable_get(void)
{
    return s_noloadbangdisable.load(std::memory_order_relaxed);
}

void vylapp_setcommandline(const char *joined)
{
    sysmem_freeptr(g_vylapp_commandline);
    g_vylapp_commandline = nullptr;
    if (!joined || !joined[0])
        return;
    size_t size = std::strlen(joined) + 1;
    g_vylapp_commandline = sysmem_newptr(static_cast<t_ptr_size>(size));
    if (g_vylapp_commandline)
        std::memcpy(g_vylapp_commandline, joined, size);
}
