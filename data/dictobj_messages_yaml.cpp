/*
 * The YAML bridge: every YAML file of the system is read and written through
 * the two raw methods of one object of the class "yaml", made on first use
 * and kept until the program ends.  When the class cannot be made the calls
 * fail and the next call tries again.
 */
#include <mutex>

#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"

#include "vyl/internal/native_call.h"
#include "vyl/internal/dictobj_class.h"
#include "vyl/internal/symbol.h"

namespace {

struct YamlBridge {
    std::mutex lock;
    t_object *yaml = nullptr;
    method read = nullptr;
    method write = nullptr;
};

YamlBridge &bridge()
{
    static YamlBridge b;
    return b;
}

} // namespace

t_kernel_err dictionary_yaml_init(void)
{
    YamlBridge &b = bridge();
    std::lock_guard<std::mutex> hold(b.lock);
    if (b.yaml)
        return 0;
    auto *yaml = static_cast<t_object *>(object_new_typed(_sym_(nobox), gensym("yaml"), 0, nullptr));
    if (!yaml)
        return -1;
    b.yaml = yaml;
    b.read = zgetfn(yaml, gensym("dictionary_yamlread"));
    b.write = zgetfn(yaml, gensym("dictionary_yamlwrite"));
    return 0;
}

t_kernel_err dictionary_read_yaml(const char *filename, short pathid, t_dictionary **dictout)
{
    if (!filename || !dictout || dictionary_yaml_init() != 0 || !bridge().read)
        return -1;
    return vyl::native::call_as<t_kernel_err>(bridge().read, bridge().yaml, filename,
                                              static_cast<t_atom_long>(pathid), dictout);
}

t_kernel_err dictionary_write_yaml(t_dictionary *d, const char *filename, short pathid)
{
    if (!d || !filename || dictionary_yaml_init() != 0 || !bridge().write)
        return -1;
    return vyl::native::call_as<t_kernel_err>(bridge().write, bridge().yaml, d, filename,
                                              static_cast<t_atom_long>(pathid));
}
