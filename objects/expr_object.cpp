/*
 * The box class "expr" and the exported expression interface.  An "expr"
 * object compiles its box text once; its left inlet sets slot 0 and
 * evaluates, the inlets made for the other variables only set their slots.
 * expr_new and expr_eval give other objects ("if") the same compiler and
 * evaluator on an instance without inlets or outlet.
 */
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "expr_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/expr.h"
#include "vyl/internal/types.h"

namespace vyl::expr {

namespace {

/* Room for the text of the creators' expressions (255 characters). */
constexpr long kTextSize = 256;

// Stays null if class_new fails; expr_class then returns null on later calls too.
t_class *s_expr_class = nullptr;

// Both forms count, because slots start as variable kinds when compiled but become EX_INT when
// expr_eval fills them through set_long.
bool integer_slot(const t_ex_ex &slot) { return slot.ex_type == EX_IVAR || slot.ex_type == EX_INT; }
bool float_slot(const t_ex_ex &slot) { return slot.ex_type == EX_FVAR || slot.ex_type == EX_FLOAT; }

/* ---- Slot rules: k is the slot, messages name the inlet k + 1 ---- */

t_atom_long to_long(t_atom_long v) { return v; }
// The overload pair lets set_number store integers without a detour through double, which would
// round large values.
t_atom_long to_long(double v) { return vyl::objects::float_to_long(v); }

/* The integer rule (`expr_integer`) and the float rule (`expr_flt`): a
   number converted to the slot's kind. */
template <typename Number>
void set_number(t_expr *x, long k, Number value, const char *rule)
{
    if (k >= EXPR_VARIABLES) {
        object_error(&x->exp_ob, "%s: inlet out of range %d", rule, static_cast<int>(k + 1));
        return;
    }
    // The slot's kind decides the conversion: 2.7 sent to an integer slot stores 2, and 3 sent to
    // a float slot stores 3.0. Unused slots ignore the number. Slot 0 also ignores a mismatch
    // silently, since a number in the left inlet still serves to trigger evaluation.
    t_ex_ex &slot = x->exp_var[k];
    if (float_slot(slot))
        slot.ex_cont.v_float = static_cast<double>(value);
    else if (integer_slot(slot))
        slot.ex_cont.v_long = to_long(value);
    else if (k != 0 && slot.ex_type != 0)
        object_error(&x->exp_ob, "%s: bad type for inlet %d", rule, static_cast<int>(k + 1));
}

void expr_integer(t_expr *x, long k, t_atom_long value)
{
    set_number(x, k, value, "expr_integer");
}

void expr_flt(t_expr *x, long k, double value)
{
    set_number(x, k, value, "expr_flt");
}

void expr_lst(t_expr *x, long k, long argc, const t_atom *argv)
{
    if (k >= EXPR_VARIABLES) {
        object_error(&x->exp_ob, "list: inlet out of range %d", static_cast<int>(k + 1));
        return;
    }
    t_ex_ex &slot = x->exp_var[k];
    // Just the first atom of the list is used. An empty list leaves a null pointer, which is
    // tested before each use below.
    const t_atom *first = argc > 0 ? argv : nullptr;
    // Numbers are taken here for slot 0 alone; the numeric slots of other inlets get theirs
    // through "inK" and "ftK" and report a bad type for a list.
    bool number = first && (first->a_type == ATOMTYPE_LONG || first->a_type == ATOMTYPE_FLOAT);
    if (slot.ex_type == EX_SIVAR) {
        if (first && first->a_type == ATOMTYPE_SYM)
            slot.ex_cont.v_sym = first->a_w.w_sym;
        else
            object_error(&x->exp_ob, "list: inlet %d expects a symbol", static_cast<int>(k + 1));
    } else if (slot.ex_type == 0 || (k == 0 && slot.ex_type == EX_SIGVAR)) {
        // Nothing to store and no message, so a symbol sent to an expression without a first
        // variable still evaluates it in expr_symbol.
        return;
    } else if (k == 0 && number && float_slot(slot)) {
        slot.ex_cont.v_float = atom_getfloat(first);
    } else if (k == 0 && number && integer_slot(slot)) {
        slot.ex_cont.v_long = first->a_type == ATOMTYPE_FLOAT ? vyl::objects::float_to_long(first->a_w.w_float) : first->a_w.w_long;
    } else if (k == 0) {
        object_error(&x->exp_ob, "set: bad type for inlet %d", 1);
    } else {
        object_error(&x->exp_ob, "list: bad type for inlet %d", static_cast<int>(k + 1));
    }
}

/* ---- Messages ---- */

void expr_bang(t_expr *x)
{
    // The return value is a node position, not the result; null means evaluation failed, and
    // nothing is sent out. A result that is neither float nor integer, such as a symbol, is
    // reported instead of output.
    if (!ex_eval(x, x->exp_stack, &x->exp_res))
        return;
    if (x->exp_res.ex_type == EX_FLOAT)
        outlet_float(x->exp_outlet, x->exp_res.ex_cont.v_float);
    else if (x->exp_res.ex_type == EX_INT)
        outlet_int(x->exp_outlet, x->exp_res.ex_cont.v_long);
    else
        object_error(&x->exp_ob, "bang: unrecognized result %ld", static_cast<long>(x->exp_res.ex_type));
}

void expr_int(t_expr *x, t_atom_long n)
{
    // The slot must be set before the bang, or the expression would be evaluated with the previous
    // value.
    expr_integer(x, 0, n);
    expr_bang(x);
}

void expr_float(t_expr *x, double f)
{
    expr_flt(x, 0, f);
    expr_bang(x);
}

void expr_symbol(t_expr *x, t_symbol *, long argc, t_atom *argv)
{
    // A refused value does not stop the bang: the expression is then evaluated with what the slot
    // held before.
    expr_lst(x, 0, argc, argv);
    expr_bang(x);
}

void expr_set(t_expr *x, t_symbol *, long argc, t_atom *argv)
{
    // Atom i goes to slot i, last atom first, without evaluating: "set 1 2.5" stores 2.5 in slot 1
    // and then 1 in slot 0. Atoms beyond the last slot run into the range tests of the setters,
    // and atoms of other types are skipped.
    for (long i = argc - 1; i >= 0; --i) {
        const t_atom &a = argv[i];
        if (a.a_type == ATOMTYPE_SYM)
            expr_lst(x, i, argc - i, argv + i);
        else if (a.a_type == ATOMTYPE_FLOAT)
            expr_flt(x, i, a.a_w.w_float);
        else if (a.a_type == ATOMTYPE_LONG)
            expr_integer(x, i, a.a_w.w_long);
    }
}

/* "inK", "ftK" and "smK": slot K. */
template <long K>
struct Slot {
    // K is a slot index, so "in1" sets slot 1, which is the variable $i2. Being static and
    // templated, each slot's handlers have addresses of their own to register.
    static void in(t_expr *x, t_atom_long n) { expr_integer(x, K, n); }
    static void ft(t_expr *x, double f) { expr_flt(x, K, f); }
    static void sm(t_expr *x, t_symbol *, long argc, t_atom *argv) { expr_lst(x, K, argc, argv); }
};

void expr_assist(t_expr *, void *, long direction, long index, char *text)
{
    // The caller's buffer must hold ASSIST_TEXT_LIMIT characters. The index counts from 0 while
    // variables count from 1, hence index + 1 in the text.
    if (!text)
        return;
    if (direction == ASSIST_OUT)
        std::snprintf(text, ASSIST_TEXT_LIMIT, " Expression Result");
    else if (index == 0)
        std::snprintf(text, ASSIST_TEXT_LIMIT, " Evaluate Expression, int $i1, float $f1, table $s1");
    else
        std::snprintf(text, ASSIST_TEXT_LIMIT, "int $i%ld, float $f%ld, table $s%ld", index + 1, index + 1,
                      index + 1);
}

void expr_inletinfo(t_expr *x, void *box, long index, char *result)
{
    stdinletinfo(&x->exp_ob, box, index, result);
}

void expr_free(t_expr *x)
{
    // The object owns its compiled nodes. This also runs when a creator discards an object after
    // ex_new has failed, so exp_stack must be null or a valid block by then.
    sysmem_freeptr(x->exp_stack);
    x->exp_stack = nullptr;
}

/* ---- Creation ---- */

/* Inlets for slots 8 down to 1, each made left of the one before; unused
   slots below a variable get an integer inlet to keep the positions. */
void make_inlets(t_expr *x)
{
    // Becomes true once an inlet exists further right. For "$i1 + $f4" slots 8 to 4 get nothing,
    // slot 3 gets "ft3", and the unused slots 2 and 1 get "in2" and "in1", so that $f4 is still
    // the fourth inlet.
    bool above = false;
    for (long k = EXPR_VARIABLES - 1; k >= 1; --k) {
        t_atom_long kind = x->exp_var[k].ex_type;
        std::string digit = std::to_string(k);
        if (kind == EX_SIGVAR) {
            object_error(&x->exp_ob, "bad type (%lx) inlet = %d\n", static_cast<unsigned long>(kind),
                         static_cast<int>(k + 1));
        } else if (kind == EX_FVAR) {
            inlet4(x, x, "float", ("ft" + digit).c_str());
            above = true;
        } else if (kind == EX_SIVAR) {
            inlet4(x, x, "symbol", ("sm" + digit).c_str());
            above = true;
        } else if (kind == EX_IVAR || above) {
            inlet4(x, x, "int", ("in" + digit).c_str());
            above = true;
        }
    }
}

void *c_expr_new(t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1) {
        // No object exists yet to report against, so the message goes through whatever is bound to
        // "#B".
        object_error(gensym("#B")->s_thing, "missing an expression");
        return nullptr;
    }
    char text[kTextSize];
    argstostr(argc, argv, text, kTextSize);
    auto *x = static_cast<t_expr *>(object_alloc(expr_class()));
    if (!x)
        return nullptr;
    // A nonzero return means the text did not compile. This must precede make_inlets, which reads
    // the slot kinds that compiling fills in.
    if (ex_new(x, text)) {
        object_free(x);
        return nullptr;
    }
    make_inlets(x);
    x->exp_outlet = outlet_new(x, nullptr);
    return x;
}

void make_expr_class()
{
    t_class *c = class_new("expr", as_method(c_expr_new), as_method(expr_free), sizeof(t_expr), nullptr,
                           ATOMTYPE_GIMME, 0);
    if (!c)
        return;
    class_addmethod(c, as_method(expr_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(expr_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(expr_bang), "bang", 0);
    class_addmethod(c, as_method(expr_symbol), "symbol", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(expr_set), "set", ATOMTYPE_GIMME, 0);
    // The sequence starts at 0 but registers K + 1, so the last name refers to a slot one past the
    // end; the range tests in set_number and expr_lst refuse it.
    add_numbered_methods<Slot>(c, std::make_integer_sequence<long, EXPR_VARIABLES>{});
    class_addmethod(c, as_method(expr_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(expr_inletinfo), "inletinfo", ATOMTYPE_CANT, 0);
    class_register(gensym("box"), c);
    // Stored last, so expr_class hands out a class with its methods already added.
    s_expr_class = c;
}

/* The text of one atom as the creators join it; false for an atom that
   adds nothing. */
bool atom_text(const t_atom &a, std::string &piece)
{
    // "%f" writes large doubles in full: up to 309 digits before the point, plus sign, point, six
    // decimals, blank and terminator, which fits.
    char number[400];
    switch (a.a_type) {
    case ATOMTYPE_LONG: case ATOMTYPE_DEFLONG:
        std::snprintf(number, sizeof number, "%lld ", static_cast<long long>(a.a_w.w_long));
        piece = number;
        return true;
    case ATOMTYPE_FLOAT: case ATOMTYPE_DEFFLOAT:
        // "%f" writes no exponent, which the lexer could not read, and keeps a decimal point, so
        // 2.0 remains a float. Six decimals survive: 0.1234567 becomes 0.123457.
        std::snprintf(number, sizeof number, "%f ", a.a_w.w_float);
        piece = number;
        return true;
    case ATOMTYPE_SYM:
        // The trailing blank keeps neighbouring atoms apart, so that two names do not run together
        // into one.
        piece = std::string(a.a_w.w_sym && a.a_w.w_sym->s_name ? a.a_w.w_sym->s_name : "") + " ";
        return true;
    case ATOMTYPE_SEMI: piece = "; "; return true;
    case ATOMTYPE_COMMA: piece = ", "; return true;
    case ATOMTYPE_DOLLAR: piece = "$ "; return true;
    case ATOMTYPE_NOTHING: case ATOMTYPE_DEFSYM:
        return false;
    default:
        post("argstostr: wrong type %ld", static_cast<long>(a.a_type));
        return false;
    }
}

} // namespace

t_class *expr_class()
{
    static std::once_flag once;
    // Concurrent first callers wait until the class is made. A failed attempt that returns
    // normally is not repeated.
    std::call_once(once, make_expr_class);
    return s_expr_class;
}

void argstostr(long argc, const t_atom *argv, char *buffer, long size)
{
    if (size < 1) {
        error("argstostr: bad size");
        return;
    }
    std::string text;
    // One byte is kept for the terminator. The text never grows past this room, so the subtraction
    // below cannot wrap.
    auto room = static_cast<size_t>(size - 1);
    for (long i = 0; i < argc; ++i) {
        std::string piece;
        if (!atom_text(argv[i], piece))
            continue;
        if (text.size() + piece.size() > room) {
            // Fills the remaining room with the start of the piece: with 250 of 255 characters
            // used, a piece of 10 contributes 5. The shortened text is still returned to the
            // caller.
            text.append(piece, 0, room - text.size());
            error("expr: args truncated");
            break;
        }
        text += piece;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

// With check set, the atom must match the slot's kind and that kind is kept; without it, the slot
// takes its kind from the atom. There is no conversion between numbers, unlike set_number: a
// checked integer is refused by a float slot.
long atoex(const t_atom *atom, t_ex_ex *slot, long check)
{
    switch (atom->a_type) {
    case ATOMTYPE_LONG:
        if (check && !integer_slot(*slot))
            return 0;
        slot->ex_cont.v_long = atom->a_w.w_long;
        if (!check)
            slot->ex_type = EX_INT;
        return 1;
    case ATOMTYPE_FLOAT:
        if (check && !float_slot(*slot))
            return 0;
        slot->ex_cont.v_float = atom->a_w.w_float;
        if (!check)
            slot->ex_type = EX_FLOAT;
        return 1;
    case ATOMTYPE_SYM:
        if (check && slot->ex_type != EX_SYM && slot->ex_type != EX_SIVAR)
            return 0;
        slot->ex_cont.v_sym = atom->a_w.w_sym;
        if (!check)
            slot->ex_type = EX_SIVAR;
        return 1;
    default:
        return 0;
    }
}

long extoa(const t_ex_ex *record, t_atom *atom)
{
    switch (record->ex_type) {
    case 0:
        // An empty record yields an atom of no type and the return value 0.
        atom->a_type = ATOMTYPE_NOTHING;
        atom->a_w.w_long = 0;
        return 0;
    case EX_INT: case EX_IVAR:
        atom_setlong(atom, record->ex_cont.v_long);
        return 1;
    case EX_FLOAT: case EX_FVAR:
        atom_setfloat(atom, record->ex_cont.v_float);
        return 1;
    case EX_SYM: case EX_SIVAR:
        atom_setsym(atom, record->ex_cont.v_sym);
        return 1;
    default:
        post("extoa: unknown expr type %ld", static_cast<long>(record->ex_type));
        // The atom is still given a defined value, integer 0, although the return value reports
        // failure.
        atom_setlong(atom, 0);
        return 0;
    }
}

} // namespace vyl::expr

using namespace vyl::expr;

void expr_initclass(void)
{
    expr_class();
}

t_object *expr_new(long argc, t_atom *argv, t_atom *types)
{
    char text[kTextSize];
    argstostr(argc, argv, text, kTextSize);
    t_class *c = expr_class();
    auto *x = c ? static_cast<t_expr *>(object_alloc(c)) : nullptr;
    // The order matters: ex_new runs only when an object was allocated. The text is a local buffer
    // filled beforehand, so it can be posted in either case.
    if (!x || ex_new(x, text)) {
        post("bad expression %s", text);
        if (x)
            object_free(x);
        return nullptr;
    }
    static const short kTypes[] = {0, 1, 2, 3, 4};
    for (long i = 0; types && i < EXPR_VARIABLES; ++i) {
        t_atom_long kind = x->exp_var[i].ex_type;
        // Variable kinds from EX_IVAR to EX_SIGVAR are renumbered from 1, and an unused slot gives
        // 0. The array, if given, needs room for EXPR_VARIABLES atoms, of which just the type is
        // written.
        types[i].a_type = kind >= EX_IVAR && kind <= EX_SIGVAR ? kTypes[kind - EX_IVAR + 1] : 0;
    }
    return &x->exp_ob;
}

short expr_eval(t_object *x, long argc, t_atom *argv, t_atom *result)
{
    // Checked before the cast below, which relies on the object header being at the start of
    // t_expr.
    if (!x || object_classname(x) != gensym("expr")) {
        post("invalid object for expr_eval");
        return 0;
    }
    auto *e = reinterpret_cast<t_expr *>(x);
    for (long i = 0; i < EXPR_VARIABLES; ++i) {
        // Slots without an argument become integer 0. An atom of the wrong kind is refused without
        // a message and its slot keeps the earlier value, so callers should convert arguments to
        // the kinds reported by expr_new.
        if (i < argc)
            atoex(&argv[i], &e->exp_var[i], 1);
        else
            set_long(&e->exp_var[i], 0);
    }
    // On failure the caller's result atom is left untouched.
    if (!ex_eval(e, e->exp_stack, &e->exp_res))
        return 0;
    extoa(&e->exp_res, result);
    return 1;
}
