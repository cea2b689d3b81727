/*
 * Short text forms of atoms: the one-atom texts of posts, menus and error
 * messages (atom_string, attostr) and the plain space-separated text of a
 * list (appendatom, atoms_totext).  Quoting and number trimming belong to
 * the message-text writer, not here.  Every write is bounded by the
 * destination's size.
 */
#include "vyl/internal/atom.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "vyl/internal/numtext.h"
#include "vyl/internal/object.h"

namespace {

/* A NUL-terminated text being appended to; `length` stays below `size`, so
   the NUL always fits and whatever does not fit is cut. */
struct TextOut {
    char *text;
    size_t size;
    size_t length;

    size_t room() const { return size - length - 1; }

    void add(const char *s)
    {
        const size_t n = strnlen(s, room());
        std::memcpy(text + length, s, n);
        length += n;
        text[length] = '\0';
    }

    void add_char(char c)
    {
        const char s[2] = {c, '\0'};
        add(s);
    }

    void add_formatted(int full_length)
    {
        length += std::min(static_cast<size_t>(full_length), room());
    }

    void add_long(t_atom_long value) { add_formatted(numtext_format_long(text + length, size - length, value)); }

    void add_fixed(double value, int decimals)
    {
        add_formatted(numtext_format_fixed(text + length, size - length, value, decimals));
    }
};

const char *symbol_text(const t_symbol *s)
{
    return s ? s->s_name : "";
}

const char *class_text(void *object)
{
    return symbol_text(object_classname(object));
}

/* The texts of atom_string and attostr differ only for floats (attostr has
   none) and for a NULL object, which only atom_string names. */
enum class ShortForm { Atom, TypedValue };

void write_short_text(TextOut &out, short type, const union word &w, ShortForm form)
{
    switch (type) {
    case ATOMTYPE_NOTHING: out.add("(end)"); break;
    case ATOMTYPE_LONG: out.add_long(w.w_long); break;
    case ATOMTYPE_FLOAT:
        if (form == ShortForm::Atom)
            out.add_fixed(w.w_float, 2);
        else
            out.add("?");
        break;
    case ATOMTYPE_SYM: out.add(symbol_text(w.w_sym)); break;
    case ATOMTYPE_OBJ: out.add(form == ShortForm::Atom && !w.w_obj ? "NULL" : class_text(w.w_obj)); break;
    case ATOMTYPE_SEMI: out.add(";"); break;
    case ATOMTYPE_COMMA: out.add(","); break;
    case ATOMTYPE_DOLLAR:
        out.add_char('$');
        out.add_long(w.w_long);
        break;
    case ATOMTYPE_DOLLSYM:
        out.add_char('$');
        out.add(symbol_text(w.w_sym));
        break;
    default: out.add("?"); break;
    }
}

/* appendatom's text of one atom; false for the types that have none. */
bool write_list_text(TextOut &out, const t_atom &a)
{
    switch (a.a_type) {
    case ATOMTYPE_LONG: out.add_long(a.a_w.w_long); break;
    case ATOMTYPE_FLOAT: out.add_fixed(a.a_w.w_float, 6); break;
    case ATOMTYPE_SYM: out.add(symbol_text(a.a_w.w_sym)); break;
    case ATOMTYPE_OBJ: out.add(class_text(a.a_w.w_obj)); break;
    case ATOMTYPE_DOLLAR:
        out.add_char('$');
        out.add_long(a.a_w.w_long);
        break;
    case ATOMTYPE_DOLLSYM:
        out.add_char('$');
        out.add(symbol_text(a.a_w.w_sym));
        break;
    default: return false;
    }
    return true;
}

void append_list_entry(TextOut &out, const t_atom &a)
{
    if (write_list_text(out, a))
        out.add_char(' ');
}

/* The per-thread buffers are made on first use, so threads that never ask
   for a text carry none. */
char *thread_buffer(std::unique_ptr<char[]> &slot)
{
    if (!slot)
        slot.reset(new char[ATOM_TEXT_BUFFER]);
    return slot.get();
}

const char *short_text(std::unique_ptr<char[]> &slot, short type, const union word &w, ShortForm form)
{
    TextOut out{thread_buffer(slot), ATOM_TEXT_BUFFER, 0};
    out.text[0] = '\0';
    write_short_text(out, type, w, form);
    return out.text;
}

thread_local std::unique_ptr<char[]> atom_string_buffer;
thread_local std::unique_ptr<char[]> attostr_buffer;

} // namespace

extern "C" {

const char *atom_string(const t_atom *a)
{
    if (!a)
        return short_text(atom_string_buffer, ATOMTYPE_NOTHING, {}, ShortForm::Atom);
    return short_text(atom_string_buffer, a->a_type, a->a_w, ShortForm::Atom);
}

const char *attostr(short type, const union word *value)
{
    return short_text(attostr_buffer, type, value ? *value : word{}, ShortForm::TypedValue);
}

void appendatom_sized(const t_atom *a, char *text, size_t size)
{
    if (!a || !text)
        return;
    const size_t length = strnlen(text, size);
    if (length >= size)
        return;
    TextOut out{text, size, length};
    append_list_entry(out, *a);
}

void appendatom(const t_atom *a, char *text)
{
    /* Plug-ins do not tell the size of their buffer. */
    appendatom_sized(a, text, SIZE_MAX);
}

void atoms_totext_sized(char *text, size_t size, short count, const t_atom *atoms)
{
    if (!text || size == 0)
        return;
    TextOut out{text, size, 0};
    text[0] = '\0';
    for (short i = 0; atoms && i < count; i++)
        append_list_entry(out, atoms[i]);
    if (out.length > 0 && text[out.length - 1] == ' ')
        text[--out.length] = '\0';
}

void atoms_totext(char *text, short count, const t_atom *atoms)
{
    atoms_totext_sized(text, SIZE_MAX, count, atoms);
}

} // extern "C"
