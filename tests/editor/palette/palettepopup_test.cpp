// The object palette without a display: its grid for a count of icons (one
// table), the description it gets of the database's palette categories,
// and the application's own lookup file, whose palette objects each have
// their icon among the shipped ones.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/atomarray.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/objdata.h"
#include "vyl/internal/palettepopup.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

TEST(PaletteLayout, TheGridFollowsTheCountOfIconsAndTheTabs)
{
    // The sizes in the table follow one pattern: 32 for each column plus 16, but at least 240
    // wide, and 32 for each row plus 49 high, with 33 more for tabs. So 15 columns and 2 rows give
    // 496 by 113, while 5 columns would give 176 and get 240. With tabs the columns come from the
    // largest category, not from the icon count: 5 icons with a largest category of 8 give 8
    // columns.
    const struct {
        long icons, categories, maxicons;
        long rows, columns;
        double width, height;
    } cases[] = {
        {30, 1, 30, 2, 15, 496, 113},  // fuller, even rows
        {20, 1, 20, 2, 17, 560, 113},  // 17 and 3
        {17, 1, 17, 1, 17, 560, 81},   // one full row
        {8, 1, 8, 1, 8, 272, 81},      // one row
        {5, 1, 5, 1, 5, 240, 81},      // narrow rows keep 240
        {0, 1, 0, 1, 0, 240, 81},      // nothing to show
        {5, 2, 8, 1, 8, 272, 114},     // tabs: the largest category's row
        {3, 3, 12, 1, 12, 400, 114},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::to_string(k.icons) + " icons, " + std::to_string(k.categories) + " categories");
        const t_palettelayout l = palettepopup_computelayout(k.icons, k.categories, k.maxicons);
        EXPECT_EQ(l.rows, k.rows);
        EXPECT_EQ(l.columns, k.columns);
        EXPECT_DOUBLE_EQ(l.width, k.width);
        EXPECT_DOUBLE_EQ(l.height, k.height);
    }
}

class PaletteDescription : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
    }
    // The database is global, and a later test in this fixture expects to start without one.
    void TearDown() override
    {
        objdata_clear();
    }
    // Writes the text as the application's lookup file and reads it. The result is that of
    // objdata_init_from, zero for success, which the callers assert.
    long load(const std::string &text)
    {
        const std::string made = home.folder("interfaces");
        home.file("interfaces/obj-qlookup.json", text);
        t_pathid path = 0;
        char rest[MAX_PATH_CHARS];
        EXPECT_EQ(path_frompathname(made.c_str(), &path, rest), 0);
        return objdata_init_from(path);
    }
    struct Category {
        // Both members are copies, so the tests can free the description before they look at them.
        std::string name;
        std::vector<std::string> primary;
    };
    // Turns a description into plain values. A null description or one without "categories" gives
    // an empty vector, so the callers' checks of the size fail in a readable way instead of
    // crashing.
    static std::vector<Category> categories_of(t_dictionary *d)
    {
        std::vector<Category> out;
        t_object *array = nullptr;
        if (!d || dictionary_getatomarray(d, gensym("categories"), &array) != KERNEL_ERR_NONE)
            return out;
        long count = 0;
        t_atom *atoms = nullptr;
        // The atoms are read in place from the array and are not freed here; they go with the
        // description.
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
        for (long k = 0; k < count; ++k) {
            auto *c = static_cast<t_dictionary *>(atom_getobj(atoms + k));
            Category made;
            t_symbol *name = nullptr;
            dictionary_getsym(c, gensym("name"), &name);
            made.name = name ? name->s_name : "";
            t_object *names = nullptr;
            dictionary_getatomarray(c, gensym("primary_classes"), &names);
            long n = 0;
            t_atom *items = nullptr;
            atomarray_getatoms(reinterpret_cast<t_atomarray *>(names), &n, &items);
            for (long i = 0; i < n; ++i)
                made.primary.emplace_back(atom_getsym(items + i)->s_name);
            out.push_back(made);
        }
        return out;
    }
    TempHome home;
};

