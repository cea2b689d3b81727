/*
 * "send" (alias "s"): posts every message it receives to the bus of its
 * name, from its own scheduler, naming its patcher's device (if any) as the
 * sender.  "preset" runs the legacy preset exchange: the receivers' state
 * messages are collected and stored in the preset being made as messages to
 * this send, so that recalling the preset posts them to the bus again.
 */
#include <vector>

#include "objects_internal.h"
#include "vyl/internal/through.h"
#include "vyl/translation.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

struct Send {
    t_object ob;
    t_through *bus;
    t_scheduler *scheduler;
    t_object *device;
};

t_class *s_send_class = nullptr;

/* Most atoms of one state message the preset keeps. */
constexpr size_t kPresetAtomsMax = 256;

t_object *patcher_device(Send *x)
{
    t_object *patcher = nullptr;
    t_object *device = nullptr;
    if (object_obex_lookup(x, _sym_(pound_P), &patcher) == KERNEL_ERR_NONE && patcher)
        object_obex_lookup(patcher, gensym("##plugdevice##"), &device);
    return device;
}

void *send_new(t_symbol *name)
{
    t_through *bus = through_new(name);
    if (!bus)
        return nullptr;
    auto *x = static_cast<Send *>(object_alloc(s_send_class));
    if (!x) {
        through_detach(bus);
        return nullptr;
    }
    x->bus = bus;
    x->scheduler = scheduler_fromobject(&x->ob);
    x->device = patcher_device(x);
    return x;
}

void send_free(Send *x)
{
    through_detach(x->bus);
}

void send_bang(Send *x)
{
    through_scheduler_bang(x->bus, x->scheduler, x->device, 0);
}

void send_int(Send *x, t_atom_long n)
{
    through_scheduler_int(x->bus, x->scheduler, x->device, 0, n);
}

void send_float(Send *x, double f)
{
    through_scheduler_float(x->bus, x->scheduler, x->device, 0, f);
}

void send_list(Send *x, t_symbol *s, long argc, t_atom *argv)
{
    through_scheduler_list(x->bus, x->scheduler, x->device, 0, s, argc, argv);
}

void send_anything(Send *x, t_symbol *s, long argc, t_atom *argv)
{
    through_scheduler_anything(x->bus, x->scheduler, x->device, 0, s, argc, argv);
}

/* One state message of the collected preset, addressed to this send. */
void store_message(Send *x, t_binbuf *preset, std::vector<t_atom> &message)
{
    if (message.size() < 2)
        message.resize(2);
    if (message.size() > kPresetAtomsMax)
        message.resize(kPresetAtomsMax);
    atom_setobj(&message[0], x);
    atom_setsym(&message[1], gensym("send"));
    binbuf_insert(preset, nullptr, long(message.size()), message.data());
    message.clear();
}

void send_preset(Send *x)
{
    t_symbol *holder = _sym_(_preset);
    t_binbuf *collected = binbuf_new();
    auto *preset = reinterpret_cast<t_binbuf *>(holder->s_thing);
    holder->s_thing = reinterpret_cast<t_object *>(collected);
    through_scheduler_anything(x->bus, x->scheduler, x->device, THROUGH_FLAG_NODEFER, _sym_(preset), 0, nullptr);
    std::vector<t_atom> message;
    long typeindex = 0, valueoffset = 0;
    t_atom a;
    while (!binbuf_getatom(collected, &typeindex, &valueoffset, &a)) {
        if (atom_gettype(&a) != ATOMTYPE_SEMI) {
            message.push_back(a);
            continue;
        }
        if (preset)
            store_message(x, preset, message);
        message.clear();
    }
    holder->s_thing = reinterpret_cast<t_object *>(preset);
    object_free(collected);
}

long send_checkin(Send *)
{
    return 0;
}

void send_dblclick(Send *)
{
}

void send_assist(Send *x, void *, long, long, char *text)
{
    snprintf_zero(text, vyl::objects::kAssistSize, str_tr("Message to Send to receive %s"),
                  through_name(x->bus)->s_name);
}

} // namespace

void send_initclass(void)
{
    through_initclass();
    t_class *c =
        class_new("send", as_method(send_new), as_method(send_free), sizeof(Send), nullptr, ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(send_bang), "bang", 0);
    class_addmethod(c, as_method(send_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(send_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(send_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(send_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(send_preset), "preset", 0);
    class_addmethod(c, as_method(send_checkin), "checkin", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(send_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(send_dblclick), "dblclick", ATOMTYPE_CANT, 0);
    vyl::objects::set_method_label(c, "dblclick", "\"Show Others\"");
    s_send_class = vyl::objects::register_box_class(c, "s");
}
