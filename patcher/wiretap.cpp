/*
 * The watchpoint of a patch cord ("wiretap"): its number, its monitor on
 * the cord's connection, and what it records of each message while the
 * message debugger traces.  The numbers and the list of probes are
 * process-wide; each probe's record has a lock of its own, since messages
 * reach it on the thread that sends them while the table reads it.
 */
#include "vyl/internal/wiretap.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "wiretap_history.h"
#include "vyl/internal/console.h"
#include "vyl/internal/dictobj.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/post.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"

namespace {

// One probe. The header comes first so that the object and the struct share an address. The
// patcher, sender, destination, line, outlet and receiver are borrowed; freeing a probe frees just
// its history, last message and lock.
struct t_wiretap {
    t_object ob;
    // Taken from the sender when the probe is made, so it can be asked for later without touching
    // the sender.
    t_symbol *senderclass;
    t_object *patcher;
    t_object *sender;
    t_object *destination;
    t_object *line;
    t_outlet *outlet;
    // From 1 to WIRETAP_MOST, or 0 when no number was free.
    t_atom_long id;
    t_object *receiver;
    t_object *history;
    int32_t flags;
    std::mutex *lock;           /* around last, count, history and history_on */
    std::vector<t_atom> *last;  /* the last message */
    // Messages since the last reset, not the atoms held in the history.
    long count;
    char history_on;
    t_symbol *name; /* the name it is registered under */
};

t_class *s_class = nullptr;

/* Numbers in use and the probes by number; main thread, but the table
   and the sending threads only read through the probe's own lock. */
std::mutex s_registry_lock;
// Indexed by the number itself, hence the extra element; slot 0 is not used.
std::array<bool, WIRETAP_MOST + 1> s_used{};
// Kept in ascending order of number by enlist.
std::vector<t_wiretap *> s_probes;
const vyl::patcher::WiretapListener *s_listener = nullptr;
void (*s_trace_off)(void) = nullptr;

t_symbol *sym_lastmessage()
{
    // Looked up once and kept, since the monitor needs it for each traced message.
    static t_symbol *const s = gensym("lastmessage");
    return s;
}

// Answers null for a null object, for one of another class, and before the class is made.
t_wiretap *as_wiretap(t_object *x)
{
    return x && s_class && object_classname(x) == gensym("wiretap") ? reinterpret_cast<t_wiretap *>(x) : nullptr;
}

// Gives the requested number if it is in range and free, else the lowest free one, else 0. With 1,
// 2 and 4 taken, a request for 2 gives 3. Searching and marking under one lock keeps two callers
// from getting the same number.
long take_number(long requested)
{
    std::lock_guard<std::mutex> hold(s_registry_lock);
    if (requested >= 1 && requested <= WIRETAP_MOST && !s_used[requested]) {
        s_used[requested] = true;
        return requested;
    }
    for (long n = 1; n <= WIRETAP_MOST; ++n)
        if (!s_used[n]) {
            s_used[n] = true;
            return n;
        }
    return 0;
}

void enlist(t_wiretap *x)
{
    std::lock_guard<std::mutex> hold(s_registry_lock);
    // upper_bound places a probe after those with an equal number, so several numbered 0 stay in
    // the order they were made. The number must be set before this is called.
    auto at = std::upper_bound(s_probes.begin(), s_probes.end(), x,
                               [](const t_wiretap *a, const t_wiretap *b) { return a->id < b->id; });
    s_probes.insert(at, x);
}

/* Takes the probe out of the list and releases its number (a probe
   numbered 0 holds none); answers how many are left. */
size_t delist(t_wiretap *x)
{
    std::lock_guard<std::mutex> hold(s_registry_lock);
    s_probes.erase(std::remove(s_probes.begin(), s_probes.end(), x), s_probes.end());
    if (x->id >= 1 && x->id <= WIRETAP_MOST)
        s_used[x->id] = false;
    // Counted under the same lock as the removal, so wiretap_free can tell whether this was the
    // last probe.
    return s_probes.size();
}

/* Fills `into` with the atoms a message is kept as: "bang" as its
   selector, an "int" or "float" as its number, a list as its atoms,
   anything else as its selector and arguments.  The vector keeps its room
   from one message to the next. */
void keep_message(std::vector<t_atom> &into, t_symbol *s, long ac, const t_atom *av)
{
    t_atom a;
    if (s == _sym_(bang)) {
        atom_setsym(&a, s);
    } else if (s == _sym_(int)) {
        // A number message without an argument is kept as 0 instead of reading a missing atom.
        atom_setlong(&a, ac > 0 ? atom_getlong(av) : 0);
    } else if (s == _sym_(float)) {
        atom_setfloat(&a, ac > 0 ? atom_getfloat(av) : 0.);
    } else if ((!s || s == _sym_(list) || s == _sym_(nothing)) && ac > 0 &&
               (av->a_type == ATOMTYPE_LONG || av->a_type == ATOMTYPE_FLOAT)) {
        // Only a list that starts with a number is kept without its selector: 1 2 3 gives three
        // atoms. One that starts with a symbol takes the branch below and keeps the selector in
        // front, as "set 5" is kept as "set" and 5.
        into.assign(av, av + ac);
        return;
    } else {
        atom_setsym(&a, s ? s : _sym_(nothing));
        into.assign(1, a);
        if (ac > 0 && av)
            into.insert(into.end(), av, av + ac);
        return;
    }
    into.assign(1, a);
}

std::string atoms_text(long ac, const t_atom *av)
{
    if (ac <= 0 || !av)
        return {};
    long size = 0;
    char *text = nullptr;
    std::string out;
    // With a null pointer and size 0 passed in, the text comes back in memory that is freed here,
    // after it was copied.
    if (atom_gettext(ac, av, &size, &text, 0) == KERNEL_ERR_NONE && text)
        out = text;
    sysmem_freeptr(text);
    return out;
}

std::string argument_text(t_symbol *s, long ac, const t_atom *av)
{
    static t_symbol *const dictionary = gensym("dictionary");
    if (s == _sym_(bang))
        return {};
    // A "dictionary" message carries only a name, so the contents are looked up and shown instead.
    // If nothing is registered under it, the name itself is printed.
    if (s == dictionary && ac == 1 && av->a_type == ATOMTYPE_SYM)
        if (t_dictionary *d = dictobj_findregistered_retain(atom_getsym(av))) {
            char *text = nullptr;
            std::string out;
            if (dictionary_stringify(d, &text) == KERNEL_ERR_NONE && text)
                out = text;
            sysmem_freeptr(text);
            // The lookup retained the dictionary, so it is released on this path whether or not it
            // could be turned into text.
            dictobj_release(d);
            return out;
        }
    return atoms_text(ac, av);
}

void print_message(t_wiretap *x, t_symbol *s, long ac, const t_atom *av)
{
    // Messages that read as plain values are printed without a selector: "set" with 5 shows as set
    // 5, an int 5 just as 5.
    const bool bare = !s || s == _sym_(int) || s == _sym_(float) || s == _sym_(list) || s == _sym_(nothing);
    t_symbol *cls = x->destination ? object_classname(x->destination) : nullptr;
    std::string row = std::string("(") + str_tr("to") + " " + (cls ? cls->s_name : "") + ") " +
                      (bare ? "" : s->s_name) + " " + argument_text(s, ac, av);
    object_poststring(&x->ob, POST_KIND_INFO, 7, row.c_str());
}

// Runs for each message on the cord, on the thread that sends it. It records the message under the
// probe's lock, then tells readers and prints if the flags ask for it.
void wiretap_monitor(t_wiretap *x, t_symbol *s, long ac, t_atom *av)
{
    // A cheap way out while nothing is traced: neither the count nor the last message moves.
    // Relaxed order is enough, since the flag guards no other data.
    if (!__atomic_load_n(&g_vyl_trace, __ATOMIC_RELAXED))
        return;
    {
        std::lock_guard<std::mutex> hold(*x->lock);
        keep_message(*x->last, s, ac, av);
        ++x->count;
        // The history takes the atoms as kept, so an int adds one and "set 5" adds two, while the
        // count above rises by one for either.
        if (x->history_on)
            for (const t_atom &a : *x->last)
                vyl::patcher::history_append(x->history, &a);
    }
    // Outside the locked block, because an observer that reads the attribute in answer runs
    // get_lastmessage, which takes the same lock; std::mutex can't be locked twice by one thread.
    object_attr_touch(&x->ob, sym_lastmessage());
    if (x->flags & WIRETAP_PRINT)
        print_message(x, s, ac, av);
}

void wiretap_info(t_wiretap *x, t_object **referent, t_atom_long *extra)
{
    if (referent)
        *referent = x->sender;
    if (extra)
        *extra = x->id;
}

void wiretap_msgremove(t_wiretap *x)
{
    // Takes off the monitor with the receiver and flags it was put on with, which is why
    // wiretap_setflags has to keep x->flags in step.
    if (x->outlet)
        outlet_removemonitor(x->outlet, x->receiver, ps_monitor, x->flags);
}

void *wiretap_alloc(t_symbol *, long, t_atom *)
{
    auto *x = static_cast<t_wiretap *>(object_alloc(s_class));
    if (x) {
        // The C++ members are pointers made here and deleted in wiretap_free, since object_alloc
        // gives memory without running constructors.
        x->lock = new std::mutex;
        x->last = new std::vector<t_atom>;
        x->history_on = 1;
    }
    return x;
}

void wiretap_free(t_wiretap *x)
{
    // Out of the list first, so wiretap_find and wiretap_all no longer hand the probe out while it
    // is taken apart. The listener is then told while the probe's fields are still whole.
    const size_t left = delist(x);
    if (s_listener && s_listener->removed)
        s_listener->removed(&x->ob);
    object_unregister(x);
    if (x->history)
        object_free(x->history);
    delete x->last;
    delete x->lock;
    // Tracing is turned off when the last probe goes, after this one is fully cleaned up.
    if (left == 0 && s_trace_off)
        s_trace_off();
}

t_kernel_err get_lastmessage(t_wiretap *x, t_object *, long *count, t_atom **atoms)
{
    std::vector<t_atom> copy;
    {
        std::lock_guard<std::mutex> hold(*x->lock);
        // Copied under the lock and converted outside it, so the sending thread isn't held up by
        // the allocation below.
        copy = *x->last;
    }
    if (copy.empty()) {
        *count = 0;
        return KERNEL_ERR_NONE;
    }
    char alloc = 0;
    if (atom_alloc_array(static_cast<long>(copy.size()), count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    std::copy(copy.begin(), copy.end(), *atoms);
    *count = static_cast<long>(copy.size());
    return KERNEL_ERR_NONE;
}

// Accepts a value and drops it, so setting "lastmessage" changes nothing and reports no error.
t_kernel_err ignore_value(t_wiretap *, t_object *, long, t_atom *)
{
    return KERNEL_ERR_NONE;
}

t_kernel_err set_flags(t_wiretap *x, t_object *, long argc, t_atom *argv)
{
    // Goes through wiretap_setflags instead of storing the number, so that the monitor and the
    // cord follow. An empty value leaves the flags alone.
    if (argc > 0 && argv)
        wiretap_setflags(&x->ob, static_cast<long>(atom_getlong(argv)));
    return KERNEL_ERR_NONE;
}

} // namespace

void wiretap_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("wiretap", as_method(wiretap_alloc), as_method(wiretap_free), sizeof(t_wiretap), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(wiretap_monitor), "monitor", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(wiretap_msgremove), "remove", 0);
    class_addmethod(c, as_method(wiretap_info), "info", ATOMTYPE_CANT, 0);
    // Has no field behind it: reads are worked out by get_lastmessage, because the stored atoms
    // need the lock.
    class_addattr(c, attribute_new("lastmessage", gensym("atom"), 0, as_method(get_lastmessage),
                                   as_method(ignore_value)));
    class_addattr(c, attr_offset_new("id", gensym("long"), 0, nullptr, nullptr, offsetof(t_wiretap, id)));
    class_addattr(c, attr_offset_new("flags", gensym("int32"), 0, nullptr, as_method(set_flags),
                                     offsetof(t_wiretap, flags)));
    class_register(gensym("nobox"), c);
    // Set last; it also makes further calls return at once, so wiretap_new can call this each
    // time.
    s_class = c;
}

// Builds a probe in a fixed order: number, fields, history, registration, list, monitor, and the
// listener last. Null only when the object can't be made; a probe without a free number still
// comes to life, numbered 0.
t_object *wiretap_new(t_outlet *outlet, t_object *sender, t_object *destination, t_object *receiver,
                      t_object *patcher, t_object *line, long requested_id, long flags)
{
    wiretap_initclass();
    auto *x = static_cast<t_wiretap *>(object_new(gensym("nobox"), gensym("wiretap")));
    if (!x)
        return nullptr;
    // Before enlist, which sorts by this number.
    x->id = take_number(requested_id);
    x->senderclass = sender ? object_classname(sender) : _sym_(nothing);
    x->patcher = patcher;
    x->sender = sender;
    x->destination = destination;
    x->line = line;
    x->outlet = outlet;
    x->receiver = receiver;
    // The history has to exist before the monitor is put on, since the first message may be
    // appended to it.
    x->history = vyl::patcher::history_new(WIRETAP_HISTORY_ATOMS);
    x->name = symbol_unique();
    object_register(gensym("nobox"), x->name, x);
    enlist(x);
    // Puts the monitor on, and needs the outlet and receiver set above.
    wiretap_setflags(&x->ob, flags);
    if (s_listener && s_listener->added)
        s_listener->added(&x->ob);
    return &x->ob;
}

void wiretap_remove(t_object *wiretap)
{
    if (t_wiretap *x = as_wiretap(wiretap))
        wiretap_msgremove(x);
}

long wiretap_setflags(t_object *wiretap, long flags)
{
    t_wiretap *x = as_wiretap(wiretap);
    if (!x)
        return -1;
    if (x->outlet)
        outlet_addmonitor(x->outlet, &x->ob, x->receiver, ps_monitor, flags);
    // Stored whether or not there is an outlet, so the flags can be read back in both cases.
    x->flags = static_cast<int32_t>(flags);
    // The cord is told so that its look can follow the flags; wiretap_redraw uses the same call.
    if (x->line)
        jpatchline_notifychanged(x->line);
    object_attr_touch(&x->ob, _sym_(flags));
    return 0;
}

long wiretap_count(void)
{
    std::lock_guard<std::mutex> hold(s_registry_lock);
    return static_cast<long>(s_probes.size());
}

void wiretap_redraw(void)
{
    // Walks a copy of the list, so the registry lock is free while the cords are notified and code
    // they reach may call wiretap_count or wiretap_find.
    for (t_object *x : vyl::patcher::wiretap_all())
        if (t_object *line = as_wiretap(x)->line)
            jpatchline_notifychanged(line);
    if (s_listener && s_listener->redraw)
        s_listener->redraw();
}

t_object *wiretap_find(long id)
{
    std::lock_guard<std::mutex> hold(s_registry_lock);
    for (t_wiretap *x : s_probes)
        if (x->id == id)
            return &x->ob;
    return nullptr;
}

namespace vyl::patcher {

bool wiretap_state(t_object *wiretap, WiretapState *into)
{
    t_wiretap *x = as_wiretap(wiretap);
    if (!x || !into)
        return false;
    // One lock for all the fields, so the count, the last message and the history size belong to
    // the same moment.
    std::lock_guard<std::mutex> hold(*x->lock);
    into->id = static_cast<long>(x->id);
    into->flags = x->flags;
    into->count = x->count;
    into->history_on = x->history_on != 0;
    into->history_size = history_size(x->history);
    into->last = *x->last;
    return true;
}

t_symbol *wiretap_senderclass(t_object *wiretap)
{
    t_wiretap *x = as_wiretap(wiretap);
    return x ? x->senderclass : nullptr;
}

t_object *wiretap_patcher(t_object *wiretap)
{
    t_wiretap *x = as_wiretap(wiretap);
    return x ? x->patcher : nullptr;
}

t_symbol *wiretap_registeredname(t_object *wiretap)
{
    t_wiretap *x = as_wiretap(wiretap);
    return x ? x->name : nullptr;
}

t_object *wiretap_line(t_object *wiretap)
{
    t_wiretap *x = as_wiretap(wiretap);
    return x ? x->line : nullptr;
}

std::string wiretap_recenthistory(t_object *wiretap)
{
    t_wiretap *x = as_wiretap(wiretap);
    if (!x)
        return {};
    std::vector<t_atom> recent;
    {
        std::lock_guard<std::mutex> hold(*x->lock);
        // The newest atom is the Value column's; after a reset the count
        // may be below what the ring holds, and it bounds what is shown.
        const long most = std::min<long>({3, 16, x->count - 1});
        // With a count of 10 `most` is 3, with 3 it is 2, and with 1 or 0 nothing is fetched. The
        // 1 passed as the start steps over the newest atom.
        if (history_size(x->history) >= 2 && most > 0)
            recent = history_recent(x->history, 1, most);
    }
    std::string text = atoms_text(static_cast<long>(recent.size()), recent.data());
    // Cut to 255 characters for display; wiretap_historytext gives the text uncut.
    return text.size() > 255 ? text.substr(0, 255) : text;
}

std::string wiretap_historytext(t_object *wiretap)
{
    t_wiretap *x = as_wiretap(wiretap);
    if (!x)
        return {};
    std::vector<t_atom> all;
    {
        std::lock_guard<std::mutex> hold(*x->lock);
        // Only the copying happens under the lock; turning the atoms into text can take longer and
        // is done after it.
        all = history_atoms(x->history);
    }
    return atoms_text(static_cast<long>(all.size()), all.data());
}

void wiretap_resetcount(t_object *wiretap)
{
    if (t_wiretap *x = as_wiretap(wiretap)) {
        std::lock_guard<std::mutex> hold(*x->lock);
        // The last message and the history stay, so the count can be lower than the number of
        // atoms held.
        x->count = 0;
    }
}

void wiretap_sethistory(t_object *wiretap, bool on)
{
    if (t_wiretap *x = as_wiretap(wiretap)) {
        std::lock_guard<std::mutex> hold(*x->lock);
        // Turning it off stops new atoms from being added but keeps the old ones; the count and
        // the last message go on as before.
        x->history_on = on ? 1 : 0;
    }
}

void wiretap_clearhistory(t_object *wiretap)
{
    if (t_wiretap *x = as_wiretap(wiretap)) {
        std::lock_guard<std::mutex> hold(*x->lock);
        // Empties the history alone; the count and the last message are untouched.
        history_clear(x->history);
    }
}

// A copy in order of number, taken under the lock. Probes made later aren't in it.
std::vector<t_object *> wiretap_all()
{
    std::lock_guard<std::mutex> hold(s_registry_lock);
    std::vector<t_object *> out;
    for (t_wiretap *x : s_probes)
        out.push_back(&x->ob);
    return out;
}

void wiretap_setlistener(const WiretapListener *listener)
{
    // The pointer is kept, not the struct, so the listener has to outlive its use here. Null stops
    // the calls, and single members may be null as well.
    s_listener = listener;
}

// Called from wiretap_free when no probe is left; null means nothing is called.
void wiretap_settraceoff(void (*trace_off)(void))
{
    s_trace_off = trace_off;
}

} // namespace vyl::patcher
