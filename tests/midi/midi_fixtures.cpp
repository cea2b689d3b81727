// The MIDI tests' fixtures (midi_fixtures.h).
#include "midi_fixtures.h"

#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/proxy.h"
#include "vyl/textpreferences.h"
#include "vyl/classfactory.h"

namespace miditest {

namespace {

// Created by the first call of new_test_driver and then kept for the whole process, as the class
// is registered only once.
t_class *s_driver_class = nullptr;

void log_line(TestDriver *x, const std::string &line)
{
    x->log->push_back(line);
}

// A missing port or name is written as "?", so a log line can be made whatever the driver is
// handed.
std::string name_of(const t_midiportinfo *port)
{
    return port && port->p_name ? port->p_name->s_name : "?";
}

// The byte count decides how much of b1 to b3 is logged, at most three: a count of 2 with 192 and
// 5 gives "out NAME 192 5", and b3 is left out.
void driver_output(t_sysmididriver *d, t_midiportinfo *port, long count, long b1, long b2, long b3)
{
    // The cast relies on the driver part standing at the very start of TestDriver.
    auto *x = reinterpret_cast<TestDriver *>(d);
    std::string line = "out " + name_of(port);
    const long bytes[3] = {b1, b2, b3};
    for (long i = 0; i < count && i < 3; ++i)
        line += " " + std::to_string(bytes[i]);
    log_line(x, line);
}

void *driver_new()
{
    auto *x = static_cast<TestDriver *>(object_alloc(s_driver_class));
    // The object's memory comes from object_alloc, which runs no C++ constructors, so the log is
    // held by pointer, made here and deleted in driver_free.
    x->log = new std::vector<std::string>;
    x->d.d_output = driver_output;
    x->delete_answer = 1;
    return x;
}

void driver_free(TestDriver *x)
{
    delete x->log;
}

void driver_info(TestDriver *x)
{
    // Marks the driver as accepted. The fixture sends "mididriverinfo" before it adds the driver,
    // so the mark is already set by then.
    x->d.d_accepted = 1;
}

void driver_openports(TestDriver *x)
{
    log_line(x, "openports");
}

void driver_stop(TestDriver *x)
{
    log_line(x, "stop");
}

// Both the port's current state and the old one are logged, so a test can tell a real change from
// a repeated setting.
void driver_portenable(TestDriver *x, t_midiportinfo *port, long old)
{
    log_line(x, "portenable " + name_of(port) + " " + std::to_string(port->p_enabled) + " was " + std::to_string(old));
}

// The first atom names the port, which is made as an enabled input that is saved and made again
// from the setup file. Ports from Midi::port lack that last flag.
void driver_createinport(TestDriver *x, t_symbol *s, long argc, t_atom *argv)
{
    log_line(x, s->s_name);
    sysmidi_createport(sysmidi_uniqueid(), 0, atom_getsym(argv), &x->d.d_ob, 1,
                       SYSMIDI_PORT_ENABLED | SYSMIDI_PORT_RECREATE | SYSMIDI_PORT_SAVED);
}

// The answer goes back through the pointer. It is 1 unless a test changes delete_answer, which
// lets a test play a driver that answers differently.
void driver_deleteinport(TestDriver *x, t_midiportinfo *port, long isinput, t_atom_long *answer)
{
    log_line(x, "deleteinport " + name_of(port) + " " + std::to_string(isinput));
    *answer = x->delete_answer;
}

void driver_saveprefs(TestDriver *x, t_symbol *self, void *doc)
{
    textpreferences_addraw(doc, "ssl", self, gensym("testsetting"), 7);
}

// Only the message's name and the number of its arguments are logged, enough to show that a
// message was passed on with its arguments.
void driver_hello(TestDriver *x, t_symbol *s, long argc, t_atom *argv)
{
    log_line(x, std::string(s->s_name) + " " + std::to_string(argc));
}

} // namespace

TestDriver *new_test_driver(const char *name)
{
    if (!s_driver_class) {
        t_class *c = class_new("midi_testdriver", as_method(driver_new), as_method(driver_free), sizeof(TestDriver),
                               nullptr, 0);
        class_addmethod(c, as_method(driver_info), "mididriverinfo", 0);
        class_addmethod(c, as_method(driver_openports), "openports", 0);
        class_addmethod(c, as_method(driver_stop), "stop", 0);
        // The methods marked ATOMTYPE_CANT take plain C arguments such as a port pointer, so they
        // are meant to be called from code and not from a typed message.
        class_addmethod(c, as_method(driver_portenable), "portenable", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(driver_createinport), "createinport", ATOMTYPE_GIMME, 0);
        class_addmethod(c, as_method(driver_deleteinport), "deleteinport", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(driver_saveprefs), "saveprefs", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(driver_hello), "hello", ATOMTYPE_GIMME, 0);
        class_register(_sym_(nobox), c);
        s_driver_class = c;
    }
    auto *x = static_cast<TestDriver *>(object_new(_sym_(nobox), gensym("midi_testdriver")));
    // The name is set after the object is made, and must be there before add_driver passes it to
    // the MIDI system.
    x->d.d_name = gensym(name);
    return x;
}

void Midi::SetUp()
{
    Wired::SetUp();
    // A static initializer runs once per process, so the class is set up by the first test only,
    // while the instance below is made anew for every test.
    static const bool registered = [] {
        sysmidi_initclass();
        return true;
    }();
    (void)registered;
    // An instance left from before is freed first, so that each test starts without its ports and
    // drivers.
    if (t_object *old = sysmidi_getinstance())
        object_free(old);
    sysmidi_createinstance();
    ASSERT_NE(sysmidi_getinstance(), nullptr);
}

void Midi::TearDown()
{
    Wired::TearDown(); // the objects go before the ports they hold
    if (t_object *x = sysmidi_getinstance())
        object_free(x);
    // Packets still waiting would otherwise be taken during the next test, after the ports they
    // came from are gone.
    sysmidi_flushpackets();
    vyl::console::clear();
}

TestDriver *Midi::add_driver(const char *name)
{
    TestDriver *made = new_test_driver(name);
    object_method(made, gensym("mididriverinfo"));
    object_method(sysmidi_getinstance(), gensym("adddriver"), made->d.d_name, made);
    // The first driver made becomes the default one for port() and take_log(); later ones must be
    // named by the caller.
    if (!driver)
        driver = made;
    return made;
}

t_midiportinfo *Midi::port(const char *name, long isinput, short letter, short offset, TestDriver *owner)
{
    // The owner is the driver given, else the default one, else a driver made on the spot, so a
    // test that needs only a port need not add a driver.
    TestDriver *d = owner ? owner : (driver ? driver : add_driver());
    t_midiportinfo *p = sysmidi_createport(sysmidi_uniqueid(), 0, gensym(name), &d->d.d_ob, isinput,
                                           SYSMIDI_PORT_ENABLED | SYSMIDI_PORT_SAVED);
    p->p_abbrev = letter;
    p->p_offset = offset;
    return p;
}

void Midi::deliver(t_midiportinfo *port, std::vector<unsigned char> bytes, long mapping)
{
    // The packet goes straight to the dispatch function and not through the queue, so the objects
    // have heard it when this returns and no poll() is needed.
    sched_midipacket_dispatch(port, bytes.data(), static_cast<long>(bytes.size()), nullptr, 0.0, mapping);
}

void Midi::poll()
{
    // The limit of 1000 rounds makes a queue that never empties end in a failed check rather than
    // a hanging test.
    for (int i = 0; i < 1000 && sysmidi_haspacket(); ++i)
        sched_poll(1);
}

std::vector<std::string> Midi::take_log(TestDriver *d)
{
    TestDriver *x = d ? d : driver;
    // The lines are copied before the log is cleared, so each call answers only what was logged
    // since the one before.
    std::vector<std::string> out = *x->log;
    x->log->clear();
    return out;
}

t_pathid Midi::drivers_folder()
{
    char name[MAX_PATH_CHARS] = "";
    t_pathid folder = 0;
    path_frompathname(VYL_TEST_MIDIDRIVERS "/", &folder, name);
    return folder;
}

t_sysmididriver *Midi::add_loopback()
{
    // The loader must know the folder before newinstance is called, since the driver's class comes
    // from a bundle there.
    loader_setpath(vyl_fourcc("iLaX"), drivers_folder());
    auto *made = static_cast<t_sysmididriver *>(newinstance(gensym("loopback"), 0, nullptr));
    if (!made)
        return nullptr;
    // The steps follow add_driver, but `driver` is left alone, so port() without an owner would
    // still make a test driver and not use the loopback one.
    object_method(made, gensym("mididriverinfo"));
    object_method(sysmidi_getinstance(), gensym("adddriver"), made->d_name, made);
    return made;
}

} // namespace miditest
