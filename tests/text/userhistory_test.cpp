// The typed-text history: one entry per text, newest first, dated by the
// class's counter; the file in the preferences folder read at the first use
// (dates renumbered by position) and written back, and a damaged file read
// for its good part.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/userhistory.h"
#include "vyl/path_names.h"
#include "vyl/internal/pathobject.h"
#include "vyl/preferences.h"

namespace {

// The history is shared by the whole process, so it is emptied before and after each test. `home`
// is a member and so outlives TearDown: both clears run while the temporary home is in place.
class UserHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        userhistory_clear();
    }
    void TearDown() override
    {
        userhistory_clear();
    }
    std::string prefs_file()
    {
        short prefs = 0;
        // A non-fatal check, since an ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(0, preferences_path("", 1, &prefs));
        char posix[MAX_PATH_CHARS] = "";
        path_toposixfile(prefs, "userhistory.vylpref", 0, posix);
        return posix;
    }
    void write_file(const std::string &text)
    {
        // The unnamed stream is destroyed at the end of the statement, so the file is closed
        // before the history is cleared and read again.
        std::ofstream(prefs_file(), std::ios::binary) << text;
        userhistory_clear(); // a new run reads it
    }
    // "text:date" of each entry of the class that contains `part`.
    static std::vector<std::string> search(const char *classname, const char *part)
    {
        // If the search never sets the count, -1 keeps the loop from running and fails the check
        // below, which ties a count of 0 to a null record list.
        long count = -1;
        t_userhistory_record *records = nullptr;
        userhistory_search(gensym(classname), part, &count, &records);
        std::vector<std::string> out;
        for (long k = 0; k < count; ++k)
            out.push_back(std::string(records[k].text->s_name) + ":" + std::to_string(records[k].date));
        // The caller owns the record block and frees it; the texts are copied into `out` before
        // that.
        if (records)
            sysmem_freeptr(records);
        EXPECT_EQ(count == 0, records == nullptr);
        return out;
    }
    static void add(const char *text, const char *other = "", const char *classname = "newobj")
    {
        userhistory_add(gensym(classname), gensym(text), gensym("object"), gensym(other));
    }

    TempHome home;
};

// Dates go pack 1, print 2, pack 3: adding "pack" again moves its entry to the front under a new
// date and leaves no second one. "metro" gets 1, as its class has its own counter. An empty text
// is refused with -1.
TEST_F(UserHistory, ATextIsKeptOnceInFrontWithTheNextDateOfItsClass)
{
    add("pack");
    add("print");
    add("pack");
    add("metro", "", "message");
    EXPECT_EQ(search("newobj", ""), (std::vector<std::string>{"pack:3", "print:2"}));
    EXPECT_EQ(search("newobj", "pr"), (std::vector<std::string>{"print:2"}));
    EXPECT_EQ(search("newobj", "PR"), std::vector<std::string>{}) << "byte for byte";
    EXPECT_EQ(search("message", ""), (std::vector<std::string>{"metro:1"})) << "each class counts alone";
    EXPECT_EQ(search("never", ""), std::vector<std::string>{});
    EXPECT_EQ(-1, userhistory_add(gensym("newobj"), gensym(""), gensym("object"), gensym("")));
}

// The stored dates 99, 7 and 1 are ignored: five entries are numbered 5 down to 1 by their place
// in the file, so the next text added gets 6.
TEST_F(UserHistory, TheFileGivesTheOrderAndNewDatesContinueAboveIt)
{
    write_file(R"({"newobj": [{"kind": "object", "date": 99, "text": "e"}, {"text": "d", "othertext": "x"},)"
               R"( {"kind": "object", "date": 7, "text": "c"}, {"date": 1, "text": "b"}, {"text": "a"}],)"
               R"( "message": []})");
    EXPECT_EQ(search("newobj", ""), (std::vector<std::string>{"e:5", "d:4", "c:3", "b:2", "a:1"}));
    long count = 0;
    t_userhistory_record *records = nullptr;
    userhistory_search(gensym("newobj"), "d", &count, &records);
    // Fatal, because the lines below read the first record.
    ASSERT_EQ(1, count);
    EXPECT_STREQ("x", records[0].other->s_name);
    EXPECT_STREQ("", records[0].kind->s_name) << "a missing kind reads as empty";
    sysmem_freeptr(records);
    add("f");
    EXPECT_EQ(search("newobj", "f"), std::vector<std::string>{"f:6"});
}

