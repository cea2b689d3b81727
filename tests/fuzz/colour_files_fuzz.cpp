// Fuzzes the colour files with arbitrary contents.  The first byte picks
// the reader: even bytes read the rest as a swatch file, whose colours
// must all stay within 0..1; odd bytes load it into the interface colour
// editor as a colour file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/swatches.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

namespace {

t_object *s_editor = nullptr;

short start()
{
    vyl::fuzz::start_in_temp_home("vyl-colours-fuzz");
    jcolor_initclass();
    style_initclass();
    const t_jrgba on = {0.1, 0.2, 0.3, 1}, off = {0.4, 0.5, 0.6, 1};
    jcolor_new(gensym("fuzz_pair"), &on, &off, 0, "Pair", "Fuzz");
    coloreditor_initclass();
    s_editor = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("coloreditor"), 0, nullptr));
    short folder = 0;
    require(s_editor && preferences_path("customized-interfaces", 1, &folder) == 0);
    return folder;
}

bool within(double v)
{
    return v >= 0 && v <= 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const short folder = start();
    if (size == 0)
        return 0;
    char name[MAX_PATH_CHARS];
    require(path_toabsolutesystempath(folder, "in.vylcolors", name) == 0);
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char *>(data + 1), std::streamsize(size - 1));
    if (data[0] % 2 == 0) {
        swatches_read("in.vylcolors", folder);
        for (long i = 0; i < swatches_count(); i++) {
            t_jrgba c;
            swatches_getcolor(i, &c);
            require(within(c.red) && within(c.green) && within(c.blue) && within(c.alpha));
        }
    } else {
        object_method(s_editor, gensym("loadcolorfile"), gensym("in"));
    }
    return 0;
}
