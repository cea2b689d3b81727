/*
 * Argument conversion for typed messages: atoms are checked one by one
 * against the types a method declared, converted where the table of rules
 * allows (a float to a long truncates, a long to a float widens, a symbol
 * names an object through its thing, "#" symbols count as zero), and the
 * optional types that were not given get their defaults.  funcall and
 * ob_funcall then pass the converted atoms as native arguments.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include "dispatch_internal.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/post.h"

using namespace vyl;

namespace {

/* Setting converted atoms directly: this runs for every argument of every
   typed message. */
void set_number(t_atom &a, t_atom_long v)
{
    a.a_type = ATOMTYPE_LONG;
    a.a_w.w_long = v;
}

void set_number(t_atom &a, double v)
{
    a.a_type = ATOMTYPE_FLOAT;
    a.a_w.w_float = v;
}

/* An unreplaced argument marker (#1, #2 ...) stands for zero. */
bool is_marker(const t_atom &a)
{
    return a.a_w.w_sym && a.a_w.w_sym->s_name && a.a_w.w_sym->s_name[0] == '#';
}

/* Truncation toward zero that stays defined for every double. */
t_atom_long truncate_float(double f)
{
    if (std::isnan(f))
        return 0;
    if (f >= 9223372036854775807.0)
        return std::numeric_limits<t_atom_long>::max();
    if (f <= -9223372036854775808.0)
        return std::numeric_limits<t_atom_long>::min();
    return static_cast<t_atom_long>(f);
}

template <typename T>
T from_float(double f);

template <>
t_atom_long from_float<t_atom_long>(double f)
{
    return truncate_float(f);
}

template <>
double from_float<double>(double f)
{
    return f;
}

/* A long or float argument: numbers convert, "#" markers count as zero. */
template <typename T>
bool to_number(const t_atom &a, t_atom &out)
{
    switch (a.a_type) {
    case ATOMTYPE_LONG:
        set_number(out, static_cast<T>(a.a_w.w_long));
        return true;
    case ATOMTYPE_FLOAT:
        set_number(out, from_float<T>(a.a_w.w_float));
        return true;
    case ATOMTYPE_SYM:
        if (!is_marker(a))
            return false;
        set_number(out, T(0));
        return true;
    default:
        return false;
    }
}

bool to_symbol(const t_atom &a, t_atom &out)
{
    if (a.a_type != ATOMTYPE_SYM)
        return false;
    out = a;
    return true;
}

bool to_object(const t_atom &a, t_atom &out)
{
    if (a.a_type == ATOMTYPE_OBJ) {
        out = a;
        return true;
    }
    if (a.a_type != ATOMTYPE_SYM || !a.a_w.w_sym)
        return false;
    t_object *thing = a.a_w.w_sym->s_thing;
    if (!thing) {
        error("%s: no such object", dispatch::name_of(a.a_w.w_sym));
        return false;
    }
    if (thing->o_magic != OB_MAGIC) {
        bug("%s: garbage object", dispatch::name_of(a.a_w.w_sym));
        return false;
    }
    out.a_type = ATOMTYPE_OBJ;
    out.a_w.w_obj = thing;
    return true;
}

bool convert(int declared, const t_atom &a, t_atom &out)
{
    switch (declared) {
    case ATOMTYPE_LONG:
    case ATOMTYPE_DEFLONG:
        return to_number<t_atom_long>(a, out);
    case ATOMTYPE_FLOAT:
    case ATOMTYPE_DEFFLOAT:
        return to_number<double>(a, out);
    case ATOMTYPE_SYM:
    case ATOMTYPE_DEFSYM:
        return to_symbol(a, out);
    default:
        return to_object(a, out);
    }
}

/* The default of an optional type; false for a required one. */
bool default_for(int declared, t_atom &out)
{
    switch (declared) {
    case ATOMTYPE_DEFLONG:
        set_number(out, t_atom_long(0));
        return true;
    case ATOMTYPE_DEFFLOAT:
        set_number(out, 0.0);
        return true;
    case ATOMTYPE_DEFSYM:
        out.a_type = ATOMTYPE_SYM;
        out.a_w.w_sym = ps_;
        return true;
    default:
        return false;
    }
}

/* The declared type at a position; past the seventh there is none, even
   when an entry's eighth type byte was written. */
int declared_at(const t_messlist *entry, short i)
{
    return i < MESS_MAXARGS ? static_cast<unsigned char>(entry->m_type[i]) : int(ATOMTYPE_NOTHING);
}

void *call_converted(method fn, bool has_lead, void *lead, t_symbol *s, short ac, t_atom *av)
{
    native::Arg args[MESS_CONVERTED_SLOTS];
    long count = ac < 0 ? 0 : ac;
    bool fits = ac >= 0 && ac <= MESS_CONVERTED_SLOTS;
    for (long i = 0; fits && i < count; ++i) {
        args[i].real = av[i].a_type == ATOMTYPE_FLOAT;
        if (args[i].real)
            args[i].number = av[i].a_w.w_float;
        else
            args[i].word = av[i].a_w.w_long;
    }
    void *result = nullptr;
    if (fits && native::call_mixed(fn, has_lead, lead, args, count, &result))
        return result;
    error("%s: %ld: unknown argument combination", dispatch::name_of(s), fits ? native::shape_code(args, count) : 0L);
    return nullptr;
}

} // namespace

t_kernel_err typedmess_checkandconverttypes(t_messlist *entry, short ac, t_atom *av, short *convertedcount,
                                            t_atom *converted)
{
    *convertedcount = 0;
    if (ac < 0 || (ac > 0 && !av))
        return MESS_ARGS_BAD;
    short i = 0;
    for (; i < ac; ++i) {
        int declared = declared_at(entry, i);
        if (declared == ATOMTYPE_NOTHING) {
            *convertedcount = i;
            converted[i].a_type = ATOMTYPE_NOTHING;
            return MESS_ARGS_EXTRA;
        }
        if (declared > ATOMTYPE_DEFSYM) {
            bug("unknown message argument type");
            return MESS_ARGS_BAD;
        }
        if (!convert(declared, av[i], converted[i]))
            return MESS_ARGS_BAD;
    }
    for (;; ++i) {
        int declared = declared_at(entry, i);
        if (declared == ATOMTYPE_NOTHING)
            break;
        if (!default_for(declared, converted[i]))
            return MESS_ARGS_MISSING;
    }
    *convertedcount = i;
    return MESS_ARGS_OK;
}

void *funcall(method fn, t_symbol *s, short ac, t_atom *av)
{
    return call_converted(fn, false, nullptr, s, ac, av);
}

void *ob_funcall(method fn, void *x, t_symbol *s, short ac, t_atom *av)
{
    return call_converted(fn, true, x, s, ac, av);
}
