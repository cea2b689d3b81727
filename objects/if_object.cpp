/*
 * The box class "if": `if <expression> then <message> [else <message>]`.
 * The expression is compiled by expr_new and evaluated with expr_eval on
 * the operands (operand 1 from the left inlet, operand N from inlet N); a
 * result other than zero sends the then-message, zero the else-message.
 * The messages are message text with the operands substituted for their
 * "$i", "$f" and "$s" arguments; one starting with "send" goes to the named
 * receivers, one starting with "out2" leaves by the right outlet.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "expr_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/class.h"
#include "vyl/internal/ifthen.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

using vyl::expr::ASSIST_OUT;
using vyl::expr::ASSIST_TEXT_LIMIT;

/* Operand types; the same codes as the atom types they hold. */
enum : char { OPERAND_UNUSED = 0, OPERAND_LONG = 1, OPERAND_FLOAT = 2, OPERAND_SYMBOL = 3 };

// Slot k of i_types and i_operands describes the variable numbered k + 1, so $f3 lives at index 2.
// The types are settled while the object is created and steer every later store; the operand atoms
// then keep their values between messages, so each evaluation sees the latest value of each inlet.
typedef struct ifthen {
    t_object i_ob;
    t_object *i_expression;
    t_binbuf *i_then;
    t_outlet *i_thenout;
    t_binbuf *i_else;     /* NULL without "else" */
    t_outlet *i_elseout;
    t_atom i_result;
    long i_inletcount;    /* 1 to 9 */
    char i_types[EXPR_VARIABLES];
    t_atom i_operands[EXPR_VARIABLES];
} t_ifthen;

t_class *s_ifthen_class = nullptr;

bool is_symbol(const t_atom &a, const char *name)
{
    return a.a_type == ATOMTYPE_SYM && a.a_w.w_sym == gensym(name);
}

/* ---- Operands ---- */

void store_operand(t_ifthen *x, long k, const t_atom &a)
{
    // The operand's declared type wins over the type that arrives: an integer 3 sent to a float
    // operand is kept as 3.0. An operand without a type takes the atom as it is. A symbol meeting
    // a number operand, or a number meeting a symbol operand, posts an error and leaves the old
    // value in place.
    char type = x->i_types[k];
    t_atom &operand = x->i_operands[k];
    if (type == OPERAND_UNUSED || type == a.a_type)
        operand = a;
    else if (type == OPERAND_LONG && a.a_type == ATOMTYPE_FLOAT)
        atom_setlong(&operand, vyl::objects::float_to_long(a.a_w.w_float));
    else if (type == OPERAND_FLOAT && a.a_type == ATOMTYPE_LONG)
        atom_setfloat(&operand, static_cast<double>(a.a_w.w_long));
    else
        object_error(&x->i_ob, "type conflict, %d, if %d, in %d", static_cast<int>(k), type,
                     static_cast<int>(a.a_type));
}

void store_operands(t_ifthen *x, long start, long argc, const t_atom *argv)
{
    // Atoms that would fall beyond the ninth slot are dropped without a message.
    for (long i = 0; i < argc && start + i < EXPR_VARIABLES; ++i)
        store_operand(x, start + i, argv[i]);
}

bool nonzero(const t_atom &a)
{
    // The type must be tested before the value is read, because the atom's word is a union. A
    // float of 0.5 therefore counts as true instead of being cut to an integer first.
    if (a.a_type == ATOMTYPE_FLOAT)
        return a.a_w.w_float != 0.0;
    // A symbol result is true whenever there is a symbol at all, whatever its text.
    if (a.a_type == ATOMTYPE_SYM)
        return a.a_w.w_sym != nullptr;
    return a.a_w.w_long != 0;
}

/* ---- Messages ---- */

