/*
 * Retyping of given atoms: message builders hand in symbols where the
 * stream wants separators and dollar arguments.  The binbuf and atom-block
 * setters take '$1'..'$9', ';' and ','; the legacy message builder takes
 * '#0'..'#9' forms instead and leaves escapes alone.
 */
#include "binbuf_internal.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"

namespace {

bool is_digit(char c, char low)
{
    return c >= low && c <= '9';
}

void make_dollar(t_atom *a, char digit)
{
    a->a_type = ATOMTYPE_DOLLAR;
    a->a_w.w_long = digit - '0';
}

void make_dollsym(t_atom *a, const char *rest)
{
    a->a_type = ATOMTYPE_DOLLSYM;
    a->a_w.w_sym = gensym(rest);
}

void make_separator(t_atom *a, short type)
{
    a->a_type = type;
    a->a_w.w_long = 0;
}

} // namespace

namespace vyl::binbuf {

void retype(t_atom *a)
{
    if (!a || a->a_type != ATOMTYPE_SYM || !a->a_w.w_sym)
        return;
    const char *name = a->a_w.w_sym->s_name;
    switch (name[0]) {
    case ',':
        make_separator(a, ATOMTYPE_COMMA);
        return;
    case ';':
        make_separator(a, ATOMTYPE_SEMI);
        return;
    case '$':
        if (is_digit(name[1], '1')) {
            if (!name[2]) {
                make_dollar(a, name[1]);
                return;
            }
            if (!is_digit(name[2], '1'))
                make_dollsym(a, name + 1);
        }
        break;
    default:
        break;
    }
    unslash(&a->a_w.w_sym);
}

void retype_pound(t_atom *a)
{
    if (!a || a->a_type != ATOMTYPE_SYM || !a->a_w.w_sym)
        return;
    const char *name = a->a_w.w_sym->s_name;
    if (name[0] != '#' || !is_digit(name[1], '0'))
        return;
    if (!name[2])
        make_dollar(a, name[1]);
    else if (!is_digit(name[2], '0'))
        make_dollsym(a, name + 1);
}

} // namespace vyl::binbuf
