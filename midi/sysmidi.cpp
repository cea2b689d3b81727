/*
 * The MIDI system object "sysmidi" (nobox): one instance, made at start-up,
 * bound to "#SM", registered under a unique name and freed as a quit task.
 * It owns the drivers and the two port lists; the input ring it fills
 * belongs to the scheduler (vyl/internal/sysmidi.h).  Output needs no
 * queue: sysmidi_sendbytes calls the port's driver on the sending thread.
 * The interface layer (the MIDI Setup window) replaces the messages that
 * do nothing here ("init", "uninit", "open", "midisetup_invalidate").
 */
#include <atomic>
#include <initializer_list>

#include "sysmidi_internal.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/symbol.h"
#include "vyl/quittask.h"

namespace {

// Runs the life of the single MIDI system object and passes requests on to its drivers.
// sysmidi_initclass has to come first, then sysmidi_createinstance, which publishes the object in
// s_instance and as the thing of "#SM". The walks over ports and drivers start from s_instance and
// visit nothing while it is null. Requests to all drivers go out through each_driver, while
// outgoing bytes go straight to the driver recorded in the port. sysmidi_free withdraws the
// published pointers before it frees the drivers and port lists.
t_class *s_class = nullptr;
std::atomic<t_sysmidi *> s_instance{nullptr};
std::atomic<t_atom_long> s_next_id{1};

t_symbol *sym_sm()
{
    static t_symbol *const s = gensym("#SM");
    return s;
}

void sysmidi_quit(t_sysmidi *x);

void sysmidi_free(t_sysmidi *x)
{
    quittask_remove2(as_method(sysmidi_quit), x); // freed before the quit: its task goes with it
    object_method(x, gensym("uninit"));
    // Only the published object clears the pointers; freeing one that was never published leaves
    // the instance and "#SM" as they are.
    if (s_instance.load() == x) {
        s_instance.store(nullptr);
        sym_sm()->s_thing = nullptr;
    }
    sysmidi_flushpackets();
    // Undoes sysmidi_adddriver for each driver, its attachment and its sysmidi_driverloaded(1),
    // while the list still holds them.
    for (t_atom_long i = 0, n = linklist_getsize(x->drivers); i < n; ++i) {
        object_detach_byptr(x, linklist_getindex(x->drivers, i));
        sysmidi_driverloaded(0);
    }
    // The list frees the drivers with itself. If this was the published object, instance() is
    // already null, so a driver that walks the ports as it goes finds none.
    object_free(x->drivers);
    object_free(x->inports);
    object_free(x->outports);
}

t_linklist *port_list()
{
    t_linklist *list = linklist_new();
    // Port records are plain memory, not objects, so the list must release them as memory; the
    // driver list keeps the default flags because its items are objects.
    linklist_flags(list, OBJ_FLAG_MEMORY);
    return list;
}

void *sysmidi_new()
{
    auto *x = static_cast<t_sysmidi *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->drivers = linklist_new();
    x->inports = port_list();
    x->outports = port_list();
    return x;
}

void sysmidi_quit(t_sysmidi *x)
{
    object_free(x);
}

/* A driver's "driverchanged" becomes "sysmidi_changed" to our clients. */
void sysmidi_notify(t_sysmidi *x, t_symbol *, t_symbol *msg, void *, void *)
{
    // Arrives because sysmidi_adddriver attaches this object to each driver it adds; other
    // notifications are ignored.
    if (msg == gensym("driverchanged"))
        object_notify(x, gensym("sysmidi_changed"), nullptr);
}

void sysmidi_revert(t_sysmidi *)
{
    post("sysmidi: revert");
}

void sysmidi_systemsetup(t_sysmidi *)
{
    vyl::midi::each_driver([](t_sysmididriver *driver) {
        // A driver without a setup dialog is passed over.
        if (zgetfn(&driver->d_ob, gensym("setupdialog")))
            object_method(driver, gensym("setupdialog"));
    });
}

// Gives the class a handler for messages such as "init" and "uninit", so that
// sysmidi_createinstance and sysmidi_free can send them whether or not something replaces them.
void sysmidi_nothing(t_sysmidi *) {}

t_linklist *sysmidi_getinports_method(t_sysmidi *x)
{
    return x->inports;
}

t_linklist *sysmidi_getoutports_method(t_sysmidi *x)
{
    return x->outports;
}

char letter_of(const t_midiportinfo *port)
{
    // Abbreviation 1 gives 'a', 3 gives 'c' and 26 gives 'z'; 0 or 27 gives '-'.
    return port->p_abbrev >= 1 && port->p_abbrev <= vyl::midi::k_letters ? char('a' + port->p_abbrev - 1) : '-';
}

void list_ports(long isinput)
{
    post(isinput ? "input ports" : "output ports");
    long position = 0;
    vyl::midi::find_port(isinput, [&](t_midiportinfo *p) {
        const auto *driver = reinterpret_cast<t_sysmididriver *>(p->p_driver);
        post(" %ld -- %s (%s) %c %ld %ld %ld", ++position, p->p_name ? p->p_name->s_name : "",
             driver && driver->d_name ? driver->d_name->s_name : "", letter_of(p), static_cast<long>(p->p_refnum),
             static_cast<long>(p->p_id), static_cast<long>(p->p_offset));
        // Answering false keeps find_port going, so the whole list is printed.
        return false;
    });
}

} // namespace

