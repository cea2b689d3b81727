// Fuzzes the object defaults' settings file with arbitrary contents: it is
// restored into the global store at start-up (known entries set, unknown
// names kept) and saved again at shutdown.  Whatever the file held, the
// set saved after it must read back as a dictionary with its "defaults"
// entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/defaults.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/preferences.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

namespace {

std::string start()
{
    std::string home = vyl::fuzz::start_in_temp_home("vyl-defaults-fuzz");
    vylapp_initclass();
    // One entry the files can name: "fuzzclass_level".
    t_class *c = class_new("fuzzclass", nullptr, nullptr, sizeof(t_object) + sizeof(t_atom_long), nullptr, 0);
    class_addattr(c, attr_offset_new("level", gensym("long"), 0, nullptr, nullptr, sizeof(t_object)));
    class_attr_addattr_parse(c, "level", "defaultname", gensym("long"), 0, "5");
    class_register(gensym("nobox"), c);
    return home + "/.config/Vyl/";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string folder = start();
    short path = 0;
    require(preferences_path("", 1, &path) == 0);
    std::ofstream(folder + "defaults.vyldefaults", std::ios::binary)
        .write(reinterpret_cast<const char *>(data), std::streamsize(size));
    defaults_startup();
    object_attr_setlong(defaults_getinstance(), gensym("fuzzclass_level"), 6); // a change to save
    defaults_shutdown();
    t_dictionary *d = nullptr;
    require(dictionary_read("defaults.vyldefaults", path, &d) == KERNEL_ERR_NONE && d);
    require(dictionary_entryisdictionary(d, gensym("defaults")));
    object_free(d);
    return 0;
}
