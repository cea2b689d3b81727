/*
 * Notifications.  object_notify hands a word and a data pointer to the
 * object itself (when it listens to itself), to each client attached to its
 * registered name, and to the box that holds it.  Each receiver's "notify"
 * method is called with (receiver, the sender's registered name, word,
 * sender, data) on the notifying thread.
 *
 * The clients are collected under the registration mutex and called after
 * it is released.  While collected, each client holds one extra retain
 * count, so that a client freed on another thread in the meantime stays
 * valid until its notification returns; its teardown then runs here.  A
 * client whose teardown had already begun is skipped (it is being detached).
 */
#include <array>
#include <vector>

#include "vyl/internal/class.h"
#include "vyl/internal/hashtab_buckets.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"

#include "vyl/internal/native_call.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/types.h"
#include "class_internal.h"
#include "obex_record.h"
#include "registration_state.h"

namespace {

using vyl::obex::has_flag;

/* The receiver's "notify" method, looked up once and kept in its extension
   record r (null when it has none). */
method notify_method(void *receiver, t_obex_record *r)
{
    method cached = r ? vyl::obex::notify_cache(r) : OBEX_NOTIFY_UNKNOWN;
    if (cached != OBEX_NOTIFY_UNKNOWN)
        return cached;
    method fn = object_getmethod(receiver, _sym_(notify));
    if (fn == as_method(method_false))
        fn = nullptr;
    if (r)
        vyl::obex::set_notify_cache(r, fn);
    return fn;
}

/* Calls the receiver's "notify"; r is its extension record, which the
   callers already hold. */
void call_notify(void *receiver, t_obex_record *r, t_symbol *name, t_symbol *word, void *sender, void *data)
{
    if (method fn = notify_method(receiver, r))
        vyl::native::call_as<void *>(fn, receiver, name, word, sender, data);
}

/* Gives the count back; when the client was freed meanwhile, that free
   stopped at our count and finishes now. */
void let_go(void *client, t_obex_record *r)
{
    if (vyl::obex::add_retain(r, -1) <= 0)
        freeobject(client);
}

struct HeldClient {
    void *client;
    t_obex_record *record;
};

/* The clients of one notification.  Most servers have a few, which are
   kept without allocating. */
class HeldClients {
public:
    void add(const HeldClient &c)
    {
        if (inline_count_ < kInline)
            inline_[inline_count_++] = c;
        else
            more_.push_back(c);
    }

    template <typename F>
    void each(F f) const
    {
        for (size_t i = 0; i < inline_count_; ++i)
            f(inline_[i]);
        for (const HeldClient &c : more_)
            f(c);
    }

private:
    static constexpr size_t kInline = 8;
    // Left unset: only the first inline_count_ are ever read, and every
    // notification makes one of these.
    std::array<HeldClient, kInline> inline_;
    size_t inline_count_ = 0;
    std::vector<HeldClient> more_;
};

void collect_client(t_hashtab_entry *entry, HeldClients *held)
{
    void *client = entry->value;
    t_obex_record *r = object_obex_record(client);
    if (r && vyl::obex::retain_unless_freeing(r))
        held->add({client, r});
}

void notify_clients(void *x, t_obex_record *r, t_symbol *name, t_symbol *word, void *data)
{
    HeldClients held;
    {
        // Every attach and detach changes the clients table under the
        // registration mutex, held here: the table stands still while it
        // is read, without a walk or the buckets' locks.
        vyl::registration::Lock lock;
        t_reg_object *reg = vyl::obex::registration_of(r);
        if (!reg || !reg->r_clients)
            return;
        vyl::hashtab_detail::for_each_entry_held(reg->r_clients,
                                                 [&held](t_hashtab_entry *entry) { collect_client(entry, &held); });
    }
    held.each([&](const HeldClient &c) {
        call_notify(c.client, c.record, name, word, x, data);
        let_go(c.client, c.record);
    });
}

/* A box class that is not a user-interface class passes the word on to the
   box holding the object. */
void *box_to_tell(void *x)
{
    t_class *c = vyl::classes::class_of(x);
    if (!c || !(c->c_flags & CLASS_FLAG_BOX) || (c->c_flags & CLASS_FLAG_UI))
        return nullptr;
    t_object *box = vyl::obex::held_item(x, vyl::obex::FastKey::box);
    return box != x ? box : nullptr;
}

} // namespace

t_kernel_err object_notify(void *x, t_symbol *s, void *data)
{
    if (object_isnogood(x))
        return KERNEL_ERR_GENERIC;
    // An object keeping only a place has no name and no clients, and no
    // record to keep its notify method in.
    t_obex_record *r = object_obex_record(x);
    t_symbol *name = r ? vyl::obex::registered_name(r) : nullptr;
    if (object_obex_flags_get(x) & OBEX_FLAG_NOTIFYSELF)
        call_notify(x, r, name, s, x, data);
    if (r && has_flag(r, OBEX_FLAG_HASCLIENTS))
        notify_clients(x, r, name, s, data);
    if (void *box = box_to_tell(x))
        object_notify(box, s, data);
    return KERNEL_ERR_NONE;
}

t_kernel_err object_notify_specific(void *x, t_symbol *s, void *data, void *client)
{
    if (object_isnogood(x))
        return KERNEL_ERR_GENERIC;
    t_obex_record *r = object_obex_record(x);
    call_notify(client, object_obex_record(client), r ? vyl::obex::registered_name(r) : nullptr, s, x, data);
    return KERNEL_ERR_NONE;
}

method object_obex_notify_get(void *x)
{
    return notify_method(x, object_obex_record(x));
}
