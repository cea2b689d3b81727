/*
 * An atom list as one line of display text, as the inspector and the
 * attribute "gettext" method show it: numbers in the locale-independent
 * form, symbols quoted or escaped so that the text reads back as the same
 * atoms, objects by their own value text or class name.  The text grows in
 * a relocatable block sized ahead of each piece.
 */
#include "vyl/internal/atom_format.h"

#include <cstring>

#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/numtext.h"
#include "vyl/internal/object.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"

namespace {

enum { BYTES_PER_ATOM = 64, FLOAT_TEXT_MAX = 1024, PRECISION_MAX = 256, PIECE_SLACK = 6 };

/* The growing text: a relocatable block and the bytes used in it. */
class TextBlock {
public:
    explicit TextBlock(long atoms) : handle_(sysmem_newhandle(BYTES_PER_ATOM * atoms + BYTES_PER_ATOM)) {}
    ~TextBlock()
    {
        if (handle_)
            sysmem_freehandle(handle_);
    }
    TextBlock(const TextBlock &) = delete;
    TextBlock &operator=(const TextBlock &) = delete;

    bool ok() const { return handle_ != nullptr; }
    long length() const { return used_; }
    const char *data() const { return *handle_; }

    /* Makes room for the next piece before it is written. */
    bool reserve(long remaining_atoms, long piece_length)
    {
        t_ptr_int needed = used_ + BYTES_PER_ATOM * remaining_atoms + 2 * piece_length + PIECE_SLACK;
        if (needed <= sysmem_handlesize(handle_))
            return true;
        return sysmem_resizehandle(handle_, needed) == KERNEL_ERR_NONE;
    }

    void put(char c) { (*handle_)[used_++] = c; }
    void put(const char *text)
    {
        while (*text)
            put(*text++);
    }

private:
    t_handle handle_;
    long used_ = 0;
};

long default_precision(long flags)
{
    if (flags & ATOM_GETTEXT_PRECISION_12)
        return 12;
    if (flags & ATOM_GETTEXT_PRECISION_2)
        return 2;
    return 6;
}

bool needs_backslash_unquoted(char c)
{
    return c == '"' || c == '\\' || c == ',' || c == ';' || c == '$';
}

bool needs_backslash_quoted(char c)
{
    return c == '"' || c == '\\';
}

void put_symbol(TextBlock &out, const char *text, bool dollar, long flags)
{
    if (flags & ATOM_GETTEXT_RAW_SYMBOLS) {
        if (dollar)
            out.put('$');
        out.put(text);
        return;
    }
    bool quoted = (flags & ATOM_GETTEXT_QUOTE_SYMBOLS) || std::strchr(text, ' ');
    bool escape = !(flags & ATOM_GETTEXT_NO_BACKSLASHES);
    auto needs_backslash = quoted ? needs_backslash_quoted : needs_backslash_unquoted;
    if (quoted)
        out.put('"');
    if (dollar)
        out.put('$');
    for (const char *p = text; *p; ++p) {
        if (escape && needs_backslash(*p))
            out.put('\\');
        out.put(*p);
    }
    if (quoted)
        out.put('"');
}

/* Trailing zeros go only after a decimal point: "30" stays "30". */
void format_float(char *buf, double value, long precision, long flags)
{
    numtext_format_fixed(buf, FLOAT_TEXT_MAX, value, static_cast<int>(precision));
    if (!(flags & ATOM_GETTEXT_KEEP_ZEROS) && std::strchr(buf, '.'))
        truncate_zeros(buf);
}

/* The object's own value text when it gives one, else its class name. */
bool put_object(TextBlock &out, t_object *obj, long remaining)
{
    if (!obj || obj->o_magic != OB_MAGIC) {
        if (!out.reserve(remaining, 16))
            return false;
        out.put("<nogood_object>");
        return true;
    }
    long size = 0;
    char *text = nullptr;
    object_method(obj, gensym("getvaluetext"), &size, &text);
    const char *shown = (size && text) ? text : object_classname(obj)->s_name;
    bool room = out.reserve(remaining, static_cast<long>(std::strlen(shown)));
    if (room)
        out.put(shown);
    if (text)
        sysmem_freeptr(text);
    return room;
}

const char *symbol_text(const t_atom *a)
{
    return a->a_w.w_sym ? a->a_w.w_sym->s_name : "<unknown>";
}

/* Writes one atom; false when the block could not grow. */
bool put_atom(TextBlock &out, const t_atom *a, long remaining, long flags, long precision)
{
    char number[FLOAT_TEXT_MAX];
    switch (a->a_type) {
    case ATOMTYPE_LONG:
    case ATOMTYPE_DOLLAR: {
        char *p = number;
        if (a->a_type == ATOMTYPE_DOLLAR)
            *p++ = '$';
        numtext_format_long(p, sizeof number - 1, a->a_w.w_long);
        break;
    }
    case ATOMTYPE_SEMI:
        std::strcpy(number, ";");
        break;
    case ATOMTYPE_COMMA:
        std::strcpy(number, ",");
        break;
    case ATOMTYPE_FLOAT:
        format_float(number, a->a_w.w_float, precision, flags);
        break;
    case ATOMTYPE_OBJ:
        return put_object(out, a->a_w.w_obj, remaining);
    case ATOMTYPE_SYM:
    case ATOMTYPE_DOLLSYM: {
        const char *text = symbol_text(a);
        if (!out.reserve(remaining, static_cast<long>(std::strlen(text))))
            return false;
        put_symbol(out, text, a->a_type == ATOMTYPE_DOLLSYM, flags);
        return true;
    }
    default:
        std::strcpy(number, "<unknown>");
        break;
    }
    if (!out.reserve(remaining, static_cast<long>(std::strlen(number))))
        return false;
    out.put(number);
    return true;
}

bool separated(const t_atom *here, const t_atom *next, long flags)
{
    if (next->a_type == ATOMTYPE_COMMA)
        return false;
    if ((flags & ATOM_GETTEXT_TIGHT_LINEBREAKS) &&
        (atom_gettext_atomislinebreak(here) || atom_gettext_atomislinebreak(next)))
        return false;
    return true;
}

/* Hands the finished text to the caller: into their buffer, or as a new
   block.  A failed allocation leaves a null text, still answered with 0. */
void deliver(const char *data, long length, long *textsize, char **text)
{
    if (*text && *textsize) {
        long n = length < *textsize - 1 ? length : *textsize - 1;
        std::memcpy(*text, data, n);
        (*text)[n] = '\0';
        return;
    }
    *text = sysmem_newptr(length + 1);
    if (!*text)
        return;
    std::memcpy(*text, data, length);
    (*text)[length] = '\0';
    *textsize = length + 1;
}

} // namespace

