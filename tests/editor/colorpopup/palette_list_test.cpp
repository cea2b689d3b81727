// The colour popup's palette list, built over a package folder of palette
// files and patchers: the order and names of the palettes, moving through
// them, the menu under the palette name, storing a colour into a user
// palette and keeping it in the simple preferences, export and import
// through scripted file panels, and bad files read safely.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/atomarray.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/colorpalettes.h"
#include "vyl/internal/dialogs.h"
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

namespace {

/* The grid and name label of a popup: the label keeps its last text, the
   grid its last palette, and it answers "getcolorinfo" with the colour it
   is told to show. */
struct Grid {
    t_object ob;
    t_dictionary *palette;
    double shown[4];
    bool empty;
};

t_object *new_grid()
{
    static t_class *c = [] {
        t_class *made = class_new("tpalettegrid", nullptr, nullptr, sizeof(Grid), nullptr, 0);
        class_addmethod(made, as_method(+[](Grid *x, t_dictionary *d) { x->palette = d; }), "palette",
                        ATOMTYPE_CANT, 0);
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
    std::string *text;
};

t_object *new_label(std::string *text)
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
    l->text = text;
    return &l->ob;
}

/* The package folders the list reads: one folder of the test. */
short s_package = 0;

t_linklist *package_folders(const char *subname, long)
{
    t_linklist *list = linklist_new();
    linklist_flags(list, OBJ_FLAG_DATA);
    if (std::strcmp(subname, "palettes") == 0 && s_package)
        linklist_append(list, reinterpret_cast<void *>(static_cast<intptr_t>(s_package)));
    return list;
}

/* Scripted file panels: the name and folder the user picks. */
std::string s_pick;
short s_pickfolder = 0;

long scripted_open(char *name, short *path, uint32_t *, const uint32_t *, short, short, const char *, const char *)
{
    std::strcpy(name, s_pick.c_str());
    *path = s_pickfolder;
    return 0;
}

long scripted_save(char *name, short *path, uint32_t *, const uint32_t *, short, short, const char *, const char *,
                   const char *, long)
{
    std::strcpy(name, s_pick.c_str());
    *path = s_pickfolder;
    return 0;
}

/* Host colour n has red n / 100. */
t_jrgba *host_colour(t_jrgba *rgba, long n)
{
    *rgba = {n / 100.0, 0, 0, 1};
    return rgba;
}

std::string warm_patcher()
{
    std::string boxes;
    for (int i = 0; i < 12; ++i)
        boxes += R"({"box":{"maxclass":"panel","bgcolor":[)" + std::to_string(0.05 * i) + R"(,0.2,0.1,1.0]}},)";
    return R"({"patcher":{"boxes":[)" + boxes + R"({"box":{"maxclass":"comment","varname":"label","text":"Warm"}}]}})";
}

class Palettes : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
        style_initclass();
        dictionary_deleteentry(simpleprefs_dictionary(), gensym("userpalettes"));
        s_package = folder("pkg/palettes");
        g_files_hooks.packages_createsubpathlist = package_folders;
        g_files_hooks.dialog_getfile = scripted_open;
        g_files_hooks.dialog_savefile = scripted_save;
        colorpopup_set_host_colors(host_colour, 53);
        host.namelabel = new_label(&shown);
        host.grid = new_grid();
    }
    void TearDown() override
    {
        colorpopup_freepalettes();
        colorpopup_set_host_colors(nullptr, 0);
        g_files_hooks.packages_createsubpathlist = nullptr;
        g_files_hooks.dialog_getfile = nullptr;
        g_files_hooks.dialog_savefile = nullptr;
        s_package = 0;
        object_free(host.namelabel);
        object_free(host.grid);
        dictionary_deleteentry(simpleprefs_dictionary(), gensym("userpalettes"));
    }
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
    static long slot_count(t_dictionary *palette)
    {
        t_object *array = nullptr;
        if (dictionary_getatomarray(palette, gensym("usercolors"), &array) != KERNEL_ERR_NONE)
            return -1;
        return static_cast<long>(atomarray_getsize(reinterpret_cast<t_atomarray *>(array)));
    }

    TempHome home;
    std::string shown;
    t_colorpopup_palettehost host{};
};

