/*
 * The JSON reader's single pass: every byte is put into a class, a table
 * of states and classes gives the next state or an action, and a stack of
 * entries collects the atoms of each open container.  Finished values move
 * down the stack: scalars when they end, arrays and dictionaries when their
 * entry is popped.  A dictionary entry collects key and value pairs and
 * makes the dictionary when it closes, sized for the pairs it holds.
 *
 * The table is the whole grammar.  Shortcuts skip only table steps whose
 * outcome is known: between tokens, runs of blanks are counted sixteen
 * bytes at a time with their line breaks, strings are copied in runs of
 * plain bytes found the same way, a number is read straight from the text
 * when its value can be computed exactly (json_number.cpp), and
 * punctuation goes straight to its action.  Anything unusual takes the table a byte at a time; with the
 * shortcuts off, every byte does, which is what they are checked against.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>

#include <emmintrin.h>

#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/numtext.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"
#include "json_internal.h"

namespace {

using namespace vyl::json;

enum Class : uint8_t {
    cLBrace = 2, cRBrace, cLBracket, cRBracket, cColon, cComma,
    cQuote, cBackslash, cSlash, cPlus, cMinus, cDot, cZero, cDigit,
    ca, cb, cc, cd, ce, cf, cl, cn, cr, cs, ct, cu, cHexUpper, cE
};

constexpr std::array<uint8_t, 256> make_classes()
{
    std::array<uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = b < 0x20 ? kSkipped : kOther;
    t[0x00] = kEnd;
    t['\t'] = t['\n'] = t['\r'] = kWhite;
    t[' '] = kSpace;
    t[0xA0] = kNbsp;
    const char *punct = "{}[]:,\"\\/+-.";
    for (int i = 0; punct[i]; ++i)
        t[static_cast<unsigned char>(punct[i])] = static_cast<uint8_t>(cLBrace + i);
    t['0'] = cZero;
    for (int b = '1'; b <= '9'; ++b)
        t[b] = cDigit;
    const char *letters = "abcdeflnrstu";
    for (int i = 0; letters[i]; ++i)
        t[static_cast<unsigned char>(letters[i])] = static_cast<uint8_t>(ca + i);
    t['A'] = t['B'] = t['C'] = t['D'] = t['F'] = cHexUpper;
    t['E'] = cE;
    return t;
}

constexpr std::array<uint8_t, 256> kClasses = make_classes();

/* Rows are padded to a power of two, so a step indexes with a shift. */
constexpr int kRowWidth = 32;
static_assert(kClassCount <= kRowWidth, "a row holds every class");
using Table = std::array<std::array<int8_t, kRowWidth>, kStateCount>;

constexpr void set(Table &t, int state, std::initializer_list<int> classes, int next)
{
    for (int c : classes)
        t[state][c] = static_cast<int8_t>(next);
}

constexpr void set_blanks(Table &t, int state, int next)
{
    set(t, state, {kSpace, kWhite}, next);
}

/* What may start a value: in an open array and after ':' or ','. */
constexpr void set_value_starts(Table &t, int state)
{
    set(t, state, {cLBrace}, kOpenObject);
    set(t, state, {cLBracket}, kOpenArray);
    set(t, state, {cQuote}, kString);
    set(t, state, {cMinus}, kMinus);
    set(t, state, {cZero}, kZero);
    set(t, state, {cDigit}, kInteger);
    set(t, state, {cf}, 13);
    set(t, state, {cn}, 17);
    set(t, state, {ct}, 10);
}

/* What may end a value. */
constexpr void set_value_ends(Table &t, int state)
{
    set_blanks(t, state, kOk);
    set(t, state, {cRBrace}, kCloseObject);
    set(t, state, {cRBracket}, kCloseArray);
    set(t, state, {cComma}, kComma);
}

