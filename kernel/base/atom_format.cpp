/*
 * Reading an atom list into variables by a format: the reverse of
 * atom_setformat.  Each directive takes its destination pointer(s) and the
 * next atom(s); a null destination skips them.  The array directives go
 * through the array getters, so one conversion rule serves both paths.
 *
 * Building an atom list from a printf-like format and variable arguments.
 * Each directive letter consumes its arguments and appends atoms until the
 * format ends or the output is full.  Without a caller's array the atoms
 * gather in a local buffer and only the final list is allocated, sized
 * exactly; the gathering directives ("p", "b", "v", "@") first fill a
 * second local buffer and then append what fits.
 *
 * Plain arrays into atoms and back.  Every pair shares one copy loop: the
 * setters write the smaller count and answer -1 when values were left over,
 * the getters the same for atoms that found no room.
 */
#include <cstring>

#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"

namespace {

// A cursor over the atoms still to be read. used does not pass count: run_format handles a
// directive only while atoms are left, and the array readers take no more than claim allows.
struct FormatIn {
    const t_atom *atoms;
    long count;
    long used = 0;

    long left() const { return count - used; }
    // Does not check the end; the caller must know that an atom is left.
    const t_atom *next() { return atoms + used++; }

    /* Atoms an array directive of n elements takes: never more than are left,
       never negative. */
    long claim(long n) const
    {
        // With 5 atoms of which 3 are used, claim(4) gives 2 and claim(-1) gives 0.
        if (n < 0)
            return 0;
        return n < left() ? n : left();
    }
};

template <typename T, typename Getter>
void read_array(FormatIn &in, long n, T *vals, Getter getter)
{
    // The clipped count is passed as both sizes, so the getter sees neither leftover atoms nor
    // missing room and its error answer can be ignored. The cursor moves on even for a null
    // destination, which is how a directive skips its atoms.
    long take = in.claim(n);
    if (vals)
        getter(take, in.atoms + in.used, take, vals);
    in.used += take;
}

// Has its own loop because no array getter yields plain text pointers. They point at the names of
// the symbols and are not copies; entries past the claimed count keep their old content.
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
    // Taken before the null test, so that a null destination still uses up its atom and later
    // directives stay aligned.
    const t_atom *a = in.next();
    if (dst)
        *dst = convert(a);
}

// Ends at the end of the format or when the atoms run out, whichever comes first. Variables of
// directives that were not reached keep their values, so callers can preload defaults.
void run_format(FormatIn &in, const char *fmt, va_list args)
{
    for (const char *p = fmt; *p && in.left() > 0; ++p) {
        switch (*p) {
        case 'c':
            // The long is cut to a char, not clamped, so only its low eight bits count.
            read_one(in, va_arg(args, char *), [](const t_atom *a) { return static_cast<char>(atom_getlong(a)); });
            break;
        case 'l':
        case 'x':
            // Both letters want a t_atom_long pointer here, while atom_setformat reads an int32_t
            // for 'l' and a t_atom_long for 'x'.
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
            // Hands out the symbol's own text; the caller must not free it.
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
            // The count is read in a statement of its own because C++ does not fix the order in
            // which function arguments are evaluated; with both va_arg calls inside one call the
            // pointer could be fetched first. The other array directives follow the same pattern.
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
            // Other characters, such as spaces between directives, take neither an argument nor an
            // atom.
            break;
        }
    }
}

} // namespace

extern "C" {

t_kernel_err atom_getformat_va(long ac, t_atom *av, const char *fmt, va_list args)
{
    // An empty list or a missing format writes nothing and still counts as success.
    if (ac < 1 || !av || !fmt)
        return KERNEL_ERR_NONE;
    FormatIn in{av, ac};
    va_list consumed;
    // Reading from a copy leaves the caller's va_list where it was, so the caller can still use it
    // and must end it itself.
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

namespace {

// The writing counterpart of FormatIn: a cursor over an array it does not own, either the caller's
// or the local one of atom_setformat_va. count stays within capacity because run_format tests the
// room before each directive and multi-atom directives go through claim.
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
    // A null text becomes the visible symbol <NULL>, so the atom does not end up with a null
    // symbol.
    atom_setsym(out.next(), gensym(text ? text : "<NULL>"));
}

/* An array directive whose array is missing still counts its atoms; they
   become longs of 0 so that no atom is left unset. */
template <typename T, typename Setter>
void append_array(FormatOut &out, long n, const T *vals, Setter setter)
{
    // Values beyond the room are dropped: a count of 5 with room for 3 appends 3. The setter gets
    // the clipped count as both sizes and so has no overflow to report.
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
    // A missing array still appends its share of atoms, each as the symbol <NULL>, where
    // append_array would write longs of 0.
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
    // The filler reads count as the capacity of the buffer and replaces it with the number of
    // atoms it wrote. It may also replace the pointer.
    long count = ATOM_FORMAT_LOCAL_ATOMS;
    t_atom *atoms = gathered;
    fill(&count, &atoms);
    if (!atoms)
        return;
    // claim also turns a negative count into 0, which keeps the size given to memcpy from becoming
    // huge.
    long take = out.claim(count);
    std::memcpy(out.atoms + out.count, atoms, sizeof(t_atom) * take);
    out.count += take;
    // A pointer other than the local buffer means that the filler allocated. It is released only
    // now because its atoms were needed for the copy above.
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
        // On an error the count still holds the buffer size, or whatever the filler left there;
        // setting it to 0 keeps unset atoms from being appended.
        if (atom_setobjval(ac, av, obj) != KERNEL_ERR_NONE)
            *ac = 0;
    });
}

