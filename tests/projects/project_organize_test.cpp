// Keeping a project folder organised: what opening a project moves where,
// copies of one name merged only when they are the same bytes, what stays
// put, emptied folders, and the folder watcher that organises again after
// a change, unless an item patcher is open.
#include "project_fixtures.h"

#include <filesystem>

#include "project_internal.h"
#include "watch_fixtures.h"

namespace {

using namespace projecttest;
namespace fs = std::filesystem;

class ProjectOrganize : public ProjectTest {
protected:
    bool exists(const std::string &relative) const
    {
        return fs::exists(home.path() + "/" + relative);
    }
    /* The one folder of "duplicates", or "" when there is none. */
    std::string duplicates_folder() const
    {
        std::string found;
        std::error_code ignored;
        for (const auto &e : fs::directory_iterator(home.path() + "/Song/duplicates", ignored))
            found = e.path().filename().string();
        return found;
    }
    void same_date(const std::string &a, const std::string &b) const
    {
        fs::last_write_time(home.path() + "/" + b, fs::last_write_time(home.path() + "/" + a));
    }
};

// Opening a project puts every file into the folder of its category;
// the project's own files, hidden ones and filtered folders stay.
TEST_F(ProjectOrganize, OpeningPutsEachFileInItsCategoryFolder)
{
    for (const char *file : {"loop.wav", "media/loop.wav"})
        home.file(std::string("Song/") + file, "RIFF one");
    same_date("Song/loop.wav", "Song/media/loop.wav");
    home.file("Song/beat.wav", "RIFF abc");
    home.file("Song/media/beat.wav", "RIFF xyz"); /* same size and date, other bytes */
    same_date("Song/beat.wav", "Song/media/beat.wav");
    for (const char *file : {"main.vylpat", "notes.txt", "readme", "package.json", "openactions.txt", ".hidden.wav",
                             "sub/deep.wav", "code/take.wav", "ignored/.vylignore", "ignored/a.wav",
                             "_DeletedItems/old.wav"})
        home.file(std::string("Song/") + file, "x");
    home.file("Song/pkg/package.json", R"({"name":"pkg","version":"1.0.0"})");
    home.file("Song/pkg/b.wav", "x");
    write_project("Song", "{}");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);

    const struct {
        const char *path;
        bool there;
    } cases[] = {
        {"Song/Song.vylproj", true},         {"Song/package.json", true},       {"Song/openactions.txt", true},
        {"Song/.hidden.wav", true},          {"Song/patchers/main.vylpat", true}, {"Song/data/notes.txt", true},
        {"Song/other/readme", true},         {"Song/media/deep.wav", true},      {"Song/media/take.wav", true},
        {"Song/media/loop.wav", true},       {"Song/media/beat.wav", true},      {"Song/ignored/a.wav", true},
        {"Song/pkg/b.wav", true},            {"Song/_DeletedItems/old.wav", true}, {"Song/sub", true},
        {"Song/loop.wav", false},            {"Song/beat.wav", false},          {"Song/main.vylpat", false},
        {"Song/code", false} /* emptied */,
    };
    for (const auto &c : cases)
        EXPECT_EQ(exists(c.path), c.there) << c.path;
    EXPECT_EQ(file_contents(home.path() + "/Song/media/beat.wav"), "RIFF xyz");
    const std::string dated = duplicates_folder();
    EXPECT_EQ(dated.rfind("duplicates_", 0), 0u) << dated;
    EXPECT_EQ(file_contents(home.path() + "/Song/duplicates/" + dated + "/beat.wav"), "RIFF abc");
    EXPECT_EQ(rows_holding("Multiple identical files named loop.wav were found in the project folder. Merged to media."),
              1)
        << console_joined();
    EXPECT_EQ(rows_holding("Multiple files named beat.wav were found in the project folder. The copy in the root was "
                           "disabled to " +
                           dated + "."),
              1)
        << console_joined();
}

// Links are never followed nor filled: a category folder that is a link
// to elsewhere stays empty, a link back up the tree is left alone.
TEST_F(ProjectOrganize, LinksLeadNowhere)
{
    home.file("Elsewhere/kept.txt", "x");
    home.file("Song/loop.wav", "RIFF");
    home.file("Song/sub/notes.txt", "x");
    fs::create_directory_symlink(home.path() + "/Elsewhere", home.path() + "/Song/media");
    fs::create_directory_symlink(home.path() + "/Song", home.path() + "/Song/sub/back");
    write_project("Song", "{}");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(exists("Song/loop.wav"));
    EXPECT_EQ(std::distance(fs::directory_iterator(home.path() + "/Elsewhere"), fs::directory_iterator()), 1);
    EXPECT_TRUE(exists("Song/data/notes.txt"));
    EXPECT_TRUE(fs::is_symlink(home.path() + "/Song/sub/back"));
    object_method(x, gensym("consolidate"));
    EXPECT_EQ(std::distance(fs::directory_iterator(home.path() + "/Elsewhere"), fs::directory_iterator()), 1);
    EXPECT_TRUE(exists("Song/_DeletedItems/loop.wav")) << "kept, not carried out of the tree";
}

// After opening, the folder watcher reports a change and the project's
// items are put in place again, but never while one of its patchers is
// open; with organising off, nothing moves.
TEST_F(ProjectOrganize, AChangedFolderIsOrganisedAgain)
{
    write_project("Song", R"({"contents":{"media":{"drop.wav":{"kind":"audiofile","local":1},
                                                   "late.wav":{"kind":"audiofile","local":1}}}})");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    auto *record = reinterpret_cast<t_project *>(x);
    home.file("Song/drop.wav", "RIFF");
    home.file("Song/stranger.wav", "RIFF"); /* no item: left where it is */
    watchtest::pump([&] { return exists("Song/media/drop.wav"); }, std::chrono::seconds(10));
    EXPECT_TRUE(exists("Song/media/drop.wav"));
    EXPECT_TRUE(exists("Song/stranger.wav"));
    EXPECT_EQ(lookup(x, "drop.wav"), "Song/media/drop.wav");

    record->opencount = 1; /* an item patcher is open */
    home.file("Song/late.wav", "RIFF");
    EXPECT_EQ(project_organize(record, 0), 0);
    EXPECT_TRUE(exists("Song/late.wav"));
    record->opencount = 0;
    object_attr_setlong(x, gensym("autoorganize"), 0);
    EXPECT_TRUE(exists("Song/late.wav"));
    for (t_object *watcher : record->folderwatchers)
        EXPECT_EQ(watcher, nullptr);
    object_attr_setlong(x, gensym("autoorganize"), 1);
    EXPECT_TRUE(exists("Song/media/late.wav"));
}

} // namespace