constexpr Table make_table()
{
    Table t{};
    for (auto &row : t)
        for (auto &cell : row)
            cell = kError;

    set_blanks(t, kStart, kStart);
    set(t, kStart, {cLBrace}, kOpenObject);
    set(t, kStart, {cLBracket}, kOpenArray);

    set_blanks(t, kObjectOpen, kObjectOpen);
    set(t, kObjectOpen, {cRBrace}, kCloseEmptyObject);
    set(t, kObjectOpen, {cQuote}, kString);

    set_blanks(t, kArrayOpen, kArrayOpen);
    set_value_starts(t, kArrayOpen);
    set(t, kArrayOpen, {cRBracket}, kCloseArray);

    for (int c = 0; c < kClassCount; ++c)
        t[kString][c] = static_cast<int8_t>(c == kWhite ? int(kError) : int(kString));
    set(t, kString, {cQuote}, kCloseString);
    set(t, kString, {cBackslash}, kEscape);

    set(t, kEscape, {cQuote, cBackslash, cSlash, cb, cf, cn, cr, ct}, kString);
    set(t, kEscape, {cu}, kUnicode1);
    for (int s = kUnicode1; s < kUnicode4; ++s)
        set(t, s, {cZero, cDigit, ca, cb, cc, cd, ce, cf, cHexUpper, cE}, s + 1);
    set(t, kUnicode4, {cZero, cDigit, ca, cb, cc, cd, ce, cf, cHexUpper, cE}, kString);

    set_blanks(t, kOk, kOk);
    set(t, kOk, {cRBrace}, kCloseObject);
    set(t, kOk, {cRBracket}, kCloseArray);
    set(t, kOk, {cComma}, kComma);

    set(t, 10, {cr}, 11);
    set(t, 11, {cu}, kTru);
    set(t, kTru, {ce}, kOk);
    set(t, 13, {ca}, 14);
    set(t, 14, {cl}, 15);
    set(t, 15, {cs}, kFals);
    set(t, kFals, {ce}, kOk);
    set(t, 17, {cu}, 18);
    set(t, 18, {cl}, kNul);
    set(t, kNul, {cl}, kOk);

    set(t, kMinus, {cZero}, kZero);
    set(t, kMinus, {cDigit}, kInteger);
    /* A zero integer part takes an exponent as well as a fraction: "0e5"
       is a number like "0.0e5". */
    set_value_ends(t, kZero);
    set(t, kZero, {cDot}, kFraction);
    set(t, kZero, {ce, cE}, 24);
    set_value_ends(t, kInteger);
    set(t, kInteger, {cDot}, kFraction);
    set(t, kInteger, {cZero, cDigit}, kInteger);
    set(t, kInteger, {ce, cE}, 24);
    set_value_ends(t, kFraction);
    set(t, kFraction, {cZero, cDigit}, kFraction);
    set(t, kFraction, {ce, cE}, 24);
    set(t, 24, {cPlus, cMinus}, 25);
    set(t, 24, {cZero, cDigit}, kExponentDigits);
    set(t, 25, {cZero, cDigit}, kExponentDigits);
    set_value_ends(t, kExponentDigits);
    set(t, kExponentDigits, {cZero, cDigit}, kExponentDigits);

    set_blanks(t, kColonExpected, kColonExpected);
    set(t, kColonExpected, {cColon}, kColon);

    set_blanks(t, kValueExpected, kValueExpected);
    set_value_starts(t, kValueExpected);

    set_blanks(t, kKeyExpected, kKeyExpected);
    set(t, kKeyExpected, {cQuote}, kString);
    return t;
}

constexpr Table kTable = make_table();

/* Bytes that stay in a string and are stored as they are. */
constexpr std::array<bool, 256> make_plain()
{
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = kClasses[b] != kWhite && kClasses[b] != kSkipped && kClasses[b] != kEnd && kClasses[b] != kNbsp &&
               kClasses[b] != cQuote && kClasses[b] != cBackslash;
    return t;
}

constexpr std::array<bool, 256> kPlain = make_plain();

/* The blanks that never change a state outside strings and numbers. */
bool is_blank(unsigned char c)
{
    return kClasses[c] <= kWhite;
}

uint64_t mix_word(uint64_t hash, uint64_t word)
{
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
    return hash ^ hash >> 29;
}

/* Keys are hashed eight bytes at a time from their head on; the last few
   bytes of a longer key are the last eight bytes of the key, shifted down
   to those not yet hashed. */
uint64_t key_hash(const char *key, size_t length, const KeyCache::Head &head)
{
    uint64_t hash = mix_word(mix_word(length * 0x9E3779B97F4A7C15ULL, head.word[0]), head.word[1]);
    size_t i = KeyCache::kHeadBytes;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, key + i, 8);
        hash = mix_word(hash, word);
    }
    if (i >= length)
        return hash;
    uint64_t rest;
    std::memcpy(&rest, key + length - 8, 8);
    return mix_word(hash, rest >> 8 * (8 - (length - i)));
}

constexpr t_atom_long kTokenStart = 8192;
static_assert(kTokenStart >= KeyCache::kHeadBytes, "a key's head is read from the token whole");
constexpr t_atom_long kEntryStart = 8;

class Parser {
public:
    Parser(t_jsonreader *reader, jsonreader_work *work, bool fast) : r(reader), w(work), fast(fast) {}

    t_kernel_err run(t_atom *result);

private:
    t_jsonreader *r;
    jsonreader_work *w;
    const bool fast;             /* take the run shortcuts; off, every byte takes a table step */
    const unsigned char *text = nullptr;
    t_atom_long length = 0;
    t_atom_long pos = 0;
    t_atom_long line = 1;
    t_atom_long column = 1;
    int32_t state = kStart;
    bool number_ready = false;   /* the number being read has its value in `number` */
    DirectNumber number;

    Entry *top() { return w->depth ? &w->entries[w->depth - 1] : nullptr; }
    int32_t top_mode() { return w->depth ? top()->mode : -1; }

    bool append(Entry *e, const t_atom *atoms, t_atom_long count)
    {
        if (!make_room(e, count))
            return false;
        std::copy(atoms, atoms + count, e->atoms + e->count);
        e->count += count;
        return true;
    }
    bool append_top(const t_atom &a) { return w->depth && append(top(), &a, 1); }
    bool make_room(Entry *e, t_atom_long count) { return e->count + count <= e->capacity || grow_entry(e, count); }
    bool grow_entry(Entry *e, t_atom_long count);
    t_atom *new_top_atom();
    bool push(int32_t mode);
    /* The entry of a container (or of its next key) on an entry kept from
       before, as most are, without push's call. */
    bool push_open(int32_t mode)
    {
        if (w->depth == w->entries.size())
            return push(mode);
        Entry &e = w->entries[w->depth++];
        e.mode = mode;
        e.count = 0;
        return true;
    }
    bool pop(int32_t mode);
    bool hand_down(Entry *e, Entry *parent);
    bool key_to_value();
    bool colon()
    {
        state = kValueExpected;
        return key_to_value();
    }
    bool comma();
    bool pair_down(Entry *e);
    bool value_to_key();
    bool close_object();
    bool close_dictionary(Entry *e, Entry *parent);

