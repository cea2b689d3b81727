/*
 * The symbol table.  One index holds every symbol, the static ones entered
 * first at start-up, so a lookup is one probe sequence; it is read without
 * a lock.
 * New symbols are made under the table's mutex and published into their
 * slot with release ordering once complete, so a reader sees either an
 * empty slot or the whole new record.  Symbols are never freed or moved.
 *
 * A run-time symbol is the two words plug-ins see, with its text right
 * after them.  The dynamic index is an open-addressing array of one word a
 * symbol, its record's address and a tag of its text, that doubles when
 * four fifths full.  Growing
 * fills a new array and publishes it with release ordering; the old array
 * is left as it was, so a reader still probing it finds every symbol made
 * before the growth, and a reader that misses there looks again under the
 * lock in the current array.  No chain is ever relinked.  Old arrays keep
 * their addresses (each new one links the one before) but give their pages
 * back to the system: a reader still in one reads empty slots there, which
 * end its probe as a miss, and every miss is looked up again under the
 * mutex.
 */
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "symtab_static.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/post.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systhread.h"

namespace {

using vyl::symtab::static_symbols;
using vyl::symtab::STATIC_SYMBOL_COUNT;

constexpr size_t kMaxText = 32767;       // longer texts are cut to this length
constexpr size_t kStoreBlock = 32768;    // records and their texts
constexpr size_t kFirstSlots = 32768;    // a power of two
constexpr size_t kStaticSlots = 1973;    // what the count reports for the static part

// A slot of the index: one word, the record's address with a tag of its
// text above it (entry_of), published whole, so that a probe compares
// texts only when the tags agree.  Records lie on eight-byte boundaries
// below 2^47, so the address takes 44 bits; the tag is the text's length
// (below 255, for a fixed-length compare) and 12 bits of its hash.  One
// word a slot keeps the index of a document that names every box at half
// the memory two would take; growing hashes each text again instead.
struct Slot {
    std::atomic<uint64_t> entry;
};
static_assert(alignof(t_symbol) >= 8, "a record's address loses its three low bits in a slot");

constexpr unsigned kTagShift = 44;
constexpr size_t kLongText = 255; // from this length on a tag no longer tells the length

struct DynamicIndex {
    DynamicIndex *previous;    // the array this one replaced, its pages given back
    size_t mask;               // slot count minus one
    Slot *slots;               // a power of two of them, in a block of their own
};

std::atomic<DynamicIndex *> dynamic_index{nullptr};

// Storage, touched only under the mutex.
t_systhread_mutex g_symtab_critical;
char *store_next, *store_end;
char *store_newest; // the newest block of records, which begins with the one before
size_t dynamic_count;                  // made at run time; the index also holds the static ones

std::atomic<int> context_digits{0};   // three digits, 0..999
std::atomic<int> context_in_use{0};

constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;
constexpr uintptr_t kPage = 4096; // the smallest page: a word within one is readable

// An eight-byte word read at any address.  The scan below reads words that
// reach past a text's end, so the read is not shown to the sanitizers
// (where this is not inlined, it is a function of its own).
typedef uint64_t __attribute__((may_alias, aligned(1))) unaligned_word;

__attribute__((no_sanitize_address, no_sanitize_thread)) inline uint64_t word_at(const char *p)
{
    return *reinterpret_cast<const unaligned_word *>(p);
}

// The high bit of each zero byte of w; the lowest one set marks the first
// zero byte exactly (a borrow can only mark bytes after it).
inline uint64_t zero_bytes(uint64_t w)
{
    return (w - kOnes) & ~w & kHighs;
}

// The hash is taken over the text's whole eight-byte words, then over what
// is left (fewer than eight bytes, zero-padded), so that the scan below,
// which finds the length and the words in one pass, and the hash of a text
// of known length agree.  (The length need not count: a text has no zero
// byte, so its words tell it.)  The rotation carries each word's high bits
// down into what the next multiplication spreads.
inline uint64_t mix_word(uint64_t h, uint64_t w)
{
    h = (h ^ w) * kMul;
    return h << 29 | h >> 35;
}

// The final mix makes the low bits, which pick the slot, depend on every
// byte: the high half is folded down before the multiplication, whose high
// half, folded down again, depends on all of it.
inline uint64_t finish(uint64_t h, uint64_t rest)
{
    h ^= rest;
    h = (h ^ (h >> 32)) * kMul;
    return h ^ (h >> 32);
}

uint64_t hash_of(const char *text, size_t n)
{
    uint64_t h = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        h = mix_word(h, word_at(text + i));
    uint64_t rest = 0;
    std::memcpy(&rest, text + i, n - i);
    return finish(h, rest);
}

// Length and hash of a text in one pass of whole words, or false.  A word
// may reach past the text's end (those bytes are masked out), never past
// the page the text's first byte lies in: for a text that runs to within a
// word of that page's end, and so for every text of a page or more (far
// below the cut), the answer is false.  The bytes past the end are no
// one's business, so the sanitizers are not asked about them.
__attribute__((no_sanitize_address, no_sanitize_thread)) inline bool scan(const char *text, size_t *n, uint64_t *hash)
{
    const uintptr_t page_end = (reinterpret_cast<uintptr_t>(text) | (kPage - 1)) + 1;
    uint64_t h = 0;
    for (const char *p = text; reinterpret_cast<uintptr_t>(p) + 8 <= page_end; p += 8) {
        const uint64_t w = word_at(p);
        if (const uint64_t z = zero_bytes(w)) {
            *n = static_cast<size_t>(p - text) + static_cast<size_t>(__builtin_ctzll(z)) / 8;
            *hash = finish(h, w & ((z ^ (z - 1)) >> 8));
            return true;
        }
        h = mix_word(h, w);
    }
    return false;
}

// Length (cut at kMaxText) and hash of a text.
size_t measure(const char *text, uint64_t *hash)
{
    size_t n;
    if (scan(text, &n, hash))
        return n;
    n = strnlen(text, kMaxText);
    *hash = hash_of(text, n);
    return n;
}

// Whether two texts of n bytes are the same: whole words, the last two
// (which may overlap) at once; a text under eight bytes as two overlapping
// halves or three picked bytes.
inline bool same_text(const char *a, const char *b, size_t n)
{
    if (n >= 8) {
        size_t i = 0;
        for (; i + 16 < n; i += 8)
            if (word_at(a + i) != word_at(b + i))
                return false;
        return ((word_at(a + i) ^ word_at(b + i)) | (word_at(a + n - 8) ^ word_at(b + n - 8))) == 0;
    }
    if (n >= 4) {
        uint32_t a0, a1, b0, b1;
        std::memcpy(&a0, a, 4);
        std::memcpy(&a1, a + n - 4, 4);
        std::memcpy(&b0, b, 4);
        std::memcpy(&b1, b + n - 4, 4);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// What a slot compares before the texts: the length (or kLongText for any
// longer one) and the hash's top 12 bits (its low bits pick the slot).
inline uint64_t tag_of(uint64_t hash, size_t n)
{
    return uint64_t(std::min(n, kLongText)) << 12 | hash >> 52;
}

inline uint64_t entry_of(const t_symbol *r, uint64_t tag)
{
    return reinterpret_cast<uintptr_t>(r) >> 3 | tag << kTagShift;
}

inline t_symbol *record_of(uint64_t entry)
{
    return reinterpret_cast<t_symbol *>((entry & ((uint64_t(1) << kTagShift) - 1)) << 3);
}

// Whether the record's text is the text of n bytes, once the tags agree:
// below kLongText the lengths are known to be the same; a longer record's
// text is read byte by byte, no further than its own end (the text has no
// zero byte before n).  Nothing here calls, so that a lookup needs no frame.
inline bool names(const t_symbol *r, const char *text, size_t n)
{
    if (__builtin_expect(n < kLongText, 1))
        return same_text(r->s_name, text, n);
    for (size_t i = 0; i < n; ++i)
        if (r->s_name[i] != text[i])
            return false;
    return r->s_name[n] == '\0';
}

// A large index is asked to live in huge pages: lookups in a big table
// land on random slots, and with small pages each one would also miss the
// processor's address translation cache.  The slots have a block of their
// own, a whole number of huge pages when it is that large.
DynamicIndex *new_index(size_t slots, DynamicIndex *previous)
{
    constexpr size_t kHugePage = size_t(2) << 20;
    const size_t size = slots * sizeof(Slot);
    const size_t align = size >= kHugePage ? kHugePage : 64;
    auto *x = static_cast<DynamicIndex *>(std::malloc(sizeof(DynamicIndex)));
    auto *block = static_cast<Slot *>(std::aligned_alloc(align, (size + align - 1) & ~(align - 1)));
    if (!x || !block) {
        std::free(x);
        std::free(block);
        return nullptr;
    }
    if (align == kHugePage)
        madvise(block, size, MADV_HUGEPAGE);
    std::memset(static_cast<void *>(block), 0, size);
    x->previous = previous;
    x->mask = slots - 1;
    x->slots = block;
    return x;
}

__attribute__((always_inline)) inline t_symbol *find_in(const DynamicIndex *x, const char *text, size_t n,
                                                        uint64_t hash)
{
    const uint64_t tag = tag_of(hash, n);
    for (size_t slot = hash & x->mask;; slot = (slot + 1) & x->mask) {
        const uint64_t entry = x->slots[slot].entry.load(std::memory_order_acquire);
        if (!entry)
            return nullptr;
        if (entry >> kTagShift == tag && names(record_of(entry), text, n))
            return record_of(entry);
    }
}

__attribute__((always_inline)) inline t_symbol *find_indexed(const char *text, size_t n, uint64_t hash)
{
    return find_in(dynamic_index.load(std::memory_order_acquire), text, n, hash);
}

// The whole pages of a replaced array go back to the system, which reads
// them as zeros from then on: empty slots to a reader still probing there.
void give_back_pages(const DynamicIndex *x)
{
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(x->slots) + page - 1) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(x->slots + x->mask + 1) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
}

// Puts an entry in the first free slot of its hash's run; under the mutex.
void place(DynamicIndex *x, uint64_t entry, uint64_t hash, std::memory_order order)
{
    size_t slot = hash & x->mask;
    while (x->slots[slot].entry.load(std::memory_order_relaxed))
        slot = (slot + 1) & x->mask;
    x->slots[slot].entry.store(entry, order);
}

// Enters a symbol whose text's length and hash are known; under the mutex.
void enter(DynamicIndex *x, const t_symbol *r, size_t n, uint64_t hash)
{
    place(x, entry_of(r, tag_of(hash, n)), hash, std::memory_order_release);
}

// Doubles the index when it would be more than four fifths full with one
// more symbol; under the mutex.  False when no memory is left for it.
// Linear probing over slots that carry their hash stays short at that load,
// and a fuller index costs documents that name every box far less memory.
bool make_room()
{
    DynamicIndex *old = dynamic_index.load(std::memory_order_relaxed);
    if ((STATIC_SYMBOL_COUNT + dynamic_count + 1) * 5 <= (old->mask + 1) * 4)
        return true;
    DynamicIndex *grown = new_index((old->mask + 1) * 2, old);
    if (!grown)
        return false;
    // The records lie in the order they were made, the slots in no order:
    // each record is asked for a few slots ahead of its hashing.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i <= old->mask; i++) {
        __builtin_prefetch(record_of(old->slots[(i + kAhead) & old->mask].entry.load(std::memory_order_relaxed)));
        if (const uint64_t entry = old->slots[i].entry.load(std::memory_order_relaxed)) {
            const char *text = record_of(entry)->s_name;
            place(grown, entry, hash_of(text, std::strlen(text)), std::memory_order_relaxed);
        }
    }
    dynamic_index.store(grown, std::memory_order_release);
    give_back_pages(old);
    return true;
}

// A block for size bytes of records.  Each block begins with the address
// of the one before: the index holds records' addresses packed with their
// tags, which a leak checker cannot read as pointers, so the chain is what
// shows every block still in use.
bool new_block(size_t size)
{
    char *block = sysmem_newptrclear(sizeof(char *) + size);
    if (!block)
        return false;
    std::memcpy(block, &store_newest, sizeof(char *));
    store_newest = block;
    store_next = block + sizeof(char *);
    store_end = store_next + size;
    return true;
}

// A new record with its text right after it, so that a lookup finds both
// in one place; a text too long for the rest of the block starts a new one.
t_symbol *new_record(const char *text, size_t n)
{
    size_t need = (sizeof(t_symbol) + n + 1 + alignof(t_symbol) - 1) & ~(alignof(t_symbol) - 1);
    if (static_cast<size_t>(store_end - store_next) < need && !new_block(std::max(kStoreBlock, need)))
        return nullptr;
    auto *r = reinterpret_cast<t_symbol *>(store_next);
    char *name = store_next + sizeof(t_symbol);
    std::memcpy(name, text, n);
    name[n] = '\0';
    store_next += need;
    r->s_name = name;
    return r;
}

__attribute__((noinline)) t_symbol *make_symbol(const char *text, size_t n, uint64_t hash)
{
    vyl::SysMutexLock lock(&g_symtab_critical, SYSTHREAD_MUTEX_NORMAL);
    if (t_symbol *found = find_indexed(text, n, hash))
        return found;
    t_symbol *r = make_room() ? new_record(text, n) : nullptr;
    if (!r) {
        cpost("no space for new symbol");
        return nullptr;
    }
    r->s_thing = nullptr;
    enter(dynamic_index.load(std::memory_order_relaxed), r, n, hash);
    dynamic_count++;
    return r;
}

// "---x" becomes the three context digits followed by "x" (a fourth dash
// does not qualify).
bool has_context_prefix(const char *text)
{
    return text[0] == '-' && text[1] == '-' && text[2] == '-' && text[3] != '-';
}

std::string with_context_digits(const char *text)
{
    int digits = context_digits.load(std::memory_order_relaxed);
    std::string s{char('0' + digits / 100), char('0' + digits / 10 % 10), char('0' + digits % 10)};
    s.append(text + 3, strnlen(text + 3, kMaxText - 3));
    return s;
}

// The symbol of a text when it exists; otherwise NULL, with the text's
// length and hash for making it.
inline t_symbol *find(const char *text, size_t *n, uint64_t *hash)
{
    *n = measure(text, hash);
    return find_indexed(text, *n, *hash);
}

__attribute__((noinline)) t_symbol *find_or_make_measured(const char *text)
{
    size_t n;
    uint64_t hash;
    if (t_symbol *s = find(text, &n, &hash))
        return s;
    return make_symbol(text, n, hash);
}

// The common case, a text well within its page, calls nothing but the
// maker of a new symbol, so that it keeps all it needs in the registers it
// may use freely.
inline t_symbol *find_or_make(const char *text)
{
    size_t n;
    uint64_t hash;
    if (__builtin_expect(!scan(text, &n, &hash), 0))
        return find_or_make_measured(text);
    if (t_symbol *s = find_indexed(text, n, hash))
        return s;
    return make_symbol(text, n, hash);
}

// A text whose prefix takes the context digits: out of line, so that the
// common case needs no frame.
__attribute__((noinline, cold)) t_symbol *find_or_make_in_context(const char *text)
{
    return find_or_make_measured(with_context_digits(text).c_str());
}

} // namespace

