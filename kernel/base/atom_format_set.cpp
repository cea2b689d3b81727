/*
 * Building an atom list from a printf-like format and variable arguments.
 * Each directive letter consumes its arguments and appends atoms until the
 * format ends or the output is full.  Without a caller's array the atoms
 * gather in a local buffer and only the final list is allocated, sized
 * exactly; the gathering directives ("p", "b", "v", "@") first fill a second
 * local buffer and then append what fits.
 */
#include "vyl/atom_format.h"

#include <cstring>

#include "vyl/atom.h"
#include "vyl/memory.h"
#include "vyl/post.h"
#include "vyl/symbol.h"

namespace {

struct FormatOut {
    t_atom *atoms;
    long capacity;
    long count = 0;

    long room() const { return capacity - count; }
    t_atom *next() { return atoms + count++; }

    /* Room for n more atoms of a multi-atom directive: what is left at most,
       never negative. */
    long claim(long n) const
    {
        if (n < 0)
            return 0;
        return n < room() ? n : room();
    }
};

void append_symbol_text(FormatOut &out, const char *text)
{
    atom_setsym(out.next(), gensym(text ? text : "<NULL>"));
}

/* An array directive whose array is missing still counts its atoms; they
   become longs of 0 so that no atom is left unset. */
template <typename T, typename Setter>
void append_array(FormatOut &out, long n, const T *vals, Setter setter)
{
    long take = out.claim(n);
    t_atom *dst = out.atoms + out.count;
    if (vals)
        setter(take, dst, take, vals);
    else
        for (long i = 0; i < take; ++i)
            atom_setlong(dst + i, 0);
    out.count += take;
}

void append_strings(FormatOut &out, long n, const char *const *texts)
{
    long take = out.claim(n);
    for (long i = 0; i < take; ++i)
        append_symbol_text(out, texts ? texts[i] : nullptr);
}

/* Runs a filler into a local buffer of ATOM_FORMAT_LOCAL_ATOMS atoms and
   appends what fits.  A filler that ignores the caller's array and
   allocates anyway is still read and its array freed. */
template <typename Fill>
void append_gathered(FormatOut &out, Fill fill)
{
    t_atom gathered[ATOM_FORMAT_LOCAL_ATOMS];
    long count = ATOM_FORMAT_LOCAL_ATOMS;
    t_atom *atoms = gathered;
    fill(&count, &atoms);
    if (!atoms)
        return;
    long take = out.claim(count);
    std::memcpy(out.atoms + out.count, atoms, sizeof(t_atom) * take);
    out.count += take;
    if (atoms != gathered)
        sysmem_freeptr(atoms);
}

void append_parsed(FormatOut &out, const char *text)
{
    append_gathered(out, [text](long *ac, t_atom **av) { atom_setparse(ac, av, text); });
}

void append_binbuf(FormatOut &out, struct binbuf *buf)
{
    append_gathered(out, [buf](long *ac, t_atom **av) { atom_setbinbuf(ac, av, buf); });
}

void append_value(FormatOut &out, t_object *obj)
{
    append_gathered(out, [obj](long *ac, t_atom **av) {
        if (atom_setobjval(ac, av, obj) != KERNEL_ERR_NONE)
            *ac = 0;
    });
}

void append_attribute(FormatOut &out, t_symbol *name, t_object *obj)
{
    append_gathered(out, [name, obj](long *ac, t_atom **av) {
        if (atom_setattrval(ac, av, name, obj) != KERNEL_ERR_NONE)
            *ac = 0;
    });
}

/* Reads the directives into `out`; the arguments are consumed in place. */
void run_format(FormatOut &out, const char *fmt, va_list args)
{
    for (const char *p = fmt; *p && out.room() > 0; ++p) {
        switch (*p) {
        case 'c':
        case 'l':
            atom_setlong(out.next(), va_arg(args, int32_t));
            break;
        case 'x':
            atom_setlong(out.next(), va_arg(args, t_atom_long));
            break;
        case 'f':
        case 'd':
            atom_setfloat(out.next(), va_arg(args, double));
            break;
        case 's':
            atom_setsym(out.next(), va_arg(args, t_symbol *));
            break;
        case 'z':
            append_symbol_text(out, va_arg(args, const char *));
            break;
        case 'o':
            atom_setobj(out.next(), va_arg(args, void *));
            break;
        case 'a': {
            const t_atom *a = va_arg(args, const t_atom *);
            if (a)
                *out.next() = *a;
            else
                atom_setlong(out.next(), 0);
            break;
        }
        case 'p':
            append_parsed(out, va_arg(args, const char *));
            break;
        case 'b':
            append_binbuf(out, va_arg(args, struct binbuf *));
            break;
        case 'v':
            append_value(out, va_arg(args, t_object *));
            break;
        case '@': {
            t_symbol *name = va_arg(args, t_symbol *);
            append_attribute(out, name, va_arg(args, t_object *));
            break;
        }
        case 'L':
            post("atom_setformat: warning! 'L' is ambiguous!");
            [[fallthrough]]; /* 'L' reads as 'X' */
        case 'X': {
            long n = va_arg(args, int32_t);
            append_array(out, n, va_arg(args, const t_atom_long *), atom_setlong_array);
            break;
        }
        case 'C': {
            long n = va_arg(args, int32_t);
            append_array(out, n, va_arg(args, const unsigned char *), atom_setchar_array);
            break;
        }
        case 'F': {
            long n = va_arg(args, int32_t);
            append_array(out, n, va_arg(args, const float *), atom_setfloat_array);
            break;
        }
        case 'D': {
            long n = va_arg(args, int32_t);
            append_array(out, n, va_arg(args, const double *), atom_setdouble_array);
            break;
        }
        case 'S': {
            long n = va_arg(args, int32_t);
            append_array(out, n, va_arg(args, t_symbol *const *), atom_setsym_array);
            break;
        }
        case 'O': {
            long n = va_arg(args, int32_t);
            append_array(out, n, va_arg(args, t_object *const *), atom_setobj_array);
            break;
        }
        case 'A': {
            long n = va_arg(args, int32_t);
            append_array(out, n, va_arg(args, const t_atom *), atom_setatom_array);
            break;
        }
        case 'Z': {
            long n = va_arg(args, int32_t);
            append_strings(out, n, va_arg(args, const char *const *));
            break;
        }
        default:
            break;
        }
    }
}

} // namespace

