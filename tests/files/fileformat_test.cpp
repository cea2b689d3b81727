// The file-type table and the content sniffers: types by suffix and by
// content, the "fileformat", "definesniffer" and "formats" handlers, the
// suffix helpers and the limit of 64 rows per type.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "fileformat_internal.h"
#include "temp_home.h"
#include "console_rows.h"
#include "vyl/internal/console.h"
#include "vyl/sysfile.h"
#include "vyl/vyl.h"
#include "vyl/internal/fileformat.h"

namespace {

// The buffer holds the four characters of the code and a terminating null.
std::string code(t_fourcc type)
{
    char text[5];
    fileformat_typetostring(type, text);
    return text;
}

class FileFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        fileformat_init();
        // Console rows outlive a test; clearing them lets FormatsListsEveryRow count lines from
        // index 0.
        vyl::console::clear();
        folder = home.folder("files");
        char name[MAX_PATH_CHARS];
        // Stores the folder's id in path, which the tests pass along with bare file names.
        ASSERT_EQ(path_frompathname(folder.c_str(), &path, name), 0);
    }

    /* The decided type of a file holding the bytes, or "undecided". */
    std::string type_of(const std::string &name, const std::string &bytes, long sniff)
    {
        home.file("files/" + name, bytes);
        t_fourcc type = 0;
        // A zero result means that neither suffix nor content settled the type; the type output is
        // then not looked at.
        return fileformat_filetype(name.c_str(), path, &type, nullptr, 0, sniff) ? code(type) : "undecided";
    }

    TempHome home;
    std::string folder;
    t_pathid path = 0;
};

