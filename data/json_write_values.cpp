/*
 * The JSON writer's values: dictionaries one entry per line, arrays on one
 * line, scalars by atom type, strings escaped so that the reader gets the
 * same text back.  Nested containers are walked with an explicit stack of
 * open containers, so documents of any depth are written without deep
 * recursion; the layout is that of writing each container from within its
 * parent.
 */
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vyl/internal/atomarray.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/native_call.h"
#include "json_internal.h"
#include "json_write_internal.h"

namespace {

using vyl::json::writer_append;
using vyl::json::writer_end;
using vyl::json::writer_reserve;

bool put(t_jsonwriter *w, const char *text, size_t n)
{
    return writer_append(w, text, n);
}

template <size_t N>
bool put(t_jsonwriter *w, const char (&literal)[N])
{
    return writer_append(w, literal, N - 1);
}

bool put_indent(t_jsonwriter *w)
{
    return put(w, vyl::json::writer_tabs(), vyl::json::writer_indent_width(w));
}

/* Lead, the indentation, then tail, with one check for room; in line
   where the containers open and close, which the walk does for each. */
template <size_t L, size_t T>
__attribute__((always_inline)) inline bool put_around_indent(t_jsonwriter *w, const char (&lead)[L],
                                                             const char (&tail)[T])
{
    const size_t level = vyl::json::writer_indent_width(w);
    const size_t total = L - 1 + level + T - 1;
    if (!writer_reserve(w, static_cast<t_atom_long>(total)))
        return false;
    char *out = writer_end(w);
    std::memcpy(out, lead, L - 1);
    std::memcpy(out + L - 1, vyl::json::writer_tabs(), level);
    std::memcpy(out + L - 1 + level, tail, T - 1);
    out[total] = '\0';
    w->w_used += static_cast<t_atom_long>(total);
    return true;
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
    static const char hex[] = "0123456789abcdef";
    const char text[6] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
    return put(w, text, sizeof text);
}

bool put_escape(t_jsonwriter *w, char kind, unsigned byte)
{
    if (kind == 'u' || kind == 1)
        return put_unicode_escape(w, byte);
    const char text[2] = {'\\', kind};
    return put(w, text, sizeof text);
}

/* Control bytes are written as \u00XX, since the reader drops them when
   they stand raw; a Latin-1 blank (0xA0 outside a UTF-8 character) would
   end the string for the reader, so it is escaped too.  The clean runs
   between the bytes to escape are copied whole. */
bool put_escaped_body(t_jsonwriter *w, const unsigned char *text, size_t length)
{
    size_t run = 0;
    for (size_t i = 0; i < length; ++i) {
        const char kind = kEscapes[text[i]];
        if (!kind || (kind == 1 && vyl::json::nbsp_is_continuation(text, static_cast<int64_t>(i))))
            continue;
        if (!put(w, reinterpret_cast<const char *>(text) + run, i - run) || !put_escape(w, kind, text[i]))
            return false;
        run = i + 1;
    }
    return put(w, reinterpret_cast<const char *>(text) + run, length - run);
}

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

/* Whether any of the eight bytes is zero; exact, whatever the others. */
constexpr bool has_zero_byte(uint64_t word)
{
    return ((word - kOnes) & ~word & kHighs) != 0;
}

/* Whether any of the eight bytes may need an escape: a control byte, a
   quote, a backslash or 0xA0. */
constexpr bool may_need_escape(uint64_t word)
{
    const bool control = ((word - kOnes * 0x20) & ~word & kHighs) != 0;
    return control || has_zero_byte(word ^ (kOnes * '"')) || has_zero_byte(word ^ (kOnes * '\\')) ||
           has_zero_byte(word ^ (kOnes * 0xA0));
}

bool word_may_need_escape(const unsigned char *text)
{
    uint64_t word;
    std::memcpy(&word, text, sizeof word);
    return may_need_escape(word);
}

/* Whether the text has nothing to escape, eight bytes at a time; a text
   of eight bytes or more ends with the eight bytes before its end, which
   may overlap the word before. */
bool is_clean(const unsigned char *text, size_t length)
{
    if (length < 8) {
        for (size_t i = 0; i < length; ++i)
            if (kEscapes[text[i]])
                return false;
        return true;
    }
    for (size_t i = 0; i + 8 < length; i += 8)
        if (word_may_need_escape(text + i))
            return false;
    return !word_may_need_escape(text + length - 8);
}

/* Quote, text, quote.  Most texts need no escape and go out with one copy. */
bool put_quoted_text(t_jsonwriter *w, const unsigned char *text, size_t length)
{
    if (!is_clean(text, length))
        return put(w, "\"") && put_escaped_body(w, text, length) && put(w, "\"");
    if (!writer_reserve(w, static_cast<t_atom_long>(length + 2)))
        return false;
    char *out = writer_end(w);
    out[0] = '"';
    std::memcpy(out + 1, text, length);
    out[length + 1] = '"';
    out[length + 2] = '\0';
    w->w_used += static_cast<t_atom_long>(length + 2);
    return true;
}

bool put_quoted(t_jsonwriter *w, const char *text)
{
    return put_quoted_text(w, reinterpret_cast<const unsigned char *>(text), std::strlen(text));
}

bool put_string(t_jsonwriter *w, const char *text)
{
    return text ? put_quoted(w, text) : put(w, "\"\"");
}

/* Keys repeat throughout a document: the length of each key met lately
   that has nothing to escape, found once.  Symbols never change their
   names, so a symbol's slot stays right for the whole walk. */
class KeyMemo {
public:
    /* The key's length when it has nothing to escape; npos otherwise. */
    size_t plain_length(t_symbol *key)
    {
        if (!key)
            return kNotPlain;
        Slot &slot = slots[(reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ULL) >> (64 - kBits)];
        if (slot.key == key)
            return slot.length;
        const char *name = key->s_name;
        const size_t length = name ? std::strlen(name) : 0;
        if (!name || !is_clean(reinterpret_cast<const unsigned char *>(name), length))
            return kNotPlain;
        slot = {key, length};
        return length;
    }

