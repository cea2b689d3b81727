/*
 * The JSON reader's single pass: every byte is put into a class, a table
 * of states and classes gives the next state or an action, and a stack of
 * entries collects the atoms of each open container.  Finished values move
 * down the stack: scalars when they end, arrays and dictionaries when their
 * entry is popped.  A dictionary entry collects key and value pairs and
 * makes the dictionary when it closes, sized for the pairs it holds.
 *
 * Runs of ordinary string bytes are copied in one step; everything else
 * takes one table lookup per byte.
 */
#include <array>
#include <cstring>
#include <new>

#include "vyl/atomarray.h"
#include "vyl/dictionary.h"
#include "vyl/jsonreader.h"
#include "vyl/memory.h"
#include "vyl/numtext.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/string_object.h"
#include "vyl/symbol.h"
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

using Table = std::array<std::array<int8_t, kClassCount>, kStateCount>;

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

constexpr t_atom_long kTokenStart = 8192;
constexpr t_atom_long kEntryStart = 8;

/* Dictionary slot counts by number of keys, for documents that hold large
   dictionaries; smaller ones take the dictionary's default. */
long slots_for_keys(t_atom_long keys)
{
    if (keys < 500)
        return 0;
    if (keys < 10000)
        return 113;
    if (keys < 50000)
        return 557;
    return 1997;
}

t_atom object_atom(void *object)
{
    t_atom a;
    a.a_type = ATOMTYPE_OBJ;
    a.a_w.w_obj = static_cast<t_object *>(object);
    return a;
}

t_atom typed_atom(short type)
{
    t_atom a;
    a.a_type = type;
    a.a_w.w_long = 0;
    return a;
}

class Parser {
public:
    Parser(t_jsonreader *reader, jsonreader_work *work) : r(reader), w(work) {}

    t_kernel_err run(t_atom *result);

private:
    t_jsonreader *r;
    jsonreader_work *w;
    const unsigned char *text = nullptr;
    t_atom_long length = 0;
    t_atom_long pos = 0;
    t_atom_long line = 1;
    t_atom_long column = 1;
    int32_t state = kStart;

    Entry *top() { return w->depth ? &w->entries[w->depth - 1] : nullptr; }
    int32_t top_mode() { return w->depth ? top()->mode : -1; }

    bool append(Entry *e, const t_atom *atoms, t_atom_long count);
    bool append_top(const t_atom &a) { return w->depth && append(top(), &a, 1); }
    bool push(int32_t mode);
    bool pop(int32_t mode);
    bool hand_down(Entry *e, Entry *parent);
    bool close_dictionary(Entry *e, Entry *parent);

    bool grow_token(t_atom_long needed);
    void store_token(int32_t before, unsigned char byte);
    void store_unicode();
    void store_utf8(uint32_t code);
    void copy_plain_run();
    void skip_blank_run();
    void copy_number_run();

    bool end_number();
    bool end_literal();
    bool perform(int32_t action);
    bool close_string();
    t_atom string_value();
    t_symbol *key_symbol();

    t_kernel_err finish_value(t_atom *result);
};

