// What the palette tests share: a temporary home with a package folder of
// palettes, scripted file panels, host colours with red n / 100, and a
// popup's grid and name label that record what they are given.
#ifndef VYL_TESTS_PALETTE_FIXTURES_H
#define VYL_TESTS_PALETTE_FIXTURES_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/atomarray.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/colorpalettes.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/simpleprefs.h"

namespace palettetest {

/* The grid and name label of a popup: the label keeps its last text, the
   grid its last palette, and it answers "getcolorinfo" with the colour it
   is told to show. */
struct Grid {
    // The object header has to be the first member, because the same pointer is used both as a
    // t_object and as a Grid.
    t_object ob;
    // Borrowed from the palette list and never freed here. The tests compare the pointer itself
    // with colorpopup_palette().
    t_dictionary *palette;
    double shown[4];
    // When set, "getcolorinfo" returns without touching the count or the atoms, so the caller sees
    // whatever it had put there.
    bool empty;
};

inline t_object *new_grid()
{
    static t_class *c = [] {
        t_class *made = class_new("tpalettegrid", nullptr, nullptr, sizeof(Grid), nullptr, 0);
        class_addmethod(made, as_method(+[](Grid *x, t_dictionary *d) { x->palette = d; }), "palette",
                        ATOMTYPE_CANT, 0);
        // Answers with 11 atoms: the four colour numbers twice, a mix name, a 0 and a 0.0. Opaque
        // red gives 1 0 0 1 1 0 0 1 "mix with black" 0 0.0. The array comes from sysmem_newptr and
        // is not freed here, so it passes to the caller.
        class_addmethod(made, as_method(+[](Grid *x, long, long *count, t_atom **atoms) {
                            if (x->empty)
                                return;
                            *count = 11;
                            *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * 11));
                            for (int i = 0; i < 8; ++i)
                                atom_setfloat(*atoms + i, x->shown[i % 4]);
                            atom_setsym(*atoms + 8, gensym("mix with black"));
                            atom_setlong(*atoms + 9, 0);
                            atom_setfloat(*atoms + 10, 0.);
                        }),
                        "getcolorinfo", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

struct Label {
    t_object ob;
    // Points to a string of the fixture, which has to outlive the label. Each "set" overwrites it,
    // and a "set" without arguments empties it.
    std::string *text;
};

inline t_object *new_label(std::string *text)
{
    static t_class *c = [] {
        t_class *made = class_new("tpalettelabel", nullptr, nullptr, sizeof(Label), nullptr, 0);
        class_addmethod(made, as_method(+[](Label *x, t_symbol *, long argc, t_atom *argv) {
                            *x->text = argc > 0 ? atom_getsym(argv)->s_name : "";
                        }),
                        "set", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *l = static_cast<Label *>(object_alloc(c));
    // This has to be filled in before the label gets its first "set", since the handler writes
    // through the pointer unchecked by design of the test.
    l->text = text;
    return &l->ob;
}

/* The package folders the list reads: one folder of the test. */
inline short s_package = 0;

// Stands in for the package search and answers with the test's folder for "palettes". For other
// names, or while s_package is 0, the list is empty. Its items are path numbers cast to pointers,
// and OBJ_FLAG_DATA keeps the list from freeing them as objects.
inline t_linklist *package_folders(const char *subname, long)
{
    t_linklist *list = linklist_new();
    linklist_flags(list, OBJ_FLAG_DATA);
    if (std::strcmp(subname, "palettes") == 0 && s_package)
        linklist_append(list, reinterpret_cast<void *>(static_cast<intptr_t>(s_package)));
    return list;
}

/* Scripted file panels: the name and folder the user picks. */
inline std::string s_pick;
inline short s_pickfolder = 0;

// Behaves like a user who picks s_pick in s_pickfolder at once. The result 0 means that a file was
// chosen, so cancelling is not covered. Both variables have to be set before the code under test
// opens a panel.
inline long scripted_open(char *name, short *path, uint32_t *, const uint32_t *, short, short, const char *, const char *)
{
    std::strcpy(name, s_pick.c_str());
    *path = s_pickfolder;
    return 0;
}

inline long scripted_save(char *name, short *path, uint32_t *, const uint32_t *, short, short, const char *, const char *,
                   const char *, long)
{
    std::strcpy(name, s_pick.c_str());
    *path = s_pickfolder;
    return 0;
}

/* Host colour n has red n / 100. */
inline t_jrgba *host_colour(t_jrgba *rgba, long n)
{
    *rgba = {n / 100.0, 0, 0, 1};
    return rgba;
}

// Makes a patcher of 12 panels whose red rises from 0 to 0.55 in steps of 0.05, then a comment box
// named "label" whose text names the palette. Every panel ends in a comma, so the comment box has
// to come last to close the array properly.
inline std::string warm_patcher()
{
    std::string boxes;
    for (int i = 0; i < 12; ++i)
        boxes += R"({"box":{"maxclass":"panel","bgcolor":[)" + std::to_string(0.05 * i) + R"(,0.2,0.1,1.0]}},)";
    return R"({"patcher":{"boxes":[)" + boxes + R"({"box":{"maxclass":"comment","varname":"label","text":"Warm"}}]}})";
}

} // namespace palettetest

class Palettes : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
        style_initclass();
        // The simple preferences are shared by the whole process, so the entry is removed here and
        // again in TearDown. Otherwise palettes stored by one test would be loaded by the next.
        dictionary_deleteentry(simpleprefs_dictionary(), gensym("userpalettes"));
        palettetest::s_package = folder("pkg/palettes");
        g_files_hooks.packages_createsubpathlist = palettetest::package_folders;
        g_files_hooks.dialog_getfile = palettetest::scripted_open;
        g_files_hooks.dialog_savefile = palettetest::scripted_save;
        // The 53 host colours are more than one palette of 30 holds, so they make two: one of 30
        // and one of 23.
        colorpopup_set_host_colors(palettetest::host_colour, 53);
        host.namelabel = palettetest::new_label(&shown);
        host.grid = palettetest::new_grid();
    }
    void TearDown() override
    {
        colorpopup_freepalettes();
        colorpopup_set_host_colors(nullptr, 0);
        g_files_hooks.packages_createsubpathlist = nullptr;
        g_files_hooks.dialog_getfile = nullptr;
        g_files_hooks.dialog_savefile = nullptr;
        palettetest::s_package = 0;
        object_free(host.namelabel);
        object_free(host.grid);
        dictionary_deleteentry(simpleprefs_dictionary(), gensym("userpalettes"));
    }
    // Creates a folder in the temporary home and returns its path number. The slash at the end
    // makes the whole string a folder, with no file name left over for the rest.
    short folder(const std::string &relative)
    {
        std::string made = home.folder(relative);
        t_pathid path = 0;
        char rest[MAX_PATH_CHARS];
        EXPECT_EQ(path_frompathname((made + "/").c_str(), &path, rest), 0);
        return path;
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> all;
        for (long i = 0; i < colorpopup_palettecount(); ++i)
            all.push_back(colorpopup_palettename(i)->s_name);
        return all;
    }
    static long count_of(long index)
    {
        t_atom_long n = -1;
        dictionary_getlong(colorpopup_palette(index), gensym("count"), &n);
        return static_cast<long>(n);
    }
    // Reads one slot as plain numbers so that tests can compare vectors. A slot past the end gives
    // {-1}, a slot without "colorinfo" gives an empty vector, and a symbol such as the mix name
    // becomes -2.
    static std::vector<double> slot_info(t_dictionary *palette, long slot)
    {
        t_object *array = nullptr;
        long count = 0;
        t_atom *atoms = nullptr;
        dictionary_getatomarray(palette, gensym("usercolors"), &array);
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
        std::vector<double> info;
        if (slot >= count)
            return {-1};
        long n = 0;
        t_atom *values = nullptr;
        auto *d = static_cast<t_dictionary *>(atom_getobj(atoms + slot));
        if (dictionary_getatoms(d, gensym("colorinfo"), &n, &values) == KERNEL_ERR_NONE)
            for (long i = 0; i < n; ++i)
                info.push_back(atom_gettype(values + i) == ATOMTYPE_SYM ? -2 : atom_getfloat(values + i));
        return info;
    }
    // Returns -1 when the palette has no "usercolors" array, which keeps that case apart from an
    // array of length 0.
    static long slot_count(t_dictionary *palette)
    {
        t_object *array = nullptr;
        if (dictionary_getatomarray(palette, gensym("usercolors"), &array) != KERNEL_ERR_NONE)
            return -1;
        return static_cast<long>(atomarray_getsize(reinterpret_cast<t_atomarray *>(array)));
    }

    TempHome home;
    std::string shown;
    // Value initialisation zeroes the host, so "palettechanged" starts out false in every test.
    t_colorpopup_palettehost host{};
};

#endif
