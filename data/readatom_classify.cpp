/*
 * Classification of a finished token: quoted text, dollar arguments,
 * numbers (decimal and hexadecimal integers, decimal floats) and symbols.
 * Only the token's text counts, not how it was written, so an escaped
 * digit still reads as a number.  Under the string flag the text of what
 * would be a symbol becomes a string object instead.
 */
#include <cstdint>
#include <limits>

#include "reader_scan.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/numtext.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"

namespace vyl::reader {
namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

int hex_value(char c)
{
    if (is_digit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/* '$' and a digit: a lone digit is an argument number, a digit followed by
   anything but another non-zero digit is a symbol that keeps its digit.
   Returns 0 when the token is no dollar form. */
long read_dollar(const char *token, t_atom *atom)
{
    if (!is_digit(token[1]))
        return 0;
    if (token[2] == '\0') {
        atom->a_type = ATOMTYPE_DOLLAR;
        atom->a_w.w_long = token[1] - '0';
        return 1;
    }
    if (token[2] >= '1' && token[2] <= '9')
        return 0;
    atom->a_type = ATOMTYPE_DOLLSYM;
    atom->a_w.w_sym = gensym(token + 1);
    return 1;
}

/* The hexadecimal digits after "0x" as an unsigned 64-bit pattern,
   saturating on overflow the way "%llx" does. */
t_atom_long parse_hex(const char *digits)
{
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    uint64_t value = 0;
    for (; *digits; ++digits) {
        const auto digit = static_cast<uint64_t>(hex_value(*digits));
        value = value > (kMax - digit) / 16 ? kMax : value * 16 + digit;
    }
    return static_cast<t_atom_long>(value);
}

struct NumberShape {
    bool number = false;
    bool hex = false;
    int points = 0;
};

/* Walks the token for number syntax: an optional '-', digits, points, and
   "0x" opening the token for hexadecimal.  No '+' and no exponent. */
NumberShape number_shape(const char *token, size_t length)
{
    NumberShape shape;
    const size_t first = token[0] == '-' ? 1 : 0;
    if (first == length)
        return shape;
    for (size_t i = first; i < length; ++i) {
        const char c = token[i];
        if (c == '.')
            ++shape.points;
        else if (c == 'x' && i == 1 && token[0] == '0')
            shape.hex = true;
        else if (!(shape.hex ? hex_value(c) >= 0 : is_digit(c)))
            return shape;
    }
    shape.number = !(shape.hex && length == 2) && (shape.points == 0 || (shape.points == 1 && length > 1));
    return shape;
}

long read_number(const char *token, size_t length, t_atom *atom)
{
    const NumberShape shape = number_shape(token, length);
    if (!shape.number)
        return 0;
    if (shape.points == 1) {
        /* A sign and a point alone hold no digits: 0.0. */
        double value = 0.0;
        numtext_parse_double(token, &value);
        atom_setfloat(atom, value);
    } else if (shape.hex) {
        atom_setlong(atom, parse_hex(token + 2));
    } else {
        t_atom_long value = 0;
        numtext_parse_long(token, &value);
        atom_setlong(atom, value);
    }
    return 1;
}

} // namespace

long classify_token(const char *token, size_t length, bool quoted, bool opened_with_dollar, t_atom *atom,
                    const char *whole)
{
    if (!quoted) {
        if (length == 0)
            return 0;
        if (opened_with_dollar && read_dollar(token, atom))
            return 1;
        if (read_number(token, length, atom))
            return 1;
    }
    if (whole)
        atom_setobj(atom, string_new(whole));
    else
        atom_setsym(atom, gensym(token));
    return 1;
}

} // namespace vyl::reader