uint64_t rawhash(const char *text)
{
    return hash_of(text, std::strlen(text));
}

namespace vyl::symtab {

t_symbol *static_symbol(const char *text)
{
    for (t_symbol &s : static_symbols)
        if (std::strcmp(s.s_name, text) == 0)
            return &s;
    return nullptr;
}

} // namespace vyl::symtab

void mess_init(void)
{
    if (dynamic_index.load(std::memory_order_relaxed))
        return;
    if (!new_block(kStoreBlock))
        cpost("no space for symtab");
    DynamicIndex *first = new_index(kFirstSlots, nullptr);
    dynamic_index.store(first, std::memory_order_release);
    if (!first) {
        cpost("no space for symtab 3");
        return;
    }
    symbols_init();
    for (t_symbol &s : static_symbols) {
        size_t n = std::strlen(s.s_name);
        enter(first, &s, n, hash_of(s.s_name, n));
    }
    common_symbols_init();
}

t_symbol *gensym(const char *text)
{
    if (!text)
        text = "";
    if (__builtin_expect(context_in_use.load(std::memory_order_relaxed) != 0, 0) && has_context_prefix(text))
        return find_or_make_in_context(text);
    return find_or_make(text);
}

// On a miss the out-argument receives the text's hash: where the table
// keeps a symbol is its own business.
t_symbol *lookupsym(const char *text, uint64_t *bucket)
{
    size_t n;
    uint64_t hash = 0;
    t_symbol *s = find(text, &n, &hash);
    if (!s) {
        // The probe may have run in an array whose pages were given back.
        vyl::SysMutexLock lock(&g_symtab_critical, SYSTHREAD_MUTEX_NORMAL);
        s = find_indexed(text, n, hash);
    }
    if (!s && bucket)
        *bucket = hash;
    return s;
}

