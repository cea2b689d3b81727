// Evaluating compiled expressions: a float expression with a function call
// and an integer expression of 20 operators, each straight through ex_eval
// and through the exported expr_eval with its atom copying; and, for
// scale, compiling the float expression.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "vyl/internal/expr.h"
#include "vyl/vyl.h"

namespace {

const char *const kFloatText = "$f1 * 2 + sin($f2)";
// 20 binary and unary operators over two integer variables.
const char *const kIntegerText =
    "($i1 * 3 + $i2 / 7 - ($i1 << 2) + ($i2 >> 1)) ^ 255 & ($i1 | 16) - $i2 % 5 + -$i1 * 2 - ~$i2 + 4 * 5 - 6";

// Answers a new expr object holding the program compiled from the text; the caller releases it
// with object_free. The object comes straight from object_alloc, so it holds no program until
// ex_new fills it.
t_expr *compiled(const char *text)
{
    expr_initclass();
    t_class *c = class_findbyname(gensym("box"), gensym("expr"));
    auto *x = static_cast<t_expr *>(object_alloc(c));
    // ex_new answers nonzero when the text does not compile; aborting keeps a failed compile from
    // being timed as an evaluation.
    if (ex_new(x, text))
        std::abort();
    return x;
}

// Writes the operands straight into the variable slots, so compiling must already have set each
// slot's type. An integer slot truncates its value: with a = 1.5 and b = 0.25 the float text gets
// 1.5 and 0.25, the integer text 1 and 0.
void set_variables(t_expr *x, double a, double b)
{
    for (int k = 0; k < 2; ++k) {
        t_ex_ex &slot = x->exp_var[k];
        if (slot.ex_type == EX_FVAR)
            slot.ex_cont.v_float = k ? b : a;
        else
            slot.ex_cont.v_long = static_cast<t_atom_long>(k ? b : a);
    }
}

void BM_ExEval(benchmark::State &state, const char *text)
{
    t_expr *x = compiled(text);
    double a = 1.5;
    for (auto _ : state) {
        set_variables(x, a, 0.25);
        t_ex_ex result;
        benchmark::DoNotOptimize(ex_eval(x, x->exp_stack, &result));
        benchmark::DoNotOptimize(result);
        // Moves the first operand on, so that successive evaluations do not repeat the same input:
        // $f1 runs 1.5, 2.5, 3.5 and $i1 runs 1, 2, 3.
        a += 1.0;
    }
    object_free(x);
}
BENCHMARK_CAPTURE(BM_ExEval, float_sin, kFloatText);
BENCHMARK_CAPTURE(BM_ExEval, integer_20_operators, kIntegerText);

void BM_ExprEval(benchmark::State &state, const char *text, bool floats)
{
    t_atom source;
    // The whole text travels as a single symbol atom, spaces included.
    atom_setsym(&source, gensym(text));
    t_object *x = expr_new(1, &source, nullptr);
    t_atom args[2];
    t_atom result;
    double a = 1.5;
    for (auto _ : state) {
        // The atoms are given the type the text's variables have, $f or $i. They are refilled
        // inside the timed loop, so that small cost is part of the figure.
        if (floats) {
            atom_setfloat(args, a);
            atom_setfloat(args + 1, 0.25);
        } else {
            atom_setlong(args, static_cast<t_atom_long>(a));
            atom_setlong(args + 1, 3);
        }
        benchmark::DoNotOptimize(expr_eval(x, 2, args, &result));
        a += 1.0;
    }
    object_free(x);
}
BENCHMARK_CAPTURE(BM_ExprEval, float_sin, kFloatText, true);
BENCHMARK_CAPTURE(BM_ExprEval, integer_20_operators, kIntegerText, false);

void BM_Compile(benchmark::State &state)
{
    // The trivial program "0" only provides an object to compile into; each iteration then
    // compiles into that same object, which keeps object allocation out of the timing.
    t_expr *x = compiled("0");
    for (auto _ : state)
        benchmark::DoNotOptimize(ex_new(x, kFloatText));
    object_free(x);
}
BENCHMARK(BM_Compile);

} // namespace
