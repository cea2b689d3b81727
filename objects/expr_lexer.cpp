/*
 * The lexer of the expression language: text into a flat list of nodes.
 * Operators are read longest match first, numbers by read_number (decimal
 * or "0x" hexadecimal integers, decimal floats, no exponents), variables
 * as "$i", "$f", "$s" or "$~" with a number from 1 to 9, quoted names as
 * symbols, and any other run of letters, digits, "_" and "#" as a name that
 * the matcher turns into a function or a table.  The cursor lives in the
 * compilation, so compilations never share it.
 */
#include <cstdlib>
#include <cstring>
#include <new>

#include "expr_internal.h"
#include "vyl/symbol.h"

namespace vyl::expr {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_letter(char c) { return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_name_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' || c == '#';
}

void set_op(t_ex_ex *node, t_atom_long op)
{
    node->ex_type = EX_OP;
    node->ex_cont.v_long = op;
}

/* One of two two-character operators, else the one-character one. */
int pair(char next, char a, t_atom_long op_a, char b, t_atom_long op_b, t_atom_long single, t_atom_long *op)
{
    *op = next == a ? op_a : next == b ? op_b : single;
    return next == a || next == b ? 2 : 1;
}

/* The operator at `p` and its length, longest match first; 0 for none. */
int read_operator(const char *p, t_atom_long *op)
{
    char next = p[1];
    switch (p[0]) {
    case '!': *op = next == '=' ? OP_NE : OP_LNOT; return next == '=' ? 2 : 1;
    case '&': *op = next == '&' ? OP_LAND : OP_BAND; return next == '&' ? 2 : 1;
    case '|': *op = next == '|' ? OP_LOR : OP_BOR; return next == '|' ? 2 : 1;
    case '>': return pair(next, '=', OP_GE, '>', OP_SR, OP_GT, op);
    case '<': return pair(next, '=', OP_LE, '<', OP_SL, OP_LT, op);
    case '=':
        if (next != '=')
            return 0;
        *op = OP_EQ;
        return 2;
    case '%': *op = OP_MOD; return 1;
    case '*': *op = OP_MUL; return 1;
    case '+': *op = OP_ADD; return 1;
    case '-': *op = OP_SUB; return 1;
    case '/': *op = OP_DIV; return 1;
    case '^': *op = OP_XOR; return 1;
    case '~': *op = OP_NOT; return 1;
    case ',': *op = OP_COMMA; return 1;
    case '(': *op = OP_LP; return 1;
    case ')': *op = OP_RP; return 1;
    case '[': *op = OP_LB; return 1;
    case ']': *op = OP_RB; return 1;
    default: return 0;
    }
}

/* The malformed number from its start up to and including the offending
   character, as posted. */
void post_bad_number(const char *start, const char *bad)
{
    size_t length = static_cast<size_t>(bad - start) + (*bad ? 1 : 0);
    if (length > kNumberBuffer - 1)
        length = kNumberBuffer - 1;
    error("expr: syntax error %.*s", static_cast<int>(length), start);
}

/* A variable after "$": its kind from the letter, its slot from the
   number. */
bool read_variable(Compilation &c, t_ex_ex *node)
{
    t_expr *owner = c.owner;
    const char *dollar = c.cursor;
    long kind;
    switch (dollar[1]) {
    case 'i': case 'I': kind = EX_IVAR; break;
    case 'f': case 'F': kind = EX_FVAR; break;
    case 's': case 'S': kind = EX_SIVAR; break;
    case '~': kind = EX_SIGVAR; break;
    default:
        object_error(&owner->exp_ob, "syntax error %s", dollar);
        return false;
    }
    const char *digits = dollar + 2;
    t_ex_ex number{};
    const char *bad = nullptr;
    const char *after = read_number(digits, &number, &bad);
    if (!after || after == digits || number.ex_type != EX_INT) {
        object_error(&owner->exp_ob, "syntax error %s", digits);
        return false;
    }
    if (number.ex_cont.v_long < 1 || number.ex_cont.v_long > EXPR_VARIABLES) {
        object_error(&owner->exp_ob, "inlet out of range: %.*s", static_cast<int>(after - digits), digits);
        return false;
    }
    t_ex_ex &slot = owner->exp_var[number.ex_cont.v_long - 1];
    if (slot.ex_type == 0)
        slot.ex_type = kind;
    else if (slot.ex_type != kind) {
        object_error(&owner->exp_ob, "inlets can only have one type: %.*s", static_cast<int>(after - dollar),
                     dollar);
        return false;
    }
    node->ex_type = kind;
    node->ex_cont.v_long = number.ex_cont.v_long - 1;
    c.cursor = after;
    return true;
}

void skip_blanks(Compilation &c)
{
    while (*c.cursor == ' ' || *c.cursor == '\t')
        ++c.cursor;
}

/* A double-quoted name (a symbol constant) or "$sN" (a symbol variable). */
bool read_quoted(Compilation &c, t_ex_ex *node)
{
    t_expr *owner = c.owner;
    const char *quote = c.cursor++;
    skip_blanks(c);
    if (!*c.cursor || *c.cursor == '"') {
        object_error(&owner->exp_ob, "empty symbol: %s", quote);
        return false;
    }
    if (c.cursor[0] == '$' && (c.cursor[1] == 's' || c.cursor[1] == 'S')) {
        if (!read_variable(c, node))
            return false;
        node->ex_type = EX_SYMVAR;
    } else if (is_name_char(*c.cursor) && !is_digit(*c.cursor)) {
        const char *start = c.cursor;
        while (is_name_char(*c.cursor))
            ++c.cursor;
        std::string name(start, c.cursor);
        t_symbol *s = gensym(name.c_str());
        if (!s) {
            object_error(&owner->exp_ob, "getoken: problms with ex_getsym");
            return false;
        }
        set_symbol(node, s);
    } else {
        object_error(&owner->exp_ob, "bad symbol name: %s", quote);
        return false;
    }
    skip_blanks(c);
    if (*c.cursor != '"') {
        object_error(&owner->exp_ob, "missing '\"'");
        return false;
    }
    ++c.cursor;
    return true;
}

/* A name: the longest run of name characters; none is a syntax error. */
bool read_name(Compilation &c, t_ex_ex *node)
{
    const char *start = c.cursor;
    while (is_name_char(*c.cursor))
        ++c.cursor;
    if (c.cursor == start) {
        object_error(&c.owner->exp_ob, "syntax error %s", start);
        return false;
    }
    c.names.emplace_back(start, c.cursor);
    node->ex_type = EX_NAME;
    node->ex_cont.v_long = static_cast<t_atom_long>(c.names.size() - 1);
    return true;
}

/* One token at the cursor. */
bool getoken(Compilation &c, t_ex_ex *node)
{
    if (!c.cursor) {
        object_error(&c.owner->exp_ob, "getoken: expression string not set\n");
        return false;
    }
    skip_blanks(c);
    const char *p = c.cursor;
    node->ex_cont.v_long = 0;
    if (!*p) {
        node->ex_type = EX_END;
        return true;
    }
    t_atom_long op;
    if (int length = read_operator(p, &op)) {
        set_op(node, op);
        c.cursor += length;
        return true;
    }
    if (*p == ';') {
        object_error(&c.owner->exp_ob, "';' not implemented\n"); // shown after the object's name
        return false;
    }
    if (*p == '=') {
        object_error(&c.owner->exp_ob, " =");
        return false;
    }
    if (is_digit(*p) || *p == '.') {
        const char *bad = nullptr;
        const char *after = read_number(p, node, &bad);
        if (!after) {
            post_bad_number(p, bad);
            return false;
        }
        c.cursor = after;
        return true;
    }
    if (*p == '$')
        return read_variable(c, node);
    if (*p == '"')
        return read_quoted(c, node);
    return read_name(c, node);
}

/* The float text collected in a buffer of kNumberBuffer bytes. */
const char *read_float(const char *start, const char *p, t_ex_ex *node, const char **bad)
{
    bool point = false;
    for (; is_digit(*p) || *p == '.' || is_hex_letter(*p); ++p) {
        if (is_hex_letter(*p) || (*p == '.' && point) || static_cast<size_t>(p - start) >= kNumberBuffer - 1) {
            *bad = p;
            return nullptr;
        }
        point = point || *p == '.';
    }
    char buffer[kNumberBuffer];
    size_t length = static_cast<size_t>(p - start);
    std::memcpy(buffer, start, length);
    buffer[length] = '\0';
    set_float(node, std::strtod(buffer, nullptr));
    return p;
}

} // namespace

