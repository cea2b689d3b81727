// The colour popup's palette list, built over a package folder of palette
// files and patchers: the order and names of the palettes, moving through
// them, the menu under the palette name, storing a colour into a user
// palette and keeping it in the simple preferences, export and import
// through scripted file panels, and bad files read safely.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "palette_fixtures.h"
#include "vyl/internal/dictionary.h"

namespace {

using namespace palettetest;
using palettetest::Grid;

TEST_F(Palettes, TheListLeadsWithUserPalettesThenShippedHostAndStyleOnes)
{
    home.file("pkg/palettes/warm.vylpat", warm_patcher());
    // This file has a plain "colors" list and no "usercolors", so it adds no palette and "x" is
    // missing from the names expected below.
    home.file("pkg/palettes/x.vylpalette", R"({"label":"x","colors":[1,0,0,1]})");
    colorpopup_initpalettes();
    EXPECT_EQ(names(), (std::vector<std::string>{"user palette 1", "user palette 2", "user palette 3", "Warm",
                                                 "Sorn Colors 1", "Sorn Colors 2", "Style Colors"}));
    for (long i = 0; i < 3; ++i) {
        EXPECT_EQ(slot_count(colorpopup_palette(i)), 30);
        for (long s = 0; s < 30; ++s)
            EXPECT_TRUE(slot_info(colorpopup_palette(i), s).empty());
    }
    // The 12 panels count and the comment box does not, as it has no "bgcolor".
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
    // The first host palette uses up colours 0 to 29, so the second starts with colour 30, whose
    // red is 30 / 100.
    EXPECT_DOUBLE_EQ(atom_getfloat(colours), 0.30);
    EXPECT_EQ(slot_count(colorpopup_palette(6)), 30);
    // Indices 0 to 2 are the user palettes, the writable ones. From 3 on, palettes made from
    // files, host colours and styles are read-only.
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
    // From palette 0 it takes "last" steps to reach the end. The three further steps must leave
    // the palette, its label and the grid as they are.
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
    // The expected slot is the grid's answer taken over whole: the colour twice, -2 where the mix
    // name stands, then 0 and 0.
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
    // The flag is cleared first, so a true value further on could come only from one of the stores
    // that should be refused.
    host.palettechanged = 0;
    // The slots run from 0 to 29, so 30 is the first one past the end and -1 lies just before the
    // start.
    colorpopup_storecolorinuserpalette(&host, 30);
    colorpopup_storecolorinuserpalette(&host, -1);
    EXPECT_FALSE(host.palettechanged);
    // The list ends with two host palettes and the style palette, so the third from the end is the
    // first host palette.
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
    // Slot 4 was emptied in memory after the preferences were written, and not stored again.
    // Finding red here shows that the list is rebuilt from the preferences and not from what was
    // left in memory.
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
    // The name is given without an extension, and the export adds ".vylpalette". The import below
    // needs the full file name, and drops the extension to get the palette's name.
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
    // Four writable-looking palettes would be expected if the import were kept. The count stays at
    // the three user palettes.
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
    // Some cases traced: "e" has three numbers, too few for a colour, so its slot is emptied. "f"
    // has 2 and -1 clamped to 1 and 0. "g" may stop after eight numbers, and its two items that
    // are no dictionaries leave empty slots. In "h" the two-number colour is dropped, and
    // [9,0.5,-3] becomes 1, 0.5, 0 with an alpha of 1.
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
        // Without files the list has 6 palettes: three user, two host and one style palette. What
        // remains was added by the file.
        const long shipped = colorpopup_palettecount() - 6;
        ASSERT_EQ(shipped, c.palettes);
        if (c.palettes) {
            // Palettes from files follow the three user palettes, so the file's own is at index 3.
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
                // In the list form a first number of 0 marks the case with no colours at all, "k".
                // Case "h" keeps one colour, which is four numbers.
                EXPECT_EQ(n, c.first ? 4 : 0);
                if (n == 4) {
                    EXPECT_EQ(atom_getfloat(colours + 2), 0.0);
                    EXPECT_EQ(atom_getfloat(colours + 3), 1.0);
                }
            }
        }
        // The list is freed and the file deleted before the next round, so that each case is
        // counted by itself.
        colorpopup_freepalettes();
        std::filesystem::remove(home.path() + "/pkg/palettes/" + c.name);
    }
}

TEST_F(Palettes, StoredUserPalettesKeepOnlyTheirSlotForm)
{
    // Of the three stored items the first has slots and is kept. The second is a plain colour list
    // and the third a number, and both are dropped.
    t_dictionary *stored = dictionary_fromjson(
        R"({"palettes":[{"label":"mine","usercolors":[{"colorinfo":[0.1,0.2,0.3,1,0.1,0.2,0.3,1,"mix with white",0,0.0]}]},)"
        R"({"label":"list","colors":[1,0,0,1]},5]})");
    ASSERT_NE(stored, nullptr);
    dictionary_appenddictionary(simpleprefs_dictionary(), gensym("userpalettes"), reinterpret_cast<t_object *>(stored));
    colorpopup_initpalettes();
    EXPECT_EQ(colorpopup_palettename(0), gensym("mine"));
    // One usable stored palette is enough to stop the three blank ones from being made, so the
    // host palettes follow directly at index 1.
    EXPECT_EQ(colorpopup_palettename(1), gensym("Sorn Colors 1"));
    EXPECT_EQ(slot_count(colorpopup_palette(0)), 30);
    EXPECT_EQ(slot_info(colorpopup_palette(0), 0).size(), 11u);
    colorpopup_freepalettes();

    // Neither item here is a dictionary, so nothing usable is stored and the list falls back to
    // its three blank user palettes. The old list was freed first, so the next call reads the
    // preferences afresh.
    dictionary_appenddictionary(simpleprefs_dictionary(), gensym("userpalettes"),
                                reinterpret_cast<t_object *>(dictionary_fromjson(R"({"palettes":[1,2]})")));
    colorpopup_initpalettes();
    EXPECT_EQ(colorpopup_palettename(2), gensym("user palette 3"));
}

} // namespace