    static constexpr size_t kNotPlain = SIZE_MAX;

private:
    static constexpr unsigned kBits = 6;
    struct Slot {
        t_symbol *key = nullptr;
        size_t length = 0;
    };
    std::array<Slot, size_t{1} << kBits> slots{};
};

/* What stands before an entry's value, piece by piece: the comma after the
   entry before (when there is one), the indentation, the key and " : ". */
bool put_key_pieces(t_jsonwriter *w, t_symbol *key, bool comma)
{
    return (!comma || put(w, ",\n")) && put_indent(w) && put_string(w, key ? key->s_name : nullptr) &&
           put(w, " : ");
}

/* Whether an entry of the open dictionary stands before this one. */
bool entry_follows(t_jsonwriter *w)
{
    const bool comma = w->w_entrywritten != 0;
    w->w_entrywritten = 1;
    return comma;
}

/* The same in one piece for a key with nothing to escape (all but a few). */
bool put_entry_start(t_jsonwriter *w, t_symbol *key, KeyMemo &keys)
{
    const size_t length = keys.plain_length(key);
    const bool comma = entry_follows(w);
    if (length == KeyMemo::kNotPlain)
        return put_key_pieces(w, key, comma);
    const char *name = key->s_name;
    const size_t level = vyl::json::writer_indent_width(w);
    const size_t total = (comma ? 2 : 0) + level + length + 5;
    if (!writer_reserve(w, static_cast<t_atom_long>(total)))
        return false;
    char *out = writer_end(w);
    if (comma) {
        std::memcpy(out, ",\n", 2);
        out += 2;
    }
    std::memcpy(out, vyl::json::writer_tabs(), level);
    out += level;
    *out++ = '"';
    std::memcpy(out, name, length);
    std::memcpy(out + length, "\" : ", 4);
    out[length + 4] = '\0';
    w->w_used += static_cast<t_atom_long>(total);
    return true;
}

/* The frames of the containers, in line in the walk as above.  Opening a
   dictionary answers whether an entry of the container around it was
   written, which closing it puts back. */
__attribute__((always_inline)) inline t_atom_long open_dictionary(t_jsonwriter *w)
{
    const t_atom_long written = w->w_entrywritten;
    put_around_indent(w, "", "{\n");
    w->w_entrywritten = 0;
    ++w->w_level;
    return written;
}

__attribute__((always_inline)) inline void close_dictionary(t_jsonwriter *w, t_atom_long written)
{
    --w->w_level;
    w->w_entrywritten = written;
    put_around_indent(w, "\n", "}\n");
}

__attribute__((always_inline)) inline void open_array(t_jsonwriter *w)
{
    put(w, "[ ");
    ++w->w_level;
}

__attribute__((always_inline)) inline void close_array(t_jsonwriter *w)
{
    --w->w_level;
    put(w, " ]");
}

__attribute__((always_inline)) inline void put_item_separator(t_jsonwriter *w, t_atom_long index)
{
    if (index > 0)
        put(w, ", ");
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
        return put_quoted(w, t);
    return put(w, "\"") && put_unicode_escape(w, static_cast<unsigned char>(t[0])) &&
           put_escaped_body(w, reinterpret_cast<const unsigned char *>(t + 1), std::strlen(t + 1)) &&
           put(w, "\"");
}

/* Fifteen decimals without trailing zeros (one kept after the point),
   formatted straight into the output. */
bool put_float(t_jsonwriter *w, double value)
{
    if (!std::isfinite(value)) {
        object_warn(nullptr, "detected out-of-range float value (inf or nan) when writing JSON file, replacing with 0");
        return put(w, "0.");
    }
    if (!writer_reserve(w, static_cast<t_atom_long>(vyl::json::kFloatTextMax)))
        return false;
    char *out = writer_end(w);
    char *end = vyl::json::float_text(value, out);
    *end = '\0';
    w->w_used += end - out;
    return true;
}

bool put_long(t_jsonwriter *w, t_atom_long value)
{
    constexpr size_t kLongText = 20;
    if (!writer_reserve(w, kLongText))
        return false;
    char *out = writer_end(w);
    char *end = std::to_chars(out, out + kLongText, value).ptr;
    *end = '\0';
    w->w_used += end - out;
    return true;
}

/* The text "$" and the number, as a string; it needs no escapes. */
bool put_dollar(t_jsonwriter *w, t_atom_long value)
{
    char text[28] = "\"$";
    char *end = std::to_chars(text + 2, text + sizeof text - 1, value).ptr;
    *end++ = '"';
    return put(w, text, static_cast<size_t>(end - text));
}

bool put_dollsym(t_jsonwriter *w, t_symbol *s)
{
    if (!s || !s->s_name)
        return put(w, "\"\"");
    return put(w, "\"$") &&
           put_escaped_body(w, reinterpret_cast<const unsigned char *>(s->s_name), std::strlen(s->s_name)) &&
           put(w, "\"");
}

using vyl::json::Kind;
using vyl::json::KindMemo;
using vyl::json::kind_of;

/* Handed to jsonwriter_writeatomarray, any object that answers "getsize"
   and "getindex" with an atom to fill is written as an array.  Values
   inside containers are not asked: other containers answer those
   selectors with other shapes. */
Kind array_kind_of(t_object *o)
{
    const Kind kind = kind_of(o);
    const bool maybe_array = kind == Kind::Other || kind == Kind::String;
    if (maybe_array && object_getmethod(o, _sym_(getsize)) && object_getmethod(o, _sym_(getindex)))
        return Kind::OtherArray;
    return kind;
}

/* The walk is bound by memory latency, each record reached through the
   one before.  But the reader makes a document's records in the order of
   its text, so records of one size lie one after the other in the order
   the writer reads them: past each record read, the lines that the
   records of its size some keys on will take are loaded.  The address is
   only a hint to the prefetcher, never read, and costs nothing where the
   records lie elsewhere. */
constexpr uintptr_t kFurther = 2048;

void prefetch_further(const void *record)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(record) + kFurther;
    __builtin_prefetch(reinterpret_cast<const void *>(at));
    __builtin_prefetch(reinterpret_cast<const void *>(at + 64));
}

