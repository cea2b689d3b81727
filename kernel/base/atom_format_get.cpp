/*
 * Reading an atom list into variables by a format: the reverse of
 * atom_setformat.  Each directive takes its destination pointer(s) and the
 * next atom(s); a null destination skips them.  The array directives go
 * through the array getters, so one conversion rule serves both paths.
 */
#include "vyl/atom_format.h"

#include "vyl/atom.h"
#include "vyl/post.h"

namespace {

struct FormatIn {
    const t_atom *atoms;
    long count;
    long used = 0;

    long left() const { return count - used; }
    const t_atom *next() { return atoms + used++; }

    /* Atoms an array directive of n elements takes: never more than are left,
       never negative. */
    long claim(long n) const
    {
        if (n < 0)
            return 0;
        return n < left() ? n : left();
    }
};

template <typename T, typename Getter>
void read_array(FormatIn &in, long n, T *vals, Getter getter)
{
    long take = in.claim(n);
    if (vals)
        getter(take, in.atoms + in.used, take, vals);
    in.used += take;
}

void read_texts(FormatIn &in, long n, const char **texts)
{
    long take = in.claim(n);
    for (long i = 0; i < take; ++i) {
        const t_atom *a = in.next();
        if (texts)
            texts[i] = atom_getsym(a)->s_name;
    }
}

template <typename T, typename Convert>
void read_one(FormatIn &in, T *dst, Convert convert)
{
    const t_atom *a = in.next();
    if (dst)
        *dst = convert(a);
}

void run_format(FormatIn &in, const char *fmt, va_list args)
{
    for (const char *p = fmt; *p && in.left() > 0; ++p) {
        switch (*p) {
        case 'c':
            read_one(in, va_arg(args, char *), [](const t_atom *a) { return static_cast<char>(atom_getlong(a)); });
            break;
        case 'l':
        case 'x':
            read_one(in, va_arg(args, t_atom_long *), atom_getlong);
            break;
        case 'f':
            read_one(in, va_arg(args, float *), [](const t_atom *a) { return static_cast<float>(atom_getfloat(a)); });
            break;
        case 'd':
            read_one(in, va_arg(args, double *), atom_getfloat);
            break;
        case 's':
            read_one(in, va_arg(args, t_symbol **), atom_getsym);
            break;
        case 'z':
            read_one(in, va_arg(args, const char **), [](const t_atom *a) { return atom_getsym(a)->s_name; });
            break;
        case 'o':
            read_one(in, va_arg(args, void **), atom_getobj);
            break;
        case 'a':
            read_one(in, va_arg(args, t_atom *), [](const t_atom *a) { return *a; });
            break;
        case 'L':
            post("atom_getformat: warning! 'L' is ambiguous!");
            [[fallthrough]]; /* 'L' reads as 'X' */
        case 'X': {
            long n = va_arg(args, int32_t);
            read_array(in, n, va_arg(args, t_atom_long *), atom_getlong_array);
            break;
        }
        case 'C': {
            long n = va_arg(args, int32_t);
            read_array(in, n, va_arg(args, unsigned char *), atom_getchar_array);
            break;
        }
        case 'F': {
            long n = va_arg(args, int32_t);
            read_array(in, n, va_arg(args, float *), atom_getfloat_array);
            break;
        }
        case 'D': {
            long n = va_arg(args, int32_t);
            read_array(in, n, va_arg(args, double *), atom_getdouble_array);
            break;
        }
        case 'S': {
            long n = va_arg(args, int32_t);
            read_array(in, n, va_arg(args, t_symbol **), atom_getsym_array);
            break;
        }
        case 'O': {
            long n = va_arg(args, int32_t);
            read_array(in, n, va_arg(args, t_object **), atom_getobj_array);
            break;
        }
        case 'A': {
            long n = va_arg(args, int32_t);
            read_array(in, n, va_arg(args, t_atom *), atom_getatom_array);
            break;
        }
        case 'Z': {
            long n = va_arg(args, int32_t);
            read_texts(in, n, va_arg(args, const char **));
            break;
        }
        default:
            break;
        }
    }
}

} // namespace

extern "C" {

t_kernel_err atom_getformat_va(long ac, t_atom *av, const char *fmt, va_list args)
{
    if (ac < 1 || !av || !fmt)
        return KERNEL_ERR_NONE;
    FormatIn in{av, ac};
    va_list consumed;
    va_copy(consumed, args);
    run_format(in, fmt, consumed);
    va_end(consumed);
    return KERNEL_ERR_NONE;
}

t_kernel_err atom_getformat(long ac, t_atom *av, const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    t_kernel_err err = atom_getformat_va(ac, av, fmt, args);
    va_end(args);
    return err;
}

} // extern "C"
