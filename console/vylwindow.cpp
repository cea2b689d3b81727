/*
 * The console store's class "vylwindow": making and freeing stores, the
 * single global store bound to "__vylwindow__", and the methods views call
 * on a store.  The global store is made on first use (start-up or the
 * first post, whichever comes first) and freed at shutdown.
 */
#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>

#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/console.h"
#include "vyl/internal/console_hooks.h"
#include "vyl/internal/types.h"
#include "vylwindow_internal.h"

namespace {

std::atomic<t_vylwindow *> s_global{nullptr};
std::atomic<t_class *> s_class{nullptr};
std::mutex s_init_lock;

/* Every store, global and private: a freed object leaves all their indexes. */
std::mutex s_stores_lock;
std::vector<t_vylwindow *> s_stores;

void enlist(t_vylwindow *store)
{
    std::lock_guard<std::mutex> guard(s_stores_lock);
    s_stores.push_back(store);
}

void delist(t_vylwindow *store)
{
    std::lock_guard<std::mutex> guard(s_stores_lock);
    s_stores.erase(std::remove(s_stores.begin(), s_stores.end(), store), s_stores.end());
}

void store_destroy(t_vylwindow *store)
{
    delist(store);
    vyl::console::destroy_rows(store);
    qelem_free(store->drain);
    qelem_free(store->notifier);
    object_free(store->sysqelem);
    store->~vylwindow();
}

void store_notify(t_vylwindow *, t_symbol *, t_symbol *message, void *sender, void *)
{
    if (message == vyl::console::symbols()->free)
        vyl::console::forget_everywhere(static_cast<t_object *>(sender));
}

void store_getsize(t_vylwindow *store, long *count)
{
    if (count)
        *count = vylwindow_getsize(store);
}

void store_clear(t_vylwindow *store)
{
    vylwindow_clear(store);
}

t_class *make_class()
{
    t_class *c = class_new("vylwindow", nullptr, as_method(store_destroy), sizeof(t_vylwindow),
                           nullptr, 0);
    class_addmethod(c, as_method(store_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(store_getsize), "getsize", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vylwindow_getdata), "getdata", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(store_clear), "clear", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vylwindow_getalltext), "getalltext", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    return c;
}

/* Posts made while the classes are being made (on the making thread) must
   not start a second making. */
thread_local bool t_making = false;

void make_global_store()
{
    if (s_global.load(std::memory_order_acquire) || t_making)
        return;
    std::lock_guard<std::mutex> guard(s_init_lock);
    if (s_global.load(std::memory_order_relaxed))
        return;
    t_making = true;
    vyl::console::make_symbols();
    if (!s_class.load())
        s_class.store(make_class());
    gensym("now");
    gensym("vylwindow_posttext");
    t_vylwindow *store = vylwindow_new();
    gensym("__vylwindow__")->s_thing = reinterpret_cast<t_object *>(store);
    s_global.store(store, std::memory_order_release);
    t_making = false;
    vyl::console::adopt_early_rows(store);
}

/* The Console window's classes are made once, on the first call after the
   start-up gave the hook: a post may have made the store before that. */
void make_window_classes()
{
    static std::atomic<bool> made{false};
    if (g_console_hooks.window_classes && !made.exchange(true))
        g_console_hooks.window_classes();
}

} // namespace

void vylwindow_initclass(void)
{
    console_install_hooks();
    make_global_store();
    make_window_classes();
}

t_vylwindow *vylwindow_new(void)
{
    t_class *c = s_class.load();
    if (!c)
        return nullptr;
    void *memory = object_alloc(c);
    if (!memory)
        return nullptr;
    // The header is set up by object_alloc; the rest is constructed over
    // the zeroed block.
    t_object header = *static_cast<t_object *>(memory);
    auto *store = new (memory) vylwindow;
    store->ob = header;
    store->drain = qelem_new(store, as_method(vylwindow_qfn));
    store->notifier = qelem_new(store, as_method(vylwindow_pvqfn));
    store->sysqelem = sysqelem_new(store, as_method(vylwindow_qfn));
    object_register_unique(_sym_(nobox), symbol_unique(), store);
    // A pending overflow report names the store; freeing it drops the call.
    object_obex_needsqueuepurge_set(store, 1);
    enlist(store);
    return store;
}

void vylwindow_free(t_vylwindow *store)
{
    if (store)
        object_free(store);
}

t_vylwindow *vylwindow_global(void)
{
    return s_global.load(std::memory_order_acquire);
}

void vylwindow_shutdown(void)
{
    std::lock_guard<std::mutex> guard(s_init_lock);
    t_vylwindow *store = s_global.exchange(nullptr);
    if (!store)
        return;
    gensym("__vylwindow__")->s_thing = nullptr;
    vylwindow_free(store);
}

t_kernel_err vylwindow_attach(t_object *client)
{
    vylwindow_initclass();
    return object_attach_byptr(client, vylwindow_global());
}

t_kernel_err vylwindow_detach(t_object *client)
{
    t_vylwindow *store = vylwindow_global();
    if (!store)
        return KERNEL_ERR_GENERIC;
    return object_detach_byptr(client, store);
}

namespace vyl::console {

void forget_everywhere(t_object *x)
{
    vylwindow_clearlivereference(x);
    std::lock_guard<std::mutex> guard(s_stores_lock);
    for (t_vylwindow *store : s_stores)
        forget_in(store, x);
}

void notify_clients(t_vylwindow *store, const char *message, void *data)
{
    object_notify(store, gensym(message), data);
}

void notify_empty_rowlist(t_vylwindow *store, const char *message)
{
    t_linklist *empty = linklist_new();
    notify_clients(store, message, empty);
    object_free(empty);
}

} // namespace vyl::console
