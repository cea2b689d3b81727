/*
 * Options of the application that other subsystems read: whether holding
 * Command and Shift during a load holds back its load bangs, and the
 * command line the application was started with.
 */
#include <atomic>

#include "vyl/internal/appshell.h"

char *g_vylapp_commandline = nullptr;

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
