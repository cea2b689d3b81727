// The file database over a real search-path folder: one row per file of a
// known kind with what its content tells, rows of the object classes, the
// file read from outside by SQLite's own shell, and names that SQL must
// never read as SQL.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "file_database_fixtures.h"

namespace {

using filedbtest::FileDatabase;
using filedbtest::rows;
using Rows = filedbtest::Rows;

// Holds two boxes with text but one comment, so the row can show the difference: _text takes "the
// kick drum" alone, while _filtertext takes "the kick drum metro 100".
const char *const kDrumKit = R"({"patcher":{"description":"drum kit","tags":"loop, kick","boxes":[)"
                             R"({"box":{"maxclass":"comment","text":"the kick drum"}},)"
                             R"({"box":{"maxclass":"newobj","text":"metro 100"}}]}})";
// metro stands here twice with different arguments and toggle has no text at all, so _refs has to
// name a class once, without its arguments, and fall back on the maxclass: ":metro:toggle:".
const char *const kSnippet = R"({"patcher":{"snippetinfo":{"name":"Pulse","description":"a pulse","tags":"clock",)"
                             R"("type":"zyvaudio"},"boxes":[{"box":{"maxclass":"newobj","text":"metro 10"}},)"
                             R"({"box":{"maxclass":"toggle"}},{"box":{"maxclass":"newobj","text":"metro 20"}}]}})";

/* The answer of SQLite's shell to a query on the file, as text. */
std::string shell(const std::string &file, const std::string &sql)
{
    // The path goes in single quotes and the query in double quotes, so a caller must keep those
    // characters out of them. Because 2>&1 joins errors to the answer, a failing query shows its
    // message in the comparison.
    const std::string command = "sqlite3 '" + file + "' \"" + sql + "\" 2>&1";
    FILE *out = popen(command.c_str(), "r");
    if (!out)
        return "(no shell)";
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out))
        text += buffer;
    pclose(out);
    // The shell ends its output with a newline, which rows() does not give, so it is taken off
    // before the two are compared.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

TEST_F(FileDatabase, AFolderGivesOneRowPerFileOfAKnownKind)
{
    file("drumkit.vylpat", kDrumKit);
    file("a.vylsnip", kSnippet);
    file("kick.wav", "RIFF");
    file("logo.png", "png");
    file("x.vylref.xml", "<c74object/>");
    // A suffix of no known kind: six files are made and five rows are expected.
    file("notes.o", "object code");
    open();
    // Sorted by _filename as the query asks. Patcher and reference names lose their suffix
    // ("drumkit", "x"), media files keep theirs, and the snippet is called "Pulse" after its
    // snippetinfo rather than "a" after its file. The patcher's own tags come before the added
    // "abstraction".
    const Rows expected = {
        {"a.vylsnip", "snippetfile", "Pulse", "a pulse", "clock", "~/search", "mSnp"},
        {"drumkit.vylpat", "patcher", "drumkit", "drum kit", "loop, kick, abstraction", "~/search", "JSON"},
        {"kick.wav", "audiofile", "kick.wav", "(null)", "(null)", "~/search", "WAVE"},
        {"logo.png", "imagefile", "logo.png", "(null)", "(null)", "~/search", "PNG "},
        {"x.vylref.xml", "reffile", "x", "(null)", "(null)", "~/search", "(null)"},
    };
    EXPECT_EQ(rows("SELECT _filename, _kind, _name, _desc, _tags, _path, _type FROM _things "
                   "WHERE _filename IS NOT NULL ORDER BY _filename"),
              expected);
    EXPECT_EQ(rows("SELECT _text, _filtertext FROM _things WHERE _filename = 'drumkit.vylpat'"),
              (Rows{{"the kick drum", "the kick drum metro 100"}}));
    EXPECT_EQ(rows("SELECT _refs, _meta FROM _things WHERE _kind = 'snippetfile'"),
              (Rows{{":metro:toggle:", R"({ "type" : "zyvaudio" })"}}));
    EXPECT_EQ(rows("SELECT _typedesc, _status FROM _things WHERE _filename = 'drumkit.vylpat'"),
              (Rows{{"Vyl 5 patcher", ""}}));

    // Read from outside while the application holds it open.
    const std::string count = rows("SELECT count(*) FROM _things WHERE _filename IS NOT NULL")[0][0];
    EXPECT_EQ(count, "5");
    // A second process must be able to read the file and see the same committed rows while this
    // one still has it open.
    EXPECT_EQ(shell(filedb_filepath(), "SELECT count(*) FROM _things WHERE _filename IS NOT NULL"), count);
}