extern "C" {

t_kernel_err atom_setformat_va(long *ac, t_atom **av, const char *fmt, va_list args)
{
    if (!ac || !av)
        return KERNEL_ERR_NONE;
    bool caller_array = *ac != 0 && *av != nullptr;
    if (caller_array && *ac < 1) {
        *ac = 0;
        return KERNEL_ERR_NONE;
    }
    t_atom working[ATOM_FORMAT_LOCAL_ATOMS];
    FormatOut out{caller_array ? *av : working, caller_array ? *ac : long{ATOM_FORMAT_LOCAL_ATOMS}};
    if (fmt) {
        va_list consumed;
        va_copy(consumed, args);
        run_format(out, fmt, consumed);
        va_end(consumed);
    }
    *ac = out.count;
    if (caller_array || out.count == 0)
        return KERNEL_ERR_NONE;
    t_atom *result = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * out.count));
    if (!result) {
        *ac = 0;
        return KERNEL_ERR_OUT_OF_MEM;
    }
    std::memcpy(result, working, sizeof(t_atom) * out.count);
    *av = result;
    return KERNEL_ERR_NONE;
}

t_kernel_err atom_setformat(long *ac, t_atom **av, const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    t_kernel_err err = atom_setformat_va(ac, av, fmt, args);
    va_end(args);
    return err;
}

} // extern "C"
