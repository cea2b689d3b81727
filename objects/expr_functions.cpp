/*
 * The functions that expressions call by name, and eval_func, which
 * evaluates a call's arguments into a stack array and calls the function.
 * Functions with a double result take integer arguments as doubles.  The
 * table functions live with table access (expr_tables.cpp).
 */
#include <cmath>
#include <cstring>

#include "expr_internal.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/expr.h"

namespace vyl::expr {

namespace {

using Math = double (*)(double);

// Adapts a plain double function to the ex_function signature. F is a template argument, so each
// instantiation has its own address to put in kFunctions. The result is a double even for an
// integer argument: round(3) gives 3.0.
template <Math F>
void math1(t_expr *, long, const t_ex_ex *argv, t_ex_ex *r)
{
    set_float(r, F(as_double(argv[0])));
}

// The std functions are overloaded; these wrappers give each one a single double version that can
// serve as a template argument.
double math_sqrt(double x) { return std::sqrt(x); }
double math_exp(double x) { return std::exp(x); }
double math_log10(double x) { return std::log10(x); }
double math_log(double x) { return std::log(x); }
double math_sin(double x) { return std::sin(x); }
double math_cos(double x) { return std::cos(x); }
double math_tan(double x) { return std::tan(x); }
double math_asin(double x) { return std::asin(x); }
double math_acos(double x) { return std::acos(x); }
double math_atan(double x) { return std::atan(x); }
double math_sinh(double x) { return std::sinh(x); }
double math_cosh(double x) { return std::cosh(x); }
double math_tanh(double x) { return std::tanh(x); }
double math_round(double x) { return std::round(x); }
double math_ceil(double x) { return std::ceil(x); }
double math_floor(double x) { return std::floor(x); }

bool both_integers(const t_ex_ex *argv) { return !holds_double(argv[0]) && !holds_double(argv[1]); }

/* Whether the first argument is below the second, as integers when both
   are, else as doubles. */
bool below(const t_ex_ex *argv)
{
    if (both_integers(argv))
        return argv[0].ex_cont.v_long < argv[1].ex_cont.v_long;
    return as_double(argv[0]) < as_double(argv[1]);
}

// Copies the chosen argument whole, so its type survives: min(2, 2.5) is the integer 2. A tie goes
// to the second argument, so min(1, 1.0) is the float 1.0.
void fn_min(t_expr *, long, const t_ex_ex *argv, t_ex_ex *r) { *r = below(argv) ? argv[0] : argv[1]; }

void fn_max(t_expr *, long, const t_ex_ex *argv, t_ex_ex *r)
{
    // Asks whether the second argument is below the first; on a tie the second is returned, as in
    // fn_min.
    t_ex_ex swapped[2] = {argv[1], argv[0]};
    *r = below(swapped) ? argv[0] : argv[1];
}

void fn_int(t_expr *, long, const t_ex_ex *argv, t_ex_ex *r) { set_long(r, as_long(argv[0])); }

void fn_float(t_expr *, long, const t_ex_ex *argv, t_ex_ex *r) { set_float(r, as_double(argv[0])); }

void fn_pow(t_expr *, long, const t_ex_ex *argv, t_ex_ex *r)
{
    double p = std::pow(as_double(argv[0]), as_double(argv[1]));
    // The power is computed as a double and then truncated when both arguments are integers, so
    // pow(2, -1) is 0, while pow(2., -1) is 0.5. Integer results beyond 2^53 may lose their low
    // digits.
    if (both_integers(argv))
        set_long(r, vyl::objects::float_to_long(p));
    else
        set_float(r, p);
}

void fn_atan2(t_expr *, long, const t_ex_ex *argv, t_ex_ex *r)
{
    set_float(r, std::atan2(as_double(argv[0]), as_double(argv[1])));
}

void fn_fact(t_expr *, long, const t_ex_ex *argv, t_ex_ex *r)
{
    t_atom_long n = as_long(argv[0]);
    // From 66 on the wrapping product holds 64 factors of 2 and stays 0.
    uint64_t product = n < 0 || n >= 66 ? 0 : 1;
    // 0 and 1 skip the loop and give 1, negative numbers give 0, and 5 gives 120. Results are
    // exact up to 20; from 21 on the unsigned product wraps, which is well defined.
    for (t_atom_long i = 2; product && i <= n; ++i)
        product *= static_cast<uint64_t>(i);
    set_long(r, static_cast<t_atom_long>(product));
}

void fn_random(t_expr *, long, const t_ex_ex *argv, t_ex_ex *r)
{
    auto low = static_cast<int32_t>(as_long(argv[0]));
    auto high = static_cast<int32_t>(as_long(argv[1]));
    // The draw has 31 bits, so draw * span / 2^31 stays below span and high itself is excluded:
    // for random(0, 10) the largest draw gives 9. The 64-bit product cannot overflow, since span
    // fits in 33 signed bits.
    int64_t draw = static_cast<int64_t>(rerand() & 0x7fffffff);
    int64_t span = static_cast<int64_t>(high) - low;
    set_long(r, low + ((draw * span) >> 31));
}

void fn_abs(t_expr *, long, const t_ex_ex *argv, t_ex_ex *r)
{
    if (holds_double(argv[0]))
        set_float(r, std::fabs(argv[0].ex_cont.v_float));
    else {
        t_atom_long v = argv[0].ex_cont.v_long;
        // Negates as unsigned because the most negative integer has no positive counterpart; it
        // comes back unchanged instead of overflowing.
        set_long(r, v < 0 ? static_cast<t_atom_long>(0 - static_cast<uint64_t>(v)) : v);
    }
}

void fn_checksum(t_expr *owner, long, const t_ex_ex *argv, t_ex_ex *r)
{
    // Set before anything can fail: eval_func gets no status from a function, so the result must
    // hold a value even when the error below is posted.
    set_long(r, 0);
    t_object *format = gensym("__sxformat__")->s_thing;
    if (!format) {
        object_error(&owner->exp_ob, "checksum: no current object");
        return;
    }
    unsigned char sum = 0;
    object_method(format, gensym("checksum"), reinterpret_cast<void *>(as_long(argv[0])),
                  reinterpret_cast<void *>(as_long(argv[1])), reinterpret_cast<void *>(as_long(argv[2])), &sum);
    set_long(r, sum);
}

void fn_bitfill(t_expr *, long, const t_ex_ex *argv, t_ex_ex *r) { set_long(r, (as_long(argv[0]) & 1) ? 127 : 0); }

void fn_fmod(t_expr *, long, const t_ex_ex *argv, t_ex_ex *r)
{
    double y = as_double(argv[1]);
    // A zero divisor is replaced by 1, so fmod(5.25, 0) gives 0.25 instead of NaN.
    set_float(r, std::fmod(as_double(argv[0]), y == 0.0 ? 1.0 : y));
}

// The null name ends the search in find_function. An argument count above kMaxArguments would make
// eval_func refuse the call. Function nodes point at these entries, so the table must outlive
// compiled expressions.
const FunctionEntry kFunctions[] = {
    {"min", fn_min, 2},
    {"max", fn_max, 2},
    {"int", fn_int, 1},
    {"float", fn_float, 1},
    {"pow", fn_pow, 2},
    {"sqrt", math1<math_sqrt>, 1},
    {"exp", math1<math_exp>, 1},
    {"log10", math1<math_log10>, 1},
    {"ln", math1<math_log>, 1},
    {"log", math1<math_log>, 1},
    {"sin", math1<math_sin>, 1},
    {"cos", math1<math_cos>, 1},
    {"tan", math1<math_tan>, 1},
    {"asin", math1<math_asin>, 1},
    {"acos", math1<math_acos>, 1},
    {"atan", math1<math_atan>, 1},
    {"atan2", fn_atan2, 2},
    {"sinh", math1<math_sinh>, 1},
    {"cosh", math1<math_cosh>, 1},
    {"tanh", math1<math_tanh>, 1},
    {"fact", fn_fact, 1},
    {"random", fn_random, 2},
    {"abs", fn_abs, 1},
    {"size", fn_size, 1},
    {"sum", fn_sum, 1},
    {"Sum", fn_Sum, 3},
    {"avg", fn_avg, 1},
    {"Avg", fn_Avg, 3},
    {"store", fn_store, 3},
    {"checksum", fn_checksum, 3},
    {"bitfill", fn_bitfill, 1},
    {"round", math1<math_round>, 1},
    {"ceil", math1<math_ceil>, 1},
    {"floor", math1<math_floor>, 1},
    {"fmod", fn_fmod, 2},
    {nullptr, nullptr, 0},
};

} // namespace

const FunctionEntry *find_function(const char *name)
{
    for (const FunctionEntry *f = kFunctions; f->name; ++f)
        if (std::strcmp(f->name, name) == 0)
            return f;
    return nullptr;
}

// The arguments follow the function node as consecutive subexpressions. Each ex_eval returns the
// position where the next one starts, and the last position is handed back so that the caller can
// go on from there. NULL means failure, with the function not called.
t_ex_ex *eval_func(t_expr *owner, t_ex_ex *node, t_ex_ex *result)
{
    const auto *f = static_cast<const FunctionEntry *>(node->ex_cont.v_ptr);
    if (!f || !f->name)
        return nullptr;
    if (f->argc > kMaxArguments) {
        object_error(&owner->exp_ob, "eval_func: asking too many arguments");
        return nullptr;
    }
    t_ex_ex args[kMaxArguments];
    t_ex_ex *next = node + 1;
    for (long i = 0; i < f->argc; ++i)
        if (!(next = ex_eval(owner, next, &args[i])))
            return nullptr;
    f->fn(owner, f->argc, args, result);
    return next;
}

} // namespace vyl::expr