extern "C" {

long atom_gettext_atomislinebreak(const t_atom *a)
{
    if (!a || a->a_type != ATOMTYPE_SYM || !a->a_w.w_sym)
        return 0;
    const char *t = a->a_w.w_sym->s_name;
    return (t[0] == '\n' || t[0] == '\r') && t[1] == '\0';
}

t_kernel_err atom_gettext_imp(long ac, const t_atom *av, long *textsize, char **text, long flags, long precision)
{
    if (!textsize || !text)
        return KERNEL_ERR_GENERIC;
    if (ac == 0) {
        if (*text && *textsize) {
            **text = '\0';
            return KERNEL_ERR_NONE;
        }
        *text = sysmem_newptr(1);
        if (*text)
            **text = '\0';
        *textsize = 0;
        return KERNEL_ERR_NONE;
    }
    if (ac < 0 || !av)
        return KERNEL_ERR_GENERIC;
    if (precision > PRECISION_MAX)
        precision = PRECISION_MAX;
    if (precision < 0)
        precision = default_precision(flags);
    TextBlock out(ac);
    if (!out.ok())
        return KERNEL_ERR_OUT_OF_MEM;
    const char *separator = (flags & ATOM_GETTEXT_COMMA_SEPARATED) ? ", " : " ";
    for (long i = 0; i < ac; ++i) {
        if (!put_atom(out, av + i, ac - i - 1, flags, precision))
            return KERNEL_ERR_OUT_OF_MEM;
        if (i + 1 < ac && separated(av + i, av + i + 1, flags))
            out.put(separator);
    }
    deliver(out.data(), out.length(), textsize, text);
    return KERNEL_ERR_NONE;
}

t_kernel_err atom_gettext(long ac, const t_atom *av, long *textsize, char **text, long flags)
{
    return atom_gettext_imp(ac, av, textsize, text, flags, -1);
}

t_kernel_err atom_gettext_precision(long ac, const t_atom *av, long *textsize, char **text, long flags,
                                    long precision)
{
    return atom_gettext_imp(ac, av, textsize, text, flags, precision);
}

} // extern "C"
