/*
 * The message cache of an outlet: the last message it sent (at most ten
 * atoms of it) with a serial count, read by the event probe of patch cords
 * and pushed to the patchline that watches the outlet.  Sends record into
 * it only while the "eventprobing" switch is on, which is off unless set.
 * One process-wide mutex guards every cache; the probe is told after it is
 * released, from a copy.
 */
#include <algorithm>
#include <cstring>
#include <mutex>

#include "outlet_guard.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/outlet.h"

namespace vyl::outlets {
char g_outlet_cache __attribute__((visibility("hidden"))) = 0;
}

namespace {

std::mutex s_outlet_lock;

void release_block(t_outlet *x)
{
    if (x->o_cache_atoms)
        sysmem_freeptr(x->o_cache_atoms);
    x->o_cache_atoms = nullptr;
}

/* Room for n atoms (2 to the cache's most) in the outlet's block. */
bool reserve_block(t_outlet *x, long n)
{
    if (x->o_cache_atoms && x->o_cache_count == n)
        return true;
    auto bytes = static_cast<t_ptr_size>(n) * sizeof(t_atom);
    void *block = x->o_cache_atoms ? sysmem_resizeptr(x->o_cache_atoms, bytes) : sysmem_newptr(bytes);
    if (!block)
        return false;
    x->o_cache_atoms = reinterpret_cast<t_atom *>(block);
    return true;
}

/* The recorded atoms, wherever they are kept. */
const t_atom *cached_atoms(const t_outlet *x)
{
    return x->o_cache_count == 1 ? &x->o_cache_atom : x->o_cache_atoms;
}

/* Field by field: the bytes between the atom's type and its word keep the
   outlet's only connection (outlet_internal.h). */
void set_cached_atom(t_outlet *x, const t_atom &a)
{
    x->o_cache_atom.a_type = a.a_type;
    x->o_cache_atom.a_w = a.a_w;
}

void store_atoms(t_outlet *x, long n, const t_atom *av)
{
    if (n <= 1) {
        release_block(x);
        if (n == 1)
            set_cached_atom(x, av[0]);
        x->o_cache_count = n;
        return;
    }
    if (!reserve_block(x, n)) {
        release_block(x);
        x->o_cache_count = 0;
        return;
    }
    std::memcpy(x->o_cache_atoms, av, static_cast<size_t>(n) * sizeof(t_atom));
    x->o_cache_count = n;
}

} // namespace

void outlet_cache_setenabled(long on)
{
    vyl::outlets::g_outlet_cache = on ? 1 : 0;
    vyl::outlets::set_send_switch(vyl::outlets::kSwitchCache, on != 0);
}

void outlet_cache(t_outlet *x, t_symbol *s, long ac, t_atom *av)
{
    if (!x || !x->o_dll)
        return;
    long n = std::clamp<long>(av ? ac : 0, 0, OUTLET_CACHE_MAX);
    t_atom copy[OUTLET_CACHE_MAX];
    t_object *probe = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_outlet_lock);
        ++x->o_serial;
        x->o_cache_sym = s;
        if (ac > OUTLET_CACHE_MAX)
            x->o_flags |= OUTLET_FLAG_TRUNCATED;
        else
            x->o_flags &= ~OUTLET_FLAG_TRUNCATED;
        store_atoms(x, n, av);
        probe = x->o_probe;
        n = x->o_cache_count;
        if (probe && n)
            std::memcpy(copy, cached_atoms(x), static_cast<size_t>(n) * sizeof(t_atom));
    }
    if (probe && s)
        object_method(probe, _sym_(setdata), s, reinterpret_cast<void *>(n), copy);
}

long outlet_cache_getdata(t_outlet *x, t_symbol **s, long *ac, t_atom **av, t_atom_long *serial)
{
    if (!x || !s || !ac || !av)
        return 0;
    std::lock_guard<std::mutex> lock(s_outlet_lock);
    *s = x->o_cache_sym;
    long count = x->o_cache_count;
    if (*av && *ac > 0) {
        *ac = std::min(*ac, count);
    } else {
        *av = count ? reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(count) * sizeof(t_atom)))
                    : nullptr;
        *ac = *av ? count : 0;
    }
    if (*ac)
        std::memcpy(*av, cached_atoms(x), static_cast<size_t>(*ac) * sizeof(t_atom));
    if (serial)
        *serial = x->o_serial;
    return x->o_flags & OUTLET_FLAG_TRUNCATED;
}

void outlet_cache_clear(t_outlet *x)
{
    if (!x)
        return;
    std::lock_guard<std::mutex> lock(s_outlet_lock);
    release_block(x);
    x->o_cache_sym = nullptr;
    x->o_cache_count = 0;
    set_cached_atom(x, t_atom{});
}