void append_attribute(FormatOut &out, t_symbol *name, t_object *obj)
{
    append_gathered(out, [name, obj](long *ac, t_atom **av) {
        // Same rule as in append_value: a failed read appends nothing, and the format goes on with
        // its next directive.
        if (atom_setattrval(ac, av, name, obj) != KERNEL_ERR_NONE)
            *ac = 0;
    });
}

/* Reads the directives into `out`; the arguments are consumed in place. */
void run_format(FormatOut &out, const char *fmt, va_list args)
{
    // Once the output is full the rest of the format is not looked at and its arguments stay
    // unread. Each case must read exactly the types its letter promises, since one wrong type
    // would misread all arguments after it.
    for (const char *p = fmt; *p && out.room() > 0; ++p) {
        switch (*p) {
        case 'c':
        case 'l':
            // Reads 32 bits, which also fits a char because it is promoted to int in a variable
            // argument list. A full t_atom_long has to be passed with 'x'.
            atom_setlong(out.next(), va_arg(args, int32_t));
            break;
        case 'x':
            atom_setlong(out.next(), va_arg(args, t_atom_long));
            break;
        case 'f':
        case 'd':
            // A float passed through a variable argument list arrives as a double, so both letters
            // read the same type.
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
            // A null pointer still produces an atom, so the positions of the later ones do not
            // shift.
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
            // Read on its own first, because the name has to be fetched before the object and
            // argument evaluation order would not guarantee that.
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

// Works in two modes. With a nonzero count and an array it writes straight into the caller's
// atoms; otherwise it gathers locally and hands out a new array. An output cut short for lack of
// room is not an error, so only the returned count shows how much was written.
t_kernel_err atom_setformat_va(long *ac, t_atom **av, const char *fmt, va_list args)
{
    if (!ac || !av)
        return KERNEL_ERR_NONE;
    bool caller_array = *ac != 0 && *av != nullptr;
    // A negative count with an array offers no room; it is answered as an empty result, not as an
    // error.
    if (caller_array && *ac < 1) {
        *ac = 0;
        return KERNEL_ERR_NONE;
    }
    t_atom working[ATOM_FORMAT_LOCAL_ATOMS];
    // Without the caller's array the result is therefore limited to ATOM_FORMAT_LOCAL_ATOMS atoms,
    // and directives beyond that are dropped.
    FormatOut out{caller_array ? *av : working, caller_array ? *ac : long{ATOM_FORMAT_LOCAL_ATOMS}};
    if (fmt) {
        va_list consumed;
        // As in atom_getformat_va, the caller's va_list is not advanced.
        va_copy(consumed, args);
        run_format(out, fmt, consumed);
        va_end(consumed);
    }
    *ac = out.count;
    // When nothing was gathered there is no allocation and *av keeps its old value, so the caller
    // must look at the count before using the pointer.
    if (caller_array || out.count == 0)
        return KERNEL_ERR_NONE;
    // The array comes from sysmem_newptr and belongs to the caller, who frees it with
    // sysmem_freeptr.
    t_atom *result = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * out.count));
    if (!result) {
        *ac = 0;
        return KERNEL_ERR_OUT_OF_MEM;
    }
    // The local buffer ends with this call, so its atoms have to be moved out. Objects and symbols
    // are carried over as pointers.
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

namespace {

// Missing arrays and counts below 1 are success and write nothing, even if the other side has
// values. Otherwise the values that fit are stored before an overflow is reported: 5 values for 3
// atoms write 3 and answer the error.
template <typename T, typename Store>
t_kernel_err set_array(long ac, t_atom *av, long count, const T *vals, Store store)
{
    if (!av || !vals || ac < 1 || count < 1)
        return KERNEL_ERR_NONE;
    long n = count < ac ? count : ac;
    for (long i = 0; i < n; ++i)
        store(av + i, vals[i]);
    return count > ac ? KERNEL_ERR_GENERIC : KERNEL_ERR_NONE;
}

// The mirror of set_array, with the error for atoms that found no room: 5 atoms into 3 values fill
// 3 and answer the error. When there are fewer atoms than values, the rest of vals is left as it
// was and the answer is success.
template <typename T, typename Load>
t_kernel_err get_array(long ac, const t_atom *av, long count, T *vals, Load load)
{
    if (!av || !vals || ac < 1 || count < 1)
        return KERNEL_ERR_NONE;
    long n = ac < count ? ac : count;
    for (long i = 0; i < n; ++i)
        vals[i] = load(av + i);
    return ac > count ? KERNEL_ERR_GENERIC : KERNEL_ERR_NONE;
}

// Gives set_array a plain store without a result and widens smaller integers on the way in.
void store_long(t_atom *a, t_atom_long v)
{
    atom_setlong(a, v);
}

void store_float(t_atom *a, double v)
{
    atom_setfloat(a, v);
}

} // namespace

extern "C" {

t_kernel_err atom_setchar_array(long ac, t_atom *av, long count, const unsigned char *vals)
{
    return set_array(ac, av, count, vals, [](t_atom *a, unsigned char v) { store_long(a, v); });
}

t_kernel_err atom_setlong_array(long ac, t_atom *av, long count, const t_atom_long *vals)
{
    return set_array(ac, av, count, vals, store_long);
}

// long can be narrower than t_atom_long on some platforms, Windows among them, so this pair of
// functions exists beside the t_atom_long one.
t_kernel_err atom_setplatformlong_array(long ac, t_atom *av, long count, const long *vals)
{
    return set_array(ac, av, count, vals, [](t_atom *a, long v) { store_long(a, v); });
}

t_kernel_err atom_setfloat_array(long ac, t_atom *av, long count, const float *vals)
{
    // The value is widened, not rounded again: 0.1f is stored as the double nearest to that float,
    // which differs from 0.1.
    return set_array(ac, av, count, vals, [](t_atom *a, float v) { store_float(a, v); });
}

t_kernel_err atom_setdouble_array(long ac, t_atom *av, long count, const double *vals)
{
    return set_array(ac, av, count, vals, store_float);
}

t_kernel_err atom_setsym_array(long ac, t_atom *av, long count, t_symbol *const *vals)
{
    return set_array(ac, av, count, vals, [](t_atom *a, t_symbol *v) { atom_setsym(a, v); });
}

t_kernel_err atom_setobj_array(long ac, t_atom *av, long count, t_object *const *vals)
{
    return set_array(ac, av, count, vals, [](t_atom *a, t_object *v) { atom_setobj(a, v); });
}

t_kernel_err atom_setatom_array(long ac, t_atom *av, long count, const t_atom *vals)
{
    // Copies type and value together. An object is shared between both atoms and not cloned.
    return set_array(ac, av, count, vals, [](t_atom *a, const t_atom &v) { *a = v; });
}

t_kernel_err atom_getchar_array(long ac, const t_atom *av, long count, unsigned char *vals)
{
    return get_array(ac, av, count, vals,
                     [](const t_atom *a) { return static_cast<unsigned char>(atom_getlong(a) & 0xff); });
}

t_kernel_err atom_getlong_array(long ac, const t_atom *av, long count, t_atom_long *vals)
{
    return get_array(ac, av, count, vals, atom_getlong);
}

t_kernel_err atom_getplatformlong_array(long ac, const t_atom *av, long count, long *vals)
{
    // Where long has 32 bits the upper half of a large value is lost here.
    return get_array(ac, av, count, vals, [](const t_atom *a) { return static_cast<long>(atom_getlong(a)); });
}

t_kernel_err atom_getfloat_array(long ac, const t_atom *av, long count, float *vals)
{
    return get_array(ac, av, count, vals, [](const t_atom *a) { return static_cast<float>(atom_getfloat(a)); });
}

t_kernel_err atom_getdouble_array(long ac, const t_atom *av, long count, double *vals)
{
    return get_array(ac, av, count, vals, atom_getfloat);
}

t_kernel_err atom_getsym_array(long ac, const t_atom *av, long count, t_symbol **vals)
{
    return get_array(ac, av, count, vals, atom_getsym);
}

t_kernel_err atom_getobj_array(long ac, const t_atom *av, long count, t_object **vals)
{
    // Atoms that hold no object leave a null pointer in their place, so positions in both arrays
    // still match.
    return get_array(ac, av, count, vals,
                     [](const t_atom *a) { return static_cast<t_object *>(atom_getobj(a)); });
}

t_kernel_err atom_getatom_array(long ac, const t_atom *av, long count, t_atom *vals)
{
    return get_array(ac, av, count, vals, [](const t_atom *a) { return *a; });
}

} // extern "C"
