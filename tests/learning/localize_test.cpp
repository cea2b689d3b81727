// The interface's element labels: a file of groups read into the table
// (translated labels, elements without an id skipped, a group met again
// replacing the older one), the lookups' answers, the shipped file, which
// labels every key the editors name an undoable edit by, and an edit's
// name in the Edit menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "refpage_fixtures.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/localize.h"
#include "vyl/internal/translation.h"

namespace {

// Loads label files into the interface's label table and checks what lookups answer. read() writes
// a JSON text beside the test pages and loads it, and label() then asks the table for one id in
// one group. The table is shared by the whole process, so TearDown() empties it after each test.
// The last test loads the shipped file instead and holds it against the editors' key list, then
// holds that list against the string literals found in the sources.
class ElementLabels : public RefpageTest {
protected:
    void TearDown() override
    {
        localize_clear();
        RefpageTest::TearDown();
    }

    // Returns the loader's own result, 0 when the file was read. The same file name is written
    // each time, so one test can try several texts in turn.
    long read(const std::string &json)
    {
        temp->file("w51elements.json", json);
        char name[MAX_PATH_CHARS];
        t_pathid path = 0;
        EXPECT_EQ(path_frompathname(pages.c_str(), &path, name), 0);
        char file[] = "w51elements.json";
        return localize_interface_fromfile(file, static_cast<short>(path));
    }

    // Pairs the lookup's result code with its text. A null text becomes "(null)", because building
    // a std::string from a null pointer is undefined; the comparison then fails with a readable
    // value.
    static std::pair<long, std::string> label(const char *group, const char *id)
    {
        char *text = nullptr;
        long result = localize_lookupstring(gensym(group), gensym(id), &text);
        return {result, text ? text : "(null)"};
    }
};

TEST_F(ElementLabels, LookupsAnswerTheLabelOrTheIdentifiersOwnText)
{
    // Entries of the wrong kind (a number and a string among the elements, a string among the
    // groups) are passed over, and the load still answers 0.
    ASSERT_EQ(read(R"({"vylelements": [
        {"class": "transactions", "elements": [
            {"id": "delete", "label": "Delete"}, {"id": "bare"}, {"label": "no id"}, 7, "text"]},
        {"class": "empty"},
        "not a group",
        {"class": "datenames", "elements": [{"id": "today", "label": "Earlier"}]},
        {"class": "datenames", "elements": [{"id": "today", "label": "Today"}]}]})"),
              0);
    // Result 0 goes with a stored label and -1 with the id's own text, so a caller has something
    // to show either way. The last row asks for "today" in the wrong group: ids are looked up
    // within their group only.
    struct Case {
        const char *group, *id;
        long result;
        const char *text;
    } const cases[] = {
        {"transactions", "delete", 0, "Delete"},
        {"transactions", "bare", -1, "bare"},     // an id without a label
        {"transactions", "no id", -1, "no id"},   // skipped: it had no id
        {"empty", "delete", -1, "delete"},        // a group without elements
        {"nosuchgroup", "delete", -1, "delete"},
        {"datenames", "today", 0, "Today"},       // the later group replaced the earlier
        {"transactions", "today", -1, "today"},
    };
    for (const Case &c : cases) {
        auto [result, text] = label(c.group, c.id);
        EXPECT_EQ(result, c.result) << c.group << " " << c.id;
        EXPECT_EQ(text, c.text) << c.group << " " << c.id;
    }
}

TEST_F(ElementLabels, MissingOrMalformedFilesLeaveNoLabels)
{
    char name[MAX_PATH_CHARS];
    t_pathid path = 0;
    ASSERT_EQ(path_frompathname(pages.c_str(), &path, name), 0);
    char missing[] = "w51missing.json";
    EXPECT_EQ(localize_interface_fromfile(missing, static_cast<short>(path)), -1);
    // A text cut off in the middle, groups given as an object instead of an array, and an array at
    // the top level. The loader's result is not checked for these, only that the lookup falls back
    // to the id.
    for (const char *bad : {R"({"vylelements": [{"class": "transactions", "elements": [{"id": "delete")",
                            R"({"vylelements": {"class": "transactions"}})", "[1, 2]"}) {
        read(bad);
        EXPECT_EQ(label("transactions", "delete"), std::make_pair(-1L, std::string("delete"))) << bad;
    }
    EXPECT_NE(read("{\"vylelements\": ["), 0);
}