TEST_F(Palettes, TheListLeadsWithUserPalettesThenShippedHostAndStyleOnes)
{
    home.file("pkg/palettes/warm.vylpat", warm_patcher());
    home.file("pkg/palettes/x.vylpalette", R"({"label":"x","colors":[1,0,0,1]})");
    colorpopup_initpalettes();
    EXPECT_EQ(names(), (std::vector<std::string>{"user palette 1", "user palette 2", "user palette 3", "Warm",
                                                 "Sorn Colors 1", "Sorn Colors 2", "Style Colors"}));
    for (long i = 0; i < 3; ++i) {
        EXPECT_EQ(slot_count(colorpopup_palette(i)), 30);
        for (long s = 0; s < 30; ++s)
            EXPECT_TRUE(slot_info(colorpopup_palette(i), s).empty());
    }
    EXPECT_EQ(count_of(3), 12);
    EXPECT_EQ(count_of(4), 30);
    EXPECT_EQ(count_of(5), 23);
    t_symbol *filename = nullptr;
    dictionary_getsym(colorpopup_palette(3), gensym("filename"), &filename);
    EXPECT_STREQ(filename->s_name, "warm.vylpat");
    // Host colours as the host gives them, in order.
    long n = 0;
    t_atom *colours = nullptr;
    ASSERT_EQ(dictionary_getatoms(colorpopup_palette(5), gensym("colors"), &n, &colours), KERNEL_ERR_NONE);
    ASSERT_EQ(n, 23 * 4);
    EXPECT_DOUBLE_EQ(atom_getfloat(colours), 0.30);
    EXPECT_EQ(slot_count(colorpopup_palette(6)), 30);
    for (long i = 0; i < 7; ++i) {
        colorpopup_setcurrentpalette(i);
        EXPECT_EQ(colorpopup_currentpaletteisreadonly(), i >= 3 ? 1 : 0) << i;
    }
}

TEST_F(Palettes, NextAndPreviousStopAtTheEndsAndTheLabelNamesTheCurrentPalette)
{
    colorpopup_initpalettes();
    colorpopup_ensurecurrentpalette();
    colorpopup_prevpalette(&host);
    EXPECT_EQ(colorpopup_currentpalette(), 0);
    colorpopup_setpalette(&host);
    EXPECT_EQ(shown, "user palette 1  \u25BE");
    EXPECT_EQ(reinterpret_cast<Grid *>(host.grid)->palette, colorpopup_palette(0));
    const long last = colorpopup_palettecount() - 1;
    for (long i = 0; i < last + 3; ++i)
        colorpopup_nextpalette(&host);
    EXPECT_EQ(colorpopup_currentpalette(), last);
    EXPECT_EQ(shown, "Style Colors  \u25BE");
    EXPECT_EQ(reinterpret_cast<Grid *>(host.grid)->palette, colorpopup_palette(last));
    colorpopup_prevpalette(&host);
    EXPECT_EQ(colorpopup_currentpalette(), last - 1);
}