    bool grow_token(t_atom_long needed);
    /* Room for one more byte (or one escape's character); false when the
       token could not grow. */
    bool token_room() { return r->r_tokenlength < r->r_tokencapacity - 8 || grow_token(r->r_tokenlength + 1); }
    /* A string or number begins. */
    void reset_token()
    {
        r->r_tokenlength = 0;
        r->r_escaped = 0;
        w->surrogate = {};
    }
    void store_token(int32_t before, unsigned char byte);
    void store_unicode();
    void copy_plain_run();
    /* Most runs are one blank, counted here without the wide search. */
    void skip_blanks()
    {
        while (pos + 1 < length && text[pos + 1] == ' ') {
            ++pos;
            ++column;
        }
        if (pos + 1 < length && is_blank(text[pos + 1]) && !skip_line_indent())
            skip_blank_run();
    }
    bool skip_line_indent();
    void skip_blank_run();
    void count_breaks(unsigned cr, unsigned lf, int run, bool cr_before);
    void copy_number_run();
    enum class Read { kNot, kRead, kFailed };
    Read read_numbers();
    bool take_number_end();
    bool exact_number_at(t_atom_long from, DirectNumber &out) const;
    void take_number(const DirectNumber &found);

    enum class Step { kNext, kEnd, kFail };
    Step step_byte();
    void count_break(unsigned char byte);
    bool advance(int32_t next);
    bool shortcut();
    bool take_string();
    bool take_short_string();
    bool take_string_end();

    bool end_number();
    bool end_literal();
    bool perform(int32_t action);
    bool close_string();
    t_symbol *key_symbol();
    /* The length of the token's text.  Only a backslash-u escape can put a
       NUL into the token, and the text (a symbol's name, a string's text)
       ends there. */
    size_t token_text_length() const
    {
        return r->r_escaped ? std::strlen(r->r_token) : static_cast<size_t>(r->r_tokenlength);
    }

    t_kernel_err finish_value(t_atom *result);
};

/* Room for `count` more atoms in the entry, doubling its block.  Resizing
   lets a large block grow where it lies instead of being copied. */
bool Parser::grow_entry(Entry *e, t_atom_long count)
{
    t_atom_long capacity = e->capacity ? e->capacity : kEntryStart;
    while (capacity < e->count + count)
        capacity *= 2;
    auto *block = reinterpret_cast<t_atom *>(sysmem_resizeptr(e->atoms, capacity * sizeof(t_atom)));
    if (!block)
        return false;
    e->atoms = block;
    e->capacity = capacity;
    return true;
}

/* The next atom of the top entry, to be written in place: an atom written
   field by field and then copied whole would stall on the copy. */
t_atom *Parser::new_top_atom()
{
    Entry *e = top();
    if (!e || !make_room(e, 1))
        return nullptr;
    return &e->atoms[e->count++];
}

bool Parser::push(int32_t mode)
{
    if (w->depth == w->entries.size()) {
        try {
            w->entries.emplace_back();
        } catch (const std::bad_alloc &) {
            return false;
        }
    }
    Entry *e = &w->entries[w->depth++];
    e->mode = mode;
    e->count = 0;
    if (mode == JSONREADER_MODE_DICTVALUE) {
        t_atom key;
        key.a_type = ATOMTYPE_SYM;
        key.a_w.w_sym = r->r_key;
        if (!append(e, &key, 1)) {
            --w->depth;
            return false;
        }
    }
    return true;
}

bool Parser::pop(int32_t mode)
{
    Entry *e = top();
    if (!e || e->mode != mode)
        return false;
    Entry *parent = w->depth > 1 ? &w->entries[w->depth - 2] : nullptr;
    const bool handed = hand_down(e, parent);
    if (handed)
        e->count = 0;
    --w->depth;
    if (!handed)
        free_atoms_tree(e->atoms, e->count);
    e->count = 0;
    return handed;
}

/* ':' after a key.  The key's entry becomes its value's entry where it
   lies, holding the key as its first atom: what popping the key and
   pushing the value would leave, without the two steps. */
inline bool Parser::key_to_value()
{
    Entry *e = top();
    if (!e || e->mode != JSONREADER_MODE_KEY || !e->count)
        return pop(JSONREADER_MODE_KEY) && push(JSONREADER_MODE_DICTVALUE);
    t_atom &key = e->atoms[0];
    r->r_key = key.a_type == ATOMTYPE_SYM ? key.a_w.w_sym : nullptr;
    key.a_type = ATOMTYPE_SYM;
    key.a_w.w_sym = r->r_key;
    e->mode = JSONREADER_MODE_DICTVALUE;
    e->count = 1;
    return true;
}

/* The pair of the value's entry goes down to the dictionary below, as
   popping the entry would hand it.  False, with nothing done, when there
   is no dictionary below or no room in it: the pop's general path then
   fails as the reader always has. */
