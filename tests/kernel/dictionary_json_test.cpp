// Dictionaries as JSON: parsing text, the blob forms, and JSON files with
// their failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "dictionary_fixtures.h"
#include "log_capture.h"
#include "vyl/internal/console.h"
#include "vyl/internal/dictionary.h"

using namespace dicttest;

namespace {

// A file name in the temporary folder, removed at the end of the scope.
class TempFile {
public:
    // The process id keeps test programs running at the same time apart. Within one program the
    // stem has to differ, or two objects would share a file.
    explicit TempFile(const char *stem)
        : path_(std::string("/tmp/dictionary_json_test_") + stem + "_" + std::to_string(getpid()) + ".json")
    {
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const char *name() const { return path_.c_str(); }
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the next call reads it. Binary mode writes them unchanged.
    void write(const std::string &text) const { std::ofstream(path_, std::ios::binary) << text; }
    // Gives an empty string when the file cannot be opened. Binary mode keeps any carriage return
    // visible to the caller.
    std::string read() const
    {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    std::string path_;
};

} // namespace

// The top level must be an object: an array, text that ends early, malformed text and a null
// pointer all give null. For the accepted text the keys keep their written order and the nested
// value is reached by the path c::d.
TEST(DictionaryJson, FromjsonAcceptsObjectsOnly)
{
    Dict d(dictionary_fromjson("{ \"a\" : 1, \"b\" : [ 2, \"three\" ], \"c\" : { \"d\" : \"e\" } }"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ordered_keys(d.get()), (std::vector<std::string>{"a", "b", "c"}));
    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(dictionary_get_ex(d.get(), gensym("c::d"), &count, &atoms, nullptr), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(atom_getsym(atoms), gensym("e"));

    EXPECT_EQ(dictionary_fromjson("[ 1, 2, 3 ]"), nullptr);
    EXPECT_EQ(dictionary_fromjson("{ \"a\" : "), nullptr);
    EXPECT_EQ(dictionary_fromjson("{ broken"), nullptr);
    EXPECT_EQ(dictionary_fromjson(nullptr), nullptr);
}

// Writes a dictionary to JSON text and reads it into one that already has a key. That key must
// vanish, and the quotes inside the string must survive both directions.
TEST(DictionaryJson, BlobRoundTripReplacesTheContents)
{
    Dict d = make();
    dictionary_appendlong(d.get(), s("n"), 12);
    dictionary_appendstring(d.get(), s("name"), "quoted \"text\"");
    t_handle text = nullptr;
    ASSERT_EQ(dictionary_serializeblob(d.get(), &text), 0);
    ASSERT_NE(text, nullptr);
    // Copies the text out before the handle is freed; json is what the rest of the test reads.
    std::string json(*text);
    sysmem_freehandle(text);

    Dict target = make();
    dictionary_appendlong(target.get(), s("old"), 1);
    ASSERT_EQ(dictionary_deserializeblob(target.get(), 0, json.c_str()), 0);
    EXPECT_EQ(ordered_keys(target.get()), (std::vector<std::string>{"n", "name"}));
    EXPECT_EQ(target->d_locking, 1) << "the target keeps its locking";
    // The value was stored as a string; reading it as a symbol works as well and gives the same
    // characters.
    t_symbol *name = nullptr;
    EXPECT_EQ(dictionary_getsym(target.get(), s("name"), &name), 0);
    EXPECT_EQ(name, s("quoted \"text\""));

    // Text that is no object leaves the target as it was.
    dictionary_deserializeblob(target.get(), 0, "[ 1 ]");
    EXPECT_EQ(ordered_keys(target.get()), (std::vector<std::string>{"n", "name"}));
    EXPECT_EQ(dictionary_serializeblob(nullptr, &text), -1);
}

// Takes a nested dictionary through a file and back, checking the key order and the value below
// the nested key. The number 0.25 has an exact binary form, so rounding plays no part.
TEST(DictionaryJson, FilesWrittenAndReadBack)
{
    TempFile file("roundtrip");
    Dict d = make();
    t_dictionary *inner = dictionary_new();
    dictionary_appendfloat(inner, s("x"), 0.25);
    dictionary_appenddictionary(d.get(), s("inner"), reinterpret_cast<t_object *>(inner));
    dictionary_appendsym(d.get(), s("word"), s("hello"));
    ASSERT_EQ(dictionary_write(d.get(), file.name(), 0), 0);
    EXPECT_EQ(file.read().find('\r'), std::string::npos);

    t_dictionary *read = reinterpret_cast<t_dictionary *>(1);
    ASSERT_EQ(dictionary_read(file.name(), 0, &read), 0);
    // The caller owns what dictionary_read hands out, so it goes straight into a handle that frees
    // it.
    Dict back(read);
    EXPECT_EQ(ordered_keys(back.get()), (std::vector<std::string>{"inner", "word"}));
    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(dictionary_get_ex(back.get(), s("inner::x"), &count, &atoms, nullptr), 0);
    EXPECT_DOUBLE_EQ(atom_getfloat(atoms), 0.25);
}

TEST(DictionaryJson, FileFailuresAreReturnedAndLogged)
{
    // Starts at a bogus address so that the null check shows a failed read overwrites the pointer
    // instead of leaving it alone.
    t_dictionary *read = reinterpret_cast<t_dictionary *>(1);
    EXPECT_NE(dictionary_read("/tmp/dictionary_json_test_no_such_file.json", 0, &read), 0);
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(dictionary_read("x.json", 0, nullptr), -1);

    TempFile broken("broken");
    // A byte order mark followed by an object with a trailing comma. The brace ends the last hex
    // escape; a hex digit in its place, such as a letter a, would be taken into it.
    broken.write("\xEF\xBB\xBF{ \"a\" : 1, }");
    LogCapture log;
    EXPECT_NE(dictionary_read(broken.name(), 0, &read), 0);
    EXPECT_EQ(read, nullptr);
    std::vector<std::string> lines = log.lines();
    // The heading with the file name comes first, and at least one more line must follow it.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string("dictionary_read error in ") + broken.name() + ":\n");

    TempFile good("bom");
    // The same leading mark with a well-formed object is read, so the failure above comes from the
    // comma and not from the mark.
    good.write("\xEF\xBB\xBF{ \"a\" : 1 }");
    ASSERT_EQ(dictionary_read(good.name(), 0, &read), 0);
    Dict d(read);
    EXPECT_EQ(ordered_keys(d.get()), std::vector<std::string>{"a"});

    // Empties the console first, so that a row left by something earlier cannot pass for this
    // failure.
    vyl::console::clear();
    EXPECT_NE(dictionary_write(d.get(), "/tmp/no_such_folder_for_dictionary_test/x.json", 0), 0);
    bool posted = false;
    // Rows are matched by their start and by the path they contain; whatever stands between the
    // two, and any other row, is ignored.
    for (const auto &row : vyl::console::rows())
        posted |= row.text.rfind("error ", 0) == 0 &&
                  row.text.find("writing /tmp/no_such_folder_for_dictionary_test/x.json") != std::string::npos;
    EXPECT_TRUE(posted);
}
