/*
 * The seventeen binary operators ("+", "-", ... "<<"): a number at the left
 * sets the left operand and sends the result, the right inlet stores the
 * right operand, which the creation argument presets.  Every operator has
 * an integer class; eleven also have a floating-point class, which a float
 * argument picks.  Both classes of an operator share one constructor; the
 * floating-point class's registration is refused as a duplicate name, so
 * the name stays with the integer class.
 */
#include <cmath>
#include <cstring>
#include <cstdint>
#include <utility>

#include "objects_internal.h"
#include "vyl/internal/binop_names.h"
#include "vyl/translation.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

struct IntBinop {
    t_object ob;
    t_atom_long left;
    t_atom_long right;
};

struct FloatBinop {
    t_object ob;
    double left;
    double right; /* "/" keeps the reciprocal */
};

using IntFn = t_atom_long (*)(t_atom_long, t_atom_long);
using FloatFn = double (*)(double, double);

// One row per operator. The row's index is the template argument K of the methods, constructors
// and class slots below, so an object needs no field saying which operator it is.
struct Operator {
    const char *sign;
    const char *longname;
    IntFn integer;
    FloatFn floating;    /* null for the integer-only operators */
    bool sendsfloat;     /* the floating-point class sends floats (arithmetic), not 0 or 1 */
    bool nozerodivisor;  /* a right operand of 0 becomes 1 */
    bool intonly;        /* no floating-point class */
};

/* 64-bit arithmetic that wraps, done unsigned so it is defined. */
t_atom_long wrap(uint64_t v)
{
    return t_atom_long(v);
}

t_atom_long shift_right(t_atom_long a, t_atom_long b)
{
    // The mask keeps the count within 0 to 63, because shifting a 64-bit value by a negative count
    // or by 64 and more is undefined. A count of 64 shifts by 0, and -1 shifts by 63.
    return a >> (b & 63);
}

t_atom_long shift_left(t_atom_long a, t_atom_long b)
{
    // Shifting unsigned lets bits fall off the top without overflow. With the mask, 1 << 65 shifts
    // by 1 and gives 2.
    return wrap(uint64_t(a) << (b & 63));
}

t_atom_long int_divide(t_atom_long a, t_atom_long b)
{
    // The lowest integer divided by -1 does not fit in 64 bits, so that case is an unsigned
    // negation that wraps. Other quotients truncate toward zero: -7 / 2 is -3. b must not be 0
    // here; make_int and int_in1_nonzero turn 0 into 1 beforehand.
    return b == -1 ? wrap(0 - uint64_t(a)) : a / b;
}

t_atom_long int_modulo(t_atom_long a, t_atom_long b)
{
    // The remainder by -1 is 0 for every a, and answering directly avoids the overflow of the
    // lowest integer % -1. Otherwise the sign follows the left operand: -7 % 3 is -1.
    return b == -1 ? 0 : a % b;
}

// "/" must stay at index 3, because make_float and mkflt recognise it by K == 3. A row without a
// floating function must also set intonly, or mkflt would register methods that call a null
// pointer.
constexpr Operator kOperators[] = {
    {"+", "plus", [](t_atom_long a, t_atom_long b) { return wrap(uint64_t(a) + uint64_t(b)); },
     [](double a, double b) { return a + b; }, true, false, false},
    {"-", "minus", [](t_atom_long a, t_atom_long b) { return wrap(uint64_t(a) - uint64_t(b)); },
     [](double a, double b) { return a - b; }, true, false, false},
    {"*", "times", [](t_atom_long a, t_atom_long b) { return wrap(uint64_t(a) * uint64_t(b)); },
     [](double a, double b) { return a * b; }, true, false, false},
    {"/", "div", int_divide, [](double a, double reciprocal) { return a * reciprocal; }, true, true, false},
    {">", "greaterthan", [](t_atom_long a, t_atom_long b) -> t_atom_long { return a > b; },
     [](double a, double b) -> double { return a > b; }, false, false, false},
    {">=", "greaterthaneq", [](t_atom_long a, t_atom_long b) -> t_atom_long { return a >= b; },
     [](double a, double b) -> double { return a >= b; }, false, false, false},
    {"<", "lessthan", [](t_atom_long a, t_atom_long b) -> t_atom_long { return a < b; },
     [](double a, double b) -> double { return a < b; }, false, false, false},
    {"<=", "lessthaneq", [](t_atom_long a, t_atom_long b) -> t_atom_long { return a <= b; },
     [](double a, double b) -> double { return a <= b; }, false, false, false},
    {"==", "equals", [](t_atom_long a, t_atom_long b) -> t_atom_long { return a == b; },
     [](double a, double b) -> double { return a == b; }, false, false, false},
    {"!=", "notequals", [](t_atom_long a, t_atom_long b) -> t_atom_long { return a != b; },
     [](double a, double b) -> double { return a != b; }, false, false, false},
    {"&&", "logand", [](t_atom_long a, t_atom_long b) -> t_atom_long { return a && b; }, nullptr, false, false, true},
    {"&", "bitand", [](t_atom_long a, t_atom_long b) { return a & b; }, nullptr, false, false, true},
    {"||", "logor", [](t_atom_long a, t_atom_long b) -> t_atom_long { return a || b; }, nullptr, false, false, true},
    {"|", "bitor", [](t_atom_long a, t_atom_long b) { return a | b; }, nullptr, false, false, true},
    {"%", "modulo", int_modulo, [](double a, double b) { return std::fmod(a, b); }, true, true, false},
    {">>", "shiftright", shift_right, nullptr, false, false, true},
    {"<<", "shiftleft", shift_left, nullptr, false, false, true},
};

