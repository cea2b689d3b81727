/*
 * Unique names: "u", three random digits and a six-digit counter.  Names of
 * unregistered objects go to a pool in the order they were freed; once the
 * pool holds 10,001 names, new requests take the oldest pooled name instead
 * of making another symbol, so a long session does not grow the symbol table
 * without bound.
 */
#include <atomic>
#include <deque>
#include <mutex>

#include "vyl/internal/memory.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"

#include "pointer_set.h"
#include "registration_state.h"

namespace {

constexpr size_t kReuseThreshold = 10001;
constexpr size_t kUniqueDigits = 9;
constexpr size_t kNameBytes = 256;

/* Freed unique names, oldest first, under their own lock. */
class UniquePool {
public:
    /* The oldest name once the pool is full enough, else null. */
    t_symbol *take_oldest()
    {
        // Until the pool first fills, the count alone answers.
        if (pooled_.load(std::memory_order_relaxed) < kReuseThreshold)
            return nullptr;
        std::lock_guard<std::mutex> guard(mutex_);
        if (order_.size() < kReuseThreshold)
            return nullptr;
        t_symbol *s = order_.front();
        order_.pop_front();
        members_.erase(s);
        pooled_.store(order_.size(), std::memory_order_relaxed);
        return s;
    }

    /* False when the name was pooled already. */
    bool put(t_symbol *s)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!members_.insert(s))
            return false;
        order_.push_back(s);
        pooled_.store(order_.size(), std::memory_order_relaxed);
        return true;
    }

private:
    std::mutex mutex_;
    std::deque<t_symbol *> order_;
    vyl::PointerSet members_;
    std::atomic<size_t> pooled_{0};
};

UniquePool &pool()
{
    static UniquePool instance;
    return instance;
}

std::atomic<t_atom_long> g_made_count{0};

/* Writes "u", the three digits of r and at least six of n, from the right
   straight into place: a box of a loading document takes a name each. */
void put_name(char *text, unsigned r, unsigned long long n)
{
    size_t width = 6;
    for (unsigned long long rest = n / 1000000; rest; rest /= 10)
        ++width;
    char *at = text + 4 + width;
    *at = '\0';
    for (size_t i = 0; i < width; ++i, n /= 10)
        *--at = static_cast<char>('0' + n % 10);
    for (int i = 0; i < 3; ++i, r /= 10)
        *--at = static_cast<char>('0' + r % 10);
    *--at = 'u';
}

t_symbol *make_fresh_name()
{
    t_atom_long n = ++g_made_count;
    char text[kNameBytes];
    put_name(text, static_cast<unsigned>(static_cast<unsigned long long>(rerand()) % 1000),
             static_cast<unsigned long long>(n));
    return gensym(text);
}

/* A pooled name may have been registered again by name since it was freed
   (a saved document can bring it back); handing it out would make the next
   registration join that object instead of getting a name of its own.  Once
   the pool is full every box of a loading document asks, so each namespace's
   names are searched directly. */
bool registered_anywhere(t_symbol *name)
{
    vyl::registration::Lock lock;
    for (vyl::registration::Names *names = vyl::registration::state().names; names; names = names->next()) {
        t_reg_object *found = names->find(name);
        if (found && found->r_object)
            return true;
    }
    return false;
}

} // namespace

t_symbol *symbol_unique(void)
{
    while (t_symbol *reused = pool().take_oldest()) {
        if (registered_anywhere(reused))
            continue;
        if (g_vyl_debug)
            post("symbol_unique: reusing %s", reused->s_name);
        return reused;
    }
    return make_fresh_name();
}

long symbol_is_unique(t_symbol *s)
{
    if (!s || s->s_name[0] != 'u')
        return 0;
    // The end of a shorter name is not a digit, so the walk stops there.
    for (size_t i = 1; i <= kUniqueDigits; ++i)
        if (s->s_name[i] < '0' || s->s_name[i] > '9')
            return 0;
    return s->s_name[1 + kUniqueDigits] == '\0';
}

/* Called with the registration mutex held, after the name's last
   registration went. */
void vyl::registration::pool_unique_name(t_symbol *name)
{
    if (!symbol_is_unique(name))
        return;
    if (!pool().put(name)) {
        if (g_vyl_debug)
            post("object_unregister: unique sym %s is already in the unique pool", name->s_name);
    } else if (g_vyl_debug) {
        post("object_unregister: slating unique sym %s for reuse", name->s_name);
    }
}
