/*
 * The JSON reader's straight pass: text as written documents hold it (no
 * escapes, no stray control bytes, numbers whose value is exact) read by
 * descent, each value taken whole where it starts, strings sixteen bytes
 * at a time and straight from the text, the atoms of open containers on
 * one stack kept by the thread between reads.  What it makes is what the
 * table's parse makes of the same text, and the reader is left with the
 * same state, position, line, column, mode and key.  At the first byte it
 * does not expect it frees what it made and gives up, leaving the text to
 * the table's parse, which judges and describes every error.
 */
#include <new>
#include <vector>

#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/object.h"
#include "json_internal.h"

namespace vyl::json {

namespace {

/* Deeper nesting is left to the table's parse, whose stack has no bound. */
constexpr int kDeepest = 64;
/* A stack grown past this by a large document is given back after it. */
constexpr size_t kStackKept = 4096;

thread_local std::vector<t_atom> t_stack;

class Direct {
public:
    Direct(t_jsonreader *reader, const unsigned char *text, t_atom_long length)
        : r(reader), text(text), p(text), end(text + length), base(t_stack.size())
    {}
    ~Direct();
    Direct(const Direct &) = delete;
    Direct &operator=(const Direct &) = delete;

    bool read(t_atom *result);

private:
    t_jsonreader *r;
    const unsigned char *const text;
    const unsigned char *p;
    const unsigned char *const end;
    const size_t base; /* the stack's size before this read */
    std::vector<t_atom> &stack = t_stack;
    t_atom_long line = 1;
    t_atom_long last_break = -1; /* where the last line break stands */
    int depth = 0;
    t_symbol *key = nullptr; /* the last key whose colon was read */

