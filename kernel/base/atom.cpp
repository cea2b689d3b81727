/*
 * Atoms: setters, getters with their conversions, argument readers, the
 * classification of object atoms, out-array allocation, comparison and
 * copying.  The text forms live in atom_text.cpp, argument-marker
 * replacement in atom_replace.cpp.
 */
#include "hook_calls.h"
#include "vyl/internal/atom.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab_buckets.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/numtext.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"

namespace {

/* 2^63: the first double above every t_atom_long. */
constexpr double kLongLimit = 9223372036854775808.0;

// A null symbol reads as empty text, so the number parsers and the message formats below take the
// result without a test of their own.
const char *symbol_text(const t_symbol *s)
{
    return s ? s->s_name : "";
}

// Expects a value that is already truncated. The lower bound is inclusive because -2^63 is itself
// a t_atom_long; the upper bound is exclusive because 2^63 lies one above INT64_MAX.
bool fits_long(double truncated)
{
    return truncated >= -kLongLimit && truncated < kLongLimit;
}

/* Truncation toward zero that saturates instead of leaving the range of
   t_atom_long undefined; NaN reads as 0. */
t_atom_long truncate_to_long(double value)
{
    // NaN has to leave first: it fails both comparisons in fits_long and the sign test below, so
    // it would come out as INT64_MAX.
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    if (fits_long(truncated))
        return static_cast<t_atom_long>(truncated);
    // Infinities also end here, since trunc returns them unchanged: minus infinity gives
    // INT64_MIN, plus infinity INT64_MAX.
    return truncated < 0 ? INT64_MIN : INT64_MAX;
}

// Values outside the byte range stick to its ends: -5 gives 0 and 300 gives 255.
long clamp_to_byte(t_atom_long value)
{
    return static_cast<long>(std::clamp<t_atom_long>(value, 0, 255));
}

// Text that does not parse is only warned about; the caller gets a number in either case and no
// error code.
t_atom_long symbol_to_long(const t_symbol *s)
{
    t_atom_long value = 0;
    if (!numtext_parse_long(symbol_text(s), &value))
        warn("%s: bad number", symbol_text(s));
    return value;
}

// The text is parsed in single precision and then widened, so a symbol can give a slightly
// different number than a float atom holding the same decimal.
t_atom_float symbol_to_float(const t_symbol *s)
{
    float value = 0.0f;
    if (!numtext_parse_float(symbol_text(s), &value))
        warn("%s: bad number", symbol_text(s));
    return value;
}

// Shared tail of the four setters. The old content is overwritten without being looked at or
// released, so whoever owns an object in the atom must keep its pointer first, as string_toatom
// does.
t_kernel_err set_atom(t_atom *a, short type, union word value)
{
    if (!a)
        return KERNEL_ERR_INVALID_PTR;
    a->a_type = type;
    a->a_w = value;
    return KERNEL_ERR_NONE;
}

/* Atom idx of a list, or NULL when the reader must refuse. */
const t_atom *list_entry(long idx, long ac, const t_atom *av)
{
    if (!av || idx < 0 || idx >= ac)
        return nullptr;
    return av + idx;
}

// Each test guards the next: the type says that w_obj is the live union member, and the null and
// object_isnogood tests come before the class name is read. Names are compared by pointer, so the
// name passed in has to be the symbol gensym gives for the text.
bool is_object_of_class(const t_atom *a, t_symbol *name)
{
    if (!a || a->a_type != ATOMTYPE_OBJ || !a->a_w.w_obj || object_isnogood(a->a_w.w_obj))
        return false;
    return object_classname(a->a_w.w_obj) == name;
}

/* The caller supplies storage when both the count and the array are set. */
bool caller_storage(const long *ac, t_atom *const *av)
{
    // Any nonzero count qualifies, negative ones included, which is why copyatoms clamps its count
    // at 0.
    return *ac != 0 && *av != nullptr;
}

void set_flag(char *alloc, char value)
{
    if (alloc)
        *alloc = value;
}

// A count below 1 gives null just like a failed allocation, so callers cannot tell the two apart.
// Ruling it out first also makes the cast to unsigned valid, and the division keeps the byte size
// from wrapping around.
t_atom *new_atoms(long count)
{
    if (count < 1 || static_cast<t_ptr_size>(count) > SIZE_MAX / sizeof(t_atom))
        return nullptr;
    return reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(count) * sizeof(t_atom)));
}

