/*
 * The binbuf container: its class, making and emptying it, and appending
 * atoms to its compact storage.  The type area keeps room for the type byte
 * of every atom and a terminating 0; when it must grow, the value area moves
 * up behind it.  With the grow flag the type area takes a quarter more room
 * than it needs, so that appending one message after another stays
 * amortised.
 */
#include "vyl/internal/binbuf.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "binbuf_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/types.h"

namespace {

using vyl::binbuf::carries_value;
using vyl::binbuf::kValueSize;

t_class *s_binbuf_class = nullptr;

/* Set by an append that could not grow its storage and read by the readers
   right after their appends.  Kept per thread, so that one thread's failure
   is never taken for another's. */
thread_local char t_readerror = 0;

bool storable(const t_atom &a)
{
    return a.a_type > 0 && a.a_type <= 0xFF;
}

/* Smallest multiple of 8 above the count: room for its type bytes and the 0. */
long type_area_for(long count)
{
    return (count / 8 + 1) * 8;
}

long grown_type_area(long needed, long grow)
{
    return grow ? needed + ((needed / 4) & ~7L) : needed;
}

bool make_room(t_binbuf *x, long newsize, long keeplarger)
{
    if (keeplarger && sysmem_handlesize(x->b_storage) > newsize)
        return true;
    if (sysmem_resizehandle(x->b_storage, newsize) == KERNEL_ERR_NONE)
        return true;
    warn("couldn't grow binbuf to %ld", newsize);
    t_readerror = 1;
    return false;
}

void write_atoms(t_binbuf *x, long argc, const t_atom *argv)
{
    auto *types = reinterpret_cast<unsigned char *>(*x->b_storage);
    char *value = *x->b_storage + x->b_size;
    for (long i = 0; i < argc; ++i) {
        types[x->b_count + i] = static_cast<unsigned char>(argv[i].a_type);
        if (carries_value(argv[i].a_type)) {
            std::memcpy(value, &argv[i].a_w, kValueSize);
            value += kValueSize;
        }
    }
}

void set_empty(t_binbuf *x)
{
    x->b_typesize = BINBUF_EMPTY_SIZE;
    x->b_count = 0;
    x->b_size = BINBUF_EMPTY_SIZE;
}

/* Appends `count` atoms in batches through the retyping of the caller. */
template <typename Retype>
void append_retyped(t_binbuf *x, long argc, const t_atom *argv, long grow, Retype retype)
{
    if (!x || argc <= 0 || !argv)
        return;
    try {
        std::vector<t_atom> atoms(argv, argv + argc);
        for (t_atom &a : atoms)
            retype(&a);
        binbuf_insq(x, argc, atoms.data(), grow, 0);
    } catch (const std::bad_alloc &) {
        warn("couldn't grow binbuf to %ld", static_cast<long>(x->b_size + argc * kValueSize));
        t_readerror = 1;
    }
}

} // namespace

namespace vyl::binbuf {

void set_readerror(char value)
{
    t_readerror = value;
}

} // namespace vyl::binbuf