inline bool Parser::pair_down(Entry *e)
{
    Entry *parent = w->depth > 1 ? e - 1 : nullptr;
    if (!parent || parent->mode != JSONREADER_MODE_DICTIONARY || !make_room(parent, 2))
        return false;
    t_atom *pair = parent->atoms + parent->count;
    pair[0] = e->atoms[0];
    pair[1] = e->count > 1 ? e->atoms[1] : typed_atom(ATOMTYPE_NOTHING);
    parent->count += 2;
    e->count = 0;
    return true;
}

/* ',' after a value in a dictionary: the entry takes the next key where
   it lies. */
bool Parser::value_to_key()
{
    Entry *e = top();
    if (!pair_down(e))
        return pop(JSONREADER_MODE_DICTVALUE) && push(JSONREADER_MODE_KEY);
    e->mode = JSONREADER_MODE_KEY;
    return true;
}

/* ',' after a value: the next value of an array, the next key of a
   dictionary. */
inline bool Parser::comma()
{
    const int32_t mode = top_mode();
    if (mode == JSONREADER_MODE_ARRAY) {
        state = kValueExpected;
        return true;
    }
    if (mode == JSONREADER_MODE_DICTVALUE) {
        state = kKeyExpected;
        return value_to_key();
    }
    return false;
}

/* '}' after a value: its pair goes down and the dictionary closes. */
bool Parser::close_object()
{
    Entry *e = top();
    if (!e || e->mode != JSONREADER_MODE_DICTVALUE || !pair_down(e))
        return pop(JSONREADER_MODE_DICTVALUE) && pop(JSONREADER_MODE_DICTIONARY);
    --w->depth;
    return pop(JSONREADER_MODE_DICTIONARY);
}

bool Parser::hand_down(Entry *e, Entry *parent)
{
    switch (e->mode) {
    case JSONREADER_MODE_DICTIONARY:
        return parent && close_dictionary(e, parent);
    case JSONREADER_MODE_KEY:
        r->r_key = e->count && e->atoms[0].a_type == ATOMTYPE_SYM ? e->atoms[0].a_w.w_sym : nullptr;
        return true;
    case JSONREADER_MODE_DICTVALUE: {
        if (!parent || parent->mode != JSONREADER_MODE_DICTIONARY) {
            error("jsonreader_pop: MODE_OBJECT: e1 is not an obj!");
            return false;
        }
        t_atom pair[2] = {e->atoms[0], e->count > 1 ? e->atoms[1] : typed_atom(ATOMTYPE_NOTHING)};
        return append(parent, pair, 2);
    }
    case JSONREADER_MODE_ARRAY: {
        if (!parent)
            return false;
        t_atomarray *array = atomarray_new(static_cast<long>(e->count), e->atoms);
        if (!array || atomarray_getsize(array) != e->count) {
            if (array)
                object_free(array);
            return false;
        }
        atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
        t_atom a = object_atom(array);
        if (append(parent, &a, 1))
            return true;
        /* The array owns the atoms now and frees them with itself. */
        free_atoms_tree(&a, 1);
        e->count = 0;
        return false;
    }
    default:
        return true;
    }
}

/* The entry holds key and value pairs; the dictionary takes them in order,
   a repeated key keeping its first place and its last value. */
bool Parser::close_dictionary(Entry *e, Entry *parent)
{
    const t_atom_long keys = e->count / 2;
    const long slots = slots_for_keys(keys);
    t_dictionary *d = dictionary_new_readonly(slots);
    if (!d)
        return false;
    const t_atom_long i = dictionary_fill_unshared(d, e->atoms, keys);
    if (i < keys) {
        /* Values not yet stored are still the entry's to free. */
        free_atoms_tree(e->atoms + 2 * i, e->count - 2 * i);
        e->count = 0;
        t_atom a = object_atom(d);
        free_atoms_tree(&a, 1);
        return false;
    }
    e->count = 0;
    t_atom a = object_atom(d);
    if (append(parent, &a, 1))
        return true;
    free_atoms_tree(&a, 1);
    return false;
}

bool Parser::grow_token(t_atom_long needed)
{
    t_atom_long capacity = r->r_tokencapacity;
    while (needed > capacity - 8)
        capacity *= 2;
    char *block = sysmem_resizeptr(r->r_token, capacity);
    if (!block) {
        w->failure = -1;
        return false;
    }
    r->r_token = block;
    r->r_tokencapacity = capacity;
    return true;
}

/* The escape's four hex digits end at the current byte. */
void Parser::store_unicode()
{
    uint32_t code = 0;
    for (int i = 3; i >= 0; --i)
        code = code << 4 | hex_value(text[pos - i]);
    r->r_escaped = 1;
    r->r_tokenlength = append_escaped_code(r->r_token, r->r_tokenlength, code, w->surrogate);
}

void Parser::store_token(int32_t before, unsigned char byte)
{
    if (!token_room())
        return;
    switch (before) {
    case kString:
        r->r_token[r->r_tokenlength++] = static_cast<char>(byte);
        return;
    case kEscape:
        r->r_token[r->r_tokenlength++] = escaped_byte(byte);
        return;
    case kUnicode4:
        store_unicode();
        return;
    default:
        if (is_number_state(before)) {
            r->r_token[r->r_tokenlength++] = static_cast<char>(byte);
            return;
        }
        reset_token();
        if (byte != '"')
            r->r_token[r->r_tokenlength++] = static_cast<char>(byte);
    }
}

