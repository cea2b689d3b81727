// Fuzzes the interface definition file and a colour theme with arbitrary
// contents: whatever they hold, reading them builds what they define (or
// nothing) and the colours and commands read stay consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

namespace {

std::string s_folder;

t_pathid start()
{
    setenv("VYL_LOGGING", "disabled", 1); // duplicate commands would log every run
    std::string home = vyl::fuzz::start_in_temp_home("vyl-interface-fuzz");
    startup_application();
    jmenu_init();
    s_folder = home + "/interfaces";
    std::filesystem::create_directories(s_folder);
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS];
    require(path_frompathname(s_folder.c_str(), &path, rest) == 0);
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const t_pathid folder = start();
    for (const char *name : {"vylinterface.json", "fuzz.vyltheme"})
        std::ofstream(s_folder + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char *>(data), std::streamsize(size));
    jmenu_interface_fromfile("vylinterface.json", folder);
    jcolor_loadtheme("fuzz.vyltheme", folder, JCOLOR_THEME_STYLEDEFAULTS);
    long count = 0;
    t_symbol **ids = nullptr;
    jcolor_getnames(&count, &ids);
    for (long i = 0; i < count; ++i)
        require(jcolor_lookup(ids[i]) && jcolor_lookup(ids[i])->id == ids[i]);
    sysmem_freeptr(ids);
    return 0;
}
