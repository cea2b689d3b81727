// A project's search path: the folders its cache scans (each once, never
// the filtered ones, never around a link back up the tree), the slots the
// search-path window edits, an entry whose folder is missing, and the
// folders the project gives as the search path of its events.
#include "project_fixtures.h"

#include <filesystem>

#include "project_internal.h"
#include "vyl/internal/path_startup.h"
#include "vyl/internal/registration.h"

namespace {

using namespace projecttest;

class ProjectSearchPath : public ProjectTest {
protected:
    static t_project *record(t_object *x)
    {
        return reinterpret_cast<t_project *>(x);
    }
    static long cached_folders(t_object *x)
    {
        long folders = 0, files = 0, basenames = 0;
        pathcache_fast_counts(record(x)->pathcache, &folders, &files, &basenames);
        return folders;
    }
    static std::string slot_path(t_object *x, long slot)
    {
        t_symbol *path = nullptr;
        object_method(x, gensym("pathslot_getpath"), arg(slot), &path);
        return path ? path->s_name : "?";
    }
    static long slot_flags(t_object *x, long slot)
    {
        long flags = -1;
        object_method(x, gensym("pathslot_getflags"), arg(slot), &flags);
        return flags;
    }
    static std::string slot_name(t_object *x, long slot)
    {
        t_symbol *name = nullptr;
        object_method(x, gensym("pathslot_getname"), arg(slot), &name);
        return name ? name->s_name : "?";
    }
    std::string absolute(const std::string &relative) const
    {
        return "Macintosh HD:" + home.path() + "/" + relative;
    }
};

TEST_F(ProjectSearchPath, FilteredFoldersAreNeverScanned)
{
    home.file("Song/media/drum.wav", "RIFF");
    home.file("Song/ignored/.vylignore");
    home.file("Song/ignored/hidden1.wav", "RIFF");
    home.file("Song/duplicates_2024-01-01/hidden2.wav", "RIFF");
    home.file("Song/node_modules/hidden3.wav", "RIFF");
    home.file("Song/.git/hidden4.wav", "RIFF");
    home.file("Song/_DeletedItems/hidden5.wav", "RIFF");
    home.file("Song/discarded takes/hidden6.wav", "RIFF");
    home.file("Song/CVS/hidden7.wav", "RIFF");
    std::filesystem::create_directory_symlink(home.path() + "/Song", home.path() + "/Song/media/back");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(lookup(x, "drum.wav"), "Song/media/drum.wav");
    for (int i = 1; i <= 7; ++i) {
        const std::string name = "hidden" + std::to_string(i) + ".wav";
        EXPECT_EQ(lookup(x, name), "miss: " + name);
    }
    /* The project folder and "media"; the link back up is the same folder. */
    EXPECT_EQ(cached_folders(x), 2);
    t_handle listed = static_cast<t_handle>(object_method(x, gensym("pathslot_listpaths")));
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(std::string(*listed), absolute("Song") + "\n" + absolute("Song/media") + "\n");
    sysmem_freehandle(listed);
}

// An entry inside the project folder, or inside another entry's folder, is
// scanned once.
TEST_F(ProjectSearchPath, EachFolderIsScannedOnce)
{
    home.file("Song/media/drum.wav", "RIFF");
    home.file("Extra/sub/deep.txt", "x");
    write_project("Song", "{\"searchpath\":{"
                          "\"0\":{\"bootpath\":\"" +
                              absolute("Song/media") +
                              "\",\"recursive\":1,\"enabled\":1},"
                              "\"1\":{\"bootpath\":\"" +
                              absolute("Extra") +
                              "\",\"recursive\":1,\"enabled\":1},"
                              "\"2\":{\"bootpath\":\"" +
                              absolute("Extra/sub") + "\",\"recursive\":0,\"enabled\":1}}}");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(answer(object_method(x, gensym("pathslot_getprefsize"))), 4);
    EXPECT_EQ(cached_folders(x), 4); /* Song, Song/media, Extra, Extra/sub */
    EXPECT_EQ(lookup(x, "deep.txt"), "Extra/sub/deep.txt");
    long count = 0;
    t_pathid *paths = nullptr;
    {
        vyl::EventScope scope(EVENTCONTEXT_CLASS_UI, 0, 0, x);
        count = path_getsearchpath_forcontext(&count, &paths);
    }
    ASSERT_EQ(count, 4);
    EXPECT_EQ(where(paths[0]), "Song");
    EXPECT_EQ(where(paths[3]), "Extra/sub");
    sysmem_freeptr(paths);
    EXPECT_EQ(path_getsearchpath_forcontext(&count, &paths), 0);
}

TEST_F(ProjectSearchPath, SlotsOfTheSearchPathWindow)
{
    home.folder("A");
    home.folder("B");
    home.folder("C");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    object_method(x, gensym("pathslot_addslot"), arg(2), gensym(absolute("A").c_str()), arg(1), gensym("first"));
    object_method(x, gensym("pathslot_addslot"), arg(3), gensym(absolute("B").c_str()), arg(256), gensym("second"));
    object_method(x, gensym("pathslot_addslot"), arg(4), gensym(absolute("Missing").c_str()), arg(0), gensym("x"));
    ASSERT_EQ(answer(object_method(x, gensym("pathslot_getprefsize"))), 3);
    EXPECT_EQ(slot_name(x, 1), "project default");
    EXPECT_EQ(slot_name(x, 2), "first");
    EXPECT_EQ(slot_path(x, 1), absolute("Song"));
    EXPECT_EQ(slot_path(x, 9), "");
    EXPECT_EQ(answer(object_method(x, gensym("pathslot_isreadonly"), arg(1))), 1);
    EXPECT_EQ(answer(object_method(x, gensym("pathslot_isreadonly"), arg(2))), 0);

    /* Slot 1 is always the project folder: it stays, and it is never put
       into collectives. */
    object_method(x, gensym("pathslot_removeslot"), arg(1));
    object_method(x, gensym("pathslot_setflags"), arg(1), arg(257));
    EXPECT_EQ(slot_path(x, 1), absolute("Song"));
    EXPECT_EQ(slot_flags(x, 1), 1);

    /* Flags read and written back stay as they were: an entry only in
       collectives does not become recursive. */
    EXPECT_EQ(slot_flags(x, 3), 256);
    object_method(x, gensym("pathslot_setflags"), arg(3), arg(slot_flags(x, 3)));
    EXPECT_EQ(slot_flags(x, 3), 256);

    /* A new folder for slot 3 keeps its place, label and flags. */
    object_method(x, gensym("pathslot_setpath"), arg(3), gensym(absolute("C").c_str()));
    EXPECT_EQ(slot_path(x, 3), absolute("C"));
    EXPECT_EQ(slot_name(x, 3), "second");
    EXPECT_EQ(slot_flags(x, 3), 256);
    object_method(x, gensym("pathslot_setpath"), arg(3), gensym(absolute("Missing").c_str()));
    EXPECT_EQ(slot_path(x, 3), absolute("C"));
    object_method(x, gensym("pathslot_setname"), arg(2), gensym("renamed"));
    EXPECT_EQ(slot_name(x, 2), "renamed");
    object_method(x, gensym("pathslot_removeslot"), arg(2));
    EXPECT_EQ(slot_path(x, 2), absolute("C"));
    EXPECT_EQ(record(x)->searchpathchanged, 1);
}

// Slot edits take effect in lookups when the search-path window closes.
TEST_F(ProjectSearchPath, ClosingTheWindowRebuildsTheCache)
{
    home.file("Extra/extra.txt", "x");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    t_object *window = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    record(x)->searchpathwindow = window;
    object_attach_byptr_register(x, window, gensym("nobox"));
    object_method(x, gensym("pathslot_addslot"), arg(2), gensym(absolute("Extra").c_str()), arg(0), gensym(""));
    EXPECT_EQ(lookup(x, "extra.txt"), "miss: extra.txt");
    object_free(window);
    EXPECT_EQ(record(x)->searchpathwindow, nullptr);
    EXPECT_EQ(record(x)->searchpathchanged, 0);
    EXPECT_EQ(lookup(x, "extra.txt"), "Extra/extra.txt");
}

// An entry whose folder is missing when the project opens keeps the file's
// entry: written back as it was, and used once a rebuild finds the folder.
TEST_F(ProjectSearchPath, AMissingFolderWaitsForALaterRebuild)
{
    const std::string entry = "{\"bootpath\":\"" + absolute("Later") +
                              "\",\"projectrelativepath\":\"../Later\",\"label\":\"later\",\"recursive\":1,"
                              "\"enabled\":1,\"includeincollective\":0}";
    write_project("Song", "{\"searchpath\":{\"0\":" + entry + "}}");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(slot_path(x, 2), "<none>");
    t_dictionary *written = project_serialize(x);
    t_object *searchpath = nullptr, *first = nullptr;
    dictionary_getdictionary(written, gensym("searchpath"), &searchpath);
    ASSERT_NE(searchpath, nullptr);
    dictionary_getdictionary(reinterpret_cast<t_dictionary *>(searchpath), gensym("0"), &first);
    ASSERT_NE(first, nullptr);
    t_symbol *label = nullptr;
    dictionary_getsym(reinterpret_cast<t_dictionary *>(first), gensym("label"), &label);
    EXPECT_STREQ(label ? label->s_name : "", "later");
    object_free(written);

    home.file("Later/inside/song.txt", "x");
    EXPECT_EQ(lookup(x, "song.txt"), "miss: song.txt");
    project_pathcache_rebuild(record(x));
    EXPECT_EQ(slot_path(x, 2), absolute("Later"));
    EXPECT_EQ(slot_name(x, 2), "later");
    EXPECT_EQ(lookup(x, "song.txt"), "Later/inside/song.txt");
}

} // namespace