/* Copies the ordinary bytes that follow the current one inside a string;
   each counts one column, none breaks a line. */
void Parser::copy_plain_run()
{
    t_atom_long end = pos + 1;
    for (; end + 16 <= length; end += 16) {
        if (const unsigned stops = string_stops(load16(text + end))) {
            end += __builtin_ctz(stops);
            break;
        }
    }
    if (end + 16 > length)
        while (end < length && kPlain[text[end]])
            ++end;
    const t_atom_long run = end - pos - 1;
    if (!run)
        return;
    if (r->r_tokenlength + run >= r->r_tokencapacity - 8 && !grow_token(r->r_tokenlength + run + 1))
        return;
    /* Most runs are short: the sixteen bytes they start are stored whole
       where the token has room for them (what lies past the run is not the
       token's and is written over or ignored). */
    char *to = r->r_token + r->r_tokenlength;
    if (run <= 16 && pos + 17 <= length && r->r_tokenlength + 16 <= r->r_tokencapacity)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to), load16(text + pos + 1));
    else
        std::memcpy(to, text + pos + 1, run);
    r->r_tokenlength += run;
    column += run;
    pos = end - 1;
}

/* A line feed and the tabs after it, as written text is laid out, when
   the next token follows them: one more line, and the column counts the
   tabs.  False (nothing taken) for any other run. */
bool Parser::skip_line_indent()
{
    const t_atom_long k = pos + 1;
    if (text[k] != '\n' || text[pos] == '\r' || k + 17 >= length)
        return false;
    const int tabs = __builtin_ctz(~bytes_equal(load16(text + k + 1), '\t'));
    if (is_blank(text[k + 1 + tabs]))
        return false;
    ++line;
    column = 1 + tabs;
    pos = k + tabs;
    return true;
}

/* Blanks, tabs and line breaks between tokens change no state; they are
   counted sixteen at a time with the main loop's rules for lines and
   columns. */
void Parser::skip_blank_run()
{
    t_atom_long k = pos + 1;
    for (; k + 16 <= length; k += 16) {
        const __m128i v = load16(text + k);
        const unsigned cr = bytes_equal(v, '\r');
        const unsigned lf = bytes_equal(v, '\n');
        const unsigned blank = cr | lf | bytes_equal(v, ' ') | bytes_equal(v, '\t');
        const int run = __builtin_ctz(~blank);
        const unsigned inside = (1u << run) - 1;
        count_breaks(cr & inside, lf & inside, run, text[k - 1] == '\r');
        if (run < 16) {
            pos = k + run - 1;
            return;
        }
    }
    for (; k < length; ++k) {
        const unsigned char b = text[k];
        if (b == ' ' || b == '\t') {
            ++column;
        } else if (b == '\n' || b == '\r') {
            pos = k;
            count_break(b);
        } else {
            break;
        }
    }
    pos = k - 1;
}

/* Every carriage return breaks a line, and so does every line feed that
   does not follow one; the column restarts after the last break. */
void Parser::count_breaks(unsigned cr, unsigned lf, int run, bool cr_before)
{
    const unsigned breaks = cr | lf;
    if (!breaks) {
        column += run;
        return;
    }
    /* Bits are counted one by one: a run holds few breaks, and the plain
       x86-64 target has no population count instruction. */
    for (unsigned counted = cr | (lf & ~(cr << 1 | (cr_before ? 1u : 0u))); counted; counted &= counted - 1)
        ++line;
    column = 1 + run - 1 - (31 - __builtin_clz(breaks));
}

/* Stores the bytes that keep the number going; the byte that ends it is
   left to the main loop. */
void Parser::copy_number_run()
{
    while (pos + 1 < length) {
        const int cls = kClasses[text[pos + 1]];
        const int32_t next = cls < kClassCount ? int32_t{kTable[state][cls]} : int32_t{kError};
        if (!is_number_state(next))
            return;
        if (!token_room())
            return;
        r->r_token[r->r_tokenlength++] = static_cast<char>(text[++pos]);
        ++column;
        state = next;
    }
}

/* A number read straight from the text, when it also ends before a byte of
   a real class (at a skipped byte, 0x00 or 0xA0 the table would go on,
   skip or stop there). */
bool Parser::exact_number_at(t_atom_long from, DirectNumber &out) const
{
    return read_exact_number(text, from, length, out) && kClasses[text[out.end]] < kClassCount;
}

/* Consumes the bytes of a number read straight from the text; the state is
   the one its last byte leads to. */
void Parser::take_number(const DirectNumber &found)
{
    column += found.end - 1 - pos;
    pos = found.end - 1;
    state = found.state;
}

/* The number that starts at the next byte, read whole when its value can
   be computed exactly, and in an array the numbers that follow it
   after commas, as in "[1, 2.5, -3e2]": each such comma is taken as the
   main loop would take it, storing the number and asking for the next
   value.  The byte after the last number read is left to the main loop,
   which ends that number there.  kNot when the first number must be read
   a byte at a time; kFailed when a number could not be stored, with the
   state the main loop would have failed in. */
