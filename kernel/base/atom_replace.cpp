/*
 * Replacement of argument markers: patcher arguments (#1) in box text and
 * message arguments ($1, $1-name) in message boxes.  An argument number is
 * its own index, so #1 takes argument 1 and argument 0 is reachable as #0.
 */
#include "hook_calls.h"
#include "vyl/internal/atom.h"

#include <algorithm>
#include <string>

#include "vyl/internal/numtext.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

/* The longest text a replacement makes, as atom_string's buffer allows. */
constexpr size_t kMaxReplacedText = ATOM_TEXT_BUFFER - 1;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

const char *symbol_text(const t_symbol *s)
{
    return s ? s->s_name : "";
}

const t_atom *argument(t_atom_long index, long argc, const t_atom *argv)
{
    return argv && index >= 0 && index < argc ? argv + index : nullptr;
}

/* An unmatched marker kept in place always reads "#n", whatever the marker
   was, so a later pass over patcher arguments can still fill it. */
std::string placeholder_text(t_atom_long n)
{
    char digits[24];
    numtext_format_long(digits, sizeof digits, n);
    return std::string("#") + digits;
}

/* The atom is the whole marker: it becomes the argument itself. */
void replace_whole(t_atom *a, t_atom_long n, long argc, const t_atom *argv, long keepunmatched)
{
    if (const t_atom *arg = argument(n, argc, argv))
        *a = *arg;
    else if (keepunmatched)
        atom_setsym(a, gensym(placeholder_text(n).c_str()));
    else
        atom_setlong(a, 0);
}

/* The marker starts a longer text: the argument's text takes its place. */
std::string prefix_replaced(t_atom_long n, const char *suffix, long argc, const t_atom *argv, long keepunmatched)
{
    std::string text;
    if (const t_atom *arg = argument(n, argc, argv))
        text = atom_string(arg);
    else
        text = keepunmatched ? placeholder_text(n) : "0";
    text += suffix;
    text.resize(std::min(text.size(), kMaxReplacedText));
    return text;
}

void replace_prefix(t_atom *a, t_atom_long n, const char *suffix, long argc, const t_atom *argv,
                    long keepunmatched)
{
    atom_setsym(a, gensym(prefix_replaced(n, suffix, argc, argv, keepunmatched).c_str()));
}

/* Splits a marked text into its argument digit and suffix; false when the
   text does not start with the marker and a digit. */
bool parse_marker(const char *t, char marker, t_atom_long *digit, const char **suffix)
{
    if (marker == '\0' || t[0] != marker || !is_digit(t[1]))
        return false;
    *digit = t[1] - '0';
    *suffix = t + 2;
    return true;
}

long replace_marked_symbol(t_atom *a, long argc, const t_atom *argv, char marker, long keepunmatched)
{
    t_atom_long d = 0;
    const char *suffix = nullptr;
    if (!parse_marker(symbol_text(a->a_w.w_sym), marker, &d, &suffix))
        return 0;
    if (suffix[0] == '\0')
        replace_whole(a, d, argc, argv, keepunmatched);
    else
        replace_prefix(a, d, suffix, argc, argv, keepunmatched);
    return 1;
}

/* A string object's text is replaced as a symbol's is, but a longer text
   stays a string object.  The old string goes unless the caller keeps it. */
long replace_marked_string(t_atom *a, long argc, const t_atom *argv, char marker, long keepunmatched,
                           long keepstring)
{
    t_object *old = a->a_w.w_obj;
    const char *t = vyl::hooks::string_getptr(old);
    t_atom_long d = 0;
    const char *suffix = nullptr;
    if (!t || !parse_marker(t, marker, &d, &suffix))
        return 0;
    if (suffix[0] == '\0')
        replace_whole(a, d, argc, argv, keepunmatched);
    else
        atom_setobj(a, vyl::hooks::string_new(prefix_replaced(d, suffix, argc, argv, keepunmatched).c_str()));
    if (!keepstring)
        object_free(old);
    return 1;
}

/* A dollar-symbol stores "$1-name" as "1-name"; one without its digit is
   malformed and stays as it is. */
long replace_dollar_symbol(t_atom *a, long argc, const t_atom *argv, long keepunmatched)
{
    const char *s = symbol_text(a->a_w.w_sym);
    if (!is_digit(s[0]))
        return 0;
    replace_prefix(a, s[0] - '0', s + 1, argc, argv, keepunmatched);
    return 1;
}

} // namespace

extern "C" long atom_replacearg(t_atom *a, long argc, const t_atom *argv, char marker, long keepunmatched,
                                long keepstring)
{
    if (!a)
        return 0;
    if (a->a_type == ATOMTYPE_SYM)
        return replace_marked_symbol(a, argc, argv, marker, keepunmatched);
    if (atomisstring(a))
        return replace_marked_string(a, argc, argv, marker, keepunmatched, keepstring);
    if (marker != '$')
        return 0;
    if (a->a_type == ATOMTYPE_DOLLAR) {
        replace_whole(a, a->a_w.w_long, argc, argv, keepunmatched);
        return 1;
    }
    if (a->a_type == ATOMTYPE_DOLLSYM)
        return replace_dollar_symbol(a, argc, argv, keepunmatched);
    return 0;
}
