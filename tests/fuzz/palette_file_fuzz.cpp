// Fuzzes the two palette readers with arbitrary contents.  The first byte
// picks the reader: even bytes read the rest as a palette file, odd ones
// as a palette patcher.  A palette made either way must be safe to show:
// 30 slots whose colour numbers lie within 0..1, or a colour list of four
// numbers per colour, each within 0..1.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz_support.h"
#include "vyl/atomarray.h"
#include "vyl/internal/colorpalettes.h"
#include "vyl/internal/dictionary.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

namespace {

short start()
{
    vyl::fuzz::start_in_temp_home("vyl-palette-fuzz");
    short folder = 0;
    require(preferences_path("palettes", 1, &folder) == 0);
    return folder;
}

void require_unit(long count, t_atom *atoms)
{
    for (long i = 0; i < count; ++i)
        require(atom_getfloat(atoms + i) >= 0 && atom_getfloat(atoms + i) <= 1);
}

void check_slots(t_dictionary *palette)
{
    t_object *array = nullptr;
    long count = 0;
    t_atom *slots = nullptr;
    require(dictionary_getatomarray(palette, gensym("usercolors"), &array) == KERNEL_ERR_NONE);
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &slots);
    require(count == COLORPOPUP_SLOTS);
    for (long i = 0; i < count; ++i) {
        long n = 0;
        t_atom *info = nullptr;
        auto *slot = static_cast<t_dictionary *>(atom_getobj(slots + i));
        require(slot != nullptr);
        if (dictionary_getatoms(slot, gensym("colorinfo"), &n, &info) == KERNEL_ERR_NONE) {
            require(n >= 8);
            require_unit(8, info);
        }
    }
}

void check_list(t_dictionary *palette)
{
    long n = 0;
    t_atom *colours = nullptr;
    t_atom_long count = -1;
    dictionary_getatoms(palette, gensym("colors"), &n, &colours);
    dictionary_getlong(palette, gensym("count"), &count);
    require(n == 4 * count);
    require_unit(n, colours);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const short folder = start();
    if (size == 0)
        return 0;
    char name[MAX_PATH_CHARS];
    require(path_toabsolutesystempath(folder, "in.vylpalette", name) == 0);
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char *>(data + 1), std::streamsize(size - 1));
    const bool file = data[0] % 2 == 0;
    t_dictionary *palette =
        file ? colorpopup_readpalettefile("in.vylpalette", folder) : colorpopup_readpalettepatcher("in.vylpalette", folder);
    if (palette) {
        if (file)
            check_slots(palette);
        else
            check_list(palette);
        object_free(palette);
    }
    return 0;
}
