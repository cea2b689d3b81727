// Fuzzes what a parameter hub reads from outside: the input's first byte
// chooses a restore from JSON text, a device blob's bytes (inside a
// restore or not), the remotes' slots from JSON text, or a document's
// "parameters" kept and then claimed box path by box path and written
// back.  The hub holds one parameter of each
// kind the blob and the values reach.
#include <cstddef>
#include <cstdint>
#include <string>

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

/* A parameter of the type and visibility, named as given. */
void add_parameter(t_class *c, const char *longname, int32_t type, char invisible)
{
    vyl::fuzz::add_parameter(c, s_patcher, longname, type)->parameter_invisible = invisible;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_parameters();
    s_patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    require(s_patcher != nullptr);
    t_class *c = vyl::fuzz::owner_class("fuzz_param_owner");
    add_parameter(c, "n", TYPE_FLOAT, VIS_AUTOMATED);
    add_parameter(c, "i", TYPE_INT, VIS_STORED_ONLY);
    add_parameter(c, "e", TYPE_ENUM, VIS_STORED_ONLY);
    add_parameter(c, "b", TYPE_BLOB, VIS_AUTOMATED);
    add_parameter(c, "f", TYPE_FILE, VIS_HIDDEN);
    s_hub = parameter_get_hub_for_patcher(s_patcher, 1);
    require(s_hub != nullptr);
    object_method(s_hub, gensym("gather"), 0);
    object_method(s_hub, gensym("swap"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    switch (data[0] % 5) {
    case 0: object_method(s_hub, gensym("restoreparamsfromjson"), text.c_str()); break;
    case 1: object_method(s_hub, gensym("setblob"), text.data(), t_ptr_size(text.size())); break;
    case 2:
        object_method(s_hub, gensym("beginrestore"));
        object_method(s_hub, gensym("setblob"), text.data(), t_ptr_size(text.size()));
        object_method(s_hub, gensym("endrestore"));
        break;
    case 4: object_method(s_hub, gensym("restoreremotesfromjson"), text.c_str()); break;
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
