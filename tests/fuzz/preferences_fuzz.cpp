// Fuzzes the preferences files with arbitrary contents.  The first byte
// picks the file: even bytes make the rest the preferences file, which is
// restored and saved again; odd bytes make it a text preferences file,
// which is replayed.  Whatever the file held, the preferences saved after
// it must read back as a dictionary with its "preferences" entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/special_folders.h"
#include "vyl/textpreferences.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

namespace {

std::string start()
{
    std::string home = vyl::fuzz::start_in_temp_home("vyl-prefs-fuzz");
    vylapp_initclass();
    const std::string folder = home + "/.config/" VYL_MAKER_FOLDER "/" + path_uservylfoldername() + "/Settings/";
    std::filesystem::create_directories(folder);
    return folder;
}

/* A text preferences file may hand the application folders to scan into
   the search path; scanning whatever folder of the live system the input
   names (all of /proc, say) is slow, not wrong, so such lines are left to
   the search path's own tests. */
bool names_folders_to_scan(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    for (const char *selector : {"searchpath", "helppath", "actionpath", "addfolders", "addfile", "pathtest"})
        if (text.find(selector) != std::string::npos)
            return true;
    return false;
}

void write(const std::string &file, const uint8_t *data, size_t size)
{
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(data), std::streamsize(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string folder = start();
    short path = 0;
    require(preferences_path("", 1, &path) == 0);
    if (size == 0)
        return 0;
    if (data[0] & 1) {
        if (names_folders_to_scan(data + 1, size - 1))
            return 0;
        write(folder + "fuzzprefs.txt", data + 1, size - 1);
        textpreferences_read("fuzzprefs.txt", 0, 0);
        return 0;
    }
    write(folder + "vylpreferences.vylpref", data + 1, size - 1);
    preferences_startup();
    preferences_shutdown();
    t_dictionary *d = nullptr;
    require(dictionary_read("vylpreferences.vylpref", path, &d) == KERNEL_ERR_NONE && d);
    require(dictionary_entryisdictionary(d, gensym("preferences")));
    object_free(d);
    return 0;
}