/* Arrays of dictionaries (the boxes and lines of a patcher) are bound by
   memory latency, one dependent load after another.  Elements further on
   are loaded in stages while the current one is written: the object, then
   the list and lock behind it, then the list's first link.  Ahead of a
   dictionary's lock only fields fixed for its life are read, and what may
   change under the lock is only handed to the prefetcher, never followed. */
constexpr t_atom_long kObjectsAhead = 12;
constexpr t_atom_long kPartsAhead = 6;
constexpr t_atom_long kFirstLinkAhead = 3;

t_dictionary *dictionary_at(const t_atom &a, KindMemo &kinds)
{
    if (a.a_type != ATOMTYPE_OBJ || !a.a_w.w_obj || kinds.of(a.a_w.w_obj) != Kind::Dictionary)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(a.a_w.w_obj);
}

void prefetch_dictionary_parts(const t_atom &a, KindMemo &kinds)
{
    if (t_dictionary *d = dictionary_at(a, kinds)) {
        __builtin_prefetch(d->d_entries);
        __builtin_prefetch(__atomic_load_n(&d->d_lock, __ATOMIC_ACQUIRE));
    }
}

void prefetch_first_link(const t_atom &a, KindMemo &kinds)
{
    t_dictionary *d = dictionary_at(a, kinds);
    if (d && d->d_entries)
        __builtin_prefetch(__atomic_load_n(&d->d_entries->l_head, __ATOMIC_RELAXED));
}