/* The allocating path of atom_alloc and atom_alloc_array. */
t_kernel_err allocate_out_atoms(long count, long *ac, t_atom **av, char *alloc)
{
    t_atom *atoms = new_atoms(count);
    // Set before the failure test so that the flag also reads 0 when nothing was allocated and
    // there is nothing to free. In that case *av stays as it was.
    set_flag(alloc, atoms != nullptr);
    if (!atoms) {
        *ac = 0;
        return KERNEL_ERR_OUT_OF_MEM;
    }
    *av = atoms;
    *ac = count;
    return KERNEL_ERR_NONE;
}

/* A long and a float are equal when the float is the long up to a fraction
   below 0.001; floats beyond the range of longs equal none of them. */
bool long_equals_float(t_atom_long l, double f)
{
    if (!std::isfinite(f))
        return false;
    // 3.0005 truncates to 3 with a rest of 0.0005 and equals the long 3; 2.9999 truncates to 2 and
    // equals neither 2 nor 3. The range test stands before the cast because converting a double
    // outside the range is undefined.
    const double truncated = std::trunc(f);
    return fits_long(truncated) && static_cast<t_atom_long>(truncated) == l &&
           std::fabs(f - truncated) < 0.001;
}

t_symbol *string_symbol()
{
    // Looked up on the first call and kept, so later class tests cost one pointer comparison.
    static t_symbol *const name = gensym("string");
    return name;
}

bool holds_string(const t_atom *a)
{
    return is_object_of_class(a, string_symbol());
}

// The atom must already have passed holds_string, since its object is read unchecked here. A
// string without text gives the symbol of the empty string.
t_symbol *string_text_symbol(const t_atom *a)
{
    const char *text = vyl::hooks::string_getptr(a->a_w.w_obj);
    return gensym(text ? text : "");
}

/* A copy that cannot be cloned keeps sharing its object. */
void clone_object_atom(t_atom *a)
{
    t_object *source = a->a_w.w_obj;
    if (!source)
        return;
    // The source is not freed: the list the atom was copied from still refers to it.
    if (void *copy = object_clone(source)) {
        a->a_w.w_obj = static_cast<t_object *>(copy);
        return;
    }
    cpost("cloneatoms: non-clonable object; class is %s", symbol_text(object_classname(source)));
}

} // namespace

