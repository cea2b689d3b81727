// Fuzzes a plug-in's state text ("setpresetblobbase64"): arbitrary text
// given to the tests' LV2 gain.  A text that is not the toolkit's form of
// some bytes changes nothing; any other restores what it holds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/jpluginwrapper.h"
#include "vyl/internal/types.h"

namespace {

template <typename R, typename... A>
R call(t_object *x, const char *selector, A... args)
{
    method m = object_getmethod(x, gensym(selector));
    return reinterpret_cast<R (*)(t_object *, A...)>(reinterpret_cast<void (*)()>(m))(x, args...);
}

t_object *host()
{
    const std::string home = vyl::fuzz::start_in_temp_home("vyl-fuzz-plugin-state");
    std::filesystem::create_directories(home + "/.lv2/vyltest.lv2");
    std::filesystem::copy(VYL_TEST_LV2_BUNDLE, home + "/.lv2/vyltest.lv2", std::filesystem::copy_options::recursive);
    jpluginwrapper_initclass();
    static t_class *owners = class_new("vylfuzz_pluginowner", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    t_object *owner = static_cast<t_object *>(object_alloc(owners));
    return static_cast<t_object *>(object_new(gensym("nobox"), gensym("jpluginwrapper"), gensym("LV2"), "",
                                              t_atom_long(0), owner, "urn:vyl:test:gain", t_atom_long(0)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static t_object *x = host();
    vyl::fuzz::require(x != nullptr);
    const std::string text(reinterpret_cast<const char *>(data), strnlen(reinterpret_cast<const char *>(data), size));
    for (t_atom_long bank : {t_atom_long(0), t_atom_long(1)})
        call<void>(x, "setpresetblobbase64", bank, text.c_str());
    double value = -1;
    call<void>(x, "getparameter", t_atom_long(0), &value);
    vyl::fuzz::require(value >= 0 && value <= 1);
    return 0;
}