TEST_F(FileFormat, TypesBySuffixAndByContent)
{
    // The length is given because the bytes contain nulls: 4 header bytes and 13 characters make
    // 17. Built from the bare literal, the string would end after the first byte.
    const std::string binary_patcher("\3\0\0\0pvyl and more", 17);
    // The ".pat" rows show a suffix shared by two types being settled by content. In "cut",
    // fifteen ASCII bytes are followed by C3 A9: byte 16 is C3, but a 17th byte exists, so the
    // text still counts. "cut at the end" has exactly 16 bytes and nothing to complete C3, so it
    // stays undecided. In "accents" the literal is split before "e", which would otherwise be read
    // as another hex digit of the escape.
    struct Case {
        std::string name, bytes;
        long sniff;
        std::string type;
    } cases[] = {
        {"PATCH.VYLPAT", "{}", 1, "JSON"},
        {"a.pat", binary_patcher, 1, "vylb"},
        {"b.pat", "max v2;\n#N vpatcher", 1, "TEXT"},
        {"c.pat", std::string(16, '\x01'), 1, "vylb"},
        {"d.pat", "plain text", 0, "vylb"}, /* without sniffing, the first row */
        {"noext", "printable words", 1, "TEXT"},
        {"noext2", "printable words", 0, "undecided"},
        {"empty", "", 1, "TEXT"},
        {"accents", "caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e", 1, "TEXT"},
        {"cut", "fifteen bytes  \xC3\xA9", 1, "TEXT"}, /* the 16 bytes end inside a character */
        {"latin1", "caf\xE9 au lait, noir", 1, "undecided"},
        {"cut at the end", "fifteen bytes  \xC3", 1, "undecided"}, /* the file ends inside a character */
        {"sound.unknown", "RIFF\1\2\3\4WAVEfmt ", 1, "WAVE"},
        {"x.txt", std::string(16, '\0'), 1, "TEXT"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(type_of(c.name, c.bytes, c.sniff), c.type) << c.name;
    /* The text test does not follow the process locale. */
    const std::string previous = setlocale(LC_CTYPE, nullptr);
    // The old locale name was copied into a string because a later setlocale call may overwrite
    // the storage it returns. The locale belongs to the whole process, so it is put back after the
    // check.
    setlocale(LC_CTYPE, "C");
    EXPECT_EQ(type_of("accented", "d\xC3\xA9j\xC3\xA0 vu", 1), "TEXT");
    setlocale(LC_CTYPE, previous.c_str());

    t_fourcc type = 0;
    // Folders get a type too: a plain one is 'fold', while one with the plug-in suffix takes the
    // type of that suffix.
    home.folder("files/sub");
    EXPECT_EQ(fileformat_filetype("sub", path, &type, nullptr, 0, 1), 1);
    EXPECT_EQ(code(type), "fold");
    home.folder("files/thing.vyo");
    EXPECT_EQ(fileformat_filetype("thing.vyo", path, &type, nullptr, 0, 1), 1);
    EXPECT_EQ(code(type), "iLaX");

    const t_fourcc wave = vyl_fourcc("WAVE");
    home.file("files/two", "RI");
    // Two bytes, the beginning of "RIFF", are enough here, where the caller's list allows 'WAVE'
    // alone.
    EXPECT_EQ(fileformat_sniff("two", path, &type, &wave, 1), 1);
    EXPECT_EQ(code(type), "WAVE");
    // A file that cannot be found gives 0, like one whose content is not recognized.
    EXPECT_EQ(fileformat_sniff("missing", path, &type, nullptr, 0), 0);
    EXPECT_EQ(fileformat_sniffdata("\xFF\xD8\xFF\xE0", 4, &type, nullptr, 0), 1);
    EXPECT_EQ(code(type), "JPEG");
}

TEST_F(FileFormat, MessagesAddRowsKindsAndSniffers)
{
    // The arguments are suffix, type code, flags and description, followed by the kinds the pair
    // joins, here two of them.
    t_atom args[6];
    atom_setsym(args, gensym(".cool"));
    atom_setsym(args + 1, gensym("CooL"));
    atom_setlong(args + 2, 2);
    atom_setsym(args + 3, gensym("A cool image"));
    atom_setsym(args + 4, gensym("image"));
    atom_setsym(args + 5, gensym("picture"));
    EXPECT_EQ(fileformat_message(nullptr, gensym("fileformat"), 6, args), 0);
    // The arrays are sized for the most rows a type can have, since the call takes no capacity.
    t_symbol *suffixes[FILEFORMAT_MAX_ROWS_PER_TYPE], *descriptions[FILEFORMAT_MAX_ROWS_PER_TYPE];
    long count = 0;
    fileformat_typetosuffix_description(vyl_fourcc("CooL"), suffixes, descriptions, &count);
    ASSERT_EQ(count, 1);
    // Symbols are compared by pointer, which works because gensym returns the same symbol for the
    // same text.
    EXPECT_EQ(descriptions[0], gensym("A cool image"));
    // The suffix was registered in lower case and is found from an upper-case name, with the flags
    // given above.
    EXPECT_EQ(fileformat_getflags("x.COOL"), 2);
    using Pairs = std::vector<std::pair<t_symbol *, t_fourcc>>;
    const Pairs cool{{gensym(".cool"), vyl_fourcc("CooL")}};
    EXPECT_EQ(vyl::fileformat::kind_pairs(gensym("image")), cool);
    EXPECT_EQ(vyl::fileformat::kind_pairs(gensym("picture")), cool);
    EXPECT_EQ(fileformat_message(nullptr, gensym("fileformat"), 1, args), 0); /* too few: nothing */

    /* A known pair again: only the description changes. */
    EXPECT_EQ(fileformat_add(gensym(".pat"), gensym("TEXT"), 5, gensym("Old text patcher"), gensym("")), 0);
    fileformat_typetosuffix_description(vyl_fourcc("TEXT"), suffixes, descriptions, &count);
    // Guards index 1 below. The count is a minimum because rows added by other tests stay in the
    // table.
    ASSERT_GE(count, 2);
    EXPECT_EQ(suffixes[1], gensym(".pat"));
    EXPECT_EQ(descriptions[1], gensym("Old text patcher"));
    // The flags passed with the repeated pair were 5, yet 0 is still reported.
    EXPECT_EQ(fileformat_getflags("x.pat"), 0);

    /* 'TEXT' keeps its first sniffer; a new type gets a defined one. */
    fileformat_installsniffer(vyl_fourcc("TEXT"), [](t_sysfile *, const unsigned char *, long, long, t_ptr_size,
                                                     const unsigned short *) -> long { return 0; },
                              1, nullptr);
    // The second sniffer rejects everything, so "words" could not come out as 'TEXT' if it had
    // replaced the first.
    t_fourcc type = 0;
    EXPECT_EQ(fileformat_sniffdata("words", 5, &type, nullptr, 0), 1);
    EXPECT_EQ(code(type), "TEXT");
    // After the type code each atom describes one byte: a number must match exactly, "*" accepts
    // any value, and another symbol stands for its character. The bytes 1F EE 51 therefore match,
    // while 1F EE 52 fails at the last one.
    t_atom pattern[4];
    atom_setsym(pattern, gensym("ZZip"));
    atom_setlong(pattern + 1, 0x1F);
    atom_setsym(pattern + 2, gensym("*"));
    atom_setsym(pattern + 3, gensym("Q"));
    EXPECT_EQ(fileformat_definesniffer(nullptr, gensym("definesniffer"), 4, pattern), 0);
    const t_fourcc zzip = vyl_fourcc("ZZip");
    EXPECT_EQ(fileformat_sniffdata("\x1F\xEEQ", 3, &type, &zzip, 1), 1);
    EXPECT_EQ(fileformat_sniffdata("\x1F\xEER", 3, &type, &zzip, 1), 0);
}

TEST_F(FileFormat, FormatsListsEveryRow)
{
    fileformat_printlist();
    const auto lines = console_texts();
    // Must be fatal, since the lines are indexed below. Only the early rows are compared; they
    // precede whatever other tests appended.
    ASSERT_GE(lines.size(), 16u); /* and the rows other tests of this program added */
    EXPECT_EQ(lines[0], ".txt -> TEXT, flags 0, ambiguous 0");
    EXPECT_EQ(lines[5], ".pat -> vylb, flags 0, ambiguous 1");
    EXPECT_EQ(lines[9], ".help -> vylb, flags 1, ambiguous 1");
}

TEST_F(FileFormat, NoTypeTakesMoreThan64Rows)
{
    // Fills the type with ".many0" to ".many63", 64 rows in all. The code 'MANY' is used by no
    // other test here, so the count starts from nothing.
    for (int i = 0; i < FILEFORMAT_MAX_ROWS_PER_TYPE; ++i)
        ASSERT_EQ(fileformat_add(gensym((".many" + std::to_string(i)).c_str()), gensym("MANY"), 0, nullptr, nullptr),
                  0);
    EXPECT_EQ(fileformat_add(gensym(".many64"), gensym("MANY"), 0, nullptr, nullptr), -1);
    // The refused row leaves no trace: its suffix maps to type 0.
    EXPECT_EQ(fileformat_suffixtotype(gensym(".many64")), 0u);
    long count = 0;
    // With a null array the call only counts.
    fileformat_typetosuffix(vyl_fourcc("MANY"), nullptr, &count);
    EXPECT_EQ(count, 64);
}

TEST_F(FileFormat, SuffixHelpers)
{
    char suffix[64], base[MAX_PATH_CHARS];
    // A name whose only dot comes first is all base when divided, but fileformat_suffix below
    // returns the same text as a suffix. Callers must not swap the two.
    fileformat_divide(".hidden", suffix, base);
    EXPECT_STREQ(base, ".hidden");
    EXPECT_STREQ(suffix, "");
    fileformat_suffix(".hidden", suffix);
    EXPECT_STREQ(suffix, ".hidden");
    fileformat_divide("a.b.c", suffix, base);
    EXPECT_STREQ(base, "a.b");
    EXPECT_STREQ(suffix, ".c");

    fileformat_suffix("page.vylref.xml", suffix);
    // The suffix buffer is both input and output: it arrives holding the last suffix and is
    // widened to the double one.
    EXPECT_EQ(fileformat_isxml_doublesuffix("page.vylref.xml", suffix), 1);
    EXPECT_STREQ(suffix, ".vylref.xml");
    fileformat_typesuffix("page.vylref.xml", suffix, nullptr, 0);
    EXPECT_STREQ(suffix, ".xml");

    // A short symbol is padded with spaces to four characters, and the padding is dropped again on
    // the way back.
    t_fourcc ab = 0;
    fileformat_symtofiletype(gensym("ab"), &ab);
    EXPECT_EQ(code(ab), "ab  ");
    EXPECT_EQ(fileformat_filetypetosym(ab, nullptr), gensym("ab"));

    const t_fourcc text = vyl_fourcc("TEXT");
    char name[32] = "notes.help";
    // ".help" belongs to 'TEXT' but is kept here; the variant below removes it when its last
    // argument is 1.
    fileformat_stripsuffix(name, &text, 1);
    EXPECT_STREQ(name, "notes.help");
    fileformat_stripsuffixnosub(name, &text, 1, 1);
    EXPECT_STREQ(name, "notes");
    std::strcpy(name, "obj.VYO");
    const t_fourcc external = vyl_fourcc("iLaX");
    // The match ignores case, so ".VYO" is removed for the type registered with ".vyo".
    fileformat_stripsuffix(name, &external, 1);
    EXPECT_STREQ(name, "obj");

    EXPECT_EQ(fileformat_subok(gensym(".txt")), 1);
    EXPECT_EQ(fileformat_subok(gensym(".help")), 0);
    EXPECT_EQ(fileformat_suffixcouldmap("x.JSON", vyl_fourcc("JSON")), 0); /* ".json" comes with the patcher layer */
    EXPECT_EQ(fileformat_suffixcouldmap("x.vylhelp", vyl_fourcc("JSON")), 1);
    // A name without a suffix conflicts with no type, so it could map to any.
    EXPECT_EQ(fileformat_suffixcouldmap("noext", vyl_fourcc("JSON")), 1);
    t_symbol *first = nullptr;
    fileformat_typetofirstsuffix(vyl_fourcc("JSON"), &first);
    EXPECT_EQ(first, gensym(".vylpat"));
}

} // namespace
