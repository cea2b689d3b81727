/*
 * Private pieces shared by the JSON reader's files and the writer: the
 * reader's states and byte classes, the rule that tells a Latin-1 blank
 * 0xA0 from a byte inside a UTF-8 character, the parse work area, the
 * sixteen-byte scans of strings, the key cache, the atoms values become,
 * the straight pass over plain text, and the release of value trees
 * without recursion.
 */
#ifndef VYL_DATA_JSON_INTERNAL_H
#define VYL_DATA_JSON_INTERNAL_H

#include <cstdint>
#include <cstring>
#include <vector>

#include <emmintrin.h>

#include "vyl/jsonreader.h"
#include "vyl/jsonwriter.h"

namespace vyl::json {

enum State : int32_t {
    kStart = 0,
    kObjectOpen = 1,
    kArrayOpen = 2,
    kString = 3,
    kEscape = 4,
    kUnicode1 = 5,
    kUnicode4 = 8,
    kOk = 9,
    kTru = 12,
    kFals = 16,
    kNul = 19,
    kMinus = 20,
    kZero = 21,
    kInteger = 22,
    kFraction = 23,
    kExponentDigits = 26,
    kColonExpected = 27,
    kValueExpected = 28,
    kKeyExpected = 29,
    kStateCount = 30
};

enum Action : int32_t {
    kCloseEmptyObject = -9,
    kOpenObject = -8,
    kCloseObject = -7,
    kOpenArray = -6,
    kCloseArray = -5,
    kCloseString = -4,
    kComma = -3,
    kColon = -2,
    kError = -1
};

/* Byte classes 0..30 are those of the transition table; the rest are
   handled before the table is consulted. */
enum ByteClass : uint8_t {
    kSpace = 0,
    kWhite = 1,
    kOther = 30,
    kClassCount = 31,
    kSkipped = 31,   /* control bytes that vanish wherever they stand */
    kEnd = 32,       /* 0x00 */
    kNbsp = 33       /* 0xA0: white or part of a character, by context */
};

inline bool is_number_state(int32_t state)
{
    return state >= kMinus && state <= kExponentDigits;
}

inline bool is_digit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

/* A number read straight from the text: where it ends, the state the table
   is in after its last byte, and its value. */
struct DirectNumber {
    t_atom_long end = 0;
    int32_t state = kStart;
    t_atom_long long_value = 0;
    double float_value = 0;
};

/* How a number starting at some byte reads: with its value computed
   exactly, as a complete number whose value needs the general conversion
   of its text, or not as a number followed by more text. */
enum class NumberRead { kNone, kExact, kGeneral };

/* Scans the number that starts at `from` (a '-' or a digit) as the table
   takes its bytes.  kExact fills the whole of out; kGeneral only its end
   and state, the value being that of the text from `from` to the end. */
NumberRead scan_number(const unsigned char *text, t_atom_long from, t_atom_long length, DirectNumber &out);

/* scan_number for a text whose last byte can end no number (a closing
   bracket or a blank), which stops every number before the text ends and
   spares the scan its checks for the end. */
NumberRead scan_number_stopped(const unsigned char *text, t_atom_long from, t_atom_long length, DirectNumber &out);

/* Whether a document's last byte is one that a document may end with and
   no number holds: a closing bracket or a blank. */
inline bool ends_outside_numbers(unsigned char c)
{
    return c == ']' || c == '}' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/* Reads the number that starts at `from` when its value is exact without
   the general conversion and the text goes on after it; false otherwise,
   and the reader takes it a byte at a time. */
inline bool read_exact_number(const unsigned char *text, t_atom_long from, t_atom_long length, DirectNumber &out)
{
    return scan_number(text, from, length, out) == NumberRead::kExact;
}

/* Whole numbers end in the integer states; the others have a fraction or
   an exponent and are floats. */
inline bool is_whole_number(int32_t state)
{
    return state == kZero || state == kInteger;
}

inline void put_number(t_atom *a, const DirectNumber &found)
{
    if (is_whole_number(found.state)) {
        a->a_type = ATOMTYPE_LONG;
        a->a_w.w_long = found.long_value;
    } else {
        a->a_type = ATOMTYPE_FLOAT;
        a->a_w.w_float = found.float_value;
    }
}

/* The halves of a UTF-16 surrogate pair written as two escapes: where the
   text stood just after a high half's stand-in, and that half. */
struct PendingSurrogate {
    t_atom_long end = -1;
    uint32_t high = 0;
};

/* Appends the character of a backslash-u escape's code to the text of
   `length` bytes at `text`, which has room for four more, and returns the
   new length.  A low half right after a high one replaces the high half's
   stand-in with the four-byte character of the pair; a half without its
   partner cannot be written as UTF-8 and becomes the replacement
   character. */
t_atom_long append_escaped_code(char *text, t_atom_long length, uint32_t code, PendingSurrogate &pending);

/* The value of a hexadecimal digit, either case. */
inline unsigned hex_value(unsigned char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

inline bool is_hex_digit(unsigned char c)
{
    return is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

/* The byte a one-letter escape stands for: the letter itself for the
   quote, the backslash and the slash, 0 for a letter that is no escape. */
inline char escaped_byte(unsigned char letter)
{
    switch (letter) {
    case '"':
    case '\\':
    case '/': return static_cast<char>(letter);
    case 'b': return 0x08;
    case 'f': return 0x0C;
    case 'n': return 0x0A;
    case 'r': return 0x0D;
    case 't': return 0x09;
    default: return 0;
    }
}

/* A 0xA0 at index i is part of a UTF-8 character when the bytes before it
   make it a continuation byte; otherwise it is a Latin-1 blank. */
inline bool nbsp_is_continuation(const unsigned char *text, int64_t i)
{
    auto at = [&](int64_t k) -> unsigned { return k >= 0 ? text[k] : 0u; };
    auto lead = [](unsigned b, unsigned low) { return b >= low && b <= 0xF7; };
    auto cont = [](unsigned b) { return b >= 0x80 && b <= 0xBF; };
    return lead(at(i - 1), 0xC0) || (cont(at(i - 1)) && lead(at(i - 2), 0xE0)) ||
           (cont(at(i - 1)) && cont(at(i - 2)) && lead(at(i - 3), 0xF0));
}

/* One stack entry: a mode and the atoms collected for it.  Entries are
   kept and reused between pushes, so their blocks are allocated once. */
struct Entry {
    int32_t mode = 0;
    t_atom_long count = 0;
    t_atom_long capacity = 0;
    t_atom *atoms = nullptr;
};

/* Keys repeat throughout a document and from one document to the next;
   remembering the symbol of each key text spares the symbol table's lock
   and hash for all but the first.  Symbols are never freed, so a thread
   keeps one cache for all its parses (a patcher is parsed box by box).  A
   slot keeps the first sixteen bytes of its key, zero past the key's end,
   so that most keys are told apart by two word compares. */
struct KeyCache {
    static constexpr size_t kHeadBytes = 16;
    struct Head {
        uint64_t word[2] = {0, 0};
        bool operator==(const Head &o) const { return word[0] == o.word[0] && word[1] == o.word[1]; }
    };
    struct Slot {
        Head head;
        uint32_t length = 0;
        t_symbol *symbol = nullptr;
    };
    /* Documents use a few dozen key texts. */
    static constexpr size_t kSlots = 256;
    Slot slots[kSlots];
};

/* The first sixteen bytes of a key, zero past its end; sixteen bytes from
   the key on must be readable. */
inline KeyCache::Head key_head(const char *key, size_t length)
{
    KeyCache::Head head;
    std::memcpy(head.word, key, KeyCache::kHeadBytes);
    auto keep = [](uint64_t word, size_t bytes) { return word & ~(~uint64_t{0} << 8 * bytes); };
    if (length < 8) {
        head.word[0] = keep(head.word[0], length);
        head.word[1] = 0;
    } else if (length < KeyCache::kHeadBytes) {
        head.word[1] = keep(head.word[1], length - 8);
    }
    return head;
}

/* The symbol of a key text of length bytes, remembered by the calling
   thread's key cache; head is key_head of the key.  The text needs no NUL
   after it. */
t_symbol *cached_key_symbol(const char *key, size_t length, const KeyCache::Head &head);

/* Sixteen bytes at a time: the bit of each byte that equals c. */
inline unsigned bytes_equal(__m128i v, char c)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}

inline __m128i load16(const unsigned char *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

/* The bytes that stop a run of plain string bytes: those below 0x20, the
   double quote, the backslash and 0xA0.  Flipping bit 1 moves the quote
   (0x22) to 0x20 and keeps the control bytes below it, so one unsigned
   compare finds them all. */
inline unsigned string_stops(__m128i v)
{
    const __m128i flipped = _mm_xor_si128(v, _mm_set1_epi8(0x02));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(flipped, _mm_set1_epi8(0x20)), flipped);
    const __m128i other =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\')), _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xA0))));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, other)));
}

/* A read dictionary's slot count: one slot per key (the table makes the
   count odd), so a small dictionary carries a small slot array and a large
   one never needs to grow. */
inline long slots_for_keys(t_atom_long keys)
{
    constexpr t_atom_long kMost = 1L << 30;
    return static_cast<long>(keys < 1 ? 1 : keys < kMost ? keys : kMost);
}

inline t_atom object_atom(void *object)
{
    t_atom a;
    a.a_type = ATOMTYPE_OBJ;
    a.a_w.w_obj = static_cast<t_object *>(object);
    return a;
}

inline t_atom typed_atom(short type)
{
    t_atom a;
    a.a_type = type;
    a.a_w.w_long = 0;
    return a;
}

/* The atom a string value of n bytes becomes: the separators ";" and ","
   and the dollar arguments "$1" and "$1name" as those atoms unless an
   escape was written to keep them text, anything else a string object
   (whose text, after an escape, ends at its first NUL).  NOTHING when the
   string cannot be made. */
t_atom string_atom(const char *t, size_t n, bool escaped);

/* Work area of one parse, hung on the reader while the parse runs. */
struct jsonreader_work {
    std::vector<Entry> entries;   /* entries[0..depth) are live; the last is the top */
    size_t depth = 0;
    t_atom_long failure = 0;      /* the token could not grow */
    PendingSurrogate surrogate;   /* of the string being read */
};

/* Reads text made only of what written documents hold (no escapes, no
   stray control bytes, numbers whose value is exact) by descent, leaving
   the reader as the table's parse would: false, with nothing made and the
   reader untouched, at the first byte it does not expect, and the table's
   parse then reads the text from its start (json_direct.cpp). */
bool read_direct(t_jsonreader *reader, const unsigned char *text, t_atom_long length, t_atom *result);

/* jsonreader_parse_len with the reader's shortcuts through runs of bytes
   switched off, so that every byte takes its own table step; the parse the
   shortcuts must agree with in every result, position and counter. */
t_kernel_err parse_stepwise(t_jsonreader *reader, const char *text, t_atom_long length, t_atom *result);

/* Frees a tree of dictionaries, atom arrays and other objects held by the
   atoms, with an explicit stack instead of the containers' own recursion,
   so that any depth of nesting can be released. */
void free_atoms_tree(t_atom *atoms, t_atom_long count);

struct RawMethod {
    method fn;
    const char *name;
};

/* Makes a class whose methods all take raw arguments and registers it in
   "nobox"; NULL when the class cannot be made. */
t_class *register_raw_class(const char *name, method constructor, method destructor, long size,
                            std::initializer_list<RawMethod> methods);

/* Grows the writer's output to twice what extra bytes and the NUL after
   them need; false when the handle cannot grow. */
bool writer_grow(t_jsonwriter *w, t_atom_long extra);

/* Makes room for extra bytes and the NUL after them in the writer's
   output.  Called for every piece written, so the common case (room
   enough) stays inline. */
inline bool writer_reserve(t_jsonwriter *w, t_atom_long extra)
{
    return w->w_used + extra + 1 <= w->w_capacity || writer_grow(w, extra);
}

/* Indentation stops growing at this level. */
constexpr t_atom_long kWriterMaxIndent = 511;

/* kWriterMaxIndent tabs, for the indentation of any level. */
const char *writer_tabs();

/* Tabs for the writer's level: the level, at most kWriterMaxIndent, and
   none below 1. */
inline size_t writer_indent_width(const t_jsonwriter *w)
{
    const t_atom_long level = w->w_level < kWriterMaxIndent ? w->w_level : kWriterMaxIndent;
    return level <= 0 ? 0 : static_cast<size_t>(level);
}

inline char *writer_end(t_jsonwriter *w)
{
    return *w->w_output + w->w_used;
}

inline bool writer_append(t_jsonwriter *w, const char *bytes, size_t n)
{
    if (!writer_reserve(w, static_cast<t_atom_long>(n)))
        return false;
    char *end = writer_end(w);
    std::memcpy(end, bytes, n);
    end[n] = '\0';
    w->w_used += static_cast<t_atom_long>(n);
    return true;
}

} // namespace vyl::json

struct jsonreader_stack : vyl::json::jsonreader_work {};

#endif