Parser::Read Parser::read_numbers()
{
    Entry *e = top();
    const bool in_array = e && e->mode == JSONREADER_MODE_ARRAY;
    /* Read in place: a copy of the freshly written value would stall. */
    DirectNumber &found = number;
    if (!exact_number_at(pos + 1, found))
        return Read::kNot;
    for (;;) {
        take_number(found);
        if (!in_array || text[pos + 1] != ',') {
            number_ready = true;
            return take_number_end() ? Read::kRead : Read::kFailed;
        }
        ++pos;
        ++column;
        if (!make_room(e, 1)) {
            state = kComma;
            return Read::kFailed;
        }
        put_number(&e->atoms[e->count++], found);
        state = kValueExpected;
        skip_blanks();
        if (pos + 1 >= length || !(is_digit(text[pos + 1]) || text[pos + 1] == '-') ||
            !exact_number_at(pos + 1, found))
            return Read::kRead;
    }
}

/* A comma or closing bracket right after a number ends it and is taken
   with its action, as the shortcut loop would take it a turn later (the
   number was read only with a byte after it). */
bool Parser::take_number_end()
{
    const unsigned char byte = text[pos + 1];
    if (byte != ',' && byte != '}' && byte != ']')
        return true;
    ++pos;
    ++column;
    return advance(kTable[state][kClasses[byte]]);
}

bool Parser::end_number()
{
    t_atom *a = new_top_atom();
    if (!a)
        return false;
    if (number_ready) {
        number_ready = false;
        put_number(a, number);
        return true;
    }
    r->r_token[r->r_tokenlength] = '\0';
    if (is_whole_number(state)) {
        a->a_type = ATOMTYPE_LONG;
        a->a_w.w_long = 0;
        numtext_parse_long(r->r_token, &a->a_w.w_long);
    } else {
        a->a_type = ATOMTYPE_FLOAT;
        a->a_w.w_float = 0;
        numtext_parse_double(r->r_token, &a->a_w.w_float);
    }
    return true;
}

bool Parser::end_literal()
{
    t_atom a = typed_atom(ATOMTYPE_LONG);
    if (state == kTru)
        a.a_w.w_long = 1;
    else if (state == kNul)
        a.a_type = ATOMTYPE_NOTHING;
    return append_top(a);
}

t_symbol *Parser::key_symbol()
{
    const size_t length = token_text_length();
    return cached_key_symbol(r->r_token, length, key_head(r->r_token, length));
}

bool Parser::close_string()
{
    r->r_token[r->r_tokenlength] = '\0';
    /* Making the symbol or the string leaves the stack as it is. */
    Entry *e = top();
    const int32_t mode = e ? e->mode : -1;
    if (mode == JSONREADER_MODE_KEY) {
        t_atom a;
        a.a_type = ATOMTYPE_SYM;
        a.a_w.w_sym = key_symbol();
        state = kColonExpected;
        return append(e, &a, 1);
    }
    if (mode != JSONREADER_MODE_ARRAY && mode != JSONREADER_MODE_DICTVALUE)
        return false;
    const t_atom a = string_atom(r->r_token, static_cast<size_t>(r->r_tokenlength), r->r_escaped != 0);
    if (a.a_type == ATOMTYPE_NOTHING)
        return false;
    state = kOk;
    if (append(e, &a, 1))
        return true;
    t_atom lost = a;
    free_atoms_tree(&lost, 1);
    return false;
}

bool Parser::perform(int32_t action)
{
    switch (action) {
    case kOpenObject:
        state = kObjectOpen;
        return push_open(JSONREADER_MODE_DICTIONARY) && push_open(JSONREADER_MODE_KEY);
    case kCloseEmptyObject:
        state = kOk;
        return pop(JSONREADER_MODE_KEY) && pop(JSONREADER_MODE_DICTIONARY);
    case kCloseObject:
        state = kOk;
        return close_object();
    case kOpenArray:
        state = kArrayOpen;
        return push_open(JSONREADER_MODE_ARRAY);
    case kCloseArray:
        state = kOk;
        return pop(JSONREADER_MODE_ARRAY);
    case kCloseString:
        return close_string();
    case kComma:
        return comma();
    case kColon:
        return colon();
    default:
        return false;
    }
}

/* A line feed or a carriage return restarts the column; a line feed just
   after a carriage return breaks no further line. */
void Parser::count_break(unsigned char byte)
{
    if (byte == '\n' || byte == '\r') {
        if (byte == '\r' || pos == 0 || text[pos - 1] != '\r')
            ++line;
        column = 1;
    }
}

/* Goes to the table's next state, ending a number that stops at the
   current byte and performing an action.  False when the number could not
   be stored or the action failed. */
bool Parser::advance(int32_t next)
{
    if (is_number_state(state) && !is_number_state(next)) {
        const bool stored = end_number();
        state = next;
        if (!stored)
            return false;
    }
    if (next >= 0) {
        state = next;
        return true;
    }
    const int32_t before = state;
    if (perform(next))
        return true;
    /* A failed action leaves the state that led to it, so the description
       names what was being read. */
    state = before;
    return false;
}