bool Parser::append(Entry *e, const t_atom *atoms, t_atom_long count)
{
    if (e->count + count > e->capacity) {
        t_atom_long capacity = e->capacity ? e->capacity : kEntryStart;
        while (capacity < e->count + count)
            capacity *= 2;
        auto *block = reinterpret_cast<t_atom *>(sysmem_newptr(capacity * sizeof(t_atom)));
        if (!block)
            return false;
        if (e->count)
            std::memcpy(block, e->atoms, e->count * sizeof(t_atom));
        sysmem_freeptr(e->atoms);
        e->atoms = block;
        e->capacity = capacity;
    }
    std::memcpy(e->atoms + e->count, atoms, count * sizeof(t_atom));
    e->count += count;
    return true;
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
    t_dictionary *d = slots ? dictionary_new_hashsize(slots) : dictionary_new();
    if (!d)
        return false;
    dictionary_readonly(d, 1);
    t_atom_long i = 0;
    for (; i < keys; ++i) {
        if (dictionary_appendatom(d, e->atoms[2 * i].a_w.w_sym, &e->atoms[2 * i + 1]) != 0)
            break;
    }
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

void Parser::store_utf8(uint32_t code)
{
    char *t = r->r_token + r->r_tokenlength;
    int n;
    if (code < 0x80) {
        t[0] = static_cast<char>(code);
        n = 1;
    } else if (code < 0x800) {
        t[0] = static_cast<char>(0xC0 | code >> 6);
        t[1] = static_cast<char>(0x80 | (code & 0x3F));
        n = 2;
    } else if (code < 0x10000) {
        t[0] = static_cast<char>(0xE0 | code >> 12);
        t[1] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        t[2] = static_cast<char>(0x80 | (code & 0x3F));
        n = 3;
    } else {
        t[0] = static_cast<char>(0xF0 | code >> 18);
        t[1] = static_cast<char>(0x80 | (code >> 12 & 0x3F));
        t[2] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        t[3] = static_cast<char>(0x80 | (code & 0x3F));
        n = 4;
    }
    r->r_tokenlength += n;
}

unsigned hex_value(unsigned char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

/* The escape's four hex digits end at the current byte.  The halves of a
   surrogate pair make one four-byte character; a half without its partner
   cannot be written as UTF-8 and becomes the replacement character. */
void Parser::store_unicode()
{
    constexpr uint32_t kReplacement = 0xFFFD;
    uint32_t code = 0;
    for (int i = 3; i >= 0; --i)
        code = code << 4 | hex_value(text[pos - i]);
    r->r_escaped = 1;
    if (code >= 0xD800 && code <= 0xDBFF) {
        store_utf8(kReplacement);
        w->surrogate_high = code;
        w->surrogate_end = r->r_tokenlength;
        return;
    }
    if (code >= 0xDC00 && code <= 0xDFFF) {
        if (w->surrogate_end == r->r_tokenlength) {
            r->r_tokenlength -= 3;
            store_utf8(0x10000 + ((w->surrogate_high - 0xD800) << 10) + (code - 0xDC00));
        } else {
            store_utf8(kReplacement);
        }
        w->surrogate_end = -1;
        return;
    }
    store_utf8(code);
}

void Parser::store_token(int32_t before, unsigned char byte)
{
    if (r->r_tokenlength >= r->r_tokencapacity - 8 && !grow_token(r->r_tokenlength + 1))
        return;
    switch (before) {
    case kString:
        r->r_token[r->r_tokenlength++] = static_cast<char>(byte);
        return;
    case kEscape: {
        char c = static_cast<char>(byte);
        switch (byte) {
        case 'b': c = 0x08; break;
        case 'f': c = 0x0C; break;
        case 'n': c = 0x0A; break;
        case 'r': c = 0x0D; break;
        case 't': c = 0x09; break;
        default: break;
        }
        r->r_token[r->r_tokenlength++] = c;
        return;
    }
    case kUnicode4:
        store_unicode();
        return;
    default:
        if (is_number_state(before)) {
            r->r_token[r->r_tokenlength++] = static_cast<char>(byte);
            return;
        }
        r->r_tokenlength = 0;
        r->r_escaped = 0;
        w->surrogate_end = -1;
        if (byte != '"')
            r->r_token[r->r_tokenlength++] = static_cast<char>(byte);
    }
}

/* Copies the ordinary bytes that follow the current one inside a string;
   each counts one column, none breaks a line. */
void Parser::copy_plain_run()
{
    t_atom_long end = pos + 1;
    while (end < length && kPlain[text[end]])
        ++end;
    const t_atom_long run = end - pos - 1;
    if (!run)
        return;
    if (r->r_tokenlength + run >= r->r_tokencapacity - 8 && !grow_token(r->r_tokenlength + run + 1))
        return;
    std::memcpy(r->r_token + r->r_tokenlength, text + pos + 1, run);
    r->r_tokenlength += run;
    column += run;
    pos = end - 1;
}

/* Blanks and tabs between tokens change neither state nor line. */
void Parser::skip_blank_run()
{
    t_atom_long end = pos + 1;
    while (end < length && (text[end] == ' ' || text[end] == '\t'))
        ++end;
    column += end - pos - 1;
    pos = end - 1;
}

/* Stores the bytes that keep the number going; the byte that ends it is
   left to the main loop. */
void Parser::copy_number_run()
{
    while (pos + 1 < length) {
        const int cls = kClasses[text[pos + 1]];
        const int32_t next = cls < kClassCount ? kTable[state][cls] : kError;
        if (!is_number_state(next))
            return;
        if (r->r_tokenlength >= r->r_tokencapacity - 8 && !grow_token(r->r_tokenlength + 1))
            return;
        r->r_token[r->r_tokenlength++] = static_cast<char>(text[++pos]);
        ++column;
        state = next;
    }
}

bool Parser::end_number()
{
    r->r_token[r->r_tokenlength] = '\0';
    t_atom a;
    if (state == kZero || state == kInteger) {
        a.a_type = ATOMTYPE_LONG;
        a.a_w.w_long = 0;
        numtext_parse_long(r->r_token, &a.a_w.w_long);
    } else {
        a.a_type = ATOMTYPE_FLOAT;
        a.a_w.w_float = 0;
        numtext_parse_double(r->r_token, &a.a_w.w_float);
    }
    return append_top(a);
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
    const char *key = r->r_token;
    const size_t length = std::strlen(key);
    uint64_t hash = 1469598103934665603ULL;
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ static_cast<unsigned char>(key[i])) * 1099511628211ULL;
    KeyCache::Slot &slot = w->keys.slots[hash & (KeyCache::kSlots - 1)];
    if (slot.symbol && slot.hash == hash && slot.length == length && std::memcmp(slot.symbol->s_name, key, length) == 0)
        return slot.symbol;
    t_symbol *s = gensym(key);
    slot = {hash, static_cast<uint32_t>(length), s};
    return s;
}

/* Strings that spell message-text separators and dollar arguments come
   back as those atoms, unless an escape was written to keep them text. */
t_atom Parser::string_value()
{
    const char *t = r->r_token;
    const t_atom_long n = r->r_tokenlength;
    auto digit = [](char c) { return c >= '1' && c <= '9'; };
    if (!r->r_escaped) {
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
                a.a_w.w_sym = gensym(t + 1);
                return a;
            }
        }
    }
    t_string *s = string_new(t);
    return s ? object_atom(s) : typed_atom(ATOMTYPE_NOTHING);
}