extern "C" {

void binbuf_init(void)
{
    static std::once_flag once;
    std::call_once(once, [] {
        s_binbuf_class = class_new("binbuf", as_method(binbuf_new), as_method(binbuf_free), sizeof(t_binbuf),
                                   nullptr, 0, 0);
        class_addmethod(s_binbuf_class, as_method(binbuf_set), "set", ATOMTYPE_GIMME, 0);
        class_addmethod(s_binbuf_class, as_method(binbuf_append), "append", ATOMTYPE_GIMME, 0);
        class_register(_sym_(nobox), s_binbuf_class);
    });
}

t_binbuf *binbuf_new(void)
{
    binbuf_init();
    auto *x = static_cast<t_binbuf *>(object_alloc(s_binbuf_class));
    if (!x)
        return nullptr;
    x->b_storage = sysmem_newhandleclear(BINBUF_EMPTY_SIZE);
    if (!x->b_storage) {
        freeobject(x);
        return nullptr;
    }
    set_empty(x);
    return x;
}

void binbuf_free(t_binbuf *x)
{
    if (x && x->b_storage) {
        sysmem_freehandle(x->b_storage);
        x->b_storage = nullptr;
    }
}

void binbuf_clear(t_binbuf *x)
{
    if (!x || !x->b_storage)
        return;
    /* Shrinking never fails; the storage keeps its first 8 bytes. */
    sysmem_resizehandle(x->b_storage, BINBUF_EMPTY_SIZE);
    (*x->b_storage)[0] = 0;
    set_empty(x);
}

char binbuf_readerror(void)
{
    return t_readerror;
}

long binbuf_insq(t_binbuf *x, long argc, const t_atom *argv, long grow, long keeplarger)
{
    if (!x || !x->b_storage || argc < 0 || (argc && !argv))
        return -1;
    long valuebytes = 0;
    for (long i = 0; i < argc; ++i) {
        if (!storable(argv[i])) {
            error("binbuf: can't store an atom of type %d", argv[i].a_type);
            return -1;
        }
        if (carries_value(argv[i].a_type))
            valuebytes += kValueSize;
    }
    long newcount = x->b_count + argc;
    long needed = type_area_for(newcount);
    long growth = needed > x->b_typesize ? grown_type_area(needed, grow) - x->b_typesize : 0;
    long newsize = x->b_size + growth + valuebytes;
    if (!make_room(x, newsize, keeplarger))
        return -1;
    if (growth) {
        char *base = *x->b_storage;
        std::memmove(base + x->b_typesize + growth, base + x->b_typesize, x->b_size - x->b_typesize);
        x->b_typesize += growth;
        x->b_size += growth;
    }
    write_atoms(x, argc, argv);
    x->b_count = newcount;
    x->b_size = newsize;
    (*x->b_storage)[newcount] = 0;
    return 0;
}

void binbuf_set(t_binbuf *x, t_symbol *, long argc, t_atom *argv)
{
    if (!x)
        return;
    binbuf_clear(x);
    append_retyped(x, argc, argv, 0, vyl::binbuf::retype);
}

void binbuf_append(t_binbuf *x, t_symbol *, long argc, t_atom *argv)
{
    append_retyped(x, argc, argv, 1, vyl::binbuf::retype);
}

void binbuf_insert(t_binbuf *x, t_symbol *, long argc, t_atom *argv)
{
    if (!x || argc <= 0 || !argv)
        return;
    if (argc > BINBUF_BATCH) {
        warn("message too long");
        argc = BINBUF_BATCH;
    }
    try {
        std::vector<t_atom> message(argv, argv + argc);
        for (t_atom &a : message)
            vyl::binbuf::retype_pound(&a);
        t_atom semicolon;
        semicolon.a_type = ATOMTYPE_SEMI;
        semicolon.a_w.w_long = 0;
        message.push_back(semicolon);
        binbuf_insq(x, static_cast<long>(message.size()), message.data(), 1, 0);
    } catch (const std::bad_alloc &) {
        warn("couldn't grow binbuf to %ld", static_cast<long>(x->b_size + (argc + 1) * kValueSize));
        t_readerror = 1;
    }
}

void binbuf_inshandle(t_binbuf *x, t_handle values, long count)
{
    if (!x || !values || count <= 0)
        return;
    long held = sysmem_handlesize(values) / static_cast<long>(sizeof(t_atom_long));
    if (count > held) {
        error("binbuf_inshandle: %ld values asked for, the handle holds %ld", count, held);
        count = held;
    }
    constexpr long kStep = 128;
    t_atom batch[kStep];
    for (long done = 0; done < count;) {
        long n = std::min(kStep, count - done);
        for (long i = 0; i < n; ++i) {
            t_atom_long v;
            std::memcpy(&v, *values + (done + i) * sizeof v, sizeof v);
            atom_setlong(batch + i, v);
        }
        if (binbuf_insq(x, n, batch, 0, 0) != 0)
            return;
        done += n;
    }
}

long binbuf_countatoms(t_binbuf *x)
{
    return x ? x->b_count : 0;
}

} // extern "C"