namespace vyl::midi {

t_sysmidi *instance()
{
    return s_instance.load();
}

t_linklist *ports(long isinput)
{
    t_sysmidi *x = instance();
    return x ? (isinput ? x->inports : x->outports) : nullptr;
}

} // namespace vyl::midi

void sysmidi_initclass(void)
{
    t_class *c = class_new("sysmidi", as_method(sysmidi_new), as_method(sysmidi_free), sizeof(t_sysmidi), nullptr, 0);
    class_addmethod(c, as_method(sysmidi_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(sysmidi_revert), "revert", 0);
    class_addmethod(c, as_method(sysmidi_systemsetup), "systemsetup", 0);
    class_addmethod(c, as_method(sysmidi_nothing), "pclose", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(sysmidi_nothing), "driverselect", ATOMTYPE_DEFSYM, 0);
    class_addmethod(c, as_method(sysmidi_getinports_method), "getinports", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(sysmidi_getoutports_method), "getoutports", ATOMTYPE_CANT, 0);
    for (const char *name : {"init", "uninit", "open", "midisetup_invalidate"})
        class_addmethod(c, as_method(sysmidi_nothing), name, 0);
    vyl::midi::add_port_setting_methods(c);
    vyl::midi::add_port_request_methods(c);
    vyl::midi::add_driver_methods(c);
    vyl::midi::add_object_update_methods(c);
    class_register(_sym_(nobox), c);
    s_class = c;
    sched_set_midistop_method(sysmidi_stop);
}

void sysmidi_createinstance(void)
{
    // A second call changes nothing, as does a call before the class exists.
    if (!s_class || s_instance.load())
        return;
    auto *x = static_cast<t_sysmidi *>(object_new(_sym_(nobox), gensym("sysmidi")));
    if (!x)
        return;
    object_register_unique(_sym_(nobox), nullptr, x);
    // Sent before the object is published, so a handler of "init" that calls instance() still gets
    // null.
    object_method(x, gensym("init"));
    s_instance.store(x);
    // Lines of the drivers' setup files are addressed to "#SM", so this binding must be in place
    // before sysmidi_initdrivers loads drivers and reads those files.
    sym_sm()->s_thing = &x->ob;
    quittask_install(as_method(sysmidi_quit), x);
}

t_object *sysmidi_getinstance(void)
{
    t_sysmidi *x = s_instance.load();
    return x ? &x->ob : nullptr;
}

t_atom_long sysmidi_uniqueid(void)
{
    // Answers the value before the addition: 1, then 2, then 3. The atomic step keeps two threads
    // from getting the same number.
    return s_next_id.fetch_add(1);
}

void sysmidi_openports(t_object *caller)
{
    t_sysmidi *x = s_instance.load();
    if (!x || x->portsopen)
        return;
    // A caller whose "plugcontext" is not 2 is turned away with portsopen still 0, so a later call
    // can open the ports. A null caller skips this test.
    if (caller && object_attr_getlong(caller, gensym("plugcontext")) != 2)
        return;
    // Set before the walk, so a driver that calls back here while opening its ports returns at
    // once.
    x->portsopen = 1;
    vyl::midi::each_driver([](t_sysmididriver *driver) { object_method(driver, gensym("openports")); });
}

void sysmidi_sendbytes(t_midiportinfo *port, long count, long byte1, long byte2, long byte3)
{
    if (!s_instance.load() || !port || !port->p_driver)
        return;
    auto *driver = reinterpret_cast<t_sysmididriver *>(port->p_driver);
    // Bytes for a driver without an output function are dropped silently.
    if (driver->d_output)
        driver->d_output(driver, port, count, byte1, byte2, byte3);
}

void sysmidi_stop(void)
{
    // Two separate walks: every setup file is written from the port lists before the first driver
    // is told to stop, so changes made while stopping cannot alter what is saved.
    vyl::midi::each_driver([](t_sysmididriver *driver) { sysmidi_writesetupfile(&driver->d_ob); });
    vyl::midi::each_driver([](t_sysmididriver *driver) { object_method(driver, gensym("stop")); });
}

void sysmidi_listinfo(void)
{
    list_ports(1);
    list_ports(0);
}

t_linklist *sysmidi_getinports(t_object *sysmidi)
{
    // Asks by message instead of reading the record, so callers need only a t_object pointer; the
    // answer is the object's own list, not a copy.
    return sysmidi ? static_cast<t_linklist *>(object_method(sysmidi, gensym("getinports"))) : nullptr;
}

t_linklist *sysmidi_getoutports(t_object *sysmidi)
{
    return sysmidi ? static_cast<t_linklist *>(object_method(sysmidi, gensym("getoutports"))) : nullptr;
}

void sysmidi_midisetup_invalidate(t_object *sysmidi)
{
    if (sysmidi)
        object_method(sysmidi, gensym("midisetup_invalidate"));
}