    bool at(unsigned char c) const
    {
        return p < end && *p == c;
    }
    void blanks()
    {
        if (p<end && * p> ' ')
            return;
        skip_blanks();
    }
    void skip_blanks();
    const unsigned char *string_end(const unsigned char *from) const;
    bool value();
    template <typename Item>
    bool items(unsigned char close, Item &&item);
    bool member();
    bool object();
    bool array();
    bool key_symbol(t_symbol **made);
    bool string();
    bool number();
    bool literal();
    bool push(const t_atom &a);
};

/* What is still on the stack when the read gives up is its own to free. */
Direct::~Direct()
{
    if (stack.size() > base)
        free_atoms_tree(stack.data() + base, static_cast<t_atom_long>(stack.size() - base));
    stack.resize(base);
    if (!base && stack.capacity() > kStackKept)
        std::vector<t_atom>().swap(stack);
}

/* Blanks count lines as the table does: every carriage return breaks one,
   and so does every line feed not just after one. */
void Direct::skip_blanks()
{
    for (; p < end; ++p) {
        const unsigned char c = *p;
        if (c == ' ' || c == '\t')
            continue;
        if (c == '\r' || (c == '\n' && (p == text || p[-1] != '\r')))
            ++line;
        else if (c != '\n')
            return;
        last_break = p - text;
    }
}

/* The first byte from `from` on that ends a plain string: its quote, a
   backslash, a control byte or a 0xA0 that is no part of a character; end
   when the text stops first. */
const unsigned char *Direct::string_end(const unsigned char *from) const
{
    const unsigned char *q = from;
    for (;;) {
        while (q + 16 <= end) {
            if (const unsigned stops = string_stops(load16(q))) {
                q += __builtin_ctz(stops);
                break;
            }
            q += 16;
        }
        if (q + 16 > end)
            while (q < end && *q >= 0x20 && *q != '"' && *q != '\\' && *q != 0xA0)
                ++q;
        if (q >= end || *q != 0xA0 || !nbsp_is_continuation(text, q - text))
            return q;
        ++q;
    }
}

bool Direct::push(const t_atom &a)
{
    try {
        stack.push_back(a);
        return true;
    } catch (const std::bad_alloc &) {
        /* Freed here: the stack holds only what it took. */
        t_atom lost = a;
        free_atoms_tree(&lost, 1);
        return false;
    }
}

bool Direct::key_symbol(t_symbol **made)
{
    const unsigned char *from = p + 1;
    const unsigned char *q = string_end(from);
    if (q >= end || *q != '"')
        return false;
    const auto length = static_cast<size_t>(q - from);
    const char *k = reinterpret_cast<const char *>(from);
    KeyCache::Head head;
    if (end - from >= static_cast<long>(KeyCache::kHeadBytes)) {
        head = key_head(k, length);
    } else {
        char near_end[KeyCache::kHeadBytes] = {};
        std::memcpy(near_end, k, static_cast<size_t>(end - from));
        head = key_head(near_end, length);
    }
    *made = cached_key_symbol(k, length, head);
    p = q + 1;
    return true;
}

bool Direct::string()
{
    const unsigned char *from = p + 1;
    const unsigned char *q = string_end(from);
    if (q >= end || *q != '"')
        return false;
    const t_atom a = string_atom(reinterpret_cast<const char *>(from), static_cast<size_t>(q - from), false);
    if (a.a_type == ATOMTYPE_NOTHING)
        return false;
    p = q + 1;
    return push(a);
}

/* The byte after the number is left to the container, which takes only
   those the table ends a number at. */
bool Direct::number()
{
    DirectNumber found;
    if (!read_exact_number(text, p - text, end - text, found))
        return false;
    t_atom a;
    if (found.state == kZero || found.state == kInteger) {
        a.a_type = ATOMTYPE_LONG;
        a.a_w.w_long = found.long_value;
    } else {
        a.a_type = ATOMTYPE_FLOAT;
        a.a_w.w_float = found.float_value;
    }
    p = text + found.end;
    return push(a);
}

/* true and false are the numbers 1 and 0; null is an empty atom. */
bool Direct::literal()
{
    auto spelled = [this](const char *word, size_t n) {
        if (end - p < static_cast<long>(n) || std::memcmp(p, word, n) != 0)
            return false;
        p += n;
        return true;
    };
    t_atom a = typed_atom(ATOMTYPE_LONG);
    if (spelled("true", 4))
        a.a_w.w_long = 1;
    else if (spelled("null", 4))
        a.a_type = ATOMTYPE_NOTHING;
    else if (!spelled("false", 5))
        return false;
    return push(a);
}

bool Direct::value()
{
    if (p >= end)
        return false;
    switch (*p) {
    case '{': return object();
    case '[': return array();
    case '"': return string();
    case 't':
    case 'f':
    case 'n': return literal();
    default: return (*p >= '0' && *p <= '9') || *p == '-' ? number() : false;
    }
}

/* The items of the container whose opening byte is at p, up to the byte
   that closes it, each read by item() with p on it and separated by
   commas. */
template <typename Item>
bool Direct::items(unsigned char close, Item &&item)
{
    if (++depth > kDeepest)
        return false;
    ++p;
    blanks();
    if (!at(close)) {
        for (;;) {
            if (!item())
                return false;
            blanks();
            if (!at(','))
                break;
            ++p;
            blanks();
        }
        if (!at(close))
            return false;
    }
    ++p;
    --depth;
    return true;
}

/* A key, its colon and its value, pushed as a pair. */
bool Direct::member()
{
    t_symbol *k = nullptr;
    if (!at('"') || !key_symbol(&k))
        return false;
    blanks();
    if (!at(':'))
        return false;
    ++p;
    key = k;
    t_atom named;
    named.a_type = ATOMTYPE_SYM;
    named.a_w.w_sym = k;
    if (!push(named))
        return false;
    blanks();
    return value();
}

/* Key and value pairs go onto the stack; the dictionary takes them in
   order as the table's parse hands them over, a repeated key keeping its
   first place and its last value. */
bool Direct::object()
{
    const size_t first = stack.size();
    if (!items('}', [this] { return member(); }))
        return false;
    /* An empty object forgets the last key, as the table's does. */
    if (stack.size() == first)
        key = nullptr;
    const t_atom_long keys = static_cast<t_atom_long>(stack.size() - first) / 2;
    t_dictionary *d = dictionary_new_readonly(slots_for_keys(keys));
    if (!d)
        return false;
    const t_atom_long stored = dictionary_fill_unshared(d, stack.data() + first, keys);
    if (stored < keys) {
        /* The values not stored stay on the stack, to be freed with it. */
        stack.erase(stack.begin() + static_cast<long>(first), stack.begin() + static_cast<long>(first + 2 * stored));
        t_atom a = object_atom(d);
        free_atoms_tree(&a, 1);
        return false;
    }
    stack.resize(first);
    return push(object_atom(d));
}

bool Direct::array()
{
    const size_t first = stack.size();
    if (!items(']', [this] { return value(); }))
        return false;
    const auto count = static_cast<long>(stack.size() - first);
    t_atomarray *array = atomarray_new(count, stack.data() + first);
    if (!array || atomarray_getsize(array) != count) {
        if (array)
            object_free(array);
        return false;
    }
    /* The array owns the atoms now and frees them with itself. */
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    stack.resize(first);
    return push(object_atom(array));
}

/* Only a dictionary or an array stands at the top, and only blanks after
   it. */
bool Direct::read(t_atom *result)
{
    blanks();
    if (!at('{') && !at('['))
        return false;
    if (!value())
        return false;
    blanks();
    if (p != end)
        return false;
    *result = stack.back();
    stack.pop_back();
    const t_atom_long length = end - text;
    r->r_position = length;
    r->r_state = kOk;
    r->r_line = line;
    r->r_column = length - last_break;
    r->r_key = key;
    return true;
}

} // namespace

bool read_direct(t_jsonreader *reader, const unsigned char *text, t_atom_long length, t_atom *result)
{
    Direct direct(reader, text, length);
    return direct.read(result);
}

} // namespace vyl::json
