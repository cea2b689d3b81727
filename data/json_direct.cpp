/*
 * The JSON reader's straight pass: text as written documents hold it (no
 * stray control bytes, blanks or NULs) read by descent, each value taken
 * whole where it starts, strings sixteen bytes at a time and straight from
 * the text unless they hold escapes, which are undone into a buffer the
 * thread keeps, numbers computed exactly where they can be and otherwise
 * converted from their text, the atoms of open containers on one stack
 * kept by the thread between reads (a long array's moved off it, a batch
 * at a time, into the block the array keeps).  What it makes is what the
 * table's parse makes of the same text, and the reader is left with the
 * same state, position, line, column, mode and key.  At the first byte it
 * does not expect it frees what it made and gives up, leaving the text to
 * the table's parse, which judges and describes every error.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/numtext.h"
#include "vyl/internal/object.h"
#include "json_internal.h"

namespace vyl::json {

namespace {

/* Deeper nesting is left to the table's parse, whose stack has no bound. */
constexpr int kDeepest = 64;
/* A stack grown past this by a large document is given back after it. */
constexpr size_t kStackKept = 4096;

thread_local std::vector<t_atom> t_stack;
/* Strings with escapes are undone here, numbers copied here for their
   conversion; a buffer kept grown past this is given back after the read. */
thread_local std::vector<char> t_scratch;
constexpr size_t kScratchKept = 4096;

/* An array longer than this moves its items off the stack, a batch of
   this many at a time, into a block of its own (ArrayBlock). */
constexpr size_t kArrayBatch = 1024;

/* The items of a long array, appended a batch at a time from the stack
   into a block grown in place that the array then takes as it is, so that
   each item is copied once and the stack stays small.  Until the array
   takes it, what it holds is its own to free. */
class ArrayBlock {
public:
    ArrayBlock() = default;
    ~ArrayBlock()
    {
        if (!atoms_)
            return;
        free_atoms_tree(atoms_, static_cast<t_atom_long>(count_));
        sysmem_freeptr(atoms_);
    }
    ArrayBlock(const ArrayBlock &) = delete;
    ArrayBlock &operator=(const ArrayBlock &) = delete;

    bool empty() const
    {
        return !count_;
    }
    /* Moves the stack's atoms from `first` on to the block's end; false,
       leaving them on the stack, when the block cannot grow. */
    bool take(std::vector<t_atom> &stack, size_t first);
    /* An array of the block's atoms, null when it cannot be made. */
    t_atomarray *make_array();

private:
    t_atom *atoms_ = nullptr;
    size_t count_ = 0;
    size_t capacity_ = 0;

    bool resize(size_t capacity);
};

bool ArrayBlock::resize(size_t capacity)
{
    char *grown = sysmem_resizeptr(atoms_, capacity * sizeof(t_atom));
    if (!grown)
        return false;
    atoms_ = reinterpret_cast<t_atom *>(grown);
    capacity_ = capacity;
    return true;
}

bool ArrayBlock::take(std::vector<t_atom> &stack, size_t first)
{
    const size_t n = stack.size() - first;
    if (count_ + n > capacity_ && !resize(std::max(2 * capacity_, count_ + n)))
        return false;
    std::memcpy(atoms_ + count_, stack.data() + first, n * sizeof(t_atom));
    count_ += n;
    stack.resize(first);
    return true;
}

t_atomarray *ArrayBlock::make_array()
{
    /* The array's block holds exactly its atoms. */
    if (capacity_ > count_ && !resize(count_))
        return nullptr;
    t_atomarray *array = atomarray_adopt(static_cast<t_atom_long>(count_), atoms_);
    if (array) {
        atoms_ = nullptr;
        count_ = capacity_ = 0;
    }
    return array;
}

/* A string's text, in the document or in the scratch buffer.  `escaped`
   when it held a backslash-u escape: the text then ends at its first NUL.
   `readable` bytes from its start may be read, at least its length. */
struct StringText {
    const char *bytes = nullptr;
    size_t length = 0;
    size_t readable = 0;
    bool escaped = false;
};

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
    bool move_batch(size_t first, ArrayBlock *&block);
    bool end_long_array(bool read, size_t first, ArrayBlock *block);
    bool push_array(t_atomarray *array);
    bool string_text(StringText &out);
    bool unescape(const unsigned char *stop, StringText &out);
    bool key_symbol(t_symbol **made);
    bool string();
    bool number();
    bool convert_number(DirectNumber &found);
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
    if (t_scratch.capacity() > kScratchKept)
        std::vector<char>().swap(t_scratch);
}

/* Blanks count lines as the table does: every carriage return breaks one,
   and so does every line feed not just after one.  Byte by byte: the runs
   of written text are short, and a wide search costs them more than it
   saves. */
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

/* The atom is copied field by field: it was just written so, and reading
   it whole would wait for those writes to land. */
bool Direct::push(const t_atom &a)
{
    try {
        t_atom &slot = stack.emplace_back();
        slot.a_type = a.a_type;
        slot.a_w = a.a_w;
        return true;
    } catch (const std::bad_alloc &) {
        /* Freed here: the stack holds only what it took. */
        t_atom lost = a;
        free_atoms_tree(&lost, 1);
        return false;
    }
}

/* The text of the string whose opening quote is at p; p goes past its
   closing quote. */
