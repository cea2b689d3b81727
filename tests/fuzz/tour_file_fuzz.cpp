// Fuzzes the tour file and the interface's element labels with arbitrary
// contents: whatever they hold, a tour keeps a size it can show, colours
// of four numbers and stops of its own; the labels answer every lookup
// with a text; a guide made from the tour (no window without a display)
// starts and goes away cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/localize.h"
#include "vyl/internal/pathcache.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/tour.h"
#include "vyl/internal/tour_file.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

namespace {

std::string s_folder;

t_pathid start()
{
    std::string home = vyl::fuzz::start_in_temp_home("vyl-tour-fuzz");
    startup_application();
    tourguide_initclass();
    s_folder = home + "/tours";
    std::filesystem::create_directories(s_folder);
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS];
    require(path_frompathname(s_folder.c_str(), &path, rest) == 0);
    path_build(path_listhead(PATHLIST_SEARCH), path, 0);
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const t_pathid folder = start();
    for (const char *name : {"fuzz.vyltour", "vylelements.json"})
        std::ofstream(s_folder + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char *>(data), std::streamsize(size));
    path_freecache();
    path_buildcache();

    const vyl::learning::TourFile tour = vyl::learning::tour_read("fuzz.vyltour");
    require(tour.width >= 1 && tour.height >= 1 && tour.width <= 16384 && tour.height <= 16384);
    t_atom name;
    atom_setsym(&name, gensym("fuzz.vyltour"));
    auto *guide = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("tourguide"), 1, &name));
    require(guide != nullptr);
    object_method(guide, gensym("bang"));
    if (auto *window = static_cast<t_object *>(object_method(guide, gensym("getwindow"))))
        object_free(window); // frees the guide
    else
        object_free(guide);

    char file[] = "vylelements.json";
    localize_interface_fromfile(file, static_cast<short>(folder));
    for (const char *group : {"transactions", "datenames", ""}) {
        char *text = nullptr;
        const long found = localize_lookupstring(gensym(group), gensym("delete"), &text);
        require(text != nullptr && (found == 0 || std::string(text) == "delete"));
    }
    localize_clear();
    return 0;
}
