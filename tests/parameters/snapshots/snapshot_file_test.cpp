// Snapshot dictionaries and ".vylsnap" files: the layout a writer builds
// and a file holds, what the reader accepts, the file id, the free names of
// new files, which lists fit which types, payloads read from files, and a
// write that fails.
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "parameter_fixtures.h"
#include "snapshot_fixtures.h"
#include "vyl/internal/compression.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/pathobject.h"
#include "vyl/pathlist.h"

namespace snaptest {
namespace {

namespace fs = std::filesystem;

// Runs snapshot writers and readers against real files in a temporary home. A writer gets a
// payload and a file reference, then either writes the file or builds a dictionary that also says
// where the file is; a reader starts from such a dictionary, from a file name or from a name
// looked up along the search path. The file id, made from path, origin and position, ties a
// dictionary to its file. The tests free the writers, readers, dictionaries and payloads they
// obtain, and those that switch on complete searching switch it off again, because that setting is
// not tied to an object.
class SnapshotFile : public SnapshotTest {};

// Copies the names out before the key array is handed back to dictionary_freekeys. The ordered
// lookup is needed because callers compare the sequence of the keys, not just the set.
std::vector<std::string> keys_of(t_dictionary *d)
{
    std::vector<std::string> out;
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &count, &keys);
    for (long k = 0; k < count; ++k)
        out.push_back(keys[k]->s_name);
    dictionary_freekeys(d, count, keys);
    return out;
}

TEST_F(SnapshotFile, AWrittenFileHoldsTheLayoutInOrderAndOnlyTheDictionaryNamesTheFile)
{
    t_object *w = writer("Bright", "synth");
    // The name is given without a suffix, yet the file read below is "Bright.vylsnap". The
    // position -1 is used for a file that holds a single snapshot; entries of a list file count
    // from 0.
    snapshotwriter_addfileref(w, gensym("Bright"), gensym(folder.c_str()), -1);
    ASSERT_EQ(snapshotwriter_writefilesnapshot(w), 0);
    const std::string text = file_contents(folder + "/Bright.vylsnap");
    // Parses the raw text instead of using a reader, so that the check sees exactly the keys on
    // disk and would notice a "fileref" among them.
    t_dictionary *file = dictionary_fromjson(text.c_str());
    ASSERT_NE(file, nullptr) << text;
    EXPECT_EQ(keys_of(file), (std::vector<std::string>{"filetype", "version", "minorversion", "name", "origin", "type",
                                                       "subtype", "embed", "snapshot"}));
    EXPECT_EQ(symbol_of(file, "filetype"), "WuzSnapshot");
    object_free(file);

    t_dictionary *d = nullptr;
    ASSERT_EQ(snapshotwriter_buildtodictionary(w, &d), 0);
    ASSERT_TRUE(dictionary_hasentry(d, gensym("fileref")));
    // The inner dictionary belongs to d and goes with it, so the test frees d and leaves ref
    // alone.
    t_object *ref = nullptr;
    dictionary_getdictionary(d, gensym("fileref"), &ref);
    EXPECT_EQ(keys_of(reinterpret_cast<t_dictionary *>(ref)),
              (std::vector<std::string>{"name", "filename", "filepath", "filepos", "snapshotfileid"}));
    // The stored id must equal one computed afresh from the suffixed file name, the folder, the
    // origin and -1. If the writer hashed the bare name "Bright", the two would differ.
    EXPECT_EQ(snapshot_getfileid(d)->s_name, std::string(snapshot_createfileid("Bright.vylsnap", folder_path(), gensym("synth"), -1)->s_name));
    object_free(d);
    object_free(w);
}

TEST_F(SnapshotFile, TheReaderTakesWhatTheLayoutDemandsAndNothingLess)
{
    struct Case {
        const char *json;
        bool read;
        const char *origin;
    };
    // Needed are a filetype, a whole-number version, a name and a type. Version 3 is refused while
    // 2 and even -4 pass, so the limit is an upper one. The value of filetype is not compared, a
    // higher minorversion does no harm, and a missing origin reads as empty text.
    const Case cases[] = {
        {R"({"filetype":"WuzSnapshot","version":2,"name":"a","origin":"o","type":"patcher"})", true, "o"},
        {R"({"filetype":"WuzSnapshot","version":3,"name":"a","type":"patcher"})", false, ""},
        {R"({"filetype":"WuzSnapshot","version":2,"minorversion":7,"name":"a","type":"patcher"})", true, ""},
        {R"({"filetype":"SomethingElse","version":2,"name":"a","type":"patcher"})", true, ""},
        {R"({"version":2,"name":"a","type":"patcher"})", false, ""},
        {R"({"filetype":"WuzSnapshot","version":"2","name":"a","type":"patcher"})", false, ""},
        {R"({"filetype":"WuzSnapshot","version":2.5,"name":"a","type":"patcher"})", false, ""},
        {R"({"filetype":"WuzSnapshot","version":2,"type":"patcher"})", false, ""},
        {R"({"filetype":"WuzSnapshot","version":2,"name":"a"})", false, ""},
        {R"({"filetype":"WuzSnapshot","version":-4,"name":"a","type":"list","snapshot":[1,2]})", true, ""},
    };
    for (const Case &c : cases) {
        t_dictionary *d = dictionary_fromjson(c.json);
        ASSERT_NE(d, nullptr) << c.json;
        t_object *r = snapshotreader_from_dictionary(d);
        EXPECT_EQ(r != nullptr, c.read) << c.json;
        if (r) {
            EXPECT_STREQ(snapshotreader_getorigin(r)->s_name, c.origin) << c.json;
            // The last row reaches this with an array under "snapshot": the reader exists, but it
            // reports no payload.
            EXPECT_EQ(snapshotreader_haspayload(r), 0) << c.json << ": a payload that is no dictionary is none";
            object_free(r);
        }
        object_free(d);
    }
    // The JSON breaks off after "version":, so parsing fails, and the reader must come back as
    // null rather than half filled.
    const std::string bad = home.file("bad.vylsnap", "{\"filetype\":\"WuzSnapshot\",\"version\":");
    EXPECT_EQ(snapshotreader_from_filename("bad.vylsnap", home_path(fs::path(bad).parent_path().string())), nullptr);
}

TEST_F(SnapshotFile, TheFileIdIsTheDigestOfThePathTheOriginAndThePosition)
{
    // Rebuilds the hashed text by hand: full path, origin and decimal position, joined without
    // separators, so it ends in "Bright.vylsnapsynth-1". A change to this recipe would alter the
    // ids of existing files.
    char full[MAX_PATH_CHARS];
    path_topotentialname(folder_path(), "Bright.vylsnap", full, 0);
    char *digest = nullptr;
    const std::string text = std::string(full) + "synth" + "-1";
    md5_hash(text.data(), long(text.size()), &digest);
    t_symbol *whole = snapshot_createfileid("Bright.vylsnap", folder_path(), gensym("synth"), -1);
    EXPECT_STREQ(whole->s_name, digest);
    // md5_hash allocated the digest text, and the caller has to release it.
    sysmem_freeptr(digest);
    // Symbols are unique per text, so comparing pointers compares the ids. The next two lines
    // change one ingredient at a time, the position and then the origin.
    EXPECT_EQ(whole, snapshot_createfileid("Bright.vylsnap", folder_path(), gensym("synth"), -1));
    EXPECT_NE(whole, snapshot_createfileid("Bright.vylsnap", folder_path(), gensym("synth"), 0));
    EXPECT_NE(whole, snapshot_createfileid("Bright.vylsnap", folder_path(), gensym("pad"), -1));
    // An MD5 digest has 128 bits, which makes 32 hexadecimal digits.
    EXPECT_EQ(std::string(whole->s_name).size(), 32u);
}

TEST_F(SnapshotFile, NewFilesTakeTheNameThenTheDateThenACountAndStayInTheirFolder)
{
    struct Case {
        const char *name;
        const char *file;
    };
    // The order of the rows matters, because the files stay in the folder. The first "Bright"
    // takes the plain name, the second adds the date from the fixture's clock, and the third and
    // fourth add _1 and _2. In the other rows separators become "_" and leading dots go, so "../x"
    // ends as "_x"; "..." has nothing left and falls back to "snapshot".
    const Case cases[] = {
        {"Bright", "Bright.vylsnap"},
        {"Bright", "Bright_20240105.vylsnap"},
        {"Bright", "Bright_20240105_1.vylsnap"},
        {"Bright", "Bright_20240105_2.vylsnap"},
        {"../x", "_x.vylsnap"},
        {"a/b", "a_b.vylsnap"},
        {".hidden", "hidden.vylsnap"},
        {"...", "snapshot.vylsnap"},
    };
    for (const Case &c : cases) {
        t_object *w = writer(c.name, "synth");
        snapshotwriter_addfileref(w, gensym(""), gensym(folder.c_str()), -1);
        ASSERT_EQ(snapshotwriter_writefilesnapshot(w), 0) << c.name;
        EXPECT_TRUE(fs::exists(folder + "/" + c.file)) << c.name << " -> " << c.file;
        object_free(w);
    }
    // Had "../x" been used as a path, the file would have landed one level above the folder.
    EXPECT_FALSE(fs::exists(fs::path(folder).parent_path() / "x.vylsnap"));

    t_object *w = writer(std::string(300, 'n').c_str(), "synth");
    // The name is cut to 200 characters before the suffix is added, so the suffix survives and the
    // whole comes to 208.
    EXPECT_EQ(std::string(snapshot_newname(w)->s_name), std::string(200, 'n') + ".vylsnap");
    object_free(w);

    // The suffix rule: only a name without any "." gets one.
    struct Suffix {
        const char *given;
        const char *kept;
    };
    for (const Suffix &s : {Suffix{"a.b", "a.b"}, Suffix{"a", "a.vylsnap"}}) {
        t_object *named = writer("x", "synth");
        snapshotwriter_addfileref(named, gensym(s.given), gensym(folder.c_str()), -1);
        t_dictionary *d = nullptr;
        // Builds the dictionary without writing a file, since the suffix is already settled in the
        // file reference. The null below skips the path, as only the file name is wanted.
        snapshotwriter_buildtodictionary(named, &d);
        t_symbol *filename = nullptr;
        snapshot_getfilepathandname(d, nullptr, &filename);
        EXPECT_STREQ(filename->s_name, s.kept);
        object_free(d);
        object_free(named);
    }
}

TEST_F(SnapshotFile, AListFitsTheTypesOfAllItsValidEntries)
{
    const std::string entry = R"({"filetype":"WuzSnapshot","version":2,"name":"e","type":"patcher"})";
    // Has neither filetype, version nor type, so it does not count as a snapshot.
    const std::string invalid = R"({"name":"no layout"})";
    struct Case {
        std::string entries;
        std::vector<const char *> types;
        long fits;
    };
    // What counts is the type of the entries, not the "list" type of the whole: a "patcher" entry
    // does not fit a client that takes only "list". An empty list fits any client, even one that
    // names no types, and an invalid entry is passed over instead of spoiling the match.
    const Case cases[] = {
        {"", {"other"}, 1},
        {"", {}, 1},
        {entry, {"patcher", "list"}, 1},
        {entry, {"list"}, 0},
        {entry + "," + invalid, {"patcher"}, 1},
        {entry, {}, 0},
    };
    for (const Case &c : cases) {
        const std::string json = R"({"filetype":"WuzSnapshot","version":2,"name":"snapshotlist","type":"list",)"
                                 R"("snapshotlist":{"current_snapshot":0,"entries":[)" +
                                 c.entries + "]}}";
        t_dictionary *d = dictionary_fromjson(json.c_str());
        t_object *r = snapshotreader_from_dictionary(d);
        ASSERT_NE(r, nullptr) << json;
        std::vector<t_symbol *> types;
        for (const char *t : c.types)
            types.push_back(gensym(t));
        EXPECT_EQ(snapshotreader_fitstype(r, long(types.size()), types.data(), 1), c.fits) << json;
        object_free(r);
        object_free(d);
    }
}

TEST_F(SnapshotFile, APayloadMissingFromTheDictionaryIsReadFromItsFileWhileTheFileIsThere)
{
    t_object *w = writer("Bright", "synth");
    snapshotwriter_addfileref(w, gensym("Bright.vylsnap"), gensym(folder.c_str()), -1);
    ASSERT_EQ(snapshotwriter_writefilesnapshot(w), 0);
    t_dictionary *d = nullptr;
    snapshotwriter_buildtodictionary(w, &d);
    object_free(w);
    // Takes the payload out of the dictionary but leaves its file reference, so the file is the
    // one place left to find it.
    dictionary_deleteentry(d, gensym("snapshot"));

    t_object *r = snapshotreader_from_dictionary(d);
    t_dictionary *payload = nullptr;
    snapshotreader_getpayload(r, &payload);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(long_of(payload, "level"), 25);
    // The payload handed out by the reader is the caller's to free.
    object_free(payload);
    EXPECT_EQ(snapshot_fileexists(d), 1);

    fs::remove(folder + "/Bright.vylsnap");
    // Cleared because it still points at the dictionary freed above. The same reader now finds
    // nothing, which shows that it goes back to the file for each request and keeps no copy from
    // the first.
    payload = nullptr;
    snapshotreader_getpayload(r, &payload);
    EXPECT_EQ(payload, nullptr);
    EXPECT_EQ(snapshot_fileexists(d), 0);
    object_free(r);
    object_free(d);
}

TEST_F(SnapshotFile, ABareNameIsFoundWithTheSuffixAlongTheSearchPathAndTheReaderNamesItsFile)
{
    t_object *w = writer("Bright", "synth");
    snapshotwriter_addfileref(w, gensym("Bright"), gensym(folder.c_str()), -1);
    ASSERT_EQ(snapshotwriter_writefilesnapshot(w), 0);
    object_free(w);
    // The lookup by bare name goes along the search path, so the folder has to be on it before the
    // reader is asked.
    path_addpath(folder_path(), 0, 0);
    locatefile_setcompletesearching(1);
    t_object *found = snapshotreader_from_userpath(gensym("Bright"), 0);
    t_object *missing = snapshotreader_from_userpath(gensym("Dim"), 0);
    // Switched off before the first ASSERT, because a failing ASSERT leaves the test at once and
    // the setting would stay on for later tests.
    locatefile_setcompletesearching(0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(snapshotreader_getfileid(found),
              snapshot_createfileid("Bright.vylsnap", folder_path(), gensym("synth"), -1));
    EXPECT_EQ(missing, nullptr);
    object_free(found);
}

TEST_F(SnapshotFile, DeletingASnapshotsFileLeavesAFileOfTheSameNameOnTheSearchPath)
{
    const std::string shared = home.folder("shared");
    // A second file of the same name in a folder on the search path. A deletion that looked the
    // file up by name alone could hit this one.
    foreign_file("Same", "other", shared);
    path_addpath(home_path(shared), 0, 0);
    t_object *w = writer("Same", "synth");
    snapshotwriter_addfileref(w, gensym("Same.vylsnap"), gensym(folder.c_str()), -1);
    ASSERT_EQ(snapshotwriter_writefilesnapshot(w), 0);
    t_dictionary *d = nullptr;
    snapshotwriter_buildtodictionary(w, &d);
    object_free(w);
    locatefile_setcompletesearching(1);
    // Must go by the folder recorded in the dictionary; complete searching is on here so that a
    // lookup by name would have a chance to find the wrong file.
    snapshot_deletefile(d);
    locatefile_setcompletesearching(0);
    EXPECT_FALSE(fs::exists(folder + "/Same.vylsnap"));
    EXPECT_TRUE(fs::exists(shared + "/Same.vylsnap"));
    object_free(d);
}

TEST_F(SnapshotFile, AWriteThatCannotBeMadeIsReported)
{
    // A folder in the way of the file, and (for a user who is not root)
    // a folder that cannot be written.
    fs::create_directories(folder + "/Taken.vylsnap");
    std::vector<std::pair<std::string, std::string>> targets = {{folder, "Taken.vylsnap"}};
    const std::string locked = home.folder("locked");
    // The owner may read and enter the folder but not create files in it. Root is not bound by
    // these permissions, so the folder becomes a target only for other users.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    if (geteuid() != 0)
        targets.push_back({locked, "Bright.vylsnap"});
    for (const auto &[where, name] : targets) {
        t_object *w = writer("Bright", "synth");
        snapshotwriter_addfileref(w, gensym(name.c_str()), gensym(where.c_str()), -1);
        // EXPECT and not ASSERT, so that the loop finishes and the permissions are put back below
        // even when a write unexpectedly succeeds.
        EXPECT_NE(snapshotwriter_writefilesnapshot(w), 0) << where << "/" << name;
        object_free(w);
    }
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_directory(folder + "/Taken.vylsnap")) << "what stood there is kept";
}

TEST_F(SnapshotFile, NewFilesGoToSnapshotsInTheUsersFolderMadeOnDemand)
{
    t_symbol *chosen = snapshot_snapshotfolder();
    ASSERT_NE(*chosen->s_name, 0);
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS];
    // Turns the returned path name into a folder id, and the id into a system path, so that
    // std::filesystem can look at it.
    ASSERT_EQ(path_frompathname(chosen->s_name, &path, rest), 0);
    char posix[MAX_PATH_CHARS];
    path_toabsolutesystempath(path, "", posix);
    EXPECT_EQ(fs::path(posix).filename(), "Snapshots");
    // The test never creates this folder, so its being there shows that asking for it made it.
    EXPECT_TRUE(fs::is_directory(posix));
}

} // namespace
} // namespace snaptest
