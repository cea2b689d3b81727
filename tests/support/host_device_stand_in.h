// A patcher that runs as a device of the host program, which alone has
// parameter banks: a stand-in device ("vfs_device") and an interface that
// says it runs one ("plugcontext" 1), stored in the patcher before its
// parameter hub is made.
#ifndef VYL_TESTS_HOST_DEVICE_STAND_IN_H
#define VYL_TESTS_HOST_DEVICE_STAND_IN_H

#include <string>

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/internal/types.h"
#include "vyl/obex.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

class HostDeviceStandIn {
public:
    explicit HostDeviceStandIn(t_object *patcher)
        : device(made("vfs_device")), interface(made("tstand_in_plug_interface"))
    {
        object_obex_storeflags(patcher, gensym("##pluginterface##"), interface, OBJ_FLAG_REF);
        object_obex_storeflags(patcher, gensym("##plugdevice##"), device, OBJ_FLAG_REF);
    }
    ~HostDeviceStandIn()
    {
        object_free(device);
        object_free(interface);
    }
    HostDeviceStandIn(const HostDeviceStandIn &) = delete;
    HostDeviceStandIn &operator=(const HostDeviceStandIn &) = delete;

    t_object *const device;
    t_object *const interface;

private:
    static t_kernel_err plugcontext(t_object *, t_object *, long *count, t_atom **atoms)
    {
        char alloc = 0;
        atom_alloc(count, atoms, &alloc);
        atom_setlong(*atoms, 1);
        return KERNEL_ERR_NONE;
    }
    static t_kernel_err no_state(t_object *, t_symbol *, long, t_atom *, t_atom *)
    {
        return KERNEL_ERR_NONE;
    }
    static t_object *made(const char *name)
    {
        t_class *c = class_findbyname(gensym("nobox"), gensym(name));
        if (!c) {
            c = class_new(name, nullptr, nullptr, sizeof(t_object), nullptr, 0);
            if (std::string(name) != "vfs_device")
                class_addattr(c, attribute_new("plugcontext", gensym("long"), 0, as_method(plugcontext), nullptr));
            else // the parameters' automation states: none known
                class_addmethod(c, as_method(no_state), "getparameterstate", ATOMTYPE_GIMMEBACK, 0);
            class_register(gensym("nobox"), c);
        }
        return static_cast<t_object *>(object_alloc(c));
    }
};

#endif