TEST_F(Palettes, StoringGoesIntoAWritableSlotAndReachesThePreferences)
{
    colorpopup_initpalettes();
    colorpopup_setcurrentpalette(0);
    auto *grid = reinterpret_cast<Grid *>(host.grid);
    grid->shown[0] = 1, grid->shown[3] = 1;
    colorpopup_storecolorinuserpalette(&host, 4);
    EXPECT_TRUE(host.palettechanged);
    const std::vector<double> red = {1, 0, 0, 1, 1, 0, 0, 1, -2, 0, 0};
    EXPECT_EQ(slot_info(colorpopup_palette(0), 4), red);
    // Nothing reaches the preferences until the popup stores them.
    EXPECT_FALSE(dictionary_hasentry(simpleprefs_dictionary(), gensym("userpalettes")));
    colorpopup_storeuserpalettes();
    t_object *stored = nullptr;
    ASSERT_EQ(dictionary_getdictionary(simpleprefs_dictionary(), gensym("userpalettes"), &stored), KERNEL_ERR_NONE);
    t_object *palettes = nullptr;
    dictionary_getatomarray(reinterpret_cast<t_dictionary *>(stored), gensym("palettes"), &palettes);
    t_atom *first = nullptr;
    long count = 0;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(palettes), &count, &first);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(slot_info(static_cast<t_dictionary *>(atom_getobj(first)), 4), red);

    // An empty answer empties the slot; a read-only palette and a slot it
    // lacks change nothing.
    grid->empty = true;
    colorpopup_storecolorinuserpalette(&host, 4);
    EXPECT_TRUE(slot_info(colorpopup_palette(0), 4).empty());
    grid->empty = false;
    host.palettechanged = 0;
    colorpopup_storecolorinuserpalette(&host, 30);
    colorpopup_storecolorinuserpalette(&host, -1);
    EXPECT_FALSE(host.palettechanged);
    const long sorn = colorpopup_palettecount() - 3;
    ASSERT_STREQ(colorpopup_palettename(sorn)->s_name, "Sorn Colors 1");
    colorpopup_setcurrentpalette(sorn);
    colorpopup_storecolorinuserpalette(&host, 4);
    EXPECT_FALSE(host.palettechanged);
    colorpopup_setcurrentpalette(colorpopup_palettecount() - 1);
    colorpopup_storecolorinuserpalette(&host, 0);
    EXPECT_FALSE(host.palettechanged);

    // The next run starts from what was stored.
    colorpopup_freepalettes();
    colorpopup_initpalettes();
    EXPECT_EQ(slot_info(colorpopup_palette(0), 4), red);
}

TEST_F(Palettes, AnExportedUserPaletteComesBackAtTheEndUnderItsFileName)
{
    colorpopup_initpalettes();
    colorpopup_setcurrentpalette(1);
    auto *grid = reinterpret_cast<Grid *>(host.grid);
    grid->shown[1] = 0.5, grid->shown[3] = 1;
    colorpopup_storecolorinuserpalette(&host, 0);
    s_pickfolder = folder("exports");
    s_pick = "mine";
    colorpopup_exportpalette();
    EXPECT_TRUE(std::filesystem::exists(home.path() + "/exports/mine.vylpalette"));
    s_pick = "mine.vylpalette";
    const long before = colorpopup_palettecount();
    colorpopup_importpalette();
    ASSERT_EQ(colorpopup_palettecount(), before + 1);
    EXPECT_STREQ(colorpopup_palettename(before)->s_name, "mine");
    EXPECT_EQ(slot_info(colorpopup_palette(before), 0), (std::vector<double>{0, 0.5, 0, 1, 0, 0.5, 0, 1, -2, 0, 0}));
    // The user palette itself keeps its name; the import is not kept.
    EXPECT_STREQ(colorpopup_palettename(1)->s_name, "user palette 2");
    colorpopup_storeuserpalettes();
    t_object *stored = nullptr;
    dictionary_getdictionary(simpleprefs_dictionary(), gensym("userpalettes"), &stored);
    t_object *palettes = nullptr;
    dictionary_getatomarray(reinterpret_cast<t_dictionary *>(stored), gensym("palettes"), &palettes);
    EXPECT_EQ(atomarray_getsize(reinterpret_cast<t_atomarray *>(palettes)), 3);
}

/* Files that make no palette, or make one only after their bad parts are
   dropped. */
struct BadFile {
    const char *name;
    const char *text;
    long palettes;      // palettes the file adds to the list
    long slot0_numbers; // numbers in slot 0 of the palette it makes (-1: list form)
    double first;       // the palette's first colour number
};

