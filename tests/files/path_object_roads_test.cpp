// The roads between a folder's path object, its table entry, its system
// name and its platform reference: each road to one folder gives the same
// id and the same folder, the in-place moves to the parent and back land
// where the copying ones do, and a file reference made inside a folder
// knows its name and its parent.
#include <gtest/gtest.h>

#include <string>

#include "temp_home.h"
#include "vyl/internal/fileref.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathobject.h"
#include "vyl/vyl.h"

namespace {

t_pathobject object_of(const std::string &folder)
{
    t_pathobject po{};
    EXPECT_EQ(pathobject_fromstring(&po, folder.c_str()), 0) << folder;
    return po;
}

t_pathid folder_id_of(const std::string &folder)
{
    t_pathid id = 0;
    char name[MAX_PATH_CHARS];
    EXPECT_EQ(path_frompathname(folder.c_str(), &id, name), 0) << folder;
    return id;
}

TEST(PathObjectRoads, EveryRoadToAFolderGivesItsOneId)
{
    TempHome home;
    const std::string a = home.folder("a");
    const t_pathid id = folder_id_of(a);
    ASSERT_NE(id, 0);
    t_pathobject po = object_of(a);
    EXPECT_EQ(pathobject_lookup(&po), id);
    EXPECT_EQ(pathobject_genpath_dir(&po), id);
    EXPECT_EQ(pathobject_genpath_pack(&po), id);
    t_pathid inside = 0;
    EXPECT_EQ(path_getpath_pack(folder_id_of(home.path()), "a", &inside, 0), 0);
    EXPECT_EQ(inside, id);

    // A folder the table does not hold yet: no id until it is entered,
    // then the id every later road gives.
    t_pathobject fresh = object_of(home.folder("fresh"));
    EXPECT_EQ(pathobject_lookup(&fresh), 0);
    const t_pathid entered = path_newfrompathobject(&fresh);
    EXPECT_NE(entered, 0);
    EXPECT_EQ(pathobject_lookup(&fresh), entered);
    EXPECT_EQ(folder_id_of(home.path() + "/fresh"), entered);
    EXPECT_EQ(pathobject_lookup(nullptr), 0);
    EXPECT_EQ(path_newfrompathobject(nullptr), 0);
}

TEST(PathObjectRoads, SameFolderSameNameAndMovesInPlace)
{
    TempHome home;
    const std::string a = home.folder("a");
    t_pathobject po = object_of(a), again = object_of(a + "/"), other = object_of(home.folder("b"));
    EXPECT_EQ(pathobject_equal(&po, &again), 1);
    EXPECT_EQ(pathobject_equal(&po, &other), 0);
    EXPECT_EQ(pathobject_equal(&po, nullptr), 0);

    char name[MAX_PATH_CHARS];
    ASSERT_EQ(pathobject_tostring(&po, name), 0);
    EXPECT_EQ(std::string(name), "Macintosh HD:" + a);

    t_pathobject moved = po;
    ASSERT_EQ(pathobject_getparent_inplace(&moved), 0);
    t_pathobject parent = object_of(home.path());
    EXPECT_EQ(pathobject_equal(&moved, &parent), 1);
    ASSERT_EQ(pathobject_subfolder_inplace(&moved, "a"), 0);
    EXPECT_EQ(pathobject_equal(&moved, &po), 1);
    EXPECT_NE(pathobject_subfolder_inplace(&moved, ""), 0);
    EXPECT_EQ(pathobject_equal(&moved, &po), 1) << "a refused move leaves the object as it was";

    t_pathobject root = object_of("/");
    EXPECT_NE(pathobject_isroot(&root), 0);
    EXPECT_EQ(pathobject_isroot(&po), 0);
}

TEST(PathObjectRoads, PlatformReferencesAndFileReferences)
{
    TempHome home;
    const std::string a = home.folder("a");
    t_pathobject po = object_of(a);
    FSRef ref;
    ASSERT_EQ(pathobject_tofsref(&po, &ref), 0);
    t_pathobject back{};
    ASSERT_EQ(pathobject_fromfsref(&back, &ref), 0);
    EXPECT_EQ(pathobject_equal(&back, &po), 1);

    // A folder's reference names the folder itself: its id and no file name.
    t_pathid path = 0;
    char name[MAX_PATH_CHARS] = "unchanged";
    ASSERT_EQ(pathname_fromfsref(&path, name, &ref), 0);
    EXPECT_EQ(path, folder_id_of(a));
    EXPECT_STREQ(name, "");

    for (auto make : {fileref_fromfsref, fileref_fromfsref_no_alias_resolution}) {
        t_fileref folder{};
        ASSERT_EQ(make(&folder, &ref), 0);
        EXPECT_NE(fileref_isfolder(&folder), 0);
        t_pathobject up{};
        ASSERT_EQ(fileref_getparent(&folder, &up), 0);
        t_pathobject parent = object_of(home.path());
        EXPECT_EQ(pathobject_equal(&up, &parent), 1);
    }
    t_fileref known{};
    ASSERT_EQ(fileref_fromfsref_catinfo_no_alias_resolution(&known, &ref, nullptr, "a", &po), 0);
    EXPECT_NE(fileref_isfolder(&known), 0);

    home.file("a/notes.txt", "text");
    t_fileref file{};
    ASSERT_EQ(pathobject_getfileref_name(&po, "notes.txt", &file), 0);
    ASSERT_EQ(fileref_getname(&file, name), 0);
    EXPECT_STREQ(name, "notes.txt");
    EXPECT_EQ(fileref_isfolder(&file), 0);
    EXPECT_NE(pathobject_getfileref_name(nullptr, "notes.txt", &file), 0);
}

} // namespace