TEST_F(ElementLabels, LabelsAreTranslatedAsTheyAreRead)
{
    t_hashtab *table = hashtab_new(0);
    // The stored values are symbols cast to object pointers, so the table is flagged as holding
    // plain data and not objects of its own to free.
    hashtab_flags(table, OBJ_FLAG_DATA);
    hashtab_store(table, gensym("Delete"), reinterpret_cast<t_object *>(gensym("L\xc3\xb6schen")));
    translation_core_map(table);
    read(R"({"vylelements": [{"class": "transactions", "elements": [{"id": "delete", "label": "Delete"}]}]})");
    // The map is taken away before its table is freed, so that translation does not go on using a
    // dead table. The label is looked up after that, which shows that the translated text itself
    // was stored during the read.
    translation_core_map(nullptr);
    object_free(table);
    EXPECT_EQ(label("transactions", "delete").second, "L\xc3\xb6schen");
}

// The shipped file labels every key of the editors' list, and the list
// holds every key the sources name an edit by.
TEST_F(ElementLabels, EveryTransactionKeyHasALabel)
{
    char name[MAX_PATH_CHARS];
    t_pathid path = 0;
    ASSERT_EQ(path_frompathname(VYL_INTERFACES_DIR, &path, name), 0);
    char file[] = "vylelements.json";
    ASSERT_EQ(localize_interface_fromfile(file, static_cast<short>(path)), 0);
    std::set<std::string> listed;
    // The list ends at the first null key, which also ends the loop.
    for (long i = 0; const char *key = jpatchercontroller_transactionkey(i); ++i) {
        listed.insert(key);
        EXPECT_EQ(label("transactions", key).first, 0) << "no label for the transaction key \"" << key << "\"";
    }
    const std::regex call(
        R"((begintransaction_localized|renametransaction_localized|wrapper_begin|transaction_name|transactiontext)\s*\()");
    const std::regex quoted("\"([^\"]*)\"");
    for (const auto &entry : std::filesystem::recursive_directory_iterator(VYL_SOURCE_ROOT)) {
        const std::string file_name = entry.path().string();
        if (entry.path().extension() != ".cpp" || file_name.find("/tests/") != std::string::npos ||
            file_name.find("/build") != std::string::npos)
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        // A default-constructed iterator marks the end of any regex search, so the same end serves
        // the inner loop over the quoted strings too.
        for (std::sregex_iterator m(all.begin(), all.end(), call), end; m != end; ++m) {
            // the call's arguments, up to its closing parenthesis
            const size_t at = m->position() + m->length();
            // The match has already taken the opening parenthesis, so the depth starts at 1. In
            // transaction_name(pick(a), "delete") it rises to 2 at pick( and falls to 1 after a)
            // and to 0 at the last parenthesis. An unbalanced call stops at the end of the file.
            size_t stop = at;
            long depth = 1;
            while (stop < all.size() && depth)
                depth += all[stop] == '(' ? 1 : all[stop] == ')' ? -1 : 0, ++stop;
            const std::string args = all.substr(at, stop - at);
            // Each literal among the arguments is checked, so both names of a conditional
            // expression must be listed.
            for (std::sregex_iterator q(args.begin(), args.end(), quoted); q != end; ++q)
                EXPECT_TRUE(listed.count((*q)[1])) << file_name << " names an edit \"" << (*q)[1]
                                                   << "\" that the list of transaction keys lacks";
        }
    }
}

} // namespace
