// Fuzzes a plug-in's state text ("setpresetblobbase64"): arbitrary text
// given to the tests' LV2 gain (after an even first byte, as "0") or VST3
// gain (after an odd one, as "1").  A text that is not the toolkit's form
// of some bytes, or whose bytes are no state of the format, changes
// nothing; any other restores what it holds.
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

/* Each format's gain, hosted once; its plug-in installed in the home folder. */
t_object *host(const char *format)
{
    static const std::string home = [] {
        const std::string made = vyl::fuzz::start_in_temp_home("vyl-fuzz-plugin-state");
        for (const char *bundle : {"/.lv2/vyltest.lv2", "/.vst3/vyltest.vst3"})
            std::filesystem::create_directories(made + bundle);
        std::filesystem::copy(VYL_TEST_LV2_BUNDLE, made + "/.lv2/vyltest.lv2", std::filesystem::copy_options::recursive);
        std::filesystem::copy(VYL_TEST_VST3_BUNDLE, made + "/.vst3/vyltest.vst3",
                              std::filesystem::copy_options::recursive);
        jpluginwrapper_initclass();
        return made;
    }();
    static t_class *owners = class_new("vylfuzz_pluginowner", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    t_object *owner = static_cast<t_object *>(object_alloc(owners));
    const bool lv2 = std::string(format) == "LV2";
    const std::string plugin = lv2 ? std::string("urn:vyl:test:gain") : home + "/.vst3/vyltest.vst3";
    return static_cast<t_object *>(object_new(gensym("nobox"), gensym("jpluginwrapper"), gensym(format), "",
                                              t_atom_long(0), owner, plugin.c_str(), t_atom_long(0)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static t_object *const hosts[2] = {host("LV2"), host("VST3")};
    if (size == 0)
        return 0;
    t_object *x = hosts[data[0] & 1];
    vyl::fuzz::require(x != nullptr);
    const char *chars = reinterpret_cast<const char *>(data + 1);
    const std::string text(chars, strnlen(chars, size - 1));
    for (t_atom_long bank : {t_atom_long(0), t_atom_long(1)})
        call<void>(x, "setpresetblobbase64", bank, text.c_str());
    double value = -1;
    call<void>(x, "getparameter", t_atom_long(0), &value);
    vyl::fuzz::require(value >= 0 && value <= 1);
    return 0;
}