void ifthen_bang(t_ifthen *x)
{
    // A failed evaluation sends neither message. The count handed over is the inlet count, which
    // covers the highest operand in use.
    if (!expr_eval(x->i_expression, x->i_inletcount, x->i_operands, &x->i_result))
        return;
    bool then = nonzero(x->i_result);
    t_binbuf *message = then ? x->i_then : x->i_else;
    // Without an else-message a zero result ends here silently. All nine operands are passed, so
    // any $ argument in the message finds its slot.
    if (message)
        binbuf_eval_dynamic(message, EXPR_VARIABLES, x->i_operands, then ? x->i_thenout : x->i_elseout, 0);
}

void ifthen_int(t_ifthen *x, t_atom_long n)
{
    // Converts to the left operand's type as store_operand does, except that a symbol operand
    // ignores the number without an error. The expression is still evaluated then, with the symbol
    // stored before.
    if (x->i_types[0] == OPERAND_FLOAT)
        atom_setfloat(&x->i_operands[0], static_cast<double>(n));
    else if (x->i_types[0] != OPERAND_SYMBOL)
        atom_setlong(&x->i_operands[0], n);
    ifthen_bang(x);
}

void ifthen_float(t_ifthen *x, double f)
{
    if (x->i_types[0] == OPERAND_LONG)
        atom_setlong(&x->i_operands[0], vyl::objects::float_to_long(f));
    else if (x->i_types[0] != OPERAND_SYMBOL)
        atom_setfloat(&x->i_operands[0], f);
    ifthen_bang(x);
}

void ifthen_symbol(t_ifthen *x, t_symbol *, long argc, t_atom *argv)
{
    // The atoms fill the operands from the first on, so a message with three atoms also replaces
    // what the second and third inlets had set.
    store_operands(x, 0, argc, argv);
    ifthen_bang(x);
}

void ifthen_set(t_ifthen *x, t_symbol *, long argc, t_atom *argv)
{
    // Same storing as for "symbol", but without evaluating, so the new values wait for the next
    // trigger.
    store_operands(x, 0, argc, argv);
}

/* "inN", "ftN" and "smN": operand N + 1. */
template <long N>
struct Operand {
    // N is the zero-based slot: Operand<1> writes i_operands[1], which is $i2. These methods store
    // only; evaluation is left to the left inlet's messages.
    static void in(t_ifthen *x, t_atom_long n)
    {
        t_atom a;
        atom_setlong(&a, n);
        store_operand(x, N, a);
    }
    static void ft(t_ifthen *x, double f)
    {
        t_atom a;
        atom_setfloat(&a, f);
        store_operand(x, N, a);
    }
    static void sm(t_ifthen *x, t_symbol *, long argc, t_atom *argv)
    {
        // An empty message leaves the operand unchanged, and atoms after the first are ignored.
        if (argc > 0)
            store_operand(x, N, argv[0]);
    }
};

// Slot 9 would be a tenth operand, which does not exist, so "in9" and "ft9" are accepted and do
// nothing.
void ifthen_ignore_int(t_ifthen *, t_atom_long) {}
void ifthen_ignore_float(t_ifthen *, double) {}

void ifthen_assist(t_ifthen *, void *, long direction, long index, char *text)
{
    if (!text)
        return;
    if (direction != ASSIST_OUT)
        std::snprintf(text, ASSIST_TEXT_LIMIT, "int = $i%ld, float = $f%ld", index + 1, index + 1);
    else if (index == 0)
        std::snprintf(text, ASSIST_TEXT_LIMIT, "Message after \"then\" or \"else\"");
    else
        std::snprintf(text, ASSIST_TEXT_LIMIT, "Message marked \"out2\"");
}

void ifthen_inletinfo(t_ifthen *x, void *box, long index, char *result)
{
    stdinletinfo(&x->i_ob, box, index, result);
}

void ifthen_free(t_ifthen *x)
{
    // Each of the three is owned by this object. The else-message is null when the box has no
    // "else", hence the tests.
    if (x->i_expression)
        object_free(x->i_expression);
    if (x->i_then)
        object_free(x->i_then);
    if (x->i_else)
        object_free(x->i_else);
}

