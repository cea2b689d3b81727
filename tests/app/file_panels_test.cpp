// What the file panels offer: the wildcard filters of the types, the save
// panel's types for plain text and for a default name, the type a save
// answers, what the open panel lists (links, packages) and the records of
// several chosen items.
#include <gtest/gtest.h>

#if VYL_APP_WINDOWED

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_panels.h"
#include "temp_home.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/jdialog.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/startup.h"
#include "vyl/linklist.h"
#include "vyl/object.h"

namespace {

// One type code can cover several suffixes: k_json yields three wildcards below, k_avyd only one,
// and k_text is the plain text code for which no type list is offered.
const uint32_t k_json = vyl_fourcc("JSON");
const uint32_t k_text = vyl_fourcc("TEXT");
const uint32_t k_avyd = vyl_fourcc("avyd");

TEST(FilePanels, TypesBecomeCommaSeparatedWildcards)
{
    // Every kind of JSON file: patchers, help files, preset files.
    EXPECT_EQ(vyl::app::cocoa_utils_typestopatterns(&k_json, 1), "*.vylpat,*.vylhelp,*.vylpresets");
    const uint32_t two[] = {k_avyd, k_json};
    // The patterns follow the order of the types given, so the single one of k_avyd stands before
    // the three of k_json.
    EXPECT_EQ(vyl::app::cocoa_utils_typestopatterns(two, 2), "*.avyd,*.vylpat,*.vylhelp,*.vylpresets");
    EXPECT_EQ(vyl::app::cocoa_utils_typestopatterns(nullptr, 0), "");
}

TEST(FilePanels, PlainTextOffersNoTypesAndIsTheAnswer)
{
    // With nothing offered there is no list to match the suffix against, so the answer has to come
    // from the caller's own types, which are passed to saved_type beside the offered ones.
    const std::vector<uint32_t> offered = vyl::app::save_panel_types(&k_text, 1, "notes.txt");
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(vyl::app::saved_type("notes.txt", offered, &k_text, 1, 0), k_text);
    // A zero type code leaves the list empty, just as plain text does.
    const uint32_t none = 0;
    EXPECT_TRUE(vyl::app::save_panel_types(&none, 1, "x").empty());
}

TEST(FilePanels, TheDefaultNamesSuffixPreselectsItsType)
{
    const uint32_t two[] = {k_json, k_avyd};
    // The type whose suffix the default name carries moves to the front: {k_json, k_avyd} is
    // turned round by "x.avyd", while a name without a suffix keeps the given order.
    EXPECT_EQ(vyl::app::save_panel_types(two, 2, "x.avyd"), (std::vector<uint32_t>{k_avyd, k_json}));
    EXPECT_EQ(vyl::app::save_panel_types(two, 2, "x"), (std::vector<uint32_t>{k_json, k_avyd}));
    const std::vector<uint32_t> offered = {k_json, k_avyd};
    // The suffix outranks the index: entry 0 is k_json, yet "x.avyd" is saved as k_avyd.
    EXPECT_EQ(vyl::app::saved_type("x.avyd", offered, two, 2, 0), k_avyd);
    EXPECT_EQ(vyl::app::saved_type("x.zzz", offered, two, 2, 0), k_json) << "not offered: the preselected";
}

TEST(FilePanels, OpenPanelFiltersAreTheTrimmedWildcards)
{
    const uint32_t two[] = {k_avyd, k_json};
    EXPECT_EQ(vyl::app::open_panel_filters(two, 2), (std::vector<std::string>{"*.avyd", "*.vylpat", "*.vylhelp", "*.vylpresets"}));
    EXPECT_TRUE(vyl::app::open_panel_filters(nullptr, 0).empty());
}

TEST(FilePanels, OpenPanelListsLinksByWhatTheyNameAndKeepsPackagesClosed)
{
    namespace fs = std::filesystem;
    TempHome home;
    const std::string root = home.path() + "/panel";
    fs::create_directories(root + "/folder");
    fs::create_directories(root + "/device.vyo/inside");
    // The suffix is in capitals while the filter is "*.vylpat", so the match has to ignore case.
    std::ofstream(root + "/a.VYLPAT") << "{}";
    std::ofstream(root + "/notes.txt") << "x";
    fs::create_symlink(root + "/folder", root + "/to-folder");
    fs::create_symlink(root + "/a.VYLPAT", root + "/to-patcher");
    fs::create_symlink(root + "/notes.txt", root + "/to-notes");
    // The target is never created, so this link dangles and must stay hidden in both modes.
    fs::create_symlink(root + "/gone", root + "/to-nothing");
    const std::vector<std::string> filters = {"*.vylpat", "*.avyd"};
    const struct {
        const char *name;
        // The two answers differ only for device.vyo, a folder on disk that is listed only when
        // package contents are asked for.
        bool shown, shown_with_package_contents;
    } cases[] = {
        {"a.VYLPAT", true, true},    {"notes.txt", false, false},  {"folder", true, true},
        {"device.vyo", false, true}, {"to-folder", true, true},    {"to-patcher", true, true},
        {"to-notes", false, false},  {"to-nothing", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vyl::app::open_panel_shows(root + "/" + c.name, filters, false), c.shown);
        EXPECT_EQ(vyl::app::open_panel_shows(root + "/" + c.name, filters, true), c.shown_with_package_contents);
    }
    EXPECT_TRUE(vyl::app::open_panel_shows(root + "/notes.txt", {}, false)) << "no filters: everything";
}

TEST(FilePanels, SeveralChosenItemsBecome520ByteRecords)
{
    TempHome home;
    startup_application();
    const std::string root = home.path() + "/chosen";
    std::filesystem::create_directories(root + "/sub");
    std::ofstream(root + "/one.vylpat") << "{}";
    t_linklist *list = vyl::app::chosen_items({root + "/one.vylpat", root + "/sub"});
    // Both records are read through pointers below, so a wrong count must stop the test here.
    ASSERT_EQ(linklist_getsize(list), 2);
    EXPECT_EQ(sizeof(t_jdialog_multi_selection), 520u);
    auto *file = static_cast<t_jdialog_multi_selection *>(linklist_getindex(list, 0));
    auto *folder = static_cast<t_jdialog_multi_selection *>(linklist_getindex(list, 1));
    EXPECT_STREQ(file->name, "one.vylpat");
    EXPECT_EQ(file->type, k_json);
    char rest[MAX_PATH_CHARS] = "";
    t_pathid chosen_folder = 0, sub = 0;
    path_frompathname((root + "/").c_str(), &chosen_folder, rest);
    path_frompathname((root + "/sub/").c_str(), &sub, rest);
    EXPECT_EQ(file->path, static_cast<int16_t>(chosen_folder));
    // A folder is recorded by its own path id with an empty name, a file by its parent's id and
    // its name.
    EXPECT_STREQ(folder->name, "");
    EXPECT_EQ(folder->type, vyl_fourcc("fold"));
    EXPECT_EQ(folder->path, static_cast<int16_t>(sub));
    object_free(list);
}

} // namespace

#endif