TEST_F(FileDatabase, EveryClassOfBoxesIsAnObjectOfVyl)
{
    open();
    EXPECT_EQ(rows("SELECT _kind, _package, _status, _filename FROM _things WHERE _name = 'print'"),
              (Rows{{"object", "Vyl", "", "(null)"}}));
    // The count arrives as text, like the other columns that rows() gives, and is turned into a
    // number to compare with the class registry.
    const long classes = std::atol(rows("SELECT count(*) FROM _things WHERE _kind = 'object'")[0][0].c_str());
    t_atom_long registered = 0;
    t_symbol **names = nullptr;
    ASSERT_EQ(class_namespace_getclassnames(gensym("box"), &registered, &names), 0);
    // The call allocates the array of names for its caller. The test needs just the number in
    // registered, so the array is freed at once.
    sysmem_freeptr(names);
    EXPECT_EQ(classes, registered);
}

TEST_F(FileDatabase, NamesWithQuotesNewlinesAndForeignBytesAreStoredAsTheyAre)
{
    // A single quote, a newline, a byte 0xe9 that is not valid UTF-8, double quotes, and a name
    // that would end a string literal and drop the table if it were ever pasted into a statement.
    const std::vector<std::string> names = {"it's.vylpat", "two\nlines.txt", "caf\xe9.txt", "say \"hi\".png",
                                            "x'); DROP TABLE _things; --.txt"};
    for (const std::string &name : names)
        file(name, "{}");
    open();
    for (const std::string &name : names) {
        t_dictionary *query = dictionary_new();
        t_dictionary *answer = dictionary_new();
        // The name is passed as a dictionary value and not written into a query for rows(), where
        // the quotes would have to be escaped by the test itself.
        dictionary_appendstring(query, gensym("_filename"), name.c_str());
        ASSERT_EQ(vyldb_search(answer, query), 0) << name;
        t_object *found = nullptr;
        ASSERT_EQ(dictionary_getatomarray(answer, gensym("results"), &found), 0);
        long count = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(found), &count, &atoms);
        // Has to stop the test here on an empty answer, since the first atom is read right after.
        ASSERT_EQ(count, 1) << name;
        const char *stored = nullptr;
        dictionary_getstring(static_cast<t_dictionary *>(atom_getobj(atoms)), gensym("_filename"), &stored);
        // Compared before the answer is freed, because stored points at text that the test does
        // not own. An equal string means that no byte was escaped, replaced or dropped on the way
        // in and out.
        EXPECT_STREQ(stored, name.c_str());
        object_free(query);
        object_free(answer);
    }
    // The table still answers and holds five rows, so the name with DROP TABLE in it was stored as
    // plain text.
    EXPECT_EQ(rows("SELECT count(*) FROM _things WHERE _filename IS NOT NULL")[0][0], "5");
}

TEST_F(FileDatabase, APatcherThatDoesNotParseGetsARowWithoutDescription)
{
    // Cut off after a complete description, which must still not be used: content that fails to
    // parse gives nothing.
    file("broken.vylpat", R"({"patcher":{"description":"never seen")");
    // This one parses, but its description is an array, its boxes a string and its tags a number,
    // so each value is passed over for its type.
    file("odd.vylpat", R"({"patcher":{"description":["not","text"],"boxes":"none","tags":7}})");
    open();
    // Both files keep their row, and "abstraction" is there because it comes with the kind of the
    // file and not from its content.
    EXPECT_EQ(rows("SELECT _filename, _desc, _tags FROM _things WHERE _kind = 'patcher' ORDER BY _filename"),
              (Rows{{"broken.vylpat", "(null)", "abstraction"}, {"odd.vylpat", "(null)", "abstraction"}}));
}

} // namespace