/* ---- Creation ---- */

/* A message after "then" or "else", ready to store. */
struct Prepared {
    std::vector<t_atom> atoms;
    bool out2 = false;
};

/* "send" becomes a semicolon, a leading "out2" is dropped and marks the
   message, and "$iN", "$fN" and "$sN" become $ arguments that type their
   operands. */
Prepared prepare(t_ifthen *x, const t_atom *argv, long argc)
{
    // Works on a copy, because the rewriting below must not alter the creation arguments.
    Prepared p;
    p.atoms.assign(argv, argv + argc);
    // Only the first atom is tested, and once: after a leading "out2" is removed, a "send" behind
    // it stays an ordinary word.
    if (!p.atoms.empty() && is_symbol(p.atoms[0], "send")) {
        p.atoms[0].a_type = ATOMTYPE_SEMI;
        p.atoms[0].a_w.w_long = 0;
    } else if (!p.atoms.empty() && is_symbol(p.atoms[0], "out2")) {
        p.atoms.erase(p.atoms.begin());
        p.out2 = true;
    }
    for (t_atom &a : p.atoms) {
        if (a.a_type != ATOMTYPE_SYM || !a.a_w.w_sym)
            continue;
        const char *name = a.a_w.w_sym->s_name;
        // strchr also matches the terminating zero, so a lone "$" yields a non-null pointer; the
        // test of name[1] below rejects it before name[2] is read.
        const char *letter = name[0] == '$' ? std::strchr("ifs", name[1]) : nullptr;
        if (!letter || !name[1] || name[2] < '1' || name[2] > '9')
            continue;
        long n = name[2] - '0';
        // A type already given by the expression, or by an earlier argument, is kept; the letter
        // here counts only for an operand still unused.
        if (x->i_types[n - 1] == OPERAND_UNUSED)
            x->i_types[n - 1] = static_cast<char>(OPERAND_LONG + (letter - "ifs"));
        // An operand used only in a message still needs its inlet: "$f3" raises a count of 1 to 3.
        x->i_inletcount = std::max(x->i_inletcount, n);
        a.a_type = ATOMTYPE_DOLLAR;
        a.a_w.w_long = n;
    }
    return p;
}

t_binbuf *stored(Prepared &p)
{
    // Yields null when no binbuf can be made; ifthen_bang then treats the message as absent.
    t_binbuf *b = binbuf_new();
    if (b)
        binbuf_set(b, nullptr, static_cast<long>(p.atoms.size()), p.atoms.data());
    return b;
}

void start_operands(t_ifthen *x)
{
    // Gives each slot a value matching its type, so that a bang before any input has operands to
    // evaluate. Unused slots start as integer 0.
    for (long i = 0; i < EXPR_VARIABLES; ++i) {
        if (x->i_types[i] == OPERAND_FLOAT)
            atom_setfloat(&x->i_operands[i], 0.0);
        else if (x->i_types[i] == OPERAND_SYMBOL)
            atom_setsym(&x->i_operands[i], gensym(""));
        else
            atom_setlong(&x->i_operands[i], 0);
    }
}

/* Inlets for operands count down to 2, by the operands' types. */
void make_inlets(t_ifthen *x)
{
    // Inlets are added from right to left, hence the descending count. Operand 1 uses the object's
    // own left inlet and gets none here. With $i1 and $f3 in use the count is 3: first a float
    // inlet "ft2" is made, then an int inlet "in1" for the unused operand 2.
    for (long n = x->i_inletcount; n >= 2; --n) {
        std::string number = std::to_string(n - 1);
        char type = x->i_types[n - 1];
        if (type == OPERAND_FLOAT)
            inlet4(x, x, "float", ("ft" + number).c_str());
        else if (type == OPERAND_SYMBOL)
            inlet4(x, x, "symbol", ("sm" + number).c_str());
        else
            inlet4(x, x, "int", ("in" + number).c_str());
    }
}

