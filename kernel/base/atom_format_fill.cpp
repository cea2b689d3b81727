/*
 * Fillers that make an atom list from message text, a binbuf, an attribute
 * or an object's value, following the out-array protocol of atom_format.h.
 * The typed calls read text through atom_setparse_bounded into a local
 * buffer first, so short texts never allocate.
 */
#include "hook_calls.h"
#include "vyl/internal/atom_format.h"

#include <cstring>

#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"

namespace {

/* One pass of the reader over a text; the token buffer is the reader's own
   working space, so it lives with the pass. */
struct TextPass {
    const char *text;
    t_ptr_int length;
    t_ptr_int pos = 0;
    char token[KERNEL_READATOM_BUFFER];

    explicit TextPass(const char *t) : text(t), length(static_cast<t_ptr_int>(std::strlen(t))) {}

    bool next(t_atom *out) { return vyl::hooks::readatom(token, &text, &pos, length, out) != 0; }
};

long count_text_atoms(const char *text)
{
    TextPass pass(text);
    t_atom scratch;
    long n = 0;
    while (pass.next(&scratch))
        ++n;
    return n;
}

long read_text_atoms(const char *text, long capacity, t_atom *av, long *more)
{
    TextPass pass(text);
    long n = 0;
    while (n < capacity && pass.next(av + n))
        ++n;
    if (more) {
        t_atom scratch;
        *more = (n == capacity && pass.next(&scratch)) ? 1 : 0;
    }
    return n;
}

bool caller_array(const long *ac, t_atom *const *av)
{
    return *ac != 0 && *av != nullptr;
}

} // namespace

extern "C" {

t_kernel_err atom_setparse_bounded(long capacity, t_atom *av, const char *parsestr, long *ac, long *more)
{
    *ac = 0;
    if (more)
        *more = 0;
    if (!parsestr || !*parsestr || !av || capacity < 1)
        return KERNEL_ERR_NONE;
    *ac = read_text_atoms(parsestr, capacity, av, more);
    return KERNEL_ERR_NONE;
}

t_kernel_err atom_setparse(long *ac, t_atom **av, const char *parsestr)
{
    if (!ac || !av)
        return KERNEL_ERR_NONE;
    if (!parsestr || !*parsestr) {
        *ac = 0;
        return KERNEL_ERR_NONE;
    }
    long capacity = *ac;
    if (!caller_array(ac, av)) {
        capacity = count_text_atoms(parsestr);
        if (capacity > ATOM_PARSE_MAX_ATOMS)
            capacity = ATOM_PARSE_MAX_ATOMS;
        if (capacity == 0) {
            *ac = 0;
            return KERNEL_ERR_NONE;
        }
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * capacity));
        if (!*av) {
            *ac = 0;
            return KERNEL_ERR_OUT_OF_MEM;
        }
    }
    *ac = read_text_atoms(parsestr, capacity, *av, nullptr);
    return KERNEL_ERR_NONE;
}

t_kernel_err atom_setbinbuf(long *ac, t_atom **av, struct binbuf *buf)
{
    if (!ac || !av)
        return KERNEL_ERR_NONE;
    long available = buf ? vyl::hooks::binbuf_countatoms(buf) : 0;
    if (available <= 0) {
        *ac = 0;
        return KERNEL_ERR_NONE;
    }
    long wanted = available;
    if (caller_array(ac, av)) {
        if (*ac < wanted)
            wanted = *ac;
    } else {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * available));
        if (!*av) {
            *ac = 0;
            return KERNEL_ERR_GENERIC;
        }
    }
    long typeindex = 0;
    long valueoffset = 0;
    long n = 0;
    while (n < wanted && vyl::hooks::binbuf_getatom(buf, &typeindex, &valueoffset, *av + n) == 0)
        ++n;
    *ac = n;
    return KERNEL_ERR_NONE;
}

t_kernel_err atom_setattrval(long *ac, t_atom **av, t_symbol *attrname, t_object *obj)
{
    if (!ac || !av)
        return KERNEL_ERR_NONE;
    return object_attr_getvalueof(obj, attrname, ac, av);
}

t_kernel_err atom_setobjval(long *ac, t_atom **av, t_object *obj)
{
    if (!ac || !av)
        return KERNEL_ERR_NONE;
    return object_getvalueof(obj, ac, av);
}

} // extern "C"