// Posting may make symbols, so the count is read under the lock and posted
// after it is released.
t_atom_long symtab_total(void)
{
    size_t dynamic;
    {
        vyl::SysMutexLock lock(&g_symtab_critical, SYSTHREAD_MUTEX_NORMAL);
        dynamic = dynamic_count;
    }
    post("%lld static symbols", static_cast<long long>(kStaticSlots));
    return static_cast<t_atom_long>(kStaticSlots + dynamic);
}

void utils_setcontext(void *receiver, t_atom_long number)
{
    uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
    context_digits.store(static_cast<int>(magnitude % 1000), std::memory_order_relaxed);
}

short utils_usecontext(short flag)
{
    return static_cast<short>(context_in_use.exchange(flag != 0, std::memory_order_relaxed));
}

long utils_getcontextnumber(void)
{
    return context_digits.load(std::memory_order_relaxed);
}

long utils_contextinuse(void)
{
    return context_in_use.load(std::memory_order_relaxed);
}

t_symbol *getdollsym(t_symbol *s, short argc, const t_atom *argv)
{
    if (argc == 0)
        return nullptr;
    int d = s->s_name[0] - '0';
    if (d < 0 || d >= argc)
        return nullptr;
    char text[1024];
    strncpy_zero(text, atom_string(argv + d), sizeof text);
    strncat_zero(text, s->s_name + 1, sizeof text);
    return gensym(text);
}

long ispound(const t_atom *a)
{
    if (!a || a->a_type != ATOMTYPE_SYM)
        return 0;
    const char *t = a->a_w.w_sym->s_name;
    return t[0] == '#' && t[1] >= '0' && t[1] <= '9';
}
