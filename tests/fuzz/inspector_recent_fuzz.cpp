// Fuzzes the inspector's file of recently changed attributes: whatever the
// file holds, reading it leaves only lists of names, none longer than its
// room (4 box attributes, 10 a class), and they write back as a file that
// reads again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jinspector.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/special_folders.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

namespace {

std::string start()
{
    std::string home = vyl::fuzz::start_in_temp_home("vyl-recent-fuzz");
    const std::string folder = home + "/.config/" VYL_MAKER_FOLDER "/" + path_uservylfoldername() + "/Settings/";
    std::filesystem::create_directories(folder);
    return folder;
}

void require_names(t_dictionary *d)
{
    long count = 0;
    t_symbol **keys = nullptr;
    require(dictionary_getkeys(d, &count, &keys) == KERNEL_ERR_NONE);
    for (long i = 0; i < count; ++i) {
        long n = 0;
        t_atom *atoms = nullptr;
        require(dictionary_getatoms(d, keys[i], &n, &atoms) == KERNEL_ERR_NONE);
        require(n > 0 && n <= (keys[i] == gensym("jboxattr") ? 4 : 10));
        for (long k = 0; k < n; ++k)
            require(atom_gettype(atoms + k) == ATOMTYPE_SYM);
    }
    dictionary_freekeys(d, count, keys);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string folder = start();
    short path = 0;
    require(preferences_path("", 1, &path) == 0);
    std::ofstream(folder + "inspector_recent.vylpref", std::ios::binary)
        .write(reinterpret_cast<const char *>(data), std::streamsize(size));
    jinspector_recent_clear();
    jinspector_loadrecent(path);
    t_dictionary *lists = jinspector_recent_todictionary();
    require(lists != nullptr);
    require_names(lists);
    object_free(lists);
    jinspector_saverecent(path);
    t_dictionary *again = nullptr;
    require(dictionary_read("inspector_recent.vylpref", path, &again) == KERNEL_ERR_NONE && again);
    require_names(again);
    object_free(again);
    return 0;
}
