/*
 * The JSON writer's values: dictionaries one entry per line, arrays on one
 * line, scalars by atom type, strings escaped so that the reader gets the
 * same text back.  Nested containers are walked with an explicit stack of
 * open containers, so documents of any depth are written without deep
 * recursion; the layout is that of writing each container from within its
 * parent.
 */
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "vyl/atomarray.h"
#include "vyl/common_symbols.h"
#include "vyl/dictionary.h"
#include "vyl/jsonwriter.h"
#include "vyl/mess.h"
#include "vyl/numtext.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/string_object.h"
#include "../kernel/native_call.h"
#include "json_internal.h"

namespace {

using vyl::json::writer_append;

/* "%0.15f" of the largest double: sign, 309 digits, point, 15 decimals. */
constexpr size_t kNumberText = 400;

bool put(t_jsonwriter *w, const char *text, size_t n)
{
    return writer_append(w, text, n);
}

template <size_t N>
bool put(t_jsonwriter *w, const char (&literal)[N])
{
    return writer_append(w, literal, N - 1);
}

/* How each byte is written inside a string: 0 as it is, 1 by the rule for
   0xA0, otherwise the letter after the backslash ('u' for \u00XX). */
constexpr std::array<char, 256> make_escapes()
{
    std::array<char, 256> t{};
    for (int b = 0; b < 0x20; ++b)
        t[b] = 'u';
    t['"'] = '"';
    t['\\'] = '\\';
    t[0x08] = 'b';
    t[0x09] = 't';
    t[0x0A] = 'n';
    t[0x0D] = 'r';
    t[0xA0] = 1;
    return t;
}

constexpr std::array<char, 256> kEscapes = make_escapes();

bool put_unicode_escape(t_jsonwriter *w, unsigned byte)
{
    char text[8];
    const int n = std::snprintf(text, sizeof text, "\\u%.4x", byte);
    return put(w, text, static_cast<size_t>(n));
}

/* Control bytes are written as \u00XX, since the reader drops them when
   they stand raw; a Latin-1 blank (0xA0 outside a UTF-8 character) would
   end the string for the reader, so it is escaped too. */
bool put_escaped_body(t_jsonwriter *w, const unsigned char *text, size_t length)
{
    size_t run = 0;
    for (size_t i = 0; i < length; ++i) {
        const char kind = kEscapes[text[i]];
        if (!kind || (kind == 1 && vyl::json::nbsp_is_continuation(text, static_cast<int64_t>(i))))
            continue;
        if (!put(w, reinterpret_cast<const char *>(text) + run, i - run))
            return false;
        run = i + 1;
        const bool ok = kind == 'u' || kind == 1 ? put_unicode_escape(w, text[i])
                                                 : put(w, "\\", 1) && put(w, &kind, 1);
        if (!ok)
            return false;
    }
    return put(w, reinterpret_cast<const char *>(text) + run, length - run);
}

bool put_string(t_jsonwriter *w, const char *text)
{
    if (!text)
        return put(w, "\"\"");
    return put(w, "\"") && put_escaped_body(w, reinterpret_cast<const unsigned char *>(text), std::strlen(text)) &&
           put(w, "\"");
}

/* Texts that the reader would turn into separator or dollar atoms. */
bool reads_as_separator(const char *t)
{
    auto digit = [](char c) { return c >= '1' && c <= '9'; };
    if ((t[0] == ';' || t[0] == ',' || t[0] == '$') && !t[1])
        return true;
    return t[0] == '$' && digit(t[1]) && !(t[2] && digit(t[2]));
}

/* A symbol that spells a separator or a dollar argument gets its first
   character escaped, which makes the reader keep it as text. */
bool put_symbol(t_jsonwriter *w, t_symbol *s)
{
    if (!s || !s->s_name)
        return put(w, "\"\"");
    const char *t = s->s_name;
    if (!reads_as_separator(t))
        return put_string(w, t);
    return put(w, "\"") && put_unicode_escape(w, static_cast<unsigned char>(t[0])) &&
           put_escaped_body(w, reinterpret_cast<const unsigned char *>(t + 1), std::strlen(t + 1)) && put(w, "\"");
}

bool all_digits_zero(const char *text)
{
    for (; *text; ++text)
        if (*text >= '1' && *text <= '9')
            return false;
    return true;
}

/* Fifteen decimals without trailing zeros (one kept after the point); a
   value too small to show a digit there is written in its shortest exact
   form instead of as zero. */
bool put_float(t_jsonwriter *w, double value)
{
    if (!std::isfinite(value)) {
        object_warn(nullptr, "detected out-of-range float value (inf or nan) when writing JSON file, replacing with 0");
        return put(w, "0.");
    }
    char text[kNumberText];
    int n = numtext_format_fixed(text, sizeof text, value, 15);
    if (n >= static_cast<int>(sizeof text))
        n = static_cast<int>(sizeof text) - 1;
    while (n > 2 && text[n - 1] == '0' && text[n - 2] != '.')
        --n;
    text[n] = '\0';
    if (value != 0 && all_digits_zero(text))
        n = numtext_format_shortest(text, sizeof text, value);
    return put(w, text, static_cast<size_t>(n));
}

bool put_long(t_jsonwriter *w, t_atom_long value)
{
    char text[24];
    const int n = numtext_format_long(text, sizeof text, value);
    return put(w, text, static_cast<size_t>(n));
}

bool put_dollar(t_jsonwriter *w, t_atom_long value)
{
    char text[26] = "$";
    const int n = numtext_format_long(text + 1, sizeof text - 1, value);
    text[n + 1] = '\0';
    return put_string(w, text);
}

bool put_dollsym(t_jsonwriter *w, t_symbol *s)
{
    if (!s || !s->s_name)
        return put(w, "\"\"");
    return put(w, "\"$") && put_escaped_body(w, reinterpret_cast<const unsigned char *>(s->s_name),
                                             std::strlen(s->s_name)) &&
           put(w, "\"");
}

enum class Kind { Dictionary, AtomArray, OtherArray, Other };

Kind kind_of(t_object *o)
{
    t_class *c = object_class(o);
    if (c && c == dictionary_getclass())
        return Kind::Dictionary;
    if (c && c == atomarray_getclass())
        return Kind::AtomArray;
    return Kind::Other;
}

/* Handed to jsonwriter_writeatomarray, any object that answers "getsize"
   and "getindex" with an atom to fill is written as an array.  Values
   inside containers are not asked: other containers answer those
   selectors with other shapes. */
Kind array_kind_of(t_object *o)
{
    const Kind kind = kind_of(o);
    if (kind == Kind::Other && object_getmethod(o, _sym_(getsize)) && object_getmethod(o, _sym_(getindex)))
        return Kind::OtherArray;
    return kind;
}

/* One open container: where its walk stands and what it must restore. */
struct Open {
    t_object *container;
    Kind kind;
    t_llelem *next_entry;       /* dictionaries */
    t_atom_long index, count;   /* arrays */
    t_atom_long saved_written;
    bool locked;                /* dictionaries: whether its lock was taken */
};

class ValueWriter {
public:
    explicit ValueWriter(t_jsonwriter *writer) : w(writer) {}

