/*
 * The public entry points of the message-text reader and the legacy switch
 * that routes them to the current or the legacy rules.
 */
#include "vyl/internal/readatom.h"

#include <atomic>

namespace {

/* One process-wide value with no lock around it: a thread that turns it on
   switches every thread's reads.  Atomic only so that concurrent reads and
   writes are well defined. */
std::atomic<long> g_legacy_reader{0};

} // namespace

extern "C" {

long readatom(char *buf, const char **text, t_ptr_int *pos, t_ptr_int length, t_atom *atom)
{
    return readatom_flags(buf, text, pos, length, atom, 0);
}

long readatom_flags(char *buf, const char **text, t_ptr_int *pos, t_ptr_int length, t_atom *atom, long flags)
{
    if (g_legacy_reader.load(std::memory_order_relaxed))
        return readatom_old(buf, text, pos, length, atom);
    return readatom_new_flags(buf, text, pos, length, atom, flags);
}

long cmdlex_setoldreadatom(long value)
{
    return g_legacy_reader.exchange(value, std::memory_order_relaxed);
}

} // extern "C"