constexpr size_t kCount = sizeof(kOperators) / sizeof(kOperators[0]);

// Filled by mkfix; an entry is null if the registration fails.
t_class *s_int_classes[kCount];
// Entries of integer-only operators stay null, since mkflt returns early for them.
t_class *s_float_classes[kCount];

/* ---- the integer class ---- */

template <size_t K>
void int_bang(IntBinop *x)
{
    outlet_int(x->ob.o_outlet, kOperators[K].integer(x->left, x->right));
}

template <size_t K>
void int_int(IntBinop *x, t_atom_long n)
{
    // The operand is stored before the calculation, so a later bang repeats it with the same left
    // value.
    x->left = n;
    int_bang<K>(x);
}

template <size_t K>
void int_float(IntBinop *x, double f)
{
    int_int<K>(x, vyl::objects::float_to_long(f));
}

// Changes the left operand silently; the next bang uses it.
void int_set(IntBinop *x, t_atom_long n)
{
    x->left = n;
}

void int_in1(IntBinop *x, t_atom_long n)
{
    x->right = n;
}

void int_in1_nonzero(IntBinop *x, t_atom_long n)
{
    x->right = n ? n : 1;
}

/* ---- the floating-point class ---- */

template <size_t K>
void float_bang(FloatBinop *x)
{
    // For "/" the right field already holds the reciprocal, so 10 divided by 4 is computed as 10 *
    // 0.25 = 2.5.
    double result = kOperators[K].floating(x->left, x->right);
    // Comparisons yield 0.0 or 1.0 and leave as integers, matching the "int" outlet that
    // make_float creates for them.
    if (kOperators[K].sendsfloat)
        outlet_float(x->ob.o_outlet, result);
    else
        outlet_int(x->ob.o_outlet, vyl::objects::float_to_long(result));
}

template <size_t K>
void float_float(FloatBinop *x, double f)
{
    x->left = f;
    float_bang<K>(x);
}

template <size_t K>
void float_int(FloatBinop *x, t_atom_long n)
{
    float_float<K>(x, double(n));
}

void float_set(FloatBinop *x, double f)
{
    x->left = f;
}

void float_ft1(FloatBinop *x, double f)
{
    x->right = f;
}

void float_ft1_reciprocal(FloatBinop *x, double f)
{
    // Must store the same form as make_float does, because the "/" function multiplies by this
    // field.
    x->right = 1.0 / f;
}

/* ---- what both share ---- */

void binop_assist(t_object *x, void *, long io, long index, char *text)
{
    if (io == 1)
        strncpy_zero(text, str_tr(index == 0 ? "Set Left Operand, Trigger the Calculation" : "Set Right Operand"),
                     vyl::objects::kAssistSize);
    else
        snprintf_zero(text, vyl::objects::kAssistSize, str_tr("Result = Left %s Right"),
                      object_classname(x)->s_name);
}

long binop_opname(t_object *x, char *out)
{
    // The copy has no bound: the caller's buffer must hold the sign and its terminator, at most 3
    // bytes for the signs in the table.
    strcpy(out, object_classname(x)->s_name);
    return 0;
}