extern "C" {

t_kernel_err atom_setlong(t_atom *a, t_atom_long value)
{
    union word w;
    w.w_long = value;
    return set_atom(a, ATOMTYPE_LONG, w);
}

t_kernel_err atom_setfloat(t_atom *a, double value)
{
    union word w;
    w.w_float = value;
    return set_atom(a, ATOMTYPE_FLOAT, w);
}

t_kernel_err atom_setsym(t_atom *a, t_symbol *s)
{
    union word w;
    w.w_sym = s;
    return set_atom(a, ATOMTYPE_SYM, w);
}

t_kernel_err atom_setobj(t_atom *a, void *o)
{
    union word w;
    w.w_obj = static_cast<t_object *>(o);
    return set_atom(a, ATOMTYPE_OBJ, w);
}

// Only symbols are handled here, by parsing their text. Everything else goes to atom_toint, which
// reads the atom unchecked and so is called only for a non-null one.
t_atom_long atom_getlong(const t_atom *a)
{
    if (a && a->a_type == ATOMTYPE_SYM)
        return symbol_to_long(a->a_w.w_sym);
    return a ? atom_toint(a) : 0;
}

t_atom_float atom_getfloat(const t_atom *a)
{
    if (a && a->a_type == ATOMTYPE_SYM)
        return symbol_to_float(a->a_w.w_sym);
    return a ? atom_tofloat(a) : 0.0;
}

// A symbol atom holding a null symbol falls through to ps_, as do null atoms, numbers and objects
// that are not strings. Callers such as read_texts in atom_format.cpp rely on this and read s_name
// straight from the result.
t_symbol *atom_getsym(const t_atom *a)
{
    if (a && a->a_type == ATOMTYPE_SYM && a->a_w.w_sym)
        return a->a_w.w_sym;
    if (holds_string(a))
        return string_text_symbol(a);
    return ps_;
}

void *atom_getobj(const t_atom *a)
{
    return a && a->a_type == ATOMTYPE_OBJ ? a->a_w.w_obj : nullptr;
}

long atom_getcharfix(const t_atom *a)
{
    if (!a)
        return 0;
    if (a->a_type == ATOMTYPE_LONG)
        return clamp_to_byte(a->a_w.w_long);
    if (a->a_type == ATOMTYPE_FLOAT)
        return clamp_to_byte(truncate_to_long(a->a_w.w_float * 255.0));
    return 0;
}

// Requires a non-null atom. Unlike atom_getlong it does not parse symbols but reads them as 0;
// floats lose their fraction toward zero, so -2.7 gives -2.
t_atom_long atom_toint(const t_atom *a)
{
    if (a->a_type == ATOMTYPE_LONG)
        return a->a_w.w_long;
    if (a->a_type == ATOMTYPE_FLOAT)
        return truncate_to_long(a->a_w.w_float);
    return 0;
}

t_atom_float atom_tofloat(const t_atom *a)
{
    if (a->a_type == ATOMTYPE_LONG)
        return static_cast<t_atom_float>(a->a_w.w_long);
    if (a->a_type == ATOMTYPE_FLOAT)
        return a->a_w.w_float;
    return 0.0;
}

long atom_gettype(const t_atom *a)
{
    return a ? a->a_type : 0;
}

// When the index or a pointer is refused, *c keeps its value, so a caller can preload a default.
// An entry of another type is no error; it is converted as atom_getlong does.
t_kernel_err atom_arg_getlong(t_atom_long *c, long idx, long ac, const t_atom *av)
{
    const t_atom *a = list_entry(idx, ac, av);
    if (!a || !c)
        return KERNEL_ERR_GENERIC;
    *c = atom_getlong(a);
    return KERNEL_ERR_NONE;
}

t_kernel_err atom_arg_getfloat(float *c, long idx, long ac, const t_atom *av)
{
    const t_atom *a = list_entry(idx, ac, av);
    if (!a || !c)
        return KERNEL_ERR_GENERIC;
    *c = static_cast<float>(atom_getfloat(a));
    return KERNEL_ERR_NONE;
}

t_kernel_err atom_arg_getdouble(double *c, long idx, long ac, const t_atom *av)
{
    const t_atom *a = list_entry(idx, ac, av);
    if (!a || !c)
        return KERNEL_ERR_GENERIC;
    *c = atom_getfloat(a);
    return KERNEL_ERR_NONE;
}

t_kernel_err atom_arg_getsym(t_symbol **c, long idx, long ac, const t_atom *av)
{
    const t_atom *a = list_entry(idx, ac, av);
    if (!a || !c)
        return KERNEL_ERR_GENERIC;
    *c = atom_getsym(a);
    return KERNEL_ERR_NONE;
}

long atomisstring(const t_atom *a)
{
    return holds_string(a);
}

void string_toatom(t_atom *a)
{
    if (!holds_string(a))
        return;
    // The pointer is saved because atom_setsym overwrites the union that holds it, and the object
    // is freed last because its text is still needed for the symbol. The atom's string object is
    // gone afterwards, so other holders of that pointer must not use it.
    t_object *string = a->a_w.w_obj;
    atom_setsym(a, string_text_symbol(a));
    object_free(string);
}

long atomisatomarray(const t_atom *a)
{
    static t_symbol *const name = gensym("atomarray");
    return is_object_of_class(a, name);
}

long atomisdictionary(const t_atom *a)
{
    static t_symbol *const name = gensym("dictionary");
    return is_object_of_class(a, name);
}

// With the caller's storage *ac is left alone and the flag is 0; otherwise one atom is allocated
// and the flag is 1, which tells the caller to free it.
t_kernel_err atom_alloc(long *ac, t_atom **av, char *alloc)
{
    if (!ac || !av)
        return KERNEL_ERR_INVALID_PTR;
    if (caller_storage(ac, av)) {
        set_flag(alloc, 0);
        return KERNEL_ERR_NONE;
    }
    return allocate_out_atoms(1, ac, av, alloc);
}

t_kernel_err atom_alloc_array(long minsize, long *ac, t_atom **av, char *alloc)
{
    if (!ac || !av)
        return KERNEL_ERR_INVALID_PTR;
    if (caller_storage(ac, av)) {
        set_flag(alloc, 0);
        // Storage that is too small is refused with *ac unchanged. Storage that is large enough
        // has its count lowered to the request: room for 10 and a minsize of 4 leaves 4.
        if (*ac < minsize)
            return KERNEL_ERR_GENERIC;
        *ac = minsize;
        return KERNEL_ERR_NONE;
    }
    return allocate_out_atoms(minsize, ac, av, alloc);
}

// Answers the fixed buffer when it is large enough and a new array otherwise, or null if that
// allocation fails. The result has to go to atom_dynamic_end together with the same fixed buffer.
t_atom *atom_dynamic_start(const t_atom *fixed, long fixedcount, long needed)
{
    if (needed < 1 || needed <= fixedcount)
        return const_cast<t_atom *>(fixed);
    return new_atoms(needed);
}

void atom_dynamic_end(const t_atom *fixed, t_atom *atoms)
{
    // Only the comparison with the fixed buffer tells whether the array came from the heap.
    if (atoms && atoms != fixed)
        sysmem_freeptr(atoms);
}

// Two floats must match exactly; the tolerance applies only between a long and a float. Symbols
// compare by pointer, and two object atoms are unequal even when they hold the same object.
long atom_equal(const t_atom *a, const t_atom *b)
{
    if (!a || !b)
        return 0;
    if (a->a_type == ATOMTYPE_LONG && b->a_type == ATOMTYPE_LONG)
        return a->a_w.w_long == b->a_w.w_long;
    if (a->a_type == ATOMTYPE_FLOAT && b->a_type == ATOMTYPE_FLOAT)
        return a->a_w.w_float == b->a_w.w_float;
    if (a->a_type == ATOMTYPE_LONG && b->a_type == ATOMTYPE_FLOAT)
        return long_equals_float(a->a_w.w_long, b->a_w.w_float);
    if (a->a_type == ATOMTYPE_FLOAT && b->a_type == ATOMTYPE_LONG)
        return long_equals_float(b->a_w.w_long, a->a_w.w_float);
    if (a->a_type == ATOMTYPE_SYM && b->a_type == ATOMTYPE_SYM)
        return a->a_w.w_sym == b->a_w.w_sym;
    return 0;
}

t_kernel_err copyatoms(long ac, const t_atom *av, long *dstac, t_atom **dstav)
{
    if (!dstac || !dstav || (ac > 0 && !av))
        return KERNEL_ERR_GENERIC;
    if (caller_storage(dstac, dstav)) {
        // Atoms that do not fit are dropped without an error: 10 atoms into room for 4 copies 4
        // and sets the count to 4.
        const long count = std::max(0L, std::min(*dstac, ac));
        std::copy(av, av + count, *dstav);
        *dstac = count;
        return KERNEL_ERR_NONE;
    }
    // An empty list also ends in the error branch, because new_atoms refuses a count below 1.
    t_atom *atoms = new_atoms(ac);
    if (!atoms) {
        *dstac = 0;
        return KERNEL_ERR_GENERIC;
    }
    std::copy(av, av + ac, atoms);
    *dstav = atoms;
    *dstac = ac;
    return KERNEL_ERR_NONE;
}

// Copies the atoms first and then replaces the objects inside the copies, so the source list is
// not changed. The loop runs to *dstac, which copyatoms may have cut below ac.
t_kernel_err cloneatoms(long ac, const t_atom *av, long *dstac, t_atom **dstav)
{
    const t_kernel_err err = copyatoms(ac, av, dstac, dstav);
    if (err != KERNEL_ERR_NONE)
        return err;
    t_atom *copies = *dstav;
    for (long i = 0; i < *dstac; i++) {
        if (copies[i].a_type == ATOMTYPE_OBJ)
            clone_object_atom(&copies[i]);
    }
    return KERNEL_ERR_NONE;
}

} // extern "C"

void atom_copy(long n, t_atom *source, t_atom *destination)
{
    // memmove allows the two ranges to overlap. Its arguments run destination first, the reverse
    // of this function's own order.
    if (n > 0 && source && destination)
        std::memmove(destination, source, sizeof(t_atom) * size_t(n));
}

// Null stands for every mismatch, so the result serves as both the class test and the cast.
t_object *atom_getobjclass(t_atom *a, t_symbol *classname)
{
    if (!a || atom_gettype(a) != ATOMTYPE_OBJ)
        return nullptr;
    auto *o = static_cast<t_object *>(atom_getobj(a));
    // A low or misaligned pointer is no object: its header is never read.
    if (!vyl::hashtab_detail::carries_object_magic(o))
        return nullptr;
    return object_classname(o) == classname ? o : nullptr;
}
