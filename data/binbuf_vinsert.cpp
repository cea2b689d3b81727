/*
 * The typed message builder: one message from C values, described by a
 * string of type letters ('l' long, 'f' float, 's' symbol, 'o' object),
 * appended to a binbuf through the legacy message builder, which ends it
 * with a semicolon.
 */
#include "vyl/internal/binbuf.h"

#include "vyl/internal/atom.h"
#include "vyl/internal/post.h"

namespace {

constexpr long kMostAtoms = 32;

} // namespace

extern "C" {

void binbuf_valistinsert(t_binbuf *x, const char *types, va_list args)
{
    if (!x || !types)
        return;
    t_atom atoms[kMostAtoms];
    long count = 0;
    for (const char *t = types; *t; ++t) {
        bool known = *t == 'l' || *t == 'f' || *t == 's' || *t == 'o';
        if (known && count == kMostAtoms) {
            error("binbuf_vinsert: more than %ld atoms; the rest is dropped", kMostAtoms);
            break;
        }
        switch (*t) {
        case 'l':
            atom_setlong(atoms + count++, va_arg(args, int));
            break;
        case 'f':
            atom_setfloat(atoms + count++, static_cast<float>(va_arg(args, double)));
            break;
        case 's':
            atom_setsym(atoms + count++, va_arg(args, t_symbol *));
            break;
        case 'o':
            atom_setobj(atoms + count++, va_arg(args, void *));
            break;
        default:
            break;
        }
    }
    binbuf_insert(x, nullptr, count, atoms);
}

void binbuf_vinsert(t_binbuf *x, const char *types, ...)
{
    va_list args;
    va_start(args, types);
    binbuf_valistinsert(x, types, args);
    va_end(args);
}

} // extern "C"