TEST_F(Palettes, BadFilesAreSkippedOrMadeSafe)
{
    const BadFile cases[] = {
        {"a.vylpalette", "not json at all", 0, 0, 0},
        {"b.vylpalette", R"([1,2,3])", 0, 0, 0},
        {"c.vylpalette", R"({"label":"c"})", 0, 0, 0},
        {"d.vylpalette", R"({"label":"d","usercolors":7})", 1, 0, 0},
        {"e.vylpalette", R"({"label":"e","usercolors":[{"colorinfo":[1,0,0]}]})", 1, 0, 0},
        {"f.vylpalette", R"({"label":"f","usercolors":[{"colorinfo":[2,-1,0.5,1,1,0,0,1,"mix with black",0,0.0]}]})",
         1, 11, 1},
        {"g.vylpalette", R"({"label":"g","usercolors":[{"colorinfo":[0,0,0,1,0,0,0,1]},3,"x"]})", 1, 8, 0},
        {"h.vylpat", R"({"patcher":{"boxes":[{"box":{"bgcolor":[0.5,0.5]}},{"box":{"bgcolor":[9,0.5,-3]}}]}})", 1, -1,
         1},
        {"i.vylpat", R"({"patcher":{"boxes":7}})", 0, 0, 0},
        {"j.vylpat", R"({"nothing":1})", 0, 0, 0},
        {"k.vylpat", R"({"patcher":{"boxes":[{"box":{"varname":"label"}},5]}})", 1, -1, 0},
    };
    for (const BadFile &c : cases) {
        SCOPED_TRACE(c.name);
        home.file(std::string("pkg/palettes/") + c.name, c.text);
        colorpopup_initpalettes();
        const long shipped = colorpopup_palettecount() - 6;
        ASSERT_EQ(shipped, c.palettes);
        if (c.palettes) {
            t_dictionary *palette = colorpopup_palette(3);
            if (c.slot0_numbers >= 0) {
                EXPECT_EQ(slot_count(palette), 30);
                const std::vector<double> info = slot_info(palette, 0);
                EXPECT_EQ(static_cast<long>(info.size()), c.slot0_numbers);
                if (!info.empty()) {
                    EXPECT_EQ(info[0], c.first);
                    EXPECT_EQ(info[1], 0.0);
                }
                for (long s = 1; s < 30; ++s)
                    EXPECT_TRUE(slot_info(palette, s).empty());
            } else {
                long n = 0;
                t_atom *colours = nullptr;
                dictionary_getatoms(palette, gensym("colors"), &n, &colours);
                EXPECT_EQ(n, c.first ? 4 : 0);
                if (n == 4) {
                    EXPECT_EQ(atom_getfloat(colours + 2), 0.0);
                    EXPECT_EQ(atom_getfloat(colours + 3), 1.0);
                }
            }
        }
        colorpopup_freepalettes();
        std::filesystem::remove(home.path() + "/pkg/palettes/" + c.name);
    }
}

TEST_F(Palettes, StoredUserPalettesKeepOnlyTheirSlotForm)
{
    t_dictionary *stored = dictionary_fromjson(
        R"({"palettes":[{"label":"mine","usercolors":[{"colorinfo":[0.1,0.2,0.3,1,0.1,0.2,0.3,1,"mix with white",0,0.0]}]},)"
        R"({"label":"list","colors":[1,0,0,1]},5]})");
    ASSERT_NE(stored, nullptr);
    dictionary_appenddictionary(simpleprefs_dictionary(), gensym("userpalettes"), reinterpret_cast<t_object *>(stored));
    colorpopup_initpalettes();
    EXPECT_EQ(colorpopup_palettename(0), gensym("mine"));
    EXPECT_EQ(colorpopup_palettename(1), gensym("Sorn Colors 1"));
    EXPECT_EQ(slot_count(colorpopup_palette(0)), 30);
    EXPECT_EQ(slot_info(colorpopup_palette(0), 0).size(), 11u);
    colorpopup_freepalettes();

    dictionary_appenddictionary(simpleprefs_dictionary(), gensym("userpalettes"),
                                reinterpret_cast<t_object *>(dictionary_fromjson(R"({"palettes":[1,2]})")));
    colorpopup_initpalettes();
    EXPECT_EQ(colorpopup_palettename(2), gensym("user palette 3"));
}

} // namespace
