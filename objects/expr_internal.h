/*
 * Private pieces shared by the files of the expression language: operator
 * codes, the compilation context that the lexer, matcher and parser pass
 * along, the function table, table access, the messages of evaluation and
 * the atom/slot conversions of the "expr" class.
 */
#ifndef VYL_OBJECTS_EXPR_INTERNAL_H
#define VYL_OBJECTS_EXPR_INTERNAL_H

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "objects_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/expr.h"
#include "vyl/internal/post.h"
#include "vyl/internal/types.h"

namespace vyl::expr {

/* Operator codes: precedence in the high 16 bits (larger binds tighter),
   the operator's index in the low 16. */
enum : t_atom_long {
    OP_SEMI = 0x10001,
    OP_COMMA = 0x20002,
    OP_LOR = 0x30003,
    OP_LAND = 0x40004,
    OP_BOR = 0x50005,
    OP_XOR = 0x60006,
    OP_BAND = 0x70007,
    OP_NE = 0x80008,
    OP_EQ = 0x80009,
    OP_GE = 0x9000a,
    OP_GT = 0x9000b,
    OP_LE = 0x9000c,
    OP_LT = 0x9000d,
    OP_SR = 0xa000e,
    OP_SL = 0xa000f,
    OP_SUB = 0xb0010,
    OP_ADD = 0xb0011,
    OP_MOD = 0xc0012,
    OP_DIV = 0xc0013,
    OP_MUL = 0xc0014,
    OP_NEG = 0xd0015,
    OP_NOT = 0xd0016,
    OP_LNOT = 0xd0017,
    OP_RB = 0xe0018,
    OP_LB = 0xe0019,
    OP_RP = 0xe001a,
    OP_LP = 0xe001b,
    OP_NONE = 0x640000 /* the parser's "no operator found" */
};

inline long precedence(t_atom_long op) { return static_cast<long>(op >> 16); }
inline bool is_unary(t_atom_long op) { return op == OP_NEG || op == OP_NOT || op == OP_LNOT; }

/* Limits on outside text: the longest text compiled, the deepest nesting
   of groups, the deepest subexpression, and the longest number literal. */
constexpr size_t kMaxText = 65536;
constexpr int kMaxGroups = 256;
constexpr int kMaxDepth = 512;
constexpr size_t kNumberBuffer = 1000;

/* One compilation: its owner, the lexer's cursor in the text, and the
   texts of the names met (a name node holds an index into them).  Each
   compilation has its own, so compiling is re-entrant. */
struct Compilation {
    t_expr *owner;
    const char *cursor;
    std::vector<std::string> names;
    std::vector<t_ex_ex> nodes; /* the lexer's list; a group opener holds its closer's index */
};

/* Passes of the compiler.  Each posts its own message and answers false on
   failure. */
bool ex_lex(Compilation &c);
bool ex_match(Compilation &c);
bool ex_parse_all(Compilation &c, std::vector<t_ex_ex> &out);
/* Echoes a node list to the console (diagnostics of the parser). */
void ex_print(const Compilation &c, size_t begin, size_t end);

/* Reads one number at `text` into `node`: the position after it, or NULL
   with `bad` pointing at the offending character.  Nothing is posted. */
const char *read_number(const char *text, t_ex_ex *node, const char **bad);

/* Posts a formatted message of at most 255 characters as an error of the
   owner; the text is never used as a format again. */
void run_err(t_expr *owner, const char *format, ...) VYL_PRINTF(2, 3);

/* Whether a value, or a float variable's slot, holds a double. */
inline bool holds_double(const t_ex_ex &v) { return v.ex_type == EX_FLOAT || v.ex_type == EX_FVAR; }

/* A value or slot as an integer (floats truncated, symbols by identity) or
   as a double. */
inline t_atom_long as_long(const t_ex_ex &v)
{
    return holds_double(v) ? vyl::objects::float_to_long(v.ex_cont.v_float) : v.ex_cont.v_long;
}
inline double as_double(const t_ex_ex &v)
{
    return holds_double(v) ? v.ex_cont.v_float : static_cast<double>(v.ex_cont.v_long);
}

inline void set_long(t_ex_ex *r, t_atom_long v)
{
    r->ex_type = EX_INT;
    r->ex_cont.v_long = v;
}
inline void set_float(t_ex_ex *r, double v)
{
    r->ex_type = EX_FLOAT;
    r->ex_cont.v_float = v;
}
inline void set_symbol(t_ex_ex *r, t_symbol *s)
{
    r->ex_type = EX_SYM;
    r->ex_cont.v_sym = s;
}

/* ---- Functions ---- */

/* Most arguments a function declares. */
constexpr int kMaxArguments = 10;

using ex_function = void (*)(t_expr *owner, long argc, const t_ex_ex *argv, t_ex_ex *result);

struct FunctionEntry {
    const char *name;
    ex_function fn;
    long argc;
};

/* The entry called `name` (exactly), or NULL. */
const FunctionEntry *find_function(const char *name);
/* Evaluates a function node: its arguments, then the function. */
t_ex_ex *eval_func(t_expr *owner, t_ex_ex *node, t_ex_ex *result);

/* ---- Tables ---- */

/* Evaluates a table node or a symbol-inlet variable with its index. */
t_ex_ex *eval_tab(t_expr *owner, t_ex_ex *node, t_ex_ex *result);
/* One element; 0 done, 1 after posting an error. */
long vyl_ex_tab(t_expr *owner, t_symbol *table, const t_ex_ex *index, t_ex_ex *result);

void fn_size(t_expr *owner, long argc, const t_ex_ex *argv, t_ex_ex *result);
void fn_sum(t_expr *owner, long argc, const t_ex_ex *argv, t_ex_ex *result);
void fn_Sum(t_expr *owner, long argc, const t_ex_ex *argv, t_ex_ex *result);
void fn_avg(t_expr *owner, long argc, const t_ex_ex *argv, t_ex_ex *result);
void fn_Avg(t_expr *owner, long argc, const t_ex_ex *argv, t_ex_ex *result);
void fn_store(t_expr *owner, long argc, const t_ex_ex *argv, t_ex_ex *result);

/* ---- The "expr" class ---- */

/* The class, made on first use. */
t_class *expr_class();
/* Atoms joined into text as the creators compile it (at most size - 1
   characters). */
void argstostr(long argc, const t_atom *argv, char *buffer, long size);
/* An atom into a slot (1 done, 0 refused) and a result into an atom. */
long atoex(const t_atom *atom, t_ex_ex *slot, long check);
long extoa(const t_ex_ex *record, t_atom *atom);

/* Registers "in1", "ft1" and "sm1" up to the count of the sequence as
   Numbered<1>::in, ::ft and ::sm and so on: the messages of the converting
   inlets of "expr" and "if". */
template <template <long> class Numbered, long... K>
void add_numbered_methods(t_class *c, std::integer_sequence<long, K...>)
{
    (class_addmethod(c, as_method(Numbered<K + 1>::in), ("in" + std::to_string(K + 1)).c_str(), ATOMTYPE_LONG, 0),
     ...);
    (class_addmethod(c, as_method(Numbered<K + 1>::ft), ("ft" + std::to_string(K + 1)).c_str(), ATOMTYPE_FLOAT, 0),
     ...);
    (class_addmethod(c, as_method(Numbered<K + 1>::sm), ("sm" + std::to_string(K + 1)).c_str(), ATOMTYPE_GIMME, 0),
     ...);
}

/* Directions and buffer size of "assist". */
enum { ASSIST_IN = 1, ASSIST_OUT = 2, ASSIST_TEXT_LIMIT = 512 };

} // namespace vyl::expr

#endif