// Only palette entries count, under their palette categories: "Basic"
// first, the others by name, six at most.
TEST_F(PaletteDescription, ItListsThePaletteCategoriesBasicFirstAndSixAtMost)
{
    // There are seven palette categories: Basic, A1 to A5 and Zeta. Zeta sorts last and falls to
    // the limit of six, although "gate" stays listed under Basic.
    ASSERT_EQ(0, load(R"({
      "print": {"category": ["Basic"], "palette": {"category": ["Basic"]}},
      "gate": {"category": ["Basic"], "palette": {"category": ["Basic", "Zeta"]}},
      "metro": {"category": ["Basic"]},
      "a": {"palette": {"category": ["A1"]}}, "b": {"palette": {"category": ["A2"]}},
      "c": {"palette": {"category": ["A3"]}}, "d": {"palette": {"category": ["A4"]}},
      "e": {"palette": {"category": ["A5"]}}
    })"));
    t_dictionary *d = palettepopup_database_description();
    ASSERT_NE(d, nullptr);
    const std::vector<Category> got = categories_of(d);
    // The caller owns the description and has to free it.
    object_free(d);
    // An ASSERT, because the checks below index up to got[5].
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].name, "Basic");
    EXPECT_EQ(got[0].primary, (std::vector<std::string>{"gate", "print"})) << "metro has no palette entry";
    EXPECT_EQ(got[1].name, "A1");
    EXPECT_EQ(got[5].name, "A5");
}

TEST_F(PaletteDescription, WithoutPaletteEntriesThereIsNone)
{
    // Null stands both for no database, as here, and for a database without palette entries, as
    // after the load below.
    EXPECT_EQ(palettepopup_database_description(), nullptr) << "no database";
    ASSERT_EQ(0, load(R"({"metro": {"category": ["Basic"]}})"));
    EXPECT_EQ(palettepopup_database_description(), nullptr);
}

// Gives an empty string for a file that can't be opened; no error is raised here.
std::string read(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped file: the Basic objects in the palette, each with its icon.
TEST_F(PaletteDescription, TheApplicationsPaletteObjectsHaveTheirIcons)
{
    ASSERT_EQ(0, load(read(std::string(VYL_SOURCE_DIR) + "/interfaces/obj-qlookup.json")));
    for (const char *category : {"Basic", "Control", "Data", "Math", "MIDI"}) {
        SCOPED_TRACE(category);
        long members = 0;
        t_hashtab *all = objdata_performfilter(
            [](void *, t_symbol *, t_symbol *, t_atom_long, t_symbol *) -> long { return 1; }, nullptr, 0, 0,
            nullptr);
        t_object *record = nullptr;
        // A null table or a missing category leaves members at zero, so both end in the same
        // failed check, with the category named by the trace.
        if (all && hashtab_lookup(all, gensym(category), &record) == KERNEL_ERR_NONE)
            members = long(linklist_getsize(reinterpret_cast<t_objdata_category *>(record)->objects));
        if (all)
            object_free(all);
        EXPECT_GT(members, 0);
    }
    t_dictionary *d = palettepopup_database_description();
    const std::vector<Category> got = categories_of(d);
    if (d)
        object_free(d);
    // In the shipped file only "Basic" has palette entries, though all five categories above have
    // objects.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "Basic");
    // Tied to the shipped lookup file: adding or removing a palette object there means changing
    // this count.
    EXPECT_EQ(got[0].primary.size(), 8u);
    // An icon is found by the object's name plus ".svg", so renaming a palette object means
    // renaming its icon.
    for (const std::string &name : got[0].primary)
        EXPECT_TRUE(std::ifstream(std::string(VYL_SOURCE_DIR) + "/object-icons/" + name + ".svg").good()) << name;
}

} // namespace