void prefetch_elements_ahead(const t_atom *atoms, t_atom_long index, t_atom_long count, KindMemo &kinds)
{
    if (index + kObjectsAhead < count && atoms[index + kObjectsAhead].a_type == ATOMTYPE_OBJ)
        __builtin_prefetch(atoms[index + kObjectsAhead].a_w.w_obj);
    if (index + kPartsAhead < count)
        prefetch_dictionary_parts(atoms[index + kPartsAhead], kinds);
    if (index + kFirstLinkAhead < count)
        prefetch_first_link(atoms[index + kFirstLinkAhead], kinds);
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
    KindMemo kinds;
    KeyMemo keys;

    t_kernel_err scalar(const t_atom &a);
    void drain();
    void begin(t_object *container, Kind kind);
    void end();
    bool next_item(Open &o, t_atom &item);
};

void ValueWriter::begin(t_object *container, Kind kind)
{
    Open o{container, kind, nullptr, 0, 0, 0, false};
    if (kind == Kind::Dictionary) {
        auto *d = reinterpret_cast<t_dictionary *>(container);
        /* The dictionary's own locking decides: a read-only one (every
           dictionary the reader makes) is walked without its lock. */
        o.locked = d->d_locking && dictionary_transaction_lock(d) == 0;
        o.next_entry = d->d_entries ? d->d_entries->l_head : nullptr;
        prefetch_further(d);
        prefetch_further(d->d_entries);
        o.saved_written = open_dictionary(w);
    } else {
        o.count = kind == Kind::AtomArray
                      ? reinterpret_cast<t_atomarray *>(container)->ac
                      : vyl::native::call_as<t_atom_long>(object_getmethod(container, _sym_(getsize)), container);
        open_array(w);
    }
    open.push_back(o);
}

void ValueWriter::end()
{
    const Open o = open.back();
    open.pop_back();
    if (o.kind == Kind::Dictionary) {
        close_dictionary(w, o.saved_written);
        if (o.locked)
            dictionary_transaction_unlock(reinterpret_cast<t_dictionary *>(o.container));
    } else {
        close_array(w);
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
        prefetch_further(o.next_entry);
        prefetch_further(entry);
        if (entry->e_value.a_type == ATOMTYPE_OBJ) {
            __builtin_prefetch(entry->e_value.a_w.w_obj);
            prefetch_further(entry->e_value.a_w.w_obj);
        }
        put_entry_start(w, entry->e_key, keys);
        item = entry->e_value;
        return true;
    }
    if (o.index >= o.count)
        return false;
    put_item_separator(w, o.index);
    if (o.kind == Kind::AtomArray) {
        const t_atom *atoms = reinterpret_cast<t_atomarray *>(o.container)->av;
        item = atoms[o.index];
        if (item.a_type == ATOMTYPE_OBJ)
            prefetch_further(item.a_w.w_obj);
        prefetch_elements_ahead(atoms, o.index, o.count, kinds);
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
        const Kind kind = kinds.of(o);
        if (kind == Kind::Dictionary || kind == Kind::AtomArray) {
            begin(o, kind);
            return 0;
        }
        if (kind == Kind::String) {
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

namespace vyl::json {

Kind kind_of(t_object *o)
{
    t_class *c = object_class(o);
    if (c && c == dictionary_getclass())
        return Kind::Dictionary;
    if (c && c == atomarray_getclass())
        return Kind::AtomArray;
    if (c && c == string_getclass())
        return Kind::String;
    return Kind::Other;
}

} // namespace vyl::json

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

t_atom_long jsonwriter_opendictionary(t_jsonwriter *writer)
{
    return writer && writer->w_output ? open_dictionary(writer) : 0;
}

void jsonwriter_closedictionary(t_jsonwriter *writer, t_atom_long opened)
{
    if (writer && writer->w_output)
        close_dictionary(writer, opened);
}

t_kernel_err jsonwriter_writekey(t_jsonwriter *writer, t_symbol *key)
{
    if (!writer || !writer->w_output)
        return -1;
    return put_key_pieces(writer, key, entry_follows(writer)) ? 0 : -1;
}

void jsonwriter_openarray(t_jsonwriter *writer)
{
    if (writer && writer->w_output)
        open_array(writer);
}

void jsonwriter_closearray(t_jsonwriter *writer)
{
    if (writer && writer->w_output)
        close_array(writer);
}

void jsonwriter_writeitemseparator(t_jsonwriter *writer, t_atom_long index)
{
    if (writer && writer->w_output)
        put_item_separator(writer, index);
}

t_kernel_err jsonwriter_writestring(t_jsonwriter *writer, const char *text)
{
    if (!writer || !writer->w_output)
        return -1;
    return put_string(writer, text) ? 0 : -1;
}