long index_of(const char *word, long from, long argc, const t_atom *argv)
{
    for (long i = from; i < argc; ++i)
        if (is_symbol(argv[i], word))
            return i;
    return -1;
}

void *ifthen_new(t_symbol *, long argc, t_atom *argv)
{
    long then_at = index_of("then", 0, argc, argv);
    // Position 0 is refused as well, since no expression would stand before "then".
    if (then_at <= 0) {
        object_error(gensym("#B")->s_thing, "if: missing then");
        return nullptr;
    }
    t_atom types[EXPR_VARIABLES] = {};
    t_object *expression = expr_new(then_at, argv, types);
    if (!expression)
        return nullptr;
    auto *x = static_cast<t_ifthen *>(object_alloc(s_ifthen_class));
    if (!x) {
        // Until the instance exists nothing else owns the expression, so it must be freed here.
        object_free(expression);
        return nullptr;
    }
    x->i_expression = expression;
    x->i_inletcount = 1;
    // The inlet count ends as the highest operand number used, not the number of operands used.
    for (long i = 0; i < EXPR_VARIABLES; ++i) {
        x->i_types[i] = static_cast<char>(types[i].a_type);
        if (x->i_types[i] != OPERAND_UNUSED)
            x->i_inletcount = i + 1;
    }
    // For "$i1 > 5 then bang else out2 stop", then_at is 3 and else_at is 5: the then-message has
    // 5 - 3 - 1 = 1 atom, the else-message 8 - 5 - 1 = 2, of which prepare drops "out2".
    long else_at = index_of("else", then_at + 1, argc, argv);
    long then_end = else_at < 0 ? argc : else_at;
    Prepared then = prepare(x, argv + then_at + 1, then_end - then_at - 1);
    Prepared otherwise;
    if (else_at >= 0)
        otherwise = prepare(x, argv + else_at + 1, argc - else_at - 1);
    x->i_then = stored(then);
    x->i_else = else_at >= 0 ? stored(otherwise) : nullptr;
    // Must follow both prepare calls, which may still add operand types and raise the inlet count.
    start_operands(x);
    // Outlets too are made from right to left, so the right one comes first, and only if a message
    // asks for it. Both messages may share an outlet.
    t_outlet *right = then.out2 || otherwise.out2 ? outlet_new(x, nullptr) : nullptr;
    t_outlet *left = outlet_new(x, nullptr);
    x->i_thenout = then.out2 ? right : left;
    x->i_elseout = otherwise.out2 ? right : left;
    make_inlets(x);
    return x;
}

void make_ifthen_class()
{
    t_class *c = class_new("if", as_method(ifthen_new), as_method(ifthen_free), sizeof(t_ifthen), nullptr,
                           ATOMTYPE_GIMME, 0);
    if (!c)
        return;
    class_addmethod(c, as_method(ifthen_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(ifthen_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(ifthen_bang), "bang", 0);
    class_addmethod(c, as_method(ifthen_symbol), "symbol", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(ifthen_set), "set", ATOMTYPE_GIMME, 0);
    vyl::expr::add_numbered_methods<Operand>(c, std::make_integer_sequence<long, EXPR_VARIABLES - 1>{});
    class_addmethod(c, as_method(ifthen_ignore_int), "in9", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(ifthen_ignore_float), "ft9", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(ifthen_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(ifthen_inletinfo), "inletinfo", ATOMTYPE_CANT, 0);
    class_register(gensym("box"), c);
    s_ifthen_class = c;
}

} // namespace

void ifthen_initclass(void)
{
    // Repeated calls register nothing twice. The expression class is set up first, because each
    // "if" holds an expression made by expr_new.
    static std::once_flag once;
    std::call_once(once, [] {
        vyl::expr::expr_class();
        make_ifthen_class();
    });
}
