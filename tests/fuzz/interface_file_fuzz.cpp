// Fuzzes the interface definition file and a colour theme with arbitrary
// contents: whatever they hold, reading them builds what they define (or
// nothing) and the colours, commands and toolbars read stay consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jtoolbar.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

namespace {

// Set once by start() and read on every input, which rewrites both files inside this folder.
std::string s_folder;

// Creates the folder before turning it into the path id that the two readers take; s_folder keeps
// the same place as text for writing the files.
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

// Every toolbar the file names holds items that answer for themselves.
void check_toolbars()
{
    t_dictionary *interface = jmenu_interface_getdictionary();
    t_object *array = nullptr;
    // A file that defines no toolbars is a valid outcome, so it ends the check without failing it.
    if (!interface || dictionary_getatomarray(interface, gensym("toolbars"), &array) != KERNEL_ERR_NONE || !array)
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    object_method(array, gensym("getatoms"), &count, &atoms);
    for (long i = 0; i < count; ++i) {
        t_symbol *id = nullptr;
        // Arbitrary input may list anything here, so entries that are not dictionaries or carry no
        // id are passed over.
        if (!atom_isdictionary(atoms + i) ||
            dictionary_getsym(static_cast<t_dictionary *>(atom_getobj(atoms + i)), gensym("id"), &id) != 0 || !id)
            continue;
        t_jtoolbar *toolbar = jtoolbar_lookup(id);
        if (!toolbar)
            continue;
        // Symbols are unique per text, so comparing pointers is enough to show that the toolbar is
        // registered under the id asked for.
        require(toolbar->name == id);
        for (t_atom_long k = 0; k < linklist_getsize(toolbar->items); ++k) {
            auto *item = static_cast<t_jtoolbaritem *>(linklist_getindex(toolbar->items, k));
            // Both start as null so that a getter which leaves its output untouched fails the
            // check below.
            t_symbol *name = nullptr, *label = nullptr;
            jtoolbaritem_getname(item, &name);
            jtoolbaritem_getlabel(item, &label);
            require(name && label);
            long state = 0, enabled = 0;
            jtoolbaritem_getstatus(item, nullptr, &state, &enabled);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The static initialiser runs on the first input only; later inputs reuse the started
    // application and the folder.
    static const t_pathid folder = start();
    // Both readers get the same bytes. Each stream truncates the previous input's file and is
    // closed at the end of its statement, so the data is on disk before the loads below.
    for (const char *name : {"vylinterface.json", "fuzz.vyltheme"})
        std::ofstream(s_folder + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char *>(data), std::streamsize(size));
    jmenu_interface_fromfile("vylinterface.json", folder);
    jcolor_loadtheme("fuzz.vyltheme", folder, JCOLOR_THEME_STYLEDEFAULTS);
    long count = 0;
    t_symbol **ids = nullptr;
    jcolor_getnames(&count, &ids);
    // Every listed name must lead back to an entry with that same id.
    for (long i = 0; i < count; ++i)
        require(jcolor_lookup(ids[i]) && jcolor_lookup(ids[i])->id == ids[i]);
    sysmem_freeptr(ids);
    check_toolbars();
    return 0;
}
