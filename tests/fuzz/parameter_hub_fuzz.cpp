// Fuzzes what a parameter hub reads from outside: the input's first byte
// chooses a restore from JSON text, a device blob's bytes (inside a
// restore or not), the remotes' slots from JSON text, a document's
// "parameters" kept and then claimed box path by box path and written
// back, or a host device's saved banks read, queried and saved.  Each hub
// holds one parameter of each kind the blob, the values and the banks'
// slots reach.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host_device_stand_in.h"
#include "parameter_fuzz_owner.h"
#include "parameter_fuzz_setup.h"
#include "param_object.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"

using vyl::fuzz::require;
using namespace vyl::params;

namespace {

t_object *s_patcher = nullptr;
t_object *s_hub = nullptr;
t_object *s_device_hub = nullptr;

/* A parameter of the type and visibility, named as given. */
void add_parameter(t_class *c, t_object *patcher, const char *longname, int32_t type, char invisible)
{
    vyl::fuzz::add_parameter(c, patcher, longname, type)->parameter_invisible = invisible;
}

/* The banks of a host device from the text, then every question the host
   and the window ask of them, and their saved form. */
void read_banks(const std::string &text)
{
    t_dictionary *saved = dictionary_fromjson(text.c_str());
    t_atom a;
    atom_setobj(&a, saved);
    param_banks_state_set(s_device_hub, nullptr, saved ? 1 : 0, &a);
    if (saved)
        object_free(saved);
    const t_param_bank *banks = nullptr;
    const long count = param_banks_getbanks(s_device_hub, &banks);
    require(count >= 0 && count <= PARAM_BANKS_MAX);
    for (long k = 0; k < count; ++k) {
        require(banks[k].index == k);
        t_atom names[9];
        int32_t indexes[9];
        param_banks_getbankparamnames(s_device_hub, k, 9, names);
        param_banks_getbankparameters(s_device_hub, k, 9, indexes);
        require(param_banks_getbankname(s_device_hub, k) != nullptr);
    }
    object_free(param_banks_todictionary(s_device_hub));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_parameters();
    s_patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    require(s_patcher != nullptr);
    t_object *device = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    require(device != nullptr);
    static HostDeviceStandIn *host = new HostDeviceStandIn(device); // kept to the end of the run
    (void)host;
    t_class *c = vyl::fuzz::owner_class("fuzz_param_owner");
    for (t_object *patcher : {s_patcher, device}) {
        add_parameter(c, patcher, "n", TYPE_FLOAT, VIS_AUTOMATED);
        add_parameter(c, patcher, "i", TYPE_INT, VIS_STORED_ONLY);
        add_parameter(c, patcher, "e", TYPE_ENUM, VIS_STORED_ONLY);
        add_parameter(c, patcher, "b", TYPE_BLOB, VIS_AUTOMATED);
        add_parameter(c, patcher, "f", TYPE_FILE, VIS_HIDDEN);
    }
    s_hub = parameter_get_hub_for_patcher(s_patcher, 1);
    s_device_hub = parameter_get_hub_for_patcher(device, 1);
    require(s_hub != nullptr && s_device_hub != nullptr);
    for (t_object *hub : {s_hub, s_device_hub}) {
        object_method(hub, gensym("gather"), 0);
        object_method(hub, gensym("swap"));
    }
    require(param_banks_getbanks(s_device_hub, nullptr) >= 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    switch (data[0] % 6) {
    case 0: object_method(s_hub, gensym("restoreparamsfromjson"), text.c_str()); break;
    case 1: object_method(s_hub, gensym("setblob"), text.data(), t_ptr_size(text.size())); break;
    case 2:
        object_method(s_hub, gensym("beginrestore"));
        object_method(s_hub, gensym("setblob"), text.data(), t_ptr_size(text.size()));
        object_method(s_hub, gensym("endrestore"));
        break;
    case 4: object_method(s_hub, gensym("restoreremotesfromjson"), text.c_str()); break;
    case 5: read_banks(text); break;
    default: {
        t_dictionary *parameters = dictionary_fromjson(text.c_str());
        object_method(s_hub, gensym("restorefromdictionary"), parameters);
        if (parameters)
            object_free(parameters);
        for (const char *path : {"obj-1", "obj-2", "obj-1::obj-3"}) {
            t_dictionary *overrides = nullptr;
            auto *claimed = static_cast<t_object *>(
                object_method(s_hub, gensym("getcachedvalsforboxpath"), gensym(path), &overrides));
            if (claimed)
                object_free(claimed);
            if (overrides)
                object_free(overrides);
        }
        t_dictionary *saved = dictionary_new();
        object_method(s_hub, gensym("appendtodictionary"), saved);
        object_free(saved);
    }
    }
    return 0;
}
