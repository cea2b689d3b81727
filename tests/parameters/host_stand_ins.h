// Stand-ins for the host side of a device, as the parameter hub finds it in
// its holder's extension: the plug interface ("##pluginterface##", with
// "plugcontext" 1) with its automation output buffer, which keeps every
// record written and can be made full, and its audio buffer; and the plug
// device ("##plugdevice##") of the host program ("vfs_device") or of the
// plug-in wrapper ("vyltilde_plugdevice"), which keeps what it was told.
// Also the hub's native calls, made with their own argument types.
#ifndef VYL_TESTS_HOST_STAND_INS_H
#define VYL_TESTS_HOST_STAND_INS_H

#include <mutex>
#include <string>
#include <vector>

#include "param_hub_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_args.h"

namespace hoststandin {

using vyl::params::AutomationRecord;

struct Buffer {
    t_object ob;
    std::mutex *lock;
    std::vector<AutomationRecord> *written;
    bool full;
};

struct Interface {
    t_object ob;
    Buffer *buffer;
    t_object *audio;
};

struct Audio {
    t_object ob;
    int64_t time;
};

struct Device {
    t_object ob;
    std::vector<std::string> *told; // "focus 3", "deviceselected", "blob_changed" ...
    t_atom_long state;
};

inline void *buffer_write(Buffer *x, void *, void *, const AutomationRecord *record)
{
    if (x->full)
        return nullptr;
    std::lock_guard<std::mutex> lock(*x->lock);
    x->written->push_back(*record);
    return x;
}

inline void buffer_free(Buffer *x)
{
    delete x->lock;
    delete x->written;
}

inline void *interface_output(Interface *x)
{
    return x->buffer;
}

inline void *interface_audio(Interface *x)
{
    return x->audio;
}

inline t_kernel_err interface_plugcontext(Interface *, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setlong(*atoms, 1);
    *count = 1;
    return KERNEL_ERR_NONE;
}

inline void audio_schedtime(Audio *x, int64_t *slot)
{
    *slot = x->time;
}

inline void device_tell(Device *x, t_symbol *s, long argc, t_atom *argv)
{
    std::string text = s->s_name;
    for (long k = 0; k < argc; ++k)
        text += " " + std::to_string(atom_getlong(argv + k));
    x->told->push_back(text);
}

inline void device_blob_changed(Device *x)
{
    x->told->push_back("blob_changed");
}

inline t_kernel_err device_getdevicestate(Device *x, t_symbol *, long, t_atom *, t_atom *rv)
{
    atom_setlong(rv, x->state);
    return KERNEL_ERR_NONE;
}

// Answers each index with ten times it, but index 1 with nothing.
inline t_kernel_err device_getparameterstate(Device *, t_symbol *, long argc, t_atom *argv, t_atom *rv)
{
    t_atom_long index = argc > 0 ? atom_getlong(argv) : -1;
    if (index != 1)
        atom_setlong(rv, index * 10);
    return KERNEL_ERR_NONE;
}

inline void device_free(Device *x)
{
    delete x->told;
}

inline t_class *nobox_class(const char *name, size_t size, method free_fn)
{
    t_class *c = class_new(name, nullptr, free_fn, long(size), nullptr, 0);
    class_register(gensym("nobox"), c);
    return c;
}

inline t_class *device_class(const char *name)
{
    t_class *c = nobox_class(name, sizeof(Device), as_method(device_free));
    class_addmethod(c, as_method(device_tell), "deviceselected", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(device_tell), "focus", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(device_tell), "bankschanged", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(device_blob_changed), "blob_changed", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(device_getdevicestate), "getdevicestate", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(device_getparameterstate), "getparameterstate", ATOMTYPE_GIMMEBACK, 0);
    return c;
}

// The host side of one patcher, stored in its extension; call before the
// patcher's hub is made, or `attach` it to a hub made already.
struct Host {
    Interface *interface = nullptr;
    Buffer *buffer = nullptr;
    Audio *audio = nullptr;
    Device *device = nullptr;

    Host(t_object *patcher, bool host_program)
    {
        static t_class *buffers = [] {
            t_class *c = nobox_class("ptest_automation_buffer", sizeof(Buffer), as_method(buffer_free));
            class_addmethod(c, as_method(buffer_write), "write", ATOMTYPE_CANT, 0);
            return c;
        }();
        static t_class *interfaces = [] {
            t_class *c = nobox_class("ptest_plug_interface", sizeof(Interface), nullptr);
            class_addmethod(c, as_method(interface_output), "automationoutput", ATOMTYPE_CANT, 0);
            class_addmethod(c, as_method(interface_audio), "audiobuffer", ATOMTYPE_CANT, 0);
            class_addattr(c, attribute_new("plugcontext", gensym("long"), 0, as_method(interface_plugcontext), nullptr));
            return c;
        }();
        static t_class *audios = [] {
            t_class *c = nobox_class("ptest_audio_buffer", sizeof(Audio), nullptr);
            class_addmethod(c, as_method(audio_schedtime), "server_getschedtime", ATOMTYPE_CANT, 0);
            return c;
        }();
        static t_class *in_host = device_class("vfs_device"), *in_wrapper = device_class("vyltilde_plugdevice");
        buffer = static_cast<Buffer *>(object_alloc(buffers));
        buffer->lock = new std::mutex;
        buffer->written = new std::vector<AutomationRecord>;
        audio = static_cast<Audio *>(object_alloc(audios));
        audio->time = 4242;
        interface = static_cast<Interface *>(object_alloc(interfaces));
        interface->buffer = buffer;
        interface->audio = &audio->ob;
        device = static_cast<Device *>(object_alloc(host_program ? in_host : in_wrapper));
        device->told = new std::vector<std::string>;
        object_obex_storeflags(patcher, gensym("##pluginterface##"), &interface->ob, OBJ_FLAG_REF);
        object_obex_storeflags(patcher, gensym("##plugdevice##"), &device->ob, OBJ_FLAG_REF);
    }
    ~Host()
    {
        object_free(device);
        object_free(interface);
        object_free(audio);
        object_free(buffer);
    }
    void attach(t_object *hub) const
    {
        vyl::params::as_hub(hub)->plug_interface = &interface->ob;
        vyl::params::as_hub(hub)->plug_device = &device->ob;
    }
    std::vector<AutomationRecord> written() const
    {
        std::lock_guard<std::mutex> lock(*buffer->lock);
        return *buffer->written;
    }
};

// The hub's native call by name, with the argument types it takes.
template <class R, class... A>
R hub_call(t_object *hub, const char *name, A... args)
{
    method m = object_method_direct_getmethod(hub, gensym(name));
    return reinterpret_cast<R (*)(t_object *, A...)>(reinterpret_cast<void (*)()>(m))(hub, args...);
}

} // namespace hoststandin

#endif