/* One table step for the byte at the current position. */
Parser::Step Parser::step_byte()
{
    ++column;
    const unsigned char byte = text[pos];
    int cls = kClasses[byte];
    if (cls >= kClassCount) {
        if (cls == kEnd)
            return Step::kEnd;
        if (cls == kSkipped)
            return Step::kNext;
        cls = nbsp_is_continuation(text, pos) ? kOther : kWhite;
    }
    count_break(byte);
    const int32_t next = kTable[state][cls];
    if (next == state && cls <= kWhite && state != kString)
        return Step::kNext;
    if (next == kOk && (state == kTru || state == kFals || state == kNul)) {
        if (!end_literal())
            return Step::kFail;
        state = kOk;
        return Step::kNext;
    }
    if (next != kString && !is_number_state(next))
        return advance(next) ? Step::kNext : Step::kFail;
    store_token(state, byte);
    state = next;
    if (fast && state == kString)
        copy_plain_run();
    else if (fast)
        copy_number_run();
    return Step::kNext;
}

/* A string whose opening quote is the next byte: its plain bytes are
   copied as one run, and when the run ends at the closing quote the string
   is closed.  Any other byte is left to the main loop, in the string. */
bool Parser::take_string()
{
    ++pos;
    ++column;
    const bool fresh = token_room();
    if (fresh)
        reset_token();
    state = kString;
    if (!fresh || !take_short_string())
        copy_plain_run();
    if (pos + 1 >= length || text[pos + 1] != '"')
        return true;
    ++pos;
    ++column;
    if (!close_string()) {
        /* As a failed action leaves it, naming what was being read. */
        state = kString;
        return false;
    }
    return take_string_end();
}

/* The colon after a key, or the comma after a string value, when it
   comes right after the string: taken as the shortcut loop would take it,
   without its turn and the action's dispatch. */
bool Parser::take_string_end()
{
    if (pos + 1 >= length)
        return true;
    const unsigned char byte = text[pos + 1];
    const int32_t before = state;
    const bool key_ends = before == kColonExpected && byte == ':';
    if (!key_ends && !(before == kOk && byte == ','))
        return true;
    ++pos;
    ++column;
    if (key_ends ? colon() : comma())
        return true;
    /* As a failed action leaves it. */
    state = before;
    return false;
}

/* Most strings are short: when the first run of a string stops within the
   sixteen bytes after its opening quote, those sixteen bytes go into the
   token whole, which has just been emptied (its block is far larger).
   False, with nothing taken, for a longer run. */
bool Parser::take_short_string()
{
    const t_atom_long from = pos + 1;
    if (from + 16 > length)
        return false;
    const __m128i v = load16(text + from);
    const unsigned stops = string_stops(v);
    if (!stops)
        return false;
    const int run = __builtin_ctz(stops);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(r->r_token), v);
    r->r_tokenlength = run;
    column += run;
    pos += run;
    return true;
}

/* The states in which blanks leave the state as it is, looked up once per
   token rather than worked out from the table. */
constexpr std::array<bool, kStateCount> make_keeps_blanks()
{
    std::array<bool, kStateCount> t{};
    for (int state = 0; state < kStateCount; ++state)
        t[state] = state != kString && kTable[state][kSpace] == state;
    return t;
}

constexpr std::array<bool, kStateCount> kKeepsBlanks = make_keeps_blanks();

/* Between tokens the text takes no step of the main loop: blank runs,
   strings, numbers and punctuation are each taken whole, with the same
   actions, states and counts as the main loop would give them.  Whatever
   else comes (literals, escapes, odd bytes, errors) is left to the main
   loop at the next byte.  False when an action failed, in the state the
   main loop would have failed in. */
bool Parser::shortcut()
{
    for (;;) {
        const bool between = kKeepsBlanks[state];
        if ((!between && !number_ready) || pos + 1 >= length)
            return true;
        unsigned char byte = text[pos + 1];
        int cls = kClasses[byte];
        if (cls <= kWhite && between) {
            /* The run ends before a byte that is no blank, or the text. */
            skip_blanks();
            if (pos + 1 >= length)
                return true;
            byte = text[pos + 1];
            cls = kClasses[byte];
        }
        if (cls >= kClassCount)
            return true;
        const int32_t next = kTable[state][cls];
        if (next == kString) {
            if (!take_string())
                return false;
            continue;
        }
        if (is_number_state(next)) {
            const Read read = read_numbers();
            if (read != Read::kRead)
                return read == Read::kNot;
            continue;
        }
        if (next == kError || (next >= 0 && !number_ready))
            return true;
        ++pos;
        ++column;
        if (cls == kWhite)
            count_break(byte);
        if (!advance(next))
            return false;
    }
}

t_kernel_err Parser::run(t_atom *result)
{
    text = reinterpret_cast<const unsigned char *>(r->r_text);
    length = r->r_length;
    if (!push(JSONREADER_MODE_DONE))
        return -1;
    Step step = Step::kNext;
    for (pos = 0; pos < length; ++pos) {
        step = step_byte();
        if (step == Step::kNext && fast && !shortcut())
            step = Step::kFail;
        if (step != Step::kNext)
            break;
    }
    r->r_position = pos;
    r->r_state = state;
    r->r_line = line;
    r->r_column = column;
    if (step == Step::kFail || w->failure)
        return -1;
    return finish_value(result);
}

/* The text is used up: a complete top-level value is handed out; a text
   that stops before its value is complete is a failure like any other. */
