/*
 * Walking and cutting a binbuf's storage.  Callers keep two positions, the
 * atom's index in the type area and its offset in the value area, and move
 * both in step; every position a caller hands in is checked against the
 * storage before it is read.
 */
#include "vyl/internal/binbuf.h"

#include "binbuf_internal.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"

namespace {

using vyl::binbuf::carries_value;
using vyl::binbuf::kValueSize;

/* Value bytes taken by the atoms [from, to) of the type area. */
long value_bytes_between(const vyl::binbuf::Storage &s, long from, long to)
{
    long bytes = 0;
    for (long i = from; i < to; ++i)
        if (carries_value(s.types[i]))
            bytes += kValueSize;
    return bytes;
}

bool is_symbol(const t_atom &a, t_symbol *s)
{
    return a.a_type == ATOMTYPE_SYM && a.a_w.w_sym == s;
}

} // namespace

namespace vyl::binbuf {

Storage view(const t_binbuf *x)
{
    const char *base = *x->b_storage;
    return {reinterpret_cast<const unsigned char *>(base), base + x->b_typesize, x->b_count,
            x->b_size - x->b_typesize};
}

bool read_atom(const Storage &s, long &typeindex, long &valueoffset, t_atom &out)
{
    out.a_type = ATOMTYPE_NOTHING;
    out.a_w.w_long = 0;
    if (typeindex < 0 || typeindex >= s.count || valueoffset < 0)
        return false;
    unsigned char type = s.types[typeindex];
    if (type == ATOMTYPE_NOTHING)
        return false;
    if (carries_value(type)) {
        if (valueoffset + kValueSize > s.valuebytes)
            return false;
        std::memcpy(&out.a_w, s.values + valueoffset, kValueSize);
        valueoffset += kValueSize;
    }
    out.a_type = type;
    ++typeindex;
    return true;
}

} // namespace vyl::binbuf

extern "C" {

short binbuf_getatom(t_binbuf *x, long *typeindex, long *valueoffset, t_atom *out)
{
    if (!x || !x->b_storage || !typeindex || !valueoffset || !out)
        return 1;
    return vyl::binbuf::read_atom(vyl::binbuf::view(x), *typeindex, *valueoffset, *out) ? 0 : 1;
}

long binbuf_getint32(t_binbuf *x, long *typeindex, long *valueoffset, int32_t *out)
{
    t_atom a;
    if (binbuf_getatom(x, typeindex, valueoffset, &a) || a.a_type != ATOMTYPE_LONG)
        return 1;
    if (out)
        *out = static_cast<int32_t>(a.a_w.w_long);
    return 0;
}

long binbuf_getsemi(t_binbuf *x, long *typeindex, long *valueoffset)
{
    t_atom a;
    return binbuf_getatom(x, typeindex, valueoffset, &a) || a.a_type != ATOMTYPE_SEMI;
}

void binbuf_delete(t_binbuf *x, long fromtype, long totype, long fromvalue, long tovalue)
{
    if (!x || !x->b_storage)
        return;
    vyl::binbuf::Storage s = vyl::binbuf::view(x);
    if (fromtype < 0 || totype < fromtype || totype > s.count || fromvalue < 0 || tovalue < fromvalue ||
        tovalue > s.valuebytes || fromvalue != value_bytes_between(s, 0, fromtype) ||
        tovalue - fromvalue != value_bytes_between(s, fromtype, totype)) {
        error("binbuf_delete: atoms %ld to %ld and value bytes %ld to %ld don't match the binbuf", fromtype,
              totype, fromvalue, tovalue);
        return;
    }
    sysmem_lockhandle(x->b_storage, 1);
    char *base = *x->b_storage;
    std::memmove(base + fromtype, base + totype, x->b_typesize - totype);
    long shrink = (totype - fromtype) & ~1L;
    long valuebytes = x->b_size - x->b_typesize;
    std::memmove(base + x->b_typesize - shrink, base + x->b_typesize, valuebytes);
    x->b_typesize -= shrink;
    char *values = base + x->b_typesize;
    std::memmove(values + fromvalue, values + tovalue, valuebytes - tovalue);
    x->b_size -= (tovalue - fromvalue) + shrink;
    x->b_count -= totype - fromtype;
    sysmem_lockhandle(x->b_storage, 0);
    if (x->b_size < BINBUF_EMPTY_SIZE) {
        /* Only type bytes are left; the type area takes the whole minimum
           storage so that the sizes stay consistent. */
        x->b_typesize = BINBUF_EMPTY_SIZE;
        x->b_size = BINBUF_EMPTY_SIZE;
    }
    sysmem_resizehandle(x->b_storage, x->b_size);
    (*x->b_storage)[x->b_count] = 0;
}

long binbuf_chkload(t_binbuf *x)
{
    long typeindex = 0;
    long valueoffset = 0;
    t_atom first;
    if (binbuf_getatom(x, &typeindex, &valueoffset, &first))
        return 0;
    return is_symbol(first, _sym_(table)) || is_symbol(first, _sym_(new)) || is_symbol(first, gensym("#N")) ||
           is_symbol(first, _sym_(vyl));
}

} // extern "C"
