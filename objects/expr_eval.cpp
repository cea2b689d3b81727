/*
 * The evaluator of the expression language: walks a compiled prefix array
 * once, recursively, with its temporaries on the stack.  Integer operators
 * wrap at 64 bits; an operator with a float operand works in doubles,
 * except the bit, shift and remainder operators, which truncate first.
 * Division and remainder by zero go on with a divisor of 1.
 */
#include <cstdarg>
#include <cstdio>

#include "expr_internal.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/expr.h"

namespace vyl::expr {

void run_err(t_expr *owner, const char *format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to fit the buffer.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text is passed as an argument to "%s", so a percent sign inside it is not read
    // as a format again.
    object_error(&owner->exp_ob, "%s", text);
}

namespace {

// Signed overflow is undefined in C++, so the sum is formed unsigned and converted back: the
// highest integer plus 1 becomes the lowest.
t_atom_long wrap_add(t_atom_long a, t_atom_long b)
{
    return static_cast<t_atom_long>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
t_atom_long wrap_sub(t_atom_long a, t_atom_long b)
{
    return static_cast<t_atom_long>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
t_atom_long wrap_mul(t_atom_long a, t_atom_long b)
{
    return static_cast<t_atom_long>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

/* The slot a variable node reads, or NULL after posting. */
const t_ex_ex *slot_of(t_expr *owner, const t_ex_ex *node)
{
    t_atom_long index = node->ex_cont.v_long;
    if (index < 0 || index >= EXPR_VARIABLES) {
        object_error(&owner->exp_ob, "ex_eval: inlet number not set\n");
        return nullptr;
    }
    // This points into the owner's own slots, so the value is read in place and must be converted
    // before use.
    return &owner->exp_var[index];
}

bool is_value(const t_ex_ex &v) { return v.ex_type == EX_INT || v.ex_type == EX_FLOAT || v.ex_type == EX_SYM; }

// Posts the error but lets the evaluation continue: 7 / 0 gives 7, and 7 % 0 gives 0.
t_atom_long divisor(t_expr *owner, t_atom_long y)
{
    if (y != 0)
        return y;
    object_error(&owner->exp_ob, "divide by zero detected");
    return 1;
}

void divide(t_expr *owner, const t_ex_ex &a, const t_ex_ex &b, t_ex_ex *r)
{
    if (a.ex_type == EX_FLOAT || b.ex_type == EX_FLOAT) {
        double d = as_double(b);
        if (d == 0.0) {
            // A zero divisor is posted only when the dividend is not a float. 5 / 0.0 posts and
            // gives 5.0, while 5.0 / 0 gives 5.0 without a message.
            if (a.ex_type != EX_FLOAT)
                object_error(&owner->exp_ob, "divide by zero detected");
            d = 1.0;
        }
        set_float(r, as_double(a) / d);
        return;
    }
    t_atom_long x = a.ex_cont.v_long;
    t_atom_long y = divisor(owner, b.ex_cont.v_long);
    // The one quotient that does not fit wraps like the other operators.
    set_long(r, y == -1 ? wrap_sub(0, x) : x / y);
}

void remainder(t_expr *owner, const t_ex_ex &a, const t_ex_ex &b, t_ex_ex *r)
{
    // Both operands become integers before the zero test, so 7.9 % 3 is 7 % 3 = 1, and a divisor
    // of 0.5 counts as zero.
    t_atom_long x = as_long(a);
    t_atom_long y = divisor(owner, as_long(b));
    // The result for -1 is 0 in any case; skipping the % avoids the overflow of the lowest
    // integer.
    set_long(r, y == -1 ? 0 : x % y);
}

template <typename T>
bool holds(t_atom_long op, T x, T y)
{
    switch (op) {
    case OP_NE: return x != y;
    case OP_EQ: return x == y;
    case OP_GE: return x >= y;
    case OP_GT: return x > y;
    case OP_LE: return x <= y;
    // Less-than is the default, and binary sends every code it does not list to compare. A new
    // operator must therefore be added to the switch in binary, or it will evaluate as "<".
    default: return x < y;
    }
}

/* Comparisons: integers with integers, otherwise doubles (and a float
   result). */
void compare(t_atom_long op, const t_ex_ex &a, const t_ex_ex &b, t_ex_ex *r)
{
    if (a.ex_type == EX_FLOAT || b.ex_type == EX_FLOAT)
        set_float(r, holds(op, as_double(a), as_double(b)) ? 1.0 : 0.0);
    else
        set_long(r, holds(op, a.ex_cont.v_long, b.ex_cont.v_long));
}

void arithmetic(t_atom_long op, const t_ex_ex &a, const t_ex_ex &b, t_ex_ex *r)
{
    // One float operand is enough to make the result a float: 2 + 0.5 is 2.5, and 2 * 3.0 is 6.0
    // rather than 6.
    if (a.ex_type == EX_FLOAT || b.ex_type == EX_FLOAT) {
        double x = as_double(a), y = as_double(b);
        set_float(r, op == OP_ADD ? x + y : op == OP_SUB ? x - y : x * y);
        return;
    }
    t_atom_long x = a.ex_cont.v_long, y = b.ex_cont.v_long;
    set_long(r, op == OP_ADD ? wrap_add(x, y) : op == OP_SUB ? wrap_sub(x, y) : wrap_mul(x, y));
}

/* Operators that take both operands as integers. */
t_atom_long integral(t_atom_long op, t_atom_long x, t_atom_long y)
{
    switch (op) {
    case OP_SL: return static_cast<t_atom_long>(static_cast<uint64_t>(x) << (y & 63));
    case OP_SR: return x >> (y & 63);
    case OP_BAND: return x & y;
    case OP_BOR: return x | y;
    case OP_XOR: return x ^ y;
    case OP_LAND: return x && y;
    default: return x || y;
    }
}

void binary(t_expr *owner, t_atom_long op, const t_ex_ex &a, const t_ex_ex &b, t_ex_ex *r)
{
    switch (op) {
    case OP_ADD: case OP_SUB: case OP_MUL: arithmetic(op, a, b, r); break;
    case OP_DIV: divide(owner, a, b, r); break;
    case OP_MOD: remainder(owner, a, b, r); break;
    case OP_SL: case OP_SR: case OP_BAND: case OP_BOR: case OP_XOR: case OP_LAND: case OP_LOR:
        set_long(r, integral(op, as_long(a), as_long(b)));
        break;
    default: compare(op, a, b, r); break;
    }
}

void unary(t_atom_long op, const t_ex_ex &a, t_ex_ex *r)
{
    bool fl = a.ex_type == EX_FLOAT;
    // Negation keeps the operand's type. OP_NOT is the bitwise complement, so 5 gives -6. The
    // remaining case is the logical not, which tests a float without truncating it: 0.5 gives 0
    // and 0.0 gives 1.
    if (op == OP_NEG) {
        if (fl)
            set_float(r, -a.ex_cont.v_float);
        else
            set_long(r, wrap_sub(0, a.ex_cont.v_long));
    } else if (op == OP_NOT)
        set_long(r, ~as_long(a));
    else
        set_long(r, fl ? a.ex_cont.v_float == 0.0 : a.ex_cont.v_long == 0);
}

// Evaluates the operands that follow the operator node and returns the node after the last one
// used, or null on failure. For + 2 * 3 4, the left operand is 2, middle points at *, the
// recursive call gives 12 and stops after 4, and the result is 14.
t_ex_ex *eval_operator(t_expr *owner, t_ex_ex *node, t_ex_ex *result)
{
    t_atom_long op = node->ex_cont.v_long;
    // Only the error messages use these low 16 bits; the operator is chosen by the full op.
    int branch = static_cast<int>(op & 0xffff);
    t_ex_ex left, right;
    if (is_unary(op)) {
        if (node[1].ex_type == EX_END) {
            object_error(&owner->exp_ob, "ex_eval: not enough nodes 1\n");
            return nullptr;
        }
        t_ex_ex *next = ex_eval(owner, node + 1, &left);
        if (!next)
            return nullptr;
        if (!is_value(left)) {
            object_error(&owner->exp_ob, "ex_eval(%d): bad left type %ld", branch, static_cast<long>(left.ex_type));
            return nullptr;
        }
        unary(op, left, result);
        return next;
    }
    // Testing node[1] first keeps node[2] from being read past the end marker.
    if (node[1].ex_type == EX_END || node[2].ex_type == EX_END) {
        object_error(&owner->exp_ob, "ex_eval: not enough nodes 2\n");
        return nullptr;
    }
    t_ex_ex *middle = ex_eval(owner, node + 1, &left);
    if (!middle)
        return nullptr;
    // The right operand starts where the left one ended, which may be many nodes on, so the left
    // has to be evaluated first.
    t_ex_ex *next = ex_eval(owner, middle, &right);
    if (!next)
        return nullptr;
    if (!is_value(left) || !is_value(right)) {
        const char *side = is_value(left) ? "right" : "left";
        long kind = static_cast<long>(is_value(left) ? right.ex_type : left.ex_type);
        object_error(&owner->exp_ob, "ex_eval(%d): bad %s type %ld", branch, side, kind);
        return nullptr;
    }
    binary(owner, op, left, right, result);
    return next;
}

/* A symbol slot's symbol; an empty slot reads as the empty symbol. */
t_symbol *slot_symbol(const t_ex_ex &slot)
{
    // The type is tested before v_sym is read, because a slot holding a number has no symbol
    // pointer.
    bool symbolic = slot.ex_type == EX_SYM || slot.ex_type == EX_SIVAR;
    return symbolic && slot.ex_cont.v_sym ? slot.ex_cont.v_sym : gensym("");
}

} // namespace

} // namespace vyl::expr

using namespace vyl::expr;

// Evaluates one complete subexpression into result and returns the node after it, which is how
// callers find the next operand. Null means failure, and a null node is handed straight back, so
// callers can stop at the first null.
t_ex_ex *ex_eval(t_expr *owner, t_ex_ex *node, t_ex_ex *result)
{
    if (!node)
        return nullptr;
    const t_ex_ex *slot = nullptr;
    switch (node->ex_type) {
    case EX_INT: case EX_FLOAT: case EX_SYM:
        *result = *node;
        return node + 1;
    case EX_IVAR: case EX_FVAR: case EX_SYMVAR:
        if (!(slot = slot_of(owner, node)))
            return nullptr;
        // The node's type decides the conversion, not the type held in the slot: an EX_IVAR node
        // reads a slot holding 2.7 as 2.
        if (node->ex_type == EX_IVAR)
            set_long(result, as_long(*slot));
        else if (node->ex_type == EX_FVAR)
            set_float(result, as_double(*slot));
        else
            set_symbol(result, slot_symbol(*slot));
        return node + 1;
    case EX_TABLE: case EX_SIVAR:
        return eval_tab(owner, node, result);
    case EX_FUNC:
        return eval_func(owner, node, result);
    // eval_operator calls back into ex_eval for each operand, so stack use grows with the nesting
    // depth of the expression.
    case EX_OP:
        return eval_operator(owner, node, result);
    default:
        object_error(&owner->exp_ob, "ex_eval: unexpected type %d", static_cast<int>(node->ex_type));
        return nullptr;
    }
}
