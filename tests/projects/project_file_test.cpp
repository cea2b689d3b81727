// The project file: what reading it sets and says, keys of the wrong type
// skipped whole, a round trip that keeps what was read, writing it back
// after a change (and never over a file that could not be read).
#include "project_fixtures.h"

#include <filesystem>

#include "dictionary_text.h"

namespace {

using namespace projecttest;

// Runs project files through reading, checking and writing back: JSON text goes into a temporary
// home, is opened as a project, and is then judged by its attributes, item lists, flags, console
// rows and serialized dictionary. The file has to be written before the project is opened, because
// opening is what reads it. The console is shared by the whole process, so it is cleared before
// the steps whose messages count. Changes to an open project reach the disk later, through
// sched_dequeue or when the project is freed, and the last test relies on both routes.
class ProjectFile : public ProjectTest {
protected:
    // The dictionary from project_serialize is the caller's to free, which is done once its text
    // has been copied into the string. The compact text has no blanks, not even inside values, so
    // expected parts must be spelled without them: "a song" is looked for as "asong".
    static std::string serialized(t_object *x)
    {
        t_dictionary *d = project_serialize(x);
        std::string text = compact_json(reinterpret_cast<t_object *>(d));
        object_free(d);
        return text;
    }
};

// Each file read: what the project holds after it and what the console
// was told (nothing besides, when no message is expected).
TEST_F(ProjectFile, ReadingTellsWhatItMet)
{
    home.file("Song/loop.wav", "RIFF");
    home.file("Song/main.vylpat", "{}");
    // Null fields switch a check off, and a null message demands an empty console. The first row
    // has no readonly key and must read back 1, while an explicit 0 stays 0. An avydtype of 7
    // comes back as 0 and a viewmode of 257 as 1, both without a message.
    const struct {
        const char *json;
        const char *message;         /* null: none */
        const char *category, *item; /* an item expected, or null */
        const char *attribute;
        t_atom_long value;
    } cases[] = {
        {R"({"contents":{}})", nullptr, nullptr, nullptr, "readonly", 1},
        {R"({"readonly":0})", nullptr, nullptr, nullptr, "readonly", 0},
        {R"({"version":2,"contents":{"patchers":{"main.vylpat":{}},"media":{"loop.wav":{}}}})",
         "project Song created with a newer version of Vyl", "media", "loop.wav", nullptr, 0},
        {R"({"contents":{"patchers":{"loop.wav":{"local":1}}}})", nullptr, "media", "loop.wav", nullptr, 0},
        {R"({"contents":{"bogus":{"main.vylpat":{}}}})", "invalid category bogus in project Song", "patchers",
         "main.vylpat", nullptr, 0},
        {R"({"name":"Other"})", "project 'Other' has been renamed to 'Song'", nullptr, nullptr, "name", 0},
        {R"({"avydtype":7})", nullptr, nullptr, nullptr, "avydtype", 0},
        {R"({"avydtype":1768515945})", nullptr, nullptr, nullptr, "avydtype", 3},
        {R"({"sortmode":2,"viewmode":257,"hideprojectwindow":1})", nullptr, nullptr, nullptr, "viewmode", 1},
    };
    for (const auto &c : cases) {
        // Cleared before opening, so that the counts below cover this case alone and not rows left
        // by the one before.
        vyl::console::clear();
        write_project("Song", c.json);
        t_object *x = open("Song");
        ASSERT_NE(x, nullptr) << c.json;
        // Exactly one row may hold the message, so a warning given twice fails as well as one that
        // is missing.
        if (c.message)
            EXPECT_EQ(rows_holding(c.message), 1) << c.json << "\n" << console_joined();
        else
            EXPECT_EQ(console_texts().size(), 0u) << c.json << "\n" << console_joined();
        // The category searched need not be the one in the JSON: loop.wav is listed under
        // patchers, or under an unknown category in the case of main.vylpat, and must still turn
        // up where its kind belongs.
        if (c.item) {
            const std::vector<std::string> names = items(x, c.category);
            EXPECT_NE(std::find(names.begin(), names.end(), c.item), names.end()) << c.json;
        }
        // The name is a symbol, so it is compared as text and the 0 in that row of the table is
        // not used. The name given to project_new, Song, wins over the Other in the file.
        if (c.attribute && std::string(c.attribute) == "name") {
            EXPECT_STREQ(object_attr_getsym(x, gensym("name"))->s_name, "Song");
        } else if (c.attribute) {
            EXPECT_EQ(object_attr_getlong(x, gensym(c.attribute)), c.value) << c.json;
        }
        // Freed in each round, so that no earlier project of the folder is alive when the next
        // round rewrites its file.
        close(x);
    }
}

// Outside input of the wrong type is skipped whole, with its key named;
// what else the file holds is read all the same.
TEST_F(ProjectFile, WrongTypesAreSkippedWhole)
{
    // The patcher really exists, so when the case that lists it with a string value ends without
    // items, the value's type is the reason and not a missing file.
    home.file("Song/main.vylpat", "{}");
    // The key is the innermost one at fault: a bad value for main.vylpat names main.vylpat, while
    // an array in place of the item list names patchers. Each text ends with autolocalize set to
    // 1, which shows that reading went on after the bad key.
    const struct {
        const char *json, *key;
    } cases[] = {
        {R"({"contents":7,"autolocalize":1})", "contents"},
        {R"({"contents":{"patchers":{"main.vylpat":"x"}},"autolocalize":1})", "main.vylpat"},
        {R"({"contents":{"patchers":[1,2]},"autolocalize":1})", "patchers"},
        {R"({"viewrect":["a","b","c","d"],"autolocalize":1})", "viewrect"},
        {R"({"viewrect":[1,2,3],"autolocalize":1})", "viewrect"},
        {R"({"searchpath":[1,2],"autolocalize":1})", "searchpath"},
        {R"({"searchpath":{"0":"x"},"autolocalize":1})", "0"},
        {R"({"version":"two","autolocalize":1})", "version"},
        {R"({"readonly":{"a":1},"autolocalize":1})", "readonly"},
        {R"({"browsertext":5,"autolocalize":1})", "browsertext"},
        {R"({"contents":{"data":{"../../../etc/passwd":{}}},"autolocalize":1})", "../../../etc/passwd"},
        {R"({"contents":{"data":{"a/b.txt":{}}},"autolocalize":1})", "a/b.txt"},
    };
    for (const auto &c : cases) {
        vyl::console::clear();
        write_project("Song", c.json);
        t_object *x = open("Song");
        ASSERT_NE(x, nullptr) << c.json;
        EXPECT_TRUE(console_has(std::string("project Song: ") + c.key + " ignored")) << c.json << console_joined();
        EXPECT_EQ(object_attr_getlong(x, gensym("autolocalize")), 1) << c.json;
        for (const char *category : {"patchers", "data", "other"})
            EXPECT_EQ(items(x, category).size(), 0u) << c.json << " " << category;
        // The rectangle is checked through the serialized form. No case supplies a usable
        // viewrect, so four numbers ending in 500 must come out each time; taking over part of
        // [1,2,3] would show here. The atoms are read before the dictionary they came from is
        // freed.
        t_dictionary *d = project_serialize(x);
        long count = 0;
        t_atom *rect = nullptr;
        dictionary_getatoms(d, gensym("viewrect"), &count, &rect);
        ASSERT_EQ(count, 4);
        EXPECT_EQ(atom_getfloat(rect + 3), 500.) << c.json;
        object_free(d);
        close(x);
    }
}

// What was read is what is written: keys, explicit items with their flags
// and folders, search-path entries; an empty project writes empty parts.
TEST_F(ProjectFile, ARoundTripKeepsWhatWasRead)
{
    write_project("Empty", "{}");
    t_object *empty = open("Empty");
    ASSERT_NE(empty, nullptr);
    const std::string text = serialized(empty);
    for (const char *part : {"\"contents\":{}", "\"layout\":{}", "\"searchpath\":{}"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;

    // Two files lie inside Song, while Lib and Extra lie beside it, so the relative paths ../Lib
    // and ../Extra in the JSON lead to real folders.
    home.file("Song/patchers/main.vylpat", "{}");
    home.file("Song/media/loop.wav", "RIFF");
    home.file("Lib/shared.txt", "x");
    home.folder("Extra");
    write_project("Song", R"({"name":"Song","version":1,"creationdate":3800000000,"modificationdate":3800000100,
        "viewrect":[10.0,20.0,300.0,400.0],"autoorganize":0,"hideprojectwindow":1,"showdependencies":1,
        "autolocalize":1,"browsertext":"a song",
        "contents":{"patchers":{"main.vylpat":{"kind":"patcher","local":1,"toplevel":1}},
                    "media":{"loop.wav":{"kind":"audiofile","local":1}},
                    "data":{"shared.txt":{"kind":"textfile","singleton":{"bootpath":"~/Lib",
                                                                         "projectrelativepath":"../Lib"}}}},
        "searchpath":{"0":{"bootpath":"~/Extra","projectrelativepath":"../Extra","label":"extra","recursive":1,
                           "enabled":1,"includeincollective":1}},
        "detailsvisible":1,"avydtype":0,"readonly":0,"devpathtype":0,"devpath":".","sortmode":1,"viewmode":1})");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(console_texts().size(), 0u) << console_joined();
    const std::string first = serialized(x);
    // Being listed in the file makes an item explicit; the local and toplevel keys add one flag
    // each. The shared text file has neither key, only a singleton, and so carries the explicit
    // flag alone.
    EXPECT_EQ(flags_of(x, "patchers", "main.vylpat"),
              PROJECT_ITEM_EXPLICIT | PROJECT_ITEM_LOCAL | PROJECT_ITEM_TOPLEVEL);
    EXPECT_EQ(flags_of(x, "data", "shared.txt"), PROJECT_ITEM_EXPLICIT);
    char *where = nullptr;
    object_method(x, gensym("getitempathname"), category_named(x, "data"), gensym("shared.txt"), &where);
    EXPECT_EQ(std::string(where), home.path() + "/Lib/shared.txt");
    t_symbol *label = nullptr;
    // The entry with key "0" in the file is answered as slot 2, so slot numbers in these messages
    // are not the keys of the searchpath dictionary.
    object_method(x, gensym("pathslot_getname"), arg(2), &label);
    EXPECT_STREQ(label->s_name, "extra");
    for (const char *part : {"\"viewrect\":[10.0,20.0,300.0,400.0]", "\"creationdate\":3800000000",
                             "\"browsertext\":\"asong\"", "\"toplevel\":1", "\"projectrelativepath\":\"../Lib\"",
                             "\"projectrelativepath\":\"../Extra\"", "\"includeincollective\":1", "\"sortmode\":1"})
        EXPECT_NE(first.find(part), std::string::npos) << part << " in " << first;
    EXPECT_NE(first.find("\"singleton\":{\"bootpath\":"), std::string::npos) << first;

    /* Written out and read again, it says the same. */
    t_dictionary *d = project_serialize(x);
    ASSERT_EQ(dictionary_write(d, "Copy.vylproj", folder("Copy")), KERNEL_ERR_NONE);
    object_free(d);
    // The copy needs its own patchers and media, since both items there are local. Copy is a
    // sibling of Song, so the relative paths to Lib and Extra still hold.
    std::filesystem::copy(home.path() + "/Song/patchers", home.path() + "/Copy/patchers",
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy(home.path() + "/Song/media", home.path() + "/Copy/media",
                          std::filesystem::copy_options::recursive);
    t_object *copy = open("Copy");
    ASSERT_NE(copy, nullptr);
    std::string again = serialized(copy);
    EXPECT_TRUE(console_has("project 'Song' has been renamed to 'Copy'"));
    const std::string renamed = "\"name\":\"Copy\"";
    // The folder name decides the project name, so this is the one difference allowed; it is
    // undone before the whole texts are compared, dates included. If the new name were absent,
    // replace would throw and the test would fail.
    again.replace(again.find(renamed), renamed.size(), "\"name\":\"Song\"");
    EXPECT_EQ(again, first);
}

// A change of items, settings or search path writes the file back once,
// on the next turn of the main queue; keys this version does not read are
// kept.  A file that could not be read is left as it is.
TEST_F(ProjectFile, ChangesAreWrittenBack)
{
    write_project("Song", R"({"name":"Song","futurekey":{"kept":[1,2,3]},"autolocalize":0})");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    object_attr_setlong(x, gensym("autolocalize"), 1);
    object_attr_setsym(x, gensym("browsertext"), gensym("later"));
    // The writer puts blanks around the colon and the input text has none, so the spaced form can
    // come only from a write by the project. Before the queue turns, the file must not hold it.
    EXPECT_EQ(project_file("Song").find("\"autolocalize\" : 1"), std::string::npos);
    sched_dequeue();
    const std::string written = project_file("Song");
    EXPECT_NE(written.find("\"autolocalize\" : 1"), std::string::npos) << written;
    EXPECT_NE(written.find("\"browsertext\" : \"later\""), std::string::npos) << written;
    EXPECT_NE(written.find("\"futurekey\""), std::string::npos) << written;
    /* A slot edit is a change too, and freeing writes what waits. */
    object_method(x, gensym("pathslot_addslot"), arg(2), gensym((home.folder("Extra")).c_str()), arg(1),
                  gensym("extra"));
    // No sched_dequeue runs between the slot edit and this line, so the label can have reached the
    // file only through the freeing.
    close(x);
    EXPECT_NE(project_file("Song").find("\"label\" : \"extra\""), std::string::npos) << project_file("Song");

    // The text stops with two braces open. Opening must still give a project, only one that does
    // not write.
    const std::string broken = "{\"name\":\"Broken\", \"contents\": {";
    write_project("Broken", broken);
    vyl::console::clear();
    t_object *y = open("Broken");
    ASSERT_NE(y, nullptr);
    EXPECT_TRUE(console_has("project Broken: Broken.vylproj could not be read and is left as it is"))
        << console_joined();
    // Both ways to the disk are tried, the queue's turn and the freeing, and the file must stay
    // the same byte for byte.
    object_attr_setlong(y, gensym("autolocalize"), 1);
    sched_dequeue();
    close(y);
    EXPECT_EQ(project_file("Broken"), broken);
}

} // namespace