template <size_t K>
void *make_float(double argument)
{
    constexpr Operator op = kOperators[K];
    auto *x = static_cast<FloatBinop *>(object_alloc(s_float_classes[K]));
    if (!x)
        return nullptr;
    floatin(x, 1);
    // The outlet type has to agree with the choice float_bang makes from the same sendsfloat flag.
    outlet_new(x, op.sendsfloat ? "float" : "int");
    x->left = 0.0;
    x->right = argument;
    if (K == 3) /* "/" */
        x->right = 1.0 / argument;
    else if (op.nozerodivisor && argument == 0.0)
        x->right = 1.0;
    return x;
}

template <size_t K>
void *make_int(t_atom_long argument)
{
    auto *x = static_cast<IntBinop *>(object_alloc(s_int_classes[K]));
    if (!x)
        return nullptr;
    intin(x, 1);
    outlet_new(x, "int");
    x->left = 0;
    // "/" and "%" start with 1 when the argument is 0 or absent, so a bare "/" passes its left
    // operand through unchanged. Other operators keep the 0.
    x->right = kOperators[K].nozerodivisor && argument == 0 ? 1 : argument;
    return x;
}

template <size_t K>
void *binop_new(t_symbol *, long argc, t_atom *argv)
{
    // The type of the argument decides, not its value: 2.0 picks the floating-point class and 2
    // the integer class. A symbol or no argument gives the integer class with 0.
    if (argc > 0 && atom_gettype(argv) == ATOMTYPE_FLOAT) {
        // These operators have no entry in s_float_classes, so a float argument must be turned
        // down before make_float allocates from it.
        if (kOperators[K].intonly) {
            object_error(vyl::objects::building_box(), "int only");
            return nullptr;
        }
        return make_float<K>(atom_getfloat(argv));
    }
    return make_int<K>(argc > 0 && atom_gettype(argv) == ATOMTYPE_LONG ? atom_getlong(argv) : 0);
}

void add_common(t_class *c)
{
    class_addmethod(c, as_method(binop_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(binop_opname), "opname", ATOMTYPE_CANT, 0);
}

t_class *new_class(const Operator &op, method constructor, long size)
{
    // Both classes of an operator get the same name and constructor; they differ in object size
    // and in the methods added afterwards.
    t_class *c = class_new(op.sign, constructor, nullptr, size, nullptr, ATOMTYPE_GIMME, 0);
    c->c_filename = gensym(op.longname);
    return c;
}

template <size_t K>
void mkfix()
{
    constexpr Operator op = kOperators[K];
    t_class *c = new_class(op, as_method(binop_new<K>), sizeof(IntBinop));
    class_addmethod(c, as_method(int_int<K>), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(int_float<K>), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(int_bang<K>), "bang", 0);
    class_addmethod(c, as_method(int_set), "set", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(int_in1), "in1", ATOMTYPE_LONG, 0);
    add_common(c);
    if (op.nozerodivisor)
        class_addmethod(c, as_method(int_in1_nonzero), "in1", ATOMTYPE_LONG, 0);
    s_int_classes[K] = vyl::objects::register_box_class(c);
}

template <size_t K>
void mkflt()
{
    constexpr Operator op = kOperators[K];
    if (op.intonly)
        return;
    t_class *c = new_class(op, as_method(binop_new<K>), sizeof(FloatBinop));
    class_addmethod(c, as_method(float_int<K>), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(float_float<K>), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(float_bang<K>), "bang", 0);
    class_addmethod(c, as_method(float_set), "set", ATOMTYPE_FLOAT, 0);
    // The inlet method follows the same K == 3 test as the constructor, so creation argument and
    // later input agree on the stored form.
    class_addmethod(c, as_method(K == 3 ? float_ft1_reciprocal : float_ft1), "ft1", ATOMTYPE_FLOAT, 0);
    add_common(c);
    class_register(_sym_(box), c); /* refused as a duplicate; the class stays ours */
    s_float_classes[K] = c;
}

// The folds run in index order, and the first one finishes before the second starts. Every integer
// class is therefore registered before any floating-point class tries the same name; swapping the
// folds would give the name to the wrong class.
template <size_t... K>
void register_all(std::index_sequence<K...>)
{
    (mkfix<K>(), ...);
    (mkflt<K>(), ...);
}

} // namespace

void obj2_init(void)
{
    register_all(std::make_index_sequence<kCount>());
}

// Visits the operators in table order and hands arg through untouched.
void binop_names_walk(void (*visit)(const char *classname, const char *longname, void *arg), void *arg)
{
    for (const Operator &op : kOperators)
        visit(op.sign, op.longname, arg);
}
