// The clue table: a clue file read into it (translated headlines and
// texts, elements without an id skipped, a class met again replacing the
// older one), lookups and writes through it, and the shipped file, which
// has a clue for every command of the interface file and for the clues
// the editor asks of "jpatcher".
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "refpage_fixtures.h"
#include "vyl/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jclue.h"

namespace {

// Adds a way to load clues from JSON text and a way to look one up as a pair of strings.
class ClueTable : public RefpageTest {
protected:
    // Returns void because the ASSERT macros can be used just in functions that do. A failure here
    // ends this helper, not the test that called it.
    void read(const std::string &json)
    {
        temp->file("w48clues.json", json);
        char name[MAX_PATH_CHARS];
        t_pathid path = 0;
        ASSERT_EQ(path_frompathname(pages.c_str(), &path, name), 0);
        jclue_readfile("w48clues.json", static_cast<short>(path));
    }

    static std::pair<std::string, std::string> clue(const char *group, const char *id)
    {
        // A lookup that finds nothing leaves both symbols as they were, so "untouched" means no
        // such clue while "" means a clue with an empty field.
        t_symbol *headline = gensym("untouched"), *text = gensym("untouched");
        jclue_getmessage(gensym(group), gensym(id), &headline, &text);
        return {headline->s_name, text->s_name};
    }
};

// Collects the "message" of each command in the interface file. A file that cannot be read or has
// no "interface" gives an empty list, which the caller has to check for.
std::vector<std::string> command_names(const std::string &file)
{
    t_dictionary *d = nullptr;
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    d = dictionary_fromjson(all.str().c_str());
    std::vector<std::string> names;
    t_object *interface = nullptr;
    if (!d || dictionary_getdictionary(d, gensym("interface"), &interface) != KERNEL_ERR_NONE)
        return names;
    t_object *commands = nullptr;
    dictionary_getatomarray(reinterpret_cast<t_dictionary *>(interface), gensym("commands"), &commands);
    long count = 0;
    t_atom *atoms = nullptr;
    if (commands)
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(commands), &count, &atoms);
    for (long i = 0; i < count; ++i) {
        const char *message = nullptr;
        auto *command = reinterpret_cast<t_dictionary *>(atom_getobj(atoms + i));
        // Commands without a message are passed over, so they need no clue.
        if (dictionary_getstring(command, gensym("message"), &message) == KERNEL_ERR_NONE && message)
            names.push_back(message);
    }
    // The names are copies, so they remain valid once the dictionary is freed.
    object_free(d);
    return names;
}

} // namespace

TEST_F(ClueTable, AFileGivesHeadlinesAndTextsByClassAndId)
{
    // The first "w48c" holds just "old", which must be gone after the second one is read. The
    // element without an id, the number 7 and the string in place of a class must not stop the
    // rest from being read.
    read(R"({"clues": [
      {"class": "w48c", "elements": [{"id": "old", "head": "Old", "text": "Gone"}]},
      {"class": "w48c", "elements": [
        {"id": "save", "head": "Save", "text": "Writes the file."},
        {"id": "nohead", "head": "", "text": "Only a text."},
        {"id": "bare"},
        {"head": "No id", "text": "Skipped."},
        7]},
      "not a class"]})");
    EXPECT_EQ(clue("w48c", "save"), std::make_pair(std::string("Save"), std::string("Writes the file.")));
    EXPECT_EQ(clue("w48c", "nohead"), std::make_pair(std::string(""), std::string("Only a text.")));
    EXPECT_EQ(clue("w48c", "bare"), std::make_pair(std::string(""), std::string("")));
    EXPECT_EQ(clue("w48c", "old"), std::make_pair(std::string("untouched"), std::string("untouched")))
        << "the class met again replaced the older one";
    EXPECT_EQ(clue("w48nosuch", "save"), std::make_pair(std::string("untouched"), std::string("untouched")));

    // The text shown is set by hand first, so that a lookup that fails can be seen to leave it
    // alone.
    jclue_writetext(1, "Mine", "A note");
    jclue_writemessage(gensym("w48c"), gensym("w48unknown"));
    long user = 0;
    const char *headline = nullptr, *text = nullptr;
    jclue_getshown(&user, &headline, &text);
    EXPECT_STREQ(text, "A note") << "an unknown id writes nothing";
    jclue_clear();
    jclue_getshown(&user, &headline, &text);
    EXPECT_EQ(user, 1) << "clearing keeps the user's flag";
    EXPECT_STREQ(text, "");
    // Writes a text and the flag 1 again after the clearing, so that the next message has
    // something to replace. A clue that is found sets the flag to 0 even when both its fields are
    // empty.
    jclue_writetext(1, "Mine", "A note");
    jclue_writemessage(gensym("w48c"), gensym("bare"));
    jclue_getshown(&user, &headline, &text);
    EXPECT_EQ(user, 0);
    EXPECT_STREQ(headline, "");
    EXPECT_STREQ(text, "") << "an element of only an id empties both";
}

// Needs the real interfaces folder, whose path is compiled in as VYL_INTERFACES_DIR. A command
// added there without a clue makes this test fail.
TEST_F(ClueTable, TheShippedFileHasAClueForEveryCommand)
{
    char name[MAX_PATH_CHARS];
    t_pathid path = 0;
    ASSERT_EQ(path_frompathname(VYL_INTERFACES_DIR, &path, name), 0);
    jclue_readfile("vylclues.json", static_cast<short>(path));
    const std::vector<std::string> commands = command_names(std::string(VYL_INTERFACES_DIR) + "/vylinterface.json");
    // Without this, an unreadable interface file would give no commands and the loop would pass
    // without checking anything.
    ASSERT_FALSE(commands.empty());
    // Missing clues are gathered and compared once at the end, so a single failure names them
    // together.
    std::vector<std::string> without;
    for (const std::string &command : commands)
        if (clue("commands", command.c_str()).second == "untouched" || clue("commands", command.c_str()).second.empty())
            without.push_back(command);
    // These ids need just an entry; unlike for the commands, an empty text is accepted.
    for (const char *id : {"growbox", "inspectorbutton", "allowmodwarning"})
        if (clue("jpatcher", id).second == "untouched")
            without.push_back(std::string("jpatcher ") + id);
    EXPECT_EQ(without, std::vector<std::string>{}) << "commands without a clue in interfaces/vylclues.json";
    EXPECT_EQ(clue("commands", "save").first, "Save");
}
