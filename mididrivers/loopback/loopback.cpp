/*
 * The MIDI driver "loopback", which every machine has: its ports come in
 * pairs of one name, an output and an input, and what is sent to the
 * output comes back on the input, assembled into messages as a cable
 * carries them.  The pair "loopback" is made at set-up; "createinport" and
 * "createoutport" with a name make more pairs, which the setup file makes
 * again at the next start; deleting either port of a pair deletes both.
 * Built against the plug-in interface alone, as any driver is.
 */
#include <memory>
#include <mutex>
#include <vector>

#include "cable.h"
#include "driver_support.h"
#include "vyl/vyl.h"

VYL_EXTERNAL_API

namespace {

using vyl::mididrivers::as_method;
using vyl::mididrivers::Cable;

/* The cable of one output port, in its port's driver datum, and the input
   port of the pair. */
struct Line {
    std::mutex lock;
    Cable cable;
    t_midiportinfo *back = nullptr;
};

struct Loopback {
    t_sysmididriver d;
    std::vector<std::unique_ptr<Line>> *lines; /* kept until the driver goes: a sender may still hold one */
    char open; /* read by any sending thread */
};

t_class *s_class = nullptr;

void loopback_output(t_sysmididriver *driver, t_midiportinfo *port, long count, long byte1, long byte2,
                     long byte3);

void *loopback_new()
{
    auto *x = static_cast<Loopback *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->d.d_name = gensym("loopback");
    x->d.d_output = loopback_output;
    x->lines = new std::vector<std::unique_ptr<Line>>;
    return x;
}

void loopback_free(Loopback *x)
{
    delete x->lines;
}

void loopback_info(Loopback *x)
{
    x->d.d_accepted = 1;
}

t_midiportinfo *make_port(Loopback *x, t_symbol *name, long isinput, long flags)
{
    t_midiportinfo *port = sysmidi_createport(sysmidi_uniqueid(), 0, name, &x->d.d_ob, isinput, flags);
    if (port && !isinput) {
        x->lines->push_back(std::make_unique<Line>());
        port->p_data1 = reinterpret_cast<t_ptr_int>(x->lines->back().get());
    }
    return port;
}

Line *line_of(t_midiportinfo *output)
{
    return output ? reinterpret_cast<Line *>(output->p_data1) : nullptr;
}

void set_back(Line *line, t_midiportinfo *input)
{
    if (!line)
        return;
    std::lock_guard<std::mutex> held(line->lock);
    line->back = input;
}

/* The requested port and, when it is missing, its partner of the other
   direction, which the setup file does not make again on its own. */
void make_pair(Loopback *x, t_symbol *name, long isinput, long flags)
{
    if (!sysmidi_nametoport(name, isinput))
        make_port(x, name, isinput, flags);
    if (!sysmidi_nametoport(name, !isinput))
        make_port(x, name, !isinput, SYSMIDI_PORT_ENABLED | SYSMIDI_PORT_SAVED);
    set_back(line_of(sysmidi_nametoport(name, 0)), sysmidi_nametoport(name, 1));
}

void loopback_setup(Loopback *x, t_object *)
{
    make_pair(x, gensym("loopback"), 1, SYSMIDI_PORT_ENABLED | SYSMIDI_PORT_SAVED);
}

void loopback_openports(Loopback *x)
{
    __atomic_store_n(&x->open, 1, __ATOMIC_RELEASE);
}

void loopback_stop(Loopback *x)
{
    __atomic_store_n(&x->open, 0, __ATOMIC_RELEASE);
}

/* The driver follows each port's enabled byte as it sends and receives. */
void loopback_portenable(Loopback *, t_midiportinfo *, long) {}

void create(Loopback *x, long isinput, long argc, t_atom *argv)
{
    if (argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM)
        make_pair(x, atom_getsym(argv), isinput,
                  SYSMIDI_PORT_ENABLED | SYSMIDI_PORT_RECREATE | SYSMIDI_PORT_SAVED);
}

void loopback_createinport(Loopback *x, t_symbol *, long argc, t_atom *argv)
{
    create(x, 1, argc, argv);
}

void loopback_createoutport(Loopback *x, t_symbol *, long argc, t_atom *argv)
{
    create(x, 0, argc, argv);
}

/* The MIDI system removes the port asked for; the partner goes here. */
void delete_port(Loopback *x, t_midiportinfo *port, long isinput, t_atom_long *answer)
{
    if (answer)
        *answer = 1;
    t_midiportinfo *partner = sysmidi_nametoport(port->p_name, !isinput);
    set_back(line_of(isinput ? partner : port), nullptr);
    if (partner && partner->p_driver == &x->d.d_ob) {
        partner->p_deleted = 1;
        sysmidi_deletemarked(!isinput);
    }
}

void loopback_deleteinport(Loopback *x, t_midiportinfo *port, long isinput, t_atom_long *answer)
{
    delete_port(x, port, isinput, answer);
}

void loopback_deleteoutport(Loopback *x, t_midiportinfo *port, long isinput, t_atom_long *answer)
{
    delete_port(x, port, isinput, answer);
}

void loopback_output(t_sysmididriver *driver, t_midiportinfo *port, long count, long byte1, long byte2, long byte3)
{
    auto *x = reinterpret_cast<Loopback *>(driver);
    Line *line = line_of(port);
    if (!__atomic_load_n(&x->open, __ATOMIC_ACQUIRE) || !__atomic_load_n(&port->p_enabled, __ATOMIC_RELAXED) || !line)
        return;
    const long bytes[3] = {byte1, byte2, byte3};
    std::lock_guard<std::mutex> held(line->lock);
    t_midiportinfo *back = line->back;
    if (!back)
        return;
    for (long i = 0; i < count && i < 3; ++i)
        line->cable.feed(static_cast<unsigned char>(bytes[i]), [back](const unsigned char *message, size_t n) {
            sysmidi_enqbigpacket(back, const_cast<unsigned char *>(message), static_cast<long>(n), 1, 0);
        });
}

} // namespace

extern "C" VYL_EXPORT void ext_main(void *)
{
    t_class *c = class_new("loopback", as_method(loopback_new), as_method(loopback_free), sizeof(Loopback), nullptr,
                           0);
    class_addmethod(c, as_method(loopback_info), "mididriverinfo", 0);
    class_addmethod(c, as_method(loopback_setup), "setup", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(loopback_openports), "openports", 0);
    class_addmethod(c, as_method(loopback_stop), "stop", 0);
    class_addmethod(c, as_method(loopback_portenable), "portenable", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(loopback_createinport), "createinport", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(loopback_createoutport), "createoutport", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(loopback_deleteinport), "deleteinport", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(loopback_deleteoutport), "deleteoutport", ATOMTYPE_CANT, 0);
    class_register(gensym("box"), c);
    s_class = c;
}
