/*
 * Head-and-numbers extraction: old table files are a head symbol followed
 * by long atoms.  Both containers hand such a run of longs out in a new
 * handle of 64-bit values.
 */
#include <new>
#include <vector>

#include "binbuf_internal.h"
#include "vyl/internal/atombuf.h"
#include "vyl/internal/post.h"

namespace {

// Turns a list of atoms that opens with a given symbol into a handle of the longs that follow it.
// binbuf_gethandle first unpacks the compact storage into a vector, atombuf_gethandle takes an
// atom array as it is, and both leave the matching, counting and copying to longs_after_head. The
// outputs are written only on success, and a handle passed out then belongs to the caller.
enum class Outcome { Found, OtherHead, NoSpace };

/* The atoms after a matching head: the leading run of longs in a handle. */
Outcome longs_after_head(long argc, const t_atom *argv, t_symbol *head, t_handle *values, long *count,
                         bool &baggage)
{
    baggage = false;
    if (argc < 1 || argv[0].a_type != ATOMTYPE_SYM || argv[0].a_w.w_sym != head)
        return Outcome::OtherHead;
    long n = 0;
    while (1 + n < argc && argv[1 + n].a_type == ATOMTYPE_LONG)
        ++n;
    // Whatever follows the run is baggage: for head, 1, 2, 3.5 the run is n = 2, and 1 + 2 < 4
    // sets the flag.
    baggage = 1 + n < argc;
    t_handle h = sysmem_newhandle(n * static_cast<long>(sizeof(t_atom_long)));
    if (!h)
        return Outcome::NoSpace;
    for (long i = 0; i < n; ++i)
        std::memcpy(*h + i * sizeof(t_atom_long), &argv[1 + i].a_w.w_long, sizeof(t_atom_long));
    // With no place to put it the handle is freed, so a caller may ask for the count alone.
    if (values)
        *values = h;
    else
        sysmem_freehandle(h);
    if (count)
        *count = n;
    return Outcome::Found;
}

} // namespace

extern "C" {

long binbuf_gethandle(t_binbuf *x, t_handle *values, long *count, t_symbol *head)
{
    if (!x || !x->b_storage)
        return 1;
    std::vector<t_atom> atoms;
    try {
        atoms.reserve(x->b_count);
        long typeindex = 0;
        long valueoffset = 0;
        t_atom a;
        vyl::binbuf::Storage s = vyl::binbuf::view(x);
        while (vyl::binbuf::read_atom(s, typeindex, valueoffset, a))
            atoms.push_back(a);
    } catch (const std::bad_alloc &) {
        cpost("no space for table\n");
        return 1;
    }
    bool baggage;
    Outcome outcome = longs_after_head(static_cast<long>(atoms.size()), atoms.data(), head, values, count, baggage);
    if (outcome == Outcome::OtherHead)
        return 1;
    if (baggage)
        warn("extra baggage after table");
    if (outcome == Outcome::NoSpace) {
        cpost("no space for table\n");
        return 1;
    }
    return 0;
}

long atombuf_gethandle(long argc, const t_atom *argv, t_handle *values, long *count, t_symbol *head)
{
    if (!argv)
        return 1;
    bool baggage;
    Outcome outcome = longs_after_head(argc, argv, head, values, count, baggage);
    if (outcome == Outcome::OtherHead)
        return 1;
    if (baggage)
        warn("extra baggage after %s", head->s_name);
    // Lack of memory is -1 here, distinct from a wrong head; binbuf_gethandle returns 1 for both.
    return outcome == Outcome::NoSpace ? -1 : 0;
}

} // extern "C"