TEST_F(UserHistory, SavingWritesEachClassNewestFirstAndOthertextOnlyWhenThere)
{
    add("a");
    add("b", "more");
    add("c", "", "message");
    userhistory_save();
    t_dictionary *file = nullptr;
    short prefs = 0;
    ASSERT_EQ(0, preferences_path("", 0, &prefs));
    // Read back through the dictionary and not through the history, so the file's own shape is
    // tested: the entry order, the key order and which keys are there.
    ASSERT_EQ(KERNEL_ERR_NONE, dictionary_read("userhistory.vylpref", prefs, &file));
    t_object *array = nullptr;
    ASSERT_EQ(KERNEL_ERR_NONE, dictionary_getatomarray(file, gensym("newobj"), &array));
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    ASSERT_EQ(2, count);
    std::vector<std::string> written;
    for (long k = 0; k < count; ++k) {
        auto *entry = static_cast<t_dictionary *>(atom_getobj(atoms + k));
        long keys = 0;
        t_symbol **names = nullptr;
        dictionary_getkeys_ordered(entry, &keys, &names);
        std::string line;
        for (long i = 0; i < keys; ++i)
            line += std::string(i ? " " : "") + names[i]->s_name;
        // The key names were allocated for this call and are given back once copied into `line`.
        dictionary_freekeys(entry, keys, names);
        written.push_back(line);
    }
    EXPECT_EQ(written, (std::vector<std::string>{"kind othertext date text", "kind date text"}));
    EXPECT_EQ(KERNEL_ERR_NONE, dictionary_getatomarray(file, gensym("message"), &array));
    object_free(file);

    // Drops what is in memory, so the next search has to come from the saved file.
    userhistory_clear();
    EXPECT_EQ(search("newobj", ""), (std::vector<std::string>{"b:2", "a:1"}));
}

// Whatever is not an array of dictionaries is passed over, and a bad entry does not spoil its
// neighbours. A text that is not a string reads as empty but still takes a date, hence ":3" and
// ":2" before "route:1". Repeated texts in a file stay separate, unlike repeated adds.
TEST_F(UserHistory, ADamagedFileGivesItsGoodPart)
{
    struct Case {
        std::string file;
        std::vector<std::string> read;
    } cases[] = {
        {"", {}},
        {"not json at all {", {}},
        {"[1, 2, 3]", {}},
        {R"({"newobj": "pack"})", {}},
        {R"({"newobj": [1, "two", [3], {"text": "pack"}]})", {"pack:1"}},
        {R"({"newobj": [{"text": 5}, {"text": ["x"]}, {"text": "route"}], "other": 7})", {":3", ":2", "route:1"}},
        {R"({"newobj": [{"text": "a"}, {"text": "a"}]})", {"a:2", "a:1"}},
    };
    for (const Case &k : cases) {
        write_file(k.file);
        EXPECT_EQ(k.read, search("newobj", "")) << k.file;
    }

    // A million entries cycle through t0 to t999, so "t999" is found once in each thousand: 1000
    // times.
    std::string big = R"({"newobj": [)";
    for (int k = 0; k < 1000000; ++k)
        big += std::string(k ? "," : "") + R"({"text": "t)" + std::to_string(k % 1000) + R"("})";
    big += "]}";
    write_file(big);
    long count = 0;
    t_userhistory_record *records = nullptr;
    userhistory_search(gensym("newobj"), "t999", &count, &records);
    EXPECT_EQ(1000, count);
    ASSERT_NE(nullptr, records);
    // The first hit is at index 999, counted from 0, and the first entry has date 1000000, which
    // gives 999001.
    EXPECT_EQ(1000000 - 999, records[0].date);
    sysmem_freeptr(records);
}

} // namespace