bool Direct::string_text(StringText &out)
{
    const unsigned char *from = p + 1;
    const unsigned char *q = string_end(from);
    if (q < end && *q == '\\')
        return unescape(q, out);
    if (q >= end || *q != '"')
        return false;
    out.bytes = reinterpret_cast<const char *>(from);
    out.length = static_cast<size_t>(q - from);
    out.readable = static_cast<size_t>(end - from);
    out.escaped = false;
    p = q + 1;
    return true;
}

/* The string's text with its escapes undone, from its first backslash at
   `stop` on.  The table takes each escape's bytes the same way; what it
   refuses, a stray byte or the text's end, is left to it here. */
bool Direct::unescape(const unsigned char *stop, StringText &out)
{
    std::vector<char> &undone = t_scratch;
    PendingSurrogate pending;
    bool any_code = false;
    const unsigned char *from = p + 1;
    try {
        undone.clear();
        for (;;) {
            undone.insert(undone.end(), from, stop);
            if (stop >= end || *stop != '\\')
                break;
            if (end - stop < 2)
                return false;
            if (stop[1] == 'u') {
                if (end - stop < 6)
                    return false;
                uint32_t code = 0;
                for (int i = 2; i < 6; ++i) {
                    if (!is_hex_digit(stop[i]))
                        return false;
                    code = code << 4 | hex_value(stop[i]);
                }
                const auto at = static_cast<t_atom_long>(undone.size());
                undone.resize(undone.size() + 4);
                undone.resize(static_cast<size_t>(append_escaped_code(undone.data(), at, code, pending)));
                any_code = true;
                from = stop + 6;
            } else {
                const char c = escaped_byte(stop[1]);
                if (!c)
                    return false;
                undone.push_back(c);
                from = stop + 2;
            }
            stop = string_end(from);
        }
        if (stop >= end || *stop != '"')
            return false;
        out.length = undone.size();
        /* The NUL after the text, and the rest of the sixteen bytes a key's
           head is read from. */
        undone.resize(undone.size() + KeyCache::kHeadBytes, '\0');
    } catch (const std::bad_alloc &) {
        return false;
    }
    out.bytes = undone.data();
    out.readable = undone.size();
    out.escaped = any_code;
    p = stop + 1;
    return true;
}

bool Direct::key_symbol(t_symbol **made)
{
    StringText key;
    if (!string_text(key))
        return false;
    const size_t length = key.escaped ? std::strlen(key.bytes) : key.length;
    KeyCache::Head head;
    if (key.readable >= KeyCache::kHeadBytes) {
        head = key_head(key.bytes, length);
    } else {
        char near_end[KeyCache::kHeadBytes] = {};
        std::memcpy(near_end, key.bytes, key.readable);
        head = key_head(near_end, length);
    }
    *made = cached_key_symbol(key.bytes, length, head);
    return true;
}

bool Direct::string()
{
    StringText s;
    if (!string_text(s))
        return false;
    const t_atom a = string_atom(s.bytes, s.length, s.escaped);
    if (a.a_type == ATOMTYPE_NOTHING)
        return false;
    return push(a);
}

/* The general conversion of the number's text, as the table converts the
   token it collected. */
bool Direct::convert_number(DirectNumber &found)
{
    const auto length = static_cast<size_t>(found.end - (p - text));
    try {
        t_scratch.assign(p, p + length);
        t_scratch.push_back('\0');
    } catch (const std::bad_alloc &) {
        return false;
    }
    if (is_whole_number(found.state)) {
        found.long_value = 0;
        numtext_parse_long(t_scratch.data(), &found.long_value);
    } else {
        found.float_value = 0;
        numtext_parse_double(t_scratch.data(), &found.float_value);
    }
    return true;
}

/* The byte after the number is left to the container, which takes only
   those the table ends a number at. */
bool Direct::number()
{
    DirectNumber found;
    const NumberRead read = scan_number_stopped(text, p - text, end - text, found);
    if (read == NumberRead::kNone || (read == NumberRead::kGeneral && !convert_number(found)))
        return false;
    t_atom a;
    put_number(&a, found);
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
    ArrayBlock *block = nullptr; /* made when the items fill a batch */
    auto item = [this, first, &block] {
        return value() && (stack.size() - first < kArrayBatch || move_batch(first, block));
    };
    const bool read = items(']', item);
    if (block)
        return end_long_array(read, first, block);
    if (!read)
        return false;
    const auto count = static_cast<long>(stack.size() - first);
    t_atomarray *array = atomarray_new(count, stack.data() + first);
    if (!array || atomarray_getsize(array) != count) {
        if (array)
            object_free(array);
        return false;
    }
    stack.resize(first);
    return push_array(array);
}

/* The long array's path stays out of line, so that reading a short array
   keeps nothing of it. */
__attribute__((noinline)) bool Direct::move_batch(size_t first, ArrayBlock *&block)
{
    if (!block)
        block = new (std::nothrow) ArrayBlock;
    return block && block->take(stack, first);
}

/* Ends a long array once its items are read (read) or the read gave up,
   and frees its block. */
__attribute__((noinline)) bool Direct::end_long_array(bool read, size_t first, ArrayBlock *block)
{
    const std::unique_ptr<ArrayBlock> owned(block);
    return read && owned->take(stack, first) && push_array(owned->make_array());
}

bool Direct::push_array(t_atomarray *array)
{
    if (!array)
        return false;
    /* The array owns the atoms now and frees them with itself. */
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    return push(object_atom(array));
}

/* Only a dictionary or an array stands at the top, and only blanks after
   it, so the text's last byte stops any number before the text ends. */
bool Direct::read(t_atom *result)
{
    if (p == end || !ends_outside_numbers(end[-1]))
        return false;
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