const char *read_number(const char *text, t_ex_ex *node, const char **bad)
{
    const char *p = text;
    bool hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (hex)
        p += 2;
    uint64_t value = 0;
    for (; is_digit(*p) || *p == '.' || is_hex_letter(*p); ++p) {
        if (static_cast<size_t>(p - text) >= kNumberBuffer - 1 || (*p == '.' && hex) ||
            (is_hex_letter(*p) && !hex)) {
            *bad = p;
            return nullptr;
        }
        if (*p == '.')
            return read_float(text, p, node, bad);
        uint64_t digit = is_digit(*p) ? static_cast<uint64_t>(*p - '0')
                                      : static_cast<uint64_t>((*p | 0x20) - 'a' + 10);
        value = value * (hex ? 16u : 10u) + digit;
    }
    set_long(node, static_cast<t_atom_long>(value));
    return p;
}

bool ex_lex(Compilation &c)
{
    try {
        c.nodes.reserve(200);
        for (;;) {
            t_ex_ex node{};
            if (!getoken(c, &node))
                return false;
            c.nodes.push_back(node);
            if (node.ex_type == EX_END)
                return true;
        }
    } catch (const std::bad_alloc &) {
        object_error(&c.owner->exp_ob, "out of memory");
        return false;
    }
}

} // namespace vyl::expr
