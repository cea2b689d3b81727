/*
 * Atom blocks: making, walking and changing them.  The changing calls build
 * a new block and free the old one, as the block's owners expect; the
 * setters retype symbols into separators and dollar arguments like the
 * binbuf setters do.
 */
#include "vyl/internal/atombuf.h"

#include <algorithm>
#include <climits>

#include "binbuf_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"

namespace {

t_ptr_size block_size(long count)
{
    // At least one atom is allocated for, so a count of 0 takes the same room as a count of 1.
    return sizeof(t_atom_long) + sizeof(t_atom) * static_cast<t_ptr_size>(std::max(count, 1L));
}

void retype_range(t_atom *first, t_atom *last)
{
    for (t_atom *a = first; a < last; ++a)
        vyl::binbuf::retype(a);
}

/* A block of the old atoms with the new ones (retyped) put before or after. */
void rebuild(t_atombuf **x, long argc, const t_atom *argv, bool before)
{
    if (!x)
        return;
    // A negative count, or a count without atoms, adds nothing, but the block is still rebuilt
    // from the old atoms.
    if (argc < 0 || (argc && !argv))
        argc = 0;
    t_atombuf *old = *x;
    long oldcount = old ? std::max<t_atom_long>(old->a_argc, 0) : 0;
    t_atombuf *block = atombuf_new(oldcount + argc, nullptr);
    // On a failed allocation *x keeps the old block, still valid.
    if (!block)
        return;
    // With 2 old atoms and 3 new ones, prepending puts the new at 0 and the old at 3; appending
    // puts the old at 0 and the new at 2. Only the new atoms are retyped.
    t_atom *fresh = block->a_argv + (before ? 0 : oldcount);
    std::copy(argv, argv + argc, fresh);
    retype_range(fresh, fresh + argc);
    if (oldcount)
        std::copy(old->a_argv, old->a_argv + oldcount, block->a_argv + (before ? argc : 0));
    // Freed only after both copies, so argv may point into the old block when appending or
    // prepending.
    atombuf_free(old);
    *x = block;
}

} // namespace

extern "C" {

t_atombuf *atombuf_new(long argc, const t_atom *argv)
{
    argc = std::max(argc, 0L);
    auto *x = reinterpret_cast<t_atombuf *>(sysmem_newptr(block_size(argc)));
    if (!x)
        return nullptr;
    x->a_argc = argc;
    if (argv)
        std::copy(argv, argv + argc, x->a_argv);
    else
        std::fill(x->a_argv, x->a_argv + std::max(argc, 1L), t_atom{ATOMTYPE_NOTHING, {0}});
    return x;
}

short atombuf_count(t_atombuf *x)
{
    return x ? static_cast<short>(x->a_argc) : 0;
}

void atombuf_free(t_atombuf *x)
{
    if (x)
        sysmem_freeptr(x);
}

t_atombuf *atombuf_frombinbuf(t_binbuf *b, long typeindex, long valueoffset, long start)
{
    if (!b || !b->b_storage || start < 0 || start > b->b_count)
        return nullptr;
    // start only sets the room: with b_count 10 and start 4, at most 6 atoms are read. The reading
    // place comes from typeindex and valueoffset, so the three must agree.
    t_atombuf *x = atombuf_new(b->b_count - start, nullptr);
    if (!x)
        return nullptr;
    vyl::binbuf::Storage s = vyl::binbuf::view(b);
    long copied = 0;
    while (copied < x->a_argc && vyl::binbuf::read_atom(s, typeindex, valueoffset, x->a_argv[copied]))
        ++copied;
    // Reading may stop early; the count then shrinks to the atoms really read, while the
    // allocation keeps its size.
    x->a_argc = copied;
    return x;
}

void atombuf_set(t_atombuf *x, long start, long count)
{
    if (!x)
        return;
    // Zero for both means the whole block. Otherwise the range is clipped: with 5 atoms, start 3
    // and count 9 retype atoms 3 and 4.
    if (start == 0 && count == 0)
        count = x->a_argc;
    start = std::clamp<long>(start, 0, x->a_argc);
    count = std::clamp<long>(count, 0, x->a_argc - start);
    retype_range(x->a_argv + start, x->a_argv + start + count);
}

void atombuf_replace(t_atombuf **x, t_symbol *, long argc, t_atom *argv)
{
    if (!x)
        return;
    // The old block goes before argv is read, so argv must not point into it. If the new
    // allocation fails, *x stays null.
    atombuf_free(*x);
    *x = nullptr;
    rebuild(x, argc, argv, false);
}

void atombuf_prepend(t_atombuf **x, t_symbol *, long argc, t_atom *argv)
{
    rebuild(x, argc, argv, true);
}

void atombuf_append(t_atombuf **x, t_symbol *, long argc, t_atom *argv)
{
    rebuild(x, argc, argv, false);
}

long atombuf_next(t_atombuf *x, long *index, t_atom *out)
{
    // Returns 1 at the end or on a bad index, leaving index and out alone; 0 means an atom was
    // there and index moved past it.
    if (!x || !index || *index < 0 || *index >= x->a_argc)
        return 1;
    if (out)
        *out = x->a_argv[*index];
    ++*index;
    return 0;
}

long atombuf_firstatom(t_atombuf *x, t_atom *out)
{
    long index = 0;
    return atombuf_next(x, &index, out);
}

void atombuf_subst(t_atombuf *x, const t_atom *a, long index)
{
    // The atom is stored as it is, without retyping, and an index outside the block is ignored.
    if (x && a && index >= 0 && index < x->a_argc)
        x->a_argv[index] = *a;
}

long atombuf_replaceargs(t_atombuf *x, long argc, const t_atom *argv, char marker, long flag)
{
    if (!x)
        return 0;
    long changed = 0;
    // Every atom is tried even after one has changed; the result is 1 or 0, not a number of
    // replacements.
    for (long i = 0; i < x->a_argc; ++i)
        if (atom_replacearg(x->a_argv + i, argc, argv, marker, flag, 0))
            changed = 1;
    return changed;
}

long atombuf_replacepoundargs(t_atombuf *x, long argc, const t_atom *argv)
{
    return atombuf_replaceargs(x, argc, argv, '#', 0);
}

long atombuf_misc(t_atombuf *x)
{
    if (!x || x->a_argc <= 0)
        return 0;
    long bits = 0;
    const t_atom &first = x->a_argv[0];
    if (first.a_type == ATOMTYPE_SYM && (first.a_w.w_sym == _sym_(patcher) || first.a_w.w_sym == _sym_(p)))
        bits |= ATOMBUF_MISC_PATCHER;
    // The last atom is left out, so a separator counts only when something follows it: "a ; b"
    // sets the bit, "a ;" does not.
    for (long i = 0; i + 1 < x->a_argc; ++i)
        if (x->a_argv[i].a_type == ATOMTYPE_SEMI || x->a_argv[i].a_type == ATOMTYPE_COMMA)
            bits |= ATOMBUF_MISC_SEPARATORS;
    return bits;
}

} // extern "C"
