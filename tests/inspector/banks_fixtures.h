// What the banks window's tests share: a patcher that runs as a device of
// the host program, with parameters of each type the banks tell apart
// (Float, Int, Enum and Blob records on boxes of the given class), and its
// banks read from a saved form.
#ifndef VYL_TESTS_BANKS_FIXTURES_H
#define VYL_TESTS_BANKS_FIXTURES_H

#include <string>
#include <vector>

#include "host_device_stand_in.h"
#include "vyl/dictionary.h"
#include "vyl/internal/param_windows.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/jpatcher.h"

class BankedDevice {
public:
    struct Param {
        const char *name;
        long type;
    };
    // make_owner makes an owner box at x in the patcher and answers its object.
    template <class MakeOwner>
    BankedDevice(t_object *patcher, const std::vector<Param> &params, MakeOwner make_owner) : host(patcher)
    {
        parameter_init();
        param_set_window_classes(param_banks_window_initclass, param_hub_window_initclass);
        hub = parameter_get_hub_for_patcher(patcher, 1);
        double x = 0;
        for (const Param &p : params) {
            t_object *r = static_cast<t_object *>(
                object_new(gensym("nobox"), gensym("param_object"), make_owner(x += 50)));
            object_attr_setlong(r, gensym("parameter_type"), p.type);
            object_attr_setsym(r, gensym("parameter_longname"), gensym(p.name));
            records.push_back(r);
        }
    }
    // Freed before the patcher.
    void free_records()
    {
        for (t_object *r : records)
            object_free(r);
        records.clear();
        jpatcher_set_parameter_hooks(nullptr);
    }
    void set_banks(const char *json)
    {
        t_dictionary *d = dictionary_fromjson(json);
        t_atom a;
        atom_setobj(&a, d);
        param_banks_state_set(hub, nullptr, 1, &a);
        object_free(d);
    }

    HostDeviceStandIn host;
    t_object *hub = nullptr;
    std::vector<t_object *> records;
};

#endif
