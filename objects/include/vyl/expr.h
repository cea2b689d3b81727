/*
 * The expression language of the "expr" box and of objects that evaluate
 * expressions for themselves ("if"): the compiled node record, the "expr"
 * instance that owns a compiled expression and its nine variable slots, the
 * calls that compile and evaluate, and the exported pair through which
 * other objects use an expression written as atoms.
 */
#ifndef VYL_EXPR_H
#define VYL_EXPR_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct outlet;

/* Node kinds of a compiled expression, and the kinds of variable slots and
   results (integer, float and symbol results use 1, 2 and 7). */
enum {
    EX_END = 0,
    EX_INT = 1,
    EX_FLOAT = 2,
    EX_OP = 3,
    EX_NAME = 4,
    EX_TABLE = 5,
    EX_FUNC = 6,
    EX_SYM = 7,
    EX_SYMVAR = 8,
    EX_PAREN = 9,
    EX_BRACKET = 16,
    EX_IVAR = 17,
    EX_FVAR = 18,
    EX_SIVAR = 19,
    EX_SIGVAR = 20
};

/* Most variables an expression reads: $i1 .. $i9 and their kin. */
enum { EXPR_VARIABLES = 9 };

/* One node, one variable slot or one result: a value and its kind. */
typedef struct ex_ex {
    union {
        t_atom_long v_long;
        double v_float;
        t_symbol *v_sym;
        void *v_ptr;
    } ex_cont;
    t_atom_long ex_type;
} t_ex_ex;

/* The "expr" instance. */
typedef struct expr {
    t_object exp_ob;
    struct outlet *exp_outlet;
    t_ex_ex *exp_stack;                /* compiled nodes in prefix order, owned; NULL until compiled */
    t_ex_ex exp_var[EXPR_VARIABLES];   /* slot k: the variables numbered k + 1 */
    t_ex_ex exp_res;                   /* the last result */
} t_expr;

/* An expression written by atoms, compiled for another object.  The type of
   each of the nine atoms of `types` is set to the kind of the variables
   numbered 1 to 9 (0 unused, 1 integer, 2 float, 3 symbol, 4 signal).
   NULL after posting "bad expression". */
VYL_EXPORT t_object *expr_new(long argc, t_atom *argv, t_atom *types);
/* Evaluates against the atoms (missing ones read as the integer 0) into
   `result`: 1 done, 0 failed. */
VYL_EXPORT short expr_eval(t_object *x, long argc, t_atom *argv, t_atom *result);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_ex_ex) == 16, "node: a value and a kind");
static_assert(offsetof(t_expr, exp_stack) == 40 && offsetof(t_expr, exp_var) == 48, "expr: header, outlet, nodes");
static_assert(offsetof(t_expr, exp_res) == 48 + 9 * 16 && sizeof(t_expr) == 208, "expr: nine slots, result");
#endif

#endif