    /* Writes one atom and everything in it; returns that atom's result. */
    t_kernel_err write(const t_atom &a);
    void write_container(t_object *container, Kind kind);

private:
    t_jsonwriter *w;
    std::vector<Open> open;

    t_kernel_err scalar(const t_atom &a);
    void drain();
    void begin(t_object *container, Kind kind);
    void end();
    bool next_item(Open &o, t_atom &item);
};

void ValueWriter::begin(t_object *container, Kind kind)
{
    Open o{container, kind, nullptr, 0, 0, w->w_entrywritten, false};
    if (kind == Kind::Dictionary) {
        auto *d = reinterpret_cast<t_dictionary *>(container);
        /* The dictionary's own locking decides: a read-only one (every
           dictionary the reader makes) is walked without its lock. */
        o.locked = d->d_locking && dictionary_transaction_lock(d) == 0;
        o.next_entry = d->d_entries ? d->d_entries->l_head : nullptr;
        jsonwriter_writeline(w, "{");
        w->w_entrywritten = 0;
    } else {
        o.count = kind == Kind::AtomArray
                      ? reinterpret_cast<t_atomarray *>(container)->ac
                      : vyl::native::call_as<t_atom_long>(object_getmethod(container, _sym_(getsize)), container);
        put(w, "[ ");
    }
    ++w->w_level;
    open.push_back(o);
}

void ValueWriter::end()
{
    const Open o = open.back();
    open.pop_back();
    --w->w_level;
    if (o.kind == Kind::Dictionary) {
        w->w_entrywritten = o.saved_written;
        put(w, "\n");
        jsonwriter_writeline(w, "}");
        if (o.locked)
            dictionary_transaction_unlock(reinterpret_cast<t_dictionary *>(o.container));
    } else {
        put(w, " ]");
    }
}

/* Writes what stands before the next item of the container and fetches
   the item; false when the container has no more. */
bool ValueWriter::next_item(Open &o, t_atom &item)
{
    if (o.kind == Kind::Dictionary) {
        t_dictionary_entry *entry = nullptr;
        while (o.next_entry && !entry) {
            entry = static_cast<t_dictionary_entry *>(o.next_entry->l_thing);
            o.next_entry = o.next_entry->l_next;
        }
        if (!entry)
            return false;
        /* The walk is bound by memory latency: start loading what the
           following steps read while this entry is written. */
        if (o.next_entry)
            __builtin_prefetch(o.next_entry);
        if (entry->e_value.a_type == ATOMTYPE_OBJ)
            __builtin_prefetch(entry->e_value.a_w.w_obj);
        if (w->w_entrywritten)
            put(w, ",\n");
        w->w_entrywritten = 1;
        jsonwriter_writeindent(w);
        put_string(w, entry->e_key ? entry->e_key->s_name : nullptr);
        put(w, " : ");
        item = entry->e_value;
        return true;
    }
    if (o.index >= o.count)
        return false;
    if (o.index > 0)
        put(w, ", ");
    if (o.kind == Kind::AtomArray) {
        const t_atom *atoms = reinterpret_cast<t_atomarray *>(o.container)->av;
        item = atoms[o.index];
        if (o.index + 1 < o.count && atoms[o.index + 1].a_type == ATOMTYPE_OBJ)
            __builtin_prefetch(atoms[o.index + 1].a_w.w_obj);
    } else {
        item.a_type = ATOMTYPE_NOTHING;
        vyl::native::call_as<t_kernel_err>(object_getmethod(o.container, _sym_(getindex)), o.container,
                                           static_cast<long>(o.index), &item);
    }
    ++o.index;
    return true;
}

t_kernel_err ValueWriter::write(const t_atom &a)
{
    const t_kernel_err result = scalar(a);
    drain();
    return result;
}

void ValueWriter::write_container(t_object *container, Kind kind)
{
    begin(container, kind);
    drain();
}

/* Writes the items of the open containers until all are closed. */
void ValueWriter::drain()
{
    while (!open.empty()) {
        t_atom item;
        if (!next_item(open.back(), item))
            end();
        else
            scalar(item);
    }
}

/* Writes a scalar, or opens a container for the walk to fill. */
t_kernel_err ValueWriter::scalar(const t_atom &a)
{
    switch (a.a_type) {
    case ATOMTYPE_NOTHING:
        put(w, "null");
        return 0;
    case ATOMTYPE_LONG:
        put_long(w, a.a_w.w_long);
        return 0;
    case ATOMTYPE_FLOAT:
        put_float(w, a.a_w.w_float);
        return 0;
    case ATOMTYPE_SYM:
        put_symbol(w, a.a_w.w_sym);
        return 0;
    case ATOMTYPE_OBJ: {
        t_object *o = a.a_w.w_obj;
        if (!o) {
            put(w, "null");
            return -1;
        }
        const Kind kind = kind_of(o);
        if (kind != Kind::Other) {
            begin(o, kind);
            return 0;
        }
        if (object_class(o) == string_getclass()) {
            const char *text = string_getptr(reinterpret_cast<t_string *>(o));
            put_string(w, text ? text : "");
            return 0;
        }
        t_symbol *name = object_classname(o);
        put_string(w, name ? name->s_name : nullptr);
        return -1;
    }
    case ATOMTYPE_SEMI:
        put_string(w, ";");
        return -1;
    case ATOMTYPE_COMMA:
        put_string(w, ",");
        return -1;
    case ATOMTYPE_DOLLAR:
        put_dollar(w, a.a_w.w_long);
        return -1;
    case ATOMTYPE_DOLLSYM:
        put_dollsym(w, a.a_w.w_sym);
        return -1;
    default:
        error("jsonwriter_writeatom: unsupported atom type: %d", a.a_type);
        put(w, "null");
        return -1;
    }
}

t_atom object_atom(t_object *o)
{
    t_atom a;
    a.a_type = ATOMTYPE_OBJ;
    a.a_w.w_obj = o;
    return a;
}

} // namespace

t_kernel_err jsonwriter_writeatom(t_jsonwriter *writer, const t_atom *atom)
{
    if (!writer || !atom || !writer->w_output)
        return -1;
    return ValueWriter(writer).write(*atom);
}

t_kernel_err jsonwriter_writedictionary(t_jsonwriter *writer, t_object *dictionary)
{
    if (!writer || !dictionary || !writer->w_output || kind_of(dictionary) != Kind::Dictionary)
        return -1;
    ValueWriter(writer).write(object_atom(dictionary));
    return 0;
}

t_kernel_err jsonwriter_writeatomarray(t_jsonwriter *writer, t_object *array)
{
    if (!writer || !array || !writer->w_output)
        return -1;
    const Kind kind = array_kind_of(array);
    if (kind != Kind::AtomArray && kind != Kind::OtherArray)
        return -1;
    ValueWriter(writer).write_container(array, kind);
    return 0;
}

t_kernel_err jsonwriter_writestring(t_jsonwriter *writer, const char *text)
{
    if (!writer || !writer->w_output)
        return -1;
    return put_string(writer, text) ? 0 : -1;
}