bool Parser::close_string()
{
    r->r_token[r->r_tokenlength] = '\0';
    const int32_t mode = top_mode();
    if (mode == JSONREADER_MODE_KEY) {
        t_atom a;
        a.a_type = ATOMTYPE_SYM;
        a.a_w.w_sym = key_symbol();
        state = kColonExpected;
        return append_top(a);
    }
    if (mode != JSONREADER_MODE_ARRAY && mode != JSONREADER_MODE_DICTVALUE)
        return false;
    const t_atom a = string_value();
    if (a.a_type == ATOMTYPE_NOTHING)
        return false;
    state = kOk;
    if (append_top(a))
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
        return push(JSONREADER_MODE_DICTIONARY) && push(JSONREADER_MODE_KEY);
    case kCloseEmptyObject:
        state = kOk;
        return pop(JSONREADER_MODE_KEY) && pop(JSONREADER_MODE_DICTIONARY);
    case kCloseObject:
        state = kOk;
        return pop(JSONREADER_MODE_DICTVALUE) && pop(JSONREADER_MODE_DICTIONARY);
    case kOpenArray:
        state = kArrayOpen;
        return push(JSONREADER_MODE_ARRAY);
    case kCloseArray:
        state = kOk;
        return pop(JSONREADER_MODE_ARRAY);
    case kCloseString:
        return close_string();
    case kComma:
        if (top_mode() == JSONREADER_MODE_ARRAY) {
            state = kValueExpected;
            return true;
        }
        if (top_mode() == JSONREADER_MODE_DICTVALUE) {
            state = kKeyExpected;
            return pop(JSONREADER_MODE_DICTVALUE) && push(JSONREADER_MODE_KEY);
        }
        return false;
    case kColon:
        state = kValueExpected;
        return pop(JSONREADER_MODE_KEY) && push(JSONREADER_MODE_DICTVALUE);
    default:
        return false;
    }
}

t_kernel_err Parser::run(t_atom *result)
{
    text = reinterpret_cast<const unsigned char *>(r->r_text);
    length = r->r_length;
    if (!push(JSONREADER_MODE_DONE))
        return -1;
    bool failed = false;
    for (pos = 0; pos < length; ++pos) {
        ++column;
        const unsigned char byte = text[pos];
        int cls = kClasses[byte];
        if (cls >= kClassCount) {
            if (cls == kEnd)
                break;
            if (cls == kSkipped)
                continue;
            cls = nbsp_is_continuation(text, pos) ? kOther : kWhite;
        }
        if (byte == '\n' || byte == '\r') {
            if (byte == '\r' || pos == 0 || text[pos - 1] != '\r')
                ++line;
            column = 1;
        }
        const int32_t next = kTable[state][cls];
        if (next == state && cls <= kWhite && state != kString) {
            skip_blank_run();
            continue;
        }
        if (is_number_state(state) && !is_number_state(next)) {
            const bool stored = end_number();
            state = next;
            if (!stored) {
                failed = true;
                break;
            }
        } else if (next == kOk && (state == kTru || state == kFals || state == kNul)) {
            if (!end_literal()) {
                failed = true;
                break;
            }
            state = kOk;
            continue;
        }
        if (next < 0) {
            const int32_t before = state;
            if (!perform(next)) {
                /* A failed action leaves the state that led to it, so the
                   description names what was being read. */
                state = before;
                failed = true;
                break;
            }
        } else if (next == kString || is_number_state(next)) {
            store_token(state, byte);
            state = next;
            if (state == kString)
                copy_plain_run();
            else
                copy_number_run();
        } else {
            state = next;
        }
    }
    r->r_position = pos;
    r->r_state = state;
    r->r_line = line;
    r->r_column = column;
    if (failed || w->failure)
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

} // namespace

t_kernel_err jsonreader_parse_len(t_jsonreader *reader, const char *text, t_atom_long length, t_atom *result)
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

    Parser parser(reader, work);
    const t_kernel_err err = parser.run(result);
    reader->r_error = err;
    release_work(reader, work, err != 0);
    return err;
}