t_kernel_err Parser::finish_value(t_atom *result)
{
    if (state != kOk || top_mode() != JSONREADER_MODE_DONE)
        return -1;
    Entry *done = top();
    if (done->count != 1) {
        error("jsonreader_parse: done but e->s_argc != 1");
        return 0;
    }
    *result = done->atoms[0];
    done->count = 0;
    --w->depth;
    return 0;
}

void release_work(t_jsonreader *r, jsonreader_work *w, bool failed)
{
    r->r_finalmode = w->depth ? w->entries[w->depth - 1].mode : -1;
    for (Entry &e : w->entries) {
        if (failed)
            free_atoms_tree(e.atoms, e.count);
        sysmem_freeptr(e.atoms);
    }
    delete w;
    r->r_stack = nullptr;
    sysmem_freeptr(r->r_token);
    r->r_token = nullptr;
    r->r_tokenlength = 0;
    r->r_tokencapacity = 0;
}

/* The table's parse of the reader's text, with its work area and token. */
t_kernel_err parse_by_table(t_jsonreader *reader, t_atom *result, bool fast)
{
    auto *work = new (std::nothrow) jsonreader_stack();
    reader->r_token = sysmem_newptr(kTokenStart);
    if (!work || !reader->r_token) {
        delete work;
        sysmem_freeptr(reader->r_token);
        reader->r_token = nullptr;
        reader->r_error = -1;
        return -1;
    }
    reader->r_stack = work;
    reader->r_tokenlength = 0;
    reader->r_tokencapacity = kTokenStart;
    Parser parser(reader, work, fast);
    const t_kernel_err err = parser.run(result);
    reader->r_error = err;
    release_work(reader, work, err != 0);
    return err;
}

t_kernel_err parse(t_jsonreader *reader, const char *text, t_atom_long length, t_atom *result, bool fast)
{
    if (!reader || !text || !result)
        return -1;
    if (length > 0 && text[length - 1] == '\0')
        --length;
    /* Each parse starts afresh, so a reused reader cannot carry a state
       over from its last text. */
    reader->r_text = text;
    reader->r_length = length < 0 ? 0 : length;
    reader->r_position = 0;
    reader->r_state = kStart;
    reader->r_key = nullptr;
    reader->r_error = 0;
    reader->r_line = 1;
    reader->r_column = 1;
    reader->r_escaped = 0;
    reader->r_deep = 0;
    reader->r_finalmode = -1;
    /* A tree takes at least about eight bytes of blocks per byte of an
       indented text (patchers take nearer ten), so this much is sure to be
       used. */
    constexpr t_ptr_size kTreeBytesPerTextByte = 8;
    const t_ptr_size tree_bytes = static_cast<t_ptr_size>(reader->r_length) * kTreeBytesPerTextByte;
    // A patcher's boxes are parsed one by one, each too small to announce.
    const bool announced = tree_bytes >= SYSMEM_EXPECT_LEAST;
    if (announced)
        sysmem_expect(tree_bytes);
    const t_kernel_err err =
        fast && read_direct(reader, reinterpret_cast<const unsigned char *>(text), reader->r_length, result)
            ? 0
            : parse_by_table(reader, result, fast);
    if (announced)
        sysmem_expect_done();
    return err;
}

} // namespace

namespace vyl::json {

namespace {

thread_local KeyCache t_keys;

} // namespace

t_symbol *cached_key_symbol(const char *key, size_t length, const KeyCache::Head &head)
{
    KeyCache::Slot &slot = t_keys.slots[key_hash(key, length, head) & (KeyCache::kSlots - 1)];
    constexpr size_t kHead = KeyCache::kHeadBytes;
    if (slot.symbol && slot.length == length && slot.head == head &&
        (length <= kHead || std::memcmp(slot.symbol->s_name + kHead, key + kHead, length - kHead) == 0))
        return slot.symbol;
    t_symbol *s = key[length] == '\0' ? gensym(key) : gensym(std::string(key, length).c_str());
    slot = {head, static_cast<uint32_t>(length), s};
    return s;
}

t_atom string_atom(const char *t, size_t n, bool escaped)
{
    auto digit = [](char c) { return c >= '1' && c <= '9'; };
    if (!escaped) {
        if (n == 1 && (t[0] == ';' || t[0] == ','))
            return typed_atom(t[0] == ';' ? ATOMTYPE_SEMI : ATOMTYPE_COMMA);
        if (n >= 2 && t[0] == '$' && digit(t[1])) {
            if (n == 2) {
                t_atom a = typed_atom(ATOMTYPE_DOLLAR);
                a.a_w.w_long = t[1] - '0';
                return a;
            }
            if (!digit(t[2])) {
                t_atom a = typed_atom(ATOMTYPE_DOLLSYM);
                a.a_w.w_sym = t[n] == '\0' ? gensym(t + 1) : gensym(std::string(t + 1, n - 1).c_str());
                return a;
            }
        }
    }
    t_string *s = string_new_sized(t, escaped ? std::strlen(t) : n);
    return s ? object_atom(s) : typed_atom(ATOMTYPE_NOTHING);
}

} // namespace vyl::json

t_kernel_err vyl::json::parse_stepwise(t_jsonreader *reader, const char *text, t_atom_long length, t_atom *result)
{
    return parse(reader, text, length, result, false);
}

t_kernel_err jsonreader_parse_len(t_jsonreader *reader, const char *text, t_atom_long length, t_atom *result)
{
    return parse(reader, text, length, result, true);
}
