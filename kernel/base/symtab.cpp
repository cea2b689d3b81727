/*
 * The symbol table.  A text is looked up first in the index of static
 * symbols, then in the dynamic hash table; both are read without a lock.
 * New symbols are made under the table's mutex and published into their
 * bucket with release ordering once complete, so a reader sees either the
 * old chain or the whole new record.  Symbols are never freed or moved.
 */
#include <atomic>
#include <cstring>
#include <string>

#include "symtab_static.h"
#include "vyl/atom.h"
#include "vyl/common_symbols.h"
#include "vyl/memory.h"
#include "vyl/post.h"
#include "vyl/strings.h"
#include "vyl/symbol.h"
#include "vyl/systhread.h"

namespace {

using vyl::symtab::static_symbols;
using vyl::symtab::STATIC_SYMBOL_COUNT;

constexpr size_t kMaxText = 32767;       // longer texts are cut to this length
constexpr size_t kNameBlock = 32768;
constexpr size_t kRecordsPerBlock = 160;
constexpr size_t kBuckets = 32768;
constexpr uint64_t kBucketModulus = 32749;
constexpr size_t kStaticSlots = 1973;
constexpr size_t kHashedChars = 16;

// A run-time symbol: the two words plug-ins see, then the bucket chain.
struct DynamicSymbol {
    t_symbol sym;
    DynamicSymbol *next;
};
static_assert(sizeof(DynamicSymbol) * kRecordsPerBlock == 3840, "record blocks hold 160 records");

t_symbol *static_index[kStaticSlots];
std::atomic<DynamicSymbol *> *buckets;

// Storage, touched only under the mutex.
t_systhread_mutex g_symtab_critical;
char *name_next, *name_end;
DynamicSymbol *record_next, *record_end;
size_t dynamic_count;

std::atomic<int> context_digits{0};   // three digits, 0..999
std::atomic<int> context_in_use{0};

// The hash of a text of n bytes: at most its first 16 characters, or the
// last 16 of a long "obj:" selector, whose prefixes are shared.
uint64_t hash_of(const char *text, size_t n)
{
    if (n > kHashedChars && std::strncmp(text, "obj:", 4) == 0)
        text += n - kHashedChars;
    uint64_t h = 1;
    for (size_t i = 0; i < kHashedChars && text[i]; i++) {
        auto c = static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(text[i])));
        h = (h + c) * c;
    }
    return h;
}

// Length (cut at kMaxText) and hash of a text in one pass for the common
// short texts.
size_t measure(const char *text, uint64_t *hash)
{
    uint64_t h = 1;
    size_t i = 0;
    for (; i < kHashedChars && text[i]; i++) {
        auto c = static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(text[i])));
        h = (h + c) * c;
    }
    if (i < kHashedChars) {
        *hash = h;
        return i;
    }
    size_t n = i + strnlen(text + i, kMaxText - i);
    *hash = hash_of(text, n);
    return n;
}

// True when the stored name equals the first n bytes of the text and ends there.
bool same_text(const char *stored, const char *text, size_t n)
{
    return std::strncmp(stored, text, n) == 0 && stored[n] == '\0';
}

size_t static_slot_of(const char *text, size_t n, uint64_t hash)
{
    size_t slot = hash % kStaticSlots;
    while (static_index[slot] && !same_text(static_index[slot]->s_name, text, n))
        slot = (slot + 1) % kStaticSlots;
    return slot;
}

t_symbol *find_static(const char *text, size_t n, uint64_t hash)
{
    return static_index[static_slot_of(text, n, hash)];
}

DynamicSymbol *find_dynamic(const char *text, size_t n, uint64_t bucket)
{
    for (DynamicSymbol *r = buckets[bucket].load(std::memory_order_acquire); r; r = r->next)
        if (same_text(r->sym.s_name, text, n))
            return r;
    return nullptr;
}

uint64_t bucket_of(uint64_t hash)
{
    return hash % kBucketModulus;
}

bool new_name_block()
{
    char *block = sysmem_newptrclear(kNameBlock);
    if (!block)
        return false;
    name_next = block;
    name_end = block + kNameBlock;
    return true;
}

bool new_record_block()
{
    auto *block = reinterpret_cast<DynamicSymbol *>(sysmem_newptrclear(sizeof(DynamicSymbol) * kRecordsPerBlock));
    if (!block)
        return false;
    record_next = block;
    record_end = block + kRecordsPerBlock;
    return true;
}

const char *store_name(const char *text, size_t n)
{
    if (static_cast<size_t>(name_end - name_next) < n + 1 && !new_name_block()) {
        cpost("no space for new string");
        return nullptr;
    }
    char *name = name_next;
    std::memcpy(name, text, n);
    name[n] = '\0';
    name_next += n + 1;
    return name;
}

t_symbol *make_symbol(const char *text, size_t n, uint64_t bucket)
{
    vyl::SysMutexLock lock(&g_symtab_critical, SYSTHREAD_MUTEX_NORMAL);
    if (DynamicSymbol *found = find_dynamic(text, n, bucket))
        return &found->sym;
    if (record_next == record_end && !new_record_block()) {
        cpost("no space for new symbol");
        return nullptr;
    }
    const char *name = store_name(text, n);
    if (!name)
        return nullptr;
    DynamicSymbol *r = record_next++;
    r->sym.s_name = name;
    r->sym.s_thing = nullptr;
    r->next = buckets[bucket].load(std::memory_order_relaxed);
    buckets[bucket].store(r, std::memory_order_release);
    dynamic_count++;
    return &r->sym;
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
// length and dynamic bucket for making it.
t_symbol *find(const char *text, size_t *n, uint64_t *bucket)
{
    uint64_t hash;
    *n = measure(text, &hash);
    if (t_symbol *s = find_static(text, *n, hash))
        return s;
    *bucket = bucket_of(hash);
    DynamicSymbol *r = find_dynamic(text, *n, *bucket);
    return r ? &r->sym : nullptr;
}

t_symbol *find_or_make(const char *text)
{
    size_t n;
    uint64_t bucket;
    if (t_symbol *s = find(text, &n, &bucket))
        return s;
    return make_symbol(text, n, bucket);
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
    if (buckets)
        return;
    if (!new_name_block())
        cpost("no space for symtab");
    if (!new_record_block())
        cpost("no space for symtab 2");
    buckets = reinterpret_cast<std::atomic<DynamicSymbol *> *>(sysmem_newptrclear(kBuckets * sizeof(*buckets)));
    if (!buckets) {
        cpost("no space for symtab 3");
        return;
    }
    symbols_init();
    for (t_symbol &s : static_symbols) {
        size_t n = std::strlen(s.s_name);
        static_index[static_slot_of(s.s_name, n, hash_of(s.s_name, n))] = &s;
    }
    common_symbols_init();
}

t_symbol *gensym(const char *text)
{
    if (!text)
        text = "";
    if (context_in_use.load(std::memory_order_relaxed) && has_context_prefix(text))
        return find_or_make(with_context_digits(text).c_str());
    return find_or_make(text);
}

t_symbol *lookupsym(const char *text, uint64_t *bucket)
{
    size_t n;
    uint64_t b = 0;
    t_symbol *s = find(text, &n, &b);
    if (!s && bucket)
        *bucket = b;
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
